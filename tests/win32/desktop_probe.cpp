// Whether a program of this session can make a window at all: exit code 0 when it can, 1 when it
// cannot (no display driver, a desktop process that failed to start). The Wine session runs it
// before the tests that open windows, so that a session that cannot show one is put right, or
// said to be broken, before a test of ours is blamed for it. It needs nothing of the program.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>

int main() {
    // Made, never shown: the probe takes no focus from whatever is on the display.
    HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    if (probe == nullptr) {
        std::fputs("no window can be made\n", stderr);
        return 1;
    }
    DestroyWindow(probe);
    return 0;
}

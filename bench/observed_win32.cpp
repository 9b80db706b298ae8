// The Windows program exactly as shipped (the same program, the same back end, the same start-up
// and end), with an observer that prints what a benchmark needs to see from inside:
//
//   click <ms> <1|2>        button 1 (left) or 2 (right) reported clicked to the window, seen
//                           before the window handles it
//   text <ms> <seconds> <readout>
//                           each text written to the readout: the count it shows (-1: none),
//                           the text in UTF-8
//
// Times are milliseconds on QueryPerformanceCounter, as the readout reader's are. The observer is
// a hook on the program's own thread: it sees each message before its window procedure does.
#include "app/program_main.h"
#include "runtime/runtime.h"
#include "runtime/win32/win32_platform.h"
#include "win32_readout_line.h"

#include <cstdio>

namespace {

bool isEdit(HWND hwnd) {
    wchar_t name[16] = {};
    return GetClassNameW(hwnd, name, 16) > 0 && lstrcmpiW(name, L"Edit") == 0;
}

LRESULT CALLBACK observe(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* m = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (m->message == WM_COMMAND && HIWORD(m->wParam) == BN_CLICKED && m->lParam != 0) {
            POINT at{0, 0};
            MapWindowPoints(reinterpret_cast<HWND>(m->lParam), m->hwnd, &at, 1);
            RECT client{};
            GetClientRect(m->hwnd, &client);
            std::printf("click %.3f %d\n", nowMs(), at.x < client.right / 2 ? 1 : 2);
            std::fflush(stdout);
        } else if (m->message == WM_SETTEXT && m->lParam != 0 && isEdit(m->hwnd)) {
            printReadout(nowMs(), reinterpret_cast<const wchar_t*>(m->lParam));
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    SetWindowsHookExW(WH_CALLWNDPROC, observe, nullptr, GetCurrentThreadId());
    rt::win32::Win32Platform platform(instance);
    platform.exitProcess(static_cast<std::uint32_t>(rt::run(platform, programMain)));
}

// Reads the readout of a running Windows program from outside, as an automation client does:
// finds the top-level window titled Velmora, clicks its left-hand button (the start button) with
// BM_CLICK, then reads the edit control's text with WM_GETTEXT every 2 ms and prints each new
// text with the time it was first seen:
//
//   readout_reader.exe SECONDS
//     click <ms>              just before the click is posted
//     text <ms> <seconds> <readout>
//                             each new readout: the count it shows (-1: none), the text in UTF-8
//
// Times are milliseconds on QueryPerformanceCounter. A program that does not answer (stopped)
// makes a read time out after 100 ms; the reader just reads again.
#include "win32_readout_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

HWND leftButton(HWND window) {
    HWND best = nullptr;
    LONG bestX = 0;
    for (HWND b = FindWindowExW(window, nullptr, L"Button", nullptr); b != nullptr;
         b = FindWindowExW(window, b, L"Button", nullptr)) {
        RECT r;
        GetWindowRect(b, &r);
        if (best == nullptr || r.left < bestX) {
            best = b;
            bestX = r.left;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20.0;
    HWND window = nullptr;
    HWND edit = nullptr;
    for (int i = 0; i < 2000 && edit == nullptr; ++i) {
        window = FindWindowW(nullptr, L"Velmora");
        edit = window != nullptr ? FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
        if (edit == nullptr) {
            Sleep(10);
        }
    }
    HWND start = window != nullptr ? leftButton(window) : nullptr;
    if (edit == nullptr || start == nullptr) {
        std::printf("error no window titled Velmora with an edit and a button\n");
        return 1;
    }
    std::printf("click %.3f\n", nowMs());
    std::fflush(stdout);
    PostMessageW(start, BM_CLICK, 0, 0);

    std::wstring last = L"\x1";
    const double until = nowMs() + seconds * 1000.0;
    while (nowMs() < until) {
        wchar_t buffer[256];
        DWORD_PTR n = 0;
        if (SendMessageTimeoutW(edit, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer),
                                SMTO_NORMAL, 100, &n) != 0) {
            const double seen = nowMs();
            std::wstring text(buffer, static_cast<std::size_t>(n));
            if (text != last) {
                last = text;
                printReadout(seen, text);
            }
        }
        Sleep(2);
    }
    return 0;
}

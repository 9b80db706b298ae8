// For the tests that run the Win32 back end in their own process: the window of this thread that
// the run time made.
#pragma once

#include "runtime/win32/win32_api.h"

#include <string>

inline HWND ownWindow() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) -> BOOL {
            wchar_t name[64];
            if (GetClassNameW(hwnd, name, 64) > 0 && std::wstring(name) == L"RuntimeWindow") {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

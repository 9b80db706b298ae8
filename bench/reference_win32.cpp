// The bare Win32 window the Windows program is measured against: the same controls in the same
// places (a read-only edit, two push buttons) in a window of the same frame, the first button
// starting a 1 s SetTimer that rewrites the whole edit with hh：mm：ss, the second stopping it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cwchar>

namespace {

constexpr int kStart = 1;
constexpr int kPause = 2;
constexpr UINT_PTR kTimer = 1;

HWND readout = nullptr;
int elapsed = 0;

HWND control(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, DWORD exStyle,
             int x, int y, int w, int h, int id) {
    HWND hwnd = CreateWindowExW(exStyle, cls, text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, x,
                                y, w, h, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
                 FALSE);
    return hwnd;
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        readout = control(hwnd, L"EDIT", L"", ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE, 16,
                          64, 280, 88, 0);
        control(hwnd, L"BUTTON", L"\x5f00\x59cb\x8ba1\x65f6", BS_PUSHBUTTON, 0, 24, 184, 112, 56,
                kStart); // 开始计时
        control(hwnd, L"BUTTON", L"\x6682\x505c\x8ba1\x65f6", BS_PUSHBUTTON, 0, 176, 184, 112, 56,
                kPause); // 暂停计时
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kStart) {
            SetTimer(hwnd, kTimer, 1000, nullptr);
        } else if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kPause) {
            KillTimer(hwnd, kTimer);
        }
        return 0;
    case WM_TIMER: {
        ++elapsed;
        wchar_t text[32];
        std::swprintf(text, 32, L"%02d\xff1a%02d\xff1a%02d", elapsed / 3600, elapsed / 60 % 60,
                      elapsed % 60);
        SetWindowTextW(readout, text);
        return 0;
    }
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"ReferenceWindow";
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(
        0, wc.lpszClassName, L"Velmora", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
        (GetSystemMetrics(SM_CXSCREEN) - 321) / 2, (GetSystemMetrics(SM_CYSCREEN) - 357) / 2, 321,
        357, nullptr, nullptr, instance, nullptr);
    ShowWindow(hwnd, show);
    SetFocus(readout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(hwnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}

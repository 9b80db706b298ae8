#include "runtime/win32/win32_window.h"

namespace rt::win32 {

DWORD windowStyleOf(const WindowLook& look) {
    DWORD style = WS_CLIPCHILDREN;
    if (look.titleBar) {
        style |= WS_CAPTION;
    } else {
        style |= WS_POPUP;
    }
    if (look.systemMenu) {
        style |= WS_SYSMENU;
    }
    if (look.minimizeBox) {
        style |= WS_MINIMIZEBOX;
    }
    if (look.maximizeBox) {
        style |= WS_MAXIMIZEBOX;
    }
    if (!look.fixedFrame) {
        style |= WS_THICKFRAME;
    }
    return style;
}

DWORD windowExStyleOf(const WindowLook& look) {
    DWORD exStyle = 0;
    if (look.alwaysOnTop) {
        exStyle |= WS_EX_TOPMOST;
    }
    if (!look.taskBarButton) {
        exStyle |= WS_EX_TOOLWINDOW;
    }
    return exStyle;
}

bool WindowClasses::registerOnce(WNDPROC windowProc, WNDPROC timerProc, HICON bigIcon,
                                 HICON smallIcon) {
    if (registered_) {
        return true;
    }
    WNDCLASSEXW window{};
    window.cbSize = sizeof window;
    window.lpfnWndProc = windowProc;
    window.hInstance = instance_;
    window.hIcon = bigIcon;
    window.hIconSm = smallIcon;
    window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window.lpszClassName = kWindowClass;
    if (RegisterClassExW(&window) == 0) {
        return false;
    }
    WNDCLASSEXW timer{};
    timer.cbSize = sizeof timer;
    timer.lpfnWndProc = timerProc;
    timer.hInstance = instance_;
    timer.lpszClassName = kTimerClass;
    if (RegisterClassExW(&timer) == 0) {
        UnregisterClassW(kWindowClass, instance_);
        return false;
    }
    registered_ = true;
    return true;
}

WindowClasses::~WindowClasses() {
    if (registered_) {
        UnregisterClassW(kWindowClass, instance_);
        UnregisterClassW(kTimerClass, instance_);
    }
}

} // namespace rt::win32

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

namespace {

bool registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure, HICON bigIcon,
                   HICON smallIcon, HCURSOR cursor, HBRUSH background) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = instance;
    c.hIcon = bigIcon;
    c.hIconSm = smallIcon;
    c.hCursor = cursor;
    c.hbrBackground = background;
    c.lpszClassName = name;
    return RegisterClassExW(&c) != 0;
}

} // namespace

bool WindowClasses::registerOnce(WNDPROC windowProc, WNDPROC timerProc, HICON bigIcon,
                                 HICON smallIcon) {
    if (registered_) {
        return true;
    }
    const auto buttonFace = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    if (!registerClass(instance_, kWindowClass, windowProc, bigIcon, smallIcon,
                       LoadCursorW(nullptr, IDC_ARROW), buttonFace)) {
        return false;
    }
    if (!registerClass(instance_, kTimerClass, timerProc, nullptr, nullptr, nullptr, nullptr)) {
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

#include "runtime/win32/win32_dpi.h"

namespace rt::win32 {

UINT systemDpi() {
    static const UINT dpi = [] {
        UINT found = kBaseDpi;
        if (HDC dc = GetDC(nullptr)) {
            const int perInch = GetDeviceCaps(dc, LOGPIXELSY);
            found = perInch > 0 ? static_cast<UINT>(perInch) : kBaseDpi;
            ReleaseDC(nullptr, dc);
        }
        return found;
    }();
    return dpi;
}

// GetDpiForWindow came with Windows 10 (1607); before it every window has the system DPI.
UINT dpiOfWindow(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpiForWindow != nullptr ? getDpiForWindow(hwnd) : 0;
    return dpi != 0 ? dpi : systemDpi();
}

DpiFont::DpiFont(UINT dpi) : dpi_(dpi != 0 ? dpi : systemDpi()) {
    const auto stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    font_ = stock;
    const int system = static_cast<int>(systemDpi());
    if (dpi_ != static_cast<UINT>(system)) {
        LOGFONTW face{};
        if (GetObjectW(stock, sizeof face, &face) == sizeof face) {
            face.lfHeight = MulDiv(face.lfHeight, static_cast<int>(dpi_), system);
            face.lfWidth = MulDiv(face.lfWidth, static_cast<int>(dpi_), system);
            if (HFONT made = CreateFontIndirectW(&face)) {
                font_ = made;
                owned_ = true;
            }
        }
    }
    if (HDC dc = GetDC(nullptr)) {
        const HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) {
            lineHeight_ = metrics.tmHeight;
        }
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
}

DpiFont::~DpiFont() {
    if (owned_) {
        DeleteObject(font_);
    }
}

void setFont(HWND hwnd, const DpiFont& font, bool redraw) {
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.handle()), redraw ? TRUE : FALSE);
}

void placeAt(HWND hwnd, const DpiFont& font, Rect place, UINT flags) {
    const Pixels p = font.scaled(place);
    SetWindowPos(hwnd, nullptr, p.x, p.y, p.width, p.height, flags);
}

Size outerSizeAt(HWND hwnd, const DpiFont& font) {
    RECT r{};
    if (!GetWindowRect(hwnd, &r)) {
        return {};
    }
    return {font.unscaled(r.right - r.left), font.unscaled(r.bottom - r.top)};
}

Rect primaryScreen(const DpiFont& system) {
    return {0, 0, system.unscaled(GetSystemMetrics(SM_CXSCREEN)),
            system.unscaled(GetSystemMetrics(SM_CYSCREEN))};
}

void rescaleWindow(HWND window, Rect place, const RECT* suggested, const DpiFont& font) {
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (suggested != nullptr) {
        SetWindowPos(window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top, flags);
    } else {
        placeAt(window, font, place, flags);
    }
    setFont(window, font, false);
}

void rescaleControl(HWND control, Rect place, const DpiFont& font) {
    placeAt(control, font, place, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    setFont(control, font, true);
}

} // namespace rt::win32

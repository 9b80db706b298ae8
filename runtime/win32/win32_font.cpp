#include "runtime/win32/win32_font.h"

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

} // namespace rt::win32

/*
 * Wraps the Windows calls a driver uses to read another process's windows: their text through
 * WM_GETTEXT, their class names, where their rectangles lie on the screen or in the parent, and a
 * copy of the screen's pixels. textOf hands what it reads to gbkOf.
 */
#include "driver_screen.h"

#include "driver_wait.h"

#include <algorithm>

namespace driver {

std::string gbkOf(std::wstring_view utf16) {
    // A length of zero makes WideCharToMultiByte fail, so an empty text returns at once.
    if (utf16.empty()) {
        return {};
    }
    // The first call, with no buffer, only measures the bytes needed; the second fills a string of
    // that size.
    const int n = WideCharToMultiByte(936, 0, utf16.data(), static_cast<int>(utf16.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string gbk(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(936, 0, utf16.data(), static_cast<int>(utf16.size()), gbk.data(), n,
                        nullptr, nullptr);
    return gbk;
}

// The text a window shows, read across the process boundary and turned back into GBK. Only
// WM_GETTEXT reaches a control's own text: GetWindowText of another process's window reads the
// caption the system keeps, which an EDIT does not update.
std::string textOf(HWND hwnd) {
    wchar_t buffer[1024];
    DWORD_PTR n = 0;
    if (!SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL,
                             kPatienceMs, &n)) {
        return "<no answer>";
    }
    return gbkOf(std::wstring_view(buffer, static_cast<std::size_t>(n)));
}

std::wstring classOf(HWND hwnd) {
    wchar_t name[256];
    const int n = GetClassNameW(hwnd, name, 256);
    // GetClassNameW returns 0 on failure, which gives an empty name.
    return std::wstring(name, static_cast<std::size_t>(std::max(n, 0)));
}

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

RECT placeOf(HWND child) {
    RECT r{};
    GetWindowRect(child, &r);
    // Passed as two POINTs, both corners are mapped from the screen to the parent's client
    // coordinates.
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

RECT clientInScreen(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

POINT centreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

std::vector<DWORD> capture(const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<DWORD> pixels(static_cast<std::size_t>(width * height));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    // The bitmap is taken back out of the memory DC before GetDIBits reads it.
    SelectObject(memory, old);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (DWORD& p : pixels) {
        // The top byte carries no colour, so it is cleared to make pixels compare by colour alone.
        p &= 0xFFFFFF;
    }
    return pixels;
}

} // namespace driver

#include "runtime/win32/win32_edit_box.h"

namespace rt::win32::edit_box {

void centreLine(RECT& client, int lineHeight) {
    const LONG inner = client.bottom - client.top;
    if (lineHeight <= 0 || inner <= lineHeight) {
        return;
    }
    client.top += (inner - lineHeight) / 2;
    client.bottom = client.top + lineHeight;
}

void paintBands(HWND hwnd) {
    RECT window{};
    RECT client{};
    if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client)) {
        return;
    }
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    OffsetRect(&client, -window.left, -window.top);
    // Inside the sunken edge, in window coordinates.
    RECT inner{client.left, GetSystemMetrics(SM_CYEDGE), client.right,
               (window.bottom - window.top) - GetSystemMetrics(SM_CYEDGE)};
    const HDC dc = GetWindowDC(hwnd);
    if (dc == nullptr) {
        return;
    }
    ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
    // The same brush the control paints its client area with, so the bands never show.
    const bool asStatic =
        IsWindowEnabled(hwnd) == FALSE || (GetWindowLongPtrW(hwnd, GWL_STYLE) & ES_READONLY) != 0;
    auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(GetParent(hwnd), asStatic ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                     reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
    if (brush == nullptr) {
        brush = GetSysColorBrush(asStatic ? COLOR_BTNFACE : COLOR_WINDOW);
    }
    FillRect(dc, &inner, brush);
    ReleaseDC(hwnd, dc);
}

LRESULT hitTest(HWND hwnd, LPARAM lParam, LRESULT inherited) {
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT window{};
    RECT client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    if (PtInRect(&window, at) && !PtInRect(&client, at)) {
        return HTBORDER;
    }
    return inherited;
}

} // namespace rt::win32::edit_box

// A window's DPI, the font its controls share at that DPI, and the scaling of places and sizes
// between the two.
//
// The process is per-monitor DPI aware (its manifest says so): places and sizes cross the
// platform interface at 96 DPI, as the window description has them, and each window scales them
// to the DPI of the monitor it is on, together with the font. Each window has its own: two
// windows on monitors of different DPI each keep theirs, and a window's font goes when the
// window goes, after the last of its controls.
#pragma once

#include "runtime/platform.h"
#include "runtime/win32/win32_api.h"

namespace rt::win32 {

inline constexpr int kBaseDpi = 96;

// The system DPI: the primary monitor's as of sign-in, for which the stock fonts and the screen
// metrics are made.
UINT systemDpi();
// The DPI of the monitor a window is on (the system DPI where the system cannot say).
UINT dpiOfWindow(HWND hwnd);

// A place in the pixels of one DPI, as CreateWindowEx and SetWindowPos take it.
struct Pixels {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class DpiFont {
  public:
    // The stock DEFAULT_GUI_FONT at the system DPI; at any other DPI the same face scaled to it,
    // or the stock font itself where the system cannot make one.
    explicit DpiFont(UINT dpi);
    ~DpiFont();
    DpiFont(const DpiFont&) = delete;
    DpiFont& operator=(const DpiFont&) = delete;

    UINT dpi() const { return dpi_; }
    HFONT handle() const { return font_; }
    // One line of text in this font: an EDIT's line is exactly the height of its font's cell.
    int lineHeight() const { return lineHeight_; }

    // From 96 DPI to this DPI, and back.
    int scaled(int value) const { return MulDiv(value, static_cast<int>(dpi_), kBaseDpi); }
    int unscaled(int value) const { return MulDiv(value, kBaseDpi, static_cast<int>(dpi_)); }
    Pixels scaled(Rect place) const {
        return {scaled(place.left), scaled(place.top), scaled(place.width), scaled(place.height)};
    }

  private:
    UINT dpi_;
    HFONT font_ = nullptr;
    bool owned_ = false;
    int lineHeight_ = 0;
};

// Gives a window or control the font; redrawn at once, or with the next paint.
void setFont(HWND hwnd, const DpiFont& font, bool redraw);
// Puts a window or control at a place given at 96 DPI, in the pixels of the font's DPI.
void placeAt(HWND hwnd, const DpiFont& font, Rect place, UINT flags);
// A window's outer size at 96 DPI; empty when the system cannot say.
Size outerSizeAt(HWND hwnd, const DpiFont& font);
// The primary monitor at 96 DPI. Windows keeps its top-left corner at the desktop's origin, so
// it is the whole screen that the screen metrics give, at the system DPI.
Rect primaryScreen(const DpiFont& system);

// A window that has moved to the font's DPI: its frame to the rectangle the system suggests (or,
// without one, to its own place, scaled), then the font, drawn with the next paint.
void rescaleWindow(HWND window, Rect place, const RECT* suggested, const DpiFont& font);
// A control of that window: to its place, scaled, and the font, drawn at once. The edit box
// measures its one line again (SWP_FRAMECHANGED) before it takes the font, as at creation.
void rescaleControl(HWND control, Rect place, const DpiFont& font);

} // namespace rt::win32

// A window's DPI and the font its controls share at that DPI.
//
// The process is per-monitor DPI aware (its manifest says so): places and sizes cross the
// platform interface at 96 DPI, as the window description has them, and each window scales them
// to the DPI of the monitor it is on, together with the font. Each window has its own: two
// windows on monitors of different DPI each keep theirs, and a window's font goes when the
// window goes, after the last of its controls.
#pragma once

#include "runtime/win32/win32_api.h"

namespace rt::win32 {

inline constexpr int kBaseDpi = 96;

// The system DPI: the primary monitor's as of sign-in, for which the stock fonts and the screen
// metrics are made.
UINT systemDpi();
// The DPI of the monitor a window is on (the system DPI where the system cannot say).
UINT dpiOfWindow(HWND hwnd);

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

  private:
    UINT dpi_;
    HFONT font_ = nullptr;
    bool owned_ = false;
    int lineHeight_ = 0;
};

} // namespace rt::win32

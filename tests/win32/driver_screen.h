// Reading the screen as an automation client does: a window's text across the process boundary
// (turned back into GBK through code page 936, so that it compares byte for byte with the
// program's own bytes), its class, its rectangles, and the pixels it shows.
#pragma once

#include "runtime/win32/win32_api.h"

#include <string>
#include <string_view>
#include <vector>

namespace driver {

std::string gbkOf(std::wstring_view utf16);

// The text a window shows, in GBK; "<no answer>" when the window does not answer in time.
std::string textOf(HWND hwnd);
std::wstring classOf(HWND hwnd);

// "left,top widthxheight".
std::string rectText(const RECT& r);
// A child's rectangle in its parent's client coordinates.
RECT placeOf(HWND child);
RECT clientInScreen(HWND hwnd);
POINT centreOf(HWND hwnd);

// The screen's pixels in a rectangle, top row first, each 0x00RRGGBB.
std::vector<DWORD> capture(const RECT& area);

} // namespace driver

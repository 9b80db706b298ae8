// Real input, as a user gives it: mouse clicks and keys through SendInput, which the system
// delivers to whatever window is under the pointer or has the focus.
#pragma once

#include "runtime/win32/win32_api.h"

namespace driver {

void clickAt(POINT at);
// A click in the middle of the window.
void click(HWND hwnd);
// One key pressed and released, with a modifier held around it when one is given.
void pressKey(WORD vk, WORD modifier = 0);
// The point of the window's frame that answers the mouse with this hit-test code.
POINT framePoint(HWND window, LRESULT code);

} // namespace driver

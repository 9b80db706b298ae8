// Key presses as the core sees them: the keys its window rules look at, and the modifiers held.
#pragma once

#include "runtime/platform.h"
#include "runtime/win32/win32_api.h"

namespace rt::win32 {

// The key of a WM_KEYDOWN or WM_SYSKEYDOWN.
Key keyOf(WPARAM virtualKey);
// The modifiers held as of the message being looked at.
Modifiers currentModifiers();

} // namespace rt::win32

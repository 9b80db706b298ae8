#include "runtime/win32/win32_keys.h"

namespace rt::win32 {

Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_TAB:
        return Key::tab;
    case VK_ESCAPE:
        return Key::escape;
    case VK_RETURN:
        return Key::enter;
    case VK_F1:
        return Key::f1;
    case VK_SPACE:
        return Key::space;
    default:
        return Key::other;
    }
}

Modifiers currentModifiers() {
    Modifiers m = kNoModifier;
    // The high bit of GetKeyState is the state as of the message being looked at.
    if (GetKeyState(VK_SHIFT) < 0) {
        m = static_cast<Modifiers>(m | kShift);
    }
    if (GetKeyState(VK_CONTROL) < 0) {
        m = static_cast<Modifiers>(m | kControl);
    }
    if (GetKeyState(VK_MENU) < 0) {
        m = static_cast<Modifiers>(m | kAlt);
    }
    return m;
}

} // namespace rt::win32

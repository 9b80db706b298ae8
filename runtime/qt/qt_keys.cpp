#include "runtime/qt/qt_keys.h"

#include <QKeyEvent>

namespace rt::qt {

std::optional<std::pair<Key, Modifiers>> keyOf(const QKeyEvent& event) {
    Modifiers modifiers = kNoModifier;
    const Qt::KeyboardModifiers held = event.modifiers();
    if (held & Qt::ShiftModifier) {
        modifiers |= kShift;
    }
    if (held & Qt::ControlModifier) {
        modifiers |= kControl;
    }
    if (held & Qt::AltModifier) {
        modifiers |= kAlt;
    }
    switch (event.key()) {
    case Qt::Key_Tab:
        return std::pair{Key::tab, modifiers};
    case Qt::Key_Backtab: // what X11 makes of Shift+Tab
        return std::pair{Key::tab, static_cast<Modifiers>(modifiers | kShift)};
    case Qt::Key_Escape:
        return std::pair{Key::escape, modifiers};
    case Qt::Key_Return:
    case Qt::Key_Enter: // the keypad's
        return std::pair{Key::enter, modifiers};
    case Qt::Key_F1:
        return std::pair{Key::f1, modifiers};
    case Qt::Key_Space:
        return std::pair{Key::space, modifiers};
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return std::nullopt; // a modifier going down on its own is not a key press of interest
    default:
        return std::pair{Key::other, modifiers};
    }
}

bool ruledKey(const QKeyEvent& event) {
    const auto key = keyOf(event);
    return key && key->first != Key::other && key->first != Key::space;
}

} // namespace rt::qt

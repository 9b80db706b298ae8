// Key presses as the core sees them: the keys its window rules look at, and the modifiers held.
#pragma once

#include "runtime/platform.h"

#include <optional>
#include <utility>

class QKeyEvent;

namespace rt::qt {

// The key and modifiers of a press, or none for a modifier going down on its own.
std::optional<std::pair<Key, Modifiers>> keyOf(const QKeyEvent& event);

// Whether the window's rules look at this press (Tab, Esc, Enter, F1): such a press is never
// taken as a shortcut, so that it reaches the core as a key press.
bool ruledKey(const QKeyEvent& event);

} // namespace rt::qt

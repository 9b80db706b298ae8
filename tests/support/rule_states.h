// The program's own handlers that bring the window into a rule table's state, for the suites
// that run the program in their own process.
#pragma once

#include "support/rule_tables.h"
#include "timing/control.h"
#include "timing/counter.h"

namespace rules {

inline void bringAbout(State state) {
    if (state != State::atStart) {
        onStartClicked();
    }
    if (state == State::pausedShowingATime) {
        onTick();
    }
    if (paused(state)) {
        onPauseClicked();
    }
}

} // namespace rules

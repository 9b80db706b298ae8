// While the error report is up nothing of the program runs: no tick, no click, no key, no close.
// One table of what the user tries behind the box, run by the simulated suite, the Qt suite and
// the Windows in-process suite alike. In every case the program was timing (or paused) when the
// report came; the user acts, two periods of the timer pass, and then everything the user sees
// is as it was when the box came up: the readout, both captions, what is enabled, the window
// still open. Once the box is dismissed the process ends with 4294967295 and no exit routine.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

namespace rules {

struct HoldCase {
    enum class Before : std::uint8_t { timing, paused };
    enum class Act : std::uint8_t { nothing, clickStart, clickPause, escape, closeBox, tab };
    const char* name;
    Before before;
    Act act;
    friend void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<HoldCase> kHold = {
    {"TicksFallDue", HoldCase::Before::timing, HoldCase::Act::nothing},
    {"PauseClicked", HoldCase::Before::timing, HoldCase::Act::clickPause},
    {"StartClickedWhilePaused", HoldCase::Before::paused, HoldCase::Act::clickStart},
    {"Esc", HoldCase::Before::timing, HoldCase::Act::escape},
    {"CloseBox", HoldCase::Before::timing, HoldCase::Act::closeBox},
    {"Tab", HoldCase::Before::timing, HoldCase::Act::tab},
};

// The timer's period: the user waits this long twice behind the box.
inline constexpr int kHoldWaitMs = 2 * 1000 + 500;

} // namespace rules

// The keyboard, closing and catch-up rules as tables of cases, one table per rule, run by the
// simulated suite, the Qt suite and the Windows tests alike: the back ends cannot drift apart on
// what the rule is. Data only (the driver is a program of its own, outside the one it tests).
#pragma once

#include "runtime/runtime.h"
#include "ui/main_window.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace rules {

enum class Modifier : std::uint8_t { none, shift, control };

// The state the keys are pressed in: as the window opens, timing (按钮1 clicked), paused (按钮1,
// then 按钮2), or paused with a time shown (按钮1, the first tick, then 按钮2).
enum class State : std::uint8_t { atStart, timing, paused, pausedShowingATime };

constexpr bool paused(State state) {
    return state == State::paused || state == State::pausedShowingATime;
}

// Tab with a modifier, pressed again and again from 编辑框1 in the given state. After each press
// the readout is as selected as kReadoutSelectedByTab says: the run time moves the focus itself,
// and its Tab is not a dialog's, which selects the whole text of the edit box it enters.
inline constexpr bool kReadoutSelectedByTab = false;

struct TabCase {
    const char* name;
    State state;
    Modifier modifier;
    std::vector<ComponentRef> focusAfterEachPress;
    friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<TabCase> kTabOrder = {
    {"Tab", State::atStart, Modifier::none, {按钮1, 按钮2, 编辑框1, 按钮1}},
    {"ShiftTab", State::atStart, Modifier::shift, {按钮2, 按钮1, 编辑框1, 按钮2}},
    {"TabWhileRunning", State::timing, Modifier::none, {按钮2, 编辑框1, 按钮2}},
    {"ShiftTabWhileRunning", State::timing, Modifier::shift, {按钮2, 编辑框1, 按钮2}},
    {"TabWhilePaused", State::paused, Modifier::none, {按钮1, 编辑框1, 按钮1}},
    {"ShiftTabWhilePaused", State::paused, Modifier::shift, {按钮1, 编辑框1, 按钮1}},
    // A readout with text in it, which a Tab that selects would select.
    {"TabOverATimeShown", State::pausedShowingATime, Modifier::none, {按钮1, 编辑框1, 按钮1}},
    {"ShiftTabOverATimeShown", State::pausedShowingATime, Modifier::shift, {按钮1, 编辑框1, 按钮1}},
    {"CtrlTabIsNotTab", State::atStart, Modifier::control, {编辑框1, 编辑框1}},
    {"CtrlTabWhileRunningIsNotTab", State::timing, Modifier::control, {编辑框1, 编辑框1}},
};

// Closing the window, by Esc or by the close box, before any start or while timing: the loop
// ends with quit code 0, the window and its timer are gone, and the texts are freed.
struct CloseCase {
    const char* name;
    enum class By : std::uint8_t { escape, closeBox } by;
    bool timing; // 按钮1 clicked first
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<CloseCase> kClosing = {
    {"Esc", CloseCase::By::escape, false},
    {"EscWhileTiming", CloseCase::By::escape, true},
    {"CloseBox", CloseCase::By::closeBox, false},
    {"CloseBoxWhileTiming", CloseCase::By::closeBox, true},
};

// Timing through a gap in which the process takes no message, started once the first tick is on
// screen: the machine sleeps or its clock moves on (sleep: the timer clock jumps by the gap), or
// the process is stopped or starved (stall: the time passes while the thread is held). Every tick
// that fell due in the gap comes at the first wake-up after it, drawn once for the lot: the first
// readout drawn after the gap is already gapSeconds on. A pause clicked before that wake-up has
// come is handled after those ticks: the readout it leaves is gapSeconds on, and the window is
// paused (按钮1 reads "继续计时", 按钮2 is disabled, the timer stopped).
struct CatchUpCase {
    const char* name;
    enum class Gap : std::uint8_t { sleep, stall } gap;
    std::int64_t gapSeconds;
    bool pauseBeforeWakeUp;
    friend void PrintTo(const CatchUpCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<CatchUpCase> kCatchUp = {
    {"TenHoursAreCaughtUpAtTheFirstWakeUpAndDrawnOnce", CatchUpCase::Gap::sleep, 36'000, false},
    {"APauseRightAfterASleepKeepsEveryTickThatFellDue", CatchUpCase::Gap::sleep, 36'000, true},
    {"AStallIsCaughtUpAtTheFirstWakeUpAfterItAndDrawnOnce", CatchUpCase::Gap::stall, 3, false},
    // Exactly one tick due and its wake-up not dispatched yet: the pause still comes after it.
    {"APauseWhenExactlyOneTickIsDueComesAfterIt", CatchUpCase::Gap::sleep, 1, true},
};

} // namespace rules

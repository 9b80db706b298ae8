// The keyboard and closing rules as tables of cases, one table per rule, run by the simulated
// suite and the Qt suite alike: the two back ends cannot drift apart on what the rule is.
#pragma once

#include "runtime/runtime.h"
#include "timing/control.h"
#include "ui/main_window.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace rules {

enum class Modifier : std::uint8_t { none, shift, control };

// Tab with a modifier, pressed again and again from 编辑框1 in the state the handler leaves.
struct TabCase {
    const char* name;
    void (*arrange)(); // the program's handler that sets the state, or null for the start
    Modifier modifier;
    std::vector<ComponentRef> focusAfterEachPress;
    friend void PrintTo(const TabCase& c, std::ostream* os) { *os << c.name; }
};

inline const std::vector<TabCase> kTabOrder = {
    {"Tab", nullptr, Modifier::none, {按钮1, 按钮2, 编辑框1, 按钮1}},
    {"ShiftTab", nullptr, Modifier::shift, {按钮2, 按钮1, 编辑框1, 按钮2}},
    {"TabWhileRunning", onStartClicked, Modifier::none, {按钮2, 编辑框1, 按钮2}},
    {"ShiftTabWhileRunning", onStartClicked, Modifier::shift, {按钮2, 编辑框1, 按钮2}},
    {"TabWhilePaused", onPauseClicked, Modifier::none, {按钮1, 编辑框1, 按钮1}},
    {"CtrlTabIsNotTab", nullptr, Modifier::control, {编辑框1, 编辑框1}},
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

} // namespace rules

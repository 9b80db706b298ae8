// The program run by a test that acts as the user between start-up and loop, through the run
// time's two halves as the hosts' one entry has them: rt::start with the program's own start-up,
// then, once the test is done, rt::finish, which ends every run through endProgram.
#pragma once

#include "app/program_main.h"
#include "runtime/platform.h"
#include "ui/main_window.h"

#include <cstdint>

namespace velmora_test {

inline void startProgram(rt::Platform& backEnd) {
    rt::start(backEnd, openProgram);
}

// The end of a program started so: its window closed as the close box does, if the test left it
// open, then the rest of its life (no loop is left to run) and the end through endProgram, the
// exit routine included. Returns the exit code.
inline std::int32_t finishProgram() {
    if (const rt::ElementId window = rt::elementOf({kMainWindowId, 0}); window != 0) {
        rt::platform().closeWindow(window);
    }
    return rt::finish();
}

} // namespace velmora_test

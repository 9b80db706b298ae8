#pragma once

#include <cstdint>

// The program's start-up short of the loop: the run time set up, the texts' release registered as
// the exit routine, the main window loaded and shown. Hosts that act as the user before the loop
// (the tests, the text bench) start the program with it (rt::start) and finish it with
// rt::finish.
void openProgram();

// The program's entry, handed to rt::run by the host entry point: openProgram, then the message
// loop; returns 0 when the loop has ended.
std::int32_t programMain();

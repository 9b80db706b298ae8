// The program's own state put back as at process start, for the suites that run many tests in
// one process: the texts a test (or a failed run) left behind are released, and the count is zero.
#pragma once

#include "timing/counter.h"

inline void forgetProgramState() {
    releaseTexts();
    secondsText = minutesText = hoursText = nullptr;
    seconds = minutes = hours = 0;
}

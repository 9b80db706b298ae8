// The timers' clock and the system timer that wakes a timer component up.
//
// The performance counter is monotonic, never follows the wall clock, and goes on counting while
// the machine sleeps, so the timers catch up with a sleep when the machine wakes. WM_TIMER is low
// priority, coalesced and rounded to the system tick: it only wakes the core, which reads the
// clock and decides what has fallen due.
#pragma once

#include "runtime/schedule.h"
#include "runtime/win32/win32_api.h"

#include <cstdint>

namespace rt::win32 {

inline constexpr UINT_PTR kTimerId = 1000;

// The time a performance counter reading stands for, at perSecond counts a second. Whole seconds
// and the rest are converted apart, so that no product leaves 64 bits however long the machine
// has been up: count * 10^9 alone would after a quarter of an hour at 10 MHz, and after three
// seconds at a processor's own rate. The rest times 10^9 fits for any rate below 9 GHz.
constexpr ClockTime timeOfCount(std::int64_t count, std::int64_t perSecond) {
    constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    return ClockTime((count / perSecond) * kNsPerSecond +
                     (count % perSecond) * kNsPerSecond / perSecond);
}

class TimerClock {
  public:
    TimerClock();
    ClockTime now() const;

  private:
    LARGE_INTEGER frequency_{};
};

// One wake-up of the timer window, delayMs from now, replacing any set before; false when the
// system has no timer to give. SetTimer repeats, so the wake-up stops it (stopWakeUp) as it comes.
bool armWakeUp(HWND timerWindow, std::int64_t delayMs);
void stopWakeUp(HWND timerWindow);

} // namespace rt::win32

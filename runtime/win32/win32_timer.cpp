#include "runtime/win32/win32_timer.h"

#include <algorithm>

namespace rt::win32 {

TimerClock::TimerClock() {
    QueryPerformanceFrequency(&frequency_);
}

ClockTime TimerClock::now() const {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    const long long ticks = count.QuadPart;
    const long long perSecond = frequency_.QuadPart;
    // Split so that the product cannot overflow however long the machine has been up.
    return ClockTime((ticks / perSecond) * 1'000'000'000LL +
                     (ticks % perSecond) * 1'000'000'000LL / perSecond);
}

bool armWakeUp(HWND timerWindow, std::int64_t delayMs) {
    const UINT elapse = static_cast<UINT>(
        std::clamp<std::int64_t>(delayMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    return SetTimer(timerWindow, kTimerId, elapse, nullptr) != 0;
}

void stopWakeUp(HWND timerWindow) {
    KillTimer(timerWindow, kTimerId);
}

} // namespace rt::win32

#include "runtime/win32/win32_timer.h"

#include <algorithm>

namespace rt::win32 {

TimerClock::TimerClock() {
    QueryPerformanceFrequency(&frequency_);
}

ClockTime TimerClock::now() const {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return timeOfCount(count.QuadPart, frequency_.QuadPart);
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

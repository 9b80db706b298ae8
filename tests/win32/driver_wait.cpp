/*
 * Measures driver time in milliseconds from the performance counter and waits by polling: between
 * polls it dispatches the driver's queued messages and sleeps 1 ms. pause is a wait whose
 * condition never holds, so it always runs its full time.
 */
#include "driver_wait.h"

#include "runtime/win32/win32_api.h"

namespace driver {

double nowMs() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool waitUntil(const std::function<bool()>& ready, int timeoutMs) {
    const double until = nowMs() + timeoutMs;
    while (!ready()) {
        // ready is polled before the deadline is checked, so even a zero timeout polls it once.
        if (nowMs() > until) {
            return false;
        }
        pump();
        Sleep(1);
    }
    return true;
}

void pause(int ms) {
    waitUntil([] { return false; }, ms);
}

} // namespace driver

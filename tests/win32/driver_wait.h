// Time and waiting in the driver: a wait polls until what it waits for is seen, pumping the
// driver's own messages in between, and gives up only after a bound far beyond any busy machine.
#pragma once

#include <functional>

namespace driver {

// Milliseconds on QueryPerformanceCounter.
double nowMs();

// Pumps the driver's own window between polls, so that it can be activated and clicked.
void pump();

// How long a wait for something that a correct program does is allowed to take. Waits end as
// soon as the thing is seen; this bound only keeps a broken program from hanging the test, so it
// is far beyond anything a busy machine takes.
constexpr int kPatienceMs = 30000;

// Whether `ready` held within the time.
bool waitUntil(const std::function<bool()>& ready, int timeoutMs = kPatienceMs);

// Lets this much time pass, pumping.
void pause(int ms);

} // namespace driver

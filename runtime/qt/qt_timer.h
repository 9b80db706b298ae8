// The timers' clock and the wake-up of a timer component: a timerfd on CLOCK_BOOTTIME that the
// event loop watches.
//
// The toolkit's own timers wait in poll() with a timeout in whole milliseconds, and the kernel
// lets such a poll run late by a slack that grows with the timeout, up to a millisecond for a
// second. A timerfd is armed to the nanosecond and keeps the kernel's small fixed slack. On
// CLOCK_BOOTTIME it also fires as the machine wakes from a suspend that outlasted it, so the core
// catches up at once rather than a period later.
#pragma once

#include "runtime/schedule.h"

#include <QObject>
#include <QSocketNotifier>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

namespace rt::qt {

// The time a clock reading stands for: seconds and nanoseconds added as durations, each in
// 64 bits, however long the machine has been up.
constexpr ClockTime timeOfReading(const timespec& reading) {
    return std::chrono::seconds(reading.tv_sec) + std::chrono::nanoseconds(reading.tv_nsec);
}

// CLOCK_BOOTTIME goes on counting while the machine is suspended; CLOCK_MONOTONIC, which
// steady_clock and the toolkit's own timers read, stops. The wake-ups run on the same clock.
ClockTime timerClock();

class WakeTimer final : public QObject {
  public:
    // Null when the system has no timer left to give (out of file descriptors).
    static WakeTimer* create(QObject* parent, std::function<void()> fired);
    ~WakeTimer() override;
    WakeTimer(const WakeTimer&) = delete;
    WakeTimer& operator=(const WakeTimer&) = delete;

    // One wake-up, delayMs from now (0: at once); replaces any wake-up armed before.
    bool arm(std::int64_t delayMs);
    void cancel();
    // Whether the system timer has a wake-up to come (asked of the system, not remembered).
    bool armed() const;

  private:
    WakeTimer(QObject* parent, int fd, std::function<void()> fired);
    void onReadable();

    int fd_;
    std::function<void()> fired_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace rt::qt

// The firing rule of periodic timers, in one place for every back end.
//
// A timer armed with period P when the clock reads A has its Nth expiry due at A + N * P: never
// earlier, and wherever the earlier ones were delivered, so it never drifts. A back end does not
// keep this rule; it only wakes the core up (Platform::armTimer). On each wake-up the core reads
// the clock, takes every expiry due by then and raises them back to back, before any input that
// came after them, and then asks for the next wake-up at the next deadline, rounded up to whole
// milliseconds so that it is never early. A wake-up that comes early raises nothing and only asks
// again. So expiries that fell due while nothing could run (the process stopped or busy, the
// machine asleep) all come at once when it runs again, and no system timer is armed per missed
// expiry.
//
// The clock is the platform's (Platform::now): monotonic, counting time the machine slept, and
// never the wall clock, so a change of date or time zone moves no deadline.
#pragma once

#include <chrono>
#include <cstdint>

namespace rt {

// A reading of the platform's timer clock, from an origin of its own.
using ClockTime = std::chrono::nanoseconds;

class PeriodicSchedule {
  public:
    PeriodicSchedule() = default;
    // Armed at `now` with a period above 0.
    PeriodicSchedule(ClockTime now, std::int32_t periodMs)
        : anchor_(now), period_(std::chrono::milliseconds(periodMs)) {}

    // How many expiries have fallen due by `now` and not been taken yet.
    std::uint64_t due(ClockTime now) const {
        if (period_.count() <= 0 || now < anchor_) {
            return 0;
        }
        const auto reached = static_cast<std::uint64_t>((now - anchor_) / period_);
        return reached > taken_ ? reached - taken_ : 0;
    }
    void take(std::uint64_t expiries) { taken_ += expiries; }

    // Whole milliseconds from `now` to the next deadline, rounded up so that a wake-up after
    // them is never early; 0 when an expiry is due already.
    std::int64_t msUntilNext(ClockTime now) const {
        const ClockTime next = anchor_ + period_ * static_cast<std::int64_t>(taken_ + 1);
        if (next <= now) {
            return 0;
        }
        const ClockTime left = next - now;
        constexpr ClockTime kMs = std::chrono::milliseconds(1);
        return (left + kMs - ClockTime(1)) / kMs;
    }

  private:
    ClockTime anchor_{};
    ClockTime period_{};
    std::uint64_t taken_ = 0;
};

} // namespace rt

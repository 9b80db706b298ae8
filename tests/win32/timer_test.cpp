// The Windows back end's timer clock and wake-ups, on their own: the performance counter read as
// time at the counts of a machine up for months, at the rates counters run at, and a wake-up
// that never comes before its delay.
#include "runtime/win32/win32_timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

namespace {

using namespace std::chrono_literals;
using rt::ClockTime;
using rt::win32::timeOfCount;

// The usual counter rates: the 10 MHz of current systems, a processor's own rate where the
// counter is its time-stamp counter, and the fixed rates of arm machines.
constexpr std::int64_t kRates[] = {10'000'000, 3'000'000'000, 2'893'437'000, 24'000'000,
                                   19'200'000};
constexpr std::chrono::seconds kUptimes[] = {0s,
                                             std::chrono::minutes(15),
                                             std::chrono::hours(24),
                                             std::chrono::days(50),
                                             std::chrono::days(200),
                                             std::chrono::years(3)};

TEST(Win32TimerClock, TheCountOfAMachineUpForMonthsReadsAsItsUptime) {
    for (const std::int64_t rate : kRates) {
        for (const std::chrono::seconds uptime : kUptimes) {
            // A quarter of a second past the whole seconds.
            const std::int64_t count = uptime.count() * rate + rate / 4;
            EXPECT_EQ(timeOfCount(count, rate), uptime + 250ms)
                << "at " << rate << " counts a second, up " << uptime.count() << " s";
        }
    }
}

// An hour of a machine up for 200 days, in steps of a tenth of a second: every step moves the
// clock on by exactly that much, so the count never stalls nor jumps back.
TEST(Win32TimerClock, GoesOnEvenlyThroughAnHourAfterMonthsOfUptime) {
    for (const std::int64_t rate : kRates) {
        const std::int64_t from = std::chrono::seconds(std::chrono::days(200)).count() * rate;
        ClockTime last = timeOfCount(from, rate);
        int uneven = 0;
        for (std::int64_t step = 1; step <= 36'000 && uneven < 3; ++step) {
            const ClockTime now = timeOfCount(from + step * (rate / 10), rate);
            if (now - last != 100ms) {
                ++uneven;
                ADD_FAILURE() << "at " << rate << " counts a second, step " << step << " moved "
                              << (now - last).count() << " ns";
            }
            last = now;
        }
    }
}

// A window of its own per delay, so the wake-ups run side by side.
HWND messageWindow() {
    return CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// SetTimer counts in the system's timer ticks, so a wake-up may come up to one tick before its
// delay on the performance counter; never more.
constexpr ClockTime kSystemTick = 16ms;

TEST(Win32WakeUp, NeverComesBeforeItsDelay) {
    struct Armed {
        std::int64_t delayMs;
        HWND window = nullptr;
        ClockTime armedBefore{};
        ClockTime came{};
        bool fired = false;
    };
    std::vector<Armed> armed = {{10}, {30}, {250}, {999}, {1001}};
    const rt::win32::TimerClock clock;
    for (Armed& a : armed) {
        a.window = messageWindow();
        ASSERT_NE(a.window, nullptr);
        a.armedBefore = clock.now();
        ASSERT_TRUE(rt::win32::armWakeUp(a.window, a.delayMs));
    }
    std::size_t left = armed.size();
    const ClockTime giveUp = clock.now() + 60s;
    MSG message;
    while (left > 0 && clock.now() < giveUp) {
        if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            continue;
        }
        for (Armed& a : armed) {
            if (message.message == WM_TIMER && message.hwnd == a.window && !a.fired) {
                a.came = clock.now();
                a.fired = true;
                rt::win32::stopWakeUp(a.window);
                --left;
            }
        }
    }
    for (const Armed& a : armed) {
        EXPECT_TRUE(a.fired) << "the wake-up after " << a.delayMs << " ms never came";
        EXPECT_GE(a.came - a.armedBefore, std::chrono::milliseconds(a.delayMs) - kSystemTick)
            << "the wake-up after " << a.delayMs << " ms came early";
        DestroyWindow(a.window);
    }
}

} // namespace

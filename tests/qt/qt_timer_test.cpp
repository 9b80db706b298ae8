// Real timers: a wake-up never comes before its delay, the Nth expiry never before N periods
// after arming, a running timer wakes up once per tick, a timer cancelled from its own handler
// stays quiet, the clock reads right at months of uptime, the program's readout follows real
// ticks there too, and the ticks that fell due while the process took no message are caught up
// (the shared table).
#include "qt_fixture.h"

#include "runtime/window_description.h"
#include "support/readout.h"
#include "support/rule_tables.h"

#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace velmora_qt_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kTimerWindowId = 7;
constexpr ComponentRef kTimer{kTimerWindowId, 2};
constexpr std::int32_t kPeriodMs = 25;
constexpr std::size_t kTicksBeforeCancel = 6;

std::vector<Clock::time_point> tickTimes;

// Stops its own timer from inside the handler of the last tick it wants.
void recordTick() {
    tickTimes.push_back(Clock::now());
    if (tickTimes.size() == kTicksBeforeCancel) {
        writeProperty(kTimer, Property::period, 0);
    }
}

constexpr EventBinding kTickBindings[] = {{Event::tick, recordTick}};
constexpr Entry kTimerWindowEntries[] = {
    {.id = 1,
     .kind = Kind::window,
     .width = 200,
     .height = 120,
     .flags = {.visible = true},
     .window = {.title = "t"}},
    {.id = 2, .kind = Kind::timer, .bindings = kTickBindings, .timer = {.period = kPeriodMs}},
};
constexpr WindowDescription kTimerWindowData[] = {
    {.id = kTimerWindowId, .entries = kTimerWindowEntries}};

using RealTimer = QtTest;

// Each delay on a wake timer of its own, side by side; the wake-up is measured on the clock the
// timers run on, from a reading taken before it was armed.
TEST_F(RealTimer, AWakeUpNeverComesBeforeItsDelay) {
    struct Armed {
        std::int64_t delayMs;
        rt::ClockTime armedBefore{};
        std::optional<rt::ClockTime> came{};
    };
    std::vector<Armed> armed = {{0}, {1}, {30}, {250}, {999}, {1001}};
    QObject owner;
    for (Armed& a : armed) {
        rt::qt::WakeTimer* t =
            rt::qt::WakeTimer::create(&owner, [&a] { a.came = rt::qt::timerClock(); });
        ASSERT_NE(t, nullptr);
        a.armedBefore = rt::qt::timerClock();
        ASSERT_TRUE(t->arm(a.delayMs));
    }
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(armed.begin(), armed.end(), [](const Armed& a) { return a.came; });
    }));
    for (const Armed& a : armed) {
        EXPECT_GE(*a.came - a.armedBefore, std::chrono::milliseconds(a.delayMs))
            << "the wake-up after " << a.delayMs << " ms came early";
    }
}

// The wake-ups a running timer costs: one per tick, since the core arms the next deadline and a
// wake-up never comes before it. Each wake-up is one activation of the timer's descriptor.
TEST_F(RealTimer, ARunningTimerWakesUpOncePerTick) {
    tickTimes.clear();
    rt::testing::overrideWindowData(kTimerWindowData);
    initRuntime();
    loadStartupWindow(kTimerWindowId);
    const auto timers = wakeTimersOf(platform.widget(rt::elementOf({kTimerWindowId, 0})));
    ASSERT_EQ(timers.size(), 1);
    int wakeUps = 0;
    for (QSocketNotifier* n : timers.front()->findChildren<QSocketNotifier*>()) {
        QObject::connect(n, &QSocketNotifier::activated, timers.front(), [&] { ++wakeUps; });
    }
    ASSERT_TRUE(waitUntil([] { return tickTimes.size() >= kTicksBeforeCancel; }));
    EXPECT_LE(wakeUps, static_cast<int>(kTicksBeforeCancel))
        << wakeUps << " wake-ups for " << tickTimes.size() << " ticks";
}

TEST_F(RealTimer, ExpiriesKeepTheirAbsoluteScheduleAndStopWhenCancelledFromTheHandler) {
    tickTimes.clear();
    rt::testing::overrideWindowData(kTimerWindowData);
    initRuntime();
    const Clock::time_point beforeArming = Clock::now();
    loadStartupWindow(kTimerWindowId); // a timer created with a period arms itself

    ASSERT_TRUE(waitUntil([] { return tickTimes.size() >= kTicksBeforeCancel; }));
    for (std::size_t n = 1; n <= tickTimes.size(); ++n) {
        EXPECT_GE(tickTimes[n - 1] - beforeArming,
                  static_cast<int>(n) * std::chrono::milliseconds(kPeriodMs))
            << "expiry " << n << " came early";
    }
    // Eight more periods of quiet.
    const Clock::time_point quietUntil = Clock::now() + 8 * std::chrono::milliseconds(kPeriodMs);
    waitUntil([&] { return Clock::now() >= quietUntil; });
    EXPECT_EQ(tickTimes.size(), kTicksBeforeCancel);
}

// The clock as the system reads it, at the readings of a machine up for months and years.
TEST(QtTimerClock, ReadingsOfAMachineUpForMonthsAreExact) {
    struct Reading {
        std::int64_t seconds, nanoseconds, expected;
    };
    constexpr Reading kReadings[] = {
        {0, 1, 1},
        {900, 999'999'999, 900'999'999'999},                     // a quarter of an hour
        {4'294'968, 0, 4'294'968'000'000'000},                   // past 2^32 milliseconds
        {17'280'000, 999'999'999, 17'280'000'999'999'999},       // 200 days
        {94'608'000, 500'000'000, 94'608'000'500'000'000},       // three years
        {2'147'483'648, 123'456'789, 2'147'483'648'123'456'789}, // past 2^31 seconds
    };
    for (const Reading& r : kReadings) {
        timespec t{};
        t.tv_sec = static_cast<time_t>(r.seconds);
        t.tv_nsec = static_cast<long>(r.nanoseconds);
        EXPECT_EQ(rt::qt::timeOfReading(t).count(), r.expected) << r.seconds << " s";
    }
}

// Timing started on a machine just booted, or up for months: the count goes on second by second.
class ReadoutOnTheClock : public QtTest,
                          public ::testing::WithParamInterface<std::chrono::hours> {};

TEST_P(ReadoutOnTheClock, FollowsRealSecondsFromTheStartClick) {
    openWindow();
    platform.shiftClockForTesting(GetParam());
    auto* edit = qobject_cast<QLineEdit*>(widgetOf(编辑框1));
    struct Seen {
        Clock::duration after;
        std::string text;
    };
    std::vector<Seen> seen;
    QObject guard;
    const Clock::time_point beforeClick = Clock::now();
    QObject::connect(edit, &QLineEdit::textChanged, &guard, [&](const QString& text) {
        seen.push_back({Clock::now() - beforeClick, rt::qt::toGbk(text)});
    });
    clickOn(按钮1);

    ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; })) << "ticks seen: " << seen.size();
    EXPECT_EQ(seen[0].text, "00" + gbk::kColon + "00" + gbk::kColon + "01");
    EXPECT_EQ(seen[1].text, "00" + gbk::kColon + "00" + gbk::kColon + "02");
    EXPECT_GE(seen[0].after, std::chrono::milliseconds(1000)) << "the first tick came early";
    EXPECT_GE(seen[1].after, std::chrono::milliseconds(2000)) << "the second tick came early";

    clickOn(按钮2);
    const auto timers = wakeTimersOf(mainWindow());
    ASSERT_EQ(timers.size(), 1);
    EXPECT_FALSE(timers.front()->armed()) << "pausing left the platform timer running";
}

INSTANTIATE_TEST_SUITE_P(Uptime, ReadoutOnTheClock,
                         ::testing::Values(std::chrono::hours(0), std::chrono::hours(24 * 200)),
                         [](const auto& p) {
                             return p.param.count() == 0 ? std::string("JustBooted")
                                                         : std::string("UpForMonths");
                         });

// The catch-up table on real timers: the gap is a jump of the back end's clock (a sleep) or the
// thread held (a stall), and the readout is read as drawn.
class CatchUp : public QtTest, public ::testing::WithParamInterface<rules::CatchUpCase> {};

TEST_P(CatchUp, Rule) {
    const rules::CatchUpCase& c = GetParam();
    openWindow();
    auto* edit = qobject_cast<QLineEdit*>(widgetOf(编辑框1));
    std::vector<std::string> drawn;
    QObject guard;
    QObject::connect(edit, &QLineEdit::textChanged, &guard,
                     [&](const QString& text) { drawn.push_back(rt::qt::toGbk(text)); });
    clickOn(按钮1);
    ASSERT_TRUE(waitUntil([&] { return !drawn.empty(); })) << "no tick came";
    // No event is taken from here to the end of the gap, so no tick can come in between.
    const long long before = readout::seconds(drawn.back());
    ASSERT_GE(before, 1);
    drawn.clear();
    if (c.gap == rules::CatchUpCase::Gap::sleep) {
        platform.shiftClockForTesting(std::chrono::seconds(c.gapSeconds));
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(c.gapSeconds));
    }
    if (c.pauseBeforeWakeUp) {
        clickOn(按钮2); // before the timer's wake-up has come
        EXPECT_GE(readout::seconds(textOf(编辑框1)), before + c.gapSeconds)
            << "the pause overtook the ticks that fell due before it";
        EXPECT_EQ(textOf(按钮1), gbk::kContinue);
        EXPECT_FALSE(widgetOf(按钮2)->isEnabled());
        const auto timers = wakeTimersOf(mainWindow());
        ASSERT_EQ(timers.size(), 1);
        EXPECT_FALSE(timers.front()->armed()) << "pausing left the platform timer running";
    } else {
        ASSERT_TRUE(waitUntil([&] { return !drawn.empty(); })) << "no tick came after the gap";
        EXPECT_GE(readout::seconds(drawn.front()), before + c.gapSeconds)
            << "the catch-up was drawn tick by tick";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CatchUp, ::testing::ValuesIn(rules::kCatchUp),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace velmora_qt_test

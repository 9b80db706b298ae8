// The firing rule of periodic timers: when expiries fall due, how long the core waits for the
// next, and what a program sees of a stall, a sleep or a late wake-up.
#include "support/rule_tables.h"
#include "support/sim_fixture.h"

#include "runtime/schedule.h"

#include <chrono>

using namespace velmora_test;
using rt::sim::Op;
using namespace std::chrono_literals;
using rt::ClockTime;
using rt::PeriodicSchedule;

namespace {

struct ScheduleCase {
    const char* name;
    ClockTime armedAt;
    std::int32_t periodMs;
    std::uint64_t takenBefore; // expiries already taken
    ClockTime now;
    std::uint64_t due;
    std::int64_t waitMs; // after taking what is due
    friend void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }
};

class Schedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, DueExpiriesAndTheNextWait) {
    const ScheduleCase& c = GetParam();
    PeriodicSchedule s(c.armedAt, c.periodMs);
    s.take(c.takenBefore);
    EXPECT_EQ(s.due(c.now), c.due);
    s.take(s.due(c.now));
    EXPECT_EQ(s.msUntilNext(c.now), c.waitMs);
    EXPECT_EQ(s.due(c.now), 0u) << "what was taken is not due again";
}

constexpr ClockTime kArmed = 5'000'000'123ns; // any origin: the clock is the platform's own

INSTANTIATE_TEST_SUITE_P(
    Rule, Schedule,
    ::testing::Values(
        ScheduleCase{"JustArmed", kArmed, 1000, 0, kArmed, 0, 1000},
        ScheduleCase{"At999msNothing", kArmed, 1000, 0, kArmed + 999ms, 0, 1},
        ScheduleCase{"HalfAMsShortWaitsAWholeMs", kArmed, 1000, 0, kArmed + 999'500us, 0, 1},
        ScheduleCase{"At1000msOne", kArmed, 1000, 0, kArmed + 1000ms, 1, 1000},
        ScheduleCase{"ALateWakeKeepsThePhase", kArmed, 1000, 0, kArmed + 1700ms, 1, 300},
        ScheduleCase{"AWakeJustPastADeadlineRoundsUp", kArmed, 1000, 0, kArmed + 1000ms + 1ns, 1,
                     1000},
        ScheduleCase{"TheSecondComesTwoPeriodsAfterArming", kArmed, 1000, 1, kArmed + 1999ms, 0, 1},
        ScheduleCase{"TenHoursAtOnce", kArmed, 1000, 0, kArmed + 10h, 36'000, 1000},
        ScheduleCase{"TenHoursAndABitAfterSomeTaken", kArmed, 1000, 5, kArmed + 10h + 250ms, 35'995,
                     750},
        ScheduleCase{"AClockBehindTheArmingGivesNothing", kArmed, 1000, 0, kArmed - 1s, 0, 2000},
        ScheduleCase{"AShortPeriod", kArmed, 25, 0, kArmed + 101ms, 4, 24}),
    [](const auto& p) { return std::string(p.param.name); });

// --- what the program sees: the catch-up table ------------------------------------------------

std::size_t textWritesTo(const rt::sim::SimPlatform& sim, ComponentRef component) {
    std::size_t n = 0;
    for (const rt::sim::Call& c : sim.calls()) {
        n += c.op == Op::text && c.target == component ? 1 : 0;
    }
    return n;
}

// On virtual time the catch-up is exact: the gap's ticks and no more, each tick's three texts and
// no more, and the phase of the ticks kept.
class CatchUp : public SimTest, public ::testing::WithParamInterface<rules::CatchUpCase> {};

TEST_P(CatchUp, Rule) {
    const rules::CatchUpCase& c = GetParam();
    startProgram();
    sim.click(按钮1);
    sim.advance(1500); // one tick on screen, half-way to the next
    const std::int64_t caughtUp = 1 + c.gapSeconds;
    sim.clearCalls();
    sim.stall(c.gapSeconds * 1000); // a sleep and a stall alike: the clock moves, nothing runs
    if (c.pauseBeforeWakeUp) {
        // The click is handled before the late wake-up has come: the ticks still come first.
        sim.click(按钮2);
        EXPECT_EQ(readout(), readout::gbk(caughtUp));
        EXPECT_EQ(sim.textOf(按钮1), gbk::kContinue);
        EXPECT_FALSE(sim.enabledOf(按钮2));
        EXPECT_FALSE(sim.armedOf(时钟1));
        sim.advance(5000);
        EXPECT_EQ(readout(), readout::gbk(caughtUp)) << "a tick came after the pause";
    } else {
        sim.advance(0); // the process runs again
        EXPECT_EQ(readout(), readout::gbk(caughtUp));
        EXPECT_EQ(textWritesTo(sim, 编辑框1), 1u) << "a catch-up is shown once, not once per tick";
        // The phase is kept: the next tick is due a whole number of periods after the click.
        sim.advance(499);
        EXPECT_EQ(readout(), readout::gbk(caughtUp));
        sim.advance(1);
        EXPECT_EQ(readout(), readout::gbk(caughtUp + 1));
    }
    EXPECT_EQ(textsHeldByTest(), 3u) << "each tick left exactly its three field texts";
}

INSTANTIATE_TEST_SUITE_P(Table, CatchUp, ::testing::ValuesIn(rules::kCatchUp),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace

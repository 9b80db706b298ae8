// The timer program on the simulated platform: the readout, start and pause, and its whole life
// from start-up to exit code.
#include "support/rule_tables.h"
#include "support/sim_fixture.h"

#include "runtime/window_description.h"
#include "timing/control.h"

using namespace velmora_test;
using rt::sim::Call;
using rt::sim::Op;

namespace {

constexpr ComponentRef kWindow{kMainWindowId, 0};

// --- the readout ---------------------------------------------------------------------------------

struct ReadoutCase {
    std::int32_t hours, minutes, seconds; // held before the tick
    const char* expected;                 // after it, with ':' standing for the full-width colon
    // Parameters print by name: their padding bytes hold nothing worth showing.
    friend void PrintTo(const ReadoutCase&, std::ostream* os) { *os << "ReadoutCase"; }
};

class Readout : public SimTest, public ::testing::WithParamInterface<ReadoutCase> {};

TEST_P(Readout, OneTickCarriesAndPadsTheFields) {
    const ReadoutCase& c = GetParam();
    startProgram();
    hours = c.hours;
    minutes = c.minutes;
    seconds = c.seconds;
    sim.click(按钮1);
    sim.advance(1000);
    EXPECT_EQ(readout(), gbk::readout(c.expected));
    EXPECT_LE(seconds, 59);
    EXPECT_LE(minutes, 59);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, Readout,
    ::testing::Values(ReadoutCase{0, 0, 0, "00:00:01"}, ReadoutCase{0, 0, 8, "00:00:09"},
                      ReadoutCase{0, 0, 9, "00:00:10"}, ReadoutCase{0, 0, 59, "00:01:00"},
                      ReadoutCase{0, 8, 59, "00:09:00"}, ReadoutCase{0, 59, 59, "01:00:00"},
                      ReadoutCase{8, 59, 59, "09:00:00"}, ReadoutCase{9, 59, 59, "10:00:00"},
                      ReadoutCase{99, 59, 59, "100:00:00"},
                      ReadoutCase{12345, 59, 58, "12345:59:59"}));

TEST_F(SimTest, ReadoutBytesAreExactAndTheBoxStartsEmpty) {
    startProgram();
    EXPECT_EQ(readout(), "");
    sim.click(按钮1);
    sim.advance(65'000);
    // 00：01：05 — ASCII digits around the GBK full-width colon A3 BA, and nothing else.
    EXPECT_EQ(readout(), std::string("00\xa3\xba"
                                     "01\xa3\xba"
                                     "05"));
    EXPECT_EQ(readout().size(), 10u);
}

TEST_F(SimTest, EachTickHoldsExactlyThreeTexts) {
    startProgram();
    EXPECT_EQ(textsHeldByTest(), 0u); // nothing before the first tick
    sim.click(按钮1);
    for (int i = 0; i < 70; ++i) {
        sim.advance(1000);
        ASSERT_EQ(textsHeldByTest(), 3u) << "after tick " << i + 1;
    }
}

// --- start and pause -----------------------------------------------------------------------------

struct ControlState {
    bool timing;
    std::string caption1;
    bool enabled1, enabled2;
};

void expectState(const rt::sim::SimPlatform& sim, const ControlState& s, const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(sim.armedOf(时钟1), s.timing);
    EXPECT_EQ(sim.textOf(按钮1), s.caption1);
    EXPECT_EQ(sim.textOf(按钮2), gbk::kPause);
    EXPECT_EQ(sim.enabledOf(按钮1), s.enabled1);
    EXPECT_EQ(sim.enabledOf(按钮2), s.enabled2);
}

TEST_F(SimTest, StartPauseAndContinueFollowTheStateTable) {
    const ControlState idle{false, gbk::kStart, true, true};
    const ControlState running{true, gbk::kRunning, false, true};
    const ControlState paused{false, gbk::kContinue, true, false};

    startProgram();
    expectState(sim, idle, "idle");
    sim.click(按钮1);
    expectState(sim, running, "running");
    sim.click(按钮1); // disabled: no event
    onStartClicked(); // and a second call changes nothing either
    expectState(sim, running, "running, start again");
    sim.click(按钮2);
    expectState(sim, paused, "paused");
    sim.click(按钮2);
    onPauseClicked();
    expectState(sim, paused, "paused, pause again");
    sim.click(按钮1);
    expectState(sim, running, "continued");
}

TEST_F(SimTest, PauseFirstThenStartCountsFromZero) {
    startProgram();
    sim.click(按钮2);
    EXPECT_EQ(sim.textOf(按钮1), gbk::kContinue);
    EXPECT_TRUE(sim.enabledOf(按钮1));
    EXPECT_FALSE(sim.enabledOf(按钮2));
    sim.advance(5000);
    EXPECT_EQ(readout(), "");
    sim.click(按钮1);
    EXPECT_EQ(sim.textOf(按钮1), gbk::kRunning);
    sim.advance(1000);
    EXPECT_EQ(readout(), gbk::readout("00:00:01"));
}

// What one step of the user's shows: the events the program was handed, in order; the texts each
// element was given, element by element and in order for each (the readout drawn once a tick, no
// caption flickering); and which controls are enabled and whether the timer runs. The order in
// which the core makes its calls to the back end is its own and shows nowhere.
struct StepSeen {
    std::vector<std::string> events;
    std::vector<std::string> texts;
    std::string state;
    friend bool operator==(const StepSeen&, const StepSeen&) = default;
    friend void PrintTo(const StepSeen& s, std::ostream* os) {
        *os << "events:";
        for (const std::string& e : s.events) {
            *os << " [" << e << "]";
        }
        *os << " texts:";
        for (const std::string& t : s.texts) {
            *os << " [" << ::testing::PrintToString(t) << "]";
        }
        *os << " state: " << s.state;
    }
};

struct Named {
    ComponentRef component;
    const char* name;
};
constexpr Named kElements[] = {
    {按钮1, "start"}, {按钮2, "pause"}, {编辑框1, "readout"}, {时钟1, "timer"}};

const char* nameOf(ComponentRef component) {
    for (const Named& n : kElements) {
        if (n.component == component) {
            return n.name;
        }
    }
    return "?";
}

template <typename Action> StepSeen step(rt::sim::SimPlatform& sim, Action action) {
    sim.clearCalls();
    action();
    StepSeen seen;
    for (const Call& c : sim.calls()) {
        if (c.op == Op::event) {
            seen.events.push_back(std::string(nameOf(c.target)) + " " + c.value);
        }
    }
    for (const Named& n : kElements) {
        for (const Call& c : sim.calls()) {
            if (c.op == Op::text && c.target == n.component) {
                seen.texts.push_back(std::string(n.name) + " " + c.value);
            }
        }
    }
    seen.state = std::string("start ") + (sim.enabledOf(按钮1) ? "on" : "off") + ", pause " +
                 (sim.enabledOf(按钮2) ? "on" : "off") + ", timer " +
                 (sim.armedOf(时钟1) ? "armed" : "stopped");
    return seen;
}

TEST_F(SimTest, StartTickTickPauseStartShowExactlyThis) {
    startProgram();
    const std::string running = "start " + gbk::kRunning;
    const std::vector<StepSeen> expected = {
        {{}, {}, "start on, pause on, timer stopped"}, // 250 ms of nothing
        {{"start click"}, {running}, "start off, pause on, timer armed"},
        {{"timer tick", "readout contentChanged unbound"},
         {"readout " + gbk::readout("00:00:01")},
         "start off, pause on, timer armed"},
        {{"timer tick", "readout contentChanged unbound"},
         {"readout " + gbk::readout("00:00:02")},
         "start off, pause on, timer armed"},
        {{"pause click"}, {"start " + gbk::kContinue}, "start on, pause off, timer stopped"},
        {{"start click"}, {running}, "start off, pause on, timer armed"},
    };
    const std::vector<StepSeen> seen = {
        step(sim, [&] { sim.advance(250); }),  step(sim, [&] { sim.click(按钮1); }),
        step(sim, [&] { sim.advance(1000); }), step(sim, [&] { sim.advance(1000); }),
        step(sim, [&] { sim.click(按钮2); }),  step(sim, [&] { sim.click(按钮1); }),
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(SimTest, FirstTickComesOneFullPeriodAfterTheStart) {
    startProgram();
    sim.advance(300);
    sim.click(按钮1);
    sim.advance(999);
    EXPECT_EQ(readout(), "");
    sim.advance(1);
    EXPECT_EQ(readout(), gbk::readout("00:00:01"));
}

TEST_F(SimTest, APauseMidSecondLosesThatPart) {
    startProgram();
    sim.click(按钮1);
    sim.advance(1700); // one tick, 700 ms into the next second
    sim.click(按钮2);
    sim.advance(10'000);
    EXPECT_EQ(readout(), gbk::readout("00:00:01"));
    sim.click(按钮1);
    sim.advance(999);
    EXPECT_EQ(readout(), gbk::readout("00:00:01"));
    sim.advance(1);
    EXPECT_EQ(readout(), gbk::readout("00:00:02"));
}

TEST_F(SimTest, StartAndPauseFasterThanOnceASecondNeverCount) {
    startProgram();
    for (int i = 0; i < 20; ++i) {
        sim.click(按钮1);
        sim.advance(900);
        sim.click(按钮2);
        sim.advance(900);
    }
    EXPECT_EQ(readout(), "");
}

TEST_F(SimTest, StartWhileRunningDoesNotRestartTheInterval) {
    startProgram();
    sim.click(按钮1);
    sim.advance(600);
    onStartClicked();
    sim.advance(400);
    EXPECT_EQ(readout(), gbk::readout("00:00:01"));
}

TEST_F(SimTest, AnHourOfTicksShowsAnHourWithNoDrift) {
    startProgram();
    sim.click(按钮1);
    sim.advance(3600 * 1000);
    EXPECT_EQ(readout(), gbk::readout("01:00:00"));
}

// --- the whole life of the process
// -----------------------------------------------------------------

class Closing : public SimTest, public ::testing::WithParamInterface<rules::CloseCase> {};

TEST_P(Closing, EndsWithZeroTakesTheTimerAlongAndFreesTheTexts) {
    const rules::CloseCase& c = GetParam();
    std::size_t wakeUpsAtClose = 0;
    const std::uint32_t code = runProgram([&] {
        if (c.timing) {
            sim.click(按钮1);
            sim.advance(3000);
        }
        if (c.by == rules::CloseCase::By::escape) {
            sim.pressKey(rt::Key::escape);
        } else {
            sim.pressCloseBox(kWindow);
        }
        wakeUpsAtClose = sim.wakeUps;
        sim.advance(5000); // no tick after the window is gone
    });
    // Cancelling a closed window's timers is the core's, not the back end's: the simulated
    // system keeps a destroyed window's timer armed unless it is told otherwise.
    EXPECT_EQ(sim.pendingWakeUps(), 0u) << "the closed window's timer is still armed";
    EXPECT_EQ(sim.wakeUps, wakeUpsAtClose) << "a timer woke up for a window that is gone";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(sim.quitCode, 0);
    EXPECT_EQ(seconds, c.timing ? 3 : 0);
    EXPECT_EQ(textsHeldByTest(), 0u) << "releaseTexts left texts behind";
    if (!c.timing) {
        EXPECT_EQ(secondsText, nullptr);
        EXPECT_EQ(minutesText, nullptr);
        EXPECT_EQ(hoursText, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, ::testing::ValuesIn(rules::kClosing),
                         [](const auto& p) { return std::string(p.param.name); });

// A host that acts as the user between start-up and loop (the tests, the text bench) ends the
// program as the whole run does: the loop while the window is open, then endProgram.
TEST_F(SimTest, TheRunInTwoHalvesEndsAsTheWholeRunDoes) {
    rt::start(sim, openProgram);
    sim.click(按钮1);
    sim.advance(3000);
    ASSERT_EQ(textsHeldByTest(), 3u);
    sim.script = [&] { sim.pressKey(rt::Key::escape); };
    EXPECT_EQ(rt::finish(), 0);
    EXPECT_EQ(sim.quitCode, 0);
    EXPECT_EQ(textsHeldByTest(), 0u) << "the exit routine did not run";
    EXPECT_EQ(rt::testing::exitRoutineCount(), 0u);
}

TEST_F(SimTest, AStartupShowsTheWindowCentredWithTheFocusInTheEmptyReadout) {
    startProgram();
    const auto* window = sim.element(kWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->rect, (rt::Rect{799, 361, 321, 357}));
    EXPECT_EQ(window->text, "Velmora");
    EXPECT_TRUE(window->shown);
    EXPECT_EQ(sim.focus(), 编辑框1);
    EXPECT_TRUE(sim.lastLook.minimizeBox);
    EXPECT_FALSE(sim.lastLook.maximizeBox);
    EXPECT_TRUE(sim.lastLook.fixedFrame);
    for (ComponentRef c : {按钮1, 按钮2, 编辑框1}) {
        EXPECT_TRUE(sim.element(c)->shown);
        EXPECT_TRUE(sim.enabledOf(c));
    }
    EXPECT_FALSE(sim.element(时钟1)->shown);
    EXPECT_FALSE(sim.armedOf(时钟1));
    EXPECT_EQ(sim.element(编辑框1)->rect, (rt::Rect{16, 64, 280, 88}));
    EXPECT_EQ(sim.element(按钮1)->rect, (rt::Rect{24, 184, 112, 56}));
    EXPECT_EQ(sim.element(按钮2)->rect, (rt::Rect{176, 184, 112, 56}));
}

// --- failures ------------------------------------------------------------------------------------

TEST_F(SimTest, AHeapRefusalInATickReportsAndEndsWithoutTheExitRoutine) {
    std::vector<std::string> whileBoxUp;
    const std::uint32_t code = runProgram([&] {
        sim.click(按钮1);
        sim.advance(2000);
        rt::testing::setAllocationBudget(0); // the next request, intToText(3) for 2 bytes, fails
        sim.whileErrorBoxShown = [&] {
            const std::string before = readout();
            sim.advance(5000);
            sim.click(按钮2);
            whileBoxUp.push_back(readout() == before ? "unchanged" : "changed");
            whileBoxUp.push_back(sim.enabledOf(按钮2) ? "pause enabled" : "pause disabled");
        };
        sim.advance(1000);
    });
    EXPECT_EQ(code, gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(sim.errorBoxCaptions[0], "\xb4\xed\xce\xf3"); // 错误
    EXPECT_EQ(sim.errorBoxes[0], gbk::allocationReport(2));
    EXPECT_EQ(whileBoxUp, (std::vector<std::string>{"unchanged", "pause enabled"}));
    EXPECT_EQ(readout(), gbk::readout("00:00:02"));
    EXPECT_NE(secondsText, nullptr); // releaseTexts did not run
}

} // namespace

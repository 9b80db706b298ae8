// Memory running out in the middle of a tick: whichever allocation of the tick is refused (a
// text from the run time's heap, the edit box's own copy of the readout, the back end's record
// of it), the run ends in the report "分配 N 字节内存失败!" with the size that was asked for and
// exit code 4294967295; the exit routine does not run, and no tick or click reaches a handler
// while the box is up.
#include "support/sim_fixture.h"

#include <cstdio>

using namespace velmora_test;

namespace {

bool exitRoutineRan = false;
void spyExitRoutine() {
    exitRoutineRan = true;
}

struct Outcome {
    std::uint32_t code = 0;
    std::vector<std::string> boxes;
    std::uint64_t allocationsOfTick = 0; // counted when no request was refused
    std::size_t refusedSize = 0;
    int deliveredWhileBoxUp = 0;
    std::string readoutBeforeTick, readoutWhileBoxUp, readoutAfterBox;
};

class OutOfMemory : public ::testing::Test {
  protected:
    void TearDown() override {
        rt::testing::traceAllocations(0);
        forget();
        rt::testing::resetRuntime();
        rt::attachPlatform(nullptr);
    }

    static void forget() {
        freeText(secondsText);
        freeText(minutesText);
        freeText(hoursText);
        secondsText = minutesText = hoursText = nullptr;
        seconds = minutes = hours = 0;
    }

    // A whole run of the program: start, two ticks, then a third whose allocation number
    // refuse is refused (0: none, and the run ends with Esc after it).
    static Outcome run(std::uint64_t refuse) {
        forget();
        rt::testing::resetRuntime();
        rt::sim::SimPlatform sim;
        rt::attachPlatform(&sim);
        exitRoutineRan = false;
        Outcome out;
        int ticks = 0;
        bool boxUp = false;
        rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery d) {
            if (boxUp) {
                out.deliveredWhileBoxUp += d == rt::testing::Delivery::delivered ? 1 : 0;
            } else if (event == Event::tick && ++ticks == 3) {
                // The very next request is the tick's first.
                rt::testing::traceAllocations(refuse);
            }
        });
        sim.whileErrorBoxShown = [&] {
            out.refusedSize = rt::testing::allocationSize(refuse);
            boxUp = true;
            out.readoutWhileBoxUp = sim.textOf(编辑框1);
            sim.advance(5000);
            sim.click(按钮2);
            sim.pressKey(rt::Key::escape);
            out.readoutAfterBox = sim.textOf(编辑框1);
        };
        sim.script = [&] {
            registerExitRoutine(spyExitRoutine);
            sim.click(按钮1);
            sim.advance(2000);
            out.readoutBeforeTick = sim.textOf(编辑框1);
            sim.advance(1000);
            out.allocationsOfTick = rt::testing::allocationCount();
            sim.pressKey(rt::Key::escape);
        };
        try {
            out.code = static_cast<std::uint32_t>(rt::run(sim));
        } catch (const rt::sim::SimProcessExit& exit) {
            out.code = exit.code;
        }
        rt::testing::traceAllocations(0);
        rt::testing::setDeliveryObserver(nullptr);
        out.boxes = sim.errorBoxes;
        rt::testing::resetRuntime();
        rt::attachPlatform(nullptr);
        return out;
    }
};

TEST_F(OutOfMemory, EveryAllocationOfATickCanBeRefusedAndEachEndsInTheReport) {
    const Outcome clean = run(0);
    ASSERT_EQ(clean.code, 0u);
    ASSERT_TRUE(clean.boxes.empty());
    EXPECT_TRUE(exitRoutineRan);
    // Seven texts from the heap (three fields of two requests, the readout) at the least.
    const std::uint64_t perTick = clean.allocationsOfTick;
    ASSERT_GE(perTick, 7u);
    ASSERT_LE(perTick, rt::testing::kTracedRequests);
    RecordProperty("allocations_per_tick", static_cast<int>(perTick));

    for (std::uint64_t n = 1; n <= perTick; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(perTick));
        const Outcome out = run(n);
        EXPECT_EQ(out.code, gbk::kFailureExitCode);
        ASSERT_EQ(out.boxes.size(), 1u);
        EXPECT_GT(out.refusedSize, 0u);
        EXPECT_EQ(out.boxes[0], gbk::allocationReport(static_cast<std::int64_t>(out.refusedSize)));
        EXPECT_FALSE(exitRoutineRan);
        EXPECT_EQ(out.deliveredWhileBoxUp, 0);
        EXPECT_EQ(out.readoutAfterBox, out.readoutWhileBoxUp);
        // The tick either failed before its write or wrote the readout whole.
        EXPECT_TRUE(out.readoutWhileBoxUp == out.readoutBeforeTick ||
                    out.readoutWhileBoxUp == gbk::readout("00:00:03"))
            << out.readoutWhileBoxUp;
    }
}

// A handler's std::bad_alloc that did not come from operator new carries no size: the report
// says -1 rather than make one up.
void throwBadAlloc() {
    throw std::bad_alloc();
}
const EventBinding kThrowing[] = {{Event::click, throwBadAlloc}};
const Entry kThrowingWindow[] = {{.id = 1, .kind = Kind::window, .width = 100, .height = 100},
                                 {.id = 2,
                                  .kind = Kind::button,
                                  .width = 50,
                                  .height = 20,
                                  .flags = {.visible = true},
                                  .bindings = kThrowing}};
const WindowDescription kThrowingData[] = {{.id = 1, .entries = kThrowingWindow}};

TEST_F(SimTest, ABadAllocWithNoKnownSizeIsReportedAsMinusOneBytes) {
    rt::testing::overrideWindowData(kThrowingData);
    const std::uint32_t code = runProgram([&] { sim.click({1, 2}); });
    EXPECT_EQ(code, gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(sim.errorBoxes[0], gbk::allocationReport(-1));
}

} // namespace

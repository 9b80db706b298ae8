// Memory running out in the middle of a tick, on the simulated platform (the rule and the watch
// on its events are shared with the Qt suite: support/refused_tick.h): whichever allocation of
// the tick is refused (a text from the run time's heap, the edit box's own copy of the readout,
// the back end's record of it), the run ends in the report with exit code 4294967295, and the
// readout keeps what it showed, whole.
#include "support/refused_tick.h"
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

class OutOfMemory : public SimTest {
  protected:
    void TearDown() override {
        rt::testing::traceAllocations(0);
        SimTest::TearDown();
    }

    // A whole run of the program: start, two ticks, then a third whose allocation number
    // refuse is refused (0: none, and the run ends with Esc after it).
    Outcome run(std::uint64_t refuse) {
        startAfresh();
        exitRoutineRan = false;
        Outcome out;
        refused_tick::Watch watch{.refuse = refuse};
        rt::testing::setDeliveryObserver(
            [&](ComponentRef, Event event, rt::testing::Delivery d) { watch(event, d); });
        sim.whileErrorBoxShown = [&] {
            out.refusedSize = rt::testing::allocationSize(refuse);
            watch.boxUp = true;
            out.readoutWhileBoxUp = readout();
            sim.advance(5000);
            sim.click(按钮2);
            sim.pressKey(rt::Key::escape);
            out.readoutAfterBox = readout();
        };
        out.code = runProgram([&] {
            registerExitRoutine(spyExitRoutine);
            sim.click(按钮1);
            sim.advance(2000);
            out.readoutBeforeTick = readout();
            sim.advance(1000);
            out.allocationsOfTick = rt::testing::allocationCount();
            sim.pressKey(rt::Key::escape);
        });
        rt::testing::traceAllocations(0);
        out.deliveredWhileBoxUp = watch.deliveredWhileBoxUp;
        out.boxes = sim.errorBoxes;
        return out;
    }
};

TEST_F(OutOfMemory, EveryAllocationOfATickCanBeRefusedAndEachEndsInTheReport) {
    const Outcome clean = run(0);
    ASSERT_EQ(clean.code, 0u);
    ASSERT_TRUE(clean.boxes.empty());
    EXPECT_TRUE(exitRoutineRan);
    const std::uint64_t perTick = clean.allocationsOfTick;
    ASSERT_TRUE(refused_tick::plausibleTickCount(perTick));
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

// The hold while the error report is up, on the simulated platform (the table is shared with
// the back ends' suites).
#include "support/hold_table.h"
#include "support/sim_fixture.h"

using namespace velmora_test;
using rules::HoldCase;

namespace {

// Used both to tell whether the window is still open and as the target of the close box.
constexpr ComponentRef kMainWindow{kMainWindowId, 0};

bool exitRoutineRan = false;
void spyExitRoutine() {
    exitRoutineRan = true;
}

// What the user sees of the window.
struct Seen {
    std::string readout, start, pause;
    bool startEnabled = false, pauseEnabled = false, open = false;
    std::optional<ComponentRef> focus;
    friend bool operator==(const Seen&, const Seen&) = default;
    friend void PrintTo(const Seen& s, std::ostream* os) {
        *os << "readout " << ::testing::PrintToString(s.readout) << ", start "
            << ::testing::PrintToString(s.start) << (s.startEnabled ? "" : " (disabled)")
            << ", pause " << ::testing::PrintToString(s.pause)
            << (s.pauseEnabled ? "" : " (disabled)") << (s.open ? ", open" : ", closed");
    }
};

// seen() snapshots everything the user can observe, so two snapshots compare whole with ==.
class Hold : public SimTest, public ::testing::WithParamInterface<HoldCase> {
  protected:
    Seen seen() const {
        return {sim.textOf(编辑框1),  sim.textOf(按钮1),    sim.textOf(按钮2),
                sim.enabledOf(按钮1), sim.enabledOf(按钮2), sim.element(kMainWindow) != nullptr,
                sim.focus()};
    }
};

// The script times for one second, optionally pauses, then raises an error at 1.5 s. The box
// callback snapshots the window, performs the row's act, waits, then snapshots again. The two
// snapshots must match.
TEST_P(Hold, NothingOfTheProgramRunsWhileTheBoxIsUp) {
    const HoldCase& c = GetParam();
    exitRoutineRan = false;
    Seen atBox, afterActing;
    sim.whileErrorBoxShown = [&] {
        atBox = seen();
        switch (c.act) {
        case HoldCase::Act::nothing:
            break;
        case HoldCase::Act::clickStart:
            sim.click(按钮1);
            break;
        case HoldCase::Act::clickPause:
            sim.click(按钮2);
            break;
        case HoldCase::Act::escape:
            sim.pressKey(rt::Key::escape);
            break;
        case HoldCase::Act::closeBox:
            sim.pressCloseBox(kMainWindow);
            break;
        case HoldCase::Act::tab:
            sim.pressKey(rt::Key::tab);
            break;
        }
        // Waiting gives any timer that falls due in that time a chance to fire, which would change
        // the readout or wakeUps.
        sim.advance(rules::kHoldWaitMs);
        afterActing = seen();
    };
    const std::uint32_t code = runProgram([&] {
        registerExitRoutine(spyExitRoutine);
        sim.click(按钮1);
        sim.advance(1000);
        if (c.before == HoldCase::Before::paused) {
            sim.click(按钮2);
        }
        // The extra 500 ms puts the error mid-second: one tick has landed, none is due yet, and
        // the readout is 00:00:01 in both the running and the paused rows.
        sim.advance(500);
        reportRuntimeError("held", 0, 0, 0);
    });
    EXPECT_EQ(code, gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(atBox.readout, gbk::readout("00:00:01")) << "the box came up at a different time";
    EXPECT_EQ(afterActing, atBox);
    // The only wake-up expected is the tick at 1000 ms. A second one can only have come while the
    // box was up.
    EXPECT_EQ(sim.wakeUps, 1u) << "a timer woke the box's wait";
    // The error ends the process before exit routines run, so the routine registered in the script
    // must not have run.
    EXPECT_FALSE(exitRoutineRan);
}

INSTANTIATE_TEST_SUITE_P(Table, Hold, ::testing::ValuesIn(rules::kHold),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace

// Every fatal failure the run time reports, raised in the whole program: the report shows exactly
// its row's text, the process ends with 4294967295, the exit routines do not run, and while the
// box is up no click, tick or key reaches a handler.
#include "support/sim_fixture.h"

#include "runtime/core_state.h"

using namespace velmora_test;

namespace {

bool spyRan = false;
void spyExitRoutine() {
    spyRan = true;
}

const Entry kBrokenEntries[] = {{.id = 8, .kind = Kind::button}};
const WindowDescription kBrokenData[] = {{.id = 1, .entries = kBrokenEntries}};
const Entry kOtherEntries[] = {{.id = 7, .kind = Kind::window, .width = 100, .height = 100}};
const WindowDescription kOtherWindowOnly[] = {{.id = 2, .entries = kOtherEntries}};

struct FatalRow {
    const char* name;
    std::function<void(rt::sim::SimPlatform&)> before; // ahead of programMain
    std::function<void(rt::sim::SimPlatform&)> during; // the user's script, up to the failure
    ConstText message;
    std::uint32_t windowId, componentId;
    friend void PrintTo(const FatalRow& r, std::ostream* os) { *os << r.name; }
};

class FatalRows : public SimTest, public ::testing::WithParamInterface<FatalRow> {};

TEST_P(FatalRows, ReportExactlyAndEndWithoutExitRoutinesOrHandlers) {
    const FatalRow& row = GetParam();
    spyRan = false;
    registerExitRoutine(spyExitRoutine);
    if (row.before) {
        row.before(sim);
    }
    int deliveredWhileUp = 0;
    bool boxUp = false;
    rt::testing::setDeliveryObserver([&](ComponentRef, Event, rt::testing::Delivery d) {
        deliveredWhileUp += boxUp && d == rt::testing::Delivery::delivered ? 1 : 0;
    });
    std::string expected;
    sim.whileErrorBoxShown = [&] {
        boxUp = true;
        expected = rt::testing::formatReport(row.message, 0, row.windowId, row.componentId);
        sim.click(按钮1);
        sim.click(按钮2);
        sim.advance(5000);
        sim.pressKey(rt::Key::space);
        sim.pressKey(rt::Key::escape);
    };
    const std::uint32_t code = runProgram([&] {
        sim.click(按钮1); // timing, so that ticks fall due while the box is up
        sim.advance(2000);
        row.during(sim);
    });
    rt::testing::setDeliveryObserver(nullptr);
    EXPECT_EQ(code, gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(sim.errorBoxes[0], expected);
    EXPECT_EQ(sim.errorBoxes[0].rfind(gbk::kReportHead + "\r\n" + gbk::kMessageLabel, 0), 0u);
    EXPECT_FALSE(spyRan) << "an exit routine ran after the report";
    EXPECT_EQ(deliveredWhileUp, 0);
}

void nothing(rt::sim::SimPlatform&) {}

INSTANTIATE_TEST_SUITE_P(
    Rows, FatalRows,
    ::testing::Values(
        FatalRow{"UnreadableWindowData",
                 [](rt::sim::SimPlatform&) { rt::testing::overrideWindowData(kBrokenData); },
                 nothing, rt::detail::msg::kBadWindowData, 0, 0},
        FatalRow{"StartupWindowMissing",
                 [](rt::sim::SimPlatform&) { rt::testing::overrideWindowData(kOtherWindowOnly); },
                 nothing, rt::detail::msg::kStartupWindowFailed, kMainWindowId, 0},
        FatalRow{"StartupWindowNotCreated",
                 [](rt::sim::SimPlatform& sim) { sim.refuseWindowCreation = true; }, nothing,
                 rt::detail::msg::kStartupWindowFailed, kMainWindowId, 0},
        FatalRow{"HeapRefused", nullptr,
                 [](rt::sim::SimPlatform& sim) {
                     rt::testing::setAllocationBudget(0);
                     sim.advance(1000);
                 },
                 "\xb7\xd6\xc5\xe4 2 \xd7\xd6\xbd\xda\xc4\xda\xb4\xe6\xca\xa7\xb0\xdc!", 0, 0},
        FatalRow{"WriteToAWindowNotLoaded", nullptr,
                 [](rt::sim::SimPlatform&) {
                     writeProperty({42, 1}, Property::content, "x");
                 },
                 rt::detail::msg::kWindowNotLoaded, 42, 1},
        FatalRow{"WriteToAComponentNotThere", nullptr,
                 [](rt::sim::SimPlatform&) {
                     writeProperty({kMainWindowId, 99}, Property::caption, "x");
                 },
                 rt::detail::msg::kElementMissing, kMainWindowId, 99}),
    [](const ::testing::TestParamInfo<FatalRow>& p) { return std::string(p.param.name); });

} // namespace

// Every fatal failure the run time reports, raised in the whole program, one row each: the report
// shows exactly its row's text (written out here, not built by the code under test), the process
// ends with 4294967295, the exit routines do not run, while the box is up no click, tick or key
// reaches a handler, and a failure at start-up shows no window.
#include "support/sim_fixture.h"

#include "runtime/core_state.h"

using namespace velmora_test;
using rt::sim::Call;
using rt::sim::Op;

namespace {

bool spyRan = false;
void spyExitRoutine() {
    spyRan = true;
}

const Entry kBrokenEntries[] = {{.id = 8, .kind = Kind::button}};
const WindowDescription kBrokenData[] = {{.id = 1, .entries = kBrokenEntries}};
// A window whose frame code names no frame the run time knows.
const Entry kUnknownBorderEntries[] = {
    {.id = 1, .kind = Kind::window, .window = {.border = static_cast<WindowBorder>(7)}}};
const WindowDescription kUnknownBorderData[] = {{.id = 1, .entries = kUnknownBorderEntries}};
const Entry kOtherEntries[] = {{.id = 7, .kind = Kind::window, .width = 100, .height = 100}};
const WindowDescription kOtherWindowOnly[] = {{.id = 2, .entries = kOtherEntries}};

struct FatalRow {
    const char* name;
    std::function<void(rt::sim::SimPlatform&)> before; // ahead of programMain
    std::function<void(rt::sim::SimPlatform&)> during; // the user's script, up to the failure
    std::string report;
    bool atStartup; // the failure comes before the window is shown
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
    sim.whileErrorBoxShown = [&] {
        boxUp = true;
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
    EXPECT_EQ(sim.errorBoxes[0], row.report);
    EXPECT_FALSE(spyRan) << "an exit routine ran after the report";
    EXPECT_EQ(deliveredWhileUp, 0);
    std::size_t shown = 0;
    for (const Call& c : sim.calls()) {
        shown += c.op == Op::show ? 1 : 0;
    }
    EXPECT_EQ(shown == 0, row.atStartup) << shown << " window(s) shown";
}

void nothing(rt::sim::SimPlatform&) {}

const std::string kMainAt0 = std::to_string(kMainWindowId) + ", 0";

INSTANTIATE_TEST_SUITE_P(
    Rows, FatalRows,
    ::testing::Values(
        FatalRow{"UnreadableWindowData",
                 [](rt::sim::SimPlatform&) { rt::testing::overrideWindowData(kBrokenData); },
                 nothing, gbk::report(gbk::kBadWindowData, "0, 0"), true},
        FatalRow{"UnknownSettingCode",
                 [](rt::sim::SimPlatform&) { rt::testing::overrideWindowData(kUnknownBorderData); },
                 nothing, gbk::report(gbk::kBadWindowData, "0, 0"), true},
        FatalRow{"StartupWindowMissing",
                 [](rt::sim::SimPlatform&) { rt::testing::overrideWindowData(kOtherWindowOnly); },
                 nothing, gbk::report(gbk::kStartupWindowFailed, kMainAt0, gbk::kNoSuchWindowLine),
                 true},
        FatalRow{"StartupWindowNotCreated",
                 [](rt::sim::SimPlatform& sim) { sim.refuseWindowCreation = true; }, nothing,
                 gbk::report(gbk::kStartupWindowFailed, kMainAt0,
                             gbk::kEmptyTagLine + gbk::kEmptyTagLine),
                 true},
        FatalRow{"StartupComponentNotCreated",
                 [](rt::sim::SimPlatform& sim) { sim.refuseComponentCreation = 按钮1; }, nothing,
                 gbk::report(gbk::kStartupWindowFailed, kMainAt0,
                             gbk::kEmptyTagLine + gbk::kEmptyTagLine),
                 true},
        FatalRow{"HeapRefused", nullptr,
                 [](rt::sim::SimPlatform& sim) {
                     rt::testing::setAllocationBudget(0);
                     sim.advance(1000);
                 },
                 gbk::allocationReport(2), false},
        FatalRow{"WriteToAWindowNotLoaded", nullptr,
                 [](rt::sim::SimPlatform&) {
                     writeProperty({42, 1}, Property::content, "x");
                 },
                 gbk::report(gbk::kWindowNotLoaded, "42, 1", gbk::kNoSuchWindowLine), false},
        FatalRow{"WriteToAComponentNotThere", nullptr,
                 [](rt::sim::SimPlatform&) {
                     writeProperty({kMainWindowId, 99}, Property::caption, "x");
                 },
                 gbk::report(gbk::kElementMissing, std::to_string(kMainWindowId) + ", 99",
                             gbk::kEmptyTagLine + gbk::kNoSuchComponentLine),
                 false}),
    [](const ::testing::TestParamInfo<FatalRow>& p) { return std::string(p.param.name); });

} // namespace

// Every fatal failure the run time reports, raised in the whole program, one row each: the report
// shows exactly its row's text (written out here, not built by the code under test), the process
// ends with 4294967295, the exit routines do not run, while the box is up no click, tick or key
// reaches a handler, and a failure at start-up shows no window.
#include "support/fatal_rows.h"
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

// The rows every back end shares, and those only the simulated platform can bring about.
std::vector<FatalRow> rows() {
    std::vector<FatalRow> all;
    for (const rules::FatalRow& r : rules::kFatalRows) {
        FatalRow row{r.name, nullptr, nothing, r.report, r.atStartup()};
        if (!r.data.empty()) {
            row.before = [data = r.data](rt::sim::SimPlatform&) {
                rt::testing::overrideWindowData(data);
            };
        }
        if (!r.atStartup()) {
            row.during = [written = r.written, property = r.property](rt::sim::SimPlatform&) {
                writeProperty(written, property, "x");
            };
        }
        all.push_back(row);
    }
    const std::string cannotCreate = gbk::report(gbk::kStartupWindowFailed, rules::kMainAt0,
                                                 gbk::kEmptyTagLine + gbk::kEmptyTagLine);
    all.push_back({"StartupWindowNotCreated",
                   [](rt::sim::SimPlatform& sim) { sim.refuseWindowCreation = true; }, nothing,
                   cannotCreate, true});
    all.push_back({"StartupComponentNotCreated",
                   [](rt::sim::SimPlatform& sim) { sim.refuseComponentCreation = 按钮1; }, nothing,
                   cannotCreate, true});
    all.push_back({"HeapRefused", nullptr,
                   [](rt::sim::SimPlatform& sim) {
                       rt::testing::setAllocationBudget(0);
                       sim.advance(1000);
                   },
                   gbk::allocationReport(2), false});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Rows, FatalRows, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<FatalRow>& p) {
                             return std::string(p.param.name);
                         });

} // namespace

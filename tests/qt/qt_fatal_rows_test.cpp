// Every fatal failure that the Linux program can meet, with real widgets: the box shows exactly
// its row's report, no exit routine runs (one that did would end the process with 7), no click or
// tick reaches a handler while the box is up, and the process ends with status 255. The refused
// heap has its own tests (qt_lifecycle_test, qt_out_of_memory_test).
#include "qt_report_run.h"

#include "runtime/core_state.h"

#include <QMessageBox>

#include <cstdio>

namespace velmora_qt_test {
namespace {

void exitRoutineThatMustNotRun() {
    std::fprintf(stderr, "an exit routine ran after the report\n");
    std::_Exit(7);
}

const Entry kBrokenEntries[] = {{.id = 8, .kind = Kind::button}};
const WindowDescription kBrokenData[] = {{.id = 1, .entries = kBrokenEntries}};
const Entry kOtherEntries[] = {{.id = 7, .kind = Kind::window, .width = 100, .height = 100}};
const WindowDescription kOtherWindowOnly[] = {{.id = 2, .entries = kOtherEntries}};

struct QtFatalRow {
    const char* name;
    std::span<const WindowDescription> data; // empty: the program's own
    ComponentRef written;                    // written once timing runs, unless {0, 0}
    ConstText message;
    std::uint32_t windowId, componentId;
    friend void PrintTo(const QtFatalRow& r, std::ostream* os) { *os << r.name; }
};

class QtFatalRows : public QtTest, public ::testing::WithParamInterface<QtFatalRow> {
  protected:
    [[noreturn]] void runIntoTheReport() {
        const QtFatalRow& row = GetParam();
        if (!row.data.empty()) {
            rt::testing::overrideWindowData(row.data);
        }
        registerExitRoutine(exitRoutineThatMustNotRun);
        ReportRun run;
        int deliveredWhileUp = 0;
        rt::testing::setDeliveryObserver([&](ComponentRef, Event, rt::testing::Delivery d) {
            deliveredWhileUp += run.boxUp && d == rt::testing::Delivery::delivered ? 1 : 0;
        });
        bool started = false;
        bool written = false;
        run.beforeBox = [&] {
            if (!started && row.written.windowId != 0 && QApplication::focusWidget() != nullptr) {
                started = true;
                clickOn(按钮1);
            } else if (started && !written && secondsText != nullptr) {
                // From an event of its own, as a handler would; the box's wait then runs inside
                // it while the driver goes on polling (a timer never re-enters).
                written = true;
                QTimer::singleShot(0,
                                   [&row] { writeProperty(row.written, Property::caption, "x"); });
            }
        };
        run.behindBox = [&] {
            for (const ComponentRef button : {按钮1, 按钮2}) {
                clickBehindTheBox(widgetOf(button));
            }
        };
        run.holdMs = 1500; // a tick was due meanwhile where timing ran
        run.problems = [&](QMessageBox& box) {
            std::string problems = reportProblems(
                box, rt::testing::formatReport(row.message, 0, row.windowId, row.componentId));
            if (deliveredWhileUp != 0) {
                problems += " a-handler-ran";
            }
            return problems;
        };
        velmora_qt_test::runIntoTheReport(run);
    }
};

TEST_P(QtFatalRows, ReportExactlyAndEndWithStatus255) {
    EXPECT_EXIT(runIntoTheReport(), ::testing::ExitedWithCode(255), "error box checked: ok");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QtFatalRows,
    ::testing::Values(
        QtFatalRow{
            "UnreadableWindowData", kBrokenData, {0, 0}, rt::detail::msg::kBadWindowData, 0, 0},
        QtFatalRow{"StartupWindowMissing",
                   kOtherWindowOnly,
                   {0, 0},
                   rt::detail::msg::kStartupWindowFailed,
                   kMainWindowId,
                   0},
        QtFatalRow{
            "WriteToAWindowNotLoaded", {}, {42, 1}, rt::detail::msg::kWindowNotLoaded, 42, 1},
        QtFatalRow{"WriteToAComponentNotThere",
                   {},
                   {kMainWindowId, 99},
                   rt::detail::msg::kElementMissing,
                   kMainWindowId,
                   99}),
    [](const ::testing::TestParamInfo<QtFatalRow>& p) { return std::string(p.param.name); });

} // namespace
} // namespace velmora_qt_test

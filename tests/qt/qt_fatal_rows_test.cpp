// Every fatal failure that the Linux program can meet (the shared rows), with real widgets: the box
// shows exactly its row's report (written out here), no exit routine runs (one that did would end
// the process with 7), while the box is up no click reaches a handler and no tick even reaches the
// core, and the process ends with status 255. The refused heap has its own tests
// (qt_lifecycle_test, qt_out_of_memory_test).
#include "qt_report_run.h"

#include "support/fatal_rows.h"

#include <QMessageBox>

#include <cstdio>

namespace velmora_qt_test {
namespace {

void exitRoutineThatMustNotRun() {
    std::fprintf(stderr, "an exit routine ran after the report\n");
    std::_Exit(7);
}

class QtFatalRows : public QtTest, public ::testing::WithParamInterface<rules::FatalRow> {
  protected:
    [[noreturn]] void runIntoTheReport() {
        const rules::FatalRow& row = GetParam();
        if (!row.data.empty()) {
            rt::testing::overrideWindowData(row.data);
        }
        registerExitRoutine(exitRoutineThatMustNotRun);
        ReportRun run;
        int deliveredWhileUp = 0;
        int wakeUpsWhileUp = 0;
        rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery d) {
            deliveredWhileUp += run.boxUp && d == rt::testing::Delivery::delivered ? 1 : 0;
            wakeUpsWhileUp += run.clickedBehind && event == Event::tick ? 1 : 0;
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
                QTimer::singleShot(0, [&row] { writeProperty(row.written, row.property, "x"); });
            }
        };
        run.behindBox = [&] {
            for (const ComponentRef button : {按钮1, 按钮2}) {
                clickBehindTheBox(widgetOf(button));
            }
        };
        run.holdMs = 1500; // a tick was due meanwhile where timing ran
        run.problems = [&](QMessageBox& box) {
            std::string problems = reportProblems(box, row.report);
            if (deliveredWhileUp != 0) {
                problems += " a-handler-ran";
            }
            if (wakeUpsWhileUp != 0) {
                problems += " the-timer-woke-up"; // the box holds the timer back
            }
            return problems;
        };
        velmora_qt_test::runIntoTheReport(run);
    }
};

TEST_P(QtFatalRows, ReportExactlyAndEndWithStatus255) {
    EXPECT_EXIT(runIntoTheReport(), ::testing::ExitedWithCode(255), "error box checked: ok");
}

INSTANTIATE_TEST_SUITE_P(Rows, QtFatalRows, ::testing::ValuesIn(rules::kFatalRows),
                         [](const ::testing::TestParamInfo<rules::FatalRow>& p) {
                             return std::string(p.param.name);
                         });

} // namespace
} // namespace velmora_qt_test

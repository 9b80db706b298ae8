// The hold behind the error box on real widgets: the table the simulated suite runs too. Each case
// is a whole run of the program in a death test's process, since the report ends it.
#include "qt_report_run.h"
#include "support/hold_table.h"

namespace velmora_qt_test {
namespace {

using rules::HoldCase;

class QtHold : public QtTest, public ::testing::WithParamInterface<HoldCase> {
  protected:
    // What the user sees of the window, as one line.
    std::string seen() const {
        QWidget* window = mainWindow();
        if (window == nullptr || !window->isVisible()) {
            return "closed";
        }
        auto state = [this](ComponentRef c) {
            QWidget* w = widgetOf(c);
            return textOf(c) + (w != nullptr && w->isEnabled() ? "" : " (disabled)");
        };
        const QWidget* focus = window->focusWidget();
        return state(编辑框1) + " | " + state(按钮1) + " | " + state(按钮2) + " | focus " +
               (focus == widgetOf(编辑框1) ? "编辑框1"
                : focus == widgetOf(按钮1) ? "按钮1"
                : focus == widgetOf(按钮2) ? "按钮2"
                                           : "none");
    }

    [[noreturn]] void runCase(const HoldCase& c) {
        ReportRun run;
        run.label = "hold";
        bool started = false;
        bool failed = false;
        std::string atBox;
        run.beforeBox = [&] {
            if (QApplication::focusWidget() == nullptr) {
                return; // not active yet
            }
            if (!started) {
                started = true;
                clickOn(按钮1);
            } else if (!failed && textOf(编辑框1) == gbk::readout("00:00:01")) {
                if (c.before == HoldCase::Before::paused) {
                    clickOn(按钮2);
                }
                failed = true;
                // From a timer of its own: this poll's timer does not fire again while its slot
                // is still running, and the report's box would stay up in it.
                QTimer::singleShot(0, [] { reportRuntimeError("held", 0, 0, 0); });
            }
        };
        // Past the modal box, as a click or key sent to the window itself gets there.
        run.behindBox = [&] {
            atBox = seen();
            switch (c.act) {
            case HoldCase::Act::nothing:
                break;
            case HoldCase::Act::clickStart:
                clickBehindTheBox(widgetOf(按钮1));
                break;
            case HoldCase::Act::clickPause:
                clickBehindTheBox(widgetOf(按钮2));
                break;
            case HoldCase::Act::escape:
                QTest::keyClick(mainWindow()->focusWidget(), Qt::Key_Escape);
                break;
            case HoldCase::Act::closeBox:
                mainWindow()->close();
                break;
            case HoldCase::Act::tab:
                QTest::keyClick(mainWindow()->focusWidget(), Qt::Key_Tab);
                break;
            }
        };
        run.holdMs = rules::kHoldWaitMs;
        run.problems = [&](QMessageBox&) {
            const std::string now = seen();
            return now == atBox ? std::string() : " was[" + atBox + "] now[" + now + "]";
        };
        runIntoTheReport(run);
    }
};

TEST_P(QtHold, NothingOfTheProgramRunsWhileTheBoxIsUp) {
    EXPECT_EXIT(runCase(GetParam()), ::testing::ExitedWithCode(255), "hold: ok");
}

INSTANTIATE_TEST_SUITE_P(Table, QtHold, ::testing::ValuesIn(rules::kHold),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
} // namespace velmora_qt_test

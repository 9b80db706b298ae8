// The loop's end and the error box: Esc and the close box end the loop with quit code 0 and take
// the window, its components and its timer with them; the error box shows the report as given,
// drops every event while it is up, and the process then ends with exit status 255.
#include "qt_report_run.h"

#include "support/rule_tables.h"

#include <QMessageBox>

#include <cstdio>

namespace velmora_qt_test {
namespace {

class Closing : public QtTest, public ::testing::WithParamInterface<rules::CloseCase> {};

TEST_P(Closing, EndsTheLoopWithQuitCodeZeroAndTakesTheWindowWithIt) {
    const rules::CloseCase& c = GetParam();
    QPointer<QWidget> window;
    QPointer<rt::qt::WakeTimer> timer;
    bool started = false;
    bool acted = false;
    bool openAfterShiftEsc = false;
    bool closed = false;
    std::size_t heldAtClose = 0;
    int ticksAfterClose = 0;
    rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery) {
        ticksAfterClose += closed && event == Event::tick ? 1 : 0;
    });
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        if (acted || QApplication::focusWidget() == nullptr) {
            return; // not active yet
        }
        if (c.timing && !started) {
            started = true;
            clickOn(按钮1);
            return;
        }
        if (c.timing && secondsText == nullptr) {
            return; // closed once the first tick has left its three texts
        }
        acted = true;
        window = mainWindow();
        const auto timers = wakeTimersOf(window);
        EXPECT_EQ(timers.size(), 1U) << "the window has no timer of its own to take with it";
        timer = timers.empty() ? nullptr : timers.front();
        if (c.timing) {
            clickOn(按钮1);
        }
        if (c.by == rules::CloseCase::By::escape) {
            press(Qt::Key_Escape, Qt::ShiftModifier); // not Esc
            openAfterShiftEsc = window->isVisible();
            press(Qt::Key_Escape);
        } else {
            window->close(); // what the window manager's close makes Qt do
        }
        closed = true;
        heldAtClose = rt::testing::liveTextCount();
    });
    driver.start();

    const std::int32_t code = rt::run(platform, programMain);
    driver.stop();

    ASSERT_TRUE(acted);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(platform.quitCode(), std::optional<std::int32_t>(0));
    if (c.by == rules::CloseCase::By::escape) {
        EXPECT_TRUE(openAfterShiftEsc) << "Shift+Esc closed the window";
    }
    EXPECT_EQ(rt::elementOf(按钮1), 0u) << "the core still counts the window as open";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window widget was not destroyed";
    EXPECT_TRUE(timer.isNull()) << "the platform timer outlived its window";
    if (c.timing) {
        // Longer than a period: a timer that outlived its window would have fired by now.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        EXPECT_EQ(ticksAfterClose, 0);
    }
    // The orderly end, as the run's entry makes it: releaseTexts ran once, after the window was
    // gone, and freed what the last tick left.
    EXPECT_EQ(heldAtClose - rt::testing::liveTextCount(), c.timing ? 3u : 0u);
    EXPECT_EQ(rt::testing::exitRoutineCount(), 0u);
    secondsText = minutesText = hoursText = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, ::testing::ValuesIn(rules::kClosing),
                         [](const auto& test) { return std::string(test.param.name); });

// What the box showed, read while it was up.
struct BoxSeen {
    bool shown = false;
    std::string title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    bool owned = true;
};

// What the error box shows now.
BoxSeen readBox(QMessageBox& box) {
    BoxSeen seen;
    seen.shown = true;
    seen.title = rt::qt::toGbk(box.windowTitle());
    seen.text = box.text();
    seen.icon = box.icon();
    seen.buttons = box.standardButtons();
    seen.format = box.textFormat();
    seen.owned = box.parentWidget() != nullptr;
    return seen;
}

TEST_F(QtTest, TheErrorBoxShowsTheReportAsGivenAndReturnsWhenDismissed) {
    // 运行时出错! / 错误信息：<b>x</b> & y / 0, 0 — the markup must show as typed.
    const std::string report = "\xd4\xcb\xd0\xd0\xca\xb1\xb3\xf6\xb4\xed!\r\n\r\n"
                               "\xb4\xed\xce\xf3\xd0\xc5\xcf\xa2\xa3\xba<b>x</b> & y\r\n\r\n"
                               "0, 0\r\n";
    BoxSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && !seen.shown) {
            seen = readBox(*box);
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start();
    platform.showErrorBox(gbk::kErrorTitle.c_str(), report.c_str());
    poll.stop();

    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, gbk::kErrorTitle);
    EXPECT_EQ(seen.text, QString::fromUtf16(u"运行时出错!\n\n错误信息：<b>x</b> & y\n\n0, 0\n"));
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_FALSE(seen.owned) << "the box has an owner window";
}

class QtDeathTest : public QtTest {
  protected:
    // The whole program in this process: start timing, let the heap refuse the first tick's
    // request, and while the report is up click the pause button and let the timer expire once
    // more. Prints its verdict on the box and the events to stderr; never returns.
    [[noreturn]] void runIntoTheReport() {
        ReportRun run;
        bool clickDropped = false;
        int deliveredWhileUp = 0;
        int wakeUpsWhileUp = 0;
        rt::testing::setDeliveryObserver([&](ComponentRef, Event e, rt::testing::Delivery d) {
            if (!run.boxUp) {
                return;
            }
            deliveredWhileUp += d == rt::testing::Delivery::delivered ? 1 : 0;
            clickDropped |= d == rt::testing::Delivery::dropped && e == Event::click;
            wakeUpsWhileUp += run.clickedBehind && e == Event::tick ? 1 : 0;
        });
        bool started = false;
        run.beforeBox = [&] {
            if (!started && QApplication::focusWidget() != nullptr) {
                started = true;
                clickOn(按钮1);
                rt::testing::setAllocationBudget(0);
            }
        };
        run.behindBox = [&] { clickBehindTheBox(widgetOf(按钮2)); };
        run.holdMs = 2500; // two more expiries were due meanwhile; neither may reach onTick
        run.problems = [&](QMessageBox& box) {
            const BoxSeen seen = readBox(box);
            std::string problems;
            if (seen.title != gbk::kErrorTitle) {
                problems += " title";
            }
            if (!seen.text.startsWith(QString::fromUtf16(u"运行时出错!\n"))) {
                problems += " text";
            }
            if (seen.icon != QMessageBox::Critical || seen.buttons != QMessageBox::Ok) {
                problems += " look";
            }
            // The window's timer gets no event while the box is up, so its expiries do not
            // even reach the core; the click made behind the box's back does, and is dropped
            // there.
            if (!clickDropped) {
                problems += " click-not-dropped";
            }
            if (wakeUpsWhileUp != 0) {
                problems += " the-timer-woke-up";
            }
            if (deliveredWhileUp != 0) {
                problems += " a-handler-ran";
            }
            return problems;
        };
        velmora_qt_test::runIntoTheReport(run);
    }
};

TEST_F(QtDeathTest, ARunTimeErrorShowsTheBoxDropsEventsAndEndsWithStatus255) {
    EXPECT_EXIT(runIntoTheReport(), ::testing::ExitedWithCode(gbk::kFailureStatus),
                "error box checked: ok");
}

} // namespace
} // namespace velmora_qt_test

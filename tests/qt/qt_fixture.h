// A fresh run time on a fresh Qt back end for every test, real widgets (offscreen unless the
// environment says otherwise), and the helpers the tests share.
#pragma once

#include "app/program_main.h"
#include "runtime/qt/qt_edit_box.h"
#include "runtime/qt/qt_platform.h"
#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_timer.h"
#include "runtime/testing.h"
#include "support/expected.h"
#include "support/program_run.h"
#include "support/program_state.h"
#include "timing/counter.h"
#include "ui/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velmora_qt_test {

namespace gbk = ::expected;

// How long a wait for something that a correct program does may take. A wait ends as soon as
// its condition holds; this bound only keeps a broken program from hanging a test, so it is far
// beyond anything a busy machine takes.
inline constexpr int kPatienceMs = 30'000;

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kPatienceMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) {
            return condition();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// The timers' wake-ups among a window's own children (the class has no meta-object of its own,
// so QObject::findChildren cannot tell them apart).
inline std::vector<rt::qt::WakeTimer*> wakeTimersOf(const QObject* window) {
    std::vector<rt::qt::WakeTimer*> found;
    for (QObject* child : window->children()) {
        if (auto* t = dynamic_cast<rt::qt::WakeTimer*>(child)) {
            found.push_back(t);
        }
    }
    return found;
}

// A desktop palette for the length of a test: the back end's own colours must win over it.
class ScopedPalette {
  public:
    explicit ScopedPalette(const QPalette& palette) : saved_(QApplication::palette()) {
        QApplication::setPalette(palette);
    }
    ~ScopedPalette() { QApplication::setPalette(saved_); }
    ScopedPalette(const ScopedPalette&) = delete;
    ScopedPalette& operator=(const ScopedPalette&) = delete;

    // Dark, with window and button faces told apart.
    static QPalette dark() {
        QPalette p;
        p.setColor(QPalette::Window, QColor(0x30, 0x20, 0x20));
        p.setColor(QPalette::Button, QColor(0x50, 0x50, 0x58));
        p.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        p.setColor(QPalette::Text, QColor(0xc0, 0xc0, 0xc0));
        p.setColor(QPalette::WindowText, QColor(0xc0, 0xc0, 0xc0));
        p.setColor(QPalette::ButtonText, QColor(0xc0, 0xc0, 0xc0));
        return p;
    }

  private:
    QPalette saved_;
};

class QtTest : public ::testing::Test {
  protected:
    rt::qt::QtPlatform platform;

    void SetUp() override {
        rt::testing::resetRuntime();
        rt::attachPlatform(&platform);
        forgetProgramState();
        // A broken loop fails the test instead of hanging it: the reaper dismisses any box and
        // ends the loop.
        reaper_.setSingleShot(true);
        QObject::connect(&reaper_, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the reaper ended a loop that did not end by itself";
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
            platform.postQuit(-1);
        });
        reaper_.start(2 * kPatienceMs);
    }

    void TearDown() override {
        if (opened_) {
            opened_ = false;
            velmora_test::finishProgram();
        }
        reaper_.stop();
        rt::testing::setDeliveryObserver(nullptr);
        forgetProgramState();
        rt::testing::resetRuntime();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The program's start-up short of the loop; returns once the window is active and its first
    // focus has been given. The test's end finishes the program.
    void openWindow() {
        velmora_test::startProgram(platform);
        opened_ = true;
        ASSERT_TRUE(waitUntil([] { return QApplication::focusWidget() != nullptr; }))
            << "the window never became active";
    }

    QWidget* widgetOf(ComponentRef component) const {
        return platform.widget(rt::elementOf(component));
    }
    QWidget* mainWindow() const { return widgetOf({kMainWindowId, 0}); }
    QWindow* handle() const { return mainWindow()->windowHandle(); }

    // Input as the windowing system delivers it: through the window, to whatever has the focus
    // or is under the pointer, shortcuts and modality included.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(handle(), key, modifiers);
    }
    void clickOn(ComponentRef component) {
        QWidget* w = widgetOf(component);
        QTest::mouseClick(handle(), Qt::LeftButton, Qt::NoModifier,
                          w->mapTo(mainWindow(), w->rect().center()));
    }

    // The text a widget shows, back in GBK.
    std::string textOf(ComponentRef component) const {
        QWidget* w = widgetOf(component);
        if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
            return rt::qt::toGbk(button->text());
        }
        if (const auto* edit = qobject_cast<QLineEdit*>(w)) {
            return rt::qt::toGbk(edit->text());
        }
        return "(no such widget)";
    }

  private:
    QTimer reaper_;
    bool opened_ = false;
};

} // namespace velmora_qt_test

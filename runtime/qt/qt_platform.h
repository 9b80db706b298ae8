// The Qt 6 Widgets back end: a QWidget top level per window (qt_window), a QPushButton per
// button, an EditBox (a read-only QLineEdit, qt_edit_box) per edit box, and a WakeTimer
// (qt_timer) per timer component. Keys are translated in qt_keys, texts in qt_text, the icon is
// qt_icon's; the application object is qt_application's, and qt_font_config loads the font
// configuration ahead of the toolkit.
//
// It creates, shows, enables and labels widgets, arms timers, runs the loop and shows the error
// box; every rule (placement, tab order, the keyboard, focus memory) is the core's. One event
// filter on the application sees every event before the widget it is aimed at and reports what
// the core needs through rt::input: key presses (eaten when the core consumes them), focus
// changes, activation, and the close box.
//
// Requires a QApplication that outlives it; everything runs on the GUI thread.
#pragma once

#include "runtime/platform.h"
#include "runtime/qt/qt_window.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>

class QEventLoop;
class QKeyEvent;

namespace rt::qt {

class WakeTimer;

class QtPlatform final : public QObject, public Platform {
  public:
    QtPlatform();
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    // The widget that shows an element, or null (timers have none; destroyed elements neither).
    QWidget* widget(ElementId element) const;
    // The code of the quit request, once there was one.
    std::optional<std::int32_t> quitCode() const { return quitCode_; }
    // Tests: moves the timer clock by this much, as a machine waking from a long sleep sees it.
    void shiftClockForTesting(ClockTime by) { clockShift_ += by; }

    // --- Platform ------------------------------------------------------------------------------
    Rect primaryScreen() override;
    bool createWindow(ElementId window, const WindowLook& look, Rect outer) override;
    bool createButton(ElementId window, ElementId button, Rect place, std::string_view caption,
                      bool disabled) override;
    bool createEditBox(ElementId window, ElementId edit, Rect place, std::string_view content,
                       bool disabled) override;
    bool createTimer(ElementId window, ElementId timer) override;
    Size outerSize(ElementId window) override;
    void setOuterRect(ElementId window, Rect outer) override;
    void showElement(ElementId element) override;
    void showWindow(ElementId window) override;
    void setEnabled(ElementId element, bool enabled) override;
    void setText(ElementId element, std::string_view gbk) override;
    ClockTime now() override;
    void armTimer(ElementId timer, std::int64_t delayMs) override;
    void cancelTimer(ElementId timer) override;
    void setFocus(ElementId element) override;
    ElementId focusedElement(ElementId window) override;
    void closeWindow(ElementId window) override;
    void runLoop() override;
    void postQuit(std::int32_t code) override;
    void showErrorBox(ConstText gbkCaption, ConstText gbkText) override;
    [[noreturn]] void exitProcess(std::uint32_t code) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The native side of one element; its kind and window are the core's (rt::kindOf, windowOf).
    struct Native {
        QPointer<QWidget> widget;         // windows, buttons and edit boxes
        std::optional<WindowFrame> frame; // windows
        QPointer<WakeTimer> timer;        // timers: a child of the window's widget
    };

    Native* find(ElementId id);
    const Native* find(ElementId id) const;
    ElementId elementOfObject(const QObject* object) const;
    void adopt(ElementId id, QWidget* widget);
    bool addComponent(ElementId id, QWidget* widget, Rect place, bool disabled);
    void fitFrame(ElementId window, bool force = false);
    bool onKeyPress(ElementId receiver, QKeyEvent* event);
    void destroyWindow(ElementId window);

    std::map<ElementId, Native> elements_;
    std::map<const QObject*, ElementId> byObject_;
    QEventLoop* loop_ = nullptr;
    std::optional<std::int32_t> quitCode_;
    ClockTime clockShift_{};
};

} // namespace rt::qt

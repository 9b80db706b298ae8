#include "runtime/qt/qt_platform.h"

#include "runtime/qt/qt_accessibility.h"
#include "runtime/qt/qt_edit_box.h"
#include "runtime/qt/qt_keys.h"
#include "runtime/qt/qt_text.h"
#include "runtime/qt/qt_timer.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace rt::qt {

QtPlatform::QtPlatform() {
    assert(qApp != nullptr && "the Qt back end needs a QApplication");
    // The core asks for the quit itself once the last window is gone; Qt must not do it behind
    // its back (the error box, say, would otherwise end the loop when it closes).
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(this);
    installWindowAccessibility();
}

QtPlatform::~QtPlatform() {
    qApp->removeEventFilter(this);
    removeWindowAccessibility();
    std::vector<QPointer<QWidget>> windows;
    for (auto& [id, native] : elements_) {
        if (native.frame) {
            windows.push_back(native.widget);
        }
    }
    elements_.clear();
    byObject_.clear();
    for (const QPointer<QWidget>& w : windows) {
        delete w.data();
    }
}

QtPlatform::Native* QtPlatform::find(ElementId id) {
    const auto it = elements_.find(id);
    return it != elements_.end() ? &it->second : nullptr;
}

const QtPlatform::Native* QtPlatform::find(ElementId id) const {
    const auto it = elements_.find(id);
    return it != elements_.end() ? &it->second : nullptr;
}

ElementId QtPlatform::elementOfObject(const QObject* object) const {
    const auto it = byObject_.find(object);
    return it != byObject_.end() ? it->second : 0;
}

QWidget* QtPlatform::widget(ElementId element) const {
    const Native* native = find(element);
    return native != nullptr ? native->widget.data() : nullptr;
}

Rect QtPlatform::primaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    // In the toolkit's device-independent pixels, as every other place and size here.
    const QRect r = screen->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

// --- creation ------------------------------------------------------------------------------------

void QtPlatform::adopt(ElementId id, QWidget* widget) {
    elements_[id].widget = widget;
    byObject_[widget] = id;
    connect(widget, &QObject::destroyed, this, [this, widget] { byObject_.erase(widget); });
}

bool QtPlatform::createWindow(ElementId window, const WindowLook& look, Rect outer) {
    QWidget* w = makeWindowWidget(look);
    adopt(window, w);
    elements_[window].frame.emplace(outer, look.fixedFrame);
    fitFrame(window, true);
    return true;
}

bool QtPlatform::addComponent(ElementId id, QWidget* widget, Rect place, bool disabled) {
    widget->setGeometry(place.left, place.top, place.width, place.height);
    widget->setEnabled(!disabled);
    widget->hide(); // shown by showElement, not with its window
    adopt(id, widget);
    return true;
}

bool QtPlatform::createButton(ElementId window, ElementId button, Rect place,
                              std::string_view caption, bool disabled) {
    QWidget* parent = widget(window);
    if (parent == nullptr) {
        return false;
    }
    auto* b = new QPushButton(fromGbk(caption), parent);
    // An ordinary push button: Enter is not its business.
    b->setAutoDefault(false);
    b->setDefault(false);
    connect(b, &QPushButton::clicked, this, [button] { input::click(button); });
    return addComponent(button, b, place, disabled);
}

bool QtPlatform::createEditBox(ElementId window, ElementId edit, Rect place,
                               std::string_view content, bool disabled) {
    QWidget* parent = widget(window);
    if (parent == nullptr) {
        return false;
    }
    auto* box = new EditBox(parent);
    nameAfterComponent(*box, edit);
    box->replaceText(fromGbk(content));
    box->setCursorPosition(0);
    return addComponent(edit, box, place, disabled);
}

bool QtPlatform::createTimer(ElementId window, ElementId timer) {
    QWidget* parent = widget(window);
    if (parent == nullptr) {
        return false;
    }
    // One wake-up per arming, re-armed by the core after every expiry against its schedule.
    WakeTimer* t = WakeTimer::create(parent, [timer] { input::timerExpired(timer); });
    if (t == nullptr) {
        return false;
    }
    elements_[timer].timer = t;
    return true;
}

// --- the outer frame -----------------------------------------------------------------------------

void QtPlatform::fitFrame(ElementId window, bool force) {
    Native* native = find(window);
    if (native != nullptr && native->frame && native->widget != nullptr) {
        native->frame->fit(*native->widget, force);
    }
}

Size QtPlatform::outerSize(ElementId window) {
    const QWidget* w = widget(window);
    return w != nullptr ? WindowFrame::outerSize(*w) : Size{};
}

void QtPlatform::setOuterRect(ElementId window, Rect outer) {
    Native* native = find(window);
    if (native != nullptr && native->frame && native->widget != nullptr) {
        native->frame->moveTo(*native->widget, outer);
    }
}

// --- showing, enabling, labelling ----------------------------------------------------------------

void QtPlatform::showElement(ElementId element) {
    if (QWidget* w = widget(element)) {
        w->show(); // a child: showing it activates nothing
    }
}

void QtPlatform::showWindow(ElementId window) {
    QWidget* w = widget(window);
    if (w == nullptr) {
        return;
    }
    // Qt reports the activation (WindowActivate) once the windowing system has done it.
    w->show();
    w->raise();
    w->activateWindow();
    fitFrame(window);
}

void QtPlatform::setEnabled(ElementId element, bool enabled) {
    if (QWidget* w = widget(element)) {
        w->setEnabled(enabled);
    }
}

void QtPlatform::setText(ElementId element, std::string_view gbk) {
    QWidget* w = widget(element);
    if (w == nullptr) {
        return;
    }
    switch (kindOf(element).value_or(Kind::timer)) {
    case Kind::window:
        w->setWindowTitle(fromGbk(gbk));
        break;
    case Kind::button:
        static_cast<QPushButton*>(w)->setText(fromGbk(gbk));
        break;
    case Kind::editBox:
        static_cast<EditBox*>(w)->replaceText(fromGbk(gbk));
        break;
    case Kind::timer:
        break;
    }
}

// --- timers --------------------------------------------------------------------------------------

ClockTime QtPlatform::now() {
    return timerClock() + clockShift_;
}

void QtPlatform::armTimer(ElementId timer, std::int64_t delayMs) {
    Native* native = find(timer);
    if (native == nullptr || native->timer == nullptr) {
        return;
    }
    if (!native->timer->arm(delayMs)) {
        reportRuntimeError(nullptr, errno, 0, 0);
    }
}

void QtPlatform::cancelTimer(ElementId timer) {
    Native* native = find(timer);
    if (native != nullptr && native->timer != nullptr) {
        native->timer->cancel();
    }
}

// --- focus ---------------------------------------------------------------------------------------

void QtPlatform::setFocus(ElementId element) {
    // Given the window, the top-level widget takes the focus itself, so that no component has
    // it and the keys still reach the window's filter.
    // Not Qt::TabFocusReason, which would make a line edit select all of its text.
    if (QWidget* w = widget(element)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

ElementId QtPlatform::focusedElement(ElementId window) {
    const ElementId id = elementOfObject(QApplication::focusWidget());
    return id != 0 && id != window && windowOf(id) == window ? id : 0;
}

// --- closing and the loop ------------------------------------------------------------------------

void QtPlatform::destroyWindow(ElementId window) {
    Native* native = find(window);
    if (native == nullptr || !native->frame) {
        return;
    }
    const QPointer<QWidget> w = native->widget;
    // Reported while the window and its components still exist; the core cancels the timers
    // and asks for the quit. The wake timers go with the window's widget.
    input::windowDestroyed(window);
    for (auto it = elements_.begin(); it != elements_.end();) {
        if (windowOf(it->first) == window) {
            if (it->second.widget != nullptr) {
                byObject_.erase(it->second.widget.data());
            }
            it = elements_.erase(it);
        } else {
            ++it;
        }
    }
    if (w != nullptr) {
        w->hide();
        // Later, not now: this may run inside an event of one of its own widgets (Esc).
        w->deleteLater();
    }
}

void QtPlatform::closeWindow(ElementId window) {
    destroyWindow(window);
}

void QtPlatform::runLoop() {
    if (quitCode_) {
        return;
    }
    QEventLoop loop;
    loop_ = &loop;
    loop.exec();
    loop_ = nullptr;
}

void QtPlatform::postQuit(std::int32_t code) {
    quitCode_ = code;
    if (loop_ != nullptr) {
        loop_->exit(code);
    }
}

void QtPlatform::showErrorBox(ConstText gbkCaption, ConstText gbkText) {
    // The core holds the program from here on; the widgets are frozen as they are (see
    // eventFilter).
    QString text = fromGbk(gbkText != nullptr ? gbkText : "");
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // No parent: the box has no owner window. It is modal to the whole application, and exec()
    // dispatches events meanwhile.
    QMessageBox box(QMessageBox::Critical, fromGbk(gbkCaption), text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtPlatform::exitProcess(std::uint32_t code) {
    std::fflush(nullptr);
    // The status is the low 8 bits on Linux: 4294967295 ends as 255.
    std::_Exit(static_cast<int>(code));
}

// --- events on their way up ----------------------------------------------------------------------

bool QtPlatform::onKeyPress(ElementId receiver, QKeyEvent* event) {
    const auto key = keyOf(*event);
    if (!key) {
        return false;
    }
    // A key the focused component leaves alone travels on to its window; the core has seen
    // it already.
    if (kindOf(receiver) == Kind::window && focusedElement(receiver) != 0) {
        return false;
    }
    return input::key(receiver, key->first, key->second);
}

bool QtPlatform::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (phase() == Phase::reporting && type != QEvent::Close) {
        // The report may be about memory that ran out half-way through a widget's own work (a
        // line edit laying out its new text, say), which leaves that widget in no state to be
        // painted, focused or asked anything. So while the box is up, the program's windows and
        // everything in them get no event: they stay on screen as they were, and the loop of the
        // box is all that runs. The process ends when the box goes. A close request still goes
        // to the core below, which refuses it: a close event swallowed here would count as
        // accepted, and the window would go.
        for (const QObject* o = watched; o != nullptr; o = o->parent()) {
            if (byObject_.count(o) != 0) {
                return true;
            }
        }
        return false;
    }
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Close:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        break;
    default:
        return false;
    }
    const ElementId id = elementOfObject(watched);
    if (find(id) == nullptr) {
        return false;
    }
    const bool isWindow = kindOf(id) == Kind::window;
    switch (type) {
    case QEvent::KeyPress:
        return onKeyPress(id, static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride:
        // Accepting the override makes Qt send the key on as a key press, which the core sees
        // first.
        if (ruledKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (!isWindow) {
            input::focusChanged(id, type == QEvent::FocusIn);
        }
        return false;
    case QEvent::WindowActivate:
        if (isWindow) {
            input::windowActivated(id);
        }
        return false;
    case QEvent::WindowDeactivate:
        if (isWindow) {
            input::windowDeactivated(id);
        }
        return false;
    case QEvent::Close:
        if (isWindow) {
            if (!input::closeRequested(id)) {
                event->ignore();
                return true;
            }
            destroyWindow(id); // the close box
        }
        return false;
    default: // Move, Resize, Show: the frame may have become known or changed
        if (isWindow) {
            fitFrame(id);
        }
        return false;
    }
}

} // namespace rt::qt

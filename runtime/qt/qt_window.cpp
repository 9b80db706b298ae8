#include "runtime/qt/qt_window.h"

#include "runtime/qt/qt_accessibility.h"
#include "runtime/qt/qt_icon.h"
#include "runtime/qt/qt_text.h"

#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace rt::qt {

namespace {

Qt::WindowFlags flagsOf(const WindowLook& look) {
    // CustomizeWindowHint: only the decorations asked for below, nothing the style adds.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
    if (!look.taskBarButton) {
        flags |= Qt::Tool;
    }
    if (look.titleBar) {
        flags |= Qt::WindowTitleHint;
    }
    if (look.systemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (look.minimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (look.maximizeBox) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    if (look.alwaysOnTop) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

QMargins frameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

} // namespace

QWidget* makeWindowWidget(const WindowLook& look) {
    auto* w = new QWidget(nullptr, flagsOf(look));
    markAsWindow(*w);
    w->setWindowTitle(fromGbk(look.title));
    w->setWindowIcon(windowIcon());
    // The client area in the colour of button faces. The font stays the application's default.
    QPalette colours = w->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setBrush(group, QPalette::Window, colours.brush(group, QPalette::Button));
    }
    w->setPalette(colours);
    w->setAutoFillBackground(true);
    return w;
}

void WindowFrame::fit(QWidget& window, bool force) {
    const QMargins frame = frameOf(window);
    const bool frameKnown = !frame.isNull();
    if (!force && frame == fitted_ && (placed_ || !frameKnown)) {
        return;
    }
    const bool move = !placed_;
    // Recorded first: resizing a shown window sends events that come back here.
    fitted_ = frame;
    placed_ = placed_ || frameKnown;
    const QSize client(std::max(1, outer_.width - frame.left() - frame.right()),
                       std::max(1, outer_.height - frame.top() - frame.bottom()));
    if (fixedSize_) {
        window.setFixedSize(client); // the window manager gets min = max
    } else {
        window.resize(client);
    }
    if (move) {
        window.move(outer_.left, outer_.top);
    }
}

void WindowFrame::moveTo(QWidget& window, Rect outer) {
    outer_ = outer;
    placed_ = false;
    fit(window, true);
}

Size WindowFrame::outerSize(const QWidget& window) {
    const QMargins frame = frameOf(window);
    const QSize client = window.size();
    return {client.width() + frame.left() + frame.right(),
            client.height() + frame.top() + frame.bottom()};
}

} // namespace rt::qt

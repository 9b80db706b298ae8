#include "runtime/qt/qt_accessibility.h"

#include "runtime/qt/qt_text.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace rt::qt {

namespace {

constexpr char kWindowProperty[] = "velmoraWindow";

QAccessibleInterface* accessibleWindow(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget != nullptr && widget->isWindow() && widget->property(kWindowProperty).toBool()) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    return nullptr;
}

} // namespace

void installWindowAccessibility() {
    QAccessible::installFactory(accessibleWindow);
}

void removeWindowAccessibility() {
    QAccessible::removeFactory(accessibleWindow);
}

void markAsWindow(QWidget& window) {
    window.setProperty(kWindowProperty, true);
}

void nameAfterComponent(QWidget& widget, ElementId element) {
    widget.setAccessibleName(fromGbk(nameOf(element)));
}

} // namespace rt::qt

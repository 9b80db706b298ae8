// What a screen reader is told of the program's widgets beyond what Qt tells it by itself: that
// our top-level widgets are windows (a plain QWidget says it is a client area, which is not
// announced as a window), and the readout's name. A button is named by its caption; the readout
// has no words of its own, so it goes by its component's name.
#pragma once

#include "runtime/platform.h"

class QWidget;

namespace rt::qt {

// While installed, the widgets marked by markAsWindow are windows, with a title bar and a title.
void installWindowAccessibility();
void removeWindowAccessibility();
void markAsWindow(QWidget& window);

// The readout's accessible name: the element's component name, converted from GBK.
void nameAfterComponent(QWidget& widget, ElementId element);

} // namespace rt::qt

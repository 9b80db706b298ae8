// A top-level window: its widget made for the look the core derived, and its outer frame fitted
// to the rectangle the core asked for.
#pragma once

#include "runtime/platform.h"

#include <QMargins>

class QWidget;

namespace rt::qt {

// A hidden top-level widget with the decorations of the look, its title, the program's icon and
// the colour of button faces.
QWidget* makeWindowWidget(const WindowLook& look);

// The core speaks of the outer rectangle, frame included; Qt sizes the client area, and the
// frame is known only once the window manager has framed the window (on X11 it announces its
// extents in _NET_FRAME_EXTENTS after mapping). So the client is sized to the outer size less
// the frame as far as it is known, and fitted again each time the frame changes. The position
// is set before the window exists, which makes it the frame's position; it is set again only
// when the frame first becomes known, since after that the user may have moved the window.
class WindowFrame {
  public:
    WindowFrame(Rect outer, bool fixedSize) : outer_(outer), fixedSize_(fixedSize) {}

    // Fits the widget to the outer rectangle again if its frame changed (always when forced).
    void fit(QWidget& window, bool force = false);
    // A new outer rectangle, place and size, fitted at once.
    void moveTo(QWidget& window, Rect outer);

    // The window's outer size as the windowing system has it now, frame included.
    static Size outerSize(const QWidget& window);

  private:
    Rect outer_;
    bool fixedSize_;
    QMargins fitted_{};
    bool placed_ = false;
};

} // namespace rt::qt

// The application object of the Linux build and of the Qt back end's tests.
//
// Every event Qt delivers passes through notify(): a slot of the back end, its event filter, a
// timer, a paint. A std::bad_alloc thrown anywhere under it (the run time's copies, the GBK
// conversion, the widgets' own allocations) ends there in the error report instead of unwinding
// through Qt's event loop into std::terminate.
#pragma once

#include "runtime/qt/qt_font_config.h"

#include <QApplication>

namespace rt::qt {

// The settings the toolkit takes from the environment, written before the program starts any
// thread: the environment is not safe to write while another thread may read it.
class ToolkitEnvironment {
  public:
    ToolkitEnvironment();
};

// The bases are made in this order: the environment is written, then the warm-up starts, then the
// toolkit's constructor runs.
class Application final : private ToolkitEnvironment,
                          private FontConfigWarmUp,
                          public QApplication {
  public:
    // The program reads no command line: Qt is handed the program's name alone, so none of its
    // own options (-stylesheet, -reverse, -platformpluginpath...) can change the window or load
    // anything. Tests pass their own arguments through the second form.
    Application();
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace rt::qt

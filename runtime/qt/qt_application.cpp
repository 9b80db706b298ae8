#include "runtime/qt/qt_application.h"

#include "runtime/platform.h"

namespace rt::qt {

namespace {

int fixedArgc = 1;
char programName[] = "velmora";
char* fixedArgv[] = {programName, nullptr};

} // namespace

// On X11 the toolkit hands each repaint to the server through a shared-memory segment and then
// waits for the server's word that the segment is free again: one more wake-up of its event
// thread and one of the main thread for every caret blink and every tick. This window's whole
// surface is a few hundred kilobytes, which the server takes through the socket as fast, so
// the toolkit is told to do without the segment. It reads the setting as it connects to the
// display.
ToolkitEnvironment::ToolkitEnvironment() {
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
}

Application::Application() : QApplication(fixedArgc, fixedArgv) {}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    return guarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace rt::qt

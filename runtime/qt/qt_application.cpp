#include "runtime/qt/qt_application.h"

#include "runtime/platform.h"

namespace rt::qt {

namespace {

int fixedArgc = 1;
char programName[] = "velmora";
char* fixedArgv[] = {programName, nullptr};

} // namespace

Application::Application() : QApplication(fixedArgc, fixedArgv) {}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    return guarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace rt::qt

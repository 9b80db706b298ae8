// The host entry point on Linux, the run time's framework for any program: the application
// object, the back end, the program, the end.
#include "app/program_main.h"
#include "runtime/platform.h"
#include "runtime/qt/qt_application.h"
#include "runtime/qt/qt_platform.h"

int main() {
    // The command line is not read: see Application.
    rt::qt::Application app;
    rt::qt::QtPlatform platform;
    return rt::run(platform, programMain);
}

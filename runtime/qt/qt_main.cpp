// The host entry point on Linux, the run time's framework for any program: the application
// object, the back end, the program, the end.
#include "app/program_main.h"
#include "runtime/qt/qt_application.h"
#include "runtime/qt/qt_platform.h"
#include "runtime/runtime.h"

int main() {
    // The command line is not read: see Application.
    rt::qt::Application app;
    rt::qt::QtPlatform platform;
    rt::attachPlatform(&platform);
    const std::int32_t code = rt::guarded(programMain);
    endProgram(static_cast<std::uint32_t>(code));
    return code;
}

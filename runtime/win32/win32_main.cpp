// The host entry point on Windows, the run time's framework for any program: the back end,
// the program, the end, the exit code.
#include "app/program_main.h"
#include "runtime/platform.h"
#include "runtime/win32/win32_platform.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
    rt::win32::Win32Platform platform(instance);
    platform.exitProcess(static_cast<std::uint32_t>(rt::run(platform, programMain)));
}

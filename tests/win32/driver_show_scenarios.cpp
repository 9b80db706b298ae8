// Not tests: the program left in a state for a screenshot, and the soak.
#include "driver_checks.h"
#include "driver_input.h"
#include "driver_launch.h"
#include "driver_scenarios.h"
#include "driver_screen.h"
#include "driver_wait.h"
#include "support/readout.h"

#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace driver {
namespace {

// For scripts/screenshot-windows.sh: the program left running in one of its states, and the
// window's outer geometry printed as "window WxH+X+Y" for the screenshot's crop.
void show(const char* program, int ticks, bool paused) {
    App app;
    launch(app, program);
    if (ticks > 0) {
        click(app.start);
        if (waitForCount(app, ticks) < 0) {
            giveUp("the readout did not reach " + std::to_string(ticks) + " seconds");
        }
    }
    if (paused) {
        click(app.pause);
        waitUntil([&] { return !IsWindowEnabled(app.pause); });
    }
    pause(500); // the last repaint
    RECT r{};
    GetWindowRect(app.window, &r);
    std::printf("window %ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
    app.detach();
}

} // namespace

void showIdle(const char* program) {
    show(program, 0, false);
}
void showRunning(const char* program) {
    show(program, 3, false);
}
void showPaused(const char* program) {
    show(program, 5, true);
}

// Not a test: the program left timing for VELMORA_SOAK_MINUTES (default 1) of real time, with
// its memory at the start and the end and its readout against the wall clock (bench/soak.sh).
void soak(const char* program) {
    const char* given = std::getenv("VELMORA_SOAK_MINUTES");
    const double minutes = given != nullptr ? std::atof(given) : 1.0;
    App app;
    launch(app, program);
    const auto memory = [&app] {
        PROCESS_MEMORY_COUNTERS_EX counters{};
        counters.cb = sizeof counters;
        GetProcessMemoryInfo(app.process.hProcess,
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters);
        return std::pair{counters.WorkingSetSize / 1024, counters.PagefileUsage / 1024};
    };
    LARGE_INTEGER frequency{}, started{}, ended{};
    QueryPerformanceFrequency(&frequency);
    click(app.start);
    QueryPerformanceCounter(&started);
    pause(2000);
    const auto [setAtStart, privateAtStart] = memory();
    pause(static_cast<int>(minutes * 60000) - 2000);
    const std::string shown = textOf(app.edit);
    QueryPerformanceCounter(&ended);
    const auto [setAtEnd, privateAtEnd] = memory();
    // -1 when the text is no readout: the line then shows it for what it is.
    const long long counted = readout::seconds(shown);
    const double wall = static_cast<double>(ended.QuadPart - started.QuadPart) /
                        static_cast<double>(frequency.QuadPart);
    std::printf("windows  wall %.1f s  readout %lld s (%s)  behind by %.1f s\n", wall, counted,
                printable(shown).c_str(), wall - static_cast<double>(counted));
    std::printf("windows  working set %zu KiB -> %zu KiB, committed %zu KiB -> %zu KiB\n",
                setAtStart, setAtEnd, privateAtStart, privateAtEnd);
    clickAt(framePoint(app.window, HTCLOSE));
    std::printf("windows  exit code %lu\n", app.exitCode(10000));
}

} // namespace driver

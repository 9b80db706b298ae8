// The end-to-end driver for the Windows build. It does what a user or an automation client does:
// it launches the real program, finds its window, reads styles, rectangles, texts, enabled
// states and the focus, sends real mouse and key input (SendInput), waits for ticks and collects
// the exit code. Texts are read as UTF-16 and turned back into GBK through code page 936, so
// every caption is compared byte for byte with the program's own bytes.
//
//   velmora_driver SCENARIO PROGRAM.exe
//
// The show-* scenarios check nothing: they leave the program in a state for a screenshot.
//
// Each scenario prints what it checks, "FAIL expected/actual" for each difference, and exits
// with 0 only when everything held. A program left running is ended when the driver ends.
//
// The scenarios live in files by concern (driver_*_scenarios.cpp), on helpers for checking,
// waiting, reading the screen, real input and launching; this file is their table.
#include "driver_checks.h"
#include "driver_scenarios.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace driver;

struct Scenario {
    const char* name;
    void (*run)(const char* program);
};

constexpr Scenario kScenarios[] = {
    {"window", scenarioWindow},
    {"timing", scenarioTiming},
    {"keyboard", scenarioKeyboard},
    {"minimise", scenarioMinimise},
    {"refused-heap", scenarioRefusedHeap},
    {"resources", scenarioResources},
    {"installed", scenarioInstalled},
    {"accessibility", scenarioAccessibility},
    {"accessibility-without-oleacc", scenarioAccessibilityWithoutOleacc},
    {"scaled", scenarioScaled},
    {"show-idle", showIdle},
    {"show-running", showRunning},
    {"show-paused", showPaused},
    {"soak", soak},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora_driver SCENARIO PROGRAM.exe\n");
        return 2;
    }
    for (const Scenario& s : kScenarios) {
        if (std::strcmp(s.name, argv[1]) == 0) {
            try {
                s.run(argv[2]);
            } catch (const GiveUp& e) {
                ++failures;
                std::printf("FAIL %s\n", e.why.c_str());
            }
            std::printf("%s: %d failure(s)\n", s.name, failures);
            return failures == 0 ? 0 : 1;
        }
    }
    std::fprintf(stderr, "velmora_driver: no scenario named %s\n", argv[1]);
    return 2;
}

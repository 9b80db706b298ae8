#include "app/program_main.h"

#include "runtime/runtime.h"
#include "timing/counter.h"
#include "ui/main_window.h"

void openProgram() {
    initRuntime();
    registerExitRoutine(releaseTexts);
    loadStartupWindow(kMainWindowId);
}

std::int32_t programMain() {
    openProgram();
    runMessageLoop();
    return 0;
}

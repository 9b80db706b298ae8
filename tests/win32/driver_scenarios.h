// The driver's scenarios, each given the path of the program it drives. driver.cpp names them in
// its table; each file of scenarios holds one concern.
#pragma once

namespace driver {

// driver_window_scenarios.cpp
void scenarioWindow(const char* program);
void scenarioResources(const char* program);
void scenarioInstalled(const char* program);
void scenarioScaled(const char* program);
// driver_timing_scenarios.cpp
void scenarioTiming(const char* program);
void scenarioRefusedHeap(const char* program);
// driver_input_scenarios.cpp
void scenarioKeyboard(const char* program);
void scenarioMinimise(const char* program);
// driver_accessibility_scenarios.cpp
void scenarioAccessibility(const char* program);
void scenarioAccessibilityWithoutOleacc(const char* program);
// driver_show_scenarios.cpp
void showIdle(const char* program);
void showRunning(const char* program);
void showPaused(const char* program);
void soak(const char* program);

} // namespace driver

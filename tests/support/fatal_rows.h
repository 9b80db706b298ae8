// The fatal failures that the whole program meets the same way on every back end, one row each:
// what brings it about (window data in place of the program's own, or a write once timing runs)
// and the report the box shows, written out here rather than built by the code under test. The
// simulated suite runs these and the rows that only its platform can bring about (a window or a
// component the system refuses, a heap that refuses a tick's request); the Qt suite runs these
// with real widgets.
#pragma once

#include "runtime/runtime.h"
#include "runtime/window_description.h"
#include "support/expected.h"
#include "ui/main_window.h"

#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace rules {

inline const Entry kBrokenEntries[] = {{.id = 8, .kind = Kind::button}};
inline const WindowDescription kBrokenData[] = {{.id = 1, .entries = kBrokenEntries}};
// A window whose frame code names no frame the run time knows.
inline const Entry kUnknownBorderEntries[] = {
    {.id = 1, .kind = Kind::window, .window = {.border = static_cast<WindowBorder>(7)}}};
inline const WindowDescription kUnknownBorderData[] = {{.id = 1, .entries = kUnknownBorderEntries}};
inline const Entry kOtherEntries[] = {{.id = 7, .kind = Kind::window, .width = 100, .height = 100}};
inline const WindowDescription kOtherWindowOnly[] = {{.id = 2, .entries = kOtherEntries}};

struct FatalRow {
    const char* name;
    std::span<const WindowDescription> data; // in place of the program's own; empty: its own
    ComponentRef written;                    // written once timing runs, unless {0, 0}
    Property property;                       // what is written there
    std::string report;
    // The failure comes at start-up, before the window is shown.
    bool atStartup() const { return written.windowId == 0; }
    friend void PrintTo(const FatalRow& r, std::ostream* os) { *os << r.name; }
};

inline const std::string kMainAt0 = std::to_string(kMainWindowId) + ", 0";

inline const std::vector<FatalRow> kFatalRows = {
    {"UnreadableWindowData",
     kBrokenData,
     {0, 0},
     Property::content,
     expected::report(expected::kBadWindowData, "0, 0")},
    {"UnknownSettingCode",
     kUnknownBorderData,
     {0, 0},
     Property::content,
     expected::report(expected::kBadWindowData, "0, 0")},
    {"StartupWindowMissing",
     kOtherWindowOnly,
     {0, 0},
     Property::content,
     expected::report(expected::kStartupWindowFailed, kMainAt0, expected::kNoSuchWindowLine)},
    {"WriteToAWindowNotLoaded",
     {},
     {42, 1},
     Property::content,
     expected::report(expected::kWindowNotLoaded, "42, 1", expected::kNoSuchWindowLine)},
    {"WriteACaptionToAWindowNotLoaded",
     {},
     {42, 1},
     Property::caption,
     expected::report(expected::kWindowNotLoaded, "42, 1", expected::kNoSuchWindowLine)},
    {"WriteToAComponentNotThere",
     {},
     {kMainWindowId, 99},
     Property::caption,
     expected::report(expected::kElementMissing, std::to_string(kMainWindowId) + ", 99",
                      expected::kEmptyTagLine + expected::kNoSuchComponentLine)},
};

} // namespace rules

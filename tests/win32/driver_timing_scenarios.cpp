// The count against the clock from outside, and the error box of a heap that refuses a request.
#include "driver_checks.h"
#include "driver_input.h"
#include "driver_launch.h"
#include "driver_scenarios.h"
#include "driver_screen.h"
#include "driver_wait.h"
#include "support/expected.h"
#include "support/readout.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace driver {
namespace {

// What is known of a tick from outside the program. An effect cannot come before the input that
// caused it, and it has come once it is seen: so the click happened no earlier than the moment
// the driver sent it, and the Nth tick no later than the first poll that saw the count reach it.
// Nothing is assumed about how long the program or the system took in between.
struct Tick {
    int n;            // the Nth tick after the click
    double seenAfter; // when it was first seen, in ms after the click was sent
};

// Clicks 按钮1 and times the next `count` ticks from the moment the click was sent.
std::vector<Tick> startAndMeasure(const App& app, int count) {
    const long long held = std::max(0LL, readout::seconds(textOf(app.edit)));
    const double sent = nowMs();
    click(app.start);
    std::vector<Tick> ticks;
    int n = 1;
    while (n <= count) {
        double seenAt = 0;
        const long long shown = waitForCount(app, held + n, &seenAt);
        if (shown < 0) {
            giveUp("the count never reached " + std::to_string(held + n) + " seconds");
        }
        // A count seen for the first time stands for every tick up to it.
        for (; n <= count && held + n <= shown; ++n) {
            ticks.push_back({n, seenAt - sent});
        }
    }
    return ticks;
}

// The Nth tick after a click falls due N periods after it, so it is never seen before: no tick is
// early. Lateness is not judged here: a busy machine may delay any tick without a fault.
void checkTicks(const std::string& what, const std::vector<Tick>& ticks) {
    for (const Tick& t : ticks) {
        const double due = 1000.0 * t.n;
        char detail[96];
        std::snprintf(detail, sizeof detail, "first seen %.1f ms after the click was sent",
                      t.seenAfter);
        check(t.seenAfter >= due,
              what + ": tick " + std::to_string(t.n) + " due at " +
                  std::to_string(static_cast<int>(due)) + " ms, never earlier",
              "seen at least " + std::to_string(static_cast<int>(due)) + " ms after", detail);
    }
}

struct BoxContext {
    HWND text = nullptr;
    std::vector<HWND> buttons;
};

BOOL CALLBACK collectBoxChild(HWND hwnd, LPARAM lParam) {
    auto* box = reinterpret_cast<BoxContext*>(lParam);
    const std::wstring name = classOf(hwnd);
    if (_wcsicmp(name.c_str(), L"Button") == 0) {
        box->buttons.push_back(hwnd);
    } else if (_wcsicmp(name.c_str(), L"Static") == 0 && GetWindowTextLengthW(hwnd) > 0) {
        box->text = hwnd;
    }
    return TRUE;
}

} // namespace

// Pause first, start, ticks on schedule, pause part-way through a second, continue, Esc.
void scenarioTiming(const char* program) {
    App app;
    launch(app, program);

    click(app.pause);
    if (!waitUntil([&] { return !IsWindowEnabled(app.pause); })) {
        giveUp("a click on the pause button was not taken");
    }
    checkText("pause first: button 1 caption", expected::kContinue, textOf(app.start));
    checkTrue("pause first: button 1 enabled", IsWindowEnabled(app.start) != FALSE);
    checkText("pause first: button 2 caption", expected::kPause, textOf(app.pause));
    pause(1300);
    checkText("pause first: no readout", "", textOf(app.edit));

    checkTicks("start", startAndMeasure(app, 3));
    checkText("running: button 1 caption", expected::kRunning, textOf(app.start));
    checkTrue("running: button 2 enabled", IsWindowEnabled(app.pause) != FALSE);

    pause(500); // part-way through a second
    click(app.pause);
    waitUntil([&] { return !IsWindowEnabled(app.pause); });
    checkText("paused: button 1 caption", expected::kContinue, textOf(app.start));
    checkTrue("paused: button 1 enabled", IsWindowEnabled(app.start) != FALSE);
    checkTrue("paused: button 2 disabled", IsWindowEnabled(app.pause) == FALSE);
    // The pause has been handled once button 2 is disabled: from then on the count stands.
    const std::string held = textOf(app.edit);
    checkTrue("paused: at least the three ticks measured", readout::seconds(held) >= 3,
              "readout \"" + printable(held) + "\"");
    pause(1500);
    checkText("paused: the count stands", held, textOf(app.edit));

    // The part of the second before the pause is lost: the next tick is a full period away, and
    // the count goes on from the one held.
    checkTicks("continue", startAndMeasure(app, 2));
    checkTrue("continue: the count goes on from the one held",
              readout::seconds(textOf(app.edit)) >= readout::seconds(held) + 2);

    pressKey(VK_ESCAPE);
    checkBits("exit code after Esc", 0, app.exitCode(kPatienceMs));
}

// A build whose heap refuses a request in the third tick: the error box, no handler while it
// is up, and the failure exit code.
void scenarioRefusedHeap(const char* program) {
    App app;
    launch(app, program);
    click(app.start);
    if (waitForCount(app, 2) < 0) {
        giveUp("the first two ticks did not come");
    }
    HWND box = nullptr;
    if (!waitUntil([&] {
            box = topLevelOf(app.process.dwProcessId, L"#32770");
            return box != nullptr;
        })) {
        giveUp("no error box");
    }
    checkText("error box caption", expected::kErrorTitle, textOf(box));
    checkTrue("error box has no owner", GetWindow(box, GW_OWNER) == nullptr);
    BoxContext parts;
    EnumChildWindows(box, collectBoxChild, reinterpret_cast<LPARAM>(&parts));
    checkValue("error box has one button", 1, static_cast<long long>(parts.buttons.size()));
    checkTrue("error box has its text", parts.text != nullptr);
    // 运行时出错!, 错误信息：分配 2 字节内存失败!, and the location line 0, 0.
    checkText("error box text", expected::allocationReport(2),
              parts.text != nullptr ? textOf(parts.text) : std::string());
    checkTrue("the main window stays up", IsWindowVisible(app.window) != FALSE);

    // While the box is up, ticks and clicks reach no handler: a click on the pause button would
    // otherwise change button 1's caption, and a tick the readout.
    click(app.pause);
    pause(2500);
    checkText("box up: the readout stands", readout::gbk(2), textOf(app.edit));
    checkText("box up: button 1 caption unchanged", expected::kRunning, textOf(app.start));
    checkTrue("box up: button 2 still enabled", IsWindowEnabled(app.pause) != FALSE);

    // The main window takes no input while the box is up, as behind any modal box; Esc aimed at
    // it and the close a window manager or another program sends leave it, and the box, where
    // they are: only the box's own button ends the report.
    checkTrue("box up: the main window is disabled", IsWindowEnabled(app.window) == FALSE);
    PostMessageW(app.edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(app.edit, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001));
    PostMessageW(app.window, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(app.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    PostMessageW(app.window, WM_CLOSE, 0, 0);
    pause(1500);
    checkTrue("box up: Esc and close leave the main window on screen",
              IsWindow(app.window) != FALSE && IsWindowVisible(app.window) != FALSE);
    checkTrue("box up: Esc and close leave the box", IsWindow(box) != FALSE);
    checkBits("box up: the process runs on", STILL_ACTIVE, app.exitCode(0));

    SetForegroundWindow(box);
    waitUntil([&] { return GetForegroundWindow() == box; });
    if (!parts.buttons.empty()) {
        click(parts.buttons.front());
    }
    checkBits("exit code after the report", 0xFFFFFFFFu, app.exitCode(kPatienceMs));
}

} // namespace driver

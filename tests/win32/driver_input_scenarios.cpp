// The keyboard (the shared Tab table, Enter, F1, Space, Esc) and the window among others: switching
// away and back, minimising and restoring while timing, the close box.
#include "driver_checks.h"
#include "driver_input.h"
#include "driver_launch.h"
#include "driver_scenarios.h"
#include "driver_screen.h"
#include "driver_wait.h"
#include "support/expected.h"
#include "support/readout.h"
#include "support/rule_tables.h"

#include <string>

namespace driver {
namespace {

// What has the focus, by the name the checks print.
std::string focusName(const App& app, HWND h) {
    if (h == app.edit) {
        return "edit box";
    }
    if (h == app.start) {
        return "button 1";
    }
    if (h == app.pause) {
        return "button 2";
    }
    // The window itself, or nothing at all: either way no component has the focus.
    return h == nullptr || h == app.window ? "no component" : "another window";
}

HWND controlOf(const App& app, ComponentRef component) {
    return component == 按钮1 ? app.start : component == 按钮2 ? app.pause : app.edit;
}

// The Tab rules of the shared table (the focus, and the readout not selected after each press),
// each case in a window of its own: the state brought about by
// clicks on the buttons, the focus put in the edit box by a click, then the key again and again.
// Where a case expects the focus to stay, a plain Tab follows and must go where Tab goes from the
// edit box in that state: the keys are taken in order, so the case's own presses were handled.
void tabOrderFromTheTable(const char* program) {
    const auto firstStopAfterTheEditBox = [](rules::State state) -> const ComponentRef* {
        for (const rules::TabCase& c : rules::kTabOrder) {
            if (c.state == state && c.modifier == rules::Modifier::none) {
                return &c.focusAfterEachPress.front();
            }
        }
        return nullptr;
    };
    for (const rules::TabCase& c : rules::kTabOrder) {
        const std::string name = std::string("tab order, ") + c.name;
        App app;
        launch(app, program);
        if (c.state != rules::State::atStart) {
            click(app.start);
            waitUntil([&] { return !IsWindowEnabled(app.start); });
        }
        if (c.state == rules::State::pausedShowingATime) {
            waitForCount(app, 1);
        }
        if (rules::paused(c.state)) {
            click(app.pause);
            waitUntil([&] { return !IsWindowEnabled(app.pause); });
        }
        // The click in the edit box goes to an active window, whose activation is over: an
        // activation still on its way gives the focus back to what the window last had.
        waitUntil([&] { return GetForegroundWindow() == app.window; });
        const RECT line = clientInScreen(app.edit);
        clickAt({(line.left + line.right) / 2, (line.top + line.bottom) / 2});
        waitUntil([&] { return app.focus() == app.edit; });
        const WORD modifier = c.modifier == rules::Modifier::shift     ? VK_SHIFT
                              : c.modifier == rules::Modifier::control ? VK_CONTROL
                                                                       : 0;
        std::string expected = "edit box";
        std::string actual = focusName(app, app.focus());
        for (const ComponentRef step : c.focusAfterEachPress) {
            const HWND want = controlOf(app, step);
            pressKey(VK_TAB, modifier);
            waitUntil([&] { return app.focus() == want; });
            expected += ", " + focusName(app, want);
            actual += ", " + focusName(app, app.focus());
            const auto sel = static_cast<DWORD>(SendMessageW(app.edit, EM_GETSEL, 0, 0));
            expected += step == 编辑框1 && rules::kReadoutSelectedByTab ? " (selected)" : "";
            actual += LOWORD(sel) != HIWORD(sel) ? " (selected)" : "";
        }
        const ComponentRef* next = firstStopAfterTheEditBox(c.state);
        if (c.focusAfterEachPress.back() == 编辑框1 && next != nullptr) {
            const HWND want = controlOf(app, *next);
            pressKey(VK_TAB);
            waitUntil([&] { return app.focus() == want; });
            expected += ", then Tab: " + focusName(app, want);
            actual += ", then Tab: " + focusName(app, app.focus());
        }
        checkText(name, expected, actual);
        pressKey(VK_ESCAPE);
        checkBits(name + ": exit code after Esc", 0, app.exitCode(kPatienceMs));
    }
}

LRESULT CALLBACK otherWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

// Tab order, Enter and F1 doing nothing, Space on a focused button, Tab while a button is
// disabled, and Esc while no component has the focus.
void scenarioKeyboard(const char* program) {
    tabOrderFromTheTable(program);

    App app;
    launch(app, program);
    const auto focusName = [&](HWND h) { return driver::focusName(app, h); };
    // One key, then the focus it should leave.
    const auto step = [&](const std::string& what, WORD vk, WORD modifier, HWND expected) {
        pressKey(vk, modifier);
        waitUntil([&] { return app.focus() == expected; });
        checkText(what, focusName(expected), focusName(app.focus()));
    };
    checkText("first focus", "edit box", focusName(app.focus()));
    step("Tab from the edit box", VK_TAB, 0, app.start);

    // Enter, F1 and Shift+Esc on the focused button 1 do nothing; the Tab after them shows that
    // they have all been handled.
    pressKey(VK_RETURN);
    pressKey(VK_F1);
    pressKey(VK_ESCAPE, VK_SHIFT);
    step("Tab after Enter, F1 and Shift+Esc", VK_TAB, 0, app.pause);
    checkText("Enter, F1, Shift+Esc: button 1 caption unchanged", expected::kStart,
              textOf(app.start));
    checkText("Enter, F1, Shift+Esc: no readout", "", textOf(app.edit));
    checkBits("Enter, F1, Shift+Esc: still running", STILL_ACTIVE, app.exitCode(0));

    step("Shift+Tab back to button 1", VK_TAB, VK_SHIFT, app.start);
    pressKey(VK_SPACE);
    waitUntil([&] { return !IsWindowEnabled(app.start); });
    checkText("Space on button 1 starts", expected::kRunning, textOf(app.start));
    checkText("button 1 disabled itself: focus", "no component", focusName(app.focus()));

    const RECT line = clientInScreen(app.edit);
    clickAt({(line.left + line.right) / 2, (line.top + line.bottom) / 2});
    waitUntil([&] { return app.focus() == app.edit; });
    checkText("a click in the edit box", "edit box", focusName(app.focus()));
    step("Tab to button 2", VK_TAB, 0, app.pause);

    pressKey(VK_SPACE);
    waitUntil([&] { return !IsWindowEnabled(app.pause); });
    checkText("Space on button 2 pauses", expected::kContinue, textOf(app.start));
    checkText("button 2 disabled itself: focus", "no component", focusName(app.focus()));

    // No component has the focus: the key reaches the window itself, and Esc still closes it.
    pressKey(VK_ESCAPE);
    checkBits("exit code after Esc with no focus", 0, app.exitCode(kPatienceMs));
}

// Switching to another program and back, minimising and restoring while timing, the close box.
void scenarioMinimise(const char* program) {
    App app;
    launch(app, program);

    pressKey(VK_TAB);
    pressKey(VK_TAB);
    waitUntil([&] { return app.focus() == app.pause; });
    checkTrue("focus on button 2 before switching away", app.focus() == app.pause);

    // Another program's window, away from ours; a click on it takes the activation.
    WNDCLASSW otherClass{};
    otherClass.lpfnWndProc = otherWindowProc;
    otherClass.hInstance = GetModuleHandleW(nullptr);
    otherClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    otherClass.lpszClassName = L"VelmoraDriverOther";
    RegisterClassW(&otherClass);
    HWND other = CreateWindowExW(0, otherClass.lpszClassName, L"other", WS_OVERLAPPEDWINDOW, 40, 40,
                                 300, 200, nullptr, nullptr, otherClass.hInstance, nullptr);
    ShowWindow(other, SW_SHOWNA);
    pump();
    clickAt({190, 140});
    // The system makes the other window the foreground one first; our program's thread hears of
    // it afterwards and only then drops its focus, so wait for both.
    waitUntil([&] { return GetForegroundWindow() == other && app.focus() == nullptr; });
    checkTrue("the other window is active", GetForegroundWindow() == other);
    checkTrue("our window lost the focus", app.focus() == nullptr);

    // A click on the empty part of our window brings it back, with the focus where it was.
    RECT client = clientInScreen(app.window);
    clickAt({client.left + 150, client.top + 290});
    waitUntil([&] { return app.focus() == app.pause; });
    checkTrue("back: the focus returns to button 2", app.focus() == app.pause);
    DestroyWindow(other);

    click(app.start);
    if (waitForCount(app, 1) < 0) {
        giveUp("no first tick");
    }
    const RECT line = clientInScreen(app.edit);
    clickAt({(line.left + line.right) / 2, (line.top + line.bottom) / 2});
    waitUntil([&] { return app.focus() == app.edit; });
    checkTrue("focus on the edit box before minimising", app.focus() == app.edit);
    clickAt(framePoint(app.window, HTMINBUTTON));
    waitUntil([&] { return IsIconic(app.window) != FALSE; });
    checkTrue("minimised by the minimise box", IsIconic(app.window) != FALSE);
    const long long whenMinimised = readout::seconds(textOf(app.edit));
    checkTrue("minimised: the count goes on", waitForCount(app, whenMinimised + 2) >= 0,
              "readout \"" + printable(textOf(app.edit)) + "\"");
    checkTrue("minimised all along", IsIconic(app.window) != FALSE);

    // What a click on the task-bar button does.
    PostMessageW(app.window, WM_SYSCOMMAND, SC_RESTORE, 0);
    RECT outer{};
    waitUntil([&] {
        GetWindowRect(app.window, &outer);
        return IsIconic(app.window) == FALSE && rectText(outer) == "799,361 321x357";
    });
    checkTrue("restored", IsIconic(app.window) == FALSE && IsWindowVisible(app.window));
    std::string restoredAt = rectText(outer);
    if (restoredAt != "799,361 321x357") {
        // Where the system had the monitor at that moment, to tell a window put back in the wrong
        // place from a monitor that was briefly the wrong size.
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoW(MonitorFromWindow(app.window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            restoredAt += " on a monitor of " + rectText(monitor.rcMonitor);
        }
    }
    checkText("restored in place", "799,361 321x357", restoredAt);
    waitUntil([&] { return app.focus() == app.edit; });
    checkTrue("restored: the focus returns to the edit box", app.focus() == app.edit);
    const long long whenRestored = readout::seconds(textOf(app.edit));
    checkTrue("restored: the count goes on", waitForCount(app, whenRestored + 1) >= 0,
              "readout \"" + printable(textOf(app.edit)) + "\"");

    clickAt(framePoint(app.window, HTCLOSE));
    checkBits("exit code after the close box", 0, app.exitCode(kPatienceMs));
}

} // namespace driver

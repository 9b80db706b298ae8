// The Windows back end's timer clock (the performance counter) through a stall, a sleep, a
// clock jump and months of uptime, with the program's own window and handlers in this process: the
// ticks that fell due meanwhile all come at the first wake-up after it, before any click that comes
// later, and the readout is drawn once for the lot.
#include "in_process.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"
#include "support/program_state.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

// WM_SETTEXTs the readout has taken: each is one drawing of a new text.
int readoutWrites = 0;
WNDPROC readoutProc = nullptr;

LRESULT CALLBACK countingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT) {
        ++readoutWrites;
    }
    return CallWindowProcW(readoutProc, hwnd, message, wParam, lParam);
}

class CatchUp : public InProcessWindow {
  protected:
    void SetUp() override {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        // Start-up as programMain does it, short of the loop.
        open(kMainWindowId, {}, [] {
            forgetProgramState();
            registerExitRoutine(releaseTexts);
        });
        readout = control(编辑框1);
        ASSERT_NE(readout, nullptr);
        readoutProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(readout, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingProc)));
    }
    void TearDown() override {
        InProcessWindow::TearDown();
        forgetProgramState();
    }

    // A click as the button's own message brings it: handled before this returns.
    void click(ComponentRef button) const { SendMessageW(control(button), BM_CLICK, 0, 0); }

    // The readout in seconds, hh：mm：ss read from the control; -1 while it shows no time.
    long long shown() const {
        wchar_t text[64] = {};
        GetWindowTextW(readout, text, 64);
        long long fields[3] = {0, 0, 0};
        int field = 0;
        bool digits = false;
        for (const wchar_t* c = text; *c != 0; ++c) {
            if (*c >= L'0' && *c <= L'9') {
                fields[field] = fields[field] * 10 + (*c - L'0');
                digits = true;
            } else if (*c == L'\xff1a' && field < 2) { // the full-width colon
                ++field;
            } else {
                return -1;
            }
        }
        return digits && field == 2 ? (fields[0] * 60 + fields[1]) * 60 + fields[2] : -1;
    }

    // Dispatches this thread's messages until `done`, or for at most the patience.
    static bool pumpUntil(const std::function<bool()>& done) {
        const auto start = std::chrono::steady_clock::now();
        MSG message;
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > kPatience) {
                return false;
            }
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            } else {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            }
        }
        return true;
    }

    // Starts timing and returns once the readout shows a time, with the writes counted from then.
    long long startTiming() {
        click(按钮1);
        EXPECT_TRUE(pumpUntil([&] { return shown() >= 1; })) << "no tick came";
        readoutWrites = 0;
        return shown();
    }

    // The first new readout after `before`: the one the next wake-up drew.
    long long nextReadout(long long before) {
        EXPECT_TRUE(pumpUntil([&] { return shown() != before; })) << "no tick came";
        return shown();
    }

    HWND readout = nullptr;
};

// A machine that wakes from a night's sleep, or a clock moved on ten hours: the timer clock has
// moved on and the process has missed every wake-up in between.
TEST_F(CatchUp, TenHoursAreCaughtUpAtTheFirstWakeUpAndDrawnOnce) {
    const long long before = startTiming();
    platform->shiftClockForTesting(std::chrono::hours(10));
    EXPECT_GE(nextReadout(before), 36'000 + before);
    EXPECT_EQ(readoutWrites, 1) << "the catch-up was drawn more than once";
}

TEST_F(CatchUp, APauseRightAfterASleepKeepsEveryTickThatFellDue) {
    const long long before = startTiming();
    platform->shiftClockForTesting(std::chrono::hours(10));
    click(按钮2); // before the timer's wake-up has come
    EXPECT_GE(shown(), 36'000 + before) << "the pause overtook the ticks that fell due before it";
    EXPECT_FALSE(IsWindowEnabled(control(按钮2)));
}

// A machine up for months when timing starts: the count goes on second by second from there.
TEST_F(CatchUp, OnAMachineUpForMonthsTheCountGoesOnSecondBySecond) {
    platform->shiftClockForTesting(std::chrono::days(200));
    const auto clicked = std::chrono::steady_clock::now();
    click(按钮1);
    for (long long second = 1; second <= 2; ++second) {
        EXPECT_TRUE(pumpUntil([&] { return shown() >= second; })) << "no tick came";
        EXPECT_EQ(shown(), second) << "the count leapt";
        EXPECT_GE(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(second))
            << "second " << second << " came early";
    }
}

// A process that did not run for a while (stopped, or starved): no message is taken for three
// seconds, on the real performance counter.
TEST_F(CatchUp, AStallIsCaughtUpAtTheFirstWakeUpAfterItAndDrawnOnce) {
    const long long before = startTiming();
    Sleep(3000);
    EXPECT_GE(nextReadout(before), before + 3);
    EXPECT_EQ(readoutWrites, 1) << "the catch-up was drawn more than once";
}

} // namespace

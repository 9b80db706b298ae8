// The catch-up table on the Windows back end's timer clock (the performance counter), with the
// program's own window and handlers in this process: the gap is a jump of the back end's clock (a
// sleep, or the clock moved) or the thread held on the real counter (a stall), and the readout is
// read as the edit control takes it.
#include "in_process.h"
#include "runtime/win32/win32_text.h"
#include "support/expected.h"
#include "support/rule_tables.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace gbk = ::expected;

constexpr auto kPatience = std::chrono::seconds(60);

// A readout as GBK bytes: its digits, and its full-width colons as the two bytes of one.
std::string gbkReadout(const wchar_t* text) {
    std::string out;
    for (const wchar_t* c = text; *c != 0; ++c) {
        out += *c == L'\xff1a' ? gbk::kColon : std::string(1, *c < 0x80 ? char(*c) : '?');
    }
    return out;
}

// Every text the readout has taken (WM_SETTEXT), each one drawing.
std::vector<std::string> drawn;
WNDPROC readoutProc = nullptr;

LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETTEXT && lParam != 0) {
        drawn.push_back(gbkReadout(reinterpret_cast<const wchar_t*>(lParam)));
    }
    return CallWindowProcW(readoutProc, hwnd, message, wParam, lParam);
}

// Dispatches this thread's messages until `done`, or for at most the patience.
bool pumpUntil(const std::function<bool()>& done) {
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

class CatchUp : public InProcessWindow, public ::testing::WithParamInterface<rules::CatchUpCase> {
  protected:
    void SetUp() override {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        startProgram();
        ASSERT_NE(control(编辑框1), nullptr);
        drawn.clear();
        readoutProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            control(编辑框1), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingProc)));
    }

    // A click as the button's own message brings it: handled before this returns.
    void click(ComponentRef button) const { SendMessageW(control(button), BM_CLICK, 0, 0); }

    std::string readout() const {
        wchar_t text[64] = {};
        GetWindowTextW(control(编辑框1), text, 64);
        return gbkReadout(text);
    }
};

TEST_P(CatchUp, Rule) {
    const rules::CatchUpCase& c = GetParam();
    click(按钮1);
    ASSERT_TRUE(pumpUntil([] { return !drawn.empty(); })) << "no tick came";
    // No message is taken from here to the end of the gap, so no tick can come in between.
    const long long before = readout::seconds(drawn.back());
    ASSERT_GE(before, 1);
    drawn.clear();
    if (c.gap == rules::CatchUpCase::Gap::sleep) {
        platform->shiftClockForTesting(std::chrono::seconds(c.gapSeconds));
    } else {
        Sleep(static_cast<DWORD>(c.gapSeconds * 1000));
    }
    if (c.pauseBeforeWakeUp) {
        click(按钮2); // before the timer's wake-up has come
        EXPECT_GE(readout::seconds(readout()), before + c.gapSeconds)
            << "the pause overtook the ticks that fell due before it";
        EXPECT_FALSE(IsWindowEnabled(control(按钮2)));
        wchar_t caption[16] = {};
        GetWindowTextW(control(按钮1), caption, 16);
        EXPECT_EQ(std::wstring(caption), rt::win32::fromGbk(gbk::kContinue));
    } else {
        ASSERT_TRUE(pumpUntil([] { return !drawn.empty(); })) << "no tick came after the gap";
        EXPECT_GE(readout::seconds(drawn.front()), before + c.gapSeconds)
            << "the catch-up was drawn tick by tick";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CatchUp, ::testing::ValuesIn(rules::kCatchUp),
                         [](const auto& p) { return std::string(p.param.name); });

// A machine up for months when timing starts: the count goes on second by second from there.
TEST_F(CatchUp, OnAMachineUpForMonthsTheCountGoesOnSecondBySecond) {
    platform->shiftClockForTesting(std::chrono::days(200));
    const auto clicked = std::chrono::steady_clock::now();
    click(按钮1);
    for (long long second = 1; second <= 2; ++second) {
        EXPECT_TRUE(pumpUntil([&] { return readout::seconds(readout()) >= second; }))
            << "no tick came";
        EXPECT_EQ(readout::seconds(readout()), second) << "the count leapt";
        EXPECT_GE(std::chrono::steady_clock::now() - clicked, std::chrono::seconds(second))
            << "second " << second << " came early";
    }
}

} // namespace

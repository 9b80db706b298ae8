// The hold behind the error box on the Win32 back end, in this process: the table the simulated
// and Qt suites run too. The program's own window, timing; the report comes up through the core,
// and the user's actions come from thread timers that the box's own loop dispatches: clicks and
// close requests sent past the modal box, keys posted to the focused control. The end of the
// process is an exception here, so that the test can look at what was left.
#include "in_process.h"
#include "support/hold_table.h"
#include "ui/main_window.h"

#include <chrono>
#include <string>

namespace {

using rules::HoldCase;

struct Ended {
    std::uint32_t code;
};

class EndingPlatform final : public rt::win32::Win32Platform {
  public:
    using Win32Platform::Win32Platform;
    [[noreturn]] void exitProcess(std::uint32_t code) override { throw Ended{code}; }
};

bool exitRoutineRan = false;
void spyExitRoutine() {
    exitRoutineRan = true;
}

std::wstring textOf(HWND hwnd) {
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    return text;
}

// The box this process shows, once it is up.
HWND findBox() {
    HWND found = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM out) -> BOOL {
            wchar_t name[16];
            if (IsWindowVisible(hwnd) && GetClassNameW(hwnd, name, 16) > 0 &&
                std::wstring(name) == L"#32770") {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class Win32Hold : public InProcessWindow, public ::testing::WithParamInterface<HoldCase> {
  protected:
    void SetUp() override {
        exitRoutineRan = false;
        platform = std::make_unique<EndingPlatform>(GetModuleHandleW(nullptr));
        startProgram();
        registerExitRoutine(spyExitRoutine);
    }

    // What the user sees of the window's components, as one line.
    std::wstring seen() const {
        if (!IsWindow(window) || !IsWindowVisible(window)) {
            return L"closed";
        }
        auto state = [this](ComponentRef c) {
            return textOf(control(c)) + (IsWindowEnabled(control(c)) ? L"" : L" (disabled)");
        };
        return state(编辑框1) + L" | " + state(按钮1) + L" | " + state(按钮2);
    }

    // Dispatches the thread's messages until the condition holds or a minute has passed.
    template <typename Condition> bool pumpUntil(Condition condition) {
        const auto start = std::chrono::steady_clock::now();
        MSG message;
        while (!condition() && std::chrono::steady_clock::now() - start < std::chrono::minutes(1)) {
            if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            } else {
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            }
        }
        return condition();
    }

    static Win32Hold* self;
    const HoldCase* acting = nullptr;
    std::wstring atBox, afterActing;
    bool dismissed = false;

    static void CALLBACK act(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        Win32Hold& t = *self;
        t.atBox = t.seen();
        // Keys go to the readout, which had the focus: the box's own button has it now, and
        // Esc there would dismiss the box.
        const HWND focused = t.control(编辑框1);
        switch (t.acting->act) {
        case HoldCase::Act::nothing:
            break;
        case HoldCase::Act::clickStart:
            SendMessageW(t.control(按钮1), BM_CLICK, 0, 0);
            break;
        case HoldCase::Act::clickPause:
            SendMessageW(t.control(按钮2), BM_CLICK, 0, 0);
            break;
        case HoldCase::Act::escape:
            PostMessageW(focused, WM_KEYDOWN, VK_ESCAPE, 0);
            break;
        case HoldCase::Act::closeBox:
            PostMessageW(t.window, WM_CLOSE, 0, 0);
            break;
        case HoldCase::Act::tab:
            PostMessageW(focused, WM_KEYDOWN, VK_TAB, 0);
            break;
        }
        SetTimer(nullptr, 0, rules::kHoldWaitMs, finish);
    }

    static void CALLBACK finish(HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        Win32Hold& t = *self;
        t.afterActing = t.seen();
        if (const HWND box = findBox()) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            t.dismissed = true;
        }
    }
};

Win32Hold* Win32Hold::self = nullptr;

TEST_P(Win32Hold, NothingOfTheProgramRunsWhileTheBoxIsUp) {
    const HoldCase& c = GetParam();
    ASSERT_NE(window, nullptr);
    SendMessageW(control(按钮1), BM_CLICK, 0, 0);
    ASSERT_TRUE(pumpUntil([&] {
        return textOf(control(编辑框1)) == L"00\xff1a"
                                           L"00\xff1a"
                                           L"01";
    })) << "the timer never ticked";
    if (c.before == HoldCase::Before::paused) {
        SendMessageW(control(按钮2), BM_CLICK, 0, 0);
    }
    self = this;
    acting = &c;
    SetTimer(nullptr, 0, 100, act);
    std::uint32_t code = 0;
    try {
        reportRuntimeError("held", 0, 0, 0);
    } catch (const Ended& ended) {
        code = ended.code;
    }
    EXPECT_TRUE(dismissed) << "the box was never seen";
    EXPECT_EQ(code, 4294967295u);
    EXPECT_EQ(afterActing, atBox);
    EXPECT_EQ(atBox.substr(0, 8), L"00\xff1a"
                                  L"00\xff1a"
                                  L"01")
        << "the box came up at a different time";
    EXPECT_FALSE(exitRoutineRan);
}

INSTANTIATE_TEST_SUITE_P(Table, Win32Hold, ::testing::ValuesIn(rules::kHold),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace

// The Win32 back end in this process, on the session's display: a running timer wakes up once
// per tick; while the error box is up, the program's timers wake nothing up (the box's own loop
// dispatches every message of the thread, and a timer left running would have its WM_TIMERs reach
// the core there); and a program whose executable lacks the icon resource, as this test's does,
// still opens its window.
#include "in_process.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr std::uint32_t kWindowId = 5;
const Entry kEntries[] = {
    {.id = 1, .kind = Kind::window, .width = 200, .height = 100, .flags = {.visible = true}},
    {.id = 2, .kind = Kind::timer, .timer = {.period = 10}},
};
const WindowDescription kData[] = {{.id = kWindowId, .entries = kEntries}};

// The box this process shows, once it is up.
HWND findBox() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND hwnd, LPARAM out) -> BOOL {
            DWORD pid = 0;
            wchar_t name[16];
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == GetCurrentProcessId() && IsWindowVisible(hwnd) &&
                GetClassNameW(hwnd, name, 16) > 0 && std::wstring(name) == L"#32770") {
                *reinterpret_cast<HWND*>(out) = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

class Win32Back : public InProcessWindow {
  protected:
    void SetUp() override { open(kWindowId, kData); }
};

TEST_F(Win32Back, WithoutItsIconResourceTheWindowOpensWithTheStockIcon) {
    const HWND w = window;
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HICON), 0) << "no icon of the program's own";
    EXPECT_EQ(GetClassLongPtrW(w, GCLP_HICONSM), 0);
}

// A running timer costs one wake-up per tick: the core arms the system timer for the next
// deadline, never for a sliver of it again and again. Counted over twenty ticks of 10 ms.
TEST_F(Win32Back, ARunningTimerWakesUpOncePerTick) {
    int ticks = 0;
    rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery) {
        ticks += event == Event::tick ? 1 : 0;
    });
    int wakeUps = 0;
    const auto start = std::chrono::steady_clock::now();
    MSG message;
    while (ticks < 20 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        if (GetMessageW(&message, nullptr, 0, 0) > 0) {
            wakeUps += message.message == WM_TIMER && message.wParam == rt::win32::kTimerId;
            DispatchMessageW(&message);
        }
    }
    ASSERT_GE(ticks, 20) << "the timer never ran";
    EXPECT_LE(wakeUps, ticks + 1) << wakeUps << " wake-ups for " << ticks << " ticks";
}

TEST_F(Win32Back, TheErrorBoxHoldsTheTimersWhileItIsUp) {

    int ticks = 0;
    int ticksWhileUp = 0;
    bool up = false;
    rt::testing::setDeliveryObserver([&](ComponentRef, Event event, rt::testing::Delivery) {
        if (event == Event::tick) {
            ++ticks;
            ticksWhileUp += up ? 1 : 0;
        }
    });
    // The timer runs: its ticks come while the thread's messages are dispatched.
    const auto start = std::chrono::steady_clock::now();
    MSG message;
    while (ticks < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        if (GetMessageW(&message, nullptr, 0, 0) > 0) {
            DispatchMessageW(&message);
        }
    }
    ASSERT_GE(ticks, 3) << "the timer never ran";

    // Up for half a second, fifty periods of the timer; then OK, from another thread.
    std::atomic<bool> dismissed{false};
    std::thread user([&] {
        HWND box = nullptr;
        for (int i = 0; i < 6000 && box == nullptr; ++i) {
            Sleep(10);
            box = findBox();
        }
        Sleep(500);
        if (box != nullptr) {
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            dismissed = true;
        }
    });
    up = true;
    platform->showErrorBox("\xb4\xed\xce\xf3", "x"); // 错误
    up = false;
    user.join();
    EXPECT_TRUE(dismissed) << "the box was never seen";
    EXPECT_EQ(ticksWhileUp, 0);
}

} // namespace

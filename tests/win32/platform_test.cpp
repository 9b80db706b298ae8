// The Win32 back end in this process, on the session's display: a running timer wakes up once
// per tick, and a program whose executable lacks the icon resource, as this test's does, still
// opens its window.
#include "in_process.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

constexpr std::uint32_t kWindowId = 5;
const Entry kEntries[] = {
    {.id = 1, .kind = Kind::window, .width = 200, .height = 100, .flags = {.visible = true}},
    {.id = 2, .kind = Kind::timer, .timer = {.period = 10}},
};
const WindowDescription kData[] = {{.id = kWindowId, .entries = kEntries}};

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

} // namespace

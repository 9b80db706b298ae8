// The Win32 back end in this process, on the session's display: a program whose executable lacks
// the icon resource, as this test's does, still opens its window.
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

} // namespace

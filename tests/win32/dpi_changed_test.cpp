// The Win32 back end in this process, on the session's display: when the window moves to a
// monitor of another DPI (WM_DPICHANGED), it takes the rectangle the system suggests and lays its
// controls and their font out again at that DPI, and back again. The display itself is at 96 DPI.
#include "own_window.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

class DpiChanged : public ::testing::Test {
  protected:
    void SetUp() override {
        // As the manifest asks of the program; this test executable has none.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        platform_ = std::make_unique<rt::win32::Win32Platform>(GetModuleHandleW(nullptr));
        rt::attachPlatform(platform_.get());
        rt::testing::resetRuntime();
        initRuntime();
        loadStartupWindow(kMainWindowId);
        window = ownWindow();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (window != nullptr) {
            DestroyWindow(window);
        }
        rt::testing::resetRuntime();
        platform_.reset();
    }

    HWND control(ComponentRef component) const {
        return GetDlgItem(window, static_cast<int>(rt::elementOf(component)));
    }
    // A control's rectangle in the window's client coordinates.
    std::string placeOf(ComponentRef component) const {
        RECT r{};
        GetWindowRect(control(component), &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        return rectText(r);
    }
    // The edit box's client area is its one line of text.
    int lineHeight() const {
        RECT r{};
        GetClientRect(control(编辑框1), &r);
        return r.bottom - r.top;
    }
    std::string outer() const {
        RECT r{};
        GetWindowRect(window, &r);
        return rectText(r);
    }
    void moveTo(UINT dpi, RECT suggested) const {
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                     reinterpret_cast<LPARAM>(&suggested));
    }

    HWND window = nullptr;

  private:
    std::unique_ptr<rt::win32::Win32Platform> platform_;
};

TEST_F(DpiChanged, TheWindowIsLaidOutAgainAtTheNewDpiAndBack) {
    ASSERT_EQ(outer(), "799,361 321x357") << "the display is expected at 96 DPI";
    const int line96 = lineHeight();

    moveTo(192, {100, 50, 100 + 642, 50 + 714});
    EXPECT_EQ(outer(), "100,50 642x714") << "the suggested rectangle";
    EXPECT_EQ(placeOf(按钮1), "48,368 224x112");
    EXPECT_EQ(placeOf(按钮2), "352,368 224x112");
    EXPECT_EQ(placeOf(编辑框1), "32,128 560x176");
    EXPECT_NEAR(lineHeight(), 2 * line96, 2) << "the font is scaled with them";

    moveTo(96, {799, 361, 799 + 321, 361 + 357});
    EXPECT_EQ(outer(), "799,361 321x357");
    EXPECT_EQ(placeOf(按钮1), "24,184 112x56");
    EXPECT_EQ(placeOf(按钮2), "176,184 112x56");
    EXPECT_EQ(placeOf(编辑框1), "16,64 280x88");
    EXPECT_EQ(lineHeight(), line96);
}

} // namespace

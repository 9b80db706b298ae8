// The Win32 back end in this process, on the session's display: when the window moves to a
// monitor of another DPI (WM_DPICHANGED), it takes the rectangle the system suggests and lays its
// controls and their font out again at that DPI, and back again. The display itself is at 96 DPI.
#include "in_process.h"
#include "runtime/runtime.h"
#include "runtime/testing.h"
#include "runtime/win32/win32_platform.h"
#include "ui/main_window.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

std::string rectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
           std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

class DpiChanged : public InProcessWindow {
  protected:
    void SetUp() override {
        // As the manifest asks of the program; this test executable has none.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        startProgram();
        ASSERT_NE(window, nullptr);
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

namespace {

// Each window keeps its own DPI and font: two windows, one moved to a monitor of 192 DPI while
// the other stays at 96, and the moved one's font freed when that window goes.
// A window titled so, with one edit box (identifier 2) in it.
constexpr std::array<Entry, 2> windowWithEditBox(const char* title) {
    return {{{.id = 1,
              .kind = Kind::window,
              .name = "",
              .width = 200,
              .height = 120,
              .flags = {.visible = true},
              .window = {.title = title}},
             {.id = 2,
              .kind = Kind::editBox,
              .name = "e",
              .left = 8,
              .top = 8,
              .width = 150,
              .height = 40,
              .flags = {.visible = true}}}};
}
constexpr auto kWindowA = windowWithEditBox("a");
constexpr auto kWindowB = windowWithEditBox("b");
constexpr WindowDescription kTwoWindows[] = {{.id = 1, .entries = kWindowA},
                                             {.id = 2, .entries = kWindowB}};

struct Shown {
    HWND window;
    HWND edit;
    HFONT font() const { return reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)); }
    int line() const {
        RECT r{};
        GetClientRect(edit, &r);
        return r.bottom - r.top;
    }
};

TEST(DpiPerWindow, EachWindowKeepsItsOwnDpiAndFontAndFreesItWhenItGoes) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    auto platform = std::make_unique<rt::win32::Win32Platform>(GetModuleHandleW(nullptr));
    rt::attachPlatform(platform.get());
    rt::testing::resetRuntime();
    rt::testing::overrideWindowData(kTwoWindows);
    initRuntime();
    loadStartupWindow(1);
    loadStartupWindow(2);
    auto shown = [](std::uint32_t windowId, const wchar_t* title) {
        const HWND window = FindWindowW(L"RuntimeWindow", title);
        const auto edit = static_cast<int>(rt::elementOf({windowId, 2}));
        return Shown{window, GetDlgItem(window, edit)};
    };
    const Shown a = shown(1, L"a");
    const Shown b = shown(2, L"b");
    ASSERT_NE(a.edit, nullptr);
    ASSERT_NE(b.edit, nullptr);
    const int line96 = b.line();
    const HFONT font96 = b.font();

    RECT suggested{100, 50, 100 + 400, 50 + 240};
    SendMessageW(a.window, WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
    const HFONT font192 = a.font();
    EXPECT_NE(font192, font96) << "the moved window has a font of its own";
    EXPECT_NEAR(a.line(), 2 * line96, 2) << "the moved window's line is scaled";
    EXPECT_EQ(b.font(), font96) << "the other window keeps its font";
    // Measured again, the other window's line is still the one of its own font.
    SetWindowPos(b.edit, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(b.line(), line96) << "the other window's line took the moved window's font";

    DestroyWindow(a.window);
    EXPECT_EQ(GetObjectType(font192), 0u) << "the moved window's font outlived the window";
    EXPECT_EQ(GetObjectType(b.font()), static_cast<DWORD>(OBJ_FONT));
    EXPECT_EQ(b.line(), line96);

    DestroyWindow(b.window);
    rt::testing::resetRuntime();
    platform.reset();
    rt::attachPlatform(nullptr);
}

} // namespace

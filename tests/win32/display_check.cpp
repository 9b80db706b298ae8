// Every test here makes windows on the session's display. Where the system cannot make a window
// at all (no display driver, a desktop process that failed to start), the run time's report of
// the failure would end the process in the middle of the first test without a word; this check
// says so once, before any test runs, and the tests are skipped.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

class WindowsCanBeMade : public ::testing::Environment {
  public:
    void SetUp() override {
        HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(probe, nullptr)
            << "no window can be made here: the display or the system's desktop is not working";
        DestroyWindow(probe);
    }
};

[[maybe_unused]] const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new WindowsCanBeMade);

} // namespace

// A top-level window: the styles for the look the core derived, and the window classes of the
// run time (the window's own, and the hidden one a timer component lives in).
#pragma once

#include "runtime/platform.h"
#include "runtime/win32/win32_api.h"

namespace rt::win32 {

inline constexpr wchar_t kWindowClass[] = L"RuntimeWindow";
inline constexpr wchar_t kTimerClass[] = L"RuntimeTimer";

DWORD windowStyleOf(const WindowLook& look);
DWORD windowExStyleOf(const WindowLook& look);

// Registers both classes once, and unregisters them when it goes. The icons come with the
// window class and nowhere else: the title bar and the task bar take them from there.
class WindowClasses {
  public:
    explicit WindowClasses(HINSTANCE instance) : instance_(instance) {}
    ~WindowClasses();
    WindowClasses(const WindowClasses&) = delete;
    WindowClasses& operator=(const WindowClasses&) = delete;

    bool registerOnce(WNDPROC windowProc, WNDPROC timerProc, HICON bigIcon, HICON smallIcon);

  private:
    HINSTANCE instance_;
    bool registered_ = false;
};

} // namespace rt::win32

// The window's icons, from the program's icon resource DEFAULT_ICON: one 128 x 128 picture that
// the system scales to the two sizes a window uses (32 and 16 at 96 DPI, more at higher
// settings). A program without the resource gets no icons, and its window opens all the same.
#pragma once

#include "runtime/win32/win32_api.h"

namespace rt::win32 {

class WindowIcons {
  public:
    explicit WindowIcons(HINSTANCE instance);
    ~WindowIcons();
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;

    HICON bigIcon() const { return bigIcon_; }
    HICON smallIcon() const { return smallIcon_; }

  private:
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
};

} // namespace rt::win32

// The Win32 back end: USER32 and GDI32, nothing heavier (the accessibility objects' DLLs are
// loaded only when a screen reader asks; see win32_accessibility.h).
//
// Every element the core names is a real HWND: the window is of our own class (win32_window),
// buttons and the edit box are the system's BUTTON and EDIT controls (win32_edit_box), and a
// timer component is a hidden child window of our own class that carries its platform timer
// (win32_timer). Texts arrive as GBK and are converted from code page 936 to UTF-16 at the
// boundary (win32_text) and shown with the W functions, so the captions read the same on a
// Windows of any language. Keys are translated in win32_keys, the icons are win32_icon's, and
// each window's DPI, its font and the scaling of places and sizes to it are win32_dpi's.
//
// What the back end reports upward: BN_CLICKED, WM_TIMER (a timer's wake-up), key presses before
// the focused control sees them, focus changes of the controls, the window's activation and
// deactivation, and its destruction. It keeps no rule of its own.
#pragma once

#include "runtime/platform.h"

#include "runtime/win32/win32_api.h"
#include "runtime/win32/win32_dpi.h"
#include "runtime/win32/win32_icon.h"
#include "runtime/win32/win32_timer.h"
#include "runtime/win32/win32_window.h"

#include <map>
#include <memory>
#include <string_view>

namespace rt::win32 {

class Win32Platform : public Platform {
  public:
    explicit Win32Platform(HINSTANCE instance);
    ~Win32Platform() override;
    Win32Platform(const Win32Platform&) = delete;
    Win32Platform& operator=(const Win32Platform&) = delete;

    Rect primaryScreen() override;
    bool createWindow(ElementId window, const WindowLook& look, Rect outer) override;
    bool createButton(ElementId window, ElementId button, Rect place, std::string_view caption,
                      bool disabled) override;
    bool createEditBox(ElementId window, ElementId edit, Rect place, std::string_view content,
                       bool disabled) override;
    bool createTimer(ElementId window, ElementId timer) override;
    Size outerSize(ElementId window) override;
    void setOuterRect(ElementId window, Rect outer) override;
    void showElement(ElementId element) override;
    void showWindow(ElementId window) override;
    void setEnabled(ElementId element, bool enabled) override;
    void setText(ElementId element, std::string_view gbk) override;
    ClockTime now() override;
    // Tests: moves the timer clock by this much, as a machine waking from a long sleep sees it.
    void shiftClockForTesting(ClockTime by) { clockShift_ += by; }
    void armTimer(ElementId timer, std::int64_t delayMs) override;
    void cancelTimer(ElementId timer) override;
    void setFocus(ElementId element) override;
    ElementId focusedElement(ElementId window) override;
    void closeWindow(ElementId window) override;
    void runLoop() override;
    void postQuit(std::int32_t code) override;
    void showErrorBox(ConstText gbkCaption, ConstText gbkText) override;
    [[noreturn]] void exitProcess(std::uint32_t code) override;

  private:
    // The native side of one element; its kind and window are the core's (rt::kindOf, windowOf).
    struct Native {
        Win32Platform* owner = nullptr;
        ElementId id = 0;
        HWND hwnd = nullptr;
        WNDPROC controlProc = nullptr; // the system control's own procedure, under our subclass
        Rect place{};                  // at 96 DPI: the window's outer rectangle, a control's place
        std::unique_ptr<DpiFont> font{}; // windows: their DPI and the font their controls share
    };

    static Native* nativeOf(HWND hwnd, UINT message, LPARAM lParam);
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK timerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT onWindowMessage(Native& window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onControlMessage(Native& control, UINT message, WPARAM wParam, LPARAM lParam);

    // The DPI and font of the window an element belongs to.
    const DpiFont& fontOf(ElementId element);
    // The window has moved to a monitor of this DPI: the frame to the suggested rectangle (or to
    // its own place, scaled), every control to its place, scaled, and a font made for that DPI
    // with them; the old font goes once no control uses it.
    void applyDpi(Native& window, UINT dpi, const RECT* suggested);

    Native* find(ElementId id);
    Native* nativeOfHwnd(HWND hwnd);
    bool createControl(ElementId window, ElementId id, const wchar_t* className, DWORD style,
                       DWORD exStyle, Rect place, std::string_view text);
    // A key press on its way to one of our elements; true when the core consumed it.
    bool filterKey(const MSG& message);
    [[noreturn]] void reportSystemFailure();

    HINSTANCE instance_;
    DpiFont systemFont_; // for a window's creation, before it knows its monitor
    WindowIcons icons_;
    WindowClasses classes_;
    TimerClock clock_;
    ClockTime clockShift_{};
    bool focusingWindowItself_ = false; // setFocus is giving the focus to a window
    // Nodes never move, so an HWND can carry a pointer to its native side for its whole life.
    std::map<ElementId, Native> elements_;
};

} // namespace rt::win32

// The Win32 back end: USER32 and GDI32, nothing heavier (the accessibility objects' DLLs are
// loaded only when a screen reader asks; see win32_accessibility.h).
//
// Every element the core names is a real HWND: the window is of our own class, buttons and the
// edit box are the system's BUTTON and EDIT controls, and a timer component is a hidden child
// window of our own class that carries its platform timer (identifier 1000). Texts arrive as GBK
// and are converted from code page 936 to UTF-16 here, at the boundary, and shown with the W
// functions, so the captions read the same on a Windows of any language.
//
// What the back end reports upward: BN_CLICKED, WM_TIMER (a timer's wake-up), key presses before
// the focused control sees them, focus changes of the controls, the window's activation and
// deactivation, and its destruction. It keeps no rule of its own.
//
// The process is per-monitor DPI aware (its manifest says so): places and sizes cross the
// interface at 96 DPI, as the window description has them, and are scaled here to the DPI of the
// monitor the window is on, together with the font; WM_DPICHANGED scales them again when the
// window moves to a monitor of another DPI. At 96 DPI nothing is scaled.
#pragma once

#include "runtime/platform.h"

#include "runtime/win32/win32_api.h"

#include <map>
#include <string>
#include <string_view>

namespace rt::win32 {

class Win32Platform final : public Platform {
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
    enum class ElementKind : std::uint8_t { window, button, editBox, timer };

    struct Element {
        Win32Platform* owner = nullptr;
        ElementId id = 0;
        ElementKind kind = ElementKind::window;
        ElementId window = 0;
        HWND hwnd = nullptr;
        WNDPROC controlProc = nullptr; // the system control's own procedure, under our subclass
        Rect place{};                  // at 96 DPI: the window's outer rectangle, a control's place
        bool armed = false;            // timers: a wake-up is armed
    };

    static Element* elementOf(HWND hwnd, UINT message, LPARAM lParam);
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK timerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT onWindowMessage(Element& window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onControlMessage(Element& control, UINT message, WPARAM wParam, LPARAM lParam);
    void onTimer(Element& timer);

    // From 96 DPI to the window's monitor's DPI, and back.
    int scaled(int value) const { return MulDiv(value, static_cast<int>(dpi_), kBaseDpi); }
    int unscaled(int value) const { return MulDiv(value, kBaseDpi, static_cast<int>(dpi_)); }
    // Takes the font and the line height for dpi_.
    void useFontForDpi();
    // The window has moved to a monitor of this DPI: the frame to the suggested rectangle (or to
    // its own place, scaled), every control to its place, scaled, and the font with them.
    void applyDpi(Element& window, UINT dpi, const RECT* suggested);

    bool registerClasses();
    Element* find(ElementId id);
    Element* elementOfHwnd(HWND hwnd);
    bool createControl(ElementId window, ElementId id, ElementKind kind, const wchar_t* className,
                       DWORD style, DWORD exStyle, Rect place, std::string_view text);
    // A key press on its way to one of our elements; true when the core consumed it.
    bool filterKey(const MSG& message);
    [[noreturn]] void reportSystemFailure();

    static constexpr int kBaseDpi = 96;

    HINSTANCE instance_;
    UINT systemDpi_ = kBaseDpi; // what the stock font and the screen metrics were made for
    UINT dpi_ = kBaseDpi;       // the window's monitor's
    HFONT font_ = nullptr;      // the stock DEFAULT_GUI_FONT at the system DPI, else our own
    HICON bigIcon_ = nullptr;
    HICON smallIcon_ = nullptr;
    int lineHeight_ = 0; // one line of text in the default GUI font
    LARGE_INTEGER frequency_{};
    ClockTime clockShift_{};
    bool classesRegistered_ = false;
    bool focusingWindowItself_ = false; // setFocus is giving the focus to a window
    bool reporting_ = false; // the error box is up: the windows take no input and stay open
    // Nodes never move, so an HWND can carry a pointer to its element for its whole life.
    std::map<ElementId, Element> elements_;
};

} // namespace rt::win32

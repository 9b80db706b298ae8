// The narrow interface between the run-time core and a windowing system.
//
// Calls go down through Platform: a back end creates, shows, enables and labels native elements,
// arms timers, runs the loop and shows the error box. It keeps no rule of its own: placement,
// property semantics, tab order, the keyboard rules, focus memory and event delivery are the
// core's. Events come up through the rt::input functions below and nowhere else; a back end never
// calls a program handler itself.
//
// Texts cross this interface as GBK bytes. A back end converts them from code page 936 to the
// toolkit's Unicode form when it shows them, and back when a test reads them.
//
// Back ends: runtime/qt (Qt 6 Widgets), runtime/win32 (USER32/GDI32), runtime/sim (a simulated
// platform with a virtual clock, driven by the tests).
#pragma once

#include "runtime/runtime.h"
#include "runtime/schedule.h"
#include "runtime/window_description.h"

#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Names one native element (a window or a component); handed out by the core, never 0.
using ElementId = std::uint32_t;

struct Size {
    std::int32_t width = 0, height = 0;
    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    friend constexpr bool operator==(Rect, Rect) = default;
};

// What a top-level window looks like, derived by the core from the window settings.
struct WindowLook {
    ConstText title = "";
    bool fixedFrame = true; // no sizing border
    bool titleBar = true;
    bool systemMenu = true; // system menu and close box
    bool minimizeBox = true;
    bool maximizeBox = false;
    bool taskBarButton = true;
    bool alwaysOnTop = false;
};

enum class Key : std::uint8_t { other, tab, escape, enter, f1, space };

enum Modifier : std::uint8_t { kNoModifier = 0, kShift = 1, kControl = 2, kAlt = 4 };
using Modifiers = std::uint8_t;

class Platform {
  public:
    virtual ~Platform() = default;

    // The whole primary monitor (not its work area) and where it sits in the desktop: with
    // several monitors the primary need not start at 0,0.
    virtual Rect primaryScreen() = 0;

    // Creation: every element is created hidden. A false result means the windowing system
    // refused; the core reports it.
    virtual bool createWindow(ElementId window, const WindowLook& look, Rect outer) = 0;
    // A push button, caption centred both ways and allowed to wrap, default GUI font.
    virtual bool createButton(ElementId window, ElementId button, Rect place,
                              std::string_view caption, bool disabled) = 0;
    // A single-line, read-only edit box with a sunken edge, black on white (not greyed), its one
    // line vertically centred; selectable and copyable, never editable by the user.
    virtual bool createEditBox(ElementId window, ElementId edit, Rect place,
                               std::string_view content, bool disabled) = 0;
    // The hidden element a timer component arms its platform timer on.
    virtual bool createTimer(ElementId window, ElementId timer) = 0;

    // The window's outer size as the windowing system has it now, frame included.
    virtual Size outerSize(ElementId window) = 0;
    virtual void setOuterRect(ElementId window, Rect outer) = 0;

    // Shows a component without activating it.
    virtual void showElement(ElementId element) = 0;
    // Shows the window normally; this activates it, and the back end reports the activation.
    virtual void showWindow(ElementId window) = 0;

    virtual void setEnabled(ElementId element, bool enabled) = 0;
    // Replaces the whole text shown; sets no caret, selection or scroll position.
    virtual void setText(ElementId element, std::string_view gbk) = 0;

    // The clock timers run on: monotonic, counting the time the machine slept or the process was
    // stopped, and never the wall clock.
    virtual ClockTime now() = 0;
    // Arms the timer element's one wake-up, delayMs from now (the platform timer identifier is
    // 1000 where the system needs one); a system timer that repeats is stopped as it wakes up.
    // The wake-up is reported with input::timerExpired; the core then raises whatever has fallen
    // due and arms the next one. Arming an armed timer replaces its wake-up. A wake-up may come
    // late, and even a little early: the core reads the clock.
    //
    // Stale wake-ups are harmless: one may still arrive after cancelTimer, after the timer was
    // armed again, or while the error box is up (it was on its way already). The core knows which
    // timers it has armed and lets such a wake-up raise nothing, so a back end passes every
    // wake-up up as it comes and keeps no armed flag or filter of its own.
    //
    // The core cancels every timer it armed: when the program stops it, when its window is
    // destroyed (from input::windowDestroyed) and when the error report holds the program. A back
    // end never stops a timer on its own, and may leave a destroyed window's timer armed.
    virtual void armTimer(ElementId timer, std::int64_t delayMs) = 0;
    virtual void cancelTimer(ElementId timer) = 0;

    // Gives the keyboard focus to a component; given the window itself, no component of it has
    // the focus and the keys go to the window.
    virtual void setFocus(ElementId element) = 0;
    // The component that has the keyboard focus in the window, or 0.
    virtual ElementId focusedElement(ElementId window) = 0;

    // Closes the window exactly as its close box does: it and its components are destroyed,
    // and the back end reports input::windowDestroyed.
    virtual void closeWindow(ElementId window) = 0;

    // Takes and dispatches the thread's messages until the quit request.
    virtual void runLoop() = 0;
    virtual void postQuit(std::int32_t code) = 0;

    // A modal box with no owner, this caption, an error icon and one OK button; returns when the
    // user dismisses it. Messages go on being dispatched meanwhile, and whatever they raise still
    // comes up through rt::input: the core holds the program while the box is up, so a back end
    // filters nothing for it. It must not lean on the run time's text heap, which may be the very
    // thing that failed.
    virtual void showErrorBox(ConstText gbkCaption, ConstText gbkText) = 0;

    [[noreturn]] virtual void exitProcess(std::uint32_t code) = 0;
};

// Installs the back end before anything else runs; the core does not own it.
void attachPlatform(Platform* platform);
Platform& platform();

// Where the program is in its life. The core alone keeps it; a back end that needs it asks.
//   loading:   from the start until the first window is built, and again while a window is
//              built; events raised meanwhile do not reach the program.
//   running:   events reach the program's handlers, one at a time.
//   reporting: the error report is up. The program is held: no tick, no click, no key and no
//              close request gets through, and the process ends when the box goes.
//   ending:    endProgram has begun; nothing reaches the program any more.
enum class Phase : std::uint8_t { loading, running, reporting, ending };
Phase phase();

// The program's entry: returns its exit code once its message loop has ended.
using ProgramEntry = std::int32_t (*)();

// All a host entry point does once it has made its back end: attaches it, runs the program's
// entry (a refused allocation anywhere inside ends in the error report), ends it through
// endProgram (the exit routines run) and returns the program's exit code, which the host then
// ends the process with. The run time knows the program only through the entry it is given.
std::int32_t run(Platform& backEnd, ProgramEntry entry);

// The same in two halves, for a host that acts as the user between start-up and loop (a test, a
// benchmark). start attaches the back end and runs open, the program's start-up short of the
// loop; finish runs the message loop while a window is open, then ends the program through
// endProgram and returns the exit code 0, as the program's entry does after its loop. Either
// half guards what it runs as run does.
void start(Platform& backEnd, Routine open);
std::int32_t finish();

// The way up: every event a back end sees enters the core here.
namespace input {
void click(ElementId button);
// The wake-up armed for a timer element has come.
void timerExpired(ElementId timer);
// A key press aimed at target (the focused component, or the window when none has the focus),
// before that element sees it. Returns true when the core consumed it; the back end then drops
// it, otherwise it goes on to the element as usual (Space clicks a focused button).
bool key(ElementId target, Key key, Modifiers modifiers);
void focusChanged(ElementId element, bool gained);
void windowActivated(ElementId element);
void windowDeactivated(ElementId element);
// The user (or the system on the user's behalf) asks to close the window: its close box, the
// system menu's Close, the window manager. Returns whether it may close; the back end then
// destroys it, or leaves it as it is. The core's own Esc closes through Platform::closeWindow.
bool closeRequested(ElementId window);
// The window is being destroyed, its components with it; called once, while they still exist.
void windowDestroyed(ElementId element);
} // namespace input

// A std::bad_alloc caught where a back end calls into the core (a slot, a window procedure, the
// host entry point) ends here, in the error report "分配 %d 字节内存失败!" with the size of the
// request that operator new refused (-1 when the exception came from elsewhere and no size is
// known), and never in std::terminate.
[[noreturn]] void reportAllocationFailure();

// Runs body; an allocation refused anywhere inside it ends in the error report.
template <typename Body> decltype(auto) guarded(Body&& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        reportAllocationFailure();
    }
}

// The element table is the core's: every element it hands out keeps its component, its kind and
// its window for good, destroyed or not. A back end keeps only its native handle and native state
// per element, and asks here for the rest.
ElementId elementOf(ComponentRef component); // 0 when the component's window is not open
ComponentRef componentOf(ElementId element);
std::optional<Kind> kindOf(ElementId element); // none for an identifier never handed out
// The window element an element belongs to (a window's is itself); 0 for an unknown identifier.
ElementId windowOf(ElementId element);
// The component's name as its description gives it (GBK; empty for the window), known from the
// moment the core hands out the element, so a back end can read it while it creates the element.
ConstText nameOf(ElementId element);

} // namespace rt

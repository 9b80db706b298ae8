// A simulated windowing system with a virtual clock. It keeps real element state (texts, enabled,
// shown, focus, armed timers) and raises events through the same rt::input door as a real back
// end, so the core and the program cannot tell it from one. Tests drive it: advance the clock,
// click, press keys, close the window, and read what each element shows.
//
// The loop: runLoop() runs the test's script (the user's actions) and then expects the quit
// request; a script that leaves the window open fails the test instead of hanging it. Ending the
// process throws SimProcessExit, which the test catches.
#pragma once

#include "runtime/platform.h"
#include "runtime/testing.h"
#include "runtime/window_description.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace rt::sim {

struct SimProcessExit {
    std::uint32_t code;
};

// What the simulated platform saw, in order, for expected-sequence tables: each back-end call,
// and (Op::event) each event the core let through to the program or dropped.
enum class Op : std::uint8_t {
    create, // an element
    place,  // a window's outer rectangle set again
    show,
    enable, // value "1" or "0"
    text,   // value the text
    arm,    // a timer's wake-up; value the delay in ms
    cancel,
    focus,
    close,
    quit,  // value the quit code
    event, // value the event, with " unbound" or " dropped" when no handler ran
};
std::string_view nameOf(Op op);

struct Call {
    Op op;
    ComponentRef target; // {0, 0} where the call names no component
    std::string value;
    friend bool operator==(const Call&, const Call&) = default;
};

class SimPlatform final : public Platform {
  public:
    // The simulated system's state of one element; its kind and window are the core's.
    struct Element {
        Rect rect{};
        std::string text;
        bool enabled = true;
        bool shown = false;
        bool alive = true;
        std::optional<std::int64_t> wakeAtMs; // a timer's armed wake-up
    };

    // --- the test's controls -----------------------------------------------------------------
    std::int64_t nowMs() const { return nowMs_; }
    // Moves the virtual clock forward, raising every timer wake-up that falls due on the way, in
    // order, each at its own time: a machine that keeps running.
    void advance(std::int64_t ms);
    // The clock moves on while nothing runs (the process stopped or busy, the machine asleep).
    // The wake-ups that fell due meanwhile come at the next advance, all at once, unless an input
    // is handled first.
    void stall(std::int64_t ms);
    // A mouse click: reaches the button only if it is alive, shown and enabled.
    void click(ComponentRef button);
    // A key press on whatever has the focus (the window when no component has it).
    void pressKey(Key key, Modifiers modifiers = kNoModifier);
    void pressCloseBox(ComponentRef window);
    void deactivate(ComponentRef window);
    void activate(ComponentRef window);

    // What the user sees.
    const Element* element(ComponentRef component) const;
    std::string textOf(ComponentRef component) const;
    bool enabledOf(ComponentRef component) const;
    std::optional<ComponentRef> focus() const;
    bool armedOf(ComponentRef timer) const;
    // Wake-ups armed and still to come, a destroyed window's timers included; and how many
    // wake-ups have come so far.
    std::size_t pendingWakeUps() const;
    std::size_t wakeUps = 0;

    // Every back-end call and event so far, and a way to start a fresh record.
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Events reach the record from the core's delivery observer (the test fixture installs it).
    void recordEvent(ComponentRef component, Event event, testing::Delivery delivery);

    // The user's actions while the loop runs.
    std::function<void()> script;
    // Runs while the error box is up (the box's own wait dispatches events).
    std::function<void()> whileErrorBoxShown;
    std::vector<std::string> errorBoxes;
    std::vector<std::string> errorBoxCaptions;

    // The primary monitor's place in the desktop.
    Rect screen{0, 0, 1920, 1080};
    bool refuseWindowCreation = false;
    std::optional<ComponentRef> refuseComponentCreation;
    // Frame pixels the simulated window manager adds on its own to the outer size at creation.
    Size extraFrame{0, 0};
    std::optional<std::int32_t> quitCode;

    // --- Platform ------------------------------------------------------------------------------
    Rect primaryScreen() override { return screen; }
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
    void armTimer(ElementId timer, std::int64_t delayMs) override;
    void cancelTimer(ElementId timer) override;
    void setFocus(ElementId element) override;
    ElementId focusedElement(ElementId window) override;
    void closeWindow(ElementId window) override;
    void runLoop() override;
    void postQuit(std::int32_t code) override;
    void showErrorBox(ConstText gbkCaption, ConstText gbkText) override;
    [[noreturn]] void exitProcess(std::uint32_t code) override;

    WindowLook lastLook{};

  private:
    bool create(ElementId id, Element e);
    bool createControl(ElementId id, Rect place, std::string_view text, bool disabled);
    void record(Op op, ElementId element, std::string value = {});
    Element* find(ElementId id);
    const Element* find(ElementId id) const;

    std::map<ElementId, Element> elements_;
    std::vector<Call> calls_;
    std::int64_t nowMs_ = 0;
    ElementId focus_ = 0;
    bool active_ = false;
};

} // namespace rt::sim

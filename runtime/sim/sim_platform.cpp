/*
 * Implements the simulated back end as a map from element id to element state, kept in id order.
 * Each Platform call changes that state and appends a Call, named by component, to the record the
 * tests compare against. The virtual clock is a millisecond count that moves only through advance
 * and stall, and armTimer stores an absolute wake time that advance later delivers through
 * rt::input. A closed window's elements are marked dead rather than erased: find hides them, but
 * advance and pendingWakeUps still see their wake-ups.
 */
#include "runtime/sim/sim_platform.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace rt::sim {

// Dead elements stay in the map, so every Platform call on them quietly does nothing.
SimPlatform::Element* SimPlatform::find(ElementId id) {
    const auto it = elements_.find(id);
    return it != elements_.end() && it->second.alive ? &it->second : nullptr;
}

const SimPlatform::Element* SimPlatform::find(ElementId id) const {
    const auto it = elements_.find(id);
    return it != elements_.end() && it->second.alive ? &it->second : nullptr;
}

// Indexed by the Op's value, so the names must stay in the enum's declaration order.
std::string_view nameOf(Op op) {
    constexpr std::string_view kNames[] = {"create", "place", "show",  "enable", "text", "arm",
                                           "cancel", "focus", "close", "quit",   "event"};
    return kNames[static_cast<std::size_t>(op)];
}

// The record names components rather than element ids, so expected-sequence tables read in the
// program's own terms.
void SimPlatform::record(Op op, ElementId element, std::string value) {
    calls_.push_back({op, componentOf(element), std::move(value)});
}

// Indexed by the event's value, so this order must follow Event's.
void SimPlatform::recordEvent(ComponentRef component, Event event, testing::Delivery delivery) {
    constexpr std::string_view kEvents[] = {"click", "tick", "contentChanged", "gotFocus",
                                            "lostFocus"};
    std::string value(kEvents[static_cast<std::size_t>(event)]);
    if (delivery == testing::Delivery::unbound) {
        value += " unbound";
    } else if (delivery == testing::Delivery::dropped) {
        value += " dropped";
    }
    calls_.push_back({Op::event, component, std::move(value)});
}

bool SimPlatform::create(ElementId id, Element e) {
    // The refusal matches by component, so a test can fail the creation of a single named
    // component (or of a window, through its {window, 0} ref). A refused creation records nothing.
    if (refuseComponentCreation && *refuseComponentCreation == componentOf(id)) {
        return false;
    }
    // Assignment replaces any earlier entry under this id, a dead one included, and the new entry
    // is alive.
    elements_[id] = std::move(e);
    record(Op::create, id);
    return true;
}

bool SimPlatform::createWindow(ElementId window, const WindowLook& look, Rect outer) {
    if (refuseWindowCreation) {
        return false;
    }
    lastLook = look;
    Element e;
    // The size the core asked for grows by the frame, e.g. 400x300 with extraFrame {8, 30} is
    // stored as 408x330. outerSize then reports that size back to the core.
    e.rect = {outer.left, outer.top, outer.width + extraFrame.width,
              outer.height + extraFrame.height};
    e.text = look.title;
    return create(window, std::move(e));
}

bool SimPlatform::createButton(ElementId /*window*/, ElementId button, Rect place,
                               std::string_view caption, bool disabled) {
    return createControl(button, place, caption, disabled);
}

bool SimPlatform::createEditBox(ElementId /*window*/, ElementId edit, Rect place,
                                std::string_view content, bool disabled) {
    return createControl(edit, place, content, disabled);
}

bool SimPlatform::createControl(ElementId id, Rect place, std::string_view text, bool disabled) {
    Element e;
    e.rect = place;
    e.text = text;
    e.enabled = !disabled;
    return create(id, std::move(e));
}

bool SimPlatform::createTimer(ElementId /*window*/, ElementId timer) {
    return create(timer, Element{});
}

// An unknown or dead window reads as size 0x0.
Size SimPlatform::outerSize(ElementId window) {
    const Element* e = find(window);
    return e != nullptr ? Size{e->rect.width, e->rect.height} : Size{};
}

void SimPlatform::setOuterRect(ElementId window, Rect outer) {
    if (Element* e = find(window)) {
        e->rect = outer;
        record(Op::place, window);
    }
}

void SimPlatform::showElement(ElementId element) {
    if (Element* e = find(element)) {
        e->shown = true;
        record(Op::show, element);
    }
}

void SimPlatform::showWindow(ElementId window) {
    if (Element* e = find(window)) {
        e->shown = true;
        record(Op::show, window);
        // Showing a window also activates it, the way a window manager activates a newly shown
        // window.
        active_ = true;
        input::windowActivated(window);
    }
}

void SimPlatform::setEnabled(ElementId element, bool enabled) {
    Element* e = find(element);
    if (e == nullptr) {
        return;
    }
    e->enabled = enabled;
    record(Op::enable, element, enabled ? "1" : "0");
}

void SimPlatform::setText(ElementId element, std::string_view gbk) {
    if (Element* e = find(element)) {
        e->text = gbk;
        record(Op::text, element, std::string(gbk));
    }
}

// Only whole milliseconds: nowMs_ 250 reads as 250,000,000 ns.
ClockTime SimPlatform::now() {
    return std::chrono::milliseconds(nowMs_);
}

void SimPlatform::armTimer(ElementId timer, std::int64_t delayMs) {
    if (Element* e = find(timer)) {
        // Absolute time, and re-arming overwrites it, so each timer has at most one wake-up
        // pending. A delay of 0 falls due at the next advance, even advance(0).
        e->wakeAtMs = nowMs_ + delayMs;
        record(Op::arm, timer, std::to_string(delayMs));
    }
}

void SimPlatform::cancelTimer(ElementId timer) {
    if (Element* e = find(timer)) {
        e->wakeAtMs.reset();
        record(Op::cancel, timer);
    }
}

void SimPlatform::setFocus(ElementId element) {
    const Element* e = find(element);
    if (e == nullptr || !e->enabled) {
        return;
    }
    // Focusing the window itself means no component has the focus, which is stored as 0.
    const ElementId now = kindOf(element) == Kind::window ? 0 : element; // the window: none
    // Setting the focus that is already held raises no events.
    if (now == focus_) {
        return;
    }
    const ElementId old = focus_;
    focus_ = now;
    record(Op::focus, element);
    // Loss is raised before gain, as in a focus move.
    if (old != 0) {
        input::focusChanged(old, false);
    }
    if (now != 0) {
        input::focusChanged(now, true);
    }
}

ElementId SimPlatform::focusedElement(ElementId window) {
    const Element* e = find(focus_);
    // Reports nothing while the simulated system is inactive or while the focus lies in another
    // window.
    return e != nullptr && windowOf(focus_) == window && active_ ? focus_ : 0;
}

void SimPlatform::closeWindow(ElementId window) {
    if (find(window) == nullptr) {
        return;
    }
    record(Op::close, window);
    input::windowDestroyed(window);
    // Marked dead in place, so a wake-up that is already armed is still delivered by advance.
    for (auto& [id, e] : elements_) {
        if (windowOf(id) == window) {
            e.alive = false; // an armed timer stays armed: cancelling it is the core's
        }
    }
    // Drops a focus that pointed into the closed window, without raising a lost-focus event.
    if (focus_ != 0 && find(focus_) == nullptr) {
        focus_ = 0;
    }
}

void SimPlatform::runLoop() {
    if (script) {
        script();
    }
    if (!quitCode) {
        throw std::runtime_error("the loop would never end: a window is still open");
    }
}

void SimPlatform::postQuit(std::int32_t code) {
    quitCode = code;
    record(Op::quit, 0, std::to_string(code));
}

void SimPlatform::showErrorBox(ConstText gbkCaption, ConstText gbkText) {
    errorBoxCaptions.emplace_back(gbkCaption);
    errorBoxes.emplace_back(gbkText);
    // The hook runs before the box returns, so anything the test raises there reaches the core
    // while the error report is on screen.
    if (whileErrorBoxShown) {
        whileErrorBoxShown();
    }
}

void SimPlatform::exitProcess(std::uint32_t code) {
    // Throwing unwinds to the test instead of ending the test process.
    throw SimProcessExit{code};
}

// --- the test's controls ----------------------------------------------------------------------

void SimPlatform::advance(std::int64_t ms) {
    // Each pass delivers the earliest wake-up at or before `until`. On equal times the strict
    // comparison keeps the lowest id, since the map iterates in id order.
    const std::int64_t until = nowMs_ + ms;
    for (;;) {
        ElementId due = 0;
        std::int64_t earliest = std::numeric_limits<std::int64_t>::max();
        for (const auto& [id, e] : elements_) {
            // A system timer outlives its window unless it is cancelled: a dead element's
            // wake-up still comes.
            if (e.wakeAtMs && *e.wakeAtMs <= until && *e.wakeAtMs < earliest) {
                due = id;
                earliest = *e.wakeAtMs;
            }
        }
        if (due == 0) {
            break;
        }
        // A wake-up that fell due during a stall comes when the process runs again.
        nowMs_ = std::max(nowMs_, earliest);
        // Cleared before the core runs, so a re-arm made inside timerExpired survives. Lookup goes
        // straight into the map because the element may be dead.
        elements_[due].wakeAtMs.reset(); // one wake-up per arming
        ++wakeUps;
        // As a real back end does where it calls into the core: a refused allocation is reported.
        guarded([due] { input::timerExpired(due); });
    }
    // The clock ends exactly at `until`, whatever was delivered on the way.
    nowMs_ = until;
}

void SimPlatform::stall(std::int64_t ms) {
    nowMs_ += ms;
}

void SimPlatform::click(ComponentRef button) {
    const ElementId id = elementOf(button);
    const Element* e = find(id);
    if (e != nullptr && e->shown && e->enabled && kindOf(id) == Kind::button) {
        guarded([id] { input::click(id); });
    }
}

void SimPlatform::pressKey(Key key, Modifiers modifiers) {
    // With nothing focused, the key goes to the first alive, shown window in id order.
    ElementId target = focus_;
    if (target == 0) {
        for (const auto& [id, e] : elements_) {
            if (e.alive && kindOf(id) == Kind::window && e.shown) {
                target = id;
                break;
            }
        }
    }
    // When the core takes the key, it goes no further. Otherwise a plain space on an enabled
    // button clicks it, as the toolkit's default does.
    if (target == 0 || guarded([&] { return input::key(target, key, modifiers); })) {
        return;
    }
    const Element* e = find(target);
    if (key == Key::space && modifiers == kNoModifier && e != nullptr &&
        kindOf(target) == Kind::button && e->enabled) {
        guarded([target] { input::click(target); });
    }
}

void SimPlatform::pressCloseBox(ComponentRef window) {
    const ElementId id = elementOf(window);
    // The window closes only when the core agrees to the close request.
    if (find(id) != nullptr && input::closeRequested(id)) {
        closeWindow(id);
    }
}

void SimPlatform::deactivate(ComponentRef window) {
    const ElementId id = elementOf(window);
    // The core hears of the deactivation first, then loses the focus. active_ false makes
    // focusedElement answer 0 until activate runs.
    input::windowDeactivated(id);
    active_ = false;
    if (focus_ != 0) {
        const ElementId old = focus_;
        focus_ = 0;
        input::focusChanged(old, false);
    }
}

// Activation brings no focus back: focus_ stays 0 until setFocus runs.
void SimPlatform::activate(ComponentRef window) {
    active_ = true;
    input::windowActivated(elementOf(window));
}

const SimPlatform::Element* SimPlatform::element(ComponentRef component) const {
    return find(elementOf(component));
}

// A dead or unknown component reads as the empty text.
std::string SimPlatform::textOf(ComponentRef component) const {
    const Element* e = element(component);
    return e != nullptr ? e->text : std::string{};
}

bool SimPlatform::enabledOf(ComponentRef component) const {
    const Element* e = element(component);
    return e != nullptr && e->enabled;
}

std::optional<ComponentRef> SimPlatform::focus() const {
    if (find(focus_) == nullptr) {
        return std::nullopt;
    }
    return componentOf(focus_);
}

// Counts dead elements too, unlike armedOf, which sees only alive ones.
std::size_t SimPlatform::pendingWakeUps() const {
    return static_cast<std::size_t>(
        std::count_if(elements_.begin(), elements_.end(),
                      [](const auto& e) { return e.second.wakeAtMs.has_value(); }));
}

bool SimPlatform::armedOf(ComponentRef timer) const {
    const Element* e = element(timer);
    return e != nullptr && e->wakeAtMs.has_value();
}

} // namespace rt::sim

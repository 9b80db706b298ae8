// Timer components: what a period write does to the platform timer, and what a wake-up raises.
// The firing rule itself is PeriodicSchedule's (runtime/schedule.h).
#include "runtime/core_state.h"

#include <optional>

namespace rt::detail {

namespace {

// The one rule for stale wake-ups: a wake-up names an element, and raises something only while
// that element is a timer component that the core has armed (under this arming, when one is
// given). A wake-up that was on its way when its timer was cancelled, re-armed or destroyed (a
// handler may do any of these), finds nothing here.
Component* armedTimer(ElementId timer, Window** window, std::optional<std::uint32_t> arming = {}) {
    Component* c = componentOfElement(timer, window);
    const bool armed = c != nullptr && c->entry->kind == Kind::timer && c->armed &&
                       (!arming || c->arming == *arming);
    return armed ? c : nullptr;
}

// While a catch-up raises many expiries back to back, the texts they write are kept by the
// components at once, and each element is shown its last text once the catch-up is over: nobody
// can see a text in between, and the toolkit is spared a redraw per expiry.
class DeferredTexts {
  public:
    DeferredTexts() { ++state().textDeferral; }
    ~DeferredTexts() {
        --state().textDeferral;
        state().deferredTexts.clear();
    }
    DeferredTexts(const DeferredTexts&) = delete;
    DeferredTexts& operator=(const DeferredTexts&) = delete;

    static void show() {
        for (const ElementId element : state().deferredTexts) {
            const Component* c = componentOfElement(element);
            if (c != nullptr) {
                platform().setText(element, c->text);
            }
        }
        state().deferredTexts.clear();
    }
};

} // namespace

void applyPeriod(Component& timer, std::int32_t value) {
    if (value < 0) {
        value = 0;
    }
    if (value == timer.period) {
        return; // an armed timer keeps the part of its interval already elapsed
    }
    timer.period = value;
    if (timer.armed) {
        platform().cancelTimer(timer.element);
        timer.armed = false;
    }
    if (value > 0) {
        timer.schedule = PeriodicSchedule(platform().now(), value);
        timer.armed = true;
        ++timer.arming;
        platform().armTimer(timer.element, value);
    }
}

void cancelTimers(Window& window) {
    for (Component& c : window.components) {
        if (c.armed) {
            platform().cancelTimer(c.element);
            c.armed = false;
        }
    }
}

void timerWokeUp(ElementId timer) {
    Window* window = nullptr;
    Component* c = armedTimer(timer, &window);
    if (c == nullptr) {
        return;
    }
    const std::uint32_t arming = c->arming;
    const ClockTime now = platform().now();
    const std::uint64_t due = c->schedule.due(now);
    c->schedule.take(due);
    // The next wake-up is armed before anything is raised: a handler may cancel or re-arm the
    // timer, or never return (the error report's box, which holds every wake-up).
    platform().armTimer(timer, c->schedule.msUntilNext(now));
    if (due == 1) {
        deliver(*window, c, Event::tick);
    } else if (due > 1) {
        DeferredTexts deferred;
        for (std::uint64_t n = 0; n < due; ++n) {
            c = armedTimer(timer, &window, arming);
            if (c == nullptr) {
                break;
            }
            deliver(*window, c, Event::tick);
        }
        DeferredTexts::show();
    }
}

void catchUpTimers() {
    const ClockTime now = platform().now();
    std::vector<ElementId> late;
    for (const Window& w : state().windows) {
        for (const Component& c : w.components) {
            if (w.open && c.entry->kind == Kind::timer && c.armed && c.schedule.due(now) > 0) {
                late.push_back(c.element);
            }
        }
    }
    for (const ElementId timer : late) {
        timerWokeUp(timer);
    }
}

} // namespace rt::detail

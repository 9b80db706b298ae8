// The core proper: its one state, the look-ups, event delivery, property writes, start and end.
// Building a window is build.cpp, everything that comes up from a back end is input.cpp, the
// heap is heap.cpp, the error report report.cpp and the timers' firing rule schedule.cpp.
#include "runtime/core_state.h"
#include "runtime/test_seams.h"
#include "runtime/testing.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace rt::detail {

State& state() {
    // Never destroyed: a process that ends through the error report frees nothing one by one,
    // and what it holds stays reachable to the very end.
    static State& s = *new State;
    return s;
}

bool eventsSuspended() {
    return state().phase != Phase::running;
}

Component* findComponent(Window& window, std::uint32_t componentId) {
    for (Component& c : window.components) {
        if (c.entry->id == componentId) {
            return &c;
        }
    }
    return nullptr;
}

namespace {

struct Target {
    Window* window;
    Component* component; // null for the window itself
};

// Finds what a write names, reporting the write's own failures.
Target writeTarget(ComponentRef ref) {
    Window* window = findOpenWindow(ref.windowId);
    if (window == nullptr) {
        reportRuntimeError(msg::kWindowNotLoaded, 0, ref.windowId, ref.componentId);
    }
    if (ref.componentId == 0 || ref.componentId == window->description->entries.front().id) {
        return {window, nullptr};
    }
    Component* component = findComponent(*window, ref.componentId);
    if (component == nullptr) {
        reportRuntimeError(msg::kElementMissing, 0, ref.windowId, ref.componentId);
    }
    return {window, component};
}

} // namespace

const WindowDescription* findDescription(std::uint32_t windowId) {
    for (const WindowDescription& d : state().descriptions) {
        if (d.id == windowId) {
            return &d;
        }
    }
    return nullptr;
}

Window* findOpenWindow(std::uint32_t windowId) {
    for (Window& w : state().windows) {
        if (w.open && w.description->id == windowId) {
            return &w;
        }
    }
    return nullptr;
}

const ElementRecord* recordOf(ElementId element) {
    if (element == 0 || element > state().elements.size()) {
        return nullptr;
    }
    return &state().elements[element - 1];
}

Window* windowOfElement(ElementId element) {
    const ElementRecord* record = recordOf(element);
    return record != nullptr ? findOpenWindow(record->component.windowId) : nullptr;
}

Component* componentOfElement(ElementId element, Window** windowOut) {
    Window* window = windowOfElement(element);
    if (windowOut != nullptr) {
        *windowOut = window;
    }
    if (window == nullptr) {
        return nullptr;
    }
    for (Component& c : window->components) {
        if (c.element == element) {
            return &c;
        }
    }
    return nullptr;
}

void deliver(const Window& window, const Component* component, Event event) {
    const Entry& entry = component != nullptr ? *component->entry : window.description->entries[0];
    const ComponentRef ref{window.description->id, component != nullptr ? entry.id : 0};
    if (eventsSuspended()) {
        observeDelivery(ref, event, testing::Delivery::dropped);
        return;
    }
    Routine handler = nullptr;
    for (const EventBinding& binding : entry.bindings) {
        if (binding.event == event) {
            handler = binding.handler;
            break;
        }
    }
    observeDelivery(ref, event,
                    handler ? testing::Delivery::delivered : testing::Delivery::unbound);
    if (handler != nullptr) {
        // The handler's own writes may need memory the system no longer has (the component's
        // copy of a text, the toolkit's conversion of it): that ends in the report too.
        guarded(handler);
    }
}

} // namespace rt::detail

using namespace rt;
using namespace rt::detail;

namespace rt {

Phase phase() {
    return detail::state().phase;
}

void attachPlatform(Platform* p) {
    state().platform = p;
}

Platform& platform() {
    assert(state().platform != nullptr && "no back end attached");
    return *state().platform;
}

ElementId elementOf(ComponentRef component) {
    Window* window = findOpenWindow(component.windowId);
    if (window == nullptr) {
        return 0;
    }
    if (component.componentId == 0 ||
        component.componentId == window->description->entries.front().id) {
        return window->element;
    }
    Component* c = findComponent(*window, component.componentId);
    return c != nullptr ? c->element : 0;
}

ComponentRef componentOf(ElementId element) {
    const ElementRecord* record = recordOf(element);
    return record != nullptr ? record->component : ComponentRef{0, 0};
}

std::optional<Kind> kindOf(ElementId element) {
    const ElementRecord* record = recordOf(element);
    return record != nullptr ? std::optional(record->kind) : std::nullopt;
}

ElementId windowOf(ElementId element) {
    const ElementRecord* record = recordOf(element);
    return record != nullptr ? record->window : 0;
}

ConstText nameOf(ElementId element) {
    const ComponentRef ref = componentOf(element);
    const WindowDescription* description = findDescription(ref.windowId);
    if (description == nullptr) {
        return "";
    }
    for (const Entry& entry : description->entries) {
        if (entry.id == ref.componentId) {
            return entry.name;
        }
    }
    return "";
}

} // namespace rt

void initRuntime() {
    State& s = state();
    if (s.initialised) {
        return;
    }
    s.initialised = true;
    reserveEmergencyMemory();
    const std::span<const WindowDescription> data =
        windowDataOverride().value_or(programWindowData());
    if (!descriptionsValid(data)) {
        reportRuntimeError(msg::kBadWindowData, 0, 0, 0);
    }
    s.descriptions = data;
}

void registerExitRoutine(Routine routine) {
    if (routine == nullptr) {
        return;
    }
    auto& routines = state().exitRoutines;
    if (std::find(routines.begin(), routines.end(), routine) == routines.end()) {
        routines.push_back(routine);
    }
}

void runMessageLoop() {
    State& s = state();
    s.loopRunning = true;
    const bool anyOpen =
        std::any_of(s.windows.begin(), s.windows.end(), [](const Window& w) { return w.open; });
    if (!anyOpen) {
        return;
    }
    platform().runLoop();
}

void endProgram(std::uint32_t /*exitCode*/) {
    State& s = state();
    s.phase = Phase::ending;
    s.descriptions = {};
    // Taken out before they run, so that each runs at most once even if one of them ends up
    // here again.
    std::vector<Routine> routines = std::move(s.exitRoutines);
    s.exitRoutines.clear();
    for (Routine routine : routines) {
        routine();
    }
    releaseEmergencyMemory();
}

void writeProperty(ComponentRef component, Property property, ConstText value) {
    const Target t = writeTarget(component);
    Component* c = t.component;
    const bool fits =
        c != nullptr && ((property == Property::content && c->entry->kind == Kind::editBox) ||
                         (property == Property::caption && c->entry->kind == Kind::button));
    if (!fits) {
        reportRuntimeError(msg::kNoSuchProperty, 0, component.windowId, component.componentId);
    }
    // The component keeps its own copy; the caller may free its text as soon as this returns.
    c->text.assign(value != nullptr ? value : "");
    if (state().textDeferral == 0) {
        platform().setText(c->element, c->text);
    } else if (std::find(state().deferredTexts.begin(), state().deferredTexts.end(), c->element) ==
               state().deferredTexts.end()) {
        state().deferredTexts.push_back(c->element);
    }
    if (property == Property::content) {
        deliver(*t.window, c, Event::contentChanged);
    }
}

void writeProperty(ComponentRef component, Property property, std::int32_t value) {
    const Target t = writeTarget(component);
    Component* c = t.component;
    if (property == Property::disabled) {
        const bool disabled = value != 0;
        if (c == nullptr) {
            platform().setEnabled(t.window->element, !disabled);
            return;
        }
        c->disabled = disabled;
        // A component that is disabled keeps no focus, and none moves elsewhere: the keys go to
        // the window (Esc still closes it) until the user gives the focus back.
        if (disabled && platform().focusedElement(t.window->element) == c->element) {
            platform().setFocus(t.window->element);
        }
        platform().setEnabled(c->element, !disabled);
        return;
    }
    if (property != Property::period || c == nullptr || c->entry->kind != Kind::timer) {
        reportRuntimeError(msg::kNoSuchProperty, 0, component.windowId, component.componentId);
    }
    applyPeriod(*c, value);
}

namespace rt::testing {

void resetRuntime() {
    releaseEmergencyMemory();
    // The platform stays attached, and the texts still live stay listed: a test frees what it
    // was given, and the count of live texts goes on meaning what it says.
    State fresh;
    fresh.platform = state().platform;
    fresh.heap.live = std::move(state().heap.live);
    state() = std::move(fresh);
    detail::resetTestSeams();
}

bool loopRunning() {
    return state().loopRunning;
}
std::size_t exitRoutineCount() {
    return state().exitRoutines.size();
}

} // namespace rt::testing

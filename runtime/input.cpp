// Everything a back end reports comes in here: clicks, timer wake-ups, focus changes, keys (with
// the window's keyboard rules, seen before the focused component sees a key), activation and its
// focus memory, and the window's destruction.
#include "runtime/core_state.h"

#include <algorithm>

namespace rt::detail {

namespace {

bool isTabStop(const Component& c) {
    return c.entry->kind != Kind::timer && c.entry->flags.visible && c.entry->flags.tabStop &&
           !c.disabled;
}

// Moves the focus from the focused component to the next (or previous) tab stop, wrapping.
void moveFocus(const Window& window, const Component& from, bool backwards) {
    const std::vector<const Component*> stops = tabStops(window);
    const auto at = std::find(stops.begin(), stops.end(), &from);
    if (stops.empty() || at == stops.end()) {
        if (!stops.empty()) {
            platform().setFocus(stops.front()->element);
        }
        return;
    }
    const std::size_t n = stops.size();
    const std::size_t i = static_cast<std::size_t>(at - stops.begin());
    const std::size_t next = backwards ? (i + n - 1) % n : (i + 1) % n;
    platform().setFocus(stops[next]->element);
}

const Component* defaultButton(const Window& window) {
    for (const Component& c : window.components) {
        if (c.entry->kind == Kind::button && c.entry->button.type == ButtonType::defaultButton &&
            !c.disabled) {
            return &c;
        }
    }
    return nullptr;
}

// The one rule of the hold: while the error report is up nothing of the program runs. Every
// event a back end sees comes in through the functions below, and each of them stops here first.
bool held() {
    return state().phase == Phase::reporting;
}

} // namespace

// From here on no tick, no click, no key and no close request gets through (see held), and no
// timer wakes the box's own wait for nothing: the core cancels every timer it armed. The box
// is modal, so the windows stay on screen as they were; the process ends when it goes.
void holdProgram() {
    state().phase = Phase::reporting;
    for (Window& w : state().windows) {
        cancelTimers(w);
    }
}

// Ordered by tab-order key, smallest first; equal keys come in the reverse of the list order.
std::vector<const Component*> tabStops(const Window& window) {
    std::vector<const Component*> stops;
    for (const Component& c : window.components) {
        if (isTabStop(c)) {
            stops.push_back(&c);
        }
    }
    std::sort(stops.begin(), stops.end(), [](const Component* a, const Component* b) {
        if (a->entry->tabKey != b->entry->tabKey) {
            return a->entry->tabKey < b->entry->tabKey;
        }
        return a->listIndex > b->listIndex;
    });
    return stops;
}

} // namespace rt::detail

namespace rt::input {

using namespace rt::detail;

void click(ElementId button) {
    // Behind the error box a click is dropped at the gate with every other event (see deliver),
    // and no tick is caught up for it.
    if (!held()) {
        catchUpTimers();
    }
    Window* window = nullptr;
    Component* c = componentOfElement(button, &window);
    if (c != nullptr && c->entry->kind == Kind::button) {
        deliver(*window, c, Event::click);
    }
}

void timerExpired(ElementId timer) {
    if (held()) {
        return;
    }
    timerWokeUp(timer);
}

void focusChanged(ElementId element, bool gained) {
    if (held()) {
        return;
    }
    Window* window = nullptr;
    Component* c = componentOfElement(element, &window);
    if (c == nullptr) {
        return;
    }
    deliver(*window, c, gained ? Event::gotFocus : Event::lostFocus);
}

bool closeRequested(ElementId window) {
    return !held() && windowOf(window) == window;
}

void windowDestroyed(ElementId element) {
    Window* window = windowOfElement(element);
    if (window != nullptr && window->element == element) {
        windowGone(*window);
    }
}

bool key(ElementId target, Key key, Modifiers modifiers) {
    if (held()) {
        return true; // taken, and nothing done: Esc does not close the window under the box
    }
    Window* window = nullptr;
    Component* focused = componentOfElement(target, &window);
    if (window == nullptr) {
        window = windowOfElement(target);
    }
    if (window == nullptr || state().phase == Phase::ending) {
        return false;
    }
    if (focused != nullptr && focused->disabled) {
        return false; // keys aimed at a disabled component are left alone
    }
    const WindowSettings& settings = window->description->entries.front().window;
    const bool plain = modifiers == kNoModifier;
    switch (key) {
    case Key::tab:
        if (!plain && modifiers != kShift) {
            return false;
        }
        if (focused != nullptr) {
            moveFocus(*window, *focused, modifiers == kShift);
        }
        return true;
    case Key::escape:
        if (!plain || !settings.escCloses) {
            return false;
        }
        platform().closeWindow(window->element);
        return true;
    case Key::enter:
        if (!plain) {
            return false;
        }
        if (settings.enterMovesFocus) {
            if (focused != nullptr) {
                moveFocus(*window, *focused, false);
            }
        } else if (const Component* button = defaultButton(*window)) {
            deliver(*window, button, Event::click);
        }
        return true; // otherwise Enter does nothing
    case Key::f1:
        return plain; // help is off: F1 does nothing
    case Key::space:
    case Key::other:
        return false;
    }
    return false;
}

void windowActivated(ElementId element) {
    if (held()) {
        return;
    }
    Window* window = windowOfElement(element);
    if (window == nullptr || window->element != element) {
        return;
    }
    const Component* back = componentOfElement(window->rememberedFocus);
    window->rememberedFocus = 0;
    if (back != nullptr && !back->disabled) {
        platform().setFocus(back->element);
        return;
    }
    // No component had the focus: it goes to the first tab stop.
    if (platform().focusedElement(window->element) == 0) {
        const std::vector<const Component*> stops = tabStops(*window);
        if (!stops.empty()) {
            platform().setFocus(stops.front()->element);
        }
    }
}

void windowDeactivated(ElementId element) {
    if (held()) {
        return;
    }
    Window* window = windowOfElement(element);
    if (window == nullptr || window->element != element) {
        return;
    }
    window->rememberedFocus = platform().focusedElement(window->element);
}

} // namespace rt::input

// Building a window from its description: the look and the placement, creating the window and
// its components with events held back, and what goes when the window is destroyed.
#include "runtime/core_state.h"

#include <algorithm>

namespace rt::detail {

namespace {

// The window's own element is handed out first, so window 0 below stands for the new one.
ElementId newElement(ComponentRef component, Kind kind, ElementId window) {
    const auto id = static_cast<ElementId>(state().elements.size() + 1);
    state().elements.push_back({component, kind, window != 0 ? window : id});
    return id;
}

WindowLook lookOf(const WindowSettings& s) {
    WindowLook look;
    look.title = s.title;
    look.fixedFrame = s.border != WindowBorder::sizing;
    look.titleBar = s.border != WindowBorder::none && (s.title[0] != '\0' || s.controlBox);
    look.systemMenu = look.titleBar && s.controlBox;
    look.minimizeBox = look.systemMenu && s.minimizeButton;
    look.maximizeBox = look.systemMenu && s.maximizeButton;
    look.taskBarButton = s.shownInTaskBar;
    look.alwaysOnTop = s.alwaysOnTop;
    return look;
}

// Centring puts the outer frame on the whole primary monitor, wherever that monitor sits in
// the desktop, so the window never straddles two; the division truncates.
Rect placementOf(const Entry& window, Rect screen) {
    if (window.window.placement == WindowPlacement::storedPlace) {
        return {window.left, window.top, window.width, window.height};
    }
    return {screen.left + (screen.width - window.width) / 2,
            screen.top + (screen.height - window.height) / 2, window.width, window.height};
}

void failStartup(std::uint32_t windowId) {
    reportRuntimeError(msg::kStartupWindowFailed, 0, windowId, 0);
}

} // namespace

void windowGone(Window& window) {
    cancelTimers(window); // the timers go with their elements
    window.open = false;
    const bool anyOpen = std::any_of(state().windows.begin(), state().windows.end(),
                                     [](const Window& w) { return w.open; });
    if (!anyOpen && state().loopRunning && state().phase == Phase::running) {
        platform().postQuit(0);
    }
}

} // namespace rt::detail

using namespace rt;
using namespace rt::detail;

void loadStartupWindow(std::uint32_t windowId) {
    State& s = state();
    const WindowDescription* description = findDescription(windowId);
    if (description == nullptr) {
        failStartup(windowId);
    }
    if (findOpenWindow(windowId) != nullptr) {
        return; // already on screen
    }
    Platform& p = platform();
    const Entry& windowEntry = description->entries.front();

    // Nothing a window or component raises while it is being built reaches the program.
    s.phase = Phase::loading;
    Window window;
    window.description = description;
    window.element = newElement({windowId, 0}, Kind::window, 0);
    const Rect outer = placementOf(windowEntry, p.primaryScreen());
    if (!p.createWindow(window.element, lookOf(windowEntry.window), outer)) {
        failStartup(windowId);
    }
    // Some systems add or take away frame pixels; the outer size is what the description says.
    if (p.outerSize(window.element) != Size{outer.width, outer.height}) {
        p.setOuterRect(window.element, outer);
    }

    for (std::size_t i = 1; i < description->entries.size(); ++i) {
        const Entry& entry = description->entries[i];
        Component c;
        c.entry = &entry;
        c.listIndex = i;
        c.disabled = entry.flags.disabled;
        c.element = newElement({windowId, entry.id}, entry.kind, window.element);
        const Rect place{entry.left, entry.top, entry.width, entry.height};
        bool created = false;
        switch (entry.kind) {
        case Kind::button:
            c.text = entry.button.caption;
            created = p.createButton(window.element, c.element, place, c.text, c.disabled);
            break;
        case Kind::editBox:
            c.text = entry.editBox.content;
            created = p.createEditBox(window.element, c.element, place, c.text, c.disabled);
            break;
        case Kind::timer:
            created = p.createTimer(window.element, c.element);
            break;
        case Kind::window:
            break;
        }
        if (!created) {
            failStartup(windowId);
        }
        window.components.push_back(std::move(c));
    }
    s.windows.push_back(std::move(window));
    Window& built = s.windows.back();
    built.open = true;
    for (Component& c : built.components) {
        if (c.entry->kind == Kind::timer) {
            applyPeriod(c, c.entry->timer.period); // a timer created with a period arms itself
        }
    }
    for (const Component& c : built.components) {
        if (c.entry->flags.visible && c.entry->kind != Kind::timer) {
            p.showElement(c.element);
        }
    }
    s.phase = Phase::running;
    p.showWindow(built.element);
}

// The window description: constant data from which the run time builds a window and its
// components. The program holds one per window; initRuntime reads and checks them all, and
// loadStartupWindow builds one. Every setting carries its kind's default, so an entry writes down
// only what differs (designated initialisers leave the rest alone).
#pragma once

#include "runtime/runtime.h"

#include <cstdint>
#include <span>
#include <type_traits>

enum class Kind : std::uint8_t { window, editBox, button, timer };

// The events a component can raise. A button also raises focus events, which this program binds
// to nothing; an edit box raises contentChanged once for every content write.
enum class Event : std::uint8_t { click, tick, contentChanged, gotFocus, lostFocus };

struct EventBinding {
    Event event;
    Routine handler;
};

struct StateFlags {
    bool visible = false;
    bool disabled = false;
    bool tabStop = false;
};

// How the window's frame is drawn: without one of its own, with a sizing border, or fixed.
enum class WindowBorder : std::uint8_t { none, sizing, fixed };

// Where the window opens: at the entry's own left and top, or centred on the primary monitor.
enum class WindowPlacement : std::uint8_t { storedPlace, centred };

struct WindowSettings {
    ConstText title = "";
    WindowBorder border = WindowBorder::fixed;
    bool controlBox = true; // system menu and close box
    bool maximizeButton = false;
    bool minimizeButton = true;
    WindowPlacement placement = WindowPlacement::centred;
    bool escCloses = true;
    bool enterMovesFocus = false;
    bool shownInTaskBar = true;
    bool alwaysOnTop = false;
};

// A default button is clicked by Enter wherever the focus is in its window.
enum class ButtonType : std::uint8_t { push, defaultButton };

// A button's caption is centred both ways and may wrap; an edit box is one read-only line,
// selectable and copyable, on a sunken edge, its text left aligned.
struct ButtonSettings {
    ConstText caption = "\xb0\xb4\xc5\xa5"; // 按钮
    ButtonType type = ButtonType::push;
};

struct EditBoxSettings {
    ConstText content = "";
};

struct TimerSettings {
    std::int32_t period = 0; // milliseconds, 0 stopped
};

// One entry of a description: the window itself (first) or one component. Only the settings of
// the entry's own kind are read.
struct Entry {
    std::uint32_t id = 0;
    Kind kind = Kind::window;
    ConstText name = "";
    std::int32_t left = 0, top = 0, width = 0, height = 0;
    StateFlags flags{};
    std::int32_t tabKey = 0;
    std::span<const EventBinding> bindings{};
    ConstText tag = "";
    WindowSettings window{};
    ButtonSettings button{};
    EditBoxSettings editBox{};
    TimerSettings timer{};
};

struct WindowDescription {
    std::uint32_t id = 0;
    std::span<const Entry> entries{}; // the window first, then its components in list order
};

// The program's window data, defined by the program and read by initRuntime.
std::span<const WindowDescription> programWindowData();

// Whether a kind of component can raise an event.
constexpr bool eventAllowed(Kind kind, Event event) {
    switch (event) {
    case Event::click:
        return kind == Kind::button;
    case Event::tick:
        return kind == Kind::timer;
    case Event::contentChanged:
        return kind == Kind::editBox;
    case Event::gotFocus:
    case Event::lostFocus:
        return kind == Kind::button || kind == Kind::editBox;
    }
    return false;
}

// The checks the run time makes of window data before it builds anything from it: each
// description has a non-zero identifier of its own and starts with its one window entry; every
// entry has a non-zero identifier unique in its description, a name, a tag, sizes of at least 0,
// texts where its settings have texts and settings codes that name something; every binding names a
// handler and an event its kind can raise. The program asserts them where it writes its window at
// compile time; initRuntime checks them again, and reports data that fails them.
constexpr bool descriptionsValid(std::span<const WindowDescription> data) {
    for (std::size_t d = 0; d < data.size(); ++d) {
        const WindowDescription& description = data[d];
        if (description.id == 0 || description.entries.empty() ||
            description.entries.front().kind != Kind::window) {
            return false;
        }
        for (std::size_t other = 0; other < d; ++other) {
            if (data[other].id == description.id) {
                return false;
            }
        }
        for (std::size_t i = 0; i < description.entries.size(); ++i) {
            const Entry& entry = description.entries[i];
            if (entry.id == 0 || entry.name == nullptr || entry.tag == nullptr || entry.width < 0 ||
                entry.height < 0 || (i > 0 && entry.kind == Kind::window)) {
                return false;
            }
            if (entry.window.title == nullptr || entry.button.caption == nullptr ||
                entry.editBox.content == nullptr) {
                return false;
            }
            if (entry.window.border > WindowBorder::fixed ||
                entry.window.placement > WindowPlacement::centred ||
                entry.button.type > ButtonType::defaultButton) {
                return false;
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (description.entries[j].id == entry.id) {
                    return false;
                }
            }
            for (const EventBinding& binding : entry.bindings) {
                if (!eventAllowed(entry.kind, binding.event)) {
                    return false;
                }
                // Whether a function defined elsewhere has an address is only known once the
                // program is linked, so a missing handler is found at run time.
                if (!std::is_constant_evaluated() && binding.handler == nullptr) {
                    return false;
                }
            }
        }
    }
    return true;
}

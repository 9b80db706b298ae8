// Watches an X display for windows being mapped, and prints one line for each top-level window
// as the server maps it:
//
//     <CLOCK_MONOTONIC seconds> <window id> <title>
//
// after a first line "ready" once it is listening. The window id and the title are those of the
// program's own window, found under the window manager's frame. The time is taken as the event
// arrives, before anything is asked of the server, so a launcher that reads the same clock just
// before it starts a program gets exec-to-mapped without polling: polling with a process every
// few milliseconds costs the machine as much as the program being measured.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::char_traits<char>::length(name)), name),
        nullptr));
    return r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string textProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr));
    if (!r || r->format != 8) {
        return {};
    }
    return {static_cast<const char*>(xcb_get_property_value(r.get())),
            static_cast<std::size_t>(xcb_get_property_value_length(r.get()))};
}

struct Named {
    xcb_window_t window = XCB_WINDOW_NONE;
    std::string title;
};

// The first window at or under w (a frame holds the program's window a level or two down) that
// has a title.
Named titled(xcb_connection_t* c, xcb_window_t w, xcb_atom_t netName, int depth) {
    std::string title = textProperty(c, w, netName);
    if (title.empty()) {
        title = textProperty(c, w, XCB_ATOM_WM_NAME);
    }
    if (!title.empty()) {
        return {w, title};
    }
    if (depth == 0) {
        return {};
    }
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
    if (!tree) {
        return {};
    }
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        Named found = titled(c, children[i], netName, depth - 1);
        if (found.window != XCB_WINDOW_NONE) {
            return found;
        }
    }
    return {};
}

} // namespace

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c) != 0) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Reply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask)));
    if (error) {
        std::fprintf(stderr, "map_watch: cannot watch the root window (error %d)\n",
                     error->error_code);
        return 1;
    }
    const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
    std::printf("ready\n");
    std::fflush(stdout);
    while (Reply<xcb_generic_event_t> event{xcb_wait_for_event(c)}) {
        const double at = monotonicSeconds();
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
            continue;
        }
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
        if (map->event != root) {
            continue;
        }
        const Named found = titled(c, map->window, netName, 3);
        if (found.window != XCB_WINDOW_NONE) {
            std::printf("%.6f %u %s\n", at, found.window, found.title.c_str());
            std::fflush(stdout);
        }
    }
    return 0; // the server went away
}

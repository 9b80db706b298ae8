// Where a Qt program's start-up goes (bench/phases.sh): loaded into the program with LD_PRELOAD,
// it appends one line to the file named by VELMORA_STAMPS as the program reaches each step,
//
//     <step> <CLOCK_MONOTONIC seconds>
//
// Each stamp wraps a library call that the program, or the toolkit for it, makes through the
// dynamic linker; the call itself goes on unchanged. The steps are the same in any program
// built on the toolkit, so Velmora and the bare Qt window are stamped alike.
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

std::FILE* out() {
    static std::FILE* file = [] {
        const char* path = std::getenv("VELMORA_STAMPS");
        return path != nullptr ? std::fopen(path, "a") : nullptr;
    }();
    return file;
}

void stamp(const char* step) {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    if (std::FILE* f = out()) {
        std::fprintf(f, "%s %ld.%09ld\n", step, static_cast<long>(t.tv_sec), t.tv_nsec);
        std::fflush(f);
    }
}

// The next definition of a symbol after this library's own: in the libraries loaded with the
// program, or else in one the toolkit has opened since (its platform plugin's dependencies).
template <typename F> F next(const char* name, const char* library = nullptr) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr && library != nullptr) {
        if (void* handle = dlopen(library, RTLD_LAZY | RTLD_NOLOAD)) {
            symbol = dlsym(handle, name);
        }
    }
    if (symbol == nullptr) {
        std::fprintf(stderr, "startup_stamps: no %s to wrap\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}

__attribute__((constructor)) void librariesLoaded() {
    stamp("libraries-loaded");
}

} // namespace

extern "C" {

xcb_connection_t* xcb_connect(const char* display, int* screen) {
    static auto real = next<xcb_connection_t* (*)(const char*, int*)>("xcb_connect");
    stamp("display-connect");
    return real(display, screen);
}

struct xkb_context;
struct xkb_keymap;
xkb_keymap* xkb_x11_keymap_new_from_device(xkb_context* context, xcb_connection_t* c,
                                           int32_t device, int flags) {
    static auto real = next<xkb_keymap* (*)(xkb_context*, xcb_connection_t*, int32_t, int)>(
        "xkb_x11_keymap_new_from_device", "libxkbcommon-x11.so.0");
    stamp("keymap-start");
    xkb_keymap* keymap = real(context, c, device, flags);
    stamp("keymap-end");
    return keymap;
}

int FcInit() {
    static auto real = next<int (*)()>("FcInit");
    stamp("fontconfig-start");
    const int ok = real();
    stamp("fontconfig-end");
    return ok;
}

// QDBusConnection QDBusConnection::sessionBus(), returned through a hidden pointer.
void* _ZN15QDBusConnection10sessionBusEv(void* result) {
    static auto real = next<void* (*)(void*)>("_ZN15QDBusConnection10sessionBusEv");
    stamp("session-bus-start");
    void* connection = real(result);
    stamp("session-bus-end");
    return connection;
}

xcb_void_cookie_t xcb_map_window(xcb_connection_t* c, xcb_window_t window) {
    static auto real =
        next<xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t)>("xcb_map_window");
    stamp("map-requested");
    return real(c, window);
}

} // extern "C"

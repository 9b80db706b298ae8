// Not part of the program: a step of the build that writes where the main window's buttons are,
// for the scripts and benchmarks that click them on a real display. The window description is the
// one source of every place; this reads it and writes window_places.txt, a line a button, its
// name and its centre in the window's client area:
//
//   按钮1 80 212
//
//   velmora_window_places OUTPUT_FILE
#include "runtime/window_description.h"
#include "ui/main_window.h"

#include <cstdio>
#include <string>

namespace {

struct Clicked {
    ComponentRef component;
    const char* name; // UTF-8, as the scripts write it
};

constexpr Clicked kClicked[] = {{按钮1, "按钮1"}, {按钮2, "按钮2"}};

const Entry* entryOf(ComponentRef component) {
    for (const WindowDescription& description : programWindowData()) {
        if (description.id != component.windowId) {
            continue;
        }
        for (const Entry& entry : description.entries) {
            if (entry.id == component.componentId) {
                return &entry;
            }
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: velmora_window_places OUTPUT_FILE\n", stderr);
        return 2;
    }
    // Every place is found before the file is opened: a description without one writes nothing.
    std::string text;
    for (const Clicked& clicked : kClicked) {
        const Entry* entry = entryOf(clicked.component);
        if (entry == nullptr) {
            std::fprintf(stderr, "velmora_window_places: no %s in the window description\n",
                         clicked.name);
            return 1;
        }
        text += std::string(clicked.name) + " " + std::to_string(entry->left + entry->width / 2) +
                " " + std::to_string(entry->top + entry->height / 2) + "\n";
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "velmora_window_places: %s not written\n", argv[1]);
        return 1;
    }
    return 0;
}

// The font configuration, loaded ahead of the toolkit: the toolkit takes the system's default
// font through it.
#pragma once

#include <thread>

namespace rt::qt {

// Loads the font configuration on a thread of its own while the toolkit starts up on the main
// thread. Reading the configuration (dozens of XML files and the font caches) takes milliseconds
// that the window would wait for before it is mapped; the toolkit's connection to the display and
// its keyboard map take longer, so by the time the toolkit asks for the configuration it is there.
// The library hands every caller the one configuration it loaded, so the fonts are the same as
// without this. Joined when the application object goes.
class FontConfigWarmUp {
  public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  private:
    std::thread loader_;
};

} // namespace rt::qt

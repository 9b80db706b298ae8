#include "runtime/qt/qt_font_config.h"

#include <fontconfig/fontconfig.h>

#include <new>
#include <system_error>

namespace rt::qt {

FontConfigWarmUp::FontConfigWarmUp() {
    try {
        // A failed load is left for the toolkit to meet and report when it loads the
        // configuration itself, as it would without this thread.
        loader_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare, or no memory for one: the toolkit loads the configuration on the
        // main thread, as ever.
    } catch (const std::bad_alloc&) {
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    if (loader_.joinable()) {
        loader_.join();
    }
}

} // namespace rt::qt

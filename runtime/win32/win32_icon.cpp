#include "runtime/win32/win32_icon.h"

namespace rt::win32 {

namespace {

HICON loadIcon(HINSTANCE instance, int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(instance, L"DEFAULT_ICON", IMAGE_ICON,
                                         GetSystemMetrics(widthMetric),
                                         GetSystemMetrics(heightMetric), LR_DEFAULTCOLOR));
}

} // namespace

WindowIcons::WindowIcons(HINSTANCE instance)
    : bigIcon_(loadIcon(instance, SM_CXICON, SM_CYICON)),
      smallIcon_(loadIcon(instance, SM_CXSMICON, SM_CYSMICON)) {}

WindowIcons::~WindowIcons() {
    if (bigIcon_ != nullptr) {
        DestroyIcon(bigIcon_);
    }
    if (smallIcon_ != nullptr) {
        DestroyIcon(smallIcon_);
    }
}

} // namespace rt::win32

// The window's icon. The program's icon resource ":/DEFAULT_ICON" is an icon file holding one
// 128 x 128 image of 32 bits per pixel: a device-independent bitmap of straight-alpha BGRA rows,
// bottom row first. The window's icon is taken from those pixels where they lie in the
// executable: nothing to decompress or decode, and no image-format plugin asked about a format.
#pragma once

#include <QIcon>
#include <QImage>

#include <cstdint>

namespace rt::qt {

struct IconImage {
    QImage image;                  // null when the file is not what it should be
    const char* problem = nullptr; // what is wrong with it, then
};

// The first image of an icon file of `size` bytes, as described above.
IconImage readIconFile(const uchar* bytes, std::uint64_t size);

// The program's icon, or no icon (and a line on stderr saying why) when the resource cannot be
// read.
QIcon windowIcon();

} // namespace rt::qt

#include "runtime/qt/qt_icon.h"

#include <QPixmap>
#include <QResource>

#include <cstdio>

namespace rt::qt {

namespace {

std::uint32_t littleEndian(const uchar* at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | at[i];
    }
    return value;
}

} // namespace

IconImage readIconFile(const uchar* bytes, std::uint64_t size) {
    constexpr int kSide = 128;
    constexpr std::uint64_t kDirectory = 6;
    constexpr std::uint64_t kEntry = 16;
    constexpr std::uint64_t kHeader = 40;
    constexpr std::uint64_t kPixels = std::uint64_t{kSide} * kSide * 4;
    std::uint64_t offset = 0;
    if (bytes == nullptr || size < kDirectory + kEntry) {
        return {{}, "no icon file there"};
    }
    if (littleEndian(bytes, 2) != 0 || littleEndian(bytes + 2, 2) != 1 ||
        littleEndian(bytes + 4, 2) < 1) {
        return {{}, "not an icon file"};
    }
    offset = littleEndian(bytes + kDirectory + 12, 4);
    if (offset + kHeader + kPixels > size) {
        return {{}, "the image runs past the end of the file"};
    }
    const uchar* header = bytes + offset;
    if (littleEndian(header, 4) != kHeader || littleEndian(header + 4, 4) != kSide ||
        littleEndian(header + 8, 4) != 2 * kSide || littleEndian(header + 14, 2) != 32 ||
        littleEndian(header + 16, 4) != 0) {
        return {{}, "its first image is not an uncompressed 128 x 128 bitmap of 32 bits"};
    }
    // Read as RGBA bytes, then red and blue swapped: right on any byte order. The copy that the
    // swap makes owns its pixels.
    constexpr qsizetype kRowBytes = qsizetype{kSide} * 4;
    const QImage stored(bytes + offset + kHeader, kSide, kSide, kRowBytes, QImage::Format_RGBA8888);
    // The bitmap's rows are stored bottom first: turned upside down.
#if QT_VERSION >= QT_VERSION_CHECK(6, 9, 0)
    return {stored.rgbSwapped().flipped(Qt::Vertical), nullptr};
#else
    return {stored.rgbSwapped().mirrored(), nullptr};
#endif
}

QIcon windowIcon() {
    const QResource resource(QStringLiteral(":/DEFAULT_ICON"));
    const QByteArray file = resource.uncompressedData();
    const IconImage icon = readIconFile(reinterpret_cast<const uchar*>(file.constData()),
                                        static_cast<std::uint64_t>(file.size()));
    if (icon.problem != nullptr) {
        std::fprintf(stderr, "velmora: the window icon could not be read: %s\n", icon.problem);
        return {};
    }
    return {QPixmap::fromImage(icon.image)};
}

} // namespace rt::qt

// The reader of the program's icon file, on files made here: each thing that can be wrong with the
// file is named and gives no image, and a well-formed one gives its pixels the right way up and in
// their colours. (The real icon is checked against its drawing in qt_window_test.)
#include "runtime/qt/qt_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 128;

void put(std::vector<uchar>& file, std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        file[at + i] = static_cast<uchar>(value >> (8 * i));
    }
}

// An icon file with one 128 x 128 image of 32 bits: the directory, one entry, the bitmap header
// and the pixels, bottom row first, every pixel blue but the first stored one (the bottom left),
// which is red.
std::vector<uchar> wellFormed() {
    constexpr std::size_t kOffset = 6 + 16;
    std::vector<uchar> file(kOffset + 40 + std::size_t{kSide} * kSide * 4, 0);
    put(file, 2, 1, 2); // an icon
    put(file, 4, 1, 2); // one image
    put(file, 6 + 12, kOffset, 4);
    put(file, kOffset, 40, 4);
    put(file, kOffset + 4, kSide, 4);
    put(file, kOffset + 8, 2 * kSide, 4); // the colour rows and the mask's
    put(file, kOffset + 12, 1, 2);
    put(file, kOffset + 14, 32, 2);
    // Each pixel is B, G, R, A in the file: 0xAARRGGBB as a little-endian word.
    for (std::size_t p = kOffset + 40; p < file.size(); p += 4) {
        put(file, p, 0xff0000ff, 4); // blue
    }
    put(file, kOffset + 40, 0xffff0000, 4); // red
    return file;
}

struct BadFile {
    const char* name;
    void (*spoil)(std::vector<uchar>&);
    const char* problem;
    friend void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }
};

class IconFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(IconFile, ThatIsNotWhatItShouldBeGivesNoImageAndSaysWhy) {
    std::vector<uchar> file = wellFormed();
    GetParam().spoil(file);
    const rt::qt::IconImage icon = rt::qt::readIconFile(file.data(), file.size());
    EXPECT_TRUE(icon.image.isNull());
    EXPECT_STREQ(icon.problem, GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, IconFile,
    ::testing::Values(
        BadFile{"Empty", [](std::vector<uchar>& f) { f.clear(); }, "no icon file there"},
        BadFile{"ShorterThanItsDirectory", [](std::vector<uchar>& f) { f.resize(21); },
                "no icon file there"},
        BadFile{"ReservedWordSet", [](std::vector<uchar>& f) { put(f, 0, 1, 2); },
                "not an icon file"},
        BadFile{"ACursorFile", [](std::vector<uchar>& f) { put(f, 2, 2, 2); }, "not an icon file"},
        BadFile{"NoImages", [](std::vector<uchar>& f) { put(f, 4, 0, 2); }, "not an icon file"},
        BadFile{"CutShort", [](std::vector<uchar>& f) { f.pop_back(); },
                "the image runs past the end of the file"},
        BadFile{"OffsetFarPastTheEnd", [](std::vector<uchar>& f) { put(f, 18, 0xffffffff, 4); },
                "the image runs past the end of the file"},
        BadFile{"AnotherSize", [](std::vector<uchar>& f) { put(f, 22 + 4, 64, 4); },
                "its first image is not an uncompressed 128 x 128 bitmap of 32 bits"},
        BadFile{"TwentyFourBits", [](std::vector<uchar>& f) { put(f, 22 + 14, 24, 2); },
                "its first image is not an uncompressed 128 x 128 bitmap of 32 bits"},
        BadFile{"Compressed", [](std::vector<uchar>& f) { put(f, 22 + 16, 3, 4); },
                "its first image is not an uncompressed 128 x 128 bitmap of 32 bits"},
        BadFile{"APngImage", [](std::vector<uchar>& f) { put(f, 22, 0x474e5089, 4); },
                "its first image is not an uncompressed 128 x 128 bitmap of 32 bits"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(IconFile, WellFormedGivesItsPixelsUprightInTheirColours) {
    const std::vector<uchar> file = wellFormed();
    const rt::qt::IconImage icon = rt::qt::readIconFile(file.data(), file.size());
    ASSERT_EQ(icon.problem, nullptr);
    ASSERT_EQ(icon.image.size(), QSize(kSide, kSide));
    EXPECT_EQ(icon.image.pixelColor(0, kSide - 1), QColor(255, 0, 0)) << "the bottom left";
    EXPECT_EQ(icon.image.pixelColor(0, 0), QColor(0, 0, 255)) << "the top left";
    EXPECT_EQ(icon.image.pixelColor(kSide - 1, kSide - 1), QColor(0, 0, 255));
}

} // namespace

// textLength and joinTexts: every byte but the NUL counts, GBK's high bytes included, and nothing
// past the NUL is read (run under ASan, UBSan and valgrind).
#include "support/sim_fixture.h"

#include "timing/texts.h"

#include <cstring>

using namespace velmora_test;

namespace {

TEST(TextLength, CountsEveryByteBeforeTheNulAtEveryAlignment) {
    // Every byte value but 0, the high ones GBK uses for lead and trail bytes (0x80 to 0xFE) and
    // 0xFF among them, in a heap block that ends with the NUL.
    for (std::int32_t offset = 0; offset < 4; ++offset) {
        Text t = allocText(offset + 256);
        for (std::int32_t i = 0; i < offset + 255; ++i) {
            t[i] = static_cast<char>(i - offset + 1);
        }
        t[offset + 255] = '\0';
        EXPECT_EQ(textLength(t + offset), 255) << "offset " << offset;
        freeText(t);
    }
}

TEST(TextLength, OfNullIsZero) {
    EXPECT_EQ(textLength(nullptr), 0);
}

TEST(TextLength, ReadsHeapTextsOfEverySizeInsideTheirBlocks) {
    // Exactly sized heap blocks: ASan and valgrind see any read past the block.
    for (std::int32_t n = 1; n < 64; ++n) {
        Text t = allocText(n);
        std::memset(t, 0xA3, static_cast<std::size_t>(n - 1));
        t[n - 1] = '\0';
        EXPECT_EQ(textLength(t), n - 1);
        freeText(t);
    }
}

TEST(JoinTexts, CopiesThePiecesInOrderAndTreatsNullAsEmpty) {
    Text a = intToText(12);
    Text joined = joinTexts(5, a, kSeparator, nullptr, kSeparator, kZeroText);
    EXPECT_STREQ(joined, "12\xa3\xba\xa3\xba"
                         "0");
    freeText(joined);
    freeText(a);
}

TEST(JoinTexts, OfEmptyPiecesIsAnEmptyTextNotNull) {
    Text empty = joinTexts(2, nullptr, "");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(textLength(empty), 0);
    freeText(empty);
}

TEST(JoinTexts, LeavesThePiecesAlone) {
    Text a = intToText(7);
    Text joined = joinTexts(2, kZeroText, a);
    EXPECT_STREQ(joined, "07");
    EXPECT_STREQ(a, "7");
    EXPECT_STREQ(kZeroText, "0");
    freeText(joined);
    freeText(a);
}

} // namespace

// The readout parser that the tests and the benchmark readers share: every width the program writes
// read back in GBK and in UTF-16, and nothing that is not a readout taken for a count.
#include "support/expected.h"
#include "support/readout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// The same text as a window hands it out: the GBK colons as U+FF1A, the ASCII as it is.
template <class Char> std::basic_string<Char> wide(std::string_view gbk) {
    std::basic_string<Char> out;
    for (std::size_t at = 0; at < gbk.size(); ++at) {
        if (gbk.substr(at, 2) == readout::kGbkColon) {
            out += static_cast<Char>(readout::kWideColon);
            ++at;
        } else {
            out += static_cast<Char>(gbk[at]);
        }
    }
    return out;
}

TEST(ReadoutParser, EveryWidthTheProgramWritesReadsBack) {
    EXPECT_EQ(readout::gbk(5), "00\xa3\xba"
                               "00\xa3\xba"
                               "05");
    EXPECT_EQ(readout::gbk(360'000), "100\xa3\xba"
                                     "00\xa3\xba"
                                     "00");
    for (const long long s :
         {0LL, 5LL, 59LL, 60LL, 3'599LL, 3'600LL, 36'005LL, 359'999LL, 360'000LL, 36'000'000LL}) {
        const std::string text = readout::gbk(s);
        EXPECT_EQ(readout::seconds(text), s);
        EXPECT_EQ(readout::seconds(wide<char16_t>(text)), s);
        EXPECT_EQ(readout::seconds(wide<wchar_t>(text)), s);
    }
}

TEST(ReadoutParser, NothingElseIsTakenForACount) {
    // ':' stands for the full-width colon.
    const char* const notReadouts[] = {
        "",                    // before the first tick
        "00:00",               // a field missing
        "0:00:05",             // a field of one digit
        "00:00:5",             // the last field of one digit
        "00:00:05 ",           // anything after the seconds
        "00:00:05:",           // a fourth separator
        " 00:00:05",           // anything before the hours
        "00:0x:05",            // a field that is not digits
        "0000000000000:00:00", // hours past any count
    };
    for (const char* ascii : notReadouts) {
        const std::string text = expected::readout(ascii);
        EXPECT_EQ(readout::seconds(text), -1) << ascii;
        EXPECT_EQ(readout::seconds(wide<char16_t>(text)), -1) << ascii;
        EXPECT_EQ(readout::seconds(wide<wchar_t>(text)), -1) << ascii;
    }
    EXPECT_EQ(readout::seconds(std::string_view("00:00:05")), -1) << "ASCII colons";
    EXPECT_EQ(readout::seconds(std::u16string_view(u"00:00:05")), -1) << "ASCII colons";
}

} // namespace

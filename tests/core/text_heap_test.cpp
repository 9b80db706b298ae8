// The text heap: intToText, ownership and refusal.
#include "support/sim_fixture.h"

#include "timing/texts.h"

#include <climits>

using namespace velmora_test;

namespace {

// Each case pairs an input with the exact text expected; INT32_MIN is included because its
// magnitude has no positive int32 counterpart.
struct IntCase {
    std::int32_t value;
    const char* text;
    // Parameters print by name: their padding bytes hold nothing worth showing.
    friend void PrintTo(const IntCase&, std::ostream* os) { *os << "IntCase"; }
};

class IntToText : public ::testing::TestWithParam<IntCase> {};

// Each instance frees the text it was given, so it leaves the heap's live count where it found it.
TEST_P(IntToText, WritesWhatPercentDWrites) {
    Text t = intToText(GetParam().value);
    EXPECT_STREQ(t, GetParam().text);
    freeText(t);
}

INSTANTIATE_TEST_SUITE_P(Values, IntToText,
                         ::testing::Values(IntCase{0, "0"}, IntCase{7, "7"}, IntCase{10, "10"},
                                           IntCase{100, "100"}, IntCase{-1, "-1"},
                                           IntCase{INT32_MAX, "2147483647"},
                                           IntCase{INT32_MIN, "-2147483648"}));

TEST(TextHeap, FreeIgnoresNullConstantsAndTextsAlreadyFreed) {
    // Counts are checked against this reading rather than zero, so the test holds whatever texts
    // earlier tests left live.
    const std::size_t before = rt::testing::liveTextCount();
    Text t = intToText(42);
    EXPECT_EQ(rt::testing::liveTextCount(), before + 1);
    // None of these four came from the heap, so each free must leave the count at before + 1.
    freeText(nullptr);
    freeText(kZeroText);
    freeText(kSeparator);
    freeText("literal");
    EXPECT_EQ(rt::testing::liveTextCount(), before + 1);
    freeText(t);
    EXPECT_EQ(rt::testing::liveTextCount(), before);
    freeText(t); // a second free of the same text does nothing
    EXPECT_EQ(rt::testing::liveTextCount(), before);
}

struct Refusal {
    std::int32_t byteCount;
    // Parameters print by name: their padding bytes hold nothing worth showing.
    friend void PrintTo(const Refusal&, std::ostream* os) { *os << "Refusal"; }
};

class HeapRefusal : public SimTest, public ::testing::WithParamInterface<Refusal> {};

// A budget of 0 refuses the very next request, so allocText must end the process with the failure
// code and a single box naming the count it was asked for. The cases 0 and INT32_MAX show that the
// refusal and the report do not depend on the size.
TEST_P(HeapRefusal, ReportsTheRequestedCountAndEndsTheProcess) {
    initRuntime();
    rt::testing::setAllocationBudget(0);
    const std::uint32_t code = expectExit([&] { allocText(GetParam().byteCount); });
    EXPECT_EQ(code, gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(sim.errorBoxes[0], gbk::allocationReport(GetParam().byteCount));
}

INSTANTIATE_TEST_SUITE_P(Counts, HeapRefusal,
                         ::testing::Values(Refusal{12}, Refusal{0}, Refusal{INT32_MAX}));

// No budget is set here, so -5 is refused on its sign alone and is reported with the count exactly
// as passed.
TEST_F(SimTest, ANegativeByteCountIsRefusedEvenWithRoomToSpare) {
    initRuntime();
    EXPECT_EQ(expectExit([] { allocText(-5); }), gbk::kFailureExitCode);
    ASSERT_EQ(sim.errorBoxes.size(), 1u);
    EXPECT_EQ(sim.errorBoxes[0], gbk::allocationReport(-5));
}

} // namespace

// The clocks and the tap debouncer, on the fixed test clock.
#include <limits>

#include "services_fixture.h"

namespace {

// The offset from k2000 to kStart is 757425600 seconds, that is 8766 days (24 years with their
// leap days) plus the 12 hours to noon.
constexpr int64_t kStart = 1704110400;  // the fixed clock's start, 2024-01-01 12:00:00
constexpr int64_t k2000 = 946684800;    // 2000-01-01 00:00:00 UTC, the fixed clock's local time

class UtilsTimeTest : public ServicesFixture {};

TEST_F(UtilsTimeTest, HiresTimeCarriesTheMicroseconds) {
    fixedClock().set(kStart, 250000);
    EXPECT_DOUBLE_EQ(Utils::hiresTime(), static_cast<double>(kStart) + 0.25);
    // Doubles near 1.7e9 lie about 2.4e-7 apart, so 0.250001 cannot be hit exactly. The tolerance
    // allows for one such gap, while a whole microsecond spans about four.
    fixedClock().advanceMicros(1);
    // One microsecond apart still tells apart at this size of number.
    EXPECT_NEAR(Utils::hiresTime() - static_cast<double>(kStart), 0.250001, 2.5e-7);
}

TEST_F(UtilsTimeTest, LowresTimeCountsSecondsSince2000AndClampsToThirtyTwoBits) {
    const struct {
        // Signed 64 bits, because the rows reach below zero and past the 32-bit limit. 4294967295
        // is the last difference that fits; one more would wrap to 0 if it were merely truncated.
        int64_t now;
        uint32_t expected;
    } cases[] = {
        {k2000, 0u},
        {k2000 + 1, 1u},
        {k2000 + 86400, 86400u},
        {kStart, static_cast<uint32_t>(kStart - k2000)},
        {k2000 - 1, 0u},
        {0, 0u},
        {-5000000000LL, 0u},
        {k2000 + 4294967295LL, 4294967295u},
        {k2000 + 4294967296LL, 4294967295u},
        {k2000 + 100000000000LL, 4294967295u},
    };
    for (const auto& c : cases) {
        fixedClock().set(c.now, 999999);  // the fraction of the second never counts
        EXPECT_EQ(Utils::lowresTime(), c.expected) << c.now;
    }
}

TEST_F(UtilsTimeTest, LowresTimeLogsTheDifferenceAndTheResult) {
    fixedClock().set(k2000 + 42);
    // Dropped here so that the two lines counted below come from the two calls.
    clearLog();
    Utils::lowresTime();
    fixedClock().set(k2000 - 7);
    Utils::lowresTime();
    ASSERT_EQ(logLines().size(), 2u);
    // The logged difference is the signed value before the clamp, which is why the second line
    // shows -7 next to a result of 0.
    EXPECT_EQ(logLines()[0], "42 seconds since January 1, 2000 in the current timezone, return 42");
    EXPECT_EQ(logLines()[1], "-7 seconds since January 1, 2000 in the current timezone, return 0");
}

// Taps at these offsets (seconds after the start) and what the debouncer answers.
struct TapCase {
    const char* name;
    // Offsets count from kStart, not from the tap before, and may be negative or run backwards.
    std::vector<double> at;
    // Needs one answer for each entry of `at`, as the loop indexes both with the same i.
    std::vector<bool> accepted;
};

// The difference is taken to the last accepted tap. With taps at 0, 0.05 and 0.12 the third is
// 0.12 past the mark and passes; had the refused tap moved the mark, it would be only 0.07 past
// it. A negative difference is accepted and moves the mark back, so a clock set back cannot block
// taps until it catches up.
TEST_F(UtilsTimeTest, ClickDelayerAcceptsATapOnlyMoreThanATenthAfterTheLastAccepted) {
    const TapCase cases[] = {
        {"first tap", {0.0}, {true}},
        {"double tap", {0.0, 0.05}, {true, false}},
        {"refused taps do not move the mark", {0.0, 0.05, 0.12}, {true, false, true}},
        {"a stream closer than 0.1 to the mark", {0.0, 0.06, 0.09, 0.1}, {true, false, false, false}},
        {"just past the interval", {0.0, 0.1001}, {true, true}},
        {"slow taps", {0.0, 0.5, 1.0, 1.05}, {true, true, true, false}},
        {"clock set back", {1.0, 0.5, 0.55, 0.7}, {true, true, false, true}},
        {"clock set far back", {0.0, -3600.0, -3599.95}, {true, true, false}},
    };
    for (const TapCase& c : cases) {
        // Forgets the last accepted tap. Otherwise "double tap" would start at the very instant
        // "first tap" was accepted and be refused.
        Utils::resetSharedUtils();
        for (size_t i = 0; i < c.at.size(); ++i) {
            // Back to the start before each advance, so that the offsets do not add up.
            fixedClock().set(kStart);
            fixedClock().advance(c.at[i]);
            EXPECT_EQ(utils()->clickDelayer(), c.accepted[i]) << c.name << ", tap " << i;
        }
    }
}

TEST_F(UtilsTimeTest, ClickDelayerRecordsAcceptedTapsAndLogsRefusals) {
    fixedClock().set(kStart, 0);
    EXPECT_TRUE(utils()->clickDelayer());
    EXPECT_DOUBLE_EQ(utils()->lastClickTime, static_cast<double>(kStart));
    clearLog();
    fixedClock().set(kStart, 50000);
    EXPECT_FALSE(utils()->clickDelayer());
    EXPECT_DOUBLE_EQ(utils()->lastClickTime, static_cast<double>(kStart));
    ASSERT_EQ(logLines().size(), 1u);
    // Six decimals hide the rounding of the doubles: the stored difference is slightly under 0.05
    // and still prints as 0.050000.
    EXPECT_EQ(logLines()[0], "click delayer false cur 1704110400.050000 old 1704110400.000000 diff 0.050000");
}

}  // namespace

// RoundHalfAway (halves away from zero), SaturateRound (into an integer class) and
// Clamp (NaN kept).
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Common/Clamp.h"
#include "Common/RoundHalfAway.h"

namespace {
// Tables of edge values pin down three scalar helpers where they differ: out-of-range input gives
// INT_MIN from RoundHalfAway but the nearest bound from SaturateRound. NaN becomes INT_MIN, 0 or
// stays NaN, depending on the helper.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(RoundHalfAway, HalvesGoAwayFromZeroAndOutOfRangeIsIntMin) {
    // 2147483646.5 rounds to INT_MAX and still fits, while 2147483647.5 rounds to 2^31 and does
    // not. For -2147483648.4, INT_MIN is the true rounded value.
    const struct { double x; int expected; } cases[] = {
        {0.5, 1}, {-0.5, -1}, {1.49999, 1}, {-2.5, -3}, {2.5, 3}, {-0.0, 0},
        {0.49999999999999994, 1},  // x + 0.5 rounds to 1 in double first, as the rule forms it
        {-1.4, -1}, {2147483646.5, 2147483647}, {-2147483648.4, INT_MIN},
        {kNaN, INT_MIN}, {2147483647.5, INT_MIN}, {1e300, INT_MIN}, {kInf, INT_MIN}, {-kInf, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
}

TEST(SaturateRound, ClampsRoundsAndMapsNaNToZero) {
    EXPECT_EQ(SaturateRound<std::uint8_t>(254.5), 255);
    EXPECT_EQ(SaturateRound<std::uint8_t>(1e9), 255);
    EXPECT_EQ(SaturateRound<std::uint8_t>(-0.4), 0);
    EXPECT_EQ(SaturateRound<std::uint8_t>(kNaN), 0);
    EXPECT_EQ(SaturateRound<std::int8_t>(-2.5), -3);
    EXPECT_EQ(SaturateRound<std::int8_t>(-kInf), -128);
    EXPECT_EQ(SaturateRound<std::int16_t>(32767.4), 32767);
    EXPECT_EQ(SaturateRound<std::uint16_t>(kInf), 65535);
    // This value exceeds INT_MAX, so rounding through a signed 32-bit integer would lose it.
    EXPECT_EQ(SaturateRound<std::uint32_t>(3000000000.4), 3000000000u);
    EXPECT_EQ(SaturateRound<std::uint32_t>(4294967294.5), 4294967295u);
    EXPECT_EQ(SaturateRound<std::int32_t>(-2147483648.4), INT_MIN);
    // RoundHalfAway would give INT_MIN for 2^31.
    EXPECT_EQ(SaturateRound<std::int32_t>(2147483648.0), INT_MAX);
}

TEST(Clamp, BoundsAndNaN) {
    EXPECT_EQ(Clamp(-3, 0, 255), 0);
    EXPECT_EQ(Clamp(300, 0, 255), 255);
    // Integer bounds must not truncate the value.
    EXPECT_EQ(Clamp(7.5, 0, 255), 7.5);
    EXPECT_EQ(Clamp(kInf, -1, 1), 1);
    EXPECT_TRUE(std::isnan(Clamp(kNaN, 0, 1)));
}

// Round (floor(x + 0.5), saturated) and LinSpace (equal steps, the last sample exact).
#include <climits>
#include <cmath>
#include <limits>

#include "../CommonTestUtil.h"
#include "Common/LinSpace.h"
#include "Common/Round.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;

TEST(Round, HalvesGoUpForBothSignsAndOutOfRangeSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The largest double below 0.5 plus 0.5 is exactly 1 in double (a tie, to even), so
    // floor(x + 0.5) with the sum in double gives 1 there.
    const struct { double x; int expected; } cases[] = {
        {2.5, 3}, {-2.5, -2}, {-0.5, 0}, {1.49, 1}, {-1.5, -1}, {0.49999999999999994, 1},
        {2147483646.7, 2147483647}, {-2147483648.4, INT_MIN},
        {1e300, INT_MAX}, {-1e300, INT_MIN}, {inf, INT_MAX}, {-inf, INT_MIN}, {nan, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.expected) << c.x;
}

TEST(LinSpace, EqualStepsWithTheLastSampleExact) {
    VectorNT<double> v(5);
    LinSpace(0.0, 1.0, 5, v);
    EXPECT_EQ(Values(v), (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));

    // 0.1 steps do not add up to 0.3 in double; the last value is b itself.
    VectorNT<double> w(4);
    LinSpace(0.0, 0.3, 4, w);
    EXPECT_EQ(w.GetData()[1], 0.0 + 1 * (0.3 / 3));
    EXPECT_EQ(w.GetData()[2], 0.0 + 2 * (0.3 / 3));
    EXPECT_EQ(w.GetData()[3], 0.3);

    VectorNT<float> f(3);
    LinSpace(-1.0, 0.2, 3, f);
    EXPECT_EQ(Values(f), (std::vector<float>{-1.0f, static_cast<float>(-1.0 + 0.6), 0.2f}));

    VectorNT<double> one(1);
    LinSpace(7.0, 9.0, 1, one);
    EXPECT_EQ(one.GetData()[0], 9.0);
}

TEST(LinSpace, CountsAndLengths) {
    VectorNT<double> v(3);
    LinSpace(0.0, 1.0, 0, v);
    EXPECT_EQ(v.GetLength(), 0);

    VectorNT<double> w(3);
    EXPECT_EQ(ErrorOf([&] { LinSpace(0.0, 1.0, 4, w); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { LinSpace(0.0, 1.0, -1, w); }), Msg("Size is out of range"));
}

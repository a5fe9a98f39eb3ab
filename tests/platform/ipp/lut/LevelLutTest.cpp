// ippiLUT, ippiLUT_Linear and ippiLUT_Cubic on 16-bit rows with hand-worked levels.
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

namespace {

// Maps single rows of 16-bit pixels through level tables and compares them with values worked out
// by hand. MapRow takes the library function as an argument, so plain, linear and cubic lookup
// share one call path; the tests give T explicitly and F is deduced. An interval includes its
// lower level and excludes its upper one, and pixels outside the levels pass through unchanged.
// The last test calls the functions directly, since it needs in-place rows and failing statuses.
template <class T, class F>
std::vector<T> MapRow(F fn, const std::vector<T>& in, const std::vector<Ipp32s>& values,
                      const std::vector<Ipp32s>& levels) {
    std::vector<T> out(in.size(), 0);
    const int w = static_cast<int>(in.size());
    // The step is in bytes, not pixels, and the same for source and destination.
    const int step = w * static_cast<int>(sizeof(T));
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning a
    // vector cannot do.
    EXPECT_EQ(fn(in.data(), step, out.data(), step, IppiSize{w, 1}, values.data(), levels.data(),
                 static_cast<int>(levels.size())),
              ippStsNoErr);
    return out;
}

TEST(IppLevelLut, PlainIntervals) {
    // [-10, 0) -> 1, [0, 10) -> 2, [10, 20) -> 3; outside the levels unchanged.
    const std::vector<Ipp32s> levels{-10, 0, 10, 20}, values{1, 2, 3};
    EXPECT_EQ(MapRow<Ipp16s>(ippiLUT_16s_C1R, {-11, -10, -1, 0, 9, 10, 19, 20, 32767}, values, levels),
              (std::vector<Ipp16s>{-11, 1, 1, 2, 2, 3, 3, 20, 32767}));
    // Values beyond the type saturate.
    EXPECT_EQ(MapRow<Ipp16u>(ippiLUT_16u_C1R, {0, 5, 7}, {100000, -5}, {0, 5, 10}),
              (std::vector<Ipp16u>{65535, 0, 0}));
}

TEST(IppLevelLut, LinearBetweenLevels) {
    // (0, 0), (10, 100), (20, 50): the line through the two levels of each interval.
    const std::vector<Ipp32s> levels{0, 10, 20}, values{0, 100, 50};
    // 15 gives 100 + (50 - 100) x 5 / 10 = 75. The value 50 at the last level only shapes the
    // line: input 20 itself lies outside and stays 20.
    EXPECT_EQ(MapRow<Ipp16u>(ippiLUT_Linear_16u_C1R, {0, 5, 10, 15, 19, 20, 300}, values, levels),
              (std::vector<Ipp16u>{0, 50, 100, 75, 55, 20, 300}));
    // Halves round away from zero: 2.5 -> 3, -2.5 -> -3.
    EXPECT_EQ(MapRow<Ipp16s>(ippiLUT_Linear_16s_C1R, {1}, {0, 5}, {0, 2}), (std::vector<Ipp16s>{3}));
    EXPECT_EQ(MapRow<Ipp16s>(ippiLUT_Linear_16s_C1R, {1}, {0, -5}, {0, 2}), (std::vector<Ipp16s>{-3}));
}

TEST(IppLevelLut, CubicThroughFourPoints) {
    // Samples of v^3 / 10 at 0, 10, 20, 30: the cubic reproduces it everywhere.
    const std::vector<Ipp32s> levels{0, 10, 20, 30}, values{0, 100, 800, 2700};
    // Results are rounded to the nearest integer: 3 gives 2.7 -> 3, 12 gives 172.8 -> 173 and 27
    // gives 1968.3 -> 1968.
    EXPECT_EQ(MapRow<Ipp16s>(ippiLUT_Cubic_16s_C1R, {0, 3, 12, 27, 29}, values, levels),
              (std::vector<Ipp16s>{0, 3, 173, 1968, 2439}));
    // Three levels: the parabola through them (v^2).
    EXPECT_EQ(MapRow<Ipp16u>(ippiLUT_Cubic_16u_C1R, {5, 15}, {0, 100, 400}, {0, 10, 20}),
              (std::vector<Ipp16u>{25, 225}));
}

TEST(IppLevelLut, InPlaceAndStatuses) {
    std::vector<Ipp16u> a{1, 2, 3};
    const std::vector<Ipp32s> levels{0, 2, 4}, values{7, 9};
    ASSERT_EQ(ippiLUT_16u_C1R(a.data(), 6, a.data(), 6, IppiSize{3, 1}, values.data(), levels.data(), 3),
              ippStsNoErr);
    EXPECT_EQ(a, (std::vector<Ipp16u>{7, 9, 9}));
    std::vector<Ipp16u> b{1, 2, 3};
    // A single level bounds no interval, so the count of 1 is a size error.
    EXPECT_EQ(ippiLUT_16u_C1R(b.data(), 6, b.data(), 6, IppiSize{3, 1}, values.data(), levels.data(), 1),
              ippStsSizeErr);
    EXPECT_EQ(ippiLUT_Linear_16u_C1R(b.data(), 6, b.data(), 6, IppiSize{3, 1}, nullptr, levels.data(), 3),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiLUT_Cubic_16u_C1R(b.data(), 6, b.data(), 6, IppiSize{0, 1}, values.data(), levels.data(), 3),
              ippStsSizeErr);
    EXPECT_EQ(ippiLUT_16u_C1R(b.data(), 0, b.data(), 6, IppiSize{3, 1}, values.data(), levels.data(), 3),
              ippStsStepErr);
    // None of the four refused in-place calls may have changed a pixel.
    EXPECT_EQ(b, (std::vector<Ipp16u>{1, 2, 3}));
}

}  // namespace

// Moments through the moment state, and histograms over levels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {

struct State {
    IppiMomentState_64f* s = nullptr;
    State() { EXPECT_EQ(ippiMomentInitAlloc_64f(&s, ippAlgHintAccurate), ippStsNoErr); }
    ~State() { ippiMomentFree_64f(s); }
};

double Spatial(const State& st, int m, int n, int c = 0, IppiPoint off = {0, 0}) {
    double v = std::nan("");
    EXPECT_EQ(ippiGetSpatialMoment_64f(st.s, m, n, c, off, &v), ippStsNoErr);
    return v;
}
double Central(const State& st, int m, int n, int c = 0) {
    double v = std::nan("");
    EXPECT_EQ(ippiGetCentralMoment_64f(st.s, m, n, c, &v), ippStsNoErr);
    return v;
}

// 3 x 2 image, x along the width:
//   0 1 0
//   2 0 3
const Ipp8u kImage[6] = {0, 1, 0, 2, 0, 3};

TEST(IppiMoments, SpatialMomentsXAlongTheWidth) {
    State st;
    ASSERT_EQ(ippiMoments64f_8u_C1R(kImage, 3, IppiSize{3, 2}, st.s), ippStsNoErr);
    struct Case {
        int m, n;
        double value;
    };
    const Case cases[] = {{0, 0, 6},  {1, 0, 7}, {0, 1, 5},  {1, 1, 6}, {2, 0, 13},
                          {0, 2, 5},  {3, 0, 25}, {2, 1, 12}, {1, 2, 6}, {0, 3, 5}};
    for (const Case& c : cases) EXPECT_EQ(Spatial(st, c.m, c.n), c.value) << c.m << "," << c.n;
    // About an origin the region lies at (1, 2) from: sum (x + 1) v, sum (y + 2) v ...
    EXPECT_EQ(Spatial(st, 1, 0, 0, IppiPoint{1, 2}), 13.0);
    EXPECT_EQ(Spatial(st, 0, 1, 0, IppiPoint{1, 2}), 17.0);
    EXPECT_EQ(Spatial(st, 1, 1, 0, IppiPoint{1, 2}), 2 * 2 * 1 + 1 * 3 * 2 + 3 * 3 * 3.0);
}

TEST(IppiMoments, CentralMomentsAndTheirRefusals) {
    State st;
    ASSERT_EQ(ippiMoments64f_8u_C1R(kImage, 3, IppiSize{3, 2}, st.s), ippStsNoErr);
    EXPECT_NEAR(Central(st, 2, 0), 29.0 / 6, 1e-13);
    EXPECT_NEAR(Central(st, 1, 1), 1.0 / 6, 1e-13);
    EXPECT_NEAR(Central(st, 0, 2), 5.0 / 6, 1e-13);
    EXPECT_NEAR(Central(st, 1, 0), 0.0, 1e-12);
    EXPECT_EQ(Central(st, 0, 0), 6.0);
    // Every order against the definition sum (x - xc)^p (y - yc)^q v.
    const double xc = 7.0 / 6, yc = 5.0 / 6;
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) {
            double direct = 0;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) direct += std::pow(x - xc, p) * std::pow(y - yc, q) * kImage[y * 3 + x];
            EXPECT_NEAR(Central(st, p, q), direct, 1e-12) << p << "," << q;
        }
    double v = 0;
    EXPECT_EQ(ippiGetCentralMoment_64f(st.s, 2, 2, 0, &v), ippStsSizeErr);
    EXPECT_EQ(ippiGetCentralMoment_64f(st.s, -1, 0, 0, &v), ippStsSizeErr);
    EXPECT_EQ(ippiGetCentralMoment_64f(st.s, 1, 1, 1, &v), ippStsCOIErr);
    // An image without mass has no centroid.
    const Ipp8u zero[2] = {0, 0};
    ASSERT_EQ(ippiMoments64f_8u_C1R(zero, 2, IppiSize{2, 1}, st.s), ippStsNoErr);
    EXPECT_EQ(ippiGetCentralMoment_64f(st.s, 2, 0, 0, &v), ippStsMoment00ZeroErr);
    IppiHuMoment_64f hu;
    EXPECT_EQ(ippiGetHuMoments_64f(st.s, 0, hu), ippStsMoment00ZeroErr);
}

TEST(IppiMoments, FreshStateHasNoChannels) {
    State st;
    double v = 0;
    EXPECT_EQ(ippiGetSpatialMoment_64f(st.s, 0, 0, 0, IppiPoint{0, 0}, &v), ippStsCOIErr);
    EXPECT_EQ(ippiGetSpatialMoment_64f(nullptr, 0, 0, 0, IppiPoint{0, 0}, &v), ippStsNullPtrErr);
    EXPECT_EQ(ippiMoments64f_8u_C1R(kImage, 3, IppiSize{0, 2}, st.s), ippStsSizeErr);
}

TEST(IppiMoments, HuInvariants) {
    State st;
    ASSERT_EQ(ippiMoments64f_8u_C1R(kImage, 3, IppiSize{3, 2}, st.s), ippStsNoErr);
    IppiHuMoment_64f hu;
    ASSERT_EQ(ippiGetHuMoments_64f(st.s, 0, hu), ippStsNoErr);
    const double mu20 = 29.0 / 6, mu02 = 5.0 / 6, mu11 = 1.0 / 6, m00 = 6;
    EXPECT_DOUBLE_EQ(hu[0], (mu20 + mu02) / (m00 * m00));
    EXPECT_DOUBLE_EQ(hu[1], ((mu20 - mu02) * (mu20 - mu02) + 4 * mu11 * mu11) / std::pow(m00, 4));

    // A quarter turn changes none of the seven; a transpose (a mirror) flips phi7.
    // Rotated by 90 degrees (2 x 3):  2 0 / 0 1 / 3 0 ; transposed: 0 2 / 1 0 / 0 3.
    const Ipp8u rotated[6] = {2, 0, 0, 1, 3, 0};
    const Ipp8u transposed[6] = {0, 2, 1, 0, 0, 3};
    IppiHuMoment_64f hr, ht;
    ASSERT_EQ(ippiMoments64f_8u_C1R(rotated, 2, IppiSize{2, 3}, st.s), ippStsNoErr);
    ASSERT_EQ(ippiGetHuMoments_64f(st.s, 0, hr), ippStsNoErr);
    ASSERT_EQ(ippiMoments64f_8u_C1R(transposed, 2, IppiSize{2, 3}, st.s), ippStsNoErr);
    ASSERT_EQ(ippiGetHuMoments_64f(st.s, 0, ht), ippStsNoErr);
    for (int k = 0; k < 7; ++k) {
        const double tol = 1e-12 * (std::fabs(hu[k]) + 1e-12);
        EXPECT_NEAR(hr[k], hu[k], tol) << k;
        EXPECT_NEAR(ht[k], k == 6 ? -hu[k] : hu[k], tol) << k;
    }
    EXPECT_NE(hu[6], 0.0);
}

TEST(IppiMoments, ChannelsOfC3AndAC4) {
    // One pixel row of two pixels; AC4's alpha never counts.
    const Ipp16u c3[6] = {1, 2, 3, 4, 5, 6};
    State st;
    ASSERT_EQ(ippiMoments64f_16u_C3R(c3, 12, IppiSize{2, 1}, st.s), ippStsNoErr);
    EXPECT_EQ(Spatial(st, 1, 0, 0), 4.0);
    EXPECT_EQ(Spatial(st, 1, 0, 2), 6.0);
    const Ipp32f ac4[8] = {1, 2, 3, 100, 4, 5, 6, 100};
    ASSERT_EQ(ippiMoments64f_32f_AC4R(ac4, 32, IppiSize{2, 1}, st.s), ippStsNoErr);
    EXPECT_EQ(Spatial(st, 0, 0, 1), 7.0);
    double v = 0;
    EXPECT_EQ(ippiGetSpatialMoment_64f(st.s, 0, 0, 3, IppiPoint{0, 0}, &v), ippStsCOIErr);
    ASSERT_EQ(ippiMoments64f_8u_AC4R(reinterpret_cast<const Ipp8u*>("\1\2\3\4"), 4, IppiSize{1, 1}, st.s),
              ippStsNoErr);
    EXPECT_EQ(Spatial(st, 0, 0, 2), 3.0);
}

TEST(IppiHistogramRange, CountsBetweenLevels) {
    const Ipp8u b[5] = {0, 5, 9, 10, 255};
    const Ipp32s levels[3] = {0, 5, 10};
    Ipp32s hist[2] = {-1, -1};
    ASSERT_EQ(ippiHistogramRange_8u_C1R(b, 5, IppiSize{5, 1}, hist, levels, 3), ippStsNoErr);
    EXPECT_EQ(hist[0], 1);  // 0
    EXPECT_EQ(hist[1], 2);  // 5, 9; 10 and 255 lie past the last level

    const Ipp16s s[4] = {-32768, -1, 0, 32767};
    const Ipp32s sl[3] = {-40000, 0, 40000};
    ASSERT_EQ(ippiHistogramRange_16s_C1R(s, 4, IppiSize{2, 2}, hist, sl, 3), ippStsNoErr);
    EXPECT_EQ(hist[0], 2);
    EXPECT_EQ(hist[1], 2);

    const Ipp16u u[3] = {65535, 1, 2};
    const Ipp32s ul[3] = {1, 1, 65536};  // an empty first bin
    ASSERT_EQ(ippiHistogramRange_16u_C1R(u, 6, IppiSize{3, 1}, hist, ul, 3), ippStsNoErr);
    EXPECT_EQ(hist[0], 0);
    EXPECT_EQ(hist[1], 3);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Ipp32f f[5] = {0.0f, 0.49f, 0.5f, nan, 1.0f};
    const Ipp32f fl[3] = {0.0f, 0.5f, 1.0f};
    ASSERT_EQ(ippiHistogramRange_32f_C1R(f, 20, IppiSize{5, 1}, hist, fl, 3), ippStsNoErr);
    EXPECT_EQ(hist[0], 2);
    EXPECT_EQ(hist[1], 1);
}

// 8-bit counting against a direct count (the first level above each value): an odd
// region inside padded rows, with levels of one value a bin, coarse bins, levels that
// leave values out on both sides, levels beyond the type's range and empty bins.
TEST(IppiHistogramRange, EightBitCountsEqualADirectCount) {
    const int w = 37, h = 23, step = 45;
    std::vector<Ipp8u> image(static_cast<std::size_t>(step) * h, 77);  // padding never counted
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image[static_cast<std::size_t>(y) * step + x] = static_cast<Ipp8u>((x * 131 + y * 71 + x * y) % 256);
    image[0] = 0;
    image[1] = 255;
    std::vector<Ipp32s> every(257);
    for (int k = 0; k <= 256; ++k) every[k] = k;
    const std::vector<std::vector<Ipp32s>> cases = {
        every, {0, 51, 151, 256}, {10, 20, 200}, {-5, 3, 300}, {0, 0, 100, 100, 256}, {255, 256}, {300, 400}};
    for (const std::vector<Ipp32s>& levels : cases) {
        const int n = static_cast<int>(levels.size());
        std::vector<Ipp32s> hist(n - 1, -1), expected(n - 1, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int v = image[static_cast<std::size_t>(y) * step + x];
                for (int k = 0; k + 1 < n; ++k)
                    if (levels[k] <= v && v < levels[k + 1]) ++expected[k];
            }
        ASSERT_EQ(ippiHistogramRange_8u_C1R(image.data(), step, IppiSize{w, h}, hist.data(), levels.data(), n),
                  ippStsNoErr);
        EXPECT_EQ(hist, expected) << n << " levels from " << levels[0];
    }
}

TEST(IppiHistogramRange, Refusals) {
    const Ipp8u b[2] = {1, 2};
    Ipp32s hist[2] = {-1, -1};
    const Ipp32s one[1] = {0};
    const Ipp32s down[3] = {0, 5, 4};
    EXPECT_EQ(ippiHistogramRange_8u_C1R(b, 2, IppiSize{2, 1}, hist, one, 1), ippStsSizeErr);
    EXPECT_EQ(ippiHistogramRange_8u_C1R(b, 2, IppiSize{2, 1}, hist, down, 3), ippStsRangeErr);
    EXPECT_EQ(ippiHistogramRange_8u_C1R(b, 2, IppiSize{2, 1}, nullptr, down, 3), ippStsNullPtrErr);
    EXPECT_EQ(hist[0], -1);
}

}  // namespace

// Sums, means, deviations, norms, quality index and integral images of the IPP
// layer on small hand-worked cases.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {

// A region of w x h elements inside rows of `pitch` elements (pitch > w leaves
// a margin whose values must never reach a result).
template <class T>
struct Image {
    int w, h, pitch;
    std::vector<T> data;
    Image(int width, int height, std::vector<T> values, T margin = T(99))
        : w(width), h(height), pitch(width + 3), data(static_cast<size_t>(pitch) * height, margin) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) data[y * pitch + x] = values[y * w + x];
    }
    const T* ptr() const { return data.data(); }
    int step() const { return pitch * static_cast<int>(sizeof(T)); }
    IppiSize size() const { return {w, h}; }
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(IppiSum, IntegerSumsAreExactBeyond32Bits) {
    Image<Ipp8u> a(3, 2, {1, 2, 3, 250, 251, 252});
    double s = -1;
    ASSERT_EQ(ippiSum_8u_C1R(a.ptr(), a.step(), a.size(), &s), ippStsNoErr);
    EXPECT_EQ(s, 759.0);
    // 17 million elements of 255 total 4335000000, beyond 32 bits, as one row and
    // as one column.
    std::vector<Ipp8u> big(17000000, 255);
    ASSERT_EQ(ippiSum_8u_C1R(big.data(), 17000000, IppiSize{17000000, 1}, &s), ippStsNoErr);
    EXPECT_EQ(s, 4335000000.0);
    ASSERT_EQ(ippiSum_8u_C1R(big.data(), 1, IppiSize{1, 17000000}, &s), ippStsNoErr);
    EXPECT_EQ(s, 4335000000.0);
}

TEST(IppiSum, FloatSumsAccumulateInDouble) {
    Image<Ipp32f> a(2, 2, {0.5f, 0.25f, 1e8f, 1.0f});
    double s = 0;
    ASSERT_EQ(ippiSum_32f_C1R(a.ptr(), a.step(), a.size(), &s, ippAlgHintNone), ippStsNoErr);
    EXPECT_EQ(s, 100000001.75);
    double m = 0;
    ASSERT_EQ(ippiMean_32f_C1R(a.ptr(), a.step(), a.size(), &m, ippAlgHintAccurate), ippStsNoErr);
    EXPECT_EQ(m, 100000001.75 / 4);
}

TEST(IppsSum, RunsAndScaledIntegerSums) {
    const Ipp32f f[3] = {16777216.0f, 1.0f, 1.0f};  // a float running sum would lose both ones
    Ipp32f fs = 0;
    ASSERT_EQ(ippsSum_32f(f, 3, &fs, ippAlgHintNone), ippStsNoErr);
    EXPECT_EQ(fs, 16777218.0f);
    Ipp32f mean = 0;
    const Ipp32f g[4] = {1, 2, 3, 4};
    ASSERT_EQ(ippsMean_32f(g, 4, &mean, ippAlgHintNone), ippStsNoErr);
    EXPECT_EQ(mean, 2.5f);
    const Ipp64f d[3] = {1, 2, 3.5};
    Ipp64f ds = 0;
    ASSERT_EQ(ippsSum_64f(d, 3, &ds), ippStsNoErr);
    EXPECT_EQ(ds, 6.5);

    struct Case {
        std::vector<Ipp32s> v;
        int scale;
        Ipp32s expected;
    };
    const Case cases[] = {
        {{2147483647, 2147483647}, 0, 2147483647},  // saturates
        {{2147483647, 2147483647}, 1, 2147483647},  // exact 64-bit sum, then halved
        {{-2147483647 - 1, -5}, 0, -2147483647 - 1},
        {{3}, 1, 2},    // 1.5 -> 2
        {{5}, 1, 2},    // 2.5 -> 2 (ties to even)
        {{-3}, 1, -2},  // -1.5 -> -2
        {{7}, 2, 2},    // 1.75 -> 2
        {{3}, -1, 6},
        {{1 << 30}, -2, 2147483647},
    };
    for (const Case& c : cases) {
        Ipp32s s = 0;
        ASSERT_EQ(ippsSum_32s_Sfs(c.v.data(), static_cast<int>(c.v.size()), &s, c.scale), ippStsNoErr);
        EXPECT_EQ(s, c.expected) << c.v[0] << " scale " << c.scale;
    }
}

TEST(IppStats, RefusalsWriteNothing) {
    const Ipp8u b[4] = {1, 2, 3, 4};
    double out = -7;
    EXPECT_EQ(ippiSum_8u_C1R(nullptr, 4, IppiSize{2, 2}, &out), ippStsNullPtrErr);
    EXPECT_EQ(ippiSum_8u_C1R(b, 4, IppiSize{2, 2}, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiSum_8u_C1R(b, 4, IppiSize{0, 2}, &out), ippStsSizeErr);
    EXPECT_EQ(ippiSum_8u_C1R(b, 4, IppiSize{2, -1}, &out), ippStsSizeErr);
    EXPECT_EQ(ippiSum_8u_C1R(b, 0, IppiSize{2, 2}, &out), ippStsStepErr);
    EXPECT_EQ(ippiNormDiff_L1_8u_C1R(b, 2, b, 0, IppiSize{2, 2}, &out), ippStsStepErr);
    EXPECT_EQ(out, -7);
    const Ipp64f d[2] = {1, 2};
    EXPECT_EQ(ippsSum_64f(d, 0, &out), ippStsSizeErr);
    EXPECT_EQ(ippsStdDev_64f(d, -1, &out), ippStsSizeErr);
    EXPECT_EQ(ippsNormDiff_L2_64f(d, nullptr, 2, &out), ippStsNullPtrErr);
    EXPECT_EQ(out, -7);
}

TEST(IppiMean, IntegerTypes) {
    double m = 0;
    Image<Ipp16s> s(3, 1, {-3, 5, 1});
    ASSERT_EQ(ippiMean_16s_C1R(s.ptr(), s.step(), s.size(), &m), ippStsNoErr);
    EXPECT_EQ(m, 1.0);
    Image<Ipp16u> u(2, 1, {65535, 1});
    ASSERT_EQ(ippiMean_16u_C1R(u.ptr(), u.step(), u.size(), &m), ippStsNoErr);
    EXPECT_EQ(m, 32768.0);
    Image<Ipp8u> c(2, 2, {1, 2, 3, 5});
    ASSERT_EQ(ippiMean_8u_C1R(c.ptr(), c.step(), c.size(), &m), ippStsNoErr);
    EXPECT_EQ(m, 2.75);
}

TEST(IppiMeanStdDev, PopulationDeviation) {
    double m = 0, d = 0;
    Image<Ipp8u> a(4, 2, {2, 4, 4, 4, 5, 5, 7, 9});
    ASSERT_EQ(ippiMean_StdDev_8u_C1R(a.ptr(), a.step(), a.size(), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, 5.0);
    EXPECT_EQ(d, 2.0);
    Image<Ipp8s> b(2, 1, {-1, 1});
    ASSERT_EQ(ippiMean_StdDev_8s_C1R(b.ptr(), b.step(), b.size(), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(d, 1.0);
    Image<Ipp16u> c(1, 2, {0, 65535});
    ASSERT_EQ(ippiMean_StdDev_16u_C1R(c.ptr(), c.step(), c.size(), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, 32767.5);
    EXPECT_EQ(d, 32767.5);
    // A large offset does not cancel the deviation away.
    Image<Ipp32f> f(2, 2, {1e6f + 1, 1e6f + 2, 1e6f + 3, 1e6f + 4});
    ASSERT_EQ(ippiMean_StdDev_32f_C1R(f.ptr(), f.step(), f.size(), &m, &d), ippStsNoErr);
    EXPECT_EQ(m, 1e6 + 2.5);
    EXPECT_DOUBLE_EQ(d, std::sqrt(1.25));
    EXPECT_EQ(ippiMean_StdDev_8u_C1R(a.ptr(), a.step(), a.size(), &m, nullptr), ippStsNullPtrErr);
}

TEST(IppsStdDev, SampleDeviation) {
    const Ipp64f v[8] = {2, 4, 4, 4, 5, 5, 7, 9};
    double d = 0;
    ASSERT_EQ(ippsStdDev_64f(v, 8, &d), ippStsNoErr);
    EXPECT_DOUBLE_EQ(d, std::sqrt(32.0 / 7.0));
    ASSERT_EQ(ippsStdDev_64f(v, 1, &d), ippStsNoErr);
    EXPECT_EQ(d, 0.0);
}

TEST(IppiNorm, ImageNormsOfEachType) {
    double v = 0;
    Image<Ipp8u> a(2, 1, {3, 4});
    ASSERT_EQ(ippiNorm_L2_8u_C1R(a.ptr(), a.step(), a.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    ASSERT_EQ(ippiNorm_L1_8u_C1R(a.ptr(), a.step(), a.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 7.0);
    ASSERT_EQ(ippiNorm_Inf_8u_C1R(a.ptr(), a.step(), a.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 4.0);
    Image<Ipp16s> s(1, 2, {-32768, 4});
    ASSERT_EQ(ippiNorm_Inf_16s_C1R(s.ptr(), s.step(), s.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 32768.0);
    ASSERT_EQ(ippiNorm_L1_16s_C1R(s.ptr(), s.step(), s.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 32772.0);
    Image<Ipp16u> u(2, 1, {65535, 65535});
    ASSERT_EQ(ippiNorm_L2_16u_C1R(u.ptr(), u.step(), u.size(), &v), ippStsNoErr);
    EXPECT_DOUBLE_EQ(v, 65535 * std::sqrt(2.0));
    Image<Ipp32f> f(2, 1, {-3, 4});
    ASSERT_EQ(ippiNorm_L2_32f_C1R(f.ptr(), f.step(), f.size(), &v, ippAlgHintAccurate), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    ASSERT_EQ(ippiNorm_Inf_32f_C1R(f.ptr(), f.step(), f.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 4.0);
    Image<Ipp32f> n(2, 1, {1, std::numeric_limits<float>::quiet_NaN()});
    ASSERT_EQ(ippiNorm_Inf_32f_C1R(n.ptr(), n.step(), n.size(), &v), ippStsNoErr);
    EXPECT_TRUE(std::isnan(v));
    ASSERT_EQ(ippiNorm_L1_32f_C1R(n.ptr(), n.step(), n.size(), &v, ippAlgHintNone), ippStsNoErr);
    EXPECT_TRUE(std::isnan(v));
}

TEST(IppiNormDiff, DifferencesOfEachType) {
    double v = 0;
    Image<Ipp8u> a(2, 1, {10, 0}), b(2, 1, {7, 4});
    ASSERT_EQ(ippiNormDiff_L2_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), a.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    ASSERT_EQ(ippiNormDiff_L1_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), a.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 7.0);
    ASSERT_EQ(ippiNormDiff_Inf_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), a.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 4.0);
    Image<Ipp16s> s1(1, 1, {32767}), s2(1, 1, {-32768});
    ASSERT_EQ(ippiNormDiff_Inf_16s_C1R(s1.ptr(), s1.step(), s2.ptr(), s2.step(), s1.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 65535.0);
    Image<Ipp16u> u1(1, 1, {0}), u2(1, 1, {65535});
    ASSERT_EQ(ippiNormDiff_L1_16u_C1R(u1.ptr(), u1.step(), u2.ptr(), u2.step(), u1.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 65535.0);
    Image<Ipp32f> f1(2, 1, {1.5f, 0}), f2(2, 1, {-1.5f, 4});
    ASSERT_EQ(ippiNormDiff_L2_32f_C1R(f1.ptr(), f1.step(), f2.ptr(), f2.step(), f1.size(), &v, ippAlgHintAccurate),
              ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    ASSERT_EQ(ippiNormDiff_Inf_32f_C1R(f1.ptr(), f1.step(), f2.ptr(), f2.step(), f1.size(), &v), ippStsNoErr);
    EXPECT_EQ(v, 4.0);
}

TEST(IppsNorm, SignalNormsAndDifferences) {
    // 19 elements: every lane and the tail take part.
    std::vector<Ipp64f> a(19, 0.0), b(19, 0.0);
    a[18] = -4;
    a[3] = 3;
    b[3] = 6;
    double v = 0;
    ASSERT_EQ(ippsNorm_Inf_64f(a.data(), 19, &v), ippStsNoErr);
    EXPECT_EQ(v, 4.0);
    ASSERT_EQ(ippsNorm_L1_64f(a.data(), 19, &v), ippStsNoErr);
    EXPECT_EQ(v, 7.0);
    ASSERT_EQ(ippsNorm_L2_64f(a.data(), 19, &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    ASSERT_EQ(ippsNormDiff_Inf_64f(a.data(), b.data(), 19, &v), ippStsNoErr);
    EXPECT_EQ(v, 4.0);  // |3 - 6| = 3, |-4| = 4
    ASSERT_EQ(ippsNormDiff_L1_64f(a.data(), b.data(), 19, &v), ippStsNoErr);
    EXPECT_EQ(v, 7.0);
    ASSERT_EQ(ippsNormDiff_L2_64f(a.data(), b.data(), 19, &v), ippStsNoErr);
    EXPECT_EQ(v, 5.0);
    a[5] = kNaN;
    ASSERT_EQ(ippsNorm_Inf_64f(a.data(), 19, &v), ippStsNoErr);
    EXPECT_TRUE(std::isnan(v));
}

TEST(IppiQualityIndex, HandWorkedValues) {
    float q = -1;
    Image<Ipp8u> x(4, 1, {1, 2, 3, 4}), y(4, 1, {2, 4, 6, 8});
    ASSERT_EQ(ippiQualityIndex_8u32f_C1R(x.ptr(), x.step(), x.ptr(), x.step(), x.size(), &q), ippStsNoErr);
    EXPECT_FLOAT_EQ(q, 1.0f);
    // means 2.5, 5; variances 1.25, 5; covariance 2.5:
    // 4 x 2.5 x 2.5 x 5 / ((1.25 + 5) x (6.25 + 25)) = 0.64
    ASSERT_EQ(ippiQualityIndex_8u32f_C1R(x.ptr(), x.step(), y.ptr(), y.step(), x.size(), &q), ippStsNoErr);
    EXPECT_FLOAT_EQ(q, 0.64f);
    Image<Ipp16u> u1(2, 2, {1, 2, 3, 4}), u2(2, 2, {2, 4, 6, 8});
    ASSERT_EQ(ippiQualityIndex_16u32f_C1R(u1.ptr(), u1.step(), u2.ptr(), u2.step(), u1.size(), &q), ippStsNoErr);
    EXPECT_FLOAT_EQ(q, 0.64f);
    // Constant regions: no denominator; equal ones are a perfect match.
    Image<Ipp32f> c1(2, 1, {3, 3}), c2(2, 1, {4, 4});
    ASSERT_EQ(ippiQualityIndex_32f_C1R(c1.ptr(), c1.step(), c1.ptr(), c1.step(), c1.size(), &q), ippStsNoErr);
    EXPECT_EQ(q, 1.0f);
    ASSERT_EQ(ippiQualityIndex_32f_C1R(c1.ptr(), c1.step(), c2.ptr(), c2.step(), c1.size(), &q), ippStsNoErr);
    EXPECT_EQ(q, 0.0f);
}

TEST(IppiSqrIntegral, OffsetsAndSums) {
    Image<Ipp8u> src(2, 2, {1, 2, 3, 4});
    std::vector<Ipp32f> in(4 * 3, -1);
    std::vector<Ipp64f> sq(5 * 3, -1);
    ASSERT_EQ(ippiSqrIntegral_8u32f64f_C1R(src.ptr(), src.step(), in.data(), 4 * 4, sq.data(), 5 * 8,
                                           src.size(), 10.0f, 100.0),
              ippStsNoErr);
    const float expectInt[3][3] = {{10, 10, 10}, {10, 11, 13}, {10, 14, 20}};
    const double expectSq[3][3] = {{100, 100, 100}, {100, 101, 105}, {100, 110, 130}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(in[y * 4 + x], expectInt[y][x]) << x << "," << y;
            EXPECT_EQ(sq[y * 5 + x], expectSq[y][x]) << x << "," << y;
        }
    EXPECT_EQ(in[3], -1.0f);  // the padding of the row stays
    // The detector's offset keeps single-precision sums exact past 2^24.
    std::vector<Ipp8u> bright(256 * 257, 255);
    std::vector<Ipp32f> big(257 * 258);
    std::vector<Ipp64f> bigSq(257 * 258);
    ASSERT_EQ(ippiSqrIntegral_8u32f64f_C1R(bright.data(), 256, big.data(), 257 * 4, bigSq.data(), 257 * 8,
                                           IppiSize{256, 257}, -16777216.0f, 0.0),
              ippStsNoErr);
    EXPECT_EQ(big.back(), static_cast<float>(255.0 * 256 * 257 - 16777216.0));
    EXPECT_EQ(bigSq.back(), 65025.0 * 256 * 257);
}

TEST(IppiRectStdDev, WindowDeviationsFromIntegrals) {
    // Source 3 x 3: 1 2 3 / 4 5 6 / 7 8 20, integrals with an offset that cancels.
    Image<Ipp8u> src(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 20});
    std::vector<Ipp32f> in(4 * 4);
    std::vector<Ipp64f> sq(4 * 4);
    ASSERT_EQ(ippiSqrIntegral_8u32f64f_C1R(src.ptr(), src.step(), in.data(), 16, sq.data(), 32, src.size(),
                                           -1000.0f, 7.0),
              ippStsNoErr);
    std::vector<Ipp32f> dst(2 * 2, -1);
    ASSERT_EQ(ippiRectStdDev_32f_C1R(in.data(), 16, sq.data(), 32, dst.data(), 8, IppiSize{2, 2},
                                     IppiRect{0, 0, 2, 2}),
              ippStsNoErr);
    // Windows {1,2,4,5}, {2,3,5,6}, {4,5,7,8}: variance 2.5; {5,6,8,20}: mean 9.75,
    // mean of squares 131.25, variance 36.1875.
    EXPECT_FLOAT_EQ(dst[0], std::sqrt(2.5f));
    EXPECT_FLOAT_EQ(dst[1], std::sqrt(2.5f));
    EXPECT_FLOAT_EQ(dst[2], std::sqrt(2.5f));
    EXPECT_FLOAT_EQ(dst[3], std::sqrt(36.1875f));
    // A 1 x 1 rectangle at (1, 1): a single pixel has no deviation.
    ASSERT_EQ(ippiRectStdDev_32f_C1R(in.data(), 16, sq.data(), 32, dst.data(), 8, IppiSize{2, 2},
                                     IppiRect{1, 1, 1, 1}),
              ippStsNoErr);
    EXPECT_EQ(dst[3], 0.0f);
    EXPECT_EQ(ippiRectStdDev_32f_C1R(in.data(), 16, sq.data(), 32, dst.data(), 8, IppiSize{2, 2},
                                     IppiRect{0, 0, 0, 2}),
              ippStsSizeErr);
}

}  // namespace

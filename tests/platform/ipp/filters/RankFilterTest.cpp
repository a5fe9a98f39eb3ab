// Rank and adaptive filters of the IPP layer: minimum, maximum and median against
// the window's sorted samples, the even-mask status, and the Wiener filter on
// hand-worked windows and with its noise estimate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FilterImage.h"
#include "ipp.h"

namespace {

struct Window {
    IppiSize mask;
    IppiPoint anchor;
};
// Masks of one cell, odd, even, wide, tall, with centred and corner anchors.
const Window kWindows[] = {{{1, 1}, {0, 0}}, {{3, 3}, {1, 1}}, {{3, 3}, {0, 2}}, {{5, 1}, {4, 0}},
                           {{1, 7}, {0, 3}}, {{4, 6}, {3, 0}}, {{9, 9}, {4, 4}}, {{21, 5}, {10, 2}}};

// The window's samples of channel ch around (x, y), sorted.
template <class T>
std::vector<double> Sorted(const Image<T>& img, int x, int y, int ch, const Window& w) {
    std::vector<double> v;
    for (int j = 0; j < w.mask.height; ++j)
        for (int i = 0; i < w.mask.width; ++i) v.push_back(img.at(x - w.anchor.x + i, y - w.anchor.y + j, ch));
    std::sort(v.begin(), v.end());
    return v;
}

template <class T>
using RankFn = IppStatus (*)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint);

// which: 0 minimum, 1 maximum, 2 median. Channels beyond `written` (AC4's alpha)
// must keep the destination's value.
template <class T>
void CheckRank(RankFn<T> fn, int which, int channels, int written, double lo, double hi, int width = 23, int height = 11) {
    for (const Window& w : kWindows) {
        if (which == 2 && (w.mask.width % 2 == 0 || w.mask.height % 2 == 0)) continue;
        Image<T> src(width, height, channels, 21), dst(width, height, channels, 0, T(77));
        src.randomize(11 + w.mask.width, lo, hi);
        ASSERT_EQ(fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), w.mask, w.anchor), ippStsNoErr);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int ch = 0; ch < channels; ++ch) {
                    if (ch >= written) {
                        ASSERT_EQ(dst.at(x, y, ch), T(77));
                        continue;
                    }
                    const std::vector<double> v = Sorted(src, x, y, ch, w);
                    const double expect = which == 0 ? v.front() : which == 1 ? v.back() : v[v.size() / 2];
                    ASSERT_EQ(dst.at(x, y, ch), static_cast<T>(expect))
                        << "mask " << w.mask.width << "x" << w.mask.height << " anchor " << w.anchor.x << ","
                        << w.anchor.y << " at " << x << "," << y << " ch " << ch;
                }
    }
}

}  // namespace

TEST(IppiFilterMinMax, ExtremeOfEveryWindow) {
    CheckRank<Ipp8u>(ippiFilterMin_8u_C1R, 0, 1, 1, 0, 255.99);
    CheckRank<Ipp8u>(ippiFilterMax_8u_C3R, 1, 3, 3, 0, 255.99);
    CheckRank<Ipp16u>(ippiFilterMin_16u_C4R, 0, 4, 4, 0, 65535.99);
    CheckRank<Ipp16u>(ippiFilterMax_16u_AC4R, 1, 4, 3, 0, 65535.99);
    CheckRank<Ipp32f>(ippiFilterMax_32f_C1R, 1, 1, 1, -1e6, 1e6);
    CheckRank<Ipp32f>(ippiFilterMin_32f_AC4R, 0, 4, 3, -1e6, 1e6);
    // Rows wider than the widest vector (the one-pass 3 x 3 window and the row passes).
    CheckRank<Ipp8u>(ippiFilterMax_8u_C1R, 1, 1, 1, 0, 255.99, 203, 3);
    CheckRank<Ipp8u>(ippiFilterMin_8u_C3R, 0, 3, 3, 0, 255.99, 203, 3);
    CheckRank<Ipp16u>(ippiFilterMin_16u_C1R, 0, 1, 1, 0, 65535.99, 203, 3);
    CheckRank<Ipp32f>(ippiFilterMax_32f_C1R, 1, 1, 1, -1e6, 1e6, 203, 3);
}

TEST(IppiFilterMedian, MiddleOfEveryOddWindow) {
    CheckRank<Ipp8u>(ippiFilterMedian_8u_C1R, 2, 1, 1, 0, 255.99);
    CheckRank<Ipp8u>(ippiFilterMedian_8u_AC4R, 2, 4, 3, 0, 255.99);
    CheckRank<Ipp16s>(ippiFilterMedian_16s_C3R, 2, 3, 3, -32768, 32767.99);
    // Few levels: many equal samples in every window.
    CheckRank<Ipp8u>(ippiFilterMedian_8u_C3R, 2, 3, 3, 100, 103.99);
}

// A known window: the 3 x 3 median of 9 distinct values and of a salt-and-pepper pixel.
TEST(IppiFilterMedian, KnownWindow) {
    Image<Ipp8u> src(1, 1, 1, 1), dst(1, 1);
    const Ipp8u v[9] = {90, 10, 50, 30, 255, 70, 20, 80, 40};
    for (int i = 0; i < 9; ++i) src.at(i % 3 - 1, i / 3 - 1) = v[i];
    ASSERT_EQ(ippiFilterMedian_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), {1, 1}, {3, 3}, {1, 1}), ippStsNoErr);
    EXPECT_EQ(dst.at(0, 0), 50);
    Image<Ipp16s> s16(3, 1, 1, 1, -5), d16(3, 1);
    s16.at(1, 0) = 30000;  // an outlier among -5s vanishes
    ASSERT_EQ(ippiFilterMedian_16s_C1R(s16.roi(), s16.step(), d16.roi(), d16.step(), d16.size(), {3, 3}, {1, 1}), ippStsNoErr);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(d16.at(x, 0), -5);
}

// The one-channel 3 x 3 path (sorted columns) against the other paths on the same
// samples: the sliding histograms of the three-channel form (each channel a copy) and
// the window selection of 16s. Odd sizes, every anchor, random data with runs of both
// ends of the range; nothing written outside the region.
TEST(IppiFilterMedian, OneChannel3x3MatchesTheHistogramAndSelectionPaths) {
    const IppiSize sizes[] = {{1, 1}, {2, 3}, {7, 5}, {33, 17}, {65, 3}, {131, 9}};
    std::uint32_t seed = 11;
    for (IppiSize sz : sizes)
        for (int ay = 0; ay < 3; ++ay)
            for (int ax = 0; ax < 3; ++ax) {
                Image<Ipp8u> src(sz.width, sz.height, 1, 2);
                src.randomize(seed++, 0, 255.99);
                // Saturated patches: both ends of the range.
                for (int y = -2; y < sz.height + 2; ++y)
                    for (int x = -2; x < sz.width + 2; ++x)
                        if ((x + 2 * y) % 11 == 0) src.at(x, y) = 255;
                        else if ((3 * x + y) % 13 == 0) src.at(x, y) = 0;
                Image<Ipp8u> src3(sz.width, sz.height, 3, 2);
                Image<Ipp16s> src16(sz.width, sz.height, 1, 2);
                src3.fillAll([&](int x, int y, int) { return src.at(x, y); });
                src16.fillAll([&](int x, int y, int) { return static_cast<Ipp16s>(src.at(x, y)); });
                Image<Ipp8u> d1(sz.width, sz.height, 1, 1, 77), d3(sz.width, sz.height, 3);
                Image<Ipp16s> d16(sz.width, sz.height);
                const IppiPoint a{ax, ay};
                ASSERT_EQ(ippiFilterMedian_8u_C1R(src.roi(), src.step(), d1.roi(), d1.step(), sz, {3, 3}, a), ippStsNoErr);
                ASSERT_EQ(ippiFilterMedian_8u_C3R(src3.roi(), src3.step(), d3.roi(), d3.step(), sz, {3, 3}, a), ippStsNoErr);
                ASSERT_EQ(ippiFilterMedian_16s_C1R(src16.roi(), src16.step(), d16.roi(), d16.step(), sz, {3, 3}, a),
                          ippStsNoErr);
                for (int y = -1; y <= sz.height; ++y)
                    for (int x = -1; x <= sz.width; ++x) {
                        if (x < 0 || y < 0 || x == sz.width || y == sz.height) {
                            ASSERT_EQ(d1.at(x, y), 77) << "written outside at " << x << "," << y;
                            continue;
                        }
                        ASSERT_EQ(d1.at(x, y), d3.at(x, y, 1)) << sz.width << "x" << sz.height << " at " << x << "," << y;
                        ASSERT_EQ(d1.at(x, y), d16.at(x, y)) << sz.width << "x" << sz.height << " at " << x << "," << y;
                    }
            }
}

// One channel with a mask of at most 25 cells takes a selection network over strips of
// samples: every odd mask shape up to 5 x 5 and 1 x 25, anchors at both corners, a
// row wider than a strip, both ends of the range and long runs of equal values.
TEST(IppiFilterMedian, OneChannelSmallMasksGiveTheMiddleSample) {
    const int width = 300, height = 3;
    for (int mh = 1; mh <= 25; mh += 2)
        for (int mw = 1; mw * mh <= 25; mw += 2)
            for (int corner = 0; corner < 2; ++corner) {
                const Window w{{mw, mh}, corner == 0 ? IppiPoint{0, 0} : IppiPoint{mw - 1, mh - 1}};
                Image<Ipp8u> s8(width, height, 1, 25);
                Image<Ipp16s> s16(width, height, 1, 25);
                s8.randomize(static_cast<std::uint32_t>(mw * 31 + mh), 0, 255.99);
                s16.randomize(static_cast<std::uint32_t>(mw * 37 + mh), -32768, 32767.99);
                for (int y = -25; y < height + 25; ++y)
                    for (int x = -25; x < width + 25; ++x) {
                        if ((x + 3 * y) % 17 == 0) s8.at(x, y) = 255, s16.at(x, y) = 32767;
                        if ((2 * x + y) % 19 == 0) s8.at(x, y) = 0, s16.at(x, y) = -32768;
                        if (x > 200 && x < 240) s8.at(x, y) = 9, s16.at(x, y) = -9;
                    }
                Image<Ipp8u> d8(width, height);
                Image<Ipp16s> d16(width, height);
                ASSERT_EQ(ippiFilterMedian_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), d8.size(), w.mask, w.anchor),
                          ippStsNoErr);
                ASSERT_EQ(ippiFilterMedian_16s_C1R(s16.roi(), s16.step(), d16.roi(), d16.step(), d16.size(), w.mask,
                                                   w.anchor),
                          ippStsNoErr);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        const std::vector<double> v8 = Sorted(s8, x, y, 0, w), v16 = Sorted(s16, x, y, 0, w);
                        ASSERT_EQ(d8.at(x, y), static_cast<Ipp8u>(v8[v8.size() / 2]))
                            << mw << "x" << mh << " corner " << corner << " at " << x << "," << y;
                        ASSERT_EQ(d16.at(x, y), static_cast<Ipp16s>(v16[v16.size() / 2]))
                            << mw << "x" << mh << " corner " << corner << " at " << x << "," << y;
                    }
            }
}

// An even side loses its last cell: the result of the odd mask, with the warning.
TEST(IppiFilterMedian, EvenMaskIsReducedWithItsStatus) {
    Image<Ipp8u> src(9, 7, 1, 4), even(9, 7), odd(9, 7);
    src.randomize(5, 0, 255.99);
    EXPECT_EQ(ippiFilterMedian_8u_C1R(src.roi(), src.step(), even.roi(), even.step(), even.size(), {4, 3}, {1, 1}),
              ippStsEvenMedianMaskSize);
    ASSERT_EQ(ippiFilterMedian_8u_C1R(src.roi(), src.step(), odd.roi(), odd.step(), odd.size(), {3, 3}, {1, 1}), ippStsNoErr);
    EXPECT_EQ(even.mem, odd.mem);
    // The anchor stays inside the reduced mask.
    Image<Ipp16s> s16(5, 5, 1, 2), e16(5, 5), o16(5, 5);
    s16.randomize(6, -1000, 1000);
    EXPECT_EQ(ippiFilterMedian_16s_C1R(s16.roi(), s16.step(), e16.roi(), e16.step(), e16.size(), {3, 2}, {1, 1}),
              ippStsEvenMedianMaskSize);
    ASSERT_EQ(ippiFilterMedian_16s_C1R(s16.roi(), s16.step(), o16.roi(), o16.step(), o16.size(), {3, 1}, {1, 0}), ippStsNoErr);
    EXPECT_EQ(e16.mem, o16.mem);
}

TEST(IppiRankFilters, Refusals) {
    Image<Ipp8u> s(3, 3, 1, 1), d(3, 3);
    EXPECT_EQ(ippiFilterMin_8u_C1R(nullptr, s.step(), d.roi(), d.step(), d.size(), {3, 3}, {1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiFilterMax_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), {3, 0}, {3, 3}, {1, 1}), ippStsSizeErr);
    EXPECT_EQ(ippiFilterMax_8u_C1R(s.roi(), -1, d.roi(), d.step(), d.size(), {3, 3}, {1, 1}), ippStsStepErr);
    EXPECT_EQ(ippiFilterMedian_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), {0, 3}, {0, 1}), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilterMedian_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), {3, 3}, {1, 3}), ippStsAnchorErr);
    for (const Ipp8u v : d.mem) EXPECT_EQ(v, 0);
}

namespace {

// Wiener filter through its buffer query.
template <class T, class F>
IppStatus RunWiener(F fn, const Image<T>& src, Image<T>& dst, IppiSize mask, IppiPoint anchor, Ipp32f* noise,
                    int channels) {
    int bytes = 0;
    const IppStatus st = ippiFilterWienerGetBufferSize(dst.size(), mask, channels, &bytes);
    if (st != ippStsNoErr) return st;
    std::vector<Ipp8u> buffer(bytes);
    return fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), mask, anchor, noise, buffer.data());
}

}  // namespace

// dst = m + max(s2 - n, 0) / max(s2, n) * (src - m) in the [0, 1] scale of the type.
TEST(IppiFilterWiener, HandWorkedWindows) {
    // Window [1, 2, 6] around 2: m = 3, s2 = 14/3; with n = 2 the gain is 4/7.
    Image<Ipp32f> src(1, 1, 1, 1), dst(1, 1);
    src.at(-1, 0) = 1.f;
    src.at(0, 0) = 2.f;
    src.at(1, 0) = 6.f;
    Ipp32f noise[1] = {2.f};
    ASSERT_EQ(RunWiener(ippiFilterWiener_32f_C1R, src, dst, {3, 1}, {1, 0}, noise, 1), ippStsNoErr);
    EXPECT_NEAR(dst.at(0, 0), 17.0 / 7.0, 1e-6);
    // Noise above the local variance gives the local mean.
    noise[0] = 10.f;
    ASSERT_EQ(RunWiener(ippiFilterWiener_32f_C1R, src, dst, {3, 1}, {1, 0}, noise, 1), ippStsNoErr);
    EXPECT_NEAR(dst.at(0, 0), 3.0, 1e-6);

    // 8-bit window [0, 255, 0]: unit samples [0, 1, 0], m = 1/3, s2 = 2/9; n = 0.05:
    // gain 0.775, result 0.85 -> 216.75 -> 217.
    Image<Ipp8u> s8(1, 1, 1, 1), d8(1, 1);
    s8.at(0, 0) = 255;
    Ipp32f n8[1] = {0.05f};
    ASSERT_EQ(RunWiener(ippiFilterWiener_8u_C1R, s8, d8, {3, 1}, {1, 0}, n8, 1), ippStsNoErr);
    EXPECT_EQ(d8.at(0, 0), 217);

    // 16-bit: the unit scale is (v + 32768) / 65535; a flat window is kept.
    Image<Ipp16s> s16(2, 1, 3, 1, -1234), d16(2, 1, 3);
    Ipp32f n16[3] = {0.01f, 0.01f, 0.01f};
    ASSERT_EQ(RunWiener(ippiFilterWiener_16s_C3R, s16, d16, {3, 3}, {1, 1}, n16, 3), ippStsNoErr);
    for (const Ipp16s v : d16.mem) EXPECT_EQ(v, -1234);
}

// A noise value 0 asks for the estimate: the mean over the region of the local
// variances, per channel; the result equals that of the estimate given explicitly.
TEST(IppiFilterWiener, ZeroNoiseUsesTheMeanLocalVariance) {
    const Window w{{3, 5}, {1, 2}};
    Image<Ipp32f> src(12, 9, 4, 3), est(12, 9, 4, 0, 5.f), given(12, 9, 4, 0, 5.f);
    src.randomize(21, 0, 1);
    Ipp32f noise[3] = {0.f, 0.f, 0.02f};
    Ipp32f levels[3] = {0.f, 0.f, 0.02f};
    for (int ch = 0; ch < 2; ++ch) {
        double total = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 12; ++x) {
                const std::vector<double> v = Sorted(src, x, y, ch, w);
                double s = 0, q = 0;
                for (const double e : v) {
                    s += e;
                    q += e * e;
                }
                const double m = s / v.size();
                total += q / v.size() - m * m;
            }
        levels[ch] = static_cast<Ipp32f>(total / (12 * 9));
    }
    ASSERT_EQ(RunWiener(ippiFilterWiener_32f_AC4R, src, est, w.mask, w.anchor, noise, 4), ippStsNoErr);
    ASSERT_EQ(RunWiener(ippiFilterWiener_32f_AC4R, src, given, w.mask, w.anchor, levels, 4), ippStsNoErr);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(est.at(x, y, ch), given.at(x, y, ch), 1e-5);
            EXPECT_EQ(est.at(x, y, 3), 5.f);
        }
}

TEST(IppiFilterWiener, Refusals) {
    int bytes = 0;
    EXPECT_EQ(ippiFilterWienerGetBufferSize({4, 4}, {3, 3}, 2, &bytes), ippStsNumChannelsErr);
    EXPECT_EQ(ippiFilterWienerGetBufferSize({0, 4}, {3, 3}, 1, &bytes), ippStsSizeErr);
    EXPECT_EQ(ippiFilterWienerGetBufferSize({4, 4}, {3, 0}, 1, &bytes), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilterWienerGetBufferSize({4, 4}, {3, 3}, 1, nullptr), ippStsNullPtrErr);
    Image<Ipp32f> s(4, 4, 1, 1), d(4, 4);
    Ipp32f negative[1] = {-0.1f};
    EXPECT_EQ(RunWiener(ippiFilterWiener_32f_C1R, s, d, {3, 3}, {1, 1}, negative, 1), ippStsBadArgErr);
    Ipp32f ok[1] = {0.1f};
    EXPECT_EQ(ippiFilterWiener_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), {3, 3}, {1, 1}, ok, nullptr),
              ippStsNullPtrErr);
}

TEST(IppiFilterMedian, OneChannelLargeMasksOnUniformAndExtremeData) {
    // The 16-bit window counts: large masks, off-centre anchors, constant and two-valued
    // data at both ends of the range (medians on coarse-bin edges), against sorting.
    const Window windows[] = {{{15, 15}, {7, 7}}, {{31, 3}, {0, 2}}, {{3, 31}, {2, 30}}, {{255, 1}, {127, 0}}};
    for (const Window& w : windows)
        for (int data = 0; data < 4; ++data) {
            Image<Ipp8u> src(70, 40, 1, 260);
            if (data == 0) src.randomize(5, 0, 255.99);
            else src.fillAll([&](int x, int y, int) {
                return static_cast<Ipp8u>(data == 1 ? 255 : data == 2 ? ((x * 7 + y) % 3 == 0 ? 0 : 255)
                                                                      : ((x / 3 + y / 5) % 2 ? 15 : 16));
            });
            Image<Ipp8u> dst(70, 40);
            ASSERT_EQ(ippiFilterMedian_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), w.mask, w.anchor),
                      ippStsNoErr);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 70; ++x) {
                    const std::vector<double> v = Sorted(src, x, y, 0, w);
                    ASSERT_EQ(dst.at(x, y), static_cast<Ipp8u>(v[v.size() / 2]))
                        << w.mask.width << "x" << w.mask.height << " data " << data << " at " << x << "," << y;
                }
        }
    // Rows wider than one stripe of the column histograms (256 columns): the stripes join
    // without a seam.
    const Window wide{{7, 3}, {3, 1}};
    Image<Ipp8u> src(600, 4, 1, 8), dst(600, 4);
    src.randomize(6, 0, 255.99);
    ASSERT_EQ(ippiFilterMedian_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), wide.mask, wide.anchor),
              ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 600; ++x) {
            const std::vector<double> v = Sorted(src, x, y, 0, wide);
            ASSERT_EQ(dst.at(x, y), static_cast<Ipp8u>(v[v.size() / 2])) << "at " << x << "," << y;
        }
}

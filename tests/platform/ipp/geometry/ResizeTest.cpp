// Resizing on small hand-worked images: kernels, pixel-centre convention, what stays
// untouched, planes, blocks and statuses.
#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "GeoImage.h"

namespace {

const int kAllCodes[] = {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_SUPER, IPPI_INTER_LANCZOS};

template <class T>
IppStatus Resize1(const GeoImage<T>& s, GeoImage<T>& d, double fx, double fy, int code);
template <>
IppStatus Resize1(const GeoImage<Ipp8u>& s, GeoImage<Ipp8u>& d, double fx, double fy, int code) {
    return ippiResize_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Size(), fx, fy, code);
}
template <>
IppStatus Resize1(const GeoImage<Ipp16u>& s, GeoImage<Ipp16u>& d, double fx, double fy, int code) {
    return ippiResize_16u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Size(), fx, fy, code);
}
template <>
IppStatus Resize1(const GeoImage<Ipp32f>& s, GeoImage<Ipp32f>& d, double fx, double fy, int code) {
    return ippiResize_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Size(), fx, fy, code);
}

template <class T>
void ExpectConstantStaysConstant(T value) {
    for (int code : kAllCodes)
        for (double f : {0.5, 1.7, 0.3, 2.0}) {
            GeoImage<T> s(13, 9, 1, value);
            const int dw = static_cast<int>(13 * f), dh = static_cast<int>(9 * f);
            GeoImage<T> d(dw, dh, 1, T(0));
            ASSERT_EQ(Resize1(s, d, f, f, code), ippStsNoErr) << code << " " << f;
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) ASSERT_EQ(d.At(x, y), value) << code << " " << f << " " << x << "," << y;
        }
}

TEST(IppResize, ConstantImageStaysConstant) {
    ExpectConstantStaysConstant<Ipp8u>(173);
    ExpectConstantStaysConstant<Ipp8u>(255);
    ExpectConstantStaysConstant<Ipp16u>(60001);
    ExpectConstantStaysConstant<Ipp32f>(0.375f);
}

TEST(IppResize, NearestDoublingRepeatsPixels) {
    GeoImage<Ipp8u> s(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) s.At(x, y) = static_cast<Ipp8u>(10 * y + x + 1);
    GeoImage<Ipp8u> d(6, 4);
    ASSERT_EQ(Resize1(s, d, 2.0, 2.0, IPPI_INTER_NN), ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(d.At(x, y), s.At(x / 2, y / 2)) << x << "," << y;
}

// Pixel i covers [i, i + 1): destination centre (d + 0.5) / f is the source point,
// sampled at index coordinate (d + 0.5) / f - 0.5; taps beyond the edge repeat it.
TEST(IppResize, KernelsOnHandWorkedRows) {
    struct Case {
        int code;
        std::vector<float> src;
        double factor;
        std::vector<float> want;
    };
    const Case cases[] = {
        {IPPI_INTER_LINEAR, {0, 100}, 2.0, {0, 25, 75, 100}},
        {IPPI_INTER_LINEAR, {0, 10, 20, 30}, 0.5, {5, 25}},
        {IPPI_INTER_NN, {1, 2, 3, 4, 5, 6}, 0.5, {2, 4, 6}},
        {IPPI_INTER_SUPER, {10, 20, 30, 50}, 0.5, {15, 40}},
        {IPPI_INTER_SUPER, {0, 3, 6, 9, 12, 15}, 1.0 / 3.0, {3, 12}},
        // Footprint 1.5 pixels: [0, 1.5) and [1.5, 3).
        {IPPI_INTER_SUPER, {30, 60, 90}, 2.0 / 3.0, {40, 80}},
        // Catmull-Rom at factor 1 interpolates: a copy.
        {IPPI_INTER_CUBIC, {0, 0, 60, 0, 0}, 1.0, {0, 0, 60, 0, 0}},
        {IPPI_INTER_LANCZOS, {0, 0, 60, 0, 0}, 1.0, {0, 0, 60, 0, 0}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.src.size());
        GeoImage<Ipp32f> s(n, 1);
        for (int i = 0; i < n; ++i) s.At(i, 0) = c.src[i];
        GeoImage<Ipp32f> d(static_cast<int>(c.want.size()), 1, 1, -1.0f);
        ASSERT_EQ(Resize1(s, d, c.factor, 1.0, c.code), ippStsNoErr);
        for (std::size_t i = 0; i < c.want.size(); ++i)
            EXPECT_NEAR(d.At(static_cast<int>(i), 0), c.want[i], 1e-4) << c.code << " at " << i;
    }
}

// The cubic family with its (B, C): the B-spline smooths an impulse to 1/6, 4/6, 1/6.
TEST(IppResize, CubicParametersOfTheSquarePixelForm) {
    GeoImage<Ipp32f> s(5, 1);
    s.At(2, 0) = 60.0f;
    // k(0) = (6 - 2B) / 6, k(1) = B / 6 (C drops out at the integers).
    const std::vector<float> bspline = {0, 10, 40, 10, 0};  // B = 1
    const std::vector<float> b05 = {0, 5, 50, 5, 0};       // B = 1/2
    struct Case {
        int code;
        std::vector<float> want;
    } cases[] = {{IPPI_INTER_CUBIC2P_BSPLINE, bspline},
                 {IPPI_INTER_CUBIC2P_CATMULLROM, {0, 0, 60, 0, 0}},
                 {IPPI_INTER_CUBIC2P_B05C03, b05}};
    for (const Case& k : cases) {
        GeoImage<Ipp32f> d(5, 1, 1, -1.0f);
        int bytes = 0;
        ASSERT_EQ(ippiResizeGetBufSize(s.Rect(), d.Rect(), 1, k.code, &bytes), ippStsNoErr);
        std::vector<Ipp8u> buffer(bytes);
        ASSERT_EQ(ippiResizeSqrPixel_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), 1.0,
                                             1.0, 0.0, 0.0, k.code, buffer.data()),
                  ippStsNoErr);
        for (int i = 0; i < 5; ++i) EXPECT_NEAR(d.At(i, 0), k.want[i], 1e-4) << k.code << " at " << i;
    }
    // The plain form does not know the fixed-parameter codes.
    GeoImage<Ipp32f> d(5, 1);
    EXPECT_EQ(Resize1(s, d, 1.0, 1.0, IPPI_INTER_CUBIC2P_BSPLINE), ippStsInterpolationErr);
}

// 8-bit fixed point against the exact result: never more than one grey level off.
TEST(IppResize, FixedPointCloseToExact) {
    GeoImage<Ipp8u> s8(37, 23);
    GeoImage<Ipp32f> s32(37, 23);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x) {
            const int v = (x * 37 + y * 101 + (x * y) % 7 * 29) % 256;
            s8.At(x, y) = static_cast<Ipp8u>(v);
            s32.At(x, y) = static_cast<float>(v);
        }
    for (int code : kAllCodes)
        for (double f : {0.5, 1.7, 0.37}) {
            const int dw = static_cast<int>(37 * f), dh = static_cast<int>(23 * f);
            GeoImage<Ipp8u> d8(dw, dh);
            GeoImage<Ipp32f> d32(dw, dh);
            ASSERT_EQ(Resize1(s8, d8, f, f, code), ippStsNoErr);
            ASSERT_EQ(Resize1(s32, d32, f, f, code), ippStsNoErr);
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    const float exact = std::fmin(255.0f, std::fmax(0.0f, d32.At(x, y)));
                    ASSERT_LE(std::fabs(d8.At(x, y) - exact), 0.55f) << code << " " << f << " " << x << "," << y;
                }
        }
}

// Every destination pixel whose square overlaps the source is written, also when its
// centre maps beyond the source's last pixel: halving 131 samples gives 66, the last
// one covering source [130, 132) and sampled at index coordinate 130.5, its taps
// beyond 130 repeating sample 130. By hand, with r the source samples:
// nearest, linear and super-sampling give r130; Catmull-Rom -r129 / 16 + 17 r130 / 16;
// Lanczos the normalised weights L(2.5), L(1.5), L(0.5) on r128, r129, r130 and the
// right half's L(0.5) + L(1.5) + L(2.5) on r130 too.
double LastOfHalving(int code, const std::vector<double>& r) {
    const double r128 = r[128], r129 = r[129], r130 = r[130];
    switch (code) {
        case IPPI_INTER_CUBIC: return -r129 / 16 + 17 * r130 / 16;
        case IPPI_INTER_LANCZOS: {
            const double pi = std::acos(-1.0);
            auto sinc = [&](double x) { return std::sin(pi * x) / (pi * x); };
            auto l = [&](double x) { return sinc(x) * sinc(x / 3); };
            const double right = l(0.5) + l(1.5) + l(2.5);
            return (l(2.5) * r128 + l(1.5) * r129 + (l(0.5) + right) * r130) / (2 * right);
        }
        default: return r130;
    }
}

template <class T>
void ExpectHalvingWritesEverySample(double tolerance) {
    std::vector<double> r(131);
    for (int i = 0; i < 131; ++i) r[i] = (i * 37) % 101 + 50;
    for (int code : kAllCodes)
        for (bool alongRows : {true, false}) {
            // Three columns of 131 rows, or two rows of 131 columns; the other axis kept.
            const int sw = alongRows ? 3 : 131, sh = alongRows ? 131 : 2;
            const int dw = alongRows ? 3 : 66, dh = alongRows ? 66 : 2;
            GeoImage<T> s(sw, sh);
            for (int y = 0; y < sh; ++y)
                for (int x = 0; x < sw; ++x) s.At(x, y) = static_cast<T>(r[alongRows ? y : x]);
            GeoImage<T> d(dw, dh, 1, T(7));
            ASSERT_EQ(Resize1(s, d, alongRows ? 1.0 : 0.5, alongRows ? 0.5 : 1.0, code), ippStsNoErr) << code;
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x) {
                    const bool last = (alongRows ? y : x) == 65;
                    if (last)
                        EXPECT_NEAR(d.At(x, y), LastOfHalving(code, r), tolerance)
                            << code << (alongRows ? " rows" : " columns") << " at " << x << "," << y;
                    else
                        EXPECT_NE(d.At(x, y), T(7)) << code << " " << x << "," << y;
                }
        }
}

TEST(IppResize, HalvingAnOddLengthWritesTheLastSample) {
    ExpectHalvingWritesEverySample<Ipp32f>(1e-3);
    ExpectHalvingWritesEverySample<Ipp16u>(0.5);
    ExpectHalvingWritesEverySample<Ipp8u>(0.55);
}

// A one-row image halved: its row is written, as the row of a two-row image with
// both rows alike (whose centre maps inside).
TEST(IppResize, OneRowImageHalvedWritesItsRow) {
    const float row[6] = {10, 30, 20, 80, 40, 60};
    GeoImage<Ipp32f> one(6, 1), two(6, 2);
    for (int x = 0; x < 6; ++x) one.At(x, 0) = two.At(x, 0) = two.At(x, 1) = row[x];
    for (int code : kAllCodes) {
        GeoImage<Ipp32f> d1(3, 1, 1, -1.0f), d2(3, 1, 1, -2.0f);
        ASSERT_EQ(Resize1(one, d1, 0.5, 0.5, code), ippStsNoErr) << code;
        ASSERT_EQ(Resize1(two, d2, 0.5, 0.5, code), ippStsNoErr) << code;
        for (int x = 0; x < 3; ++x) EXPECT_FLOAT_EQ(d1.At(x, 0), d2.At(x, 0)) << code << " at " << x;
    }
    GeoImage<Ipp32f> d(3, 1, 1, -1.0f);
    ASSERT_EQ(Resize1(one, d, 0.5, 0.5, IPPI_INTER_LINEAR), ippStsNoErr);
    for (int x = 0; x < 3; ++x) EXPECT_FLOAT_EQ(d.At(x, 0), (row[2 * x] + row[2 * x + 1]) / 2) << x;
    // One pixel shrunk to a third: the one destination pixel covers it.
    GeoImage<Ipp8u> p(1, 1, 1, 201), q(1, 1, 1, 7);
    ASSERT_EQ(Resize1(p, q, 1.0 / 3, 1.0 / 3, IPPI_INTER_CUBIC), ippStsNoErr);
    EXPECT_EQ(q.At(0, 0), 201);
}

// Destination pixels whose square lies outside the source keep their values; whole
// pixel shifts move pixels exactly.
TEST(IppResize, ShiftsAndUntouchedDestination) {
    GeoImage<Ipp16u> s(4, 1);
    for (int i = 0; i < 4; ++i) s.At(i, 0) = static_cast<Ipp16u>(100 + i);
    for (int code : {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_LANCZOS}) {
        GeoImage<Ipp16u> d(8, 1, 1, 7);
        int bytes = 0;
        ASSERT_EQ(ippiResizeGetBufSize(s.Rect(), d.Rect(), 1, code, &bytes), ippStsNoErr);
        std::vector<Ipp8u> buffer(bytes);
        ASSERT_EQ(ippiResizeSqrPixel_16u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), 1.0,
                                             1.0, 2.0, 0.0, code, buffer.data()),
                  ippStsNoErr);
        const std::vector<int> want = {7, 7, 100, 101, 102, 103, 7, 7};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(d.At(i, 0), want[i]) << code << " at " << i;

        // The shifted form counts from the ROIs: the same picture one pixel further.
        GeoImage<Ipp16u> e(6, 1, 1, 7);
        ASSERT_EQ(ippiResizeShift_16u_C1R(s.Data(), s.Size(), s.step, s.Rect(), e.Data(), e.step, e.Size(), 1.0, 1.0,
                                          1.0, 0.0, code),
                  ippStsNoErr);
        const std::vector<int> shifted = {7, 100, 101, 102, 103, 7};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(e.At(i, 0), shifted[i]) << code << " at " << i;
    }
}

// The source ROI is the image the kernel sees: nothing outside it is read.
TEST(IppResize, SourceRoiBoundsTheTaps) {
    GeoImage<Ipp32f> s(6, 3, 1, 1000.0f);
    for (int x = 1; x < 5; ++x) s.At(x, 1) = 10.0f * x;  // ROI (1, 1, 4, 1), walled in by 1000
    const IppiRect roi{1, 1, 4, 1};
    for (int code : kAllCodes) {
        GeoImage<Ipp32f> d(8, 2, 1, -1.0f);
        ASSERT_EQ(ippiResize_32f_C1R(s.Data(), s.Size(), s.step, roi, d.Data(), d.step, d.Size(), 2.0, 2.0, code),
                  ippStsNoErr);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x) {
                EXPECT_GE(d.At(x, y), 10.0f - 6.0f) << code;  // Lanczos/cubic may ring a little
                EXPECT_LE(d.At(x, y), 40.0f + 6.0f) << code;
            }
    }
}

// AC4 keeps the destination's alpha; C3 resizes each channel alike.
TEST(IppResize, ChannelLayouts) {
    GeoImage<Ipp8u> s(2, 2, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int ch = 0; ch < 4; ++ch) s.At(x, y, ch) = static_cast<Ipp8u>(10 * (ch + 1) + x + 2 * y);
    GeoImage<Ipp8u> d(4, 4, 4, 9);
    ASSERT_EQ(ippiResize_8u_AC4R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Size(), 2.0, 2.0,
                                 IPPI_INTER_NN),
              ippStsNoErr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(d.At(x, y, ch), s.At(x / 2, y / 2, ch));
            EXPECT_EQ(d.At(x, y, 3), 9);
        }
    GeoImage<Ipp8u> s3(2, 1, 3);
    const Ipp8u px[6] = {0, 40, 200, 100, 80, 0};
    for (int i = 0; i < 6; ++i) s3.Row(0)[i] = px[i];
    GeoImage<Ipp8u> d3(4, 1, 3);
    ASSERT_EQ(ippiResize_8u_C3R(s3.Data(), s3.Size(), s3.step, s3.Rect(), d3.Data(), d3.step, d3.Size(), 2.0, 1.0,
                                IPPI_INTER_LINEAR),
              ippStsNoErr);
    const int want[12] = {0, 40, 200, 25, 50, 150, 75, 70, 50, 100, 80, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(d3.Row(0)[i], want[i]) << i;
}

// Planar variants resize each plane on its own; a plane's last row never blends in
// the next plane.
TEST(IppResize, PlanesStayApart) {
    const int w = 3, h = 2;
    GeoImage<Ipp32f> mem(w, 3 * h);  // three planes stacked
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mem.At(x, p * h + y) = 100.0f * p;
    GeoImage<Ipp32f> out(6, 3 * 4, 1, -1.0f);
    const Ipp32f* sp[3] = {mem.Row(0), mem.Row(h), mem.Row(2 * h)};
    Ipp32f* dp[3] = {out.Row(0), out.Row(4), out.Row(8)};
    ASSERT_EQ(ippiResize_32f_P3R(sp, IppiSize{w, h}, mem.step, IppiRect{0, 0, w, h}, dp, out.step, IppiSize{6, 4}, 2.0,
                                 2.0, IPPI_INTER_CUBIC),
              ippStsNoErr);
    for (int p = 0; p < 3; ++p)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) EXPECT_FLOAT_EQ(out.At(x, p * 4 + y), 100.0f * p);
}

// A destination cut in blocks, each with its own ROI and buffer, equals the whole.
TEST(IppResize, BlocksEqualTheWhole) {
    GeoImage<Ipp8u> s(31, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 31; ++x) s.At(x, y) = static_cast<Ipp8u>((x * 13 + y * 31) % 256);
    for (int code : kAllCodes) {
        const double fx = 1.3, fy = 0.6;
        GeoImage<Ipp8u> whole(40, 10), blocks(40, 10);
        ASSERT_EQ(ippiResizeSqrPixel_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), whole.Data(), whole.step,
                                            whole.Rect(), fx, fy, 0.0, 0.0, code, nullptr),
                  ippStsNoErr);
        for (int by = 0; by < 10; by += 4)
            for (int bx = 0; bx < 40; bx += 11) {
                const IppiRect r{bx, by, std::min(11, 40 - bx), std::min(4, 10 - by)};
                int bytes = 0;
                ASSERT_EQ(ippiResizeGetBufSize(s.Rect(), r, 1, code, &bytes), ippStsNoErr);
                std::vector<Ipp8u> buffer(bytes);
                ASSERT_EQ(ippiResizeSqrPixel_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), blocks.Data(), blocks.step,
                                                    r, fx, fy, 0.0, 0.0, code, buffer.data()),
                          ippStsNoErr);
            }
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 40; ++x) ASSERT_EQ(blocks.At(x, y), whole.At(x, y)) << code << " " << x << "," << y;
    }
}

// The 8-bit vector passes (taps shuffled out of windows of the source row, sixteen or
// thirty-two samples per step, the last step overlapping the one before) give what the
// plain loops give. A destination resized one pixel column at a time runs the plain
// loops only, so it must equal the whole: odd sizes, every interleaved layout, kernels
// of one to six taps and factors on both sides of the step shapes' limits.
TEST(IppResize, VectorPassesEqualThePlainLoops) {
    using Fn = IppStatus (*)(const Ipp8u*, IppiSize, int, IppiRect, Ipp8u*, int, IppiRect, double, double, double,
                             double, int, Ipp8u*);
    struct Layout {
        Fn fn;
        int channels;
    };
    const Layout layouts[] = {{ippiResizeSqrPixel_8u_C1R, 1},
                              {ippiResizeSqrPixel_8u_C3R, 3},
                              {ippiResizeSqrPixel_8u_C4R, 4},
                              {ippiResizeSqrPixel_8u_AC4R, 4}};
    const int sw = 75, sh = 41;
    for (const Layout& layout : layouts) {
        GeoImage<Ipp8u> s(sw, sh, layout.channels);
        unsigned state = 12345;
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw * layout.channels; ++x) {
                state = state * 1103515245u + 12345u;
                // Noise, and patches of black and white edges: the extremes of the rows.
                const bool patch = (x / 9 + y / 5) % 3 == 0;
                s.Row(y)[x] = patch ? ((x / 4 + y / 3) % 2 ? 255 : 0) : static_cast<Ipp8u>(state >> 24);
            }
        for (int code : {IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_CUBIC2P_BSPLINE, IPPI_INTER_LANCZOS,
                         IPPI_INTER_SUPER})
            for (double f : {0.5, 0.55, 1.7, 2.0, 0.3, 3.3})
                for (double shift : {0.0, -2.25}) {
                    const int dw = static_cast<int>(sw * f), dh = static_cast<int>(sh * f);
                    GeoImage<Ipp8u> whole(dw, dh, layout.channels, 7), columns(dw, dh, layout.channels, 7);
                    ASSERT_EQ(layout.fn(s.Data(), s.Size(), s.step, s.Rect(), whole.Data(), whole.step, whole.Rect(), f,
                                        f, shift, shift, code, nullptr),
                              ippStsNoErr);
                    for (int x = 0; x < dw; ++x) {
                        // Columns beyond the shifted picture are left alone.
                        const IppStatus st = layout.fn(s.Data(), s.Size(), s.step, s.Rect(), columns.Data(),
                                                       columns.step, IppiRect{x, 0, 1, dh}, f, f, shift, shift, code,
                                                       nullptr);
                        ASSERT_TRUE(st == ippStsNoErr || st == ippStsWrongIntersectROI) << st;
                    }
                    ASSERT_EQ(columns.bytes, whole.bytes)
                        << layout.channels << " channels, code " << code << ", factor " << f << ", shift " << shift;
                }
    }
}

// The float passes in vectors (one-sample rows: C1R and each plane of P3R) give what
// the plain loops give: a destination resized one pixel column at a time runs the plain
// loops only (a row of one sample leaves the vector loops nothing), so it must equal the
// whole, to the bit, on every instruction set. Odd sizes, growth and reduction on each
// axis, shifts, signed zeros and non-finite samples, every kernel of one to six taps.
TEST(IppResize, FloatVectorPassesEqualThePlainLoops) {
    const int sw = 67, sh = 45;
    GeoImage<Ipp32f> s(sw, sh * 3);
    unsigned state = 4321;
    for (int y = 0; y < sh * 3; ++y)
        for (int x = 0; x < sw; ++x) {
            state = state * 1103515245u + 12345u;
            s.At(x, y) = (static_cast<float>(state >> 8) / 16777216.0f - 0.3f) * 1000.0f;
        }
    s.At(3, 4) = -0.0f;
    s.At(40, 20) = std::nanf("");
    s.At(60, 30) = INFINITY;
    s.At(10, 100) = -INFINITY;
    const double sizes[][2] = {{33, 22}, {31, 101}, {134, 17}, {25, 90}, {113, 77}};
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        for (int code : {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_CUBIC2P_BSPLINE,
                         IPPI_INTER_LANCZOS, IPPI_INTER_SUPER})
            for (const auto& size : sizes)
                for (double shift : {0.0, -2.25}) {
                    const int dw = static_cast<int>(size[0]), dh = static_cast<int>(size[1]);
                    if (code == IPPI_INTER_SUPER && (dw > sw || dh > sh)) continue;
                    const double fx = size[0] / sw, fy = size[1] / sh;
                    GeoImage<Ipp32f> whole(dw, dh * 3, 1, 7.0f), columns(dw, dh * 3, 1, 7.0f);
                    GeoImage<Ipp32f> planes(dw, dh * 3, 1, 7.0f), planeColumns(dw, dh * 3, 1, 7.0f);
                    ASSERT_EQ(ippiResizeSqrPixel_32f_C1R(s.Data(), IppiSize{sw, sh}, s.step, IppiRect{0, 0, sw, sh},
                                                         whole.Data(), whole.step, IppiRect{0, 0, dw, dh}, fx, fy,
                                                         shift, shift, code, nullptr),
                              ippStsNoErr);
                    const Ipp32f* sp[3] = {s.Row(0), s.Row(sh), s.Row(2 * sh)};
                    Ipp32f* dp[3] = {planes.Row(0), planes.Row(dh), planes.Row(2 * dh)};
                    Ipp32f* cp[3] = {planeColumns.Row(0), planeColumns.Row(dh), planeColumns.Row(2 * dh)};
                    ASSERT_EQ(ippiResizeSqrPixel_32f_P3R(sp, IppiSize{sw, sh}, s.step, IppiRect{0, 0, sw, sh}, dp,
                                                         planes.step, IppiRect{0, 0, dw, dh}, fx, fy, shift, shift,
                                                         code, nullptr),
                              ippStsNoErr);
                    for (int x = 0; x < dw; ++x) {
                        const IppiRect column{x, 0, 1, dh};
                        IppStatus st = ippiResizeSqrPixel_32f_C1R(s.Data(), IppiSize{sw, sh}, s.step,
                                                                  IppiRect{0, 0, sw, sh}, columns.Data(), columns.step,
                                                                  column, fx, fy, shift, shift, code, nullptr);
                        ASSERT_TRUE(st == ippStsNoErr || st == ippStsWrongIntersectROI) << st;
                        st = ippiResizeSqrPixel_32f_P3R(sp, IppiSize{sw, sh}, s.step, IppiRect{0, 0, sw, sh}, cp,
                                                        planeColumns.step, column, fx, fy, shift, shift, code,
                                                        nullptr);
                        ASSERT_TRUE(st == ippStsNoErr || st == ippStsWrongIntersectROI) << st;
                    }
                    ASSERT_EQ(columns.bytes, whole.bytes) << "code " << code << ", " << dw << " x " << dh << ", shift "
                                                          << shift;
                    ASSERT_EQ(planeColumns.bytes, planes.bytes) << "planes, code " << code << ", " << dw << " x " << dh;
                    // The first plane of the planar call is the one-plane call.
                    for (int y = 0; y < dh; ++y)
                        ASSERT_EQ(std::memcmp(planes.Row(y), whole.Row(y), sizeof(Ipp32f) * dw), 0) << y;
                }
    }
    hwy::SetSupportedTargetsForTest(0);
}

// A destination of a megabyte or more per thread is stored past the caches (rows aligned
// to the vector; on one thread here, not on four): either way the bits of the plain loops.
TEST(IppResize, FloatStreamedRowsEqualThePlainLoops) {
    int before = 1;
    ASSERT_EQ(ippGetNumThreads(&before), ippStsNoErr);
    const int sw = 67, sh = 45, dw = 613, dh = 509;
    GeoImage<Ipp32f> s(sw, sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) s.At(x, y) = static_cast<float>((x * 37 + y * 101) % 97) / 7.0f - 3.0f;
    int step = 0, columnStep = 0;
    Ipp32f* whole = ippiMalloc_32f_C1(dw, dh, &step);
    Ipp32f* columns = ippiMalloc_32f_C1(dw, dh, &columnStep);
    ASSERT_TRUE(whole != nullptr && columns != nullptr && step == columnStep);
    for (int threads : {1, 4}) {
        ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
        for (int code : {IPPI_INTER_LINEAR, IPPI_INTER_CUBIC, IPPI_INTER_LANCZOS}) {
            std::memset(whole, 0, static_cast<std::size_t>(step) * dh);
            std::memset(columns, 0, static_cast<std::size_t>(step) * dh);
            const double fx = double(dw) / sw, fy = double(dh) / sh;
            ASSERT_EQ(ippiResizeSqrPixel_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), whole, step,
                                                 IppiRect{0, 0, dw, dh}, fx, fy, 0.0, 0.0, code, nullptr),
                      ippStsNoErr);
            for (int x = 0; x < dw; ++x)
                ASSERT_EQ(ippiResizeSqrPixel_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), columns, step,
                                                     IppiRect{x, 0, 1, dh}, fx, fy, 0.0, 0.0, code, nullptr),
                          ippStsNoErr);
            EXPECT_EQ(std::memcmp(whole, columns, static_cast<std::size_t>(step) * dh), 0)
                << code << ", threads " << threads;
        }
    }
    ippSetNumThreads(before);
    ippiFree(whole);
    ippiFree(columns);
}

TEST(IppResize, Statuses) {
    GeoImage<Ipp8u> s(4, 4), d(8, 8);
    auto resize = [&](IppiSize size, IppiRect roi, IppiSize dsize, double f, int code) {
        return ippiResize_8u_C1R(s.Data(), size, s.step, roi, d.Data(), d.step, dsize, f, f, code);
    };
    EXPECT_EQ(resize(s.Size(), s.Rect(), d.Size(), 2.0, IPPI_INTER_LINEAR), ippStsNoErr);
    EXPECT_EQ(resize(s.Size(), s.Rect(), d.Size(), 0.0, IPPI_INTER_LINEAR), ippStsResizeFactorErr);
    EXPECT_EQ(resize(s.Size(), s.Rect(), d.Size(), -1.0, IPPI_INTER_LINEAR), ippStsResizeFactorErr);
    EXPECT_EQ(resize(s.Size(), s.Rect(), d.Size(), 2.0, 3), ippStsInterpolationErr);
    EXPECT_EQ(resize(s.Size(), s.Rect(), IppiSize{0, 8}, 2.0, IPPI_INTER_LINEAR), ippStsSizeErr);
    EXPECT_EQ(resize(IppiSize{4, 0}, s.Rect(), d.Size(), 2.0, IPPI_INTER_LINEAR), ippStsSizeErr);
    EXPECT_EQ(resize(s.Size(), IppiRect{0, 0, 4, 0}, d.Size(), 2.0, IPPI_INTER_LINEAR), ippStsSizeErr);
    // A source ROI beside the image: no intersection, no operation.
    EXPECT_EQ(resize(s.Size(), IppiRect{4, 0, 2, 2}, d.Size(), 2.0, IPPI_INTER_LINEAR), ippStsWrongIntersectROI);
    EXPECT_EQ(ippiResize_8u_C1R(nullptr, s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Size(), 2, 2, 1),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiResize_8u_C1R(s.Data(), s.Size(), 0, s.Rect(), d.Data(), d.step, d.Size(), 2, 2, 1), ippStsStepErr);
    // A shift that moves the whole picture off the destination ROI.
    EXPECT_EQ(ippiResizeSqrPixel_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), 1.0, 1.0,
                                        100.0, 0.0, IPPI_INTER_LINEAR, nullptr),
              ippStsWrongIntersectROI);
    int bytes = 0;
    EXPECT_EQ(ippiResizeGetBufSize(s.Rect(), d.Rect(), 2, IPPI_INTER_LINEAR, &bytes), ippStsNumChannelsErr);
    EXPECT_EQ(ippiResizeGetBufSize(s.Rect(), d.Rect(), 1, 3, &bytes), ippStsInterpolationErr);
    EXPECT_EQ(ippiResizeGetBufSize(s.Rect(), IppiRect{0, 0, 0, 1}, 1, IPPI_INTER_NN, &bytes), ippStsSizeErr);
    EXPECT_EQ(ippiResizeGetBufSize(s.Rect(), d.Rect(), 1, IPPI_INTER_NN, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(std::string(ippGetStatusString(ippStsCoeffErr)),
              "ippStsCoeffErr: Incorrect values for transformation coefficients");
}

}  // namespace

// Colour conversions of the IPP layer: primaries, white, black and greys against
// values worked out by hand from the formulas in ippcc.h, round trips, the planar and
// alpha variants, and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "ipp.h"

namespace {

// Known pixels go through the colour functions and the results are compared with fixed
// expectations. Packed is the shape shared by the interleaved three-channel functions: source,
// source step, destination, destination step, size. Tests for these build tables of Case rows, and
// ExpectExact or ExpectNear sends each row through Px, which converts a 1 x 1 image. Grey, twist,
// planar and alpha functions have other signatures, so their tests call them directly on local
// buffers. No state is shared between tests, so they may run in any order.
template <class T>
using Packed = IppStatus (*)(const T*, int, T*, int, IppiSize);

// One pixel through a C3R function.
template <class T>
std::array<T, 3> Px(Packed<T> fn, std::array<T, 3> in) {
    // Non-fatal checks are used here because a fatal gtest assertion cannot sit in a function that
    // returns a value. After a bad status the zeroed array is still returned and compared.
    std::array<T, 3> out{};
    // Steps are in bytes, not samples: 3 for Ipp8u, 6 for Ipp16u and 12 for Ipp32f.
    EXPECT_EQ(fn(in.data(), 3 * sizeof(T), out.data(), 3 * sizeof(T), IppiSize{1, 1}), ippStsNoErr);
    return out;
}

// One table row. T cannot be deduced from the nested braces at the call sites, so callers name it,
// as in ExpectExact<Ipp8u>.
template <class T>
struct Case {
    const char* what;
    Packed<T> fn;
    std::array<T, 3> in, want;
};

template <class T>
void ExpectExact(const std::vector<Case<T>>& cases) {
    for (const Case<T>& c : cases) {
        const std::array<T, 3> got = Px(c.fn, c.in);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(got[k], c.want[k]) << c.what << " sample " << k;
    }
}

template <class T>
void ExpectNear(const std::vector<Case<T>>& cases, double tol) {
    // The tolerance is absolute and applies alike to all three samples, so it must suit the
    // largest value in the table as well as the smallest.
    for (const Case<T>& c : cases) {
        const std::array<T, 3> got = Px(c.fn, c.in);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], c.want[k], tol) << c.what << " sample " << k;
    }
}

TEST(IppColor, Xyz) {
    // 8u: X of white is 0.950456 x 255 = 242.37, Z 1.088754 x 255 saturates; red is
    // (105.18, 54.23, 4.93).
    ExpectExact<Ipp8u>({
        {"white", ippiRGBToXYZ_8u_C3R, {255, 255, 255}, {242, 255, 255}},
        {"red", ippiRGBToXYZ_8u_C3R, {255, 0, 0}, {105, 54, 5}},
        {"black", ippiRGBToXYZ_8u_C3R, {0, 0, 0}, {0, 0, 0}},
        {"XYZ of grey 100 back", ippiXYZToRGB_8u_C3R, {95, 100, 109}, {100, 100, 100}},
        // 3.240479 x 255 saturates, -0.969256 x 255 clamps at 0.
        {"X only", ippiXYZToRGB_8u_C3R, {255, 0, 0}, {255, 0, 14}},
    });
    // 16u: green (0.357580, 0.715160, 0.119193) x 65535.
    ExpectExact<Ipp16u>({{"green", ippiRGBToXYZ_16u_C3R, {0, 65535, 0}, {23434, 46868, 7811}}});
    // Float results are not clamped to 1: the Z of white stays 1.088754, which is why white can
    // make the trip back here, while the 8-bit Z above is cut to 255.
    ExpectNear<Ipp32f>({{"white", ippiRGBToXYZ_32f_C3R, {1, 1, 1}, {0.950456f, 1.0f, 1.088754f}},
                        {"white back", ippiXYZToRGB_32f_C3R, {0.950456f, 1.0f, 1.088754f}, {1, 1, 1}}},
                       2e-6);
}

TEST(IppColor, Hsv) {
    // A whole turn of hue spans the full sample range, so a third of a turn is 255 / 3 = 85 and
    // two thirds 170. Greys have no hue and are expected to hold 0 there; going back, zero
    // saturation makes the hue irrelevant, so 77 still gives grey.
    ExpectExact<Ipp8u>({
        {"red", ippiRGBToHSV_8u_C3R, {255, 0, 0}, {0, 255, 255}},
        {"green", ippiRGBToHSV_8u_C3R, {0, 255, 0}, {85, 255, 255}},
        {"blue", ippiRGBToHSV_8u_C3R, {0, 0, 255}, {170, 255, 255}},
        {"grey", ippiRGBToHSV_8u_C3R, {128, 128, 128}, {0, 0, 128}},
        {"black", ippiRGBToHSV_8u_C3R, {0, 0, 0}, {0, 0, 0}},
        // hue (128 / 255) / 6 of a turn = 21.33, saturation 1, value 255
        {"orange", ippiRGBToHSV_8u_C3R, {255, 128, 0}, {21, 255, 255}},
        // half saturation: (255 - 128) / 255 = 0.498 -> 127
        {"pale red", ippiRGBToHSV_8u_C3R, {255, 128, 128}, {0, 127, 255}},
        {"red back", ippiHSVToRGB_8u_C3R, {0, 255, 255}, {255, 0, 0}},
        {"green back", ippiHSVToRGB_8u_C3R, {85, 255, 255}, {0, 255, 0}},
        {"blue back", ippiHSVToRGB_8u_C3R, {170, 255, 255}, {0, 0, 255}},
        {"grey back", ippiHSVToRGB_8u_C3R, {77, 0, 128}, {128, 128, 128}},
    });
    // The same thirds of a turn at 16 bits: 65535 / 3 = 21845 and twice that, 43690.
    ExpectExact<Ipp16u>({
        {"green", ippiRGBToHSV_16u_C3R, {0, 65535, 0}, {21845, 65535, 65535}},
        {"blue back", ippiHSVToRGB_16u_C3R, {43690, 65535, 65535}, {0, 0, 65535}},
    });
}

TEST(IppColor, Hls) {
    // Lightness is the second sample and saturation the third, unlike HSV. White must get
    // saturation 0 without using the formula for light colours, whose denominator 2 - max - min
    // would be 0.
    ExpectExact<Ipp8u>({
        // lightness 0.5 x 255 = 127.5 rounds to the even 128
        {"red", ippiRGBToHLS_8u_C3R, {255, 0, 0}, {0, 128, 255}},
        {"blue", ippiRGBToHLS_8u_C3R, {0, 0, 255}, {170, 128, 255}},
        {"white", ippiRGBToHLS_8u_C3R, {255, 255, 255}, {0, 255, 0}},
        {"grey", ippiRGBToHLS_8u_C3R, {100, 100, 100}, {0, 100, 0}},
        {"grey back", ippiHLSToRGB_8u_C3R, {200, 100, 0}, {100, 100, 100}},
    });
    // Float hue is a fraction of a turn from 0 to 1. A third has no exact float form, so these
    // rows need a tolerance.
    const float third = 1.0f / 3;
    ExpectNear<Ipp32f>({
        {"red", ippiRGBToHLS_32f_C3R, {1, 0, 0}, {0, 0.5f, 1}},
        {"green", ippiRGBToHLS_32f_C3R, {0, 1, 0}, {third, 0.5f, 1}},
        {"blue", ippiRGBToHLS_32f_C3R, {0, 0, 1}, {2 * third, 0.5f, 1}},
        // light: L = 0.75 > 0.5, S = 0.5 / (2 - 1.5) = 1
        {"light red", ippiRGBToHLS_32f_C3R, {1, 0.5f, 0.5f}, {0, 0.75f, 1}},
        {"green back", ippiHLSToRGB_32f_C3R, {third, 0.5f, 1}, {0, 1, 0}},
        {"light red back", ippiHLSToRGB_32f_C3R, {0, 0.75f, 1}, {1, 0.5f, 0.5f}},
    },
                       1e-6);
}

TEST(IppColor, Luv) {
    // Red: XYZ (0.412453, 0.212671, 0.019334); L = 116 x 0.212671^(1/3) - 16 = 53.24,
    // u' = 4X / (X + 15Y + 3Z) = 0.45070, v' = 0.52289; white u'n = 0.19784, v'n = 0.46834;
    // u = 13 L (u' - u'n) = 175.01, v = 13 L (v' - v'n) = 37.75.
    ExpectNear<Ipp32f>({
        {"white", ippiRGBToLUV_32f_C3R, {1, 1, 1}, {100, 0, 0}},
        {"black", ippiRGBToLUV_32f_C3R, {0, 0, 0}, {0, 0, 0}},
        {"red", ippiRGBToLUV_32f_C3R, {1, 0, 0}, {53.24f, 175.01f, 37.75f}},
    },
                       0.02);
    // The inputs carry four decimals instead of the two used above, since an error from coarser
    // rounding would count against the much tighter 1e-4.
    ExpectNear<Ipp32f>({{"red back", ippiLUVToRGB_32f_C3R, {53.2406f, 175.0148f, 37.7521f}, {1, 0, 0}}}, 1e-4);
    // 8u: white L 255, u (0 + 134) x 255 / 354 = 96.53, v 140 x 255 / 256 = 139.45
    // (v spans -140 .. 116, the library's Luv code 2).
    ExpectExact<Ipp8u>({
        {"white", ippiRGBToLUV_8u_C3R, {255, 255, 255}, {255, 97, 139}},
        {"black", ippiRGBToLUV_8u_C3R, {0, 0, 0}, {0, 97, 139}},
        // the stored u, v (0.66, -0.45) are off white by their quantisation: G = 254.3
        {"white back", ippiLUVToRGB_8u_C3R, {255, 97, 139}, {255, 254, 255}},
    });
}

TEST(IppColor, YCbCrAndYuv) {
    // The two conversions scale luma differently: YCbCr maps black to 16 and white to 235, while
    // YUV keeps grey 100 at 100. Both centre chroma on 128, so neutral colours give 128 twice.
    ExpectExact<Ipp8u>({
        {"black", ippiRGBToYCbCr_8u_C3R, {0, 0, 0}, {16, 128, 128}},
        // Y 0.859 x 255 + 16 = 235.05; the chroma coefficients sum to 0
        {"white", ippiRGBToYCbCr_8u_C3R, {255, 255, 255}, {235, 128, 128}},
        // 0.257 x 255 + 16 = 81.54, -0.148 x 255 + 128 = 90.26, 0.439 x 255 + 128 = 239.95
        {"red", ippiRGBToYCbCr_8u_C3R, {255, 0, 0}, {82, 90, 240}},
        {"black back", ippiYCbCrToRGB_8u_C3R, {16, 128, 128}, {0, 0, 0}},
        // 1.164 x 219 = 254.9
        {"white back", ippiYCbCrToRGB_8u_C3R, {235, 128, 128}, {255, 255, 255}},
        {"grey", ippiRGBToYUV_8u_C3R, {100, 100, 100}, {100, 128, 128}},
        // Y 76.25; U 0.492 (0 - 76.25) + 128 = 90.49; V 0.877 (255 - 76.25) + 128 saturates
        {"red", ippiRGBToYUV_8u_C3R, {255, 0, 0}, {76, 90, 255}},
    });
}

TEST(IppColor, Gray) {
    const auto gray8 = [](Ipp8u r, Ipp8u g, Ipp8u b) {
        const Ipp8u in[3] = {r, g, b};
        // The start value 7 is none of the expected results, so a call that returned success
        // without writing would be caught.
        Ipp8u out = 7;
        EXPECT_EQ(ippiRGBToGray_8u_C3C1R(in, 3, &out, 1, IppiSize{1, 1}), ippStsNoErr);
        return out;
    };
    EXPECT_EQ(gray8(255, 0, 0), 76);   // 76.245
    EXPECT_EQ(gray8(0, 255, 0), 150);  // 149.685
    EXPECT_EQ(gray8(0, 0, 255), 29);   // 29.07
    EXPECT_EQ(gray8(200, 200, 200), 200);
    EXPECT_EQ(gray8(255, 255, 255), 255);

    // Signed input must keep its sign: the weights sum to 1, so an equal triple comes back
    // unchanged and is not clamped at 0.
    const Ipp16s s16[3] = {-1000, -1000, -1000};
    Ipp16s g16 = 0;
    ASSERT_EQ(ippiRGBToGray_16s_C3C1R(s16, 6, &g16, 2, IppiSize{1, 1}), ippStsNoErr);
    EXPECT_EQ(g16, -1000);
    const Ipp16u u16[3] = {65535, 0, 0};
    Ipp16u gu = 0;
    ASSERT_EQ(ippiRGBToGray_16u_C3C1R(u16, 6, &gu, 2, IppiSize{1, 1}), ippStsNoErr);
    EXPECT_EQ(gu, 19595);  // 19594.965

    // Float: single precision, 0.299 product first.
    const Ipp32f f[3] = {0.3f, 0.6f, 0.9f};
    Ipp32f gf = 0;
    ASSERT_EQ(ippiRGBToGray_32f_C3C1R(f, 12, &gf, 4, IppiSize{1, 1}), ippStsNoErr);
    // The comparison is for exact equality, so the grouping matters: float addition is not
    // associative, and adding the blue product earlier could change the last bit.
    const float want = (0.299f * 0.3f + 0.587f * 0.6f) + 0.114f * 0.9f;
    EXPECT_EQ(gf, want);

    // AC4C1R skips the alpha of each pixel.
    const Ipp8u ac4[8] = {255, 0, 0, 99, 0, 0, 255, 99};
    // If the source advanced by three samples instead of four, the second pixel would read as (99,
    // 0, 0) and give 30 instead of 29.
    Ipp8u two[2] = {0, 0};
    ASSERT_EQ(ippiRGBToGray_8u_AC4C1R(ac4, 8, two, 2, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(two[0], 76);
    EXPECT_EQ(two[1], 29);
}

TEST(IppColor, ColorTwist) {
    // Each row produces one output channel from three weights and a final offset. For 8-bit data
    // the offset is in sample units: 250 + 10 = 260, stored as 255.
    const Ipp32f twist[3][4] = {{1, 0, 0, 10}, {0, 0.5f, 0, 0}, {0, 0, 2, 0}};
    // (250 + 10) saturates, 101 x 0.5 = 50.5 rounds to the even 50, 200 x 2 saturates.
    const Ipp8u in[3] = {250, 101, 200};
    Ipp8u out[3] = {};
    ASSERT_EQ(ippiColorTwist32f_8u_C3R(in, 3, out, 3, IppiSize{1, 1}, twist), ippStsNoErr);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(out[2], 255);
    // Mixing channels and offsets in float: out = (c0 + c1 + c2, c0 - c2 + 0.25, -c1).
    const Ipp32f mix[3][4] = {{1, 1, 1, 0}, {1, 0, -1, 0.25f}, {0, -1, 0, 0}};
    // These values and their sums are exact in binary: 0.5 + 0.25 + 1 = 1.75 and 0.5 - 1 + 0.25 =
    // -0.25. The negative results show that float output is not clamped at 0.
    const Ipp32f fin[3] = {0.5f, 0.25f, 1.0f};
    Ipp32f fout[3] = {};
    ASSERT_EQ(ippiColorTwist_32f_C3R(fin, 12, fout, 12, IppiSize{1, 1}, mix), ippStsNoErr);
    EXPECT_FLOAT_EQ(fout[0], 1.75f);
    EXPECT_FLOAT_EQ(fout[1], -0.25f);
    EXPECT_FLOAT_EQ(fout[2], -0.25f);
    // 16u planes: one call with both plane-pointer arrays.
    const Ipp32f swap[3][4] = {{0, 0, 1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}};
    // The matrix exchanges the first and third planes and keeps the middle one. One step serves
    // all three planes: 4 bytes for two 16-bit samples.
    const Ipp16u p0[2] = {1, 2}, p1[2] = {3, 4}, p2[2] = {5, 6};
    // Left uninitialised, which is why the status check below is fatal: after a failure the planes
    // must not be read.
    Ipp16u q0[2], q1[2], q2[2];
    const Ipp16u* src[3] = {p0, p1, p2};
    Ipp16u* const dst[3] = {q0, q1, q2};
    ASSERT_EQ(ippiColorTwist32f_16u_P3R(src, 4, dst, 4, IppiSize{2, 1}, swap), ippStsNoErr);
    EXPECT_EQ(q0[0], 5);
    EXPECT_EQ(q0[1], 6);
    EXPECT_EQ(q1[1], 4);
    EXPECT_EQ(q2[0], 1);
}

TEST(IppColor, PlanarAndAlphaVariantsAgreeWithInterleaved) {
    // The interleaved result for these two pixels is the reference for both other layouts. The
    // pixels differ, so mixed-up planes or a wrong pixel stride would show.
    const Ipp8u rgb[6] = {255, 0, 0, 12, 200, 77};
    Ipp8u c3[6];
    ASSERT_EQ(ippiRGBToYCbCr_8u_C3R(rgb, 6, c3, 6, IppiSize{2, 1}), ippStsNoErr);
    // Three planes.
    const Ipp8u r[2] = {255, 12}, g[2] = {0, 200}, b[2] = {0, 77};
    Ipp8u y[2], cb[2], cr[2];
    const Ipp8u* sp[3] = {r, g, b};
    Ipp8u* const dp[3] = {y, cb, cr};
    ASSERT_EQ(ippiRGBToYCbCr_8u_P3R(sp, 2, dp, 2, IppiSize{2, 1}), ippStsNoErr);
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(y[x], c3[3 * x]);
        EXPECT_EQ(cb[x], c3[3 * x + 1]);
        EXPECT_EQ(cr[x], c3[3 * x + 2]);
    }
    // Four samples per pixel: the destination alpha stays.
    const Ipp8u rgba[8] = {255, 0, 0, 1, 12, 200, 77, 2};
    // The destination alphas 250 and 251 differ from the source alphas 1 and 2, so copying alpha
    // across would fail as surely as clearing it.
    Ipp8u out[8] = {0, 0, 0, 250, 0, 0, 0, 251};
    ASSERT_EQ(ippiRGBToYCbCr_8u_AC4R(rgba, 8, out, 8, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(out[3], 250);
    EXPECT_EQ(out[7], 251);
    for (int x = 0; x < 2; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(out[4 * x + k], c3[3 * x + k]);
}

TEST(IppColor, Refusals) {
    // The source samples are non-zero and the destination is all zero, so the final loop can tell
    // whether a refused call wrote there. Each call breaks one argument and keeps the others
    // valid, which ties the status to that argument.
    Ipp8u a[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, b[12] = {};
    EXPECT_EQ(ippiRGBToHSV_8u_C3R(nullptr, 3, b, 3, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiRGBToHSV_8u_C3R(a, 3, nullptr, 3, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiRGBToHSV_8u_C3R(a, 3, b, 3, IppiSize{0, 1}), ippStsSizeErr);
    EXPECT_EQ(ippiRGBToHSV_8u_C3R(a, 0, b, 3, IppiSize{1, 1}), ippStsStepErr);
    EXPECT_EQ(ippiRGBToGray_8u_C3C1R(a, 3, b, -1, IppiSize{1, 1}), ippStsStepErr);
    EXPECT_EQ(ippiColorTwist32f_8u_C3R(a, 3, b, 3, IppiSize{1, 1}, nullptr), ippStsNullPtrErr);
    // The pointer array itself is valid and only its middle entry is null, so each plane pointer
    // has to be checked, not just the array.
    const Ipp8u* planes[3] = {a, nullptr, a};
    Ipp8u* const out[3] = {b, b, b};
    EXPECT_EQ(ippiRGBToYUV_8u_P3R(planes, 4, out, 4, IppiSize{1, 1}), ippStsNullPtrErr);
    for (Ipp8u v : b) EXPECT_EQ(v, 0);
}

}  // namespace

// Rotation, warps and remapping on small hand-worked images, and the geometry queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GeoImage.h"

namespace {

// Runs the ippi warp, rotate and remap functions on small synthetic images and compares each
// result with values that can be worked out by hand. A typical test fills a source whose pixels
// encode their own position, calls one function for each interpolation code in kCodes, then checks
// which source pixel each destination pixel received. Destinations are mostly prefilled with a
// value the source lacks, so a pixel that was wrongly written or wrongly skipped shows up. Further
// tests cover error statuses, the geometry queries and rounding, and the last one checks affine
// warping against remapping. The tests share no mutable state and can run in any order.
const int kCodes[] = {IPPI_INTER_NN, IPPI_INTER_LINEAR, IPPI_INTER_CUBIC};

// Gives pixel (x, y) of channel ch the value 1 + x + 10y + 100ch, so (3, 2) in channel 0 holds 24.
// Values stay distinct only while w and h are at most 10, and the result must fit T. Starting at 1
// keeps 0 free to mark destination pixels that were never written.
template <class T>
GeoImage<T> Numbered(int w, int h, int c = 1) {
    GeoImage<T> s(w, h, c);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < c; ++ch) s.At(x, y, ch) = static_cast<T>(1 + x + 10 * y + 100 * ch);
    return s;
}

// A quarter turn: x' = y + xShift, y' = -x + yShift. With yShift = width - 1 the
// image lands at the origin, and the result is the transposed image flipped upside
// down (a counter-clockwise turn on screen, rows running downward).
TEST(IppWarp, QuarterTurnIsTransposeAndFlip) {
    const GeoImage<Ipp8u> s = Numbered<Ipp8u>(4, 3);
    for (int code : kCodes) {
        // The turn swaps the sides, so the 4 x 3 source needs a 3 x 4 destination.
        GeoImage<Ipp8u> d(3, 4, 1, 0);
        ASSERT_EQ(ippiRotate_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), 90.0, 0.0,
                                    3.0, code),
                  ippStsNoErr);
        // Source (sx, sy) goes to (sy, 3 - sx), so destination (x, y) must hold source (3 - y, x).
        // For instance d(0, 0) is s(3, 0), which is 4.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x) EXPECT_EQ(d.At(x, y), s.At(3 - y, x)) << code << " " << x << "," << y;
    }
    // The shift from the query turns the image about its centre pixel: a 3 x 3
    // image by -90 degrees (clockwise on screen).
    const GeoImage<Ipp32f> q = Numbered<Ipp32f>(3, 3);
    double xs = 0, ys = 0;
    // At -90 degrees the mapping is x' = -y + xs, y' = x + ys. Keeping the centre (1, 1) in place
    // requires xs = 2 and ys = 0.
    ASSERT_EQ(ippiGetRotateShift(1.0, 1.0, -90.0, &xs, &ys), ippStsNoErr);
    EXPECT_DOUBLE_EQ(xs, 2.0);
    EXPECT_DOUBLE_EQ(ys, 0.0);
    GeoImage<Ipp32f> r(3, 3);
    ASSERT_EQ(ippiRotate_32f_C1R(q.Data(), q.Size(), q.step, q.Rect(), r.Data(), r.step, r.Rect(), -90.0, xs, ys,
                                 IPPI_INTER_LINEAR),
              ippStsNoErr);
    // Inverting x' = 2 - y, y' = x gives source (y, 2 - x), so r(0, 0) is q(0, 2) = 21. The
    // comparison is exact even with linear interpolation, because every sample falls on a whole
    // pixel.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(r.At(x, y), q.At(y, 2 - x)) << x << "," << y;
}

TEST(IppWarp, IdentityIsACopy) {
    const double affine[2][3] = {{1, 0, 0}, {0, 1, 0}};
    // Bilinear rows hold the factors of xy, x, y and 1 in that order, so the identity has its ones
    // in the second and third columns.
    const double bilinear[2][4] = {{0, 1, 0, 0}, {0, 0, 1, 0}};
    // Perspective coefficients are homogeneous: the constant denominator 2 cancels the factor 2 in
    // both numerators, so this too is the identity.
    const double perspective[3][3] = {{2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    const GeoImage<Ipp16u> s = Numbered<Ipp16u>(5, 4, 3);
    for (int code : kCodes) {
        GeoImage<Ipp16u> a(5, 4, 3), b(5, 4, 3), p(5, 4, 3), r(5, 4, 3);
        ASSERT_EQ(ippiWarpAffine_16u_C3R(s.Data(), s.Size(), s.step, s.Rect(), a.Data(), a.step, a.Rect(), affine,
                                         code),
                  ippStsNoErr);
        ASSERT_EQ(ippiWarpBilinear_16u_C3R(s.Data(), s.Size(), s.step, s.Rect(), b.Data(), b.step, b.Rect(), bilinear,
                                           code),
                  ippStsNoErr);
        ASSERT_EQ(ippiWarpPerspective_16u_C3R(s.Data(), s.Size(), s.step, s.Rect(), p.Data(), p.step, p.Rect(),
                                              perspective, code),
                  ippStsNoErr);
        ASSERT_EQ(ippiRotate_16u_C3R(s.Data(), s.Size(), s.step, s.Rect(), r.Data(), r.step, r.Rect(), 0.0, 0.0, 0.0,
                                     code),
                  ippStsNoErr);
        // Each row is compared as 15 raw samples, 5 pixels times 3 interleaved channels, so a
        // mix-up between channels also fails.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 15; ++x) {
                EXPECT_EQ(a.Row(y)[x], s.Row(y)[x]) << code;
                EXPECT_EQ(b.Row(y)[x], s.Row(y)[x]) << code;
                EXPECT_EQ(p.Row(y)[x], s.Row(y)[x]) << code;
                EXPECT_EQ(r.Row(y)[x], s.Row(y)[x]) << code;
            }
    }
}

// A whole-pixel translation moves every pixel; what no source pixel reaches keeps
// its value.
TEST(IppWarp, WholePixelTranslationShifts) {
    // x' = x + 2 and y' = y + 1, so the 4 x 3 source covers columns 2 to 5 and rows 1 to 3 of the
    // 6 x 5 destination.
    const double c[2][3] = {{1, 0, 2}, {0, 1, 1}};
    const GeoImage<Ipp32f> s = Numbered<Ipp32f>(4, 3);
    for (int code : kCodes) {
        GeoImage<Ipp32f> d(6, 5, 1, -7.0f);
        ASSERT_EQ(ippiWarpAffine_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), c, code),
                  ippStsNoErr);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x) {
                // The right edge needs no test, since the shifted image ends at column 5, the last
                // one of the destination.
                const bool inside = x >= 2 && y >= 1 && y < 4;
                EXPECT_EQ(d.At(x, y), inside ? s.At(x - 2, y - 1) : -7.0f) << code << " " << x << "," << y;
            }
    }
}

// Only the destination ROI rectangle is written, in image coordinates.
TEST(IppWarp, DestinationBlock) {
    const double c[2][3] = {{1, 0, 0}, {0, 1, 0}};
    const GeoImage<Ipp8u> s = Numbered<Ipp8u>(6, 6);
    GeoImage<Ipp8u> d(6, 6, 1, 0);
    // The fields are x, y, width and height: columns 2 to 4 and rows 3 to 4.
    const IppiRect block{2, 3, 3, 2};
    // The destination pointer is the origin of the whole image, not of the block. Pixel (2, 3)
    // therefore receives s(2, 3) = 33 and not s(0, 0).
    ASSERT_EQ(ippiWarpAffine_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, block, c, IPPI_INTER_LINEAR),
              ippStsNoErr);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(d.At(x, y), in ? s.At(x, y) : 0) << x << "," << y;
        }
}

// Linear interpolation reproduces linear ramps, so each destination pixel shows the
// source point it sampled: mapped forward it must land on that pixel.
TEST(IppWarp, InverseMappingsLandOnTheirPixels) {
    const int w = 24, h = 20;
    // Each ramp stores one coordinate of its own pixel. After a warp, the result from rampX holds
    // the source x that was sampled and the result from rampY holds the source y.
    GeoImage<Ipp32f> rampX(w, h), rampY(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            rampX.At(x, y) = static_cast<float>(x);
            rampY.At(x, y) = static_cast<float>(y);
        }
    const double bil[2][4] = {{0.01, 0.9, 0.1, 1.5}, {0.005, -0.05, 1.1, 0.5}};
    const double per[3][3] = {{1.0, 0.1, 2.0}, {0.05, 0.9, 1.0}, {0.002, 0.001, 1.0}};
    const double aff[2][3] = {{0.8, 0.3, 1.0}, {-0.2, 1.1, 0.5}};
    // The kind numbers must mean the same here and in forward: 0 bilinear, 1 perspective, anything
    // else affine.
    auto run = [&](int kind, const GeoImage<Ipp32f>& s, GeoImage<Ipp32f>& d) {
        switch (kind) {
            case 0: return ippiWarpBilinear_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), bil, IPPI_INTER_LINEAR);
            case 1: return ippiWarpPerspective_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), per, IPPI_INTER_LINEAR);
            default: return ippiWarpAffine_32f_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), aff, IPPI_INTER_LINEAR);
        }
    };
    // Recomputes the forward mapping directly from the coefficients, independently of the library.
    // For the affine case, source (2.5, 10) gives X = 2 + 3 + 1 = 6 and Y = -0.5 + 11 + 0.5 = 11,
    // so destination pixel (6, 11) should have sampled that point.
    auto forward = [&](int kind, double x, double y, double* X, double* Y) {
        if (kind == 0) {
            *X = bil[0][0] * x * y + bil[0][1] * x + bil[0][2] * y + bil[0][3];
            *Y = bil[1][0] * x * y + bil[1][1] * x + bil[1][2] * y + bil[1][3];
        } else if (kind == 1) {
            // Over the 24 x 20 source the denominator stays between 1 and 1.065, so the division
            // never meets zero.
            const double q = per[2][0] * x + per[2][1] * y + per[2][2];
            *X = (per[0][0] * x + per[0][1] * y + per[0][2]) / q;
            *Y = (per[1][0] * x + per[1][1] * y + per[1][2]) / q;
        } else {
            *X = aff[0][0] * x + aff[0][1] * y + aff[0][2];
            *Y = aff[1][0] * x + aff[1][1] * y + aff[1][2];
        }
    };
    for (int kind = 0; kind < 3; ++kind) {
        // The ramps hold 0 to 23 and 0 to 19, and linear interpolation cannot leave that range, so
        // -100 can only mean an unwritten pixel.
        GeoImage<Ipp32f> u(w, h, 1, -100.0f), v(w, h, 1, -100.0f);
        ASSERT_EQ(run(kind, rampX, u), ippStsNoErr);
        ASSERT_EQ(run(kind, rampY, v), ippStsNoErr);
        int written = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (u.At(x, y) == -100.0f) continue;
                // Interior points only: at the edges the taps repeat the border.
                if (u.At(x, y) <= 0.0f || u.At(x, y) >= w - 1 || v.At(x, y) <= 0.0f || v.At(x, y) >= h - 1) continue;
                ++written;
                double X, Y;
                forward(kind, u.At(x, y), v.At(x, y), &X, &Y);
                // The sampled coordinates come back as floats, so the round trip is compared with
                // a tolerance.
                EXPECT_NEAR(X, x, 1e-3) << kind;
                EXPECT_NEAR(Y, y, 1e-3) << kind;
            }
        // Without this count the test would pass if the warp wrote nothing, since every pixel
        // would be skipped. More than 240 of the 480 pixels must have been checked.
        EXPECT_GT(written, w * h / 2) << kind;
    }
}

TEST(IppWarp, RemapReadsTheMaps) {
    const GeoImage<Ipp8u> s = Numbered<Ipp8u>(4, 3);
    GeoImage<Ipp32f> xm(4, 3), ym(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            xm.At(x, y) = static_cast<float>(x + 1);  // one pixel to the left
            ym.At(x, y) = static_cast<float>(y);
        }
    xm.At(0, 0) = std::numeric_limits<float>::quiet_NaN();  // no source point
    ym.At(1, 0) = -3.0f;                                    // outside the source
    xm.At(2, 1) = 1.5f;                                     // half way between two pixels
    for (int code : kCodes) {
        // The source values start at 1, so a 0 in the result proves that the pixel was left alone.
        GeoImage<Ipp8u> d(4, 3, 1, 0);
        ASSERT_EQ(ippiRemap_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), xm.Data(), xm.step, ym.Data(), ym.step,
                                   d.Data(), d.step, d.Size(), code),
                  ippStsNoErr);
        EXPECT_EQ(d.At(0, 0), 0);
        EXPECT_EQ(d.At(1, 0), 0);
        EXPECT_EQ(d.At(3, 0), 0);  // x = 4 lies past the last pixel square, which ends at 3.5
        // The map holds x + 1, so d(0, 2) reads s(1, 2) = 22.
        EXPECT_EQ(d.At(0, 2), s.At(1, 2));
        EXPECT_EQ(d.At(2, 2), s.At(3, 2));
        // Here s(1, 1) = 12 and s(2, 1) = 13 average to 12.5. Only the linear result is asserted
        // at this halfway point.
        if (code == IPPI_INTER_LINEAR) {
            EXPECT_EQ(d.At(2, 1), 13);  // half way from 12 to 13 rounds up
        }
    }
}

TEST(IppWarp, PlanarVariantsTurnEveryPlane) {
    const int w = 3, h = 2;
    // The four planes lie one below the other in a single image, plane p starting at row p * h, so
    // one step serves all four plane pointers.
    GeoImage<Ipp16u> mem(w, 4 * h);
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mem.At(x, p * h + y) = static_cast<Ipp16u>(1000 * p + 10 * y + x);
    // Turned planes are h wide and w high. The fill is 9 because the source contains 0 but no 9.
    GeoImage<Ipp16u> out(h, 4 * w, 1, 9);
    const Ipp16u* sp[4] = {mem.Row(0), mem.Row(h), mem.Row(2 * h), mem.Row(3 * h)};
    Ipp16u* dp[4] = {out.Row(0), out.Row(w), out.Row(2 * w), out.Row(3 * w)};
    ASSERT_EQ(ippiRotate_16u_P4R(sp, IppiSize{w, h}, mem.step, IppiRect{0, 0, w, h}, dp, out.step,
                                 IppiRect{0, 0, h, w}, 90.0, 0.0, w - 1, IPPI_INTER_LINEAR),
              ippStsNoErr);
    // The same quarter turn as above with yShift = w - 1 = 2, applied within each plane. For p =
    // 1, out(0, 3) must be mem(2, 2) = 1002; reading from another plane would change the
    // thousands.
    for (int p = 0; p < 4; ++p)
        for (int y = 0; y < w; ++y)
            for (int x = 0; x < h; ++x) EXPECT_EQ(out.At(x, p * w + y), mem.At(w - 1 - y, p * h + x));
}

TEST(IppWarp, Statuses) {
    const GeoImage<Ipp8u> s = Numbered<Ipp8u>(4, 4);
    GeoImage<Ipp8u> d(4, 4);
    // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is 0 and the mapping has
    // no inverse.
    const double singular[2][3] = {{1, 2, 0}, {2, 4, 0}};
    // Moves columns 0 to 3 to 100 to 103, past the 4 x 4 destination.
    const double far[2][3] = {{1, 0, 100}, {0, 1, 0}};
    const double id[2][3] = {{1, 0, 0}, {0, 1, 0}};
    // Varies only the coefficients, the code and the source rectangle, so each status can be
    // traced to one bad argument. The array parameter is really a pointer, which is why nullptr
    // can be passed for it.
    auto affine = [&](const double c[2][3], int code, IppiRect roi) {
        return ippiWarpAffine_8u_C1R(s.Data(), s.Size(), s.step, roi, d.Data(), d.step, d.Rect(), c, code);
    };
    EXPECT_EQ(affine(singular, IPPI_INTER_LINEAR, s.Rect()), ippStsCoeffErr);
    EXPECT_EQ(affine(far, IPPI_INTER_LINEAR, s.Rect()), ippStsWrongIntersectQuad);
    EXPECT_EQ(affine(id, IPPI_INTER_SUPER, s.Rect()), ippStsInterpolationErr);
    // The rectangle spans columns -5 to -3 and so shares no pixel with the source image.
    EXPECT_EQ(affine(id, IPPI_INTER_LINEAR, IppiRect{-5, 0, 3, 3}), ippStsWrongIntersectROI);
    EXPECT_EQ(affine(id, IPPI_INTER_LINEAR, IppiRect{0, 0, 0, 3}), ippStsSizeErr);
    EXPECT_EQ(affine(nullptr, IPPI_INTER_LINEAR, s.Rect()), ippStsNullPtrErr);
    // The zero last row makes the denominator 0 at every point, although the other two rows look
    // like an identity.
    const double flat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    EXPECT_EQ(ippiWarpPerspective_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), flat,
                                         IPPI_INTER_NN),
              ippStsCoeffErr);
    EXPECT_EQ(ippiRotate_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), 0.0, 50.0, 0.0,
                                IPPI_INTER_NN),
              ippStsWrongIntersectQuad);
    EXPECT_EQ(ippiRotate_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), d.Data(), d.step, d.Rect(), NAN, 0.0, 0.0,
                                IPPI_INTER_NN),
              ippStsCoeffErr);
    // A step of 16 bytes is right for a map row of four floats, which leaves the null map pointers
    // as the only fault.
    EXPECT_EQ(ippiRemap_8u_C1R(s.Data(), s.Size(), s.step, s.Rect(), nullptr, 16, nullptr, 16, d.Data(), d.step,
                               d.Size(), IPPI_INTER_NN),
              ippStsNullPtrErr);
}

TEST(IppWarp, GeometryQueries) {
    double bound[2][2];
    // Bounds are taken over pixel positions, so a 3 x 2 rectangle reaches from (0, 0) to (2, 1).
    // With x' = y and y' = -x + 2 that gives x from 0 to 1 and y from 0 to 2, not the full side
    // lengths.
    ASSERT_EQ(ippiGetRotateBound(IppiRect{0, 0, 3, 2}, bound, 90.0, 0.0, 2.0), ippStsNoErr);
    EXPECT_DOUBLE_EQ(bound[0][0], 0.0);
    EXPECT_DOUBLE_EQ(bound[0][1], 0.0);
    EXPECT_DOUBLE_EQ(bound[1][0], 1.0);
    EXPECT_DOUBLE_EQ(bound[1][1], 2.0);
    const double aff[2][3] = {{2, 0, 1}, {0, 3, 2}};
    double quad[4][2];
    ASSERT_EQ(ippiGetAffineQuad(IppiRect{0, 0, 2, 2}, quad, aff), ippStsNoErr);
    // The corner order is top left, top right, bottom right, bottom left of the source rectangle.
    // Its far corner is pixel (1, 1), which maps to (2 + 1, 3 + 2) = (3, 5).
    const double want[4][2] = {{1, 2}, {3, 2}, {3, 5}, {1, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(quad[i][0], want[i][0]);
        EXPECT_DOUBLE_EQ(quad[i][1], want[i][1]);
    }
    const double per[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}};
    ASSERT_EQ(ippiGetPerspectiveQuad(IppiRect{2, 4, 3, 3}, quad, per), ippStsNoErr);
    // The denominator is 2, so the corner pixels (2, 4) to (4, 6) are halved to (1, 2) to (2, 3).
    const double half[4][2] = {{1, 2}, {2, 2}, {2, 3}, {1, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(quad[i][0], half[i][0]);
        EXPECT_DOUBLE_EQ(quad[i][1], half[i][1]);
    }
    const double zero[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    EXPECT_EQ(ippiGetPerspectiveQuad(IppiRect{0, 0, 2, 2}, quad, zero), ippStsCoeffErr);
    EXPECT_EQ(ippiGetRotateBound(IppiRect{0, 0, 0, 2}, bound, 0, 0, 0), ippStsSizeErr);
    double xs;
    EXPECT_EQ(ippiGetRotateShift(0, 0, 0, &xs, nullptr), ippStsNullPtrErr);
    // An angle, centre or shift that is not finite: the coefficient status, as ippiRotate's.
    double ys;
    const double nan = std::nan(""), inf = HUGE_VAL;
    // Each call puts the bad value in one argument and keeps the rest valid, so every argument has
    // to be checked separately.
    for (const double v : {nan, inf, -inf}) {
        EXPECT_EQ(ippiGetRotateShift(1, 1, v, &xs, &ys), ippStsCoeffErr) << v;
        EXPECT_EQ(ippiGetRotateShift(v, 1, 30, &xs, &ys), ippStsCoeffErr) << v;
        EXPECT_EQ(ippiGetRotateShift(1, v, 30, &xs, &ys), ippStsCoeffErr) << v;
        EXPECT_EQ(ippiGetRotateBound(IppiRect{0, 0, 3, 2}, bound, v, 0, 0), ippStsCoeffErr) << v;
        EXPECT_EQ(ippiGetRotateBound(IppiRect{0, 0, 3, 2}, bound, 30, v, 0), ippStsCoeffErr) << v;
        EXPECT_EQ(ippiGetRotateBound(IppiRect{0, 0, 3, 2}, bound, 30, 0, v), ippStsCoeffErr) << v;
    }
    // A huge angle is still finite, so it must be accepted.
    EXPECT_EQ(ippiGetRotateShift(1, 1, 1e300, &xs, &ys), ippStsNoErr);
}

}  // namespace

namespace {

// Integer results round to nearest with halves away from zero, exactly: a value just
// below a half rounds down.
TEST(IppWarp, RoundingOfIntegerResults) {
    GeoImage<Ipp32f> xm(3, 1), ym(3, 1);
    GeoImage<Ipp16u> s(2, 1);
    s.At(0, 0) = 0;  // small values, so the interpolated value is exact in float
    s.At(1, 0) = 1;
    // Adding 0.5 to this value in float arithmetic gives exactly 1, so rounding by adding a half
    // and truncating would wrongly return 1.
    const float below = 0.49999997f;  // the float just below one half
    xm.At(0, 0) = 0.5f;
    xm.At(1, 0) = below;
    xm.At(2, 0) = 0.25f;
    GeoImage<Ipp16u> d(3, 1);
    ASSERT_EQ(ippiRemap_16u_C1R(s.Data(), s.Size(), s.step, s.Rect(), xm.Data(), xm.step, ym.Data(), ym.step, d.Data(),
                                d.step, d.Size(), IPPI_INTER_LINEAR),
              ippStsNoErr);
    // Rounding halves to even would give 0 here.
    EXPECT_EQ(d.At(0, 0), 1);  // 0.5
    EXPECT_EQ(d.At(1, 0), 0);  // 0.49999997
    EXPECT_EQ(d.At(2, 0), 0);  // 0.25
}

}  // namespace

namespace {

// An affine warp whose inverse has few-bit coefficients gives exact coordinates, so
// remapping through maps holding those coordinates must give the very same image,
// edges, interior runs (which take the eight-pixel path where the CPU has it) and
// untouched pixels alike.
template <class T, class Warp, class Remap>
void ExpectAffineEqualsRemap(Warp warp, Remap remap) {
    const int w = 70, h = 50;
    GeoImage<T> s(w, h);
    // The remainder keeps values at 250 or less, so they fit Ipp8u. The x * y term and the
    // wrap-around keep the pattern from being a plain ramp, on which a wrongly placed sample could
    // go unnoticed.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.At(x, y) = static_cast<T>((x * 37 + y * 91 + x * y) % 251);
    // Inverse: u = x + 0.375 y - 3.25, v = 0.25 x + 1.09375 y + 1.5 (determinant 1).
    const double forward[2][3] = {{1.09375, -0.375, 4.1171875}, {-0.25, 1.0, -2.3125}};
    // The coordinates are multiples of 1/32 and below 100 in size, so a float holds them exactly.
    // For x = 10, y = 8 the maps give u = 9.75 and v = 12.75. Some points fall outside the source,
    // such as (0, 0) with u = -3.25, which covers the untouched pixels.
    GeoImage<Ipp32f> xm(w, h), ym(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            xm.At(x, y) = static_cast<float>(x + 0.375 * y - 3.25);
            ym.At(x, y) = static_cast<float>(0.25 * x + 1.09375 * y + 1.5);
        }
    for (int code : kCodes) {
        // Both images need the same fill, because pixels that neither call writes are compared as
        // well. The fill may also occur in the source, as the images are only compared with each
        // other.
        GeoImage<T> a(w, h, 1, T(7)), b(w, h, 1, T(7));
        ASSERT_EQ(warp(s.Data(), s.Size(), s.step, s.Rect(), a.Data(), a.step, a.Rect(), forward, code), ippStsNoErr);
        ASSERT_EQ(remap(s.Data(), s.Size(), s.step, s.Rect(), xm.Data(), xm.step, ym.Data(), ym.step, b.Data(), b.step,
                        b.Size(), code),
                  ippStsNoErr);
        // Stops at the first mismatch rather than reporting up to 3500 pixels.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << code << " at " << x << "," << y;
    }
}

// A fatal assertion leaves only the helper, so the remaining pixel types are still tested after
// one fails.
TEST(IppWarp, AffineEqualsRemapOfItsCoordinates) {
    ExpectAffineEqualsRemap<Ipp8u>(ippiWarpAffine_8u_C1R, ippiRemap_8u_C1R);
    ExpectAffineEqualsRemap<Ipp16u>(ippiWarpAffine_16u_C1R, ippiRemap_16u_C1R);
    ExpectAffineEqualsRemap<Ipp32f>(ippiWarpAffine_32f_C1R, ippiRemap_32f_C1R);
}

}  // namespace

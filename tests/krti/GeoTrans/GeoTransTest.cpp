// Rotation sizes, warp bounds, coefficient inversions and the warps' handling of
// regions, offsets and empty destinations.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ArrayNT.h"
#include "Exception.h"
#include "GeoTrans/GeoTrans.h"
#include "GeoTrans/Rotation.h"
#include "GeoTransTestSupport.h"

namespace {

// Checks the geometry helpers and the warps on small cases with known answers. Filled supplies
// images whose pixel is base + x + 10y, so up to a width of 10 each value names its own position.
// The warp test uses this to tell which source pixel arrived, and a base of 1000 or a fill of -1
// to recognise pixels left alone.
Array2dT<float> Filled(int w, int h, float base) {
    Array2dT<float> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = base + float(x + 10 * y);
    return a;
}

TEST(GeoTrans, RotatedSizes) {
    const double centre[2] = {3, 2};
    const Size2d<int> s(7, 4);
    for (double a : {0.0, 180.0, -180.0, 360.0}) EXPECT_EQ(GetRotatedSize(s, a, centre), s) << a;
    // An angle 1e-7 degrees off still counts as a quarter turn, while 2e-7 off, in the loop below,
    // does not; the tolerance lies between the two.
    for (double a : {90.0, -90.0, 270.0, 450.0, 90.0 + 1e-7}) EXPECT_EQ(GetRotatedSize(s, a, centre), Size2d<int>(4, 7)) << a;
    // Off the quarter turns: 4k + 1 on both sides, never less than the extent + 1.
    for (double a : {90.0 + 2e-7, 30.0, -135.0, 1e6 + 7}) {
        const Size2d<int> r = GetRotatedSize(s, a, centre);
        const double c = std::fabs(std::cos(a * M_PI / 180)), si = std::fabs(std::sin(a * M_PI / 180));
        EXPECT_EQ(r.width % 4, 1) << a;
        EXPECT_EQ(r.height % 4, 1) << a;
        // The extents are the sides less one, 6 and 3. At 30 degrees the bound is 6 * 0.866 + 3 *
        // 0.5 + 1 = 7.70, so a width of the form 4k + 1 must be at least 9. The 1e-6 allows for
        // rounding.
        EXPECT_GE(r.width, 6 * c + 3 * si + 1 - 1e-6) << a;
        EXPECT_GE(r.height, 6 * si + 3 * c + 1 - 1e-6) << a;
    }
    // A huge angle counts its quarter turns in double.
    EXPECT_EQ(GetRotatedSize(s, 90.0 * 1e12, centre), s);
    // 1e12 is a multiple of 4 and so gives whole turns; one more quarter turn swaps the sides.
    // Both counts are far beyond a 32-bit int.
    EXPECT_EQ(GetRotatedSize(s, 90.0 * (1e12 + 1), centre), Size2d<int>(4, 7));
}

TEST(GeoTrans, AffineBoundsTakeAllFourCorners) {
    const Size2d<int> s(6, 4);
    const double id[6] = {1, 0, 0, 0, 1, 0}, shift[6] = {1, 0, 3, 0, 1, -2};
    const double mirror[6] = {-1, 0, 0, 0, 1, 0}, half[6] = {-1, 0, 0, 0, -1, 0};
    const double turn[6] = {0, 1, 0, -1, 0, 0};
    // Boxes are x, y, width, height around the mapped corners, which run from (1, 1) to (6, 4) and
    // so span 5 x 3. For turn, x' = y runs from 1 to 4 and y' = -x from -6 to -1, hence (1, -6, 3,
    // 5). A mirrored axis puts the smallest coordinate at the opposite corner, so two corners
    // would not be enough.
    const struct {
        const double* c;
        Roi2d<double> box;
    } cases[] = {
        {id, Roi2d<double>(1, 1, 5, 3)},     {shift, Roi2d<double>(4, -1, 5, 3)},
        {mirror, Roi2d<double>(-6, 1, 5, 3)}, {half, Roi2d<double>(-6, -4, 5, 3)},
        {turn, Roi2d<double>(1, -6, 3, 5)},
    };
    for (const auto& c : cases) EXPECT_EQ(GetAffineWarpBounds(s, c.c), c.box);
    const double pid[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, pm[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(GetPerspectiveWarpBounds(s, pid), Roi2d<double>(1, 1, 5, 3));
    EXPECT_EQ(GetPerspectiveWarpBounds(s, pm), Roi2d<double>(-6, 1, 5, 3));
    // A corner at or behind the horizon: the whole plane.
    const double horizon[9] = {1, 0, 0, 0, 1, 0, -0.25, 0, 1};
    // The divisor is 1 - 0.25x: 0.75 at x = 1 but -0.5 at x = 6, so the horizon crosses the image
    // and no finite box holds the result.
    const Roi2d<double> b = GetPerspectiveWarpBounds(s, horizon);
    EXPECT_TRUE(std::isinf(b.x) && b.x < 0 && std::isinf(b.width));
}

TEST(GeoTrans, Inversions) {
    const double a[6] = {2, 0, 4, 0, 2, 6};
    double inv[6];
    InvertAffineCoeffs(a, inv);
    // The forward map is x' = 2x + 4, y' = 2y + 6; solving for x and y gives 0.5x' - 2 and 0.5y' -
    // 3.
    const double want[6] = {0.5, 0, -2, 0, 0.5, -3};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(inv[i], want[i], 1e-15) << i;
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0 and no inverse
    // exists.
    const double singular[6] = {1, 2, 0, 2, 4, 0};
    EXPECT_NE(ErrorOf([&] { InvertAffineCoeffs(singular, inv); }), "<no error>");
    const double p[9] = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    double pinv[9];
    InvertPerspectiveCoeffs(p, pinv);
    // Indices 0, 4 and 8 are the diagonal. A value of 0.5 in the last place too means that the
    // inverse is not rescaled to end in 1.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(pinv[i], i % 4 == 0 ? 0.5 : 0.0, 1e-15) << i;
}

TEST(GeoTrans, WarpsWriteOnlyTheDestinationRegion) {
    const Array2dT<float> src = Filled(6, 5, 0);
    Array2dT<float> dst = Filled(6, 5, 1000);
    Array2dT<float> view;
    dst.GetRoiView(Roi2d<int>(2, 1, 3, 2), view);
    const double id[6] = {1, 0, 0, 0, 1, 0}, zero[2] = {0, 0};
    // Coordinates count from the origin of the whole destination, not of the view: the view's
    // first pixel stands at (2, 1) and must receive source value 12, not 0.
    WarpAffineImage(src, view, id, zero, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(dst.GetRowData(y)[x], in ? float(x + 10 * y) : 1000 + float(x + 10 * y)) << x << "," << y;
        }
    // An origin offset moves the picture by minus the offset, for both warps and the rotation.
    Array2dT<float> a(Size2d<int>(6, 5), C1), p(Size2d<int>(6, 5), C1), r(Size2d<int>(6, 5), C1);
    // No source pixel is negative, so a -1 that remains marks a pixel whose source position fell
    // outside the image and which the warp did not write.
    a.Set(-1);
    p.Set(-1);
    r.Set(-1);
    const double off[2] = {2, 1}, pid[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, centre[2] = {2.5, 2};
    WarpAffineImage(src, a, id, off, 1);
    WarpPerspectiveImage(src, p, pid, off, 1);
    RotateImage(src, r, 0.0, off, centre, 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool in = x + 2 < 6 && y + 1 < 5;
            // With offset (2, 1) the pixel (0, 0) takes source (2, 1), value 12; at x = 4 the
            // source column would be 6, past the last one.
            const float want = in ? float(x + 2 + 10 * (y + 1)) : -1.0f;
            EXPECT_EQ(a.GetRowData(y)[x], want) << x << "," << y;
            EXPECT_EQ(p.GetRowData(y)[x], want) << x << "," << y;
            EXPECT_EQ(r.GetRowData(y)[x], want) << x << "," << y;
        }
    // An empty destination region: nothing written, nothing raised.
    Array2dT<float> empty;
    // A width of 0 is enough to make the region empty, although its height is 3.
    dst.GetRoiView(Roi2d<int>(1, 1, 0, 3), empty);
    EXPECT_EQ(ErrorOf([&] {
                  WarpAffineImage(src, empty, id, zero, 2);
                  WarpPerspectiveImage(src, empty, pid, zero, 2);
                  RotateImage(src, empty, 30.0, zero, centre, 2);
              }),
              "<no error>");
}

}  // namespace

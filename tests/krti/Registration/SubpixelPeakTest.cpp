// GetSubpixelPeakOffset: exact quadratic surfaces, the positions without a fit, and
// the degenerate fits.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../Common/KernelTestUtil.h"
#include "Registration/Registration.h"

namespace {

using namespace kernel_test;

// A w x h surface holding f(x - px, y - py).
Array2dT<float> Surface(int w, int h, int px, int py, const std::function<double(double, double)>& f) {
    Array2dT<float> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) RowOf<float>(a, y)[x] = static_cast<float>(f(x - px, y - py));
    return a;
}

Point2d<double> Offset(const Array2dT<float>& s, int px, int py) {
    Point2d<double> o(7, 7);
    GetSubpixelPeakOffset(o, s, Point2d<double>(px, py));
    return o;
}

TEST(SubpixelPeak, ParaboloidGivesItsTop) {
    const auto f = [](double u, double v) { return 1 - (u - 0.3) * (u - 0.3) - (v + 0.2) * (v + 0.2); };
    const Point2d<double> o = Offset(Surface(7, 6, 3, 2, f), 3, 2);
    EXPECT_NEAR(o.x, 0.3, 1e-6);
    EXPECT_NEAR(o.y, -0.2, 1e-6);
    // The caller's pair is the one filled and returned.
    Point2d<double> mine;
    EXPECT_EQ(&GetSubpixelPeakOffset(mine, Surface(7, 6, 3, 2, f), Point2d<double>(3, 2)), &mine);
}

TEST(SubpixelPeak, PositionsWithoutAFitGiveZero) {
    const auto f = [](double u, double v) { return 1 - (u - 0.3) * (u - 0.3) - (v + 0.2) * (v + 0.2); };
    const int w = 8, h = 7;
    const struct {
        int x, y;
    } cases[] = {{0, 3}, {1, 3}, {w - 1, 3}, {3, 0}, {3, 1}, {3, h - 1}};
    for (const auto& c : cases) {
        const Point2d<double> o = Offset(Surface(w, h, c.x, c.y, f), c.x, c.y);
        EXPECT_EQ(o.x, 0.0) << c.x << ", " << c.y;
        EXPECT_EQ(o.y, 0.0) << c.x << ", " << c.y;
    }
    // The last fitted position along each axis is W - 2 (H - 2).
    const Point2d<double> o = Offset(Surface(w, h, w - 2, h - 2, f), w - 2, h - 2);
    EXPECT_NEAR(o.x, 0.3, 1e-6);
    EXPECT_NEAR(o.y, -0.2, 1e-6);
}

TEST(SubpixelPeak, DegenerateFits) {
    // Stationary point at u = 1 exactly: refused like any offset of 1 or more.
    Point2d<double> o = Offset(Surface(6, 6, 3, 3, [](double u, double v) { return -(u - 1) * (u - 1) - v * v; }), 3, 3);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    // f = u - v^2: D = 0 with a non-zero numerator.
    o = Offset(Surface(6, 6, 3, 3, [](double u, double v) { return u - v * v; }), 3, 3);
    EXPECT_EQ(o.x, 0.0);
    EXPECT_EQ(o.y, 0.0);
    // Nine equal samples (a level plane): D and both numerators 0.
    o = Offset(Surface(6, 6, 3, 3, [](double, double) { return 5.0; }), 3, 3);
    EXPECT_TRUE(std::isnan(o.x));
    EXPECT_TRUE(std::isnan(o.y));
}

}  // namespace

// CMoments: the double engine's ten sums on hand-worked images, its order table, and
// the IPP engines' moments counted from 0 against direct sums.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Common/Moments.h"
#include "Exception.h"

namespace {

// Spatial and central moments are compared with sums formed directly from the pixel values.
// MomentsImage builds a typed image from row-major values, ComputeMoments must run before moments
// are read, and a later run replaces the earlier sums. The double engine counts pixel coordinates
// from 1, while the unsigned char, unsigned short and float engines count from 0, so the reference
// sums differ accordingly.
template <class T>
Array2dT<T> MomentsImage(int w, int h, const std::vector<double>& v) {
    Array2dT<T> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = static_cast<T>(v[static_cast<std::size_t>(y * w + x)]);
    return a;
}

// An empty string means nothing was thrown. Exceptions of other types pass through and fail the
// test.
std::string MomentsError(const std::function<void()>& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

TEST(CMomentsDouble, OnePixelGivesItsValueInEverySum) {
    // The pixel sits at (1, 1), so its weight is 1 at each order; counting from 0 would make the
    // higher sums 0.
    CMoments<double> m;
    m.ComputeMoments(MomentsImage<double>(1, 1, {2.5}));
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) EXPECT_EQ(m.GetSpatialMoment(p, q), 2.5) << p << "," << q;
}

TEST(CMomentsDouble, TwoPixelsAlongTheWidth) {
    const double a = 3, b = 7;
    CMoments<double> m;
    m.ComputeMoments(MomentsImage<double>(2, 1, {a, b}));
    EXPECT_EQ(m.GetSpatialMoment(0, 0), a + b);
    // The weights along x are 1 and 2: 3 + 14 = 17 here, then 31 and 59 with the squares and
    // cubes. Both pixels have y = 1, so the (0, 1) sum is just 10.
    EXPECT_EQ(m.GetSpatialMoment(1, 0), a + 2 * b);
    EXPECT_EQ(m.GetSpatialMoment(0, 1), a + b);
    EXPECT_EQ(m.GetSpatialMoment(2, 0), a + 4 * b);
    EXPECT_EQ(m.GetSpatialMoment(3, 0), a + 8 * b);
}

TEST(CMomentsDouble, OrdersAndRecomputation) {
    const std::vector<double> v = {1, -2, 3.5, 4, 0.25, 6};  // 3 wide, 2 high
    CMoments<double> m;
    // Sums of nines left over from this run would show up in the next one.
    m.ComputeMoments(MomentsImage<double>(3, 2, {9, 9, 9, 9, 9, 9}));
    m.ComputeMoments(MomentsImage<double>(3, 2, v));  // every sum restarts at 0
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) {
            double s = 0;
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 3; ++x) s += v[y * 3 + x] * std::pow(x + 1, p) * std::pow(y + 1, q);
            // This comparison allows a few units in the last place, as the order of summation may
            // differ.
            EXPECT_DOUBLE_EQ(m.GetSpatialMoment(p, q), s) << p << "," << q;
        }
    // Each order is allowed alone, but p + q = 4 exceeds the limit of 3.
    EXPECT_EQ(MomentsError([&] { m.GetSpatialMoment(2, 2); }), "Error Message: Illegal order value");
    EXPECT_EQ(MomentsError([&] { m.GetSpatialMoment(3, 1); }), "Error Message: Illegal order value");
    EXPECT_EQ(MomentsError([&] { m.GetSpatialMoment(4, 0); }), "Error Message: Illegal order value");
    m.ComputeMoments(MomentsImage<double>(3, 2, {0, 0, 0, 0, 0, 0}));
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) EXPECT_EQ(m.GetSpatialMoment(p, q), 0.0);
}

template <class T>
void MomentsCheckIppEngine() {
    // Small non-negative integers are exact in the tested pixel types, so one reference serves
    // them.
    const std::vector<double> v = {1, 0, 3, 4, 2, 6, 5, 7, 0, 1, 2, 9};  // 4 wide, 3 high
    CMoments<T> m;
    m.ComputeMoments(MomentsImage<T>(4, 3, v));
    // The centroid needs a full pass first: 87 / 40 = 2.175 across and 44 / 40 = 1.1 down.
    double s00 = 0, s10 = 0, s01 = 0;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            s00 += v[y * 4 + x];
            s10 += v[y * 4 + x] * x;
            s01 += v[y * 4 + x] * y;
        }
    const double xb = s10 / s00, yb = s01 / s00;
    for (int p = 0; p <= 3; ++p)
        for (int q = 0; p + q <= 3; ++q) {
            double s = 0, c = 0;
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) {
                    // pow(0, 0) is 1, so the zero-order sum includes the first row and column.
                    s += v[y * 4 + x] * std::pow(x, p) * std::pow(y, q);
                    c += v[y * 4 + x] * std::pow(x - xb, p) * std::pow(y - yb, q);
                }
            EXPECT_NEAR(m.GetSpatialMoment(p, q), s, 1e-9 * std::fabs(s) + 1e-12) << p << "," << q;
            // First-order central moments cancel to about 0, where a purely relative tolerance
            // would be useless; s00 = 40 supplies the scale.
            EXPECT_NEAR(m.GetCentralMoment(p, q), c, 1e-9 * (std::fabs(c) + s00) + 1e-12) << p << "," << q;
        }
    const CVector2<double> hu = m.GetHuMoments();
    EXPECT_EQ(hu.GetSize(), 7);
}

TEST(CMomentsIpp, MomentsCountFromZeroForEveryType) {
    MomentsCheckIppEngine<unsigned char>();
    MomentsCheckIppEngine<unsigned short>();
    MomentsCheckIppEngine<float>();
}

}  // namespace

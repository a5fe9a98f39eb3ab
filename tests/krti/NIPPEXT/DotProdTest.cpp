// Dot products: exact sums of large integer images, planes, the order of checks
// and results, and per-row products with their output length (rows x planes).
#include <gtest/gtest.h>

#include <vector>

#include "../NIPPI/Stats/StatsFixture.h"
#include "NIPPEXT/NIppExt.h"

namespace {

using sfix::ErrorOf;
using sfix::Filled;
using sfix::Image;

// A 2 x 1 image of this layout takes four samples below, two for each plane. The value comes from
// a cast, so these tests depend on the enum's numbering.
const eChannelsType kP2 = static_cast<eChannelsType>(7);
const eChannelsType kP3 = static_cast<eChannelsType>(8);

// Copies the elements out through the raw pointer and length, so that a whole result can be
// compared in one expectation and a failure prints all of its elements.
template <class T>
std::vector<T> Values(const VectorNT<T>& v) {
    return std::vector<T>(v.GetData(), v.GetData() + v.GetLength());
}

TEST(NippExtDotProd, IntegerImagesAreExact) {
    // No sum of unsigned products can be -1, so a call that left the result unwritten would show.
    double r = -1;
    DotProd(Filled<unsigned char>(100, 100, C1, 255), Filled<unsigned char>(100, 100, C1, 255), &r);
    EXPECT_EQ(r, 255.0 * 255.0 * 100 * 100);
    DotProd(Filled<unsigned short>(300, 200, C1, 65535), Filled<unsigned short>(300, 200, C1, 65535), &r);
    // 65535 squared times 60000 pixels is about 2.6e14. That is far beyond 32 bits but below 2^53,
    // so a double holds it exactly and the test can ask for equality instead of a tolerance.
    EXPECT_EQ(r, 65535.0 * 65535.0 * 300 * 200);
    // 4 + 10 + 18 = 32, while a single margin pixel read by mistake would add 99 * 99 = 9801.
    DotProd(Image<unsigned char>(3, 1, {1, 2, 3}, C1, 99), Image<unsigned char>(3, 1, {4, 5, 6}, C1, 99), &r);
    EXPECT_EQ(r, 32.0);  // the margins are outside the ROI
    EXPECT_EQ(ErrorOf([&] { DotProd(Filled<unsigned short>(2, 2), Filled<unsigned short>(2, 1), &r); }),
              "Error Message: sizes mismatch");
}

TEST(NippExtDotProd, FloatAndDoubleOverEveryPlane) {
    double r = 0;
    // 1.5 * 2 - 2 * 0.25 = 2.5. All values are exact in binary, so no rounding enters the
    // comparison.
    DotProd(Image<float>(2, 1, {1.5f, -2}), Image<float>(2, 1, {2, 0.25f}), &r);
    EXPECT_EQ(r, 2.5);
    // Two planes of 2 x 1: (1, 2) . (1, 1) + (3, 4) . (2, 2).
    DotProd(Image<double>(2, 1, {1, 2, 3, 4}, kP2), Image<double>(2, 1, {1, 1, 2, 2}, kP2), &r);
    EXPECT_EQ(r, 17.0);
    r = 7;
    // Both images are 2 x 2, so the size check passes and the layouts are what stops the call.
    EXPECT_EQ(ErrorOf([&] { DotProd(Filled<float>(2, 2, kP2), Filled<float>(2, 2, kP3), &r); }),
              "Error Message: Mismatch Channel type");
    EXPECT_EQ(r, 0.0);  // set before the plane check
    r = 7;
    // The shapes 0 x 2 and 2 x 0 differ, yet no size error is raised: two regions without pixels
    // count as matching and sum to 0.
    DotProd(sfix::View(Filled<double>(2, 2), 0, 0, 0, 2), sfix::View(Filled<double>(2, 2), 0, 0, 2, 0), &r);
    EXPECT_EQ(r, 0.0);  // two empty ROIs
    DotProd(sfix::Vector<float>({0.5f, 3}), sfix::Vector<double>({4, 1e-17}), &r);
    // Doubles near 2 are about 4.4e-16 apart, so adding 3e-17 rounds back to 2.0 and the expected
    // value is exactly 2.
    EXPECT_EQ(r, 2.0 + 3e-17);
    DotProd(VectorNT<float>(0), VectorNT<double>(0), &r);
    EXPECT_EQ(r, 0.0);
    EXPECT_EQ(ErrorOf([&] { DotProd(VectorNT<float>(2), VectorNT<double>(3), &r); }), "Error Message: sizes mismatch");
}

TEST(NippExtDotProdRows, OneValuePerRow) {
    const Array2dT<float> a = Image<float>(2, 3, {1, 2, 3, 4, 5, 6});
    const Array2dT<float> b = Image<float>(2, 3, {1, 1, 2, 2, 0.5f, -1});
    VectorNT<float> f(3);
    DotProdRows(a, b, f);
    // Each row is summed on its own: 1 + 2 = 3, 6 + 8 = 14 and 2.5 - 6 = -3.5.
    EXPECT_EQ(Values(f), (std::vector<float>{3, 14, -3.5f}));
    VectorNT<double> d(3);
    DotProdRows(a, b, d);
    EXPECT_EQ(Values(d), (std::vector<double>{3, 14, -3.5}));
    const Array2dT<float> c = Image<float>(2, 3, {2, 2, 2, 2, 2, 2});
    // The third factor is 2 everywhere, so each row is twice the two-factor result. The same
    // output vector is reused and must be overwritten, not added to.
    DotProdRows(a, b, c, f);
    EXPECT_EQ(Values(f), (std::vector<float>{6, 28, -7}));
    DotProdRows(a, b, c, d);
    EXPECT_EQ(Values(d), (std::vector<double>{6, 28, -7}));
    // The fourth factor works as a weight. Row 0 keeps its first product, 1 * 1 * 2 = 2, row 1 its
    // second, 4 * 2 * 2 = 16, and row 2 keeps both, 5 - 12 = -7.
    DotProdRows(a, b, c, Image<float>(2, 3, {1, 0, 0, 1, 1, 1}), d);
    EXPECT_EQ(Values(d), (std::vector<double>{2, 16, -7}));
    // Products in single precision first: (1 + 2^-23)^2 rounds to 1 + 2^-22 in float.
    const float e = 1.0f + 1.0f / 8388608.0f;
    VectorNT<double> one(1);
    DotProdRows(Image<float>(1, 1, {1}), Image<float>(1, 1, {e}), Image<float>(1, 1, {e}), one);
    // Products formed in double would keep a further 2^-46 and fail this equality, although the
    // output itself is double.
    EXPECT_EQ(one.GetData()[0], static_cast<double>(e * e));
}

TEST(NippExtDotProdRows, PlanesAndChecks) {
    // Two planes of 2 x 2: results run row by row, plane after plane.
    const Array2dT<float> a = Image<float>(2, 2, {1, 1, 2, 2, 3, 3, 4, 4}, kP2);
    // With a factor of 1 everywhere, each result is the plain sum of one row of a, which makes the
    // output order visible.
    const Array2dT<float> b = Filled<float>(2, 2, kP2, 1.0f);
    VectorNT<double> four(4);
    DotProdRows(a, b, four);
    EXPECT_EQ(Values(four), (std::vector<double>{2, 4, 6, 8}));
    VectorNT<double> two(2);  // one value per row is too short for two planes
    EXPECT_EQ(ErrorOf([&] { DotProdRows(a, b, two); }), "Error Message: sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { DotProdRows(a, b, Filled<float>(2, 2), four); }),
              "Error Message: Mismatch Channel type");  // c has fewer planes than a
    EXPECT_EQ(ErrorOf([&] { DotProdRows(a, Filled<float>(2, 2), four); }), "Error Message: Mismatch Channel type");

    VectorNT<float> f4(4);
    // Five rows need five results and the vector holds four.
    EXPECT_EQ(ErrorOf([&] { DotProdRows(Filled<float>(2, 5), Filled<float>(2, 5), f4); }),
              "Error Message: sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { DotProdRows(Filled<float>(2, 2), Filled<float>(2, 2), Filled<float>(1, 2), f4); }),
              "Error Message: sizes mismatch");
    const Array2dT<float> p3 = Filled<float>(2, 2, kP3);
    VectorNT<double> rows(2);
    // All four arrays agree in layout and are still refused, so the form with four factors does
    // not take this planar layout.
    EXPECT_EQ(ErrorOf([&] { DotProdRows(p3, p3, p3, p3, rows); }), "Error Message: Mismatch Channel type");
    // Empty rows give 0.
    VectorNT<float> zeros = sfix::Vector<float>({5, 5});
    DotProdRows(sfix::View(Filled<float>(2, 2), 0, 0, 0, 2), sfix::View(Filled<float>(2, 2), 0, 0, 0, 2), zeros);
    EXPECT_EQ(Values(zeros), (std::vector<float>{0, 0}));
}

}  // namespace

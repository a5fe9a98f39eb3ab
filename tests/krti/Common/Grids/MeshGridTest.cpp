// Grid points of integer boxes, coordinate planes of vectors and stepped ranges,
// outer products and the axis-to-pixel mapping.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/MeshGrid.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Row;
using common_test::Values;
using common_test::Vec;

namespace {

CVector2<int> Ints(const std::vector<int>& v) {
    CVector2<int> c(static_cast<int>(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) c[static_cast<int>(i)] = v[i];
    return c;
}

// A 1 x 1 array holding 42: shows whether a routine touched its output.
ArrayNT<double> Marker() {
    // The 1 x 1 size matters as much as the value: it differs from the empty results expected
    // below, so an output that was emptied can be told from one left alone.
    ArrayNT<double> a;
    a.Init(Size2d<int>(1, 1), C1);
    a.GetData()[0] = 42.0;
    return a;
}

}  // namespace

// Each column of the result is one point and each row one coordinate. Lower bounds are included
// and upper bounds are not, so {0, 0} to {2, 3} has 2 x 3 = 6 points.
TEST(GridPoints, EnumeratesTheBoxFirstCoordinateFastest) {
    ArrayNT<double> p;
    GridPoints(Ints({0, 0}), Ints({2, 3}), p);
    ASSERT_EQ(p.roiWidth, 6);
    ASSERT_EQ(p.roiHeight, 2);
    EXPECT_EQ(Row(p, 0), (std::vector<double>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(Row(p, 1), (std::vector<double>{0, 0, 1, 1, 2, 2}));

    // The extents are 2, 1 and 1, which makes two points of three coordinates. The array still
    // holds the 2 x 6 result from above, so this also shows that it is resized.
    GridPoints(Ints({1, 1, 1}), Ints({3, 2, 2}), p);
    ASSERT_EQ(p.roiWidth, 2);
    ASSERT_EQ(p.roiHeight, 3);
    EXPECT_EQ(Row(p, 0), (std::vector<double>{1, 2}));
    EXPECT_EQ(Row(p, 1), (std::vector<double>{1, 1}));
    EXPECT_EQ(Row(p, 2), (std::vector<double>{1, 1}));

    // Negative lower bounds need no array of dimensions hi behind the walk.
    GridPoints(Ints({-2, -1}), Ints({0, 1}), p);
    ASSERT_EQ(p.roiWidth, 4);
    EXPECT_EQ(Row(p, 0), (std::vector<double>{-2, -1, -2, -1}));
    EXPECT_EQ(Row(p, 1), (std::vector<double>{-1, -1, 0, 0}));
}

TEST(GridPoints, EmptyBoxes) {
    ArrayNT<double> p = Marker();
    GridPoints(CVector2<int>(), CVector2<int>(), p);
    EXPECT_EQ(p.roiWidth, 0);
    EXPECT_EQ(p.roiHeight, 0);

    p = Marker();
    // The middle extent is 5 - 5 = 0, so there are no points, but the height still tells the
    // number of dimensions.
    GridPoints(Ints({0, 5, 0}), Ints({3, 5, 2}), p);
    EXPECT_EQ(p.roiWidth, 0);
    EXPECT_EQ(p.roiHeight, 3);

    // An upper bound below the lower one counts as an empty box and is not an error.
    GridPoints(Ints({4}), Ints({1}), p);
    EXPECT_EQ(p.roiWidth, 0);
    EXPECT_EQ(p.roiHeight, 1);
}

TEST(GridPoints, RefusedInputsLeaveThePointsUntouched) {
    struct Case {
        std::vector<int> lo, hi;
        const char* message;
    } cases[] = {
        {{0, 0}, {1, 1, 1}, "Sizes mismatch"},
        // 2^33 points: a 32-bit product wraps to 0.
        {{0, 0, 0}, {65536, 65536, 2}, "Grid has too many points"},
        // 2^31 points, one more than an int holds.
        {{0, 0}, {65536, 32768}, "Grid has too many points"},
        // 2^30 points fit an int, but 2^30 x 2 elements do not.
        {{0, 0}, {32768, 32768}, "Grid has too many points"},
        // An extent beyond the int range.
        {{INT_MIN}, {INT_MAX}, "Grid has too many points"},
    };
    for (const Case& c : cases) {
        ArrayNT<double> p = Marker();
        // The limits concern the point count and the element count separately, and both have to be
        // checked in arithmetic wider than int before the output is resized.
        EXPECT_EQ(ErrorOf([&] { GridPoints(Ints(c.lo), Ints(c.hi), p); }), Msg(c.message));
        EXPECT_EQ(p.roiWidth, 1);
        EXPECT_EQ(p.GetData()[0], 42.0);
    }
}

TEST(MeshGridRanges, CountsAndValues) {
    ArrayNT<double> X, Y;
    // The arguments are start, step and stop for x, then the same for y, with the stop included:
    // (4 - 1) / 1 + 1 = 4 columns and 3 rows.
    MeshGrid(1.0, 1.0, 4.0, 1.0, 1.0, 3.0, X, Y);
    ASSERT_EQ(X.roiWidth, 4);
    ASSERT_EQ(X.roiHeight, 3);
    ASSERT_EQ(Y.roiWidth, 4);
    ASSERT_EQ(Y.roiHeight, 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Row(X, r), (std::vector<double>{1, 2, 3, 4}));
        EXPECT_EQ(Row(Y, r), std::vector<double>(4, r + 1.0));
    }

    // A negative step counts downwards. The y range starts at its stop and so holds a single
    // value, which gives one row.
    MeshGrid(5.0, -1.0, 1.0, 0.0, 1.0, 0.0, X, Y);
    ASSERT_EQ(X.roiHeight, 1);
    EXPECT_EQ(Row(X, 0), (std::vector<double>{5, 4, 3, 2, 1}));

    // A span that is not a whole number of steps stops before the end.
    MeshGrid(0.0, 0.3, 1.0, 0.0, 1.0, 0.0, X, Y);
    // The next value would be 1.2, past the stop at 1. The last one is 0.3 added up three times,
    // hence not exactly 0.9.
    EXPECT_EQ(Row(X, 0), (std::vector<double>{0, 0.3, 0.6, 0.8999999999999999}));
}

TEST(MeshGridRanges, ValuesAccumulateByRepeatedAddition) {
    ArrayNT<double> X, Y;
    MeshGrid(-0.5, 0.1, 0.5, -0.5, 0.1, 0.5, X, Y);
    ASSERT_EQ(X.roiWidth, 11);
    ASSERT_EQ(X.roiHeight, 11);
    // Five additions of 0.1 to -0.5 leave this small remainder, whereas -0.5 + 5 * 0.1 would give
    // exactly 0. Computing the values by multiplication would therefore change the results.
    EXPECT_EQ(Row(X, 0)[5], -2.7755575615628914e-17);
    EXPECT_EQ(Row(X, 0)[10], 0.5);
    EXPECT_EQ(Row(Y, 5)[0], -2.7755575615628914e-17);
    EXPECT_EQ(Row(X, 7), Row(X, 0));

    ArrayNT<float> Xf, Yf;
    MeshGrid(-0.5f, 0.1f, 0.5f, -0.5f, 0.1f, 0.5f, Xf, Yf);
    ASSERT_EQ(Xf.roiWidth, 11);
    ASSERT_EQ(Xf.roiHeight, 11);
    EXPECT_EQ(Row(Xf, 0)[5], -1.4901161193847656e-08f);
    // In single precision the sum ends just below the stop, yet the range still has 11 values.
    EXPECT_EQ(static_cast<double>(Row(Xf, 0)[10]), 0.4999999701976776);
    EXPECT_EQ(Row(Yf, 10)[3], Row(Xf, 0)[10]);
}

TEST(MeshGridRanges, EmptyRangesGiveEmptyGrids) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x0, dx, x1;
    } cases[] = {
        {0, 1, -0.5},          // start beyond the stop
        {0, 1, inf},           // infinite bound
        {nan, 1, 3},           // NaN bound
        {0, nan, 3},           // NaN step passes the zero test, then counts nothing
        {0, 1, 2147483648.0},  // 2^31 + 1 values
    };
    for (const Case& c : cases) {
        ArrayNT<double> X = Marker(), Y = Marker();
        // The y range 0, 1, 2 is valid here. One empty range is enough to make both grids 0 x 0,
        // not 0 x 3.
        MeshGrid(c.x0, c.dx, c.x1, 0.0, 1.0, 2.0, X, Y);
        EXPECT_EQ(X.roiWidth, 0);
        EXPECT_EQ(X.roiHeight, 0);
        EXPECT_EQ(Y.roiWidth, 0);
        EXPECT_EQ(Y.roiHeight, 0);
        // The empty y range empties both as well.
        X = Marker();
        // Now x is the valid range and the case supplies y.
        MeshGrid(0.0, 1.0, 2.0, c.x0, c.dx, c.x1, X, Y);
        EXPECT_EQ(X.roiWidth, 0);
    }
}

TEST(MeshGridRanges, ZeroStepIsRefused) {
    ArrayNT<float> X, Y;
    X.Init(Size2d<int>(2, 2), C1);
    EXPECT_EQ(ErrorOf([&] { MeshGrid(0.f, 0.f, 1.f, 0.f, 1.f, 1.f, X, Y); }), Msg("Step must be different from 0"));
    // Negative zero compares equal to zero, so it is refused as well. Here the x step is valid,
    // which shows that the y step is tested on its own.
    EXPECT_EQ(ErrorOf([&] { MeshGrid(0.f, 1.f, 1.f, 0.f, -0.f, 1.f, X, Y); }), Msg("Step must be different from 0"));
    // X keeps the width it had, so the steps are checked before the grids are resized.
    EXPECT_EQ(X.roiWidth, 2);
}

TEST(MeshGridVectors, FillsTheRegionsOnly) {
    const VectorNT<double> x = Vec<double>({1.5, 2.5, 3.5});
    const VectorNT<double> y = Vec<double>({-1, 7});
    // Padded grids: the margins must keep their values.
    Array2dT<double> X(Size2d<int>(3, 2), Margins2d(1, 1, 1, 1), C1);
    Array2dT<double> Y(Size2d<int>(3, 2), Margins2d(2, 0, 0, 1), C1);
    ArrayNT<double> Xm, Ym;
    // The memory views cover the margins too and share storage with the grids: 5 x 4 for X, 5 x 3
    // for Y. They must be filled before MeshGrid runs, because Set writes over the region as well.
    X.GetMemView(Xm);
    Y.GetMemView(Ym);
    Xm.Set(9.0);
    Ym.Set(9.0);

    MeshGrid(x, y, X, Y);
    EXPECT_EQ(Row(X, 0), (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(Row(X, 1), (std::vector<double>{1.5, 2.5, 3.5}));
    EXPECT_EQ(Row(Y, 0), (std::vector<double>{-1, -1, -1}));
    EXPECT_EQ(Row(Y, 1), (std::vector<double>{7, 7, 7}));
    // Rows 0 and 3 of the view are the top and bottom margins. Row 1 is the first row of the
    // region, with one margin element at each end.
    EXPECT_EQ(Row(Xm, 0), std::vector<double>(5, 9.0));
    EXPECT_EQ(Row(Xm, 3), std::vector<double>(5, 9.0));
    EXPECT_EQ(Row(Xm, 1).front(), 9.0);
    EXPECT_EQ(Row(Xm, 1).back(), 9.0);
    // Y has no top margin, so row 0 of its view already belongs to the region and starts after the
    // two left margin elements. Row 2 is the bottom margin.
    EXPECT_EQ(Row(Ym, 0), (std::vector<double>{9, 9, -1, -1, -1}));
    EXPECT_EQ(Row(Ym, 2), std::vector<double>(5, 9.0));

    const VectorNT<float> xf = Vec<float>({1, 2});
    const VectorNT<float> yf = Vec<float>({3});
    Array2dT<float> Xf(Size2d<int>(2, 1), C1), Yf(Size2d<int>(2, 1), C1);
    MeshGrid(xf, yf, Xf, Yf);
    EXPECT_EQ(Row(Xf, 0), (std::vector<float>{1, 2}));
    EXPECT_EQ(Row(Yf, 0), (std::vector<float>{3, 3}));
}

TEST(MeshGridVectors, WrongSizesWriteNothing) {
    const VectorNT<double> x = Vec<double>({1, 2, 3});
    const VectorNT<double> y = Vec<double>({4, 5});
    // Grids must be as wide as x is long and as high as y is long. The bad one is transposed and
    // also has 6 elements, so comparing element counts alone would accept it.
    Array2dT<double> good(Size2d<int>(3, 2), C1), bad(Size2d<int>(2, 3), C1);
    good.Set(0.0);
    bad.Set(0.0);
    EXPECT_EQ(ErrorOf([&] { MeshGrid(x, y, bad, good); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { MeshGrid(x, y, good, bad); }), Msg("Sizes mismatch"));
    EXPECT_EQ(Row(good, 0), std::vector<double>(3, 0.0));

    // Empty vectors pass with empty grids.
    const VectorNT<double> none;
    Array2dT<double> e1, e2;
    // Default grids are 0 x 0 and so match two empty vectors.
    MeshGrid(none, none, e1, e2);
    EXPECT_EQ(e1.roiWidth, 0);
}

TEST(OuterProduct, RowsAreScaledCopiesOfX) {
    const VectorNT<float> x = Vec<float>({1, 2, 3});
    const VectorNT<float> y = Vec<float>({10, 20});
    Array2dT<float> M(Size2d<int>(3, 2), C1);
    // Element (r, c) is y[r] * x[c], so x runs along the rows: the second row is 20 times 1, 2, 3.
    OuterProduct(x, y, M);
    EXPECT_EQ(Row(M, 0), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(Row(M, 1), (std::vector<float>{20, 40, 60}));

    Array2dT<float> wrong(Size2d<int>(2, 3), C1);
    EXPECT_EQ(ErrorOf([&] { OuterProduct(x, y, wrong); }), Msg("Sizes mismatch"));
}

// The vector is changed in place to (v - first) * (n - 1) / (last - first) + 1. For n = 11 on 0 to
// 1, the value 0.5 becomes 0.5 * 10 + 1 = 6. Values outside the axis are not clamped: with first =
// last = 3, the value 1 becomes -1. A single pixel has no scale, so even 100 maps to 1.
TEST(Axes2Pix, MapsFirstToOneAndLastToN) {
    struct Case {
        int n;
        double first, last;
        std::vector<double> in, out;
    } cases[] = {
        {5, 1, 5, {1, 2.5, 5}, {1, 2.5, 5}},          // identity: unchanged
        {11, 0, 1, {0, 0.5, 1}, {1, 6, 11}},          // scale 10
        {4, 3, 3, {3, 4, 1}, {1, 2, -1}},             // first = last: pure shift
        {1, 2, 8, {2, 5, 100}, {1, 1, 1}},            // one pixel: everything to 1
        {3, 10, 0, {10, 5, 0}, {1, 2, 3}},            // reversed axis
    };
    for (const Case& c : cases) {
        VectorNT<double> v = Vec<double>(c.in);
        Axes2Pix(c.n, c.first, c.last, v);
        EXPECT_EQ(Values(v), c.out) << "n = " << c.n << ", first = " << c.first;
    }
}

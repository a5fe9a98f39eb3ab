// Dense solvers: least squares, inverse, product, row scaling, numerical rank and
// the two point maps, against small systems with known answers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/LinearSolver.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Row;
using common_test::Values;
using common_test::Vec;

namespace {

// Small literal matrices go into the solvers, and the results are compared as plain vectors or
// within a rounding tolerance. Matrix fills an Array2dT, the solver writes into an output that the
// caller has already sized, and Row and Values turn it back into vectors. ScaleRows is the
// exception, changing its argument in place. Refusals run inside ErrorOf, whose text must match a
// Msg string literally, or "no exception" where a degenerate input is accepted. kNaN serves both
// as a tolerance that requests the default in MatrixRank and as a matrix entry.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// Rank-deficient least squares and the inversion of a singular matrix must both report this text.
const std::string kSingular = Msg("ippStsDivByZeroErr: An attempt to divide by zero");

// rows x cols matrix from row-major values.
Array2dT<double> Matrix(int rows, int cols, const std::vector<double>& v) {
    // Size2d takes the width first, so the arguments are swapped here: Matrix(4, 2, ...) allocates
    // 2 wide and 4 high.
    Array2dT<double> a(Size2d<int>(cols, rows), C1);
    // The list must hold at least rows * cols values, as its length is not checked. Writing
    // through GetRowData keeps this independent of the distance between rows in memory.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) a.GetRowData(r)[c] = v[static_cast<std::size_t>(r) * cols + c];
    return a;
}

TEST(SolveLeastSquares, KnownSolutions) {
    // An exact line fit: rows (0, 1), (1, 1), (2, 1), (3, 1), b = (1, 3, 5, 7).
    const Array2dT<double> a = Matrix(4, 2, {0, 1, 1, 1, 2, 1, 3, 1});
    // One unknown per column of A, not per row.
    VectorNT<double> x(2);
    SolveLeastSquares(a, Vec<double>({1, 3, 5, 7}), x);
    // Column 0 holds the abscissa and column 1 the constant, so x is (slope, offset): 2 * 3 + 1 =
    // 7 reproduces the last right-hand side.
    EXPECT_NEAR(x.GetData()[0], 2.0, 1e-14);
    EXPECT_NEAR(x.GetData()[1], 1.0, 1e-14);
    EXPECT_EQ(Row(a, 1), (std::vector<double>{1, 1}));  // A unchanged

    // Square 3 x 3 system: [2 1 0; 1 3 1; 0 1 4] x = (3, 5, 5) has x = (1, 1, 1).
    VectorNT<double> y(3);
    SolveLeastSquares(Matrix(3, 3, {2, 1, 0, 1, 3, 1, 0, 1, 4}), Vec<double>({3, 5, 5}), y);
    // The row sums 3, 5 and 5 equal the right-hand side, which makes the solution all ones.
    for (double v : Values(y)) EXPECT_NEAR(v, 1.0, 1e-14);

    // Inconsistent: rows (1, 0), (0, 1), (1, 1), b = (1, 1, 0): x = (1/3, 1/3).
    SolveLeastSquares(Matrix(3, 2, {1, 0, 0, 1, 1, 1}), Vec<double>({1, 1, 0}), x);
    // The normal equations are [2 1; 1 2] x = (1, 1), and 2/3 + 1/3 = 1. The residual (2/3, 2/3,
    // -2/3) is orthogonal to both columns. x still held (2, 1) from the line fit, so it must be
    // overwritten.
    EXPECT_NEAR(x.GetData()[0], 1.0 / 3, 1e-14);
    EXPECT_NEAR(x.GetData()[1], 1.0 / 3, 1e-14);
}

TEST(SolveLeastSquares, Refusals) {
    const Array2dT<double> a = Matrix(3, 2, {1, 0, 0, 1, 1, 1});
    // x2 fits the two columns of a, while x3 is one too long. x3 is also the right length for the
    // 2 x 3 system below, so that call is refused for its shape and not for its output.
    VectorNT<double> x3(3), x2(2);
    EXPECT_EQ(ErrorOf([&] { SolveLeastSquares(a, Vec<double>({1, 2, 3}), x3); }), Msg("Input sizes mismatch"));
    // Two right-hand sides for three rows; the output length is right this time.
    EXPECT_EQ(ErrorOf([&] { SolveLeastSquares(a, Vec<double>({1, 2}), x2); }), Msg("Input sizes mismatch"));
    // Column rank 1.
    EXPECT_EQ(ErrorOf([&] { SolveLeastSquares(Matrix(3, 2, {1, 2, 0, 0, 0, 0}), Vec<double>({1, 2, 3}), x2); }),
              kSingular);
    // Fewer rows than columns.
    EXPECT_EQ(ErrorOf([&] { SolveLeastSquares(Matrix(2, 3, {1, 0, 0, 0, 1, 0}), Vec<double>({1, 2}), x3); }),
              Msg("ippStsSizeErr: Incorrect value for data size"));
}

TEST(InvertMatrix, KnownInverseAndRefusals) {
    Array2dT<double> inv(Size2d<int>(3, 3), C1);
    // [2 0 0; 0 4 0; 1 0 1]^-1 = [0.5 0 0; 0 0.25 0; -0.5 0 1].
    InvertMatrix(Matrix(3, 3, {2, 0, 0, 0, 4, 0, 1, 0, 1}), inv);
    // The entries are exact in binary, so the inverse is compared without a tolerance.
    EXPECT_EQ(Row(inv, 0), (std::vector<double>{0.5, 0, 0}));
    EXPECT_EQ(Row(inv, 1), (std::vector<double>{0, 0.25, 0}));
    EXPECT_EQ(Row(inv, 2), (std::vector<double>{-0.5, 0, 1}));

    // This input also differs in size from inv, so the expected text fixes that squareness is
    // reported first.
    EXPECT_EQ(ErrorOf([&] { InvertMatrix(Matrix(2, 3, {1, 2, 3, 4, 5, 6}), inv); }), Msg("matrix must be square"));
    EXPECT_EQ(ErrorOf([&] { InvertMatrix(Matrix(2, 2, {1, 0, 0, 1}), inv); }), Msg("sizes mismatch"));
    // Row 1 is twice row 0, so the determinant is 0 although the shapes agree.
    EXPECT_EQ(ErrorOf([&] { InvertMatrix(Matrix(3, 3, {1, 2, 3, 2, 4, 6, 0, 0, 1}), inv); }), kSingular);
}

TEST(MultiplyMatrices, ProductAndRefusals) {
    // [1 2 3; 4 5 6] x [1 0 0 1; 0 1 0 1; 0 0 1 1] = [1 2 3 6; 4 5 6 15].
    const Array2dT<double> a = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    // The first three columns are the identity and the last is all ones, so the product repeats a
    // and appends its row sums, 1 + 2 + 3 = 6 and 4 + 5 + 6 = 15.
    const Array2dT<double> b = Matrix(3, 4, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1});
    // The output is as wide as b and as high as a, and must have this shape before the call.
    Array2dT<double> c(Size2d<int>(4, 2), C1);
    MultiplyMatrices(a, b, c);
    EXPECT_EQ(Row(c, 0), (std::vector<double>{1, 2, 3, 6}));
    EXPECT_EQ(Row(c, 1), (std::vector<double>{4, 5, 6, 15}));
    // The transposed shape holds the same eight elements, so comparing element counts would not be
    // enough to refuse it.
    Array2dT<double> wrong(Size2d<int>(2, 4), C1);
    EXPECT_EQ(ErrorOf([&] { MultiplyMatrices(a, b, wrong); }), Msg("sizes mismatch"));
    // The inner sizes differ: a has 3 columns but 2 rows.
    EXPECT_EQ(ErrorOf([&] { MultiplyMatrices(a, a, c); }), Msg("sizes mismatch"));
}

TEST(ScaleRows, EachRowByItsFactor) {
    Array2dT<double> m = Matrix(2, 3, {1, 2, 3, 4, 5, 6});
    ScaleRows(m, Vec<double>({2, -1}));
    EXPECT_EQ(Row(m, 0), (std::vector<double>{2, 4, 6}));
    EXPECT_EQ(Row(m, 1), (std::vector<double>{-4, -5, -6}));
    EXPECT_EQ(ErrorOf([&] { ScaleRows(m, Vec<double>({2})); }), Msg("sizes mismatch"));
    // Two rows of zero width with two factors: the sizes agree, so the call must return quietly.
    Array2dT<double> empty(Size2d<int>(0, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ScaleRows(empty, Vec<double>({2, 3})); }), "no exception");
}

TEST(MatrixRank, DefaultAndExplicitTolerances) {
    // A NaN tolerance asks for the default, which follows the largest singular value; other values
    // are used as given.
    struct Case {
        int rows, cols;
        std::vector<double> values;
        double tolerance;
        int rank;
    };
    // The rank is the number of singular values strictly above the tolerance. diag(2, 1) has the
    // values 2 and 1, so tolerance 1.0 counts one and 0.999 counts both. In the 1 to 9 matrix,
    // columns 0 and 2 add up to twice column 1, which leaves rank 2.
    const std::vector<Case> cases = {
        {3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1}, kNaN, 3},
        {2, 2, {1, 0, 0, 1e-20}, kNaN, 1},                 // default tolerance 2 x 2^-52
        {2, 2, {0, 0, 0, 0}, kNaN, 0},                     // default tolerance 0: nothing above it
        {2, 2, {0, 0, 0, 0}, 0.5, 0},
        {2, 2, {2, 0, 0, 1}, 1.0, 1},                      // a value equal to the tolerance is not counted
        {2, 2, {2, 0, 0, 1}, 0.999, 2},
        {3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, kNaN, 2},
        {2, 3, {1, 2, 2, 2, 4, 4}, kNaN, 1},               // wide
        {4, 2, {0, 1, 1, 1, 2, 1, 3, 1}, kNaN, 2},         // tall
        {2, 2, {1, kNaN, 0, 1}, kNaN, 0},                  // NaN singular values count nowhere
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatrixRank(Matrix(c.rows, c.cols, c.values), c.tolerance), c.rank)
            << c.rows << "x" << c.cols << " tolerance " << c.tolerance;
}

TEST(MatrixRank, EmptyAndNonContiguous) {
    // No columns here and no rows in the next call; both have rank 0 and raise nothing.
    EXPECT_EQ(MatrixRank(Array2dT<double>(Size2d<int>(0, 3), C1), kNaN), 0);
    EXPECT_EQ(MatrixRank(Array2dT<double>(Size2d<int>(3, 0), C1), kNaN), 0);
    const Array2dT<double> wide = Matrix(3, 5, std::vector<double>(15, 1.0));
    Array2dT<double> view;
    // The 3 x 3 view lies in rows 5 elements wide, so its rows do not follow one another in
    // memory.
    wide.GetRoiView(Roi2d<int>(0, 0, 3, 3), view);
    EXPECT_EQ(ErrorOf([&] { MatrixRank(view, kNaN); }), Msg("inputs must have continuous memory"));
}

TEST(PointMaps, AffineShiftAndSwap) {
    const VectorNT<float> x = Vec<float>({0, 1, -2.5f}), y = Vec<float>({0, 3, 4});
    VectorNT<float> xo(3), yo(3);
    // Coefficients are two rows of three: xo = x + 5 and yo = y - 2, so (1, 3) goes to (6, 1).
    AffineTransformPoints(Vec<double>({1, 0, 5, 0, 1, -2}), x, y, xo, yo);
    EXPECT_EQ(Values(xo), (std::vector<float>{5, 6, 2.5f}));
    EXPECT_EQ(Values(yo), (std::vector<float>{-2, 1, 2}));
    AffineTransformPoints(Vec<double>({0, 1, 0, 1, 0, 0}), x, y, xo, yo);
    EXPECT_EQ(Values(xo), Values(y));
    EXPECT_EQ(Values(yo), Values(x));
}

TEST(PointMaps, Projective) {
    const VectorNT<float> x = Vec<float>({1, 0, 2}), y = Vec<float>({0, 3, 5});
    VectorNT<float> xo(3), yo(3);
    // Eight coefficients are passed and the ninth is fixed at 1. With the last two at 0 the
    // divisor is 1 and the points stay put.
    ProjectiveTransformPoints(Vec<double>({1, 0, 0, 0, 1, 0, 0, 0}), x, y, xo, yo);
    EXPECT_EQ(Values(xo), Values(x));
    EXPECT_EQ(Values(yo), Values(y));
    // w = x + 1: (1, 0) -> (0.5, 0), (0, 3) -> (0, 3), (2, 5) -> (2/3, 5/3).
    ProjectiveTransformPoints(Vec<double>({1, 0, 0, 0, 1, 0, 1, 0}), x, y, xo, yo);
    // 2/3 and 5/3 are inexact in binary, so equality demands the nearest float.
    EXPECT_EQ(Values(xo), (std::vector<float>{0.5f, 0, 2.0f / 3.0f}));
    EXPECT_EQ(Values(yo), (std::vector<float>{0, 3, 5.0f / 3.0f}));
}

TEST(PointMaps, Refusals) {
    const VectorNT<float> x = Vec<float>({1, 2}), y = Vec<float>({3, 4}), one = Vec<float>({1});
    VectorNT<float> xo(2), yo(2), shortOut(1), none(0);
    // The identity map in six coefficients: complete for the affine map, two short for the
    // projective one.
    const VectorNT<double> six = Vec<double>({1, 0, 0, 0, 1, 0});
    EXPECT_EQ(ErrorOf([&] { AffineTransformPoints(six, x, one, xo, yo); }), Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { AffineTransformPoints(six, x, y, shortOut, yo); }), Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { ProjectiveTransformPoints(six, x, y, xo, shortOut); }), Msg("sizes mismatch"));
    // Too few coefficients would be read past their end.
    EXPECT_EQ(ErrorOf([&] { ProjectiveTransformPoints(six, x, y, xo, yo); }), Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { AffineTransformPoints(Vec<double>({1, 0, 0}), x, y, xo, yo); }), Msg("sizes mismatch"));
    // No points: nothing to do.
    EXPECT_EQ(ErrorOf([&] { AffineTransformPoints(six, none, none, none, none); }), "no exception");
}

}  // namespace

// The not-a-knot cubic spline: cubics reproduced, knots, order of the input, the
// refusals, the values outside the samples, and a non-uniform case checked against
// a spline solved here from its defining conditions as one dense system.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/Interp.h"
#include "Common/Spline.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;
using common_test::Vec;

namespace {

template <class T>
class SplineTyped : public ::testing::Test {};
using SplinePrecisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(SplineTyped, SplinePrecisions);

template <class T>
T SplineTolerance() {
    return std::is_same_v<T, float> ? T(2e-4) : T(1e-10);
}

template <class T>
std::vector<T> SplineAt(const std::vector<T>& x, const std::vector<T>& y, const std::vector<T>& q) {
    const CSpline<T> spline(Vec(x), Vec(y));
    VectorNT<T> out(static_cast<int>(q.size()));
    spline.Evaluate(Vec(q), out);
    return Values(out);
}

long double Cubic(long double x) { return ((2 * x - 1) * x + 3) * x - 5; }  // 2x^3 - x^2 + 3x - 5

// The not-a-knot spline through (x, y) from its defining conditions: 4 (n - 1)
// unknowns (a, b, c, d of every piece in u = x - x_k), interpolation at both ends of
// every piece, continuous first and second derivatives at the inner knots and a
// continuous third derivative at x_1 and x_{n-2}; Gaussian elimination with partial
// pivoting in long double.
std::vector<long double> DenseSplineAt(const std::vector<double>& x, const std::vector<double>& y,
                                       const std::vector<double>& q) {
    const int n = static_cast<int>(x.size());
    const int m = 4 * (n - 1);
    std::vector<std::vector<long double>> A(m, std::vector<long double>(m + 1, 0));
    int row = 0;
    for (int k = 0; k < n - 1; ++k) {
        const long double h = x[k + 1] - x[k];
        A[row][4 * k] = 1;
        A[row++][m] = y[k];
        A[row][4 * k] = 1, A[row][4 * k + 1] = h, A[row][4 * k + 2] = h * h, A[row][4 * k + 3] = h * h * h;
        A[row++][m] = y[k + 1];
    }
    for (int k = 0; k < n - 2; ++k) {  // first and second derivatives at x_{k+1}
        const long double h = x[k + 1] - x[k];
        A[row][4 * k + 1] = 1, A[row][4 * k + 2] = 2 * h, A[row][4 * k + 3] = 3 * h * h;
        A[row++][4 * (k + 1) + 1] = -1;
        A[row][4 * k + 2] = 2, A[row][4 * k + 3] = 6 * h;
        A[row++][4 * (k + 1) + 2] = -2;
    }
    A[row][3] = 1, A[row++][7] = -1;                                  // third derivative at x_1
    A[row][4 * (n - 3) + 3] = 1, A[row++][4 * (n - 2) + 3] = -1;      // and at x_{n-2}
    for (int c = 0; c < m; ++c) {
        int p = c;
        for (int r = c + 1; r < m; ++r)
            if (std::fabs(A[r][c]) > std::fabs(A[p][c])) p = r;
        std::swap(A[c], A[p]);
        for (int r = 0; r < m; ++r) {
            if (r == c) continue;
            const long double f = A[r][c] / A[c][c];
            for (int j = c; j <= m; ++j) A[r][j] -= f * A[c][j];
        }
    }
    std::vector<long double> out;
    for (double v : q) {
        int k = 0;
        while (k < n - 2 && v >= x[k + 1]) ++k;
        const long double u = v - x[k];
        const long double a = A[4 * k][m] / A[4 * k][4 * k], b = A[4 * k + 1][m] / A[4 * k + 1][4 * k + 1];
        const long double c = A[4 * k + 2][m] / A[4 * k + 2][4 * k + 2];
        const long double d = A[4 * k + 3][m] / A[4 * k + 3][4 * k + 3];
        out.push_back(((d * u + c) * u + b) * u + a);
    }
    return out;
}

TYPED_TEST(SplineTyped, FourPointsOnACubicReproduceItEverywhere) {
    using T = TypeParam;
    const std::vector<T> x = {-1, 0.5, 2, 3};
    std::vector<T> y;
    for (T v : x) y.push_back(static_cast<T>(Cubic(v)));
    const std::vector<T> q = {-3, -1, 0, 0.5, 1.7, 2.5, 3, 6};
    const std::vector<T> r = SplineAt(x, y, q);
    for (std::size_t i = 0; i < q.size(); ++i) {
        const T want = static_cast<T>(Cubic(q[i]));
        EXPECT_NEAR(r[i], want, SplineTolerance<T>() * (1 + std::fabs(want))) << q[i];
    }
}

TYPED_TEST(SplineTyped, KnotsGiveTheirValuesAndTheInputOrderDoesNotMatter) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 2.5, 3, 4.5, 7}, y = {1, -2, 0.5, 4, 3, -1};
    const std::vector<T> r = SplineAt(x, y, x);
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(r[i], y[i], SplineTolerance<T>() * 10) << i;

    const std::vector<T> q = {-1, 0.3, 2.7, 4, 6.9, 9};
    const std::vector<T> xs = {4.5, 0, 7, 2.5, 1, 3}, ys = {3, 1, -1, 0.5, -2, 4};
    EXPECT_EQ(SplineAt(xs, ys, q), SplineAt(x, y, q));
    const CSpline<T> shuffled(Vec(xs), Vec(ys));
    EXPECT_EQ(Values(shuffled.GetKnots()), x);
}

TEST(Spline, NonUniformSamplesMatchTheDefiningConditions) {
    const std::vector<double> x = {-2, -1.5, 0, 0.25, 2, 5}, y = {3, 1, -1, 0, 2.5, 2};
    const std::vector<double> q = {-4, -2, -1.75, -1.5, -0.3, 0.1, 0.25, 1, 2, 3.7, 5, 8};
    const std::vector<double> r = SplineAt(x, y, q);
    const std::vector<long double> want = DenseSplineAt(x, y, q);
    for (std::size_t i = 0; i < q.size(); ++i)
        EXPECT_NEAR(r[i], static_cast<double>(want[i]), 1e-9 * (1 + std::fabs(static_cast<double>(want[i])))) << q[i];
}

TYPED_TEST(SplineTyped, Refusals) {
    using T = TypeParam;
    const auto build = [](const std::vector<T>& x, const std::vector<T>& y) {
        return ErrorOf([&] { CSpline<T> s(Vec(x), Vec(y)); });
    };
    EXPECT_EQ(build({0, 1, 2, 3}, {0, 1, 2}), Msg("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(build({}, {}), Msg("length('X') must have >= 2"));
    EXPECT_EQ(build({1}, {1}), Msg("length('X') must have >= 2"));
    EXPECT_EQ(build({0, 1}, {0, 1}), Msg("Not enough points for spline interpolation"));
    EXPECT_EQ(build({0, 2, 1}, {0, 1, 2}), Msg("Not enough points for spline interpolation"));
    EXPECT_EQ(build({0, 1, 2, 1}, {5, 5, 5, 5}), Msg("All 'X' values are expected to be distinct"));
    EXPECT_EQ(build({3, 0, 1, 2, 3}, {0, 1, 2, 3, 4}), Msg("All 'X' values are expected to be distinct"));

    const CSpline<T> s(Vec<T>({0, 1, 2, 3}), Vec<T>({0, 1, 8, 27}));
    VectorNT<T> two(2);
    two.GetData()[0] = two.GetData()[1] = T(42);
    EXPECT_EQ(ErrorOf([&] { s.Evaluate(Vec<T>({1, 2, 3}), two); }), Msg("Sizes mismatch"));
    EXPECT_EQ(Values(two), (std::vector<T>{42, 42}));  // nothing written
    VectorNT<T> none(0);
    EXPECT_EQ(ErrorOf([&] { s.Evaluate(VectorNT<T>(0), none); }), "no exception");
}

TYPED_TEST(SplineTyped, QueriesThatAreNotNumbersOrInfinite) {
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity();
    const std::vector<T> r =
        SplineAt<T>({0, 1, 2, 3}, {0, 1, 8, 27}, {std::numeric_limits<T>::quiet_NaN(), -inf, inf});
    EXPECT_TRUE(std::isnan(r[0]));
    EXPECT_FALSE(std::isfinite(r[1]));
    EXPECT_FALSE(std::isfinite(r[2]));
}

TYPED_TEST(SplineTyped, Interp1SplineMethodIgnoresTheRangeAndOrdersTheSamples) {
    using T = TypeParam;
    const std::vector<T> q = {-2, 0.5, 2.25, 5};
    std::vector<T> want;
    for (T v : q) want.push_back(static_cast<T>(Cubic(v)));
    for (const std::vector<T>& x : {std::vector<T>{0, 1, 2, 3}, std::vector<T>{3, 2, 1, 0},
                                    std::vector<T>{0, 1, 3, 2.5}}) {
        std::vector<T> y;
        for (T v : x) y.push_back(static_cast<T>(Cubic(v)));
        VectorNT<T> out(static_cast<int>(q.size()));
        Interp1(Vec(x), Vec(y), Vec(q), out, imSpline, ifNone, T(-7));
        for (std::size_t i = 0; i < q.size(); ++i)
            EXPECT_NEAR(Values(out)[i], want[i], SplineTolerance<T>() * (1 + std::fabs(want[i]))) << x[1] << " " << q[i];
    }
}

}  // namespace

// Every knot but the last starts its own piece (u = 0 there), so a query at it returns
// the sample itself, bit for bit: a query routed to the neighbouring piece would carry
// that piece's rounding. Regular grids (the tone curves' case, where the piece is
// guessed from the spacing), a grid dense at one end and a few irregular knots.
TYPED_TEST(SplineTyped, QueriesAtTheKnotsReturnTheSamplesExactly) {
    using T = TypeParam;
    auto grid = [](int n, auto position) {
        std::vector<T> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = static_cast<T>(position(i, n));
        return x;
    };
    const std::vector<std::vector<T>> knotSets = {
        grid(1024, [](int i, int n) { return i * (1.0 / (n - 1)); }),
        grid(257, [](int i, int) { return i * 0.25 - 7; }),
        grid(60, [](int i, int) { return double(i) * i * i; }),
        {0, 1, 2.5, 3, 4.5, 7},
    };
    for (const std::vector<T>& x : knotSets) {
        std::vector<T> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) y[i] = static_cast<T>(std::sin(0.37 * double(i)) + 0.001 * i);
        const std::vector<T> r = SplineAt(x, y, x);
        for (std::size_t i = 0; i + 1 < x.size(); ++i) ASSERT_EQ(r[i], y[i]) << "knot " << i << " of " << x.size();
    }
}

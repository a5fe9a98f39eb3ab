// Shape-preserving cubic slopes and the fixed-grid cubic, on hand-worked samples.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/Interp.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;
using common_test::Vec;

namespace {

template <class T>
class PchipTyped : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(PchipTyped, Precisions);

struct SlopeCase {
    std::vector<double> x, y;
    std::vector<double> slopes;   // expected D
    std::vector<double> secants;  // expected first n - 1 of Delta
};

template <class T>
void ExpectSlopes(const SlopeCase& c, bool uniform) {
    const int n = static_cast<int>(c.x.size());
    VectorNT<T> d(n), del(n);
    const VectorNT<T> x = Vec(std::vector<T>(c.x.begin(), c.x.end()));
    const VectorNT<T> y = Vec(std::vector<T>(c.y.begin(), c.y.end()));
    if (uniform)
        PchipSlopesUniform(x, y, d, del);
    else
        PchipSlopes(x, y, d, del);
    for (int k = 0; k < n; ++k) EXPECT_NEAR(d.GetData()[k], c.slopes[k], 1e-6) << "D " << k;
    for (int k = 0; k + 1 < n; ++k) EXPECT_NEAR(del.GetData()[k], c.secants[k], 1e-6) << "Delta " << k;
}

// Equally spaced samples: both slope routines give these values.
const std::vector<SlopeCase> kEvenCases = {
    // Two samples: both slopes are the secant.
    {{0, 2}, {1, 5}, {2, 2}, {2}},
    // Three samples: inner 2 x 1 x 2 / 3, ends (3 x 1 - 2) / 2 and (3 x 2 - 1) / 2.
    {{0, 1, 2}, {0, 1, 3}, {0.5, 4.0 / 3, 2.5}, {1, 2}},
    // A local maximum at sample 1 gets slope 0; the end slope 2 is within 3 x secant.
    {{0, 1, 2}, {0, 1, 0}, {2, 0, -2}, {1, -1}},
    // A flat stretch: zero slopes at both its ends.
    {{0, 1, 2, 3}, {0, 1, 1, 2}, {1.5, 0, 0, 1.5}, {1, 0, 1}},
    // Secants 1 and 10: the three-point end value -3.5 has the wrong sign, so 0.
    {{0, 1, 2}, {0, 1, 11}, {0, 20.0 / 11, 14.5}, {1, 10}},
};

TYPED_TEST(PchipTyped, EvenlySpacedSlopes) {
    for (const SlopeCase& c : kEvenCases) {
        ExpectSlopes<TypeParam>(c, false);
        ExpectSlopes<TypeParam>(c, true);
    }
}

TYPED_TEST(PchipTyped, UnevenSpacing) {
    // Steps 1 and 2, secants 1 and 2: inner 3 x 3 x 1 x 2 / (4 x 1 + 5 x 2) = 9/7, ends
    // (4 x 1 - 2) / 3 = 2/3 and (5 x 2 - 2) / 3 = 8/3.
    ExpectSlopes<TypeParam>({{0, 1, 3}, {0, 1, 5}, {2.0 / 3, 9.0 / 7, 8.0 / 3}, {1, 2}}, false);
    // Secants 1 and -4 (a turn): the first end value 6.25 / 1.25 = 5 exceeds 3 x 1, so 3;
    // the last one, -6.25 / 1.25 = -5, stays within 3 x 4.
    ExpectSlopes<TypeParam>({{0, 1, 1.25}, {0, 1, 0}, {3, 0, -5}, {1, -4}}, false);
}

TYPED_TEST(PchipTyped, SlopeRefusals) {
    using T = TypeParam;
    VectorNT<T> x = Vec<T>({0, 1, 2}), y = Vec<T>({0, 1, 2}), shortY = Vec<T>({0, 1});
    VectorNT<T> d3(3), d2(2);
    EXPECT_EQ(ErrorOf([&] { PchipSlopes(x, shortY, d3, d3); }), Msg("Sizes mismatch: Y, X"));
    EXPECT_EQ(ErrorOf([&] { PchipSlopes(x, y, d2, d3); }), Msg("Sizes mismatch: Y, X"));
    EXPECT_EQ(ErrorOf([&] { PchipSlopesUniform(x, y, d3, d2); }), Msg("Sizes mismatch: Y, X"));
    VectorNT<T> one = Vec<T>({1}), d1(1);
    EXPECT_EQ(ErrorOf([&] { PchipSlopesUniform(one, one, d1, d1); }), Msg("At leaset 2 data points are needed"));
}

TYPED_TEST(PchipTyped, CubicGridOnALine) {
    using T = TypeParam;
    // Y = 2 x + 1 on X = 0 .. 4: every slope is 2 and the cubic is the line. Points in
    // (-1, 0) fall into cell 0 and continue it; points at or below -1 and at or beyond
    // X[4] keep the caller's value 99.
    const VectorNT<T> x = Vec<T>({0, 1, 2, 3, 4}), y = Vec<T>({1, 3, 5, 7, 9});
    const VectorNT<T> q = Vec<T>({0, 1, 2.5, 3.75, -0.5, -1, 4, 4.5, -3});
    VectorNT<T> yq(9), d(5), del(5), p(9);
    VectorNT<int> k(9);
    yq.Set(T(99));
    Interp1CubicGrid(x, y, q, yq, d, del, p, k);
    const std::vector<T> r = Values(yq);
    const std::vector<double> expected = {1, 3, 6, 8.5, 0, 99, 99, 99, 99};
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(r[i], expected[i], 1e-5) << i;
    // The working vectors can be reused for the next row.
    const VectorNT<T> y2 = Vec<T>({0, 1, 3, 4, 4});
    Interp1CubicGrid(x, y2, Vec<T>({0.5, 1.5}), yq = VectorNT<T>(2), d, del, p = VectorNT<T>(2), k = VectorNT<int>(2));
    EXPECT_NEAR(yq.GetData()[0], 19.0 / 48.0, 1e-6);
    EXPECT_NEAR(yq.GetData()[1], 2.0, 1e-6);
}

TYPED_TEST(PchipTyped, CubicGridRefusals) {
    using T = TypeParam;
    const VectorNT<T> x = Vec<T>({0, 1, 2, 3}), y = Vec<T>({0, 1, 2, 3}), q = Vec<T>({0.5, 1.5});
    VectorNT<T> yq(2), d(4), del(4), p(2), shortV(1);
    VectorNT<int> k(2), shortK(1);
    EXPECT_EQ(ErrorOf([&] { Interp1CubicGrid(x, y, q, yq, shortV, del, p, k); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { Interp1CubicGrid(x, y, q, yq, d, shortV, p, k); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { Interp1CubicGrid(x, y, q, yq, d, del, shortV, k); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { Interp1CubicGrid(x, y, q, yq, d, del, p, shortK); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { Interp1CubicGrid(x, y, q, shortV, d, del, p, k); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { Interp1CubicGrid(x, Vec<T>({0, 1}), q, yq, d, del, p, k); }),
              Msg("Sizes mismatch: Y, X"));
}

}  // namespace

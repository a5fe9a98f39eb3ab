// AccumulateRadon: hand-worked splats, the centre bin, clearing, the checks, and
// the rows of a view.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "ICC/ICC.h"

namespace {

using namespace kernel_test;

template <class T>
class RadonTypes : public ::testing::Test {};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(RadonTypes, FloatTypes);

TYPED_TEST(RadonTypes, OnePointAtTheCentre) {
    using T = TypeParam;
    const VectorNT<T> x = Vec<T>({0}), y = Vec<T>({0}), v = Vec<T>({4});
    const T pi4 = static_cast<T>(std::atan(1.0));
    const VectorNT<T> angles = Vec<T>({0, pi4});
    const VectorNT<T> axis(11);  // nb = 11: centre bin 5
    Array2dT<T> result = Filled<T>(11, 2, T(7));
    AccumulateRadon(x, y, v, result, angles, axis);
    // Angle 0: sub-samples at 4.75 (twice) and 5.25 (twice).
    std::vector<T> row0(11, T(0));
    row0[4] = T(0.5);
    row0[5] = T(3);
    row0[6] = T(0.5);
    EXPECT_EQ(Read<T>(result).size(), 22u);
    const std::vector<T> all = Read<T>(result);
    EXPECT_EQ(std::vector<T>(all.begin(), all.begin() + 11), row0);
    // Angle pi/4: positions 5 - 0.35355, 5 (twice), 5 + 0.35355.
    const double expected1[11] = {0, 0, 0, 0, 0.35355, 3.29289, 0.35355, 0, 0, 0, 0};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(all[11 + i], expected1[i], 1e-5) << i;
    // nb = 10 also has its centre at bin 5.
    Array2dT<T> ten = Filled<T>(11, 1, T(7));
    AccumulateRadon(x, y, v, ten, Vec<T>({0}), VectorNT<T>(10));
    EXPECT_EQ(Read<T>(ten), row0);
}

TYPED_TEST(RadonTypes, EveryRowHoldsEveryValue) {
    using T = TypeParam;
    // Points well inside the rows: each angle's row sums to the sum of the values.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> pos(-6, 6), val(0, 10), ang(0, 3.14159);
    std::vector<T> xs, ys, vs, as;
    for (int i = 0; i < 30; ++i) {
        xs.push_back(static_cast<T>(pos(rng)));
        ys.push_back(static_cast<T>(pos(rng)));
        vs.push_back(static_cast<T>(val(rng)));
    }
    for (int k = 0; k < 8; ++k) as.push_back(static_cast<T>(ang(rng)));
    Array2dT<T> result = Filled<T>(25, 8, T(0));
    AccumulateRadon(Vec(xs), Vec(ys), Vec(vs), result, Vec(as), VectorNT<T>(25));
    const double total = std::accumulate(vs.begin(), vs.end(), 0.0);
    for (int k = 0; k < 8; ++k) {
        const T* row = RowOf<T>(result, k);
        EXPECT_NEAR(std::accumulate(row, row + 25, 0.0), total, total * 1e-5) << k;
        for (int i = 0; i < 25; ++i) EXPECT_GE(row[i], T(0));
    }
    // The same points in reverse order change the bins only by rounding; a zero-valued
    // point changes nothing.
    std::vector<T> rx(xs.rbegin(), xs.rend()), ry(ys.rbegin(), ys.rend()), rv(vs.rbegin(), vs.rend());
    rx.push_back(1);
    ry.push_back(2);
    rv.push_back(0);
    Array2dT<T> reversed = Filled<T>(25, 8, T(0));
    AccumulateRadon(Vec(rx), Vec(ry), Vec(rv), reversed, Vec(as), VectorNT<T>(25));
    const std::vector<T> a = Read<T>(result), b = Read<T>(reversed);
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << i;
}

TYPED_TEST(RadonTypes, ClearsAndChecks) {
    using T = TypeParam;
    // No angles: the region is still cleared.
    Array2dT<T> result = Filled<T>(5, 2, T(7));
    AccumulateRadon(Vec<T>({0}), Vec<T>({0}), Vec<T>({1}), result, VectorNT<T>(0), VectorNT<T>(5));
    EXPECT_EQ(Read<T>(result), std::vector<T>(10, T(0)));
    // X and Y of different lengths: refused before the result is touched.
    Array2dT<T> kept = Filled<T>(5, 2, T(7));
    EXPECT_EQ(ErrorOf([&] {
                  AccumulateRadon(Vec<T>({0, 1, 2}), Vec<T>({0, 1, 2, 3}), Vec<T>({1, 1, 1}), kept, Vec<T>({0}),
                                  VectorNT<T>(5));
              }),
              Msg("sizes mismatch"));
    // Fewer values than points, or fewer rows than angles.
    EXPECT_EQ(ErrorOf([&] {
                  AccumulateRadon(Vec<T>({0, 1}), Vec<T>({0, 1}), Vec<T>({1}), kept, Vec<T>({0}), VectorNT<T>(5));
              }),
              Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] {
                  AccumulateRadon(Vec<T>({0}), Vec<T>({0}), Vec<T>({1}), kept, Vec<T>({0, 1, 2}), VectorNT<T>(5));
              }),
              Msg("sizes mismatch"));
    EXPECT_EQ(Read<T>(kept), std::vector<T>(10, T(7)));
}

TYPED_TEST(RadonTypes, PointsBeyondTheRowStayInside) {
    using T = TypeParam;
    // A 5-bin row as the region (1, 1, 5, 1) of a 7 x 3 array of guards. Points at
    // x = -10, -2.6, 2.6, 10 and NaN with nb = 5 (centre 2) at angle 0.
    Array2dT<T> guard = Filled<T>(7, 3, T(99));
    Array2dT<T> row;
    guard.GetRoiView(Roi2d<int>(1, 1, 5, 1), row);
    const T nan = std::numeric_limits<T>::quiet_NaN();
    AccumulateRadon(Vec<T>({-10, T(-2.6), T(2.6), 10, nan}), Vec<T>({0, 0, 0, 0, 0}), Vec<T>({4, 4, 4, 4, 4}), row,
                    Vec<T>({0}), VectorNT<T>(5));
    const std::vector<T> all = Read<T>(guard);
    for (int i = 0; i < 21; ++i) {
        if (i < 8 || i > 12) {
            EXPECT_EQ(all[i], T(99)) << i;
        }
    }
    // x = -2.6: sub-samples at -0.85 (half lost, 0.15 of each kept in bin 0) and
    // -0.35 (0.65 of each in bin 0); x = 2.6: 4.35 (bin 4 keeps 0.65 each) and 4.85
    // (bin 4 keeps 0.15 each). The others add nothing.
    EXPECT_NEAR(all[8], 2 * (0.15 + 0.65), 1e-5);
    EXPECT_NEAR(all[12], 2 * (0.65 + 0.15), 1e-5);
    EXPECT_EQ(all[9], T(0));
    EXPECT_EQ(all[10], T(0));
    EXPECT_EQ(all[11], T(0));
}

}  // namespace

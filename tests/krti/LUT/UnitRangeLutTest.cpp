// ApplyUnitRangeLut: the entry each value in [0, 1] takes, values outside the
// range, large tables, and the checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../Common/KernelTestUtil.h"
#include "LUT/LUT.h"

namespace {

using namespace kernel_test;

// Entry m holds m + 0.5, so the result names the entry read.
template <class T>
VectorNT<T> Ramp(int n) {
    VectorNT<T> t(n);
    for (int i = 0; i < n; ++i) t.GetData()[i] = static_cast<T>(i) + static_cast<T>(0.5);
    return t;
}

template <class T>
std::vector<T> Map(const std::vector<T>& values, const VectorNT<T>& table) {
    const int w = static_cast<int>(values.size());
    const Array2dT<T> src = Image<T>(w, 1, values);
    Array2dT<T> dst = Filled<T>(w, 1, T(-1));
    ApplyUnitRangeLut(src, dst, table);
    return Read<T>(dst);
}

template <class T>
class UnitRangeTypes : public ::testing::Test {};
using FloatTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(UnitRangeTypes, FloatTypes);

TYPED_TEST(UnitRangeTypes, EntriesOfValues) {
    using T = TypeParam;
    const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
    const VectorNT<T> t256 = Ramp<T>(256);
    // 0 -> 0, 1 -> 255, 0.2 -> 51; outside [0, 1] and NaN: the end entries.
    EXPECT_EQ(Map<T>({0, 1, T(0.2), -T(0.0), T(-0.5), T(1.5), nan, inf, -inf, T(1e30), T(-1e30)}, t256),
              (std::vector<T>{0.5, 255.5, 51.5, 0.5, 0.5, 255.5, 0.5, 255.5, 0.5, 255.5, 0.5}));
    // Halves to even: 0.5 x 2 = 1 exactly; 0.25 x 2 = 0.5 -> 0; 0.75 x 2 = 1.5 -> 2.
    EXPECT_EQ(Map<T>({T(0.25), T(0.5), T(0.75)}, Ramp<T>(3)), (std::vector<T>{0.5, 1.5, 2.5}));
    // A table of more than 32768 entries is reached to its end.
    EXPECT_EQ(Map<T>({1, T(0.5)}, Ramp<T>(40000)), (std::vector<T>{39999.5, 20000.5}));
    // One entry: everything maps to it.
    EXPECT_EQ(Map<T>({0, 1, nan}, Ramp<T>(1)), (std::vector<T>{0.5, 0.5, 0.5}));
}

TYPED_TEST(UnitRangeTypes, RowsAndInPlace) {
    using T = TypeParam;
    Array2dT<T> image = Image<T>(2, 3, {0, 1, T(0.5), T(0.5), 1, 0});
    ApplyUnitRangeLut(image, image, Ramp<T>(3));
    EXPECT_EQ(Read<T>(image), (std::vector<T>{0.5, 2.5, 1.5, 1.5, 2.5, 0.5}));
}

TYPED_TEST(UnitRangeTypes, Checks) {
    using T = TypeParam;
    const Array2dT<T> src = Image<T>(2, 1, {0, 1});
    Array2dT<T> dst = Filled<T>(1, 2, T(7));
    EXPECT_EQ(ErrorOf([&] { ApplyUnitRangeLut(src, dst, Ramp<T>(4)); }), Msg("Sizes mismatch"));
    EXPECT_EQ(Read<T>(dst), (std::vector<T>{7, 7}));
    Array2dT<T> e1(Size2d<int>(0, 5), C1), e2(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ErrorOf([&] { ApplyUnitRangeLut(e1, e2, Ramp<T>(4)); }), "no exception");
    Array2dT<T> same = Filled<T>(2, 1, T(7));
    EXPECT_EQ(ErrorOf([&] { ApplyUnitRangeLut(src, same, VectorNT<T>(0)); }), Msg("LookUp table is empty"));
    EXPECT_EQ(Read<T>(same), (std::vector<T>{7, 7}));
}

}  // namespace

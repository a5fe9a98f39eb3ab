// One-dimensional interpolation: the entry's choice of kernel, the uniform and the
// non-uniform kernels, at nodes, between nodes and outside, in both precisions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/Interp.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;
using common_test::Vec;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

template <class T>
std::vector<T> Run(const std::vector<T>& x, const std::vector<T>& y, const std::vector<T>& q, int method,
                   int flags = 0, T extrap = std::numeric_limits<T>::quiet_NaN()) {
    VectorNT<T> out(static_cast<int>(q.size()));
    Interp1(Vec(x), Vec(y), Vec(q), out, static_cast<eInterpMethod>(method), static_cast<eInterpFlags>(flags), extrap);
    return Values(out);
}

template <class T>
std::vector<T> RunNonUniform(const std::vector<T>& x, const std::vector<T>& y, const std::vector<T>& q, int method,
                             int flags = 0, T extrap = -1) {
    VectorNT<T> out(static_cast<int>(q.size()));
    Interp1NonUniform(Vec(x), Vec(y), Vec(q), out, static_cast<eInterpMethod>(method),
                      static_cast<eInterpFlags>(flags), extrap);
    return Values(out);
}

template <class T>
class InterpTyped : public ::testing::Test {};
using Precisions = ::testing::Types<float, double>;
TYPED_TEST_SUITE(InterpTyped, Precisions);

// ---- Uniform grids ---------------------------------------------------------------

TYPED_TEST(InterpTyped, UniformLinearAtNodesBetweenAndOutside) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 2, 3}, y = {0, 10, 20, 40};
    for (int flags : {0, 0x1, 0x1001}) {
        const std::vector<T> r = Run<T>(x, y, {0, 0.5, 2.5, 3, 1, -1, 3.5}, 0, flags, T(-9));
        EXPECT_EQ(r, (std::vector<T>{0, 5, 30, 40, 10, -9, -9})) << flags;
    }
    // The default extrapolation value NaN, and a NaN query point.
    const std::vector<T> r = Run<T>(x, y, {-0.5, T(kNaN), 1.5}, 0);
    EXPECT_TRUE(std::isnan(r[0]));
    EXPECT_TRUE(std::isnan(r[1]));
    EXPECT_EQ(r[2], 15);
}

TYPED_TEST(InterpTyped, UniformNearestRoundsHalvesToEvenIndex) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 2, 3, 4}, y = {10, 11, 12, 13, 14};
    // Query points in any order: the uniform kernel needs no order.
    EXPECT_EQ(Run<T>(x, y, {2.5, 3.5, 0.5, 1.5, 4, 0.4, 5}, 2, 0, T(-1)),
              (std::vector<T>{12, 14, 10, 12, 14, 10, -1}));
}

TYPED_TEST(InterpTyped, UniformCubicHandValues) {
    using T = TypeParam;
    // Secants 1, 2, 1: inner slopes 4/3, end slopes 1/2. At 0.5 the first cell's
    // cubic is 19/48; at 1.5 the symmetric middle cell gives 2; nodes give the samples.
    const std::vector<T> r = Run<T>({0, 1, 2, 3}, {0, 1, 3, 4}, {0.5, 1.5, 1, 2, 3, 0, 3.25}, 1, 0, T(7));
    EXPECT_NEAR(r[0], 19.0 / 48.0, 1e-6);
    EXPECT_NEAR(r[1], 2.0, 1e-6);
    EXPECT_NEAR(r[2], 1.0, 1e-6);
    EXPECT_NEAR(r[3], 3.0, 1e-6);
    EXPECT_EQ(r[4], 4);
    EXPECT_EQ(r[5], 0);
    EXPECT_EQ(r[6], 7);
}

TYPED_TEST(InterpTyped, TwoSamples) {
    using T = TypeParam;
    EXPECT_EQ(Run<T>({0, 2}, {4, 8}, {0, 1, 2, 0.5}, 0), (std::vector<T>{4, 6, 8, 5}));
    EXPECT_EQ(Run<T>({0, 2}, {4, 8}, {1, 1.5}, 2), (std::vector<T>{4, 8}));  // midpoint: index 0
    EXPECT_EQ(ErrorOf([] { Run<T>({0, 2}, {4, 8}, {1}, 1); }), Msg("At leaset 4 data points are needed"));
}

TYPED_TEST(InterpTyped, DescendingEquallySpacedSamplesAreInterpolated) {
    using T = TypeParam;
    // The same function given from right to left, through both routes to the uniform
    // kernel: all methods agree with the ascending input.
    const std::vector<T> xa = {0, 1, 2, 3}, ya = {0, 1, 3, 4};
    const std::vector<T> xd = {3, 2, 1, 0}, yd = {4, 3, 1, 0};
    const std::vector<T> q = {0, 0.5, 1.25, 2, 2.75, 3, -1, 4};
    for (int method : {0, 1, 2})
        for (int flags : {0, 1}) {
            const std::vector<T> up = Run<T>(xa, ya, q, method, flags, T(-5));
            const std::vector<T> down = Run<T>(xd, yd, q, method, flags, T(-5));
            for (std::size_t i = 0; i < q.size(); ++i)
                EXPECT_NEAR(down[i], up[i], 1e-6) << "method " << method << " flags " << flags << " q " << q[i];
            EXPECT_EQ(down[6], -5);
            EXPECT_EQ(down[7], -5);
        }
}

TYPED_TEST(InterpTyped, EntryChoosesKernelBySpacing) {
    using T = TypeParam;
    // Nearest at a midpoint tells the kernels apart: the uniform one takes the even
    // index, the non-uniform one the upper sample.
    const std::vector<T> y = {10, 11, 12, 13};
    EXPECT_EQ(Run<T>({0, 1, 2, 3}, y, {0.5}, 2)[0], 10);
    EXPECT_EQ(Run<T>({0, 1, 2, 3.5}, y, {0.5}, 2)[0], 11);
    // A step differing from the first by less than 2^-23 counts as equal.
    EXPECT_EQ(Run<T>({0, 1, 2, T(3 + 1e-8)}, y, {0.5}, 2)[0], 10);
    // Flag bit 0 takes the uniform kernel without looking.
    EXPECT_EQ(Run<T>({0, 1, 2, 3.5}, y, {0.5}, 2, 0x1)[0], 10);
    // Uneven grid, linear: the cell is found by search.
    EXPECT_EQ(Run<T>({0, 1, 3, 4}, {0, 1, 5, 6}, {2, 3.5}, 0), (std::vector<T>{3, 5.5}));
}

TYPED_TEST(InterpTyped, GridsThatAreNotUniformStayWithinTheSamples) {
    using T = TypeParam;
    // Declared uniform but not: cells beyond the samples are clamped to the last cell.
    const std::vector<T> r = Run<T>({0, 1, 10, 11}, {0, 1, 2, 3}, {9, 11, 0.5}, 0, 0x1);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r[1], 3);
    EXPECT_EQ(r[2], 0.5);
    // All samples at one position: refused instead of dividing by a zero step.
    EXPECT_EQ(ErrorOf([] { Run<T>({1, 1, 1}, {0, 1, 2}, {1}, 0); }), Msg("Xsrc values must be distinct"));
    EXPECT_EQ(ErrorOf([] { Run<T>({1, 1, 1}, {0, 1, 2}, {1}, 0, 0x1); }), Msg("Xsrc values must be distinct"));
}

TYPED_TEST(InterpTyped, EntryRefusals) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 2, 3}, y = {0, 1, 2, 3};
    VectorNT<T> out3(3), out1(1), out0(0);
    const auto call = [](const std::vector<T>& xs, const std::vector<T>& ys, const std::vector<T>& q,
                         VectorNT<T>& out, int method) {
        Interp1(Vec(xs), Vec(ys), Vec(q), out, static_cast<eInterpMethod>(method), ifNone, T(0));
    };
    EXPECT_EQ(ErrorOf([&] { call(x, {0, 1}, {}, out0, 0); }), Msg("Sizes mismatch: Xsrc ,Ysrc"));
    EXPECT_EQ(ErrorOf([&] { call(x, y, {1, 2}, out3, 0); }), Msg("Sizes mismatch: Xdst, Ydst"));
    EXPECT_EQ(ErrorOf([&] { call({1}, {1}, {}, out0, 0); }), "no exception");  // nothing to compute
    EXPECT_EQ(ErrorOf([&] { call({1}, {1}, {1}, out1, 0); }), Msg("At leaset 2 data points are needed"));
    EXPECT_EQ(ErrorOf([&] { call(x, y, {1}, out1, 7); }), Msg("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { call(x, y, {}, out0, 7); }), "no exception");
    EXPECT_EQ(ErrorOf([&] { call({0, 1, 3, 4}, y, {1}, out1, -1); }), Msg("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { call({0, 1, 2}, {0, 1, 4}, {1}, out1, 3); }),
              Msg("Not enough points for spline interpolation"));
}

TYPED_TEST(InterpTyped, UniformKernelRefusals) {
    using T = TypeParam;
    VectorNT<T> out1(1), out2(2);
    const auto call = [](const std::vector<T>& xs, const std::vector<T>& ys, const std::vector<T>& q,
                         VectorNT<T>& out) { Interp1Uniform(Vec(xs), Vec(ys), Vec(q), out, imLinear, T(0)); };
    EXPECT_EQ(ErrorOf([&] { call({0, 1}, {0}, {1}, out1); }), Msg("Sizes mismatch: Ysrc, Xsrc"));
    EXPECT_EQ(ErrorOf([&] { call({0, 1}, {0, 1}, {1}, out2); }), Msg("Sizes mismatch: Ysrc, Ydst"));
    EXPECT_EQ(ErrorOf([&] { call({0}, {0}, {1}, out1); }), Msg("At leaset 2 data points are needed"));
}

// ---- Arbitrary sample points ------------------------------------------------------

TYPED_TEST(InterpTyped, NonUniformLinearSortsDescendingSamples) {
    using T = TypeParam;
    const std::vector<T> q = {0, 0.5, 1, 2, 3, 3.5, 4, 5};
    const std::vector<T> up = RunNonUniform<T>({0, 1, 3, 4}, {0, 2, 6, 10}, q, 0);
    EXPECT_EQ(up, (std::vector<T>{0, 1, 2, 4, 6, 8, 10, -1}));
    EXPECT_EQ(RunNonUniform<T>({4, 3, 1, 0}, {10, 6, 2, 0}, q, 0), up);
    EXPECT_EQ(RunNonUniform<T>({3, 0, 4, 1}, {6, 0, 10, 2}, q, 0), up);  // any order
}

TYPED_TEST(InterpTyped, NonUniformNearestAndCubic) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 3, 4}, y = {0, 2, 6, 10};
    // Nearest: halfway takes the upper sample; samples give themselves.
    EXPECT_EQ(RunNonUniform<T>(x, y, {0.5, 0.6, 1, 2, 3, 4, 4.5}, 2), (std::vector<T>{2, 2, 2, 6, 6, 10, -1}));
    // Cubic: inner samples exactly, outside -1. Linear data are reproduced exactly
    // up to rounding (all slopes equal the one secant).
    const std::vector<T> c = RunNonUniform<T>(x, y, {-1, 1, 3, 4}, 1);
    EXPECT_EQ(c[0], -1);
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 6);
    EXPECT_NEAR(c[3], 10, 1e-5);
    const std::vector<T> line = RunNonUniform<T>({0, 1, 3, 4, 7}, {1, 3, 7, 9, 15}, {0.5, 2, 3.5, 6}, 1);
    for (std::size_t i = 0; i < line.size(); ++i) EXPECT_NEAR(line[i], (std::vector<T>{2, 5, 8, 13})[i], 1e-5);
}

TYPED_TEST(InterpTyped, NonUniformDistinctSamplesRequired) {
    using T = TypeParam;
    EXPECT_EQ(ErrorOf([] { RunNonUniform<T>({0, 1, 1, 2}, {0, 1, 2, 3}, {0.5}, 0); }),
              Msg("Xsrc values must be distinct"));
    // Equal values that become neighbours only after sorting.
    EXPECT_EQ(ErrorOf([] { RunNonUniform<T>({3, 1, 3, 0}, {0, 1, 2, 3}, {0.5}, 0); }),
              Msg("Xsrc values must be distinct"));
}

TYPED_TEST(InterpTyped, NonUniformQueryOrder) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 3, 4}, y = {0, 2, 6, 10};
    const std::vector<T> sorted = {0.5, 1, 2, 2, 3.5};
    const std::vector<T> expected = {1, 2, 4, 4, 8};
    EXPECT_EQ(RunNonUniform<T>(x, y, sorted, 0), expected);  // repeated values count as ordered
    const std::vector<T> unordered = {2, 0.5, 3.5, 1, 2};
    const std::vector<T> unorderedExpected = {4, 1, 8, 2, 4};
    const std::string notMonotonic = Msg("Internal error:Not monotonic");
    if constexpr (std::is_same_v<T, double>) {
        EXPECT_EQ(RunNonUniform<T>(x, y, unordered, 0), unorderedExpected);
        EXPECT_EQ(RunNonUniform<T>(x, y, sorted, 0, 0x10000), expected);
    } else {
        EXPECT_EQ(ErrorOf([&] { RunNonUniform<T>(x, y, unordered, 0); }), notMonotonic);
        EXPECT_EQ(ErrorOf([&] { RunNonUniform<T>(x, y, sorted, 0, 0x10000); }), notMonotonic);
    }
    for (int method : {1, 2}) {
        EXPECT_EQ(ErrorOf([&] { RunNonUniform<T>(x, y, unordered, method); }), notMonotonic);
        EXPECT_EQ(ErrorOf([&] { RunNonUniform<T>(x, y, sorted, method, 0x10000); }), notMonotonic);
    }
    // One query point is in order for every method.
    EXPECT_EQ(RunNonUniform<T>(x, y, {3.5}, 0), (std::vector<T>{8}));
    EXPECT_EQ(RunNonUniform<T>(x, y, {3.5}, 2), (std::vector<T>{10}));
    EXPECT_EQ(RunNonUniform<T>(x, y, {3}, 1), (std::vector<T>{6}));
}

TYPED_TEST(InterpTyped, NonUniformNaNQueryPoint) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 3, 4}, y = {0, 2, 6, 10};
    const T nan = std::numeric_limits<T>::quiet_NaN();
    EXPECT_TRUE(std::isnan(RunNonUniform<T>(x, y, {0.5, nan, 3.5}, 0)[1]));
    EXPECT_TRUE(std::isnan(RunNonUniform<T>(x, y, {0.5, nan, 3.5}, 1)[1]));
    EXPECT_EQ(RunNonUniform<T>(x, y, {1.5, nan, 3.5}, 2), (std::vector<T>{2, 6, 10}));  // upper sample of cell 1
}

TYPED_TEST(InterpTyped, NonUniformUncheckedSamplesStayInside) {
    using T = TypeParam;
    // Declared ascending but not, or holding NaN: values are undefined, but every scan
    // ends at the last cell, so nothing outside the vectors is read.
    const T nan = std::numeric_limits<T>::quiet_NaN();
    for (int method : {0, 1, 2}) {
        RunNonUniform<T>({0, 5, 1, 6}, {0, 1, 2, 3}, {0, 2, 4, 6}, method, 0x100);
        RunNonUniform<T>({0, nan, 2, 6}, {0, 1, 2, 3}, {0, 2, 4, 6}, method, 0x100);
        RunNonUniform<T>({0, nan, 2, 6}, {0, 1, 2, 3}, {0, 2, 4, 6}, method, 0);
    }
}

TYPED_TEST(InterpTyped, NonUniformRefusals) {
    using T = TypeParam;
    const std::vector<T> x = {0, 1, 3, 4}, y = {0, 2, 6, 10};
    VectorNT<T> out2(2), out1(1), out0(0);
    const auto call = [](const std::vector<T>& xs, const std::vector<T>& ys, const std::vector<T>& q,
                         VectorNT<T>& out, int method) {
        Interp1NonUniform(Vec(xs), Vec(ys), Vec(q), out, static_cast<eInterpMethod>(method), ifNone, T(0));
    };
    EXPECT_EQ(ErrorOf([&] { call(x, {0, 1}, {1}, out1, 0); }), Msg("Sizes mismatch: Ysrc, Xsrc"));
    EXPECT_EQ(ErrorOf([&] { call({1}, {1}, {}, out0, 0); }), Msg("At leaset 2 data points are needed"));
    EXPECT_EQ(ErrorOf([&] { call(x, y, {1}, out2, 0); }), Msg("Sizes mismatch: Ysrc, Ydst"));
    EXPECT_EQ(ErrorOf([&] { call({0, 1, 3}, {0, 1, 2}, {1}, out1, 1); }), Msg("At leaset 4 data points are needed"));
    EXPECT_EQ(ErrorOf([&] { call(x, y, {1}, out1, 4); }), Msg("Illegal input value"));
    EXPECT_EQ(ErrorOf([&] { call(x, y, {}, out0, 4); }), "no exception");
}

}  // namespace

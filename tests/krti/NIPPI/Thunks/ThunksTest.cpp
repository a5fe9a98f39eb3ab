// The pointer-level thunks: the overload of each element type reaches its IPP
// function with IPP's operand order; the double sum of products with a constant is
// a loop of its own.
#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "NIPPI/NIppsThunks.h"

namespace {

// A numeric template written over T, as the callers of the thunks are.
template <class T>
std::vector<T> Axpy(const std::vector<T>& x, T a, std::vector<T> y) {
    std::vector<T> ax(x.size());
    EXPECT_EQ(ippsMulC(x.data(), a, ax.data(), static_cast<int>(x.size())), ippStsNoErr);
    EXPECT_EQ(ippsAdd(ax.data(), y.data(), static_cast<int>(y.size())), ippStsNoErr);
    return y;
}

TEST(Thunks, FloatAndDoubleAlike) {
    EXPECT_EQ(Axpy<float>({1, 2}, 3.f, {10, 20}), (std::vector<float>{13, 26}));
    EXPECT_EQ(Axpy<double>({1, 2}, 3.0, {10, 20}), (std::vector<double>{13, 26}));
}

// Largest entry of a + b and its first index, the step of a maximal-path stage.
template <class T>
std::pair<T, int> ThunksBestOfSum(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> sum(a.size());
    EXPECT_EQ(ippsAdd(a.data(), b.data(), sum.data(), static_cast<int>(a.size())), ippStsNoErr);
    T best = 0;
    int at = -1;
    EXPECT_EQ(ippsMaxIndx(sum.data(), static_cast<int>(sum.size()), &best, &at), ippStsNoErr);
    return {best, at};
}

TEST(Thunks, ThreeOperandAddAndMaxIndx) {
    // 3 + 4 = 7 twice: the first index is reported; the sources are left as they were.
    EXPECT_EQ(ThunksBestOfSum<float>({1, 3, 5, 2}, {2, 4, 2, 5}), (std::pair<float, int>{7.f, 1}));
    EXPECT_EQ(ThunksBestOfSum<double>({1, 3, 5, 2}, {2, 4, 2, 5}), (std::pair<double, int>{7.0, 1}));
    EXPECT_EQ(ThunksBestOfSum<double>({-1}, {-2}), (std::pair<double, int>{-3.0, 0}));
}

TEST(Thunks, OperandOrder) {
    const double a[2] = {1, 8}, b[2] = {4, 2};
    double d[2];
    // Sub(src1, src2) = src2 - src1; Sub(src, srcDst): srcDst - src; Div(src, srcDst): srcDst / src.
    ASSERT_EQ(ippsSub(a, b, d, 2), ippStsNoErr);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], -6);
    float fa[2] = {1, 8}, fb[2] = {4, 2};
    ASSERT_EQ(ippsSub(fa, fb, 2), ippStsNoErr);
    EXPECT_EQ(fb[1], -6);
    ASSERT_EQ(ippsDiv(a, d, 2), ippStsNoErr);
    EXPECT_EQ(d[0], 3);
    EXPECT_EQ(d[1], -0.75);
    float fz[1] = {0}, fn[1] = {1};
    EXPECT_EQ(ippsDiv(fz, fn, 1), ippStsDivByZero);
}

TEST(Thunks, AddProductC) {
    const double src[2] = {1, 2};
    double sd[2] = {10, 20};
    const double value = 3;
    EXPECT_EQ(ippsAddProductC(src, value, sd, 0), ippStsNoErr);
    EXPECT_EQ(ippsAddProductC(src, value, sd, -4), ippStsNoErr);
    EXPECT_EQ(sd[0], 10);
    EXPECT_EQ(ippsAddProductC(src, value, sd, 2), ippStsNoErr);
    EXPECT_EQ(sd[0], 13);
    EXPECT_EQ(sd[1], 26);
    // The product is rounded before the sum (no fused multiply-add).
    const double tiny[1] = {1.0 + std::numeric_limits<double>::epsilon()};
    double acc[1] = {-1.0};
    const double factor = 1.0 - std::numeric_limits<double>::epsilon();
    ASSERT_EQ(ippsAddProductC(tiny, factor, acc, 1), ippStsNoErr);
    EXPECT_EQ(acc[0], 0.0);
    double p1[2] = {1, 2}, p2[2] = {3, 4}, p3[2] = {10, 20};
    ASSERT_EQ(ippsAddProduct(p1, p2, p3, 2), ippStsNoErr);
    EXPECT_EQ(p3[1], 28);
}

TEST(Thunks, ConversionsFloorSortRealMax) {
    const unsigned char bytes[2] = {0, 255};
    int ints[2] = {-1, -1};
    ASSERT_EQ(ippsConvert(bytes, ints, 2), ippStsNoErr);
    EXPECT_EQ(ints[0], 0);
    EXPECT_EQ(ints[1], 255);
    const double halves[3] = {0.5, 1.5, -2.5};
    int rounded[3];
    ASSERT_EQ(ippsConvert(halves, rounded, 3, ippRndNear, 0), ippStsNoErr);
    EXPECT_EQ(rounded[0], 0);
    EXPECT_EQ(rounded[1], 2);
    EXPECT_EQ(rounded[2], -2);
    const float f[2] = {-0.5f, 2.5f};
    float fl[2];
    ASSERT_EQ(ippsFloor(f, fl, 2), ippStsNoErr);
    EXPECT_EQ(fl[0], -1.f);
    EXPECT_EQ(fl[1], 2.f);
    double v[3] = {0.5, -1, 2};
    int index[3];
    ASSERT_EQ(ippsSortIndexAscend(v, index, 3), ippStsNoErr);
    EXPECT_EQ(index[0], 1);
    EXPECT_EQ(v[0], -1);
    const Ipp64fc c[1] = {{2.5, -1}};
    double re[1];
    ASSERT_EQ(ippsReal(c, re, 1), ippStsNoErr);
    EXPECT_EQ(re[0], 2.5);
    const double m[3] = {1.5, -2, 7};
    double max = 0;
    ASSERT_EQ(ippsMax(m, &max, 3), ippStsNoErr);
    EXPECT_EQ(max, 7);
    // Statuses come back unchanged.
    EXPECT_EQ(ippsMax(m, &max, 0), ippStsSizeErr);
    double one = 1;
    EXPECT_EQ(ippsAddC(&one, 2.0, 1), ippStsNoErr);
    EXPECT_EQ(one, 3);
    EXPECT_EQ(ippsMulC(2.f, static_cast<float*>(nullptr), 1), ippStsNullPtrErr);
}

}  // namespace

// Index sorts and the signal runs of the pointer thunks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {

// Checks the in-place sorts that also report where each value came from, then a series of
// element-wise signal functions on two or three samples. In the last test some results feed later
// calls, so the order of its steps matters.
TEST(IppSortIndex, AscendingDescendingStable) {
    std::vector<Ipp32s> v{30, 10, 20};
    std::vector<int> idx(3, -1);
    ASSERT_EQ(ippsSortIndexAscend_32s_I(v.data(), idx.data(), 3), ippStsNoErr);
    EXPECT_EQ(v, (std::vector<Ipp32s>{10, 20, 30}));
    // idx[k] is the original position of the value now at k: the 10 now in front came from
    // position 1.
    EXPECT_EQ(idx, (std::vector<int>{1, 2, 0}));
    v = {30, 10, 20};
    ASSERT_EQ(ippsSortIndexDescend_32s_I(v.data(), idx.data(), 3), ippStsNoErr);
    EXPECT_EQ(v, (std::vector<Ipp32s>{30, 20, 10}));
    EXPECT_EQ(idx, (std::vector<int>{0, 2, 1}));
    // Equal values keep their order, in both directions.
    std::vector<Ipp64f> d{2, 1, 2, 1};
    std::vector<int> i4(4);
    ASSERT_EQ(ippsSortIndexAscend_64f_I(d.data(), i4.data(), 4), ippStsNoErr);
    EXPECT_EQ(i4, (std::vector<int>{1, 3, 0, 2}));
    d = {2, 1, 2, 1};
    ASSERT_EQ(ippsSortIndexDescend_64f_I(d.data(), i4.data(), 4), ippStsNoErr);
    // This is not the ascending result reversed, which would be 2, 0, 3, 1 and would swap the
    // equal values.
    EXPECT_EQ(i4, (std::vector<int>{0, 2, 1, 3}));
}

TEST(IppSortIndex, NanLastAndRefusals) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<Ipp32f> v{nan, 1.0f, -1.0f};
    std::vector<int> idx(3);
    ASSERT_EQ(ippsSortIndexAscend_32f_I(v.data(), idx.data(), 3), ippStsNoErr);
    EXPECT_EQ(idx, (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(std::isnan(v[2]));
    EXPECT_EQ(ippsSortIndexAscend_32f_I(v.data(), idx.data(), 0), ippStsSizeErr);
    EXPECT_EQ(ippsSortIndexDescend_32f_I(v.data(), nullptr, 3), ippStsNullPtrErr);
}

TEST(IppThunkRuns, ArithmeticFloorReal) {
    const Ipp64f a[2] = {1, 2}, b[2] = {3, 4};
    Ipp64f acc[2] = {10, 20};
    ASSERT_EQ(ippsAddProduct_64f(a, b, acc, 2), ippStsNoErr);
    EXPECT_EQ(acc[0], 13);
    EXPECT_EQ(acc[1], 28);

    const Ipp32f den[2] = {2, 0};
    Ipp32f num[2] = {1, 1};
    // The divisor comes first and num is overwritten. The zero divisor changes the status, yet
    // both quotients are still written: 1 / 2 and infinity.
    EXPECT_EQ(ippsDiv_32f_I(den, num, 2), ippStsDivByZero);
    EXPECT_EQ(num[0], 0.5f);
    EXPECT_TRUE(std::isinf(num[1]));

    const Ipp32f s[2] = {1, 5};
    Ipp32f sd[2] = {4, 4};
    // The first argument is subtracted from the second: 4 - 1 = 3 and 4 - 5 = -1. The products
    // below use these values, 1 * 3 and 5 * -1.
    ASSERT_EQ(ippsSub_32f_I(s, sd, 2), ippStsNoErr);
    EXPECT_EQ(sd[0], 3);
    EXPECT_EQ(sd[1], -1);
    Ipp32f prod[2];
    ASSERT_EQ(ippsMul_32f(s, sd, prod, 2), ippStsNoErr);
    EXPECT_EQ(prod[1], -5);
    ASSERT_EQ(ippsMulC_32f_I(2.0f, prod, 2), ippStsNoErr);
    EXPECT_EQ(prod[0], 6);

    // The -1.5 tells floor from truncation, which would give -1.
    const Ipp64f f[3] = {-1.5, 2.0, 2.7};
    Ipp64f fl[3];
    ASSERT_EQ(ippsFloor_64f(f, fl, 3), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp64f>(fl, fl + 3), (std::vector<Ipp64f>{-2, 2, 2}));

    const Ipp64fc c[2] = {{1.5, -2}, {-3, 4}};
    Ipp64f re[2];
    ASSERT_EQ(ippsReal_64fc(c, re, 2), ippStsNoErr);
    EXPECT_EQ(re[0], 1.5);
    EXPECT_EQ(re[1], -3);
    EXPECT_EQ(ippsReal_64fc(c, re, 0), ippStsSizeErr);
    EXPECT_EQ(ippsMul_32f(s, nullptr, prod, 2), ippStsNullPtrErr);
}

}  // namespace

// Signal arithmetic: operand order, saturation, scaled rounding, division
// warnings, constants, minimum and thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {
// Used both as an input and as an expected result, since infinities compare equal.
const double kInf = std::numeric_limits<double>::infinity();
// Only ever an input here: it equals nothing, so NaN results are checked with std::isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// Sums stop at the top of the range and do not wrap: 65535 + 1 stays 65535, and 4294967290 + 10
// gives 4294967295 where wrapping would give 4.
TEST(IppsAdd, SaturatingAndScaledSums) {
    Ipp16u a[2] = {65535, 1}, b[2] = {1, 2}, d[2];
    ASSERT_EQ(ippsAdd_16u(a, b, d, 2), ippStsNoErr);
    EXPECT_EQ(d[0], 65535);
    EXPECT_EQ(d[1], 3);
    Ipp32u ua[2] = {4294967290u, 5}, ub[2] = {10, 10}, ud[2];
    ASSERT_EQ(ippsAdd_32u(ua, ub, ud, 2), ippStsNoErr);
    EXPECT_EQ(ud[0], 4294967295u);
    EXPECT_EQ(ud[1], 15u);
    // 32-bit sums are exact before scaling: (2^31 - 1) x 2 / 2 fits again.
    Ipp32s sa[3] = {2147483647, 2147483647, -3}, sb[3] = {2147483647, 1, 0}, sd[3];
    ASSERT_EQ(ippsAdd_32s_Sfs(sa, sb, sd, 3, 1), ippStsNoErr);
    EXPECT_EQ(sd[0], 2147483647);
    EXPECT_EQ(sd[1], 1073741824);
    EXPECT_EQ(sd[2], -2);  // -1.5 -> -2
    // Without scaling the first sum, 4294967294, no longer fits and clamps, whereas the scaled
    // call reached the same number exactly by halving.
    ASSERT_EQ(ippsAdd_32s_Sfs(sa, sb, sd, 3, 0), ippStsNoErr);
    EXPECT_EQ(sd[0], 2147483647);
    double x[2] = {1, 2}, y[2] = {0.5, kInf};
    ASSERT_EQ(ippsAdd_64f_I(x, y, 2), ippStsNoErr);
    EXPECT_EQ(y[0], 1.5);
    EXPECT_EQ(y[1], kInf);
    // Three-operand single-precision sum: the float-rounded sum, the sources untouched.
    const Ipp32f fa[5] = {1.0f, 16777216.0f, -2.5f, std::numeric_limits<float>::infinity(), 0.1f}, fb[5] = {2.0f, 1.0f, 2.5f, 1.0f, 0.2f};
    Ipp32f fd[5];
    ASSERT_EQ(ippsAdd_32f(fa, fb, fd, 5), ippStsNoErr);
    EXPECT_EQ(fd[0], 3.0f);
    EXPECT_EQ(fd[1], 16777216.0f);  // 2^24 + 1 rounds back to 2^24 in float
    EXPECT_EQ(fd[2], 0.0f);
    EXPECT_TRUE(std::isinf(fd[3]));
    // The expected value is itself a sum of floats; the double 0.1 + 0.2 would not compare equal.
    EXPECT_EQ(fd[4], 0.1f + 0.2f);
    EXPECT_EQ(fa[0], 1.0f);
    EXPECT_EQ(ippsAdd_32f(fa, nullptr, fd, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsAdd_32f(fa, fb, fd, 0), ippStsSizeErr);
}

// The signal functions use the operand order of the image forms: second source minus first, and
// SrcDst minus Src in place.
TEST(IppsSub, SecondMinusFirst) {
    Ipp16u a[3] = {5, 3, 1}, b[3] = {3, 5, 4}, d[3];
    ASSERT_EQ(ippsSub_16u_Sfs(a, b, d, 3, 1), ippStsNoErr);
    EXPECT_EQ(d[0], 0);  // 3 - 5 saturates
    EXPECT_EQ(d[1], 1);  // 2 / 2
    EXPECT_EQ(d[2], 2);  // 3 / 2 = 1.5 -> 2
    // The scaled call above wrote only to d, so b still holds 3, 5, 4 here and becomes 0, 2, 3.
    ASSERT_EQ(ippsSub_16u_ISfs(a, b, 3, 0), ippStsNoErr);  // b - a
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 2);
    // Both differences leave the range: 32767 + 32768 = 65535 clamps to 32767 and -32768 - 1
    // clamps to -32768.
    Ipp16s s1[2] = {-32768, 1}, s2[2] = {32767, -32768}, sd[2];
    ASSERT_EQ(ippsSub_16s_Sfs(s1, s2, sd, 2, 0), ippStsNoErr);
    EXPECT_EQ(sd[0], 32767);
    EXPECT_EQ(sd[1], -32768);
    double p[2] = {1, 2}, q[2] = {10, 20}, r[2];
    ASSERT_EQ(ippsSub_64f(p, q, r, 2), ippStsNoErr);
    EXPECT_EQ(r[1], 18.0);
    ASSERT_EQ(ippsSub_64f_I(p, q, 2), ippStsNoErr);
    EXPECT_EQ(q[0], 9.0);
}

TEST(IppsMulDiv, ProductsQuotientsAndZeroDivisors) {
    Ipp16s a[2] = {-32768, 3}, b[2] = {-32768, -7};
    Ipp32f f[2];
    // The float destination needs no scaling or clamping: (-32768)^2 = 2^30 is a power of two and
    // therefore exact.
    ASSERT_EQ(ippsMul_16s32f(a, b, f, 2), ippStsNoErr);
    EXPECT_EQ(f[0], 1073741824.f);
    EXPECT_EQ(f[1], -21.f);
    Ipp64fc c[1] = {{1, 2}}, e[1] = {{3, 4}};
    ASSERT_EQ(ippsMul_64fc_I(c, e, 1), ippStsNoErr);
    EXPECT_EQ(e[0].re, -5.0);
    EXPECT_EQ(e[0].im, 10.0);
    // The first quotient undoes the product above: (-5 + 10i) / (3 + 4i) = (25 + 50i) / 25 = 1 +
    // 2i. The second divisor is zero in both parts.
    Ipp64fc den[2] = {{3, 4}, {0, 0}}, num[2] = {{-5, 10}, {1, 0}}, q[2];
    EXPECT_EQ(ippsDiv_64fc(den, num, q, 2), ippStsDivByZero);
    EXPECT_EQ(q[0].re, 1.0);
    EXPECT_EQ(q[0].im, 2.0);
    // With length 1 the zero divisor lies outside the run, so the status is clean.
    EXPECT_EQ(ippsDiv_64fc(den, num, q, 1), ippStsNoErr);
    double dd[3] = {4, 0, 0}, nn[3] = {2, -1, 0}, rr[3];
    EXPECT_EQ(ippsDiv_64f(dd, nn, rr, 3), ippStsDivByZero);
    EXPECT_EQ(rr[0], 0.5);
    EXPECT_EQ(rr[1], -kInf);
    EXPECT_TRUE(std::isnan(rr[2]));
    // In place over the divisor run itself: the warning still reflects the zeros.
    double self[2] = {0, 2};
    // The quotients replace the divisors: 2/0 = infinity and -1/2 = -0.5. No zero is left
    // afterwards, so the divisors must be tested before they are overwritten.
    EXPECT_EQ(ippsDiv_64f(self, nn, self, 2), ippStsDivByZero);
    EXPECT_EQ(ippsDiv_64f_I(dd, nn, 1), ippStsNoErr);
    EXPECT_EQ(nn[0], 0.5);
}

TEST(IppsConstants, IntegerConstantForms) {
    // The minimum is written as a difference because 2147483648 does not fit a 32-bit int literal.
    // Subtracting 1 from it must saturate, not wrap to the maximum.
    Ipp32s v[3] = {-2147483647 - 1, 5, 2147483647};
    ASSERT_EQ(ippsSubC_32s_ISfs(1, v, 3, 0), ippStsNoErr);
    EXPECT_EQ(v[0], -2147483647 - 1);
    EXPECT_EQ(v[1], 4);
    // Continues from the 4 left by the subtraction: 4 - 1 = 3, which is then halved.
    ASSERT_EQ(ippsAddC_32s_ISfs(-1, v, 3, 1), ippStsNoErr);
    EXPECT_EQ(v[1], 2);  // 3 / 2 = 1.5 -> 2
    Ipp32s src[1] = {2147483647}, dst[1];
    ASSERT_EQ(ippsAddC_32s_Sfs(src, 1, dst, 1, 0), ippStsNoErr);
    EXPECT_EQ(dst[0], 2147483647);
    Ipp16u u[2] = {5, 10}, ud[2];
    ASSERT_EQ(ippsSubC_16u_Sfs(u, 10, ud, 2, 0), ippStsNoErr);
    EXPECT_EQ(ud[0], 0);
    EXPECT_EQ(ud[1], 0);
    Ipp8u b[3] = {0, 200, 255}, bd[3];
    // The reversed form subtracts each sample from the constant: 255 - 200 = 55.
    ASSERT_EQ(ippsSubCRev_8u_Sfs(b, 255, bd, 3, 0), ippStsNoErr);
    EXPECT_EQ(bd[0], 255);
    EXPECT_EQ(bd[1], 55);
    EXPECT_EQ(bd[2], 0);
    Ipp16s s[2] = {1, -32768};
    ASSERT_EQ(ippsSubCRev_16s_ISfs(-32768, s, 2, 0), ippStsNoErr);
    EXPECT_EQ(s[0], -32768);  // -32769 saturates
    EXPECT_EQ(s[1], 0);
    Ipp16u n[3] = {5, 7, 9}, q[3];
    ASSERT_EQ(ippsDivC_16u_Sfs(n, 2, q, 3, 0), ippStsNoErr);
    EXPECT_EQ(q[0], 2);  // 2.5
    EXPECT_EQ(q[1], 4);  // 3.5
    EXPECT_EQ(q[2], 4);  // 4.5
    // The refused call must leave q as the previous call filled it, hence the check for the old 2.
    EXPECT_EQ(ippsDivC_16u_Sfs(n, 0, q, 3, 0), ippStsDivByZeroErr);
    EXPECT_EQ(q[0], 2);
}

// Zeros are treated by role: zero samples under a constant numerator only warn, while a zero
// constant as divisor is refused.
TEST(IppsConstants, FloatConstantForms) {
    float f[3] = {0.f, -0.f, 4.f};
    // The sign of a zero divisor carries over: 1 / -0 is -infinity.
    EXPECT_EQ(ippsDivCRev_32f_I(1.f, f, 3), ippStsDivByZero);
    EXPECT_EQ(f[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ(f[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(f[2], 0.25f);
    float g[2] = {1.f, 3.f};
    EXPECT_EQ(ippsDivC_32f_I(0.f, g, 2), ippStsDivByZeroErr);
    EXPECT_EQ(g[0], 1.f);
    // Relies on the refused division having left g alone: 10 - 3 = 7.
    ASSERT_EQ(ippsSubCRev_32f_I(10.f, g, 2), ippStsNoErr);
    EXPECT_EQ(g[1], 7.f);
    double d[2] = {2, 3}, r[2];
    ASSERT_EQ(ippsMulC_64f(d, -2, r, 2), ippStsNoErr);
    EXPECT_EQ(r[1], -6.0);
    ASSERT_EQ(ippsSubC_64f(d, 0.5, r, 2), ippStsNoErr);
    EXPECT_EQ(r[0], 1.5);
    ASSERT_EQ(ippsDivC_64f(d, 4, r, 2), ippStsNoErr);
    EXPECT_EQ(r[0], 0.5);
    EXPECT_EQ(ippsDivC_64f(d, 0, r, 2), ippStsDivByZeroErr);
}

TEST(IppsMinEvery, KeepsTheSmallerAndSrcDstOnNaN) {
    Ipp16s a[3] = {-5, 3, 0}, b[3] = {3, -5, 0};
    ASSERT_EQ(ippsMinEvery_16s_I(a, b, 3), ippStsNoErr);
    EXPECT_EQ(b[0], -5);
    EXPECT_EQ(b[1], -5);
    // The NaN stands once in each operand. Both times the destination's value stays, so the result
    // is 2 in one case and NaN in the other; a minimum that ignores NaN would give 1 for the
    // second.
    float f[2] = {static_cast<float>(kNaN), 1.f}, g[2] = {2.f, static_cast<float>(kNaN)};
    ASSERT_EQ(ippsMinEvery_32f_I(f, g, 2), ippStsNoErr);
    EXPECT_EQ(g[0], 2.f);
    EXPECT_TRUE(std::isnan(g[1]));
}

TEST(IppsThreshold, ValueReplacement) {
    double x[4] = {-2, 0, kNaN, 1};
    // The threshold comes first, then the replacement: -2 < 0 becomes -1.
    ASSERT_EQ(ippsThreshold_LTVal_64f_I(x, 4, 0, -1), ippStsNoErr);
    EXPECT_EQ(x[0], -1.0);
    EXPECT_EQ(x[1], 0.0);  // not strictly below
    EXPECT_TRUE(std::isnan(x[2]));
    ASSERT_EQ(ippsThreshold_GTVal_64f_I(x, 4, 0, 5), ippStsNoErr);
    EXPECT_EQ(x[3], 5.0);
    double y[3] = {-3, 0.5, 3}, z[3];
    // Each sample is replaced at most once: -3 becomes 10, and that 10 is not tested again against
    // the upper bound of 1, which would turn it into 20.
    ASSERT_EQ(ippsThreshold_LTValGTVal_64f(y, z, 3, 0, 10, 1, 20), ippStsNoErr);
    EXPECT_EQ(z[0], 10.0);
    EXPECT_EQ(z[1], 0.5);
    EXPECT_EQ(z[2], 20.0);
    // A lower bound above the upper one is refused and the run stays as it was.
    EXPECT_EQ(ippsThreshold_LTValGTVal_64f_I(y, 3, 2, 0, 1, 0), ippStsThresholdErr);
    EXPECT_EQ(y[0], -3.0);
}

TEST(IppsArith, ArgumentStatuses) {
    double a[1] = {1}, b[1] = {1};
    EXPECT_EQ(ippsAdd_64f(a, nullptr, b, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsAdd_64f(a, a, b, 0), ippStsSizeErr);
    EXPECT_EQ(ippsAddC_64f_I(1, nullptr, 1), ippStsNullPtrErr);
    // Both the length and the constant are invalid here, so the status shows which is tested
    // first.
    EXPECT_EQ(ippsDivC_64f(a, 0, b, 0), ippStsSizeErr);  // size before the divisor
    EXPECT_EQ(ippsThreshold_LTVal_64f_I(a, -1, 0, 0), ippStsSizeErr);
}

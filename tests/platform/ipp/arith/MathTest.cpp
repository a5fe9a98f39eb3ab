// Image and signal math: values, saturation of the 16s forms, and the
// argument warnings of the square root and the logarithm.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Img.h"
#include "ipp.h"

using V16s = std::vector<Ipp16s>;
using V32f = std::vector<Ipp32f>;

namespace {
// Infinity compares equal to itself, so the ln(0) results can be checked with EXPECT_EQ; NaN
// results need std::isnan.
const float kInfF = std::numeric_limits<float>::infinity();
}

TEST(IppiMath, AbsAndSquareOfShortsSaturate) {
    Img<Ipp16s> a(3, 1, 1, {-32768, -5, 7});
    // -32768 has no positive counterpart in 16 bits: its magnitude 32768 clamps to 32767.
    ASSERT_EQ(ippiAbs_16s_C1IR(a.data(), a.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(a.roi(), (V16s{32767, 5, 7}));
    // 181^2 = 32761 fits; 182^2 saturates; with scale 1: 9/2 = 4.5 -> 4, 25/2 = 12.5 -> 12, 49/2 = 24.5 -> 24.
    Img<Ipp16s> s(3, 1, 1, {181, -182, 3}), d(3, 1, 1);
    ASSERT_EQ(ippiSqr_16s_C1RSfs(s.data(), s.step(), d.data(), d.step(), s.size(), 0), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V16s{32761, 32767, 9}));
    Img<Ipp16s> h(3, 1, 1, {3, 5, -7});
    // All three halved squares are ties, and each goes to the even neighbour below. Rounding
    // halves up would give 5, 13 and 25.
    ASSERT_EQ(ippiSqr_16s_C1IRSfs(h.data(), h.step(), h.size(), 1), ippStsNoErr);
    EXPECT_EQ(h.roi(), (V16s{4, 12, 24}));
}

// A negative argument only warns: its result is NaN and the samples after it are still computed,
// so 9 becomes 3.
TEST(IppiMath, SqrtWarnsOnNegativeArguments) {
    Img<Ipp32f> a(3, 1, 1, {4.f, 2.25f, -0.f}), d(3, 1, 1);
    ASSERT_EQ(ippiSqrt_32f_C1R(a.data(), a.step(), d.data(), d.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(d.buf[0], 2.f);
    EXPECT_EQ(d.buf[1], 1.5f);
    // Negative zero is not a negative argument, and its root is again -0. The sign bit is tested
    // because -0 == 0 would hide a lost sign.
    EXPECT_TRUE(std::signbit(d.buf[2]));
    Img<Ipp32f> n(2, 1, 1, {-1.f, 9.f});
    EXPECT_EQ(ippiSqrt_32f_C1IR(n.data(), n.step(), n.size()), ippStsSqrtNegArg);
    EXPECT_TRUE(std::isnan(n.buf[0]));
    EXPECT_EQ(n.buf[1], 3.f);
    // A negative alpha sample of AC4 is not an argument.
    Img<Ipp32f> p(1, 1, 4, {1, 4, 9, -1});
    EXPECT_EQ(ippiSqrt_32f_AC4IR(p.data(), p.step(), p.size()), ippStsNoErr);
    EXPECT_EQ(p.roi(), (V32f{1, 2, 3, -1}));
}

// Both conditions are warnings with results written, -infinity for 0 and NaN for a negative
// sample. When both occur, the negative one decides the status.
TEST(IppiMath, LnWarnsNegativeBeforeZero) {
    Img<Ipp32f> a(3, 1, 1, {1.f, 0.f, 2.f}), d(3, 1, 1);
    EXPECT_EQ(ippiLn_32f_C1R(a.data(), a.step(), d.data(), d.step(), a.size()), ippStsLnZeroArg);
    EXPECT_EQ(d.buf[0], 0.f);
    EXPECT_EQ(d.buf[1], -kInfF);
    EXPECT_FLOAT_EQ(d.buf[2], 0.6931472f);
    Img<Ipp32f> b(1, 1, 3, {0.f, -1.f, 1.f});
    // The zero comes before the negative sample, so a status taken from the first offending sample
    // would be wrong here.
    EXPECT_EQ(ippiLn_32f_C3IR(b.data(), b.step(), b.size()), ippStsLnNegArg);
    EXPECT_EQ(b.buf[0], -kInfF);
    EXPECT_TRUE(std::isnan(b.buf[1]));
    Img<Ipp32f> e(1, 1, 1, {0.f});
    ASSERT_EQ(ippiExp_32f_C1IR(e.data(), e.step(), e.size()), ippStsNoErr);
    EXPECT_EQ(e.buf[0], 1.f);
}

TEST(IppiMath, FloatAbsAndSquare) {
    Img<Ipp32f> a(1, 1, 4, {-1.5f, 2.f, -0.f, -3.f}), d(1, 1, 4, {0, 0, 0, 8});
    ASSERT_EQ(ippiAbs_32f_AC4R(a.data(), a.step(), d.data(), d.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V32f{1.5f, 2.f, 0.f, 8.f}));
    // The row comparison accepts -0 as 0, so the cleared sign needs its own check.
    EXPECT_FALSE(std::signbit(d.buf[2]));
    // The first call wrote to d, so a still holds its signed samples. C4 squares the alpha as
    // well: (-3)^2 = 9.
    ASSERT_EQ(ippiSqr_32f_C4IR(a.data(), a.step(), a.size()), ippStsNoErr);
    EXPECT_EQ(a.roi(), (V32f{2.25f, 4.f, 0.f, 9.f}));
}

TEST(IppsMath, ValuesOfTheSignalFunctions) {
    double x[3] = {4, 9, 0.25}, y[3];
    ASSERT_EQ(ippsPowx_64f_A50(x, 0.5, y, 3), ippStsNoErr);
    EXPECT_EQ(y[0], 2.0);
    EXPECT_EQ(y[1], 3.0);
    EXPECT_EQ(y[2], 0.5);
    float xf[2] = {8.f, -8.f}, yf[2];
    // A negative base is valid with a whole exponent: (-8)^2 = 64.
    ASSERT_EQ(ippsPowx_32f_A24(xf, 2.f, yf, 2), ippStsNoErr);
    EXPECT_EQ(yf[1], 64.f);
    // Here halves go away from zero, unlike the ties to even of the scaled integer functions. The
    // third value is the largest double below 0.5: adding 0.5 and taking the floor would round it
    // up to 1.
    double r[4] = {2.5, -2.5, 0.49999999999999994, -0.5}, ro[4];
    ASSERT_EQ(ippsRound_64f(r, ro, 4), ippStsNoErr);
    EXPECT_EQ(ro[0], 3.0);
    EXPECT_EQ(ro[1], -3.0);
    EXPECT_EQ(ro[2], 0.0);
    EXPECT_EQ(ro[3], -1.0);
    ASSERT_EQ(ippsCeil_64f(r, ro, 4), ippStsNoErr);
    EXPECT_EQ(ro[0], 3.0);
    EXPECT_EQ(ro[1], -2.0);
    EXPECT_TRUE(std::signbit(ro[3]));  // ceil(-0.5) = -0
    // The square, about 9e40, exceeds the float maximum of about 3.4e38, so the value is widened
    // first. The tolerance allows for 3.0e20 having been rounded to float already.
    float big[1] = {3.0e20f};
    double wide[1];
    ASSERT_EQ(ippsConvert_32f64f(big, wide, 1), ippStsNoErr);
    ASSERT_EQ(ippsSqr_64f_I(wide, 1), ippStsNoErr);
    EXPECT_NEAR(wide[0] / 9.0e40, 1.0, 1e-7);
    // M_PI / 2 is not exactly a quarter turn, so its cosine is not exactly 0; only the cosine of 0
    // and the sine of M_PI / 2 are compared.
    double t[2] = {0, M_PI / 2}, c[2];
    ASSERT_EQ(ippsCos_64f_A50(t, c, 2), ippStsNoErr);
    EXPECT_EQ(c[0], 1.0);
    ASSERT_EQ(ippsSin_64f_A50(t, c, 2), ippStsNoErr);
    EXPECT_EQ(c[1], 1.0);
    double l[3] = {1, 0, -1}, lo[3];
    // As in the image form, the negative argument outranks the zero that comes before it.
    EXPECT_EQ(ippsLn_64f(l, lo, 3), ippStsLnNegArg);
    EXPECT_EQ(lo[0], 0.0);
    float lf[2] = {8.f, 1.f};
    EXPECT_EQ(ippsLn_32f_I(lf, 2), ippStsNoErr);
    EXPECT_EQ(ippsAbs_64f_I(nullptr, 1), ippStsNullPtrErr);
    // A length of zero is an error, not an empty success.
    EXPECT_EQ(ippsExp_64f_I(l, 0), ippStsSizeErr);
}

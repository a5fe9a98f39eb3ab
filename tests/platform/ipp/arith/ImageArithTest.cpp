// Image arithmetic of two images and with a constant: hand-worked values,
// saturation, the scale-factor rounding (ties to even), IPP's operand order,
// channel variants and statuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Img.h"
#include "ipp.h"

using V8 = std::vector<Ipp8u>;
using V16s = std::vector<Ipp16s>;
using V16u = std::vector<Ipp16u>;
using V32f = std::vector<Ipp32f>;

// The same sources feed both calls with only the scale factor changed, so the two expected rows
// show what scaling alone does.
TEST(IppiAdd, SaturatesAndRoundsScaledSumsToEven) {
    Img<Ipp8u> a(4, 1, 1, {100, 200, 3, 5}), b(4, 1, 1, {100, 100, 0, 0}), d(4, 1, 1);
    // Scale factor 0 leaves the sums as they are, so only the 8-bit range matters: 200 + 100 = 300
    // clamps to 255.
    ASSERT_EQ(ippiAdd_8u_C1RSfs(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), 0),
              ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{200, 255, 3, 5}));
    // Halved: 200/2, 300/2, 1.5 -> 2, 2.5 -> 2.
    ASSERT_EQ(ippiAdd_8u_C1RSfs(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), 1),
              ippStsNoErr);
    // The sum is scaled before it is clamped: 300 / 2 = 150. Clamping to 255 first would give
    // about 127 instead.
    EXPECT_EQ(d.roi(), (V8{100, 150, 2, 2}));
    // One check after both calls covers the writes of both, since the padding samples are filled
    // only when d is constructed.
    EXPECT_TRUE(d.padIntact());
}

// A scale factor of -2 multiplies by 2^2 = 4: (3 + 4) x 4 = 28, 20000 x 4 = 80000 clamps to 32767,
// and (-3 - 6) x 4 = -36.
TEST(IppiAdd, NegativeScaleFactorMultipliesAndSaturates) {
    Img<Ipp16s> a(3, 1, 1, {3, 10000, -3}), b(3, 1, 1, {4, 10000, -6}), d(3, 1, 1);
    ASSERT_EQ(ippiAdd_16s_C1RSfs(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), -2),
              ippStsNoErr);
    EXPECT_EQ(d.roi(), (V16s{28, 32767, -36}));
    // In place: SrcDst = SrcDst + Src; -32768 + -1 saturates.
    Img<Ipp16s> s(2, 1, 1, {-1, 1}), sd(2, 1, 1, {-32768, 32767});
    // The second image is both operand and destination, so its old values are gone afterwards. The
    // other end of the range is covered as well: 32767 + 1 stays at 32767.
    ASSERT_EQ(ippiAdd_16s_C1IRSfs(s.data(), s.step(), sd.data(), sd.step(), s.size(), 0), ippStsNoErr);
    EXPECT_EQ(sd.roi(), (V16s{-32768, 32767}));
}

TEST(IppiAdd, ChannelVariantsLeaveAlphaAndPadding) {
    // Two rows of two four-sample pixels.
    Img<Ipp32f> a(2, 2, 4, {1, 2, 3, 4, 5, 6, 7, 8, 1, 1, 1, 1, 2, 2, 2, 2});
    Img<Ipp32f> b(2, 2, 4, {10, 10, 10, 10, 10, 10, 10, 10, 1, 1, 1, 1, 1, 1, 1, 1});
    // The destination alphas are preset to a different negative value per pixel, so a written
    // alpha and one moved to another pixel would both show up in the comparison below.
    Img<Ipp32f> c4(2, 2, 4), ac4(2, 2, 4, {0, 0, 0, -1, 0, 0, 0, -2, 0, 0, 0, -3, 0, 0, 0, -4});
    ASSERT_EQ(ippiAdd_32f_C4R(a.data(), a.step(), b.data(), b.step(), c4.data(), c4.step(), a.size()), ippStsNoErr);
    ASSERT_EQ(ippiAdd_32f_AC4R(a.data(), a.step(), b.data(), b.step(), ac4.data(), ac4.step(), a.size()),
              ippStsNoErr);
    EXPECT_EQ(c4.roi(), (V32f{11, 12, 13, 14, 15, 16, 17, 18, 2, 2, 2, 2, 3, 3, 3, 3}));
    // Colour samples equal those of the C4 result, but each alpha is the destination's own old
    // value: the first pixel keeps -1 where C4 stored 4 + 10 = 14.
    EXPECT_EQ(ac4.roi(), (V32f{11, 12, 13, -1, 15, 16, 17, -2, 2, 2, 2, -3, 3, 3, 3, -4}));
    EXPECT_TRUE(c4.padIntact());
    EXPECT_TRUE(ac4.padIntact());
    // C3: every sample of three-sample pixels.
    Img<Ipp32f> s3(1, 1, 3, {1, 2, 3}), d3(1, 1, 3, {1, 1, 1});
    ASSERT_EQ(ippiAdd_32f_C3IR(s3.data(), s3.step(), d3.data(), d3.step(), s3.size()), ippStsNoErr);
    EXPECT_EQ(d3.roi(), (V32f{2, 3, 4}));
}

TEST(IppiAdd, IntegerImageIntoFloat) {
    Img<Ipp8u> s8(3, 1, 1, {0, 1, 255});
    Img<Ipp16u> s16(3, 1, 1, {65535, 2, 3});
    Img<Ipp32f> d(3, 1, 1, {0.5f, -1.f, 0.f});
    ASSERT_EQ(ippiAdd_8u32f_C1IR(s8.data(), s8.step(), d.data(), d.step(), s8.size()), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V32f{0.5f, 0.f, 255.f}));
    ASSERT_EQ(ippiAdd_16u32f_C1IR(s16.data(), s16.step(), d.data(), d.step(), s16.size()), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V32f{65535.5f, 2.f, 258.f}));
}

// The operand order is the point here: the result is second source minus first. 3 - 5 = -2, where
// swapped operands would give 2. The other two samples overflow in opposite directions: 32767 +
// 32768 clamps to 32767 and -32768 - 1 clamps to -32768.
TEST(IppiSub, SubtractsTheFirstSourceFromTheSecond) {
    Img<Ipp16s> s1(3, 1, 1, {5, -32768, 1}), s2(3, 1, 1, {3, 32767, -32768}), d(3, 1, 1);
    ASSERT_EQ(ippiSub_16s_C1RSfs(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), s1.size(), 0),
              ippStsNoErr);
    EXPECT_EQ(d.roi(), (V16s{-2, 32767, -32768}));
    Img<Ipp8u> s(3, 1, 1, {10, 20, 1}), sd(3, 1, 1, {15, 10, 4});
    // In the in-place form the destination is the minuend, SrcDst = SrcDst - Src, which keeps the
    // order of the three-image form.
    ASSERT_EQ(ippiSub_8u_C1IRSfs(s.data(), s.step(), sd.data(), sd.step(), s.size(), 1), ippStsNoErr);
    // (15-10)/2 = 2.5 -> 2, (10-20) -> 0, (4-1)/2 = 1.5 -> 2.
    EXPECT_EQ(sd.roi(), (V8{2, 0, 2}));
    // The float form takes no scale factor and does not clamp: 0.5 - 1.5 = -1 and 8 - 2 = 6.
    Img<Ipp32f> f1(2, 1, 1, {1.5f, 2.f}), f2(2, 1, 1, {0.5f, 8.f}), fd(2, 1, 1);
    ASSERT_EQ(ippiSub_32f_C1R(f1.data(), f1.step(), f2.data(), f2.step(), fd.data(), fd.step(), f1.size()),
              ippStsNoErr);
    EXPECT_EQ(fd.roi(), (V32f{-1.f, 6.f}));
}

TEST(IppiMul, ScaledProductsRoundToEven) {
    // 3x5 = 15 -> 7.5 -> 8; 5x5 = 25 -> 12.5 -> 12; 65535 x 65535 needs more than 32 bits.
    Img<Ipp16u> a(4, 1, 1, {3, 5, 65535, 300}), b(4, 1, 1, {5, 5, 65535, 300}), d(4, 1, 1);
    ASSERT_EQ(ippiMul_16u_C1RSfs(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), 1),
              ippStsNoErr);
    // 300 x 300 = 90000 does not fit 16 bits, but its half, 45000, does, so the clamp must come
    // after the scaling. The largest product is still too big when halved and ends at 65535.
    EXPECT_EQ(d.roi(), (V16u{8, 12, 65535, 45000}));
    // A shift of 17 brings even the largest product into range, so here rounding decides each
    // sample. The small products 15 and 25 vanish to 0.
    ASSERT_EQ(ippiMul_16u_C1RSfs(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), a.size(), 17),
              ippStsNoErr);
    // 4294836225 / 2^17 = 32767.0000076 -> 32767; 90000 / 2^17 = 0.69 -> 1.
    EXPECT_EQ(d.roi(), (V16u{0, 0, 32767, 1}));
    // Signed products clamp at both ends: (-32768)^2 is positive and becomes 32767, while -300 x
    // 200 = -60000 becomes -32768.
    Img<Ipp16s> s1(2, 1, 1, {-32768, -300}), s2(2, 1, 1, {-32768, 200}), sd(2, 1, 1);
    ASSERT_EQ(ippiMul_16s_C1RSfs(s1.data(), s1.step(), s2.data(), s2.step(), sd.data(), sd.step(), s1.size(), 0),
              ippStsNoErr);
    EXPECT_EQ(sd.roi(), (V16s{32767, -32768}));
}

TEST(IppiMul, ComplexProducts) {
    // (1 + 2i)(3 + 4i) = 3 - 8 + (4 + 6)i = -5 + 10i. The padding is set to 7 + 7i explicitly, and
    // the parts are compared one by one, which needs no == on Ipp32fc.
    Img<Ipp32fc> s(1, 1, 1, {Ipp32fc{1, 2}}), sd(1, 1, 1, {Ipp32fc{3, 4}}, Ipp32fc{7, 7});
    ASSERT_EQ(ippiMul_32fc_C1IR(s.data(), s.step(), sd.data(), sd.step(), s.size()), ippStsNoErr);
    EXPECT_EQ(sd.buf[0].re, -5.f);
    EXPECT_EQ(sd.buf[0].im, 10.f);
    // One pixel of one channel gives a stride of 3 samples, so buf[1] is the first padding sample.
    EXPECT_EQ(sd.buf[1].re, 7.f);  // padding untouched
}

TEST(IppiDiv, IntegerQuotientsRoundToEvenAndSaturateOnZero) {
    // Denominator first: Dst = Numerator / Denominator.
    Img<Ipp8u> den(6, 1, 1, {0, 0, 3, 2, 2, 4}), num(6, 1, 1, {0, 7, 7, 5, 7, 10}), d(6, 1, 1);
    // A zero divisor yields a warning, not a refusal: every quotient is still written. 0/0 becomes
    // 0 and 7/0 becomes the maximum 255, while 5/2 = 2.5 and 10/4 = 2.5 go to the even 2, and 7/2
    // = 3.5 goes to 4.
    EXPECT_EQ(ippiDiv_8u_C1RSfs(den.data(), den.step(), num.data(), num.step(), d.data(), d.step(), den.size(), 0),
              ippStsDivByZero);
    EXPECT_EQ(d.roi(), (V8{0, 255, 2, 2, 4, 2}));
    Img<Ipp16s> den16(3, 1, 1, {0, -2, 3}), num16(3, 1, 1, {-7, 7, -9}), d16(3, 1, 1);
    EXPECT_EQ(ippiDiv_16s_C1RSfs(den16.data(), den16.step(), num16.data(), num16.step(), d16.data(), d16.step(),
                                 den16.size(), 0),
              ippStsDivByZero);
    // With signed samples the saturated value follows the numerator's sign, so -7/0 gives -32768.
    // 7 / -2 = -3.5 is a tie and goes to the even -4.
    EXPECT_EQ(d16.roi(), (V16s{-32768, -4, -3}));
    // Without a zero divisor the status is clean; scale 1 halves: 9/2 = 4.5 -> 4, 9/6 = 1.5 -> 2.
    Img<Ipp16u> dn(2, 1, 1, {1, 3}), nm(2, 1, 1, {9, 9}), du(2, 1, 1);
    EXPECT_EQ(ippiDiv_16u_C1RSfs(dn.data(), dn.step(), nm.data(), nm.step(), du.data(), du.step(), dn.size(), 1),
              ippStsNoErr);
    EXPECT_EQ(du.roi(), (V16u{4, 2}));
}

TEST(IppiDiv, FloatQuotientsFollowIeee) {
    Img<Ipp32f> den(4, 1, 1, {4, 0, 0, 0}), num(4, 1, 1, {2, 1, -1, 0}), d(4, 1, 1);
    EXPECT_EQ(ippiDiv_32f_C1R(den.data(), den.step(), num.data(), num.step(), d.data(), d.step(), den.size()),
              ippStsDivByZero);
    // Samples are checked by index because the last one is NaN, which equals nothing, itself
    // included, so comparing whole rows would fail. 1/0 and -1/0 give infinities of matching sign
    // and 0/0 gives NaN.
    EXPECT_EQ(d.buf[0], 0.5f);
    EXPECT_EQ(d.buf[1], std::numeric_limits<float>::infinity());
    EXPECT_EQ(d.buf[2], -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(d.buf[3]));
    // In place, and a zero only in the alpha channel of AC4 is not a divisor.
    Img<Ipp32f> q(1, 1, 4, {2, 4, 8, 0}), sd(1, 1, 4, {1, 1, 1, 9});
    // The status is clean although the divisor's alpha is 0, and the destination's alpha stays 9
    // rather than turning infinite.
    EXPECT_EQ(ippiDiv_32f_AC4IR(q.data(), q.step(), sd.data(), sd.step(), q.size()), ippStsNoErr);
    EXPECT_EQ(sd.roi(), (V32f{0.5f, 0.25f, 0.125f, 9}));
}

// Out-of-place forms take the constant after the source image, in-place forms take it first. s is
// only read, so the addition and the subtraction both start from the same samples.
TEST(IppiConstants, AddSubMulDivWithAConstant) {
    Img<Ipp8u> s(3, 1, 1, {250, 3, 10}), d(3, 1, 1);
    ASSERT_EQ(ippiAddC_8u_C1RSfs(s.data(), s.step(), 10, d.data(), d.step(), s.size(), 0), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{255, 13, 20}));
    // 3 - 5 is negative and clamps to 0; the other two differences are ties once halved.
    ASSERT_EQ(ippiSubC_8u_C1RSfs(s.data(), s.step(), 5, d.data(), d.step(), s.size(), 1), ippStsNoErr);
    EXPECT_EQ(d.roi(), (V8{122, 0, 2}));  // 245/2 = 122.5 -> 122, 5/2 = 2.5 -> 2
    Img<Ipp16u> u(2, 1, 1, {30000, 7});
    // 30000 x 3 = 90000 clamps to 65535.
    ASSERT_EQ(ippiMulC_16u_C1IRSfs(3, u.data(), u.step(), u.size(), 0), ippStsNoErr);
    EXPECT_EQ(u.roi(), (V16u{65535, 21}));
    Img<Ipp16s> n(3, 1, 1, {-5, 7, 5}), q(3, 1, 1);
    // These ties tell the rounding modes apart: truncation would give 3 for 7/2, and rounding
    // halves away from zero would give -3 and 3 for -5/2 and 5/2.
    ASSERT_EQ(ippiDivC_16s_C1RSfs(n.data(), n.step(), 2, q.data(), q.step(), n.size(), 0), ippStsNoErr);
    EXPECT_EQ(q.roi(), (V16s{-2, 4, 2}));  // -2.5 -> -2, 3.5 -> 4, 2.5 -> 2
    Img<Ipp32f> f(2, 1, 3, {1, 1, 1, 2, 2, 2});
    // The three-channel form reads one constant per channel, reused for each pixel: the second
    // pixel becomes 2 x 2, 2 x 3, 2 x 4.
    const Ipp32f v[3] = {2, 3, 4};
    ASSERT_EQ(ippiMulC_32f_C3IR(v, f.data(), f.step(), f.size()), ippStsNoErr);
    EXPECT_EQ(f.roi(), (V32f{2, 3, 4, 4, 6, 8}));
    EXPECT_TRUE(f.padIntact());
}

// A zero constant is an error, unlike a zero sample in a divisor image, which only warns. The
// destination is preset to 9 so that a partial write would be seen.
TEST(IppiConstants, ZeroConstantDivisorIsRefusedAndNothingWritten) {
    Img<Ipp8u> s(2, 1, 1, {1, 2}), d(2, 1, 1, {9, 9});
    EXPECT_EQ(ippiDivC_8u_C1RSfs(s.data(), s.step(), 0, d.data(), d.step(), s.size(), 0), ippStsDivByZeroErr);
    EXPECT_EQ(d.roi(), (V8{9, 9}));
    Img<Ipp32f> f(2, 1, 1, {1, 2});
    // The float form refuses too, although IEEE division by zero would have a defined result.
    // Being in place, it must leave the source samples as they were.
    EXPECT_EQ(ippiDivC_32f_C1IR(0.f, f.data(), f.step(), f.size()), ippStsDivByZeroErr);
    EXPECT_EQ(f.roi(), (V32f{1, 2}));
}

TEST(IppiArith, ArgumentStatuses) {
    Img<Ipp8u> a(2, 2, 1), d(2, 2, 1);
    // Each row breaks exactly one argument and keeps the others valid, so the status can only come
    // from that argument.
    struct Case {
        const Ipp8u* src;
        int srcStep;
        IppiSize size;
        IppStatus expected;
    } cases[] = {
        {nullptr, a.step(), a.size(), ippStsNullPtrErr},
        {a.data(), a.step(), IppiSize{0, 2}, ippStsSizeErr},
        {a.data(), a.step(), IppiSize{2, -1}, ippStsSizeErr},
        {a.data(), 0, a.size(), ippStsStepErr},
    };
    for (const Case& c : cases) {
        // The two-image and the constant form must report the same status for the same bad
        // argument. The second source is a valid image throughout.
        EXPECT_EQ(ippiAdd_8u_C1RSfs(c.src, c.srcStep, a.data(), a.step(), d.data(), d.step(), c.size, 0), c.expected);
        EXPECT_EQ(ippiMulC_8u_C1RSfs(c.src, c.srcStep, 2, d.data(), d.step(), c.size, 0), c.expected);
    }
    // Here the constants and the image are both null while the size is valid.
    EXPECT_EQ(ippiMulC_32f_C3IR(nullptr, nullptr, 4, IppiSize{1, 1}), ippStsNullPtrErr);
}

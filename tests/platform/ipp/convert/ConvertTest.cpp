// Type conversion of runs and regions, the integer steps of the conversion chains,
// matrix copies and bit reduction, on hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {

// Small inputs with known results are pushed through the conversion calls, and both the status and
// the samples are compared. The rounding tests share one table-driven helper, which repeats the
// cases over a longer run and picks the expected column by mode. The region tests add byte steps,
// channel layouts and destination samples that must survive. Refusal tests pass one bad argument
// at a time and then look at an output sample to see that it kept its old value.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const double kNaNd = std::numeric_limits<double>::quiet_NaN();
const double kInfd = std::numeric_limits<double>::infinity();

// Expected results are stored after saturation to the destination type. Plain int is wide enough
// for the unsigned 16-bit and signed 32-bit limits alike.
struct RoundCase {
    float x;
    int zero, near, financial;
};

// Runs one float -> integer conversion for every rounding mode and compares with
// the expected column of each case. The cases repeat over a run of 53 elements, so
// each one meets every lane of the vector loop and the element-wise tail.
template <class D, class F>
void CheckModes(F convert, const std::vector<RoundCase>& cases) {
    // With the 15 cases of the 8u table, 53 elements make three full rounds plus the first eight
    // cases again.
    const int n = 53;
    const int k = static_cast<int>(cases.size());
    std::vector<float> src;
    for (int i = 0; i < n; ++i) src.push_back(cases[i % k].x);
    // This order must agree with the column choice below: index 0 reads zero, 1 reads near and 2
    // reads financial.
    const IppRoundMode modes[3] = {ippRndZero, ippRndNear, ippRndFinancial};
    for (int m = 0; m < 3; ++m) {
        // No case expects 77, so an element the conversion skipped is reported as a mismatch.
        std::vector<D> dst(n, D(77));
        // The last argument is the scale factor, and 0 leaves the values unscaled. A failed
        // assertion returns from this helper only, and the calling test goes on with its next
        // table.
        ASSERT_EQ(convert(src.data(), dst.data(), n, modes[m], 0), ippStsNoErr);
        for (int i = 0; i < n; ++i) {
            const RoundCase& c = cases[i % k];
            const int want = m == 0 ? c.zero : (m == 1 ? c.near : c.financial);
            // The cast makes an 8-bit result print as a number instead of a character.
            EXPECT_EQ(static_cast<int>(dst[i]), want) << "x = " << c.x << ", mode " << m << ", element " << i;
        }
    }
}

}  // namespace

// The halves tell the modes apart: 2.5 gives 2 when cut, 2 when rounded to even and 3 when rounded
// away from zero. Rounding comes before the limit is applied, so 254.5 may still reach 255, while
// 255.5 stays at 255 in all modes. Negative values end at 0 and NaN becomes 0.
TEST(IppsConvertRounding, FloatTo8u) {
    CheckModes<Ipp8u>(ippsConvert_32f8u_Sfs, {
                                                  {-1.0f, 0, 0, 0},
                                                  {-0.5f, 0, 0, 0},
                                                  {0.4f, 0, 0, 0},
                                                  {0.5f, 0, 0, 1},
                                                  {1.5f, 1, 2, 2},
                                                  {2.5f, 2, 2, 3},
                                                  {2.7f, 2, 3, 3},
                                                  {127.5f, 127, 128, 128},
                                                  {254.5f, 254, 254, 255},
                                                  {255.0f, 255, 255, 255},
                                                  {255.5f, 255, 255, 255},
                                                  {300.0f, 255, 255, 255},
                                                  {kNaN, 0, 0, 0},
                                                  {kInf, 255, 255, 255},
                                                  {-kInf, 0, 0, 0},
                                              });
}

// Negative halves show that the financial mode moves away from zero, not upwards: -2.5 becomes -3
// while the other two modes give -2.
TEST(IppsConvertRounding, FloatToSignedTypes) {
    // At the lower end -127.5 is cut to -127, but both rounding modes reach -128. -128.5 lies
    // outside the range whichever way it is rounded and is held at -128.
    CheckModes<Ipp8s>(ippsConvert_32f8s_Sfs, {
                                                  {-128.5f, -128, -128, -128},
                                                  {-127.5f, -127, -128, -128},
                                                  {-2.5f, -2, -2, -3},
                                                  {-0.5f, 0, 0, -1},
                                                  {126.5f, 126, 126, 127},
                                                  {127.5f, 127, 127, 127},
                                                  {kNaN, 0, 0, 0},
                                                  {-kInf, -128, -128, -128},
                                              });
    CheckModes<Ipp16s>(ippsConvert_32f16s_Sfs, {
                                                    {-32768.5f, -32768, -32768, -32768},
                                                    {-3.5f, -3, -4, -4},
                                                    {-2.7f, -2, -3, -3},
                                                    {0.5f, 0, 0, 1},
                                                    {32766.5f, 32766, 32766, 32767},
                                                    {32767.5f, 32767, 32767, 32767},
                                                    {1e9f, 32767, 32767, 32767},
                                                    {kNaN, 0, 0, 0},
                                                    {kInf, 32767, 32767, 32767},
                                                });
    // 32767.5 rounds to 32768, a value only the unsigned type can hold. A path that saturated to
    // signed 16 bits first would stop at 32767.
    CheckModes<Ipp16u>(ippsConvert_32f16u_Sfs, {
                                                    {-0.7f, 0, 0, 0},
                                                    {32767.5f, 32767, 32768, 32768},
                                                    {65534.5f, 65534, 65534, 65535},
                                                    {65535.5f, 65535, 65535, 65535},
                                                    {kNaN, 0, 0, 0},
                                                });
}

TEST(IppsConvertRounding, FloatAndDoubleTo32s) {
    // 2147483520 is the largest float below 2^31, so it must come through unchanged. The next
    // float is 2^31 itself, which no longer fits and becomes INT32_MAX, whereas -2^31 fits
    // exactly.
    CheckModes<Ipp32s>(ippsConvert_32f32s_Sfs, {
                                                    {2.7f, 2, 3, 3},
                                                    {-2.7f, -2, -3, -3},
                                                    {-1.5f, -1, -2, -2},
                                                    {-0.5f, 0, 0, -1},
                                                    {2147483520.0f, 2147483520, 2147483520, 2147483520},
                                                    {2147483648.0f, INT32_MAX, INT32_MAX, INT32_MAX},
                                                    {-2147483648.0f, INT32_MIN, INT32_MIN, INT32_MIN},
                                                    {-3e9f, INT32_MIN, INT32_MIN, INT32_MIN},
                                                    {kNaN, 0, 0, 0},
                                                    {kInf, INT32_MAX, INT32_MAX, INT32_MAX},
                                                });
    // A double can hold halves right next to the 32-bit limits, which a float cannot. 2147483646.5
    // goes to the even 2147483646 or away to 2147483647; 2147483647.5 would round to 2^31 and is
    // saturated.
    const double src[] = {2.5, 3.5, -2.5, 1e10, -1e10, 2147483646.5, 2147483647.5, -2147483648.5, kNaNd, -kInfd};
    const Ipp32s nearEven[] = {2, 4, -2, INT32_MAX, INT32_MIN, 2147483646, INT32_MAX, INT32_MIN, 0, INT32_MIN};
    const Ipp32s zero[] = {2, 3, -2, INT32_MAX, INT32_MIN, 2147483646, INT32_MAX, INT32_MIN, 0, INT32_MIN};
    const Ipp32s away[] = {3, 4, -3, INT32_MAX, INT32_MIN, 2147483647, INT32_MAX, INT32_MIN, 0, INT32_MIN};
    // One buffer serves all three modes. The first three elements tell them apart: 2, 4, -2 for
    // nearest, 2, 3, -2 for truncation and 3, 4, -3 for financial, so results left over from the
    // previous call would not pass.
    Ipp32s dst[10];
    ASSERT_EQ(ippsConvert_64f32s_Sfs(src, dst, 10, ippRndNear, 0), ippStsNoErr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst[i], nearEven[i]) << src[i];
    ASSERT_EQ(ippsConvert_64f32s_Sfs(src, dst, 10, ippRndZero, 0), ippStsNoErr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst[i], zero[i]) << src[i];
    ASSERT_EQ(ippsConvert_64f32s_Sfs(src, dst, 10, ippRndFinancial, 0), ippStsNoErr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst[i], away[i]) << src[i];
}

// The result is the source divided by 2 to the power of the scale factor, then rounded. Dividing
// first creates the halves that make the rounding visible.
TEST(IppsConvertRounding, ScaleFactorDividesByPowersOfTwo) {
    const float src[] = {5.0f, 7.0f, -5.0f, 3.0f};
    Ipp16s dst[4];
    // 2.5 -> 2, 3.5 -> 4, -2.5 -> -2 (halves to even), 1.5 -> 2.
    ASSERT_EQ(ippsConvert_32f16s_Sfs(src, dst, 4, ippRndNear, 1), ippStsNoErr);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[1], 4);
    EXPECT_EQ(dst[2], -2);
    EXPECT_EQ(dst[3], 2);
    ASSERT_EQ(ippsConvert_32f16s_Sfs(src, dst, 4, ippRndNear, -2), ippStsNoErr);
    // A negative factor multiplies: -2 means times 4, so 5 becomes 20.
    EXPECT_EQ(dst[0], 20);
    EXPECT_EQ(dst[2], -20);
    // 3e9 exceeds the 32-bit range, but a quarter of it fits. Scaling must therefore come before
    // saturation; the other order would give 2147483647 / 4, rounded to 536870912.
    const double big[] = {3e9};
    Ipp32s out[1];
    ASSERT_EQ(ippsConvert_64f32s_Sfs(big, out, 1, ippRndNear, 2), ippStsNoErr);
    EXPECT_EQ(out[0], 750000000);
}

// Conversions to a type that can hold every source value must be exact. The others are checked at
// the point where they have to round or saturate.
TEST(IppsConvert, WideningAndNarrowingKeepValues) {
    const Ipp8u u8[] = {0, 255};
    const Ipp8s s8[] = {-128, 127};
    const Ipp16u u16[] = {0, 65535};
    const Ipp16s s16[] = {-32768, 32767};
    float f[2];
    ASSERT_EQ(ippsConvert_8u32f(u8, f, 2), ippStsNoErr);
    EXPECT_EQ(f[1], 255.0f);
    ASSERT_EQ(ippsConvert_8s32f(s8, f, 2), ippStsNoErr);
    EXPECT_EQ(f[0], -128.0f);
    ASSERT_EQ(ippsConvert_16u32f(u16, f, 2), ippStsNoErr);
    EXPECT_EQ(f[1], 65535.0f);
    ASSERT_EQ(ippsConvert_16s32f(s16, f, 2), ippStsNoErr);
    EXPECT_EQ(f[0], -32768.0f);

    // 2^24 + 1 rounds to the even 2^24; 2^31 - 1 becomes 2^31.
    const Ipp32s s32[] = {16777217, 16777219, INT32_MAX, INT32_MIN};
    float g[4];
    ASSERT_EQ(ippsConvert_32s32f(s32, g, 4), ippStsNoErr);
    EXPECT_EQ(g[0], 16777216.0f);
    // 2^24 + 3 lies halfway between the floats 16777218 and 16777220, and the tie goes to the one
    // with the even significand. Together with the first element this shows ties resolved once
    // downwards and once upwards.
    EXPECT_EQ(g[1], 16777220.0f);
    EXPECT_EQ(g[2], 2147483648.0f);
    EXPECT_EQ(g[3], -2147483648.0f);
    double d[4];
    ASSERT_EQ(ippsConvert_32s64f(s32, d, 4), ippStsNoErr);
    // A double has 53 significant bits, so each 32-bit integer survives exactly.
    EXPECT_EQ(d[0], 16777217.0);
    EXPECT_EQ(d[2], 2147483647.0);

    // Narrowing has to round 0.1 to the nearest float, turn finite values beyond the float range
    // into infinities, and keep NaN.
    const double wide[] = {0.1, 1e300, -1e300, kNaNd, -0.0};
    float narrow[5];
    ASSERT_EQ(ippsConvert_64f32f(wide, narrow, 5), ippStsNoErr);
    EXPECT_EQ(narrow[0], 0.1f);
    EXPECT_EQ(narrow[1], kInf);
    EXPECT_EQ(narrow[2], -kInf);
    EXPECT_TRUE(std::isnan(narrow[3]));
    // The sign bit is read directly because -0.0 == 0.0 would hold for either sign.
    EXPECT_TRUE(std::signbit(narrow[4]));

    Ipp16s w[2];
    ASSERT_EQ(ippsConvert_8s16s(s8, w, 2), ippStsNoErr);
    EXPECT_EQ(w[0], -128);
    EXPECT_EQ(w[1], 127);
    // Values outside 16 bits are held at the limits. Dropping the upper bits instead would turn
    // 40000 into -25536.
    const Ipp32s s32b[] = {40000, -40000, -7};
    Ipp16s sat[3];
    ASSERT_EQ(ippsConvert_32s16s(s32b, sat, 3), ippStsNoErr);
    EXPECT_EQ(sat[0], 32767);
    EXPECT_EQ(sat[1], -32768);
    EXPECT_EQ(sat[2], -7);

    double e[3];
    const Ipp16s h[] = {-32768, 5, 3};
    ASSERT_EQ(ippsConvert_16s64f_Sfs(h, e, 3, 0), ippStsNoErr);
    EXPECT_EQ(e[0], -32768.0);
    // The scale factor divides here as well, but the result is a double, so the fraction stays: 5
    // / 4 = 1.25. With -1 the value is doubled, and 3 becomes 6.
    ASSERT_EQ(ippsConvert_16s64f_Sfs(h, e, 3, 2), ippStsNoErr);
    EXPECT_EQ(e[1], 1.25);
    ASSERT_EQ(ippsConvert_16s64f_Sfs(h, e, 3, -1), ippStsNoErr);
    EXPECT_EQ(e[2], 6.0);
}

// A length of zero is refused like a negative one, not treated as an empty run that succeeds. The
// rounding mode is checked as well: 9 is none of the three used above.
TEST(IppsConvert, Refusals) {
    float f[2] = {1, 2};
    Ipp8u b[2] = {7, 7};
    EXPECT_EQ(ippsConvert_8u32f(nullptr, f, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippsConvert_8u32f(b, f, 0), ippStsSizeErr);
    EXPECT_EQ(ippsConvert_32f8u_Sfs(f, nullptr, 2, ippRndNear, 0), ippStsNullPtrErr);
    EXPECT_EQ(ippsConvert_32f8u_Sfs(f, b, -1, ippRndNear, 0), ippStsSizeErr);
    EXPECT_EQ(ippsConvert_32f8u_Sfs(f, b, 2, static_cast<IppRoundMode>(9), 0), ippStsNotSupportedModeErr);
    EXPECT_EQ(b[0], 7);  // nothing written
}

TEST(IppiConvert, RegionsKeepTheRestAndTheAlpha) {
    // 2 x 2 region of a 3-pixel-wide C1 source into a 4-wide destination.
    const Ipp16u src[6] = {0, 300, 9, 255, 65535, 9};
    Ipp8u dst[8];
    for (Ipp8u& d : dst) d = 1;
    ASSERT_EQ(ippiConvert_16u8u_C1R(src, 6, dst, 4, IppiSize{2, 2}), ippStsNoErr);
    const Ipp8u want[8] = {0, 255, 1, 1, 255, 255, 1, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(dst[i], want[i]) << i;

    // AC4: three samples converted, the alpha of the destination kept.
    const Ipp8u rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The alpha positions hold -1 and -2, which no 8-bit source can produce, so a write to them
    // cannot go unnoticed.
    float out[8] = {0, 0, 0, -1, 0, 0, 0, -2};
    ASSERT_EQ(ippiConvert_8u32f_AC4R(rgba, 8, out, 32, IppiSize{2, 1}), ippStsNoErr);
    const float wantAc4[8] = {1, 2, 3, -1, 5, 6, 7, -2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], wantAc4[i]) << i;
    // The C4 form on the same buffers does convert the fourth sample, which replaces the -2 with
    // 8.
    ASSERT_EQ(ippiConvert_8u32f_C4R(rgba, 8, out, 32, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(out[7], 8.0f);

    // C3 converts 3 x width samples per row.
    const Ipp8s s3[6] = {-128, -1, 0, 1, 2, 127};
    float f3[6] = {};
    ASSERT_EQ(ippiConvert_8s32f_C3R(s3, 6, f3, 24, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(f3[0], -128.0f);
    EXPECT_EQ(f3[5], 127.0f);
}

// These pairs take no rounding mode, since integers go to integers. What matters is saturation
// when the destination is narrower or unsigned, and the right kind of extension when it is wider.
TEST(IppiConvert, ValueKeepingPairs) {
    const Ipp32s s32[4] = {-7, 0, 255, 300};
    Ipp8u u8[4];
    ASSERT_EQ(ippiConvert_32s8u_C1R(s32, 16, u8, 4, IppiSize{4, 1}), ippStsNoErr);
    EXPECT_EQ(u8[0], 0);
    EXPECT_EQ(u8[2], 255);
    EXPECT_EQ(u8[3], 255);

    const Ipp16s s16[4] = {-32768, -1, 0, 32767};
    Ipp16u u16[4];
    // Negative input becomes 0 in the unsigned type. Copying the bits would make -1 into 65535.
    ASSERT_EQ(ippiConvert_16s16u_C1Rs(s16, 8, u16, 8, IppiSize{4, 1}), ippStsNoErr);
    EXPECT_EQ(u16[0], 0);
    EXPECT_EQ(u16[1], 0);
    EXPECT_EQ(u16[3], 32767);
    Ipp8u b[4];
    ASSERT_EQ(ippiConvert_16s8u_C1R(s16, 8, b, 4, IppiSize{4, 1}), ippStsNoErr);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[3], 255);
    Ipp32s w[4];
    ASSERT_EQ(ippiConvert_16s32s_C1R(s16, 8, w, 16, IppiSize{4, 1}), ippStsNoErr);
    EXPECT_EQ(w[0], -32768);
    // The unsigned source must be extended with zeros. Extending the sign would turn 65535 into
    // -1.
    const Ipp16u big[2] = {65535, 1};
    ASSERT_EQ(ippiConvert_16u32s_C1R(big, 4, w, 8, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(w[0], 65535);

    const Ipp8u u[3] = {0, 128, 255};
    Ipp16s s[3];
    Ipp16u us[3];
    Ipp32s i32[3];
    ASSERT_EQ(ippiConvert_8u16s_C1R(u, 3, s, 6, IppiSize{3, 1}), ippStsNoErr);
    ASSERT_EQ(ippiConvert_8u16u_C1R(u, 3, us, 6, IppiSize{3, 1}), ippStsNoErr);
    // One three-channel pixel covers the same three samples that the calls above treat as three
    // single-channel pixels.
    ASSERT_EQ(ippiConvert_8u32s_C3R(u, 3, i32, 12, IppiSize{1, 1}), ippStsNoErr);
    EXPECT_EQ(s[2], 255);
    EXPECT_EQ(us[1], 128);
    EXPECT_EQ(i32[2], 255);
}

TEST(IppiConvert, FloatRegionsTakeTheRoundingMode) {
    const float src[4] = {2.5f, 3.5f, -0.4f, 65535.6f};
    Ipp16u dst[4];
    ASSERT_EQ(ippiConvert_32f16u_C1R(src, 16, dst, 8, IppiSize{4, 1}, ippRndNear), ippStsNoErr);
    EXPECT_EQ(dst[0], 2);
    EXPECT_EQ(dst[1], 4);
    EXPECT_EQ(dst[2], 0);
    EXPECT_EQ(dst[3], 65535);
    ASSERT_EQ(ippiConvert_32f16u_C1R(src, 16, dst, 8, IppiSize{4, 1}, ippRndZero), ippStsNoErr);
    EXPECT_EQ(dst[1], 3);
    Ipp8u b[4] = {9, 9, 9, 9};
    // Financial rounding takes 2.5 to 3, where the nearest mode above gave 2. The fourth source
    // sample, 65535.6, sits in the alpha position, so the 9 remains.
    ASSERT_EQ(ippiConvert_32f8u_AC4R(src, 16, b, 4, IppiSize{1, 1}, ippRndFinancial), ippStsNoErr);
    EXPECT_EQ(b[0], 3);
    EXPECT_EQ(b[1], 4);
    EXPECT_EQ(b[2], 0);
    EXPECT_EQ(b[3], 9);
}

// Either dimension being zero is a size error, and a step of zero or below is a step error on the
// source and the destination side alike.
TEST(IppiConvert, Refusals) {
    float f[4] = {};
    Ipp8u b[4] = {5, 5, 5, 5};
    EXPECT_EQ(ippiConvert_32f8u_C1R(nullptr, 16, b, 4, IppiSize{4, 1}, ippRndNear), ippStsNullPtrErr);
    EXPECT_EQ(ippiConvert_32f8u_C1R(f, 16, b, 4, IppiSize{0, 1}, ippRndNear), ippStsSizeErr);
    EXPECT_EQ(ippiConvert_32f8u_C1R(f, 16, b, 4, IppiSize{4, 0}, ippRndNear), ippStsSizeErr);
    EXPECT_EQ(ippiConvert_32f8u_C1R(f, 0, b, 4, IppiSize{4, 1}, ippRndNear), ippStsStepErr);
    EXPECT_EQ(ippiConvert_32f8u_C1R(f, 16, b, 4, IppiSize{4, 1}, static_cast<IppRoundMode>(-1)),
              ippStsNotSupportedModeErr);
    // Here the buffers swap roles, with the float array as the destination, so the negative step
    // is the destination's.
    EXPECT_EQ(ippiConvert_8u32f_C1R(b, 4, f, -16, IppiSize{4, 1}), ippStsStepErr);
    EXPECT_EQ(b[0], 5);
}

// These in-place steps saturate instead of wrapping: 32767 + 1 stays 32767. The results carry over
// to the next call, so after the first addition the array is 32767, -32767, 6.
TEST(ConversionSteps, AddMultiplyThreshold) {
    Ipp16s a[3] = {32767, -32768, 5};
    ASSERT_EQ(ippsAddC_16s_I(1, a, 3), ippStsNoErr);
    EXPECT_EQ(a[0], 32767);
    EXPECT_EQ(a[1], -32767);
    // -32767 - 128 falls below the range and is held at -32768, while 6 - 128 = -122 is an
    // ordinary sum.
    ASSERT_EQ(ippsAddC_16s_I(-128, a, 3), ippStsNoErr);
    EXPECT_EQ(a[1], -32768);
    EXPECT_EQ(a[2], -122);

    Ipp16u m[4] = {255, 300, 3, 5};
    // Multiplying by 257 stretches 0..255 exactly over 0..65535, since 255 x 257 = 65535. 300 x
    // 257 = 77100 no longer fits and is saturated.
    ASSERT_EQ(ippsMulC_16u_ISfs(257, m, 4, 0), ippStsNoErr);
    EXPECT_EQ(m[0], 65535);
    EXPECT_EQ(m[1], 65535);
    EXPECT_EQ(m[2], 771);
    Ipp16u h[3] = {3, 5, 65535};
    // 1.5 -> 2, 2.5 -> 2 (halves to even), 65535 / 2 = 32767.5 -> 32768.
    ASSERT_EQ(ippsMulC_16u_ISfs(1, h, 3, 1), ippStsNoErr);
    EXPECT_EQ(h[0], 2);
    EXPECT_EQ(h[1], 2);
    EXPECT_EQ(h[2], 32768);

    // Two thresholds in a row clamp to -128..127. The first cuts values above 127 and writes to t;
    // the second works on t in place, so it must come after. 300 ends at 127 and -300 at -128,
    // while 5 and 127 pass both unchanged.
    const Ipp16s s[4] = {300, -300, 5, 127};
    Ipp16s t[4];
    ASSERT_EQ(ippsThreshold_16s(s, t, 4, 127, ippCmpGreater), ippStsNoErr);
    ASSERT_EQ(ippsThreshold_16s_I(t, 4, -128, ippCmpLess), ippStsNoErr);
    EXPECT_EQ(t[0], 127);
    EXPECT_EQ(t[1], -128);
    EXPECT_EQ(t[2], 5);
    EXPECT_EQ(t[3], 127);
    // Only the less and greater comparisons are exercised as valid modes; equality is refused as a
    // mode error.
    EXPECT_EQ(ippsThreshold_16s_I(t, 4, 0, ippCmpEq), ippStsNotSupportedModeErr);
    EXPECT_EQ(ippsMulC_16u_ISfs(2, nullptr, 4, 0), ippStsNullPtrErr);
    EXPECT_EQ(ippsAddC_16s_I(2, t, 0), ippStsSizeErr);
}

// The strides are byte distances between matrices, rows and elements, in that order. The
// destination's element stride is the size of a complex number, so writing plain floats from the
// first real part steps over each imaginary part.
TEST(IppmCopy, RealValuesIntoComplexParts) {
    // 2 x 2 floats (row step 12 bytes) into the real parts of a 2 x 2 complex image
    // (row step 24 bytes); the imaginary parts stay.
    const float src[6] = {1, 2, 99, 3, 4, 99};
    Ipp32fc dst[6];
    for (Ipp32fc& c : dst) c = Ipp32fc{-1, -2};
    ASSERT_EQ(ippmCopy_ma_32f_SS(src, 0, 12, 4, &dst[0].re, 0, 24, 8, 2, 2, 1), ippStsNoErr);
    EXPECT_EQ(dst[0].re, 1);
    EXPECT_EQ(dst[1].re, 2);
    // The third complex value of the row is padding, beyond the width of 2, and must keep its -1.
    EXPECT_EQ(dst[2].re, -1);
    EXPECT_EQ(dst[3].re, 3);
    EXPECT_EQ(dst[4].re, 4);
    for (const Ipp32fc& c : dst) EXPECT_EQ(c.im, -2);

    const double d[2] = {0.5, -0.25};
    Ipp64fc z[2] = {};
    // The same copy in double precision: elements 8 bytes apart land 16 bytes apart. Width is 2
    // and height 1, so the second value arrives in z[1].re.
    ASSERT_EQ(ippmCopy_ma_64f_SS(d, 0, 16, 8, &z[0].re, 0, 32, 16, 2, 1, 1), ippStsNoErr);
    EXPECT_EQ(z[1].re, -0.25);
    EXPECT_EQ(ippmCopy_ma_64f_SS(d, 0, 16, 8, &z[0].re, 0, 32, 16, 0, 1, 1), ippStsSizeErr);
    // An element stride of zero has its own status, distinct from the size error for a zero width.
    EXPECT_EQ(ippmCopy_ma_64f_SS(d, 0, 16, 0, &z[0].re, 0, 32, 16, 2, 1, 1), ippStsStrideErr);
    EXPECT_EQ(ippmCopy_ma_64f_SS(nullptr, 0, 16, 8, &z[0].re, 0, 32, 16, 2, 1, 1), ippStsNullPtrErr);
}

TEST(IppiReduceBits, NearestLevels) {
    // 3 levels of 8u are 0, 128 (127.5 to even) and 255; 63.75 is the boundary.
    const Ipp8u src[6] = {0, 63, 64, 191, 192, 255};
    Ipp8u dst[6];
    ASSERT_EQ(ippiReduceBits_8u_C1R(src, 6, dst, 6, IppiSize{6, 1}, 0, ippDitherNone, 3), ippStsNoErr);
    const Ipp8u want[6] = {0, 0, 128, 128, 255, 255};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst[i], want[i]) << i;
    // 256 levels keep every value.
    ASSERT_EQ(ippiReduceBits_8u_C1R(src, 6, dst, 6, IppiSize{6, 1}, 0, ippDitherNone, 256), ippStsNoErr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(dst[i], src[i]);

    // Signed samples are measured from the lower end of their range. -1 lies 32767 steps above
    // -32768, just under half of 65535, so with two levels it goes down.
    const Ipp16s s[3] = {-32768, -1, 32767};
    Ipp16s d[3];
    ASSERT_EQ(ippiReduceBits_16s_C1R(s, 6, d, 6, IppiSize{3, 1}, 0, ippDitherNone, 2), ippStsNoErr);
    EXPECT_EQ(d[0], -32768);
    EXPECT_EQ(d[1], -32768);
    EXPECT_EQ(d[2], 32767);

    // Floats are taken on a scale from 0 to 1, and values outside it are clamped. Exactly 0.5 goes
    // to the upper of two levels.
    const float f[4] = {-0.5f, 0.49f, 0.5f, 2.0f};
    Ipp16u u[4];
    ASSERT_EQ(ippiReduceBits_32f16u_C1R(f, 16, u, 8, IppiSize{4, 1}, 0, ippDitherNone, 2), ippStsNoErr);
    EXPECT_EQ(u[0], 0);
    EXPECT_EQ(u[1], 0);
    EXPECT_EQ(u[2], 65535);
    EXPECT_EQ(u[3], 65535);
}

// With two levels a pixel can only be 0 or 255, so the grey value 64 has to survive as the share
// of set pixels, for each dither type.
TEST(IppiReduceBits, DitheringKeepsTheMeanAndUsesOnlyLevels) {
    const int w = 32, h = 32;
    std::vector<Ipp8u> src(w * h, 64), dst(w * h);
    const IppiDitherType types[] = {ippDitherFS, ippDitherJJN, ippDitherStucki, ippDitherBayer};
    for (IppiDitherType t : types) {
        ASSERT_EQ(ippiReduceBits_8u_C1R(src.data(), w, dst.data(), w, IppiSize{w, h}, 0, t, 2), ippStsNoErr);
        double sum = 0;
        for (Ipp8u v : dst) {
            EXPECT_TRUE(v == 0 || v == 255);
            sum += v;
        }
        // A quarter of the pixels is set (64 / 255 of them, within a few pixels).
        EXPECT_NEAR(sum / (w * h), 64.0, 4.0) << "type " << t;
    }
    // Bayer on a constant 4 x 4 tile sets exactly round(16 x 64 / 255) = 4 pixels.
    ASSERT_EQ(ippiReduceBits_8u_C1R(src.data(), w, dst.data(), w, IppiSize{4, 4}, 0, ippDitherBayer, 2),
              ippStsNoErr);
    // The step is still the full 32 bytes, so the tile is counted with y * w. The rest of the
    // buffer holds output of the previous call and is left out.
    int set = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) set += dst[y * w + x] == 255;
    EXPECT_EQ(set, 4);
}

// Two calls with equal arguments must give equal noise. The outputs start with different fillers,
// 1 and 2, so the comparison cannot pass on samples that were never written.
TEST(IppiReduceBits, NoiseRepeatsAndAlphaStays) {
    const int w = 8;
    std::vector<Ipp16u> src(w * 4, 30000), a(w * 4, 1), b(w * 4, 2);
    // The source alpha is 7, unlike the destination's 1, so copying it or reducing it would be
    // noticed.
    for (int i = 3; i < w * 4; i += 4) src[i] = 7;
    ASSERT_EQ(ippiReduceBits_16u_AC4R(src.data(), w * 8, a.data(), w * 8, IppiSize{w, 1}, 100, ippDitherNone, 4),
              ippStsNoErr);
    ASSERT_EQ(ippiReduceBits_16u_AC4R(src.data(), w * 8, b.data(), w * 8, IppiSize{w, 1}, 100, ippDitherNone, 4),
              ippStsNoErr);
    for (int i = 0; i < w * 4; ++i) {
        if (i % 4 == 3) {
            EXPECT_EQ(a[i], 1);
        } else {
            EXPECT_EQ(a[i], b[i]);
            // Four levels of 16 bits are 0, 21845, 43690 and 65535. 30000 lies between the middle
            // two, and even full noise may only choose between these neighbours.
            EXPECT_TRUE(a[i] == 21845 || a[i] == 43690) << a[i];
        }
    }
}

// At least two levels are needed, and at most as many as the sample type has values: 256 for 8
// bits, 65536 for 16. Noise is a percentage from 0 to 100. The calls use one buffer as source and
// destination, so a refused call that wrote anything could change the input.
TEST(IppiReduceBits, Refusals) {
    Ipp8u p[4] = {1, 2, 3, 4};
    const IppiSize one{4, 1};
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, p, 4, one, 0, ippDitherNone, 1), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, p, 4, one, 0, ippDitherNone, 257), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, p, 4, one, 101, ippDitherNone, 2), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, p, 4, one, -1, ippDitherNone, 2), ippStsOutOfRangeErr);
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, p, 4, one, 0, static_cast<IppiDitherType>(5), 2),
              ippStsNotSupportedModeErr);
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, nullptr, 4, one, 0, ippDitherNone, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippiReduceBits_8u_C1R(p, 4, p, 4, IppiSize{0, 1}, 0, ippDitherNone, 2), ippStsSizeErr);
    Ipp16u q[1] = {0};
    EXPECT_EQ(ippiReduceBits_16u_C1R(q, 2, q, 2, IppiSize{1, 1}, 0, ippDitherNone, 65536), ippStsNoErr);
    EXPECT_EQ(ippiReduceBits_16u_C1R(q, 2, q, 2, IppiSize{1, 1}, 0, ippDitherNone, 65537), ippStsOutOfRangeErr);
    EXPECT_EQ(p[0], 1);
}

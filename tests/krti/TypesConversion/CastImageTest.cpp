// Value-keeping conversion: every pair on the ends of its ranges, ties, negative values,
// NaN and infinities; the wrapper-based, widening, complex and element-wise forms; the
// dispatcher's refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TypesConversion/ConvertImage.h"
#include "ConvertTestUtil.h"

using namespace convert_test;

namespace {

using u8 = unsigned char;
using s8 = signed char;
using u16 = unsigned short;
using s16 = short;
using u32 = unsigned int;
using s32 = int;
using s64 = std::int64_t;
using u64 = std::uint64_t;

const int kCastMax32 = 2147483647;
// Subtracting 1 keeps the expression an int throughout. The literal 2147483648 does not fit in
// int, so -2147483648 would be the negation of a wider type.
const int kCastMin32 = -2147483647 - 1;

}  // namespace

TEST(CastImage, IntegersToFloatingPoint) {
    // The explicit template arguments fix the function pointer type of ExpectRow, and that type
    // selects which form of the function is passed. They must match the brace lists that follow,
    // which become the input and expected vectors.
    ExpectRow<u8, float>(CastLogicalImage, {0, 1}, {0.0f, 1.0f});
    ExpectRow<u8, double>(CastLogicalImage, {0, 1}, {0.0, 1.0});
    ExpectRow<u8, float>(CastImage, {0, 3, 255}, {0.0f, 3.0f, 255.0f});
    ExpectRow<s8, float>(CastImage, {-128, 127}, {-128.0f, 127.0f});
    ExpectRow<u16, float>(CastImage, {0, 65535}, {0.0f, 65535.0f});
    ExpectRow<s16, float>(CastImage, {-32768, 32767}, {-32768.0f, 32767.0f});
    // The nearest float: 2^24 + 1 -> 2^24, 2^31 - 1 -> 2^31.
    ExpectRow<s32, float>(CastImage, {16777217, kCastMax32, kCastMin32}, {16777216.0f, 2147483648.0f, -2147483648.0f});
    ExpectRow<u8, double>(CastImage, {0, 3, 255}, {0.0, 3.0, 255.0});
    ExpectRow<s8, double>(CastImage, {-128, 127}, {-128.0, 127.0});
    ExpectRow<u16, double>(CastImage, {0, 65535}, {0.0, 65535.0});
    ExpectRow<s16, double>(CastImage, {-32768, 32767}, {-32768.0, 32767.0});
    // A double has a 53-bit significand, so these 32-bit integers come through exactly: 16777217
    // stays odd here, while the float row above loses its last bit.
    ExpectRow<s32, double>(CastImage, {16777217, kCastMax32, kCastMin32}, {16777217.0, 2147483647.0, -2147483648.0});
}

TEST(CastImage, FloatingPointToIntegers) {
    // Nearest, halves to even, saturated; NaN gives 0.
    ExpectRow<float, u8>(CastImage, {2.5f, 3.5f, 3.7f, -0.5f, -3.0f, 255.5f, 300.7f, kNaNf, kInff},
                         {2, 4, 4, 0, 0, 255, 255, 0, 255});
    // Ties at the edge show rounding and saturation together: 126.5 goes down to the even 126,
    // while 127.5 goes up to 128, which does not fit and is cut to 127. At the other end -128.5
    // goes to the even -128.
    ExpectRow<float, s8>(CastImage, {-128.5f, -2.5f, 126.5f, 127.5f, kNaNf, -kInff}, {-128, -2, 126, 127, 0, -128});
    ExpectRow<float, u16>(CastImage, {0.5f, 1.5f, 65534.5f, 65535.5f, -1.0f}, {0, 2, 65534, 65535, 0});
    ExpectRow<float, s16>(CastImage, {-32768.5f, -3.5f, 32766.5f, 32767.5f, 1e9f}, {-32768, -4, 32766, 32767, 32767});
    // 2147483648.0f is the first float too large for int: the float just below it is 2147483520.
    // It has to saturate, since a plain C++ cast of it would be undefined.
    ExpectRow<float, s32>(CastImage, {2.5f, -2.5f, 2147483648.0f, -3e9f, kNaNf}, {2, -2, kCastMax32, kCastMin32, 0});
    // 2147483646.5 is exact in double and its half goes to the even 2147483646. Narrowed to float
    // first it would become 2^31 and saturate to 2147483647, so this input tells the two routes
    // apart.
    ExpectRow<double, s32>(CastImage, {2.5, 3.5, -3.5, 2147483646.5, 1e10, -1e10, kNaN},
                           {2, 4, -4, 2147483646, kCastMax32, kCastMin32, 0});
    // Rounded to float first: 2.50000001 becomes the float 2.5, whose half goes to 2.
    ExpectRow<double, u8>(CastImage, {2.50000001, 300.7, -3.2, 254.5, kNaN}, {2, 255, 0, 254, 0});
    ExpectRow<double, u16>(CastImage, {0.5, 65535.4, 1e20, -1.0}, {0, 65535, 65535, 0});
    // 32767.4999 is the float 32767.5, which rounds to 32768 and saturates.
    ExpectRow<double, s16>(CastImage, {-2.5, 32767.4999, -40000.0}, {-2, 32767, -32768});
    // Overflow towards float gives infinity, not the largest finite float: saturation applies to
    // the integer destinations.
    ExpectRow<double, float>(CastImage, {0.1, 1e300, kNaN}, {0.1f, kInff, kNaNf});
}

TEST(CastImage, DoubleToUnsignedIntRoundsHalvesUp) {
    // This pair has its own tie rule: 2.5 gives 3, where the other integer destinations give 2.
    // 4294967294.5 goes up to the maximum 4294967295, and 4294967296.0 is cut to it. 3000000000.4
    // lies above the signed range and must not be clamped at 2^31 - 1.
    ExpectRow<double, u32>(CastImage,
                           {2.5, 3.5, 0.49, -0.4, -1.0, 4294967294.5, 4294967295.0, 4294967296.0, 3000000000.4,
                            kInf, -kInf, kNaN},
                           {3u, 4u, 0u, 0u, 0u, 4294967295u, 4294967295u, 4294967295u, 3000000000u, 4294967295u, 0u,
                            0u});
}

TEST(CastImage, OverOneWrapper) {
    ExpectRow<u8, u8>(CastImage, {0, 255}, {0, 255});
    ExpectRow<u16, u16>(CastImage, {0, 65535}, {0, 65535});
    ExpectRow<float, float>(CastImage, {-0.5f, kNaNf}, {-0.5f, kNaNf});
    ExpectRow<double, double>(CastImage, {1e300, -kInf}, {1e300, -kInf});
    // Widening keeps the value the float already has, about 0.100000001, so the expected number is
    // the widened 0.1f. The double literal 0.1 would fail the exact comparison.
    ExpectRow<float, double>(CastImage, {0.1f, kInff}, {static_cast<double>(0.1f), kInf});
    ExpectRow<u8, u16>(CastImage, {0, 255}, {0, 255});
    ExpectRow<u8, s16>(CastImage, {0, 255}, {0, 255});
    // Values are clamped, not scaled: 255 stays 255 and 256 is cut to 255. ConvertImage maps the
    // same pair by 1/257, which would turn 255 into 1.
    ExpectRow<u16, u8>(CastImage, {0, 255, 256, 65535}, {0, 255, 255, 255});
    // Negative values become 0 and the rest keep their value, so -5 gives 0. The range-mapping
    // form adds 32768 instead and would give 32763.
    ExpectRow<s16, u16>(CastImage, {-5, -32768, 0, 32767}, {0, 0, 0, 32767});
    // The wrapper's own messages and layouts.
    auto s = Image<u16>(2, 2);
    auto d = Image<u8>(2, 3);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, d); }), "Error Message: Sizes mismatch: Src, Dst");
    // Sizes and layouts agree here, so the refusal can come from the three channels alone.
    auto h3 = Image<s16>(1, 1, C3);
    auto u3 = Image<u16>(1, 1, C3);
    EXPECT_EQ(ErrorOf([&] { CastImage(h3, u3); }), "Error Message: Illegal input value");
}

TEST(CastImage, WideningToInt) {
    ExpectRow<u8, s32>(CastImage, {0, 255}, {0, 255});
    ExpectRow<u16, s32>(CastImage, {0, 65535}, {0, 65535});
    ExpectRow<s16, s32>(CastImage, {-32768, 32767}, {-32768, 32767});
    auto s = Image<u8>(2, 2);
    auto d = Image<s32>(3, 2);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, d); }), "Error Message: Src & Dst sizes must have equal sizes");
    // Both empty: nothing to convert, no error.
    auto e1 = Image<s16>(0, 2);
    // The two shapes, 0 x 2 and 4 x 0, differ on purpose: an empty pair must return before the
    // equal-size rule is applied, or this call would throw.
    auto e2 = Image<s32>(4, 0);
    CastImage(e1, e2);
    // Several channels would be converted only in part: refused.
    auto c3 = Image<u8>(2, 1, C3);
    auto i3 = Image<s32>(2, 1, C3);
    EXPECT_EQ(ErrorOf([&] { CastImage(c3, i3); }), "Error Message: Illegal input value");
}

TEST(CastImage, RealToComplexAndBetweenPrecisions) {
    auto s = Image<float>(2, 2);
    Fill<float>(s, {1.5f, -2.0f, kInff, 0.25f});
    auto d = Image<Ipp32fc>(2, 2);
    // The destination starts at 9 + 9i, so an imaginary part that the conversion failed to clear
    // would read 9 instead of 0.
    Fill<Ipp32fc>(d, std::vector<Ipp32fc>(4, Ipp32fc{9, 9}));
    CastImage(s, d);
    const std::vector<Ipp32fc> z = Samples(d);
    const float re[4] = {1.5f, -2.0f, kInff, 0.25f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(z[i].re, re[i]);
        EXPECT_EQ(z[i].im, 0.0f);
    }
    auto w = Image<double>(1, 2);
    Fill<double>(w, {0.1, -1e300});
    auto c = Image<Ipp64fc>(1, 2);
    CastImage(w, c);
    // Sample 1 is the second row of this 1 x 2 image. -1e300 survives only if the values stay in
    // double; a step through float would give minus infinity.
    EXPECT_EQ(Samples(c)[1].re, -1e300);
    EXPECT_EQ(Samples(c)[1].im, 0.0);

    auto wide = Image<Ipp32fc>(2, 1);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, wide); }), "Error Message: Src & Dst sizes must have equal sizes");
}

TEST(CastImage, ComplexPrecisions) {
    auto a = Image<Ipp64fc>(2, 1);
    Fill<Ipp64fc>(a, {Ipp64fc{0.1, -0.2}, Ipp64fc{1e300, 3.0}});
    auto b = Image<Ipp32fc>(2, 1);
    CastImage(a, b);
    const std::vector<Ipp32fc> v = Samples(b);
    EXPECT_EQ(v[0].re, 0.1f);
    EXPECT_EQ(v[0].im, -0.2f);
    // The two parts are narrowed independently: 1e300 overflows to infinity while the 3.0 beside
    // it is kept.
    EXPECT_EQ(v[1].re, kInff);
    EXPECT_EQ(v[1].im, 3.0f);
    auto c = Image<Ipp64fc>(2, 1);
    CastImage(b, c);
    // The value went from double to float and back, so the digits dropped by the first step stay
    // lost and the result is the widened 0.1f, not 0.1.
    EXPECT_EQ(Samples(c)[0].re, static_cast<double>(0.1f));
    auto c3 = Image<Ipp64fc>(2, 1, C3);
    EXPECT_EQ(ErrorOf([&] { CastImage(b, c3); }), "Error Message: Illegal input value");
    auto c2 = Image<Ipp64fc>(2, 2);
    EXPECT_EQ(ErrorOf([&] { CastImage(b, c2); }), "Error Message: Src & Dst sizes must have equal sizes");
}

TEST(CastImage, ElementWise) {
    // 2^24 + 1 lies halfway between two floats and goes to the even 2^24. 2^32 - 1 has no float of
    // its own and becomes 2^32.
    ExpectRow<u32, float>(CastImage, {0u, 16777217u, 4294967295u}, {0.0f, 16777216.0f, 4294967296.0f});
    ExpectRow<u32, double>(CastImage, {0u, 4294967295u}, {0.0, 4294967295.0});
    ExpectRow<s64, float>(CastImage, {-1, INT64_MIN, INT64_MAX}, {-1.0f, -9223372036854775808.0f,
                                                                   9223372036854775808.0f});
    // 9007199254740993 is 2^53 + 1, halfway between the doubles 2^53 and 2^53 + 2; the tie goes to
    // 2^53.
    ExpectRow<s64, double>(CastImage, {-3, 9007199254740993LL}, {-3.0, 9007199254740992.0});
    // Values of 2^63 and above convert as unsigned.
    ExpectRow<u64, float>(CastImage, {9223372036854775808ULL, 18446744073709551615ULL},
                          {9223372036854775808.0f, 18446744073709551616.0f});
    ExpectRow<u64, double>(CastImage, {18446744073709551615ULL, 1ULL}, {18446744073709551616.0, 1.0});
    auto s = Image<u32>(1, 1);
    auto d3 = Image<float>(1, 1, C3);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, d3); }), "Error Message: Illegal input value");
    auto d2 = Image<float>(2, 1);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, d2); }), "Error Message: Src & Dst sizes must have equal sizes");
}

TEST(CastImage, RowWalkFrame) {
    auto s = Image<float>(2, 1, C3);
    Fill<float>(s, {0.4f, 0.5f, 1.5f, 2.5f, 254.6f, 3.7f});
    auto d = Image<u8>(2, 1, C3);
    CastImage(s, d);
    // Two pixels of three channels make six samples, and all six are converted: the row length has
    // to be counted in samples, not pixels. The ties 0.5, 1.5 and 2.5 give 0, 2 and 2.
    EXPECT_EQ(Samples(d), (std::vector<u8>{0, 0, 2, 2, 255, 4}));
    auto c1 = Image<u8>(2, 1);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, c1); }), "Error Message: Channel types mismatch");
    auto tall = Image<u8>(2, 2, C3);
    EXPECT_EQ(ErrorOf([&] { CastImage(s, tall); }), "Error Message: Sizes mismatch");
}

namespace {

// A 2 x 1 array whose sample type is known at run time only, through its code. Passing ArrayN
// selects the dispatching form of CastImage. The samples are not set here, so a caller that
// converts them must write them first.
ArrayN Untyped(IppDataType type, eChannelsType layout = C1) { return ArrayN(type, Size2d<int>(2, 1), layout); }

}  // namespace

TEST(CastImageDispatch, PairsAndRefusals) {
    ArrayN s = Untyped(ipp64f);
    // The pointer type must match the code given to Untyped, ipp64f here, because the compiler
    // cannot check it.
    reinterpret_cast<double*>(s.roiData)[0] = 3.7;
    reinterpret_cast<double*>(s.roiData)[1] = -2.5;
    ArrayN d = Untyped(ipp16s);
    CastImage(s, d);
    EXPECT_EQ(reinterpret_cast<short*>(d.roiData)[0], 4);
    EXPECT_EQ(reinterpret_cast<short*>(d.roiData)[1], -2);

    const ArrayN u16src = Untyped(ipp16u);
    ArrayN s16dst = Untyped(ipp16s);
    EXPECT_EQ(ErrorOf([&] { CastImage(u16src, s16dst); }), "Error Message: Unsupported type");
    // The typed calls for these four sources to float succeed in the tests above, but the
    // dispatcher accepts fewer pairs. The samples stay unwritten because the refusal rests on the
    // type codes.
    const IppDataType badSources[] = {ipp8s, ipp16s, ipp32s, ipp32u};
    for (IppDataType t : badSources) {
        const ArrayN a = Untyped(t);
        ArrayN b = Untyped(ipp32f);
        EXPECT_EQ(ErrorOf([&] { CastImage(a, b); }), "Error Message: Unsupported type") << t;
    }
    // Float to signed char and float to int also work with typed images and are refused here. The
    // streamed code in the loop tells which destination failed.
    const IppDataType badDestinations[] = {ipp8s, ipp32s, ipp32u, ipp64s, ipp64fc};
    for (IppDataType t : badDestinations) {
        const ArrayN a = Untyped(ipp32f);
        ArrayN b = Untyped(t);
        EXPECT_EQ(ErrorOf([&] { CastImage(a, b); }), "Error Message: Unsupported type") << t;
    }
}

// Range-mapping conversion: every type pair on both ends of its ranges, rounding ties,
// negative values, NaN and infinities; the row-walking frame; the dispatcher.
//
// Expected values are worked by hand from the linear map of the nominal ranges
// evaluated in the stated precision (single-precision products rounded once:
// 128 x fl(1/255) = 0.501960813999176, (0 + 32768) x fl(1/65535) = 0.5000076293945312,
// x x fl(1/257) for 16-bit to 8-bit, and so on).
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

const int kMax32 = 2147483647;
const int kMin32 = -2147483647 - 1;

}  // namespace

TEST(ConvertImage, ToFloat) {
    ExpectRow<u8, float>(ConvertLogicalImage, {0, 1}, {0.0f, 1.0f});
    ExpectRow<u8, float>(ConvertImage, {0, 1, 128, 255}, {0.0f, 0.003921568859368563f, 0.501960813999176f, 1.0f});
    // Signed input is shifted to start at zero before scaling: 0 becomes 128 and gives 128 x
    // 1/255, the same result as unsigned 128 in the row above.
    ExpectRow<s8, float>(ConvertImage, {-128, 0, 127}, {0.0f, 0.501960813999176f, 1.0f});
    ExpectRow<u16, float>(ConvertImage, {0, 1, 65535}, {0.0f, 1.5259021893143654e-05f, 1.0f});
    ExpectRow<s16, float>(ConvertImage, {-32768, -1, 0, 32767},
                          {0.0f, 0.49999237060546875f, 0.5000076293945312f, 1.0f});
    // f(x) x 2^-32: 2^32 - 1 becomes 2^32 first.
    ExpectRow<u32, float>(ConvertImage, {0u, 1u, 2147483648u, 4294967295u},
                          {0.0f, 2.3283064365386963e-10f, 0.5f, 1.0f});
    // (f(x) + 2^31) x 2^-32 in single precision: -1 and 1 both give 0.5.
    ExpectRow<s32, float>(ConvertImage, {kMin32, -1, 0, 1, kMax32}, {0.0f, 0.5f, 0.5f, 0.5f, 1.0f});
    // Floating-point to floating-point pairs are neither mapped nor clamped to 0..1: -1.5 and
    // infinity pass through, and NaN stays NaN.
    ExpectRow<float, float>(ConvertImage, {-1.5f, 0.25f, kNaNf, kInff}, {-1.5f, 0.25f, kNaNf, kInff});
    ExpectRow<double, float>(ConvertImage, {0.1, -2.0, 1e300, -1e300, kNaN}, {0.1f, -2.0f, kInff, -kInff, kNaNf});
}

TEST(ConvertImage, ToDouble) {
    ExpectRow<u8, double>(ConvertLogicalImage, {0, 1}, {0.0, 1.0});
    ExpectRow<u8, double>(ConvertImage, {0, 1, 128, 255}, {0.0, 0.00392156862745098, 0.5019607843137255, 1.0});
    // Computed in single precision and widened: 0 gives 0.501960813999176, not 128/255.
    ExpectRow<s8, double>(ConvertImage, {-128, 0, 127}, {0.0, static_cast<double>(0.501960813999176f), 1.0});
    ExpectRow<u16, double>(ConvertImage, {0, 1, 65535}, {0.0, 1.5259021896696422e-05, 1.0});
    ExpectRow<s16, double>(ConvertImage, {-32768, 0, 32767}, {0.0, 0.5000076295109483, 1.0});
    // The divisor here is 2^32 - 1, so 2^31 gives slightly more than one half. The float row
    // multiplies by 2^-32 and gives exactly 0.5 for the same input.
    ExpectRow<u32, double>(ConvertImage, {0u, 2147483648u, 4294967295u}, {0.0, 0.5000000001164153, 1.0});
    ExpectRow<s32, double>(ConvertImage, {kMin32, 0, kMax32}, {0.0, 0.5000000001164153, 1.0});
    ExpectRow<float, double>(ConvertImage, {0.1f, -3.0f, kNaNf, -kInff},
                             {static_cast<double>(0.1f), -3.0, kNaN, -kInf});
    ExpectRow<double, double>(ConvertImage, {1e300, -0.5, kNaN}, {1e300, -0.5, kNaN});
}

TEST(ConvertImage, ToUnsignedChar) {
    // Logical input counts as zero or nonzero: 7 gives the same full 255 as 1, and is not scaled
    // or rejected.
    ExpectRow<u8, u8>(ConvertLogicalImage, {0, 1, 7}, {0, 255, 255});
    ExpectRow<u8, u8>(ConvertImage, {0, 128, 255}, {0, 128, 255});
    ExpectRow<s8, u8>(ConvertImage, {-128, -1, 0, 127}, {0, 127, 128, 255});
    // nearest(x x fl(1/257)): 128 -> 0.498, 129 -> 0.502, 32768 -> 127.502, 65407 -> 254.502.
    ExpectRow<u16, u8>(ConvertImage, {0, 128, 129, 32768, 65407, 65535}, {0, 0, 1, 128, 255, 255});
    // The input is shifted by 32768 and then scaled by 1/257: -1 becomes 32767 / 257 = 127.498 and
    // gives 127, while 0 becomes 32768 / 257 = 127.502 and gives 128.
    ExpectRow<s16, u8>(ConvertImage, {-32768, -1, 0, 32767}, {0, 127, 128, 255});
    // Value kept, saturated.
    ExpectRow<s32, u8>(ConvertImage, {-7, 0, 5, 255, 300}, {0, 0, 5, 255, 255});
    // x x 255: 127.5 goes to the even 128; 127.245 to 127; saturated at both ends.
    ExpectRow<float, u8>(ConvertImage, {0.0f, 0.5f, 0.499f, 1.0f, 1.5f, -0.1f, kNaNf, kInff, -kInff},
                         {0, 128, 127, 255, 255, 0, 0, 255, 0});
    // Narrowed to float first: 0.25 -> 63.75 -> 64; 2.5 / 255 (2.5000000000000004 / 255
    // in double) -> exactly 2.5 in float -> 2.
    ExpectRow<double, u8>(ConvertImage, {0.25, 0.5, 2.5 / 255, 300.0, -3.0, kNaN}, {64, 128, 2, 255, 0, 0});
}

TEST(ConvertImage, ToSignedChar) {
    ExpectRow<u8, s8>(ConvertImage, {0, 127, 128, 255}, {-128, -1, 0, 127});
    // This pair keeps values and saturates instead of mapping the ranges: 5 stays 5, and 300 is
    // cut to 127. A scaled 300 would be close to 1.
    ExpectRow<s16, s8>(ConvertImage, {-32768, -300, -128, 5, 127, 300, 32767}, {-128, -128, -128, 5, 127, 127, 127});
}

TEST(ConvertImage, ToShort) {
    ExpectRow<u8, s16>(ConvertLogicalImage, {0, 1, 9}, {-32768, 32767, 32767});
    // The map is x x 257 - 32768, exact in integers: 1 gives 257 - 32768 = -32511, and 128 gives
    // 32896 - 32768 = 128.
    ExpectRow<u8, s16>(ConvertImage, {0, 1, 128, 255}, {-32768, -32511, 128, 32767});
    // Signed to signed keeps the value, so -5 stays -5 and the ends reach only -128 and 127, not
    // the ends of short.
    ExpectRow<s8, s16>(ConvertImage, {-128, -5, 127}, {-128, -5, 127});
    ExpectRow<u16, s16>(ConvertImage, {0, 1, 32768, 65535}, {-32768, -32767, 0, 32767});
    // nearest(x x 65535 - 32768): 0.5 -> -0.5 -> 0 (even); 0.25 -> -16384.25 -> -16384.
    ExpectRow<float, s16>(ConvertImage, {0.0f, 0.5f, 1.0f, 0.25f, 1.5f, -0.5f, kNaNf, kInff},
                          {-32768, 0, 32767, -16384, 32767, -32768, 0, 32767});
    ExpectRow<double, s16>(ConvertImage, {0.0, 0.5, 1.0, 0.25, 2.0, -1.0, kNaN}, {-32768, 0, 32767, -16384, 32767,
                                                                                  -32768, 0});
}

TEST(ConvertImage, ToUnsignedShort) {
    ExpectRow<u8, u16>(ConvertLogicalImage, {0, 1, 200}, {0, 65535, 65535});
    ExpectRow<u8, u16>(ConvertImage, {0, 1, 128, 255}, {0, 257, 32896, 65535});
    // The shift comes first and the factor second: (0 + 128) x 257 = 32896, and (127 + 128) x 257
    // = 65535 reaches the top exactly.
    ExpectRow<s8, u16>(ConvertImage, {-128, 0, 127}, {0, 32896, 65535});
    ExpectRow<u16, u16>(ConvertImage, {0, 65535}, {0, 65535});
    ExpectRow<s16, u16>(ConvertImage, {-32768, -1, 0, 32767}, {0, 32767, 32768, 65535});
    // x x 65535: 0.5 -> 32767.5 -> 32768 (even).
    ExpectRow<float, u16>(ConvertImage, {0.0f, 0.5f, 1.0f, 2.0f, -1.0f, kNaNf, kInff}, {0, 32768, 65535, 65535, 0,
                                                                                        0, 65535});
    ExpectRow<double, u16>(ConvertImage, {0.0, 0.5, 1.0, 1e9, -1e9, kNaN}, {0, 32768, 65535, 65535, 0, 0});
}

TEST(ConvertImage, DoubleToIntKeepsValues) {
    // No range map here: a double of 2.5 gives 2 and 3.5 gives 4, halves to even. Scaling as for
    // the narrower integers would send both to the maximum.
    ExpectRow<double, s32>(ConvertImage, {2.5, 3.5, -2.5, -0.4, 1e10, -1e10, kNaN, kInf},
                           {2, 4, -2, 0, kMax32, kMin32, 0, kMax32});
}

// ---- the frame -------------------------------------------------------------------------------

TEST(ConvertImageFrame, SizesAndLayouts) {
    auto e1 = Image<u16>(0, 5);
    // The shapes 0 x 5 and 3 x 0 differ, so the emptiness check has to come before the size
    // comparison for the next call to pass.
    auto e2 = Image<float>(3, 0);
    ConvertImage(e1, e2);  // both empty: nothing to do
    auto s = Image<u16>(4, 4);
    auto d = Image<float>(4, 5);
    EXPECT_EQ(ErrorOf([&] { ConvertImage(s, d); }), "Error Message: Sizes mismatch");
    auto c3 = Image<u16>(4, 4, C3);
    auto c1 = Image<float>(4, 4);
    EXPECT_EQ(ErrorOf([&] { ConvertImage(c3, c1); }), "Error Message: Channel types mismatch");
    // float to double is the one-channel wrapper.
    auto f3 = Image<float>(2, 2, C3);
    auto g3 = Image<double>(2, 2, C3);
    EXPECT_EQ(ErrorOf([&] { ConvertImage(f3, g3); }), "Error Message: Illegal input value");
    // Logical data to short: the mask's size rule comes before the first fill, so the
    // destination keeps its values.
    auto mask = Image<u8>(2, 2);
    auto w = Image<s16>(2, 3);
    Fill<s16>(w, std::vector<s16>(6, 5));
    EXPECT_EQ(ErrorOf([&] { ConvertLogicalImage(mask, w); }), "Error Message: Sizes mismatch: Dst, Mask");
    EXPECT_EQ(Samples(w), std::vector<s16>(6, 5));
    // The earlier destination was too tall; this one is too wide, so both dimensions are covered
    // by the mask's size rule.
    auto v = Image<u16>(3, 2);
    EXPECT_EQ(ErrorOf([&] { ConvertLogicalImage(mask, v); }), "Error Message: Sizes mismatch: Dst, Mask");
    // signed char to unsigned short goes through a one-channel intermediate.
    auto b3 = Image<s8>(2, 2, C3);
    auto w3 = Image<u16>(2, 2, C3);
    // Source and destination share the C3 layout, so comparing those two alone would find nothing
    // to refuse.
    EXPECT_EQ(ErrorOf([&] { ConvertImage(b3, w3); }), "Error Message: Channel types mismatch");
}

TEST(ConvertImageFrame, InterleavedChannelsAreMoreSamples) {
    auto s = Image<u8>(2, 2, C3);
    Fill<u8>(s, {0, 1, 128, 255, 0, 255, 1, 2, 3, 4, 5, 6});
    auto d = Image<s16>(2, 2, C3);
    ConvertImage(s, d);
    // Each sample follows x x 257 - 32768 whatever its channel: the last one, 6, gives 1542 -
    // 32768 = -31226.
    const std::vector<s16> want{-32768, -32511, 128, 32767, -32768, 32767, -32511, -32254, -31997, -31740, -31483,
                                -31226};
    EXPECT_EQ(Samples(d), want);
    auto f = Image<float>(2, 2, C3);
    ConvertImage(s, f);
    EXPECT_EQ(Samples(f)[3], 1.0f);
    // The expected value multiplies by the rounded reciprocal, as the conversion does. Writing 6 /
    // 255.0f rounds once instead of twice and may differ in the last bit, which the exact
    // comparison would report.
    EXPECT_EQ(Samples(f)[11], 6 * (1.0f / 255.0f));
}

TEST(ConvertImageFrame, EveryPlaneOfAPlanarImage) {
    auto s = Image<float>(2, 2, P3);
    // Fill writes plane after plane, so the first four values are plane 0, the next four plane 1
    // and the last four plane 2. The planes differ, so repeating or skipping one would show.
    Fill<float>(s, {0, 0.5f, 1, 0, 1, 1, 0.5f, 0.5f, 0, 0, 0, 1});
    auto d = Image<u8>(2, 2, P3);
    ConvertImage(s, d);
    EXPECT_EQ(Samples(d), (std::vector<u8>{0, 128, 255, 0, 255, 255, 128, 128, 0, 0, 0, 255}));
}

TEST(ConvertImageFrame, AlphaOfFourChannelsIsLeftAlone) {
    auto s = Image<u8>(1, 1, AC4);
    Fill<u8>(s, {1, 2, 255, 9});
    auto d = Image<u16>(1, 1, AC4);
    // The destination's alpha is preset to 1234. If the conversion touched it, the source's 9
    // would arrive as 9 x 257 = 2313.
    Fill<u16>(d, {0, 0, 0, 1234});
    ConvertImage(s, d);
    EXPECT_EQ(Samples(d), (std::vector<u16>{257, 514, 65535, 1234}));
}

TEST(ConvertImageFrame, RegionOfAView) {
    // Only the 2 x 2 region at (1, 1) is converted; the rest of the destination stays.
    auto big = Image<u16>(3, 3);
    Fill<u16>(big, {1, 2, 3, 4, 65535, 0, 7, 32768, 128});
    Array2dT<u16> src;
    // The view covers 65535, 0 in its first row and 32768, 128 in its second. Its rows are two
    // samples wide inside a three-sample image, so the conversion must advance by the row step and
    // not by the width.
    big.GetRoiView(Roi2d<int>(1, 1, 2, 2), src);
    auto out = Image<u8>(3, 3);
    Fill<u8>(out, std::vector<u8>(9, 7));
    Array2dT<u8> dst;
    out.GetRoiView(Roi2d<int>(0, 0, 2, 2), dst);
    ConvertImage(src, dst);
    // The whole of out is read after writing through dst, which shows that the view shares its
    // memory. The 7s are the column and row outside the region. Source 128 gives 0 because 128 /
    // 257 is below one half.
    EXPECT_EQ(Samples(out), (std::vector<u8>{255, 0, 7, 128, 0, 7, 7, 7, 7}));
}

// ---- the dispatcher --------------------------------------------------------------------------

namespace {

// A 1 x 1 array of the code holding value (as its own type).
ArrayN Untyped(IppDataType type, double value, eChannelsType layout = C1) {
    // Only the first sample is written, so with a C3 layout the other two channels are left unset.
    // The casts below do not saturate: value must fit the type, as an out-of-range conversion to
    // an integer is undefined in C++.
    ArrayN a(type, Size2d<int>(1, 1), layout);
    switch (type) {
        case ipp8u: *reinterpret_cast<u8*>(a.roiData) = static_cast<u8>(value); break;
        case ipp8s: *reinterpret_cast<s8*>(a.roiData) = static_cast<s8>(value); break;
        case ipp16u: *reinterpret_cast<u16*>(a.roiData) = static_cast<u16>(value); break;
        case ipp16s: *reinterpret_cast<s16*>(a.roiData) = static_cast<s16>(value); break;
        case ipp32s: *reinterpret_cast<s32*>(a.roiData) = static_cast<s32>(value); break;
        case ipp32f: *reinterpret_cast<float*>(a.roiData) = static_cast<float>(value); break;
        case ipp64f: *reinterpret_cast<double*>(a.roiData) = value; break;
        default: break;
    }
    return a;
}

// Reads the first sample alone, whatever the layout; the listed types all fit in a double exactly.
double ValueOf(const ArrayN& a) {
    switch (a.GetDataType()) {
        case ipp8u: return *reinterpret_cast<const u8*>(a.roiData);
        case ipp16u: return *reinterpret_cast<const u16*>(a.roiData);
        case ipp16s: return *reinterpret_cast<const s16*>(a.roiData);
        case ipp32f: return *reinterpret_cast<const float*>(a.roiData);
        case ipp64f: return *reinterpret_cast<const double*>(a.roiData);
        // No test here expects -1, so a type without a case cannot pass by accident.
        default: return -1;
    }
}

}  // namespace

TEST(ConvertImageDispatch, TheTwentyPairs) {
    // The top of each source range maps onto the top of each destination range.
    const IppDataType sources[] = {ipp8u, ipp16u, ipp32f, ipp64f};
    // top[i] goes with sources[i] and want[j] with destinations[j]. The result depends on the
    // destination alone: 65535 as unsigned short and 1.0 as float both become 255 in unsigned
    // char.
    const double top[] = {255, 65535, 1.0, 1.0};
    const IppDataType destinations[] = {ipp8u, ipp16u, ipp16s, ipp32f, ipp64f};
    const double want[] = {255, 65535, 32767, 1.0, 1.0};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 5; ++j) {
            const ArrayN s = Untyped(sources[i], top[i]);
            // The destination starts at 0, which is none of the expected values, so a call that
            // wrote nothing would fail.
            ArrayN d = Untyped(destinations[j], 0);
            ConvertImage(s, d);
            EXPECT_EQ(ValueOf(d), want[j]) << sources[i] << " -> " << destinations[j];
        }
    // unsigned short to short is reached: x - 32768.
    const ArrayN s = Untyped(ipp16u, 0);
    ArrayN d = Untyped(ipp16s, 5);
    ConvertImage(s, d);
    EXPECT_EQ(ValueOf(d), -32768);
}

TEST(ConvertImageDispatch, Refusals) {
    // These five destinations are accepted for other sources in the test above, so the refusal
    // comes from the ipp16s source. Typed short images do convert to four of them; the dispatcher
    // is narrower than the typed calls.
    const IppDataType destinations[] = {ipp8u, ipp16u, ipp16s, ipp32f, ipp64f};
    for (IppDataType t : destinations) {
        const ArrayN s = Untyped(ipp16s, 1);
        ArrayN d = Untyped(t, 0);
        EXPECT_EQ(ErrorOf([&] { ConvertImage(s, d); }), "Error Message: Unsupported type") << t;
    }
    // Each code is tried as destination and then as source, with ipp8u at the other end. That type
    // is accepted on both sides, so the refusal points at the listed code.
    const IppDataType others[] = {ipp8s, ipp32s, ipp32u, ipp64s, ipp32fc};
    for (IppDataType t : others) {
        const ArrayN s = Untyped(ipp8u, 1);
        ArrayN d(t, Size2d<int>(1, 1), C1);
        EXPECT_EQ(ErrorOf([&] { ConvertImage(s, d); }), "Error Message: Unsupported type") << t;
        ArrayN back(t, Size2d<int>(1, 1), C1);
        ArrayN u8dst = Untyped(ipp8u, 0);
        EXPECT_EQ(ErrorOf([&] { ConvertImage(back, u8dst); }), "Error Message: Unsupported type") << t;
    }
    // float to double accepts one channel only; float to unsigned char converts C3.
    const ArrayN f3 = Untyped(ipp32f, 0.5, C3);
    ArrayN g3(ipp64f, Size2d<int>(1, 1), C3);
    EXPECT_EQ(ErrorOf([&] { ConvertImage(f3, g3); }), "Error Message: Illegal input value");
    ArrayN b3(ipp8u, Size2d<int>(1, 1), C3);
    ConvertImage(f3, b3);
    // The first channel holds 0.5, and 0.5 x 255 = 127.5 goes to the even 128. The other channels
    // were not set and are not checked.
    EXPECT_EQ(ValueOf(b3), 128);
}

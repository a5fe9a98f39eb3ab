// Matrix conversions: white through the XYZ matrices and back, YCbCr black, centred
// chroma of grey, the layouts each road takes or refuses, ApplyColorMatrix's offsets
// and refusals, the 32-bit full-range YCbCr road with its saturation.
#include <gtest/gtest.h>

#include <cmath>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"

using namespace colour_test;

namespace {

// Sends one pixel through a conversion into a three-plane image and returns it as doubles, which
// hold each sample type used here exactly. Naming T at the call picks the overload, since the
// conversions share one name across types.
template <class T>
std::array<double, 3> One(void (*f)(const Array2dT<T>&, Array2dT<T>&), std::array<T, 3> px) {
    Array2dT<T> s = Pixels<T>({px}), d = Image<T>(1, 1, P3);
    f(s, d);
    return {double(At(d, 0, 0, 0)), double(At(d, 0, 0, 1)), double(At(d, 0, 0, 2))};
}

// A tolerance of 0 demands equality, which the 16-bit black test uses.
void Near3(std::array<double, 3> got, std::array<double, 3> want, double tol) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], want[size_t(k)], tol) << "channel " << k;
}

}  // namespace

TEST(Matrix, WhiteThroughXYZAndBack) {
    // The two conversions have different whites: the sRGB one lands on D50 (Z = 0.82521), the
    // plain RGB one on D65 (Z = 1.088754). Y is 1 in both.
    Near3(One<double>(sRGB2XYZ, {1, 1, 1}), {0.96422, 1.0, 0.82521}, 1e-7);
    Near3(One<double>(RGB2XYZ, {1, 1, 1}), {0.950456, 1.0, 1.088754}, 1e-7);
    Near3(One<double>(XYZ2sRGB, {0.96422, 1.0, 0.82521}), {1, 1, 1}, 2e-6);
    Near3(One<double>(XYZ2RGB, {0.950456, 1.0, 1.088754}), {1, 1, 1}, 2e-6);
    Near3(One<float>(sRGB2XYZ, {1, 1, 1}), {0.96422, 1.0, 0.82521}, 1e-6);
    Near3(One<float>(RGB2XYZ, {1, 1, 1}), {0.950456, 1.0, 1.088754}, 1e-6);
    Near3(One<float>(XYZ2RGB, {0.950456f, 1.0f, 1.088754f}), {1, 1, 1}, 3e-6);
    // 16-bit XYZ through the planar twist.
    Near3(One<unsigned short>(sRGB2XYZ, {65535, 65535, 65535}), {0.96422 * 65535, 65535, 0.82521 * 65535}, 1.0);
}

TEST(Matrix, YCbCrAndCentredChroma) {
    Near3(One<float>(RGB2YCbCr, {0, 0, 0}), {16.0 / 255, 128.0 / 255, 128.0 / 255}, 1e-7);
    // 65535 is 255 x 257, so the 8-bit levels 16 and 128 become 16 x 257 = 4112 and 128 x 257 =
    // 32896 exactly.
    Near3(One<unsigned short>(RGB2YCbCr, {0, 0, 0}), {4112, 32896, 32896}, 0.0);
    Near3(One<double>(RGB2YCbCr, {0, 0, 0}), {16.0 / 255, 128.0 / 255, 128.0 / 255}, 1e-15);
    Near3(One<double>(YCbCr2RGB, {16.0 / 255, 128.0 / 255, 128.0 / 255}), {0, 0, 0}, 1e-6);
    const double g = 0.4;
    // Floating-point chroma is signed and is 0 for a grey; the integer types further down cannot
    // hold negatives and store the same zero as 128 or 32896.
    Near3(One<float>(RGB2NTSC, {0.4f, 0.4f, 0.4f}), {g, 0, 0}, 1e-6);
    Near3(One<double>(RGB2NTSC, {g, g, g}), {g, 0, 0}, 1e-6);
    Near3(One<float>(RGB2YUV, {0.4f, 0.4f, 0.4f}), {g, 0, 0}, 1e-6);
    Near3(One<double>(RGB2YUV, {g, g, g}), {g, 0, 0}, 1e-6);
    const auto n8 = One<unsigned char>(RGB2NTSC, {90, 90, 90});
    EXPECT_EQ(n8[1], 128);
    EXPECT_EQ(n8[2], 128);
    const auto n16 = One<unsigned short>(RGB2NTSC, {30000, 30000, 30000});
    EXPECT_EQ(n16[1], 32896);
    EXPECT_EQ(n16[2], 32896);
    const auto y16 = One<unsigned short>(RGB2YUV, {30000, 30000, 30000});
    EXPECT_EQ(y16[1], 32896);
    EXPECT_EQ(y16[2], 32896);
    // Back: grey with centred chroma is grey again.
    Near3(One<double>(NTSC2RGB, {g, 0, 0}), {g, g, g}, 1e-12);
    Near3(One<double>(YUV2RGB, {g, 0, 0}), {g, g, g}, 1e-12);
    Near3(One<unsigned char>(YUV2RGB, {90, 128, 128}), {90, 90, 90}, 1.0);
    // Full-range luma has no offset of 16, so Y = 100 with centred chroma is grey 100.
    Near3(One<unsigned char>(YCbCrFull2RGB, {100, 128, 128}), {100, 100, 100}, 1.0);
}

// Walks through the channel layouts. The roads word their refusals differently, so each expected
// text also tells which road was taken.
TEST(Matrix, Layouts) {
    const std::string unsupported = Err("Unsupported channel type");
    const std::string illegal = Err("Illegal input value");
    const std::string three = Err("Operation is defined only on 3 channels images");
    // Four interleaved channels with alpha: the twist roads and the 8-bit conversions take it.
    Array2dT<unsigned char> a8 = Image<unsigned char>(2, 1, AC4, 128), a8o = Image<unsigned char>(2, 1, AC4, 9);
    YUV2RGB(a8, a8o);
    EXPECT_EQ(At(a8o, 0, 0, 0), 128);
    // The source alpha is 128 and the destination began at 9, so a 9 here proves that alpha was
    // not copied.
    EXPECT_EQ(At(a8o, 0, 0, 3), 9);  // alpha untouched
    RGB2YCbCr(a8, a8o);
    Array2dT<unsigned short> a16 = Image<unsigned short>(2, 1, AC4, 0), a16o = Image<unsigned short>(2, 1, AC4, 1);
    RGB2YCbCr(a16, a16o);
    // Black gives 4112, while the destination started at 1, so the second pixel was really
    // written.
    EXPECT_EQ(At(a16o, 1, 0, 0), 4112);
    // ... RGB2XYZ and XYZ2RGB refuse it now instead of returning without a word.
    Array2dT<float> af = Image<float>(2, 1, AC4, 0.5f), afo = Image<float>(2, 1, AC4, -1.0f);
    EXPECT_EQ(ErrorOf([&] { RGB2XYZ(a8, a8o); }), unsupported);
    EXPECT_EQ(ErrorOf([&] { XYZ2RGB(a16, a16o); }), unsupported);
    EXPECT_EQ(ErrorOf([&] { RGB2XYZ(af, afo); }), unsupported);
    EXPECT_EQ(ErrorOf([&] { sRGB2XYZ(af, afo); }), unsupported);
    // The destination still holds its fill value after the two float refusals.
    EXPECT_EQ(At(afo, 0, 0, 0), -1.0f);
    Array2dT<double> d1 = Image<double>(2, 1, C1), d1o = Image<double>(2, 1, C1);
    EXPECT_EQ(ErrorOf([&] { RGB2XYZ(d1, d1o); }), unsupported);
    Array2dT<double> d3 = Image<double>(2, 1, C3), d3o = Image<double>(2, 1, C3);
    EXPECT_EQ(ErrorOf([&] { XYZ2RGB(d3, d3o); }), unsupported);
    EXPECT_EQ(ErrorOf([&] { RGB2YCbCr(d3, d3o); }), three);
    Array2dT<double> dp = Image<double>(2, 1, P3), dc1 = Image<double>(2, 1, C1);
    // The source has three planes but the destination only one channel, so checking the source
    // alone would let this through.
    EXPECT_EQ(ErrorOf([&] { ApplyColorMatrix(dp, dc1, RGB2XYZ_D65); }), three);
    Array2dT<double> d4 = Image<double>(2, 1, AC4), d4o = Image<double>(2, 1, AC4);
    EXPECT_EQ(ErrorOf([&] { ApplyColorMatrix(d4, d4o, RGB2XYZ_D65); }), three);
    EXPECT_EQ(ErrorOf([&] { RGB2NTSC(d4, d4o); }), three);
    // Interleaved three channels through the 8-bit RGB2XYZ: the pixel layer's conversion.
    Array2dT<unsigned char> c8 = Image<unsigned char>(1, 1, C3, 255), c8o = Image<unsigned char>(1, 1, C3);
    RGB2XYZ(c8, c8o);
    // White has X = 0.950456, and 0.950456 x 255 = 242.4 is stored as 242.
    EXPECT_EQ(At(c8o, 0, 0, 0), 242);
    EXPECT_EQ(At(c8o, 0, 0, 1), 255);
    // Three planes into interleaved through a twist road.
    Array2dT<unsigned short> p16 = Image<unsigned short>(1, 1, P3), c16 = Image<unsigned short>(1, 1, C3);
    // Planar and interleaved are each accepted alone, but not mixed in one call.
    EXPECT_EQ(ErrorOf([&] { RGB2NTSC(p16, c16); }), illegal);
    EXPECT_EQ(ErrorOf([&] { RGB2XYZ(p16, c16); }), illegal);
    // Sizes.
    Array2dT<double> big = Image<double>(3, 1, P3);
    EXPECT_EQ(ErrorOf([&] { ApplyColorMatrix(dp, big, RGB2XYZ_D65); }), Err("Sizes mismatch"));
    Array2dT<float> fp = Image<float>(2, 1, P3), fbig = Image<float>(3, 1, P3);
    EXPECT_EQ(ErrorOf([&] { RGB2YCbCr(fp, fbig); }), Err("Sizes mismatch: Src, Dst"));
    // Empty regions: nothing to do.
    Array2dT<double> e = Image<double>(0, 4, P3), e2 = Image<double>(5, 0, P3);
    // The regions are 0 x 4 and 5 x 0, so their sizes differ too. No mismatch may be reported,
    // which means that emptiness has to win over the size check. The test passes if nothing
    // throws.
    ApplyColorMatrix(e, e2, RGB2XYZ_D65);
    RGB2XYZ(e, e2);
    Array2dT<float> ef = Image<float>(0, 4, P3), ef2 = Image<float>(5, 0, P3);
    RGB2NTSC(ef, ef2);
    RGB2XYZ(ef, ef2);
    Array2dT<unsigned char> eu = Image<unsigned char>(0, 4, P3), eu2 = Image<unsigned char>(5, 0, P3);
    RGB2YCbCr(eu, eu2);
    RGB2Gray(eu, eu2);
}

TEST(Matrix, ApplyColorMatrixOffsets) {
    // Twelve numbers form three rows of three factors and an offset. All offsets are 0 here; the
    // second table differs only in the middle row's 0.25, so just that channel may change.
    const double pure[12] = {1, 2, 3, 0, 0, 1, 0, 0, -1, 0, 0.5, 0};
    const double shifted[12] = {1, 2, 3, 0, 0, 1, 0, 0.25, -1, 0, 0.5, 0};
    Array2dT<double> s = Pixels<double>({{1, 10, 100}, {2, 4, 8}}), d = Image<double>(2, 1, P3);
    ApplyColorMatrix(s, d, pure);
    // 1 x 1 + 2 x 10 + 3 x 100 = 321.
    EXPECT_EQ(At(d, 0, 0, 0), 321.0);
    EXPECT_EQ(At(d, 0, 0, 1), 10.0);
    EXPECT_EQ(At(d, 0, 0, 2), 49.0);
    EXPECT_EQ(At(d, 1, 0, 0), 34.0);
    ApplyColorMatrix(s, d, shifted);
    EXPECT_EQ(At(d, 0, 0, 0), 321.0);
    EXPECT_EQ(At(d, 0, 0, 1), 10.25);
    EXPECT_EQ(At(d, 0, 0, 2), 49.0);
    // The same array as source and destination.
    ApplyColorMatrix(s, s, pure);
    EXPECT_EQ(At(s, 1, 0, 0), 34.0);
    // In place, all three inputs of a pixel must be read before the first output is stored. From
    // (2, 4, 8) the last row gives -2 + 4 = 2; with the first sample already overwritten by 34 it
    // would give -30.
    EXPECT_EQ(At(s, 1, 0, 2), 2.0);
}

TEST(Matrix, FullRangeYCbCrOf32BitSamples) {
    const double top = 4294967295.0;
    // The 8-bit centre 128 scaled to 32 bits: 4294967295 / 255 = 16843009, times 128 = 2155905152.
    const unsigned int centre = static_cast<unsigned int>(std::lround(128.0 / 255.0 * top));
    Array2dT<unsigned int> s = Pixels<unsigned int>({{1000000000u, centre, centre},
                                                     {4294967295u, 4294967295u, 4294967295u},
                                                     {0u, 0u, 0u},
                                                     {2000000000u, centre, 0u}});
    Array2dT<unsigned int> d = Image<unsigned int>(4, 1, P3);
    YCbCrFull2RGB(s, d);
    // An error of 64 is about 1.5e-8 of the 32-bit range.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(double(At(d, 0, 0, k)), 1e9, 64.0) << k;  // neutral: grey
    // Full luma plus full Cr puts red far above the top code, and zero luma with zero Cr puts it
    // below 0. Converting such a double straight to unsigned int is undefined in C++, so the
    // limits have to be applied first.
    EXPECT_EQ(At(d, 1, 0, 0), 4294967295u);  // saturated high
    EXPECT_EQ(At(d, 2, 0, 0), 0u);           // saturated low
    // A value inside the range: truncated toward zero (formula written out here).
    const double y = 2e9, cb = centre, cr = 0.0;
    // The brackets fix the order of the additions, because the result is truncated and a different
    // rounding could move it by one code. Here g is about 3.54e9.
    const double g = ((y * 1.0 + 0.5311834867091734 * top) + cb * -0.344113281313317) + cr * -0.714103821115113;
    // Guards the test itself: above the top the sample would saturate, and the cast below would
    // have no defined value.
    ASSERT_LT(g, top);
    EXPECT_EQ(At(d, 3, 0, 1), static_cast<unsigned int>(g));
    // Cr = 0 pulls red below zero in the same pixel, so one channel saturates while green is only
    // truncated.
    EXPECT_EQ(At(d, 3, 0, 0), 0u);
}

// ippiSet, plain and masked.
#include <cstdint>

#include "ImageFixture.h"
#include "NIPPI/NIppi.h"

namespace {

using namespace fixture;

TEST(Set, InterleavedAndPlanarLayouts) {
    Array2dT<unsigned char> c3 = Filled<unsigned char>(2, 1, C3, 0), c4 = Filled<unsigned char>(1, 1, C4, 0);
    // One value goes into every sample, not just the first of each pixel: 2 pixels of 3 samples
    // give the 6 values expected.
    ASSERT_EQ(ippiSet(c3, static_cast<unsigned char>(200)), ippStsNoErr);
    EXPECT_EQ(Read(c3), std::vector<unsigned char>(6, 200));
    ASSERT_EQ(ippiSet(c4, static_cast<unsigned char>(7)), ippStsNoErr);
    EXPECT_EQ(Read(c4), std::vector<unsigned char>(4, 7));
    // int three planes: plane by plane.
    Array2dT<int> p3 = Filled<int>(2, 2, P3, 0);
    // The lowest int is spelled as a subtraction because 2147483648 alone does not fit an int. The
    // 12 values are 3 planes of 2 x 2, so a fill that stopped after the first plane would leave 8
    // zeros.
    ASSERT_EQ(ippiSet(p3, -2147483647 - 1), ippStsNoErr);
    EXPECT_EQ(Read(p3), std::vector<int>(12, -2147483647 - 1));
    Array2dT<unsigned short> p4 = Filled<unsigned short>(1, 2, P4, 0);
    ASSERT_EQ(ippiSet(p4, static_cast<unsigned short>(65535)), ippStsNoErr);
    EXPECT_EQ(Read(p4), std::vector<unsigned short>(8, 65535));
    Array2dT<unsigned int> u4 = Filled<unsigned int>(1, 1, C4, 0u);
    ASSERT_EQ(ippiSet(u4, 4294967295u), ippStsNoErr);
    EXPECT_EQ(Read(u4), std::vector<unsigned int>(4, 4294967295u));
    // A region inside a larger image: only the ROI changes.
    Array2dT<float> all = Filled<float>(3, 2, C1, 0.f), roi;
    // The view starts at column 1 of row 0, is 2 wide and 1 high, and shares memory with the full
    // image. Reading the full image therefore shows both the written samples 1 and 2 and the four
    // that must stay 0.
    all.GetRoiView(Roi2d<int>(1, 0, 2, 1), roi);
    ASSERT_EQ(ippiSet(roi, -0.5f), ippStsNoErr);
    EXPECT_EQ(Read(all), (std::vector<float>{0, -0.5f, -0.5f, 0, 0, 0}));
}

TEST(Set, RefusedLayouts) {
    // Signed char is refused with three channels in either arrangement, interleaved or planar.
    Array2dT<signed char> s3(Size2d<int>(2, 2), C3), sp3(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiSet(s3, static_cast<signed char>(1)); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiSet(sp3, static_cast<signed char>(1)); }), kIllegal);
    // Support depends on the sample type as well as the layout: three planes work for int in the
    // test above but not for unsigned int.
    Array2dT<unsigned int> u3(Size2d<int>(2, 2), P3);
    EXPECT_EQ(ErrorOf([&] { ippiSet(u3, 1u); }), kIllegal);
    Array2dT<float> f2(Size2d<int>(2, 2), C2);
    EXPECT_EQ(ErrorOf([&] { ippiSet(f2, 1.f); }), kIllegal);
    // Empty images: short tests the emptiness first, float the layout first.
    Array2dT<short> emptyShort(Size2d<int>(0, 3), C2X);
    EXPECT_EQ(ippiSet(emptyShort, static_cast<short>(1)), ippStsNoErr);
    Array2dT<float> emptyFloat(Size2d<int>(0, 3), C2X);
    EXPECT_EQ(ErrorOf([&] { ippiSet(emptyFloat, 1.f); }), kIllegal);
    // The same empty size with a served layout succeeds, which shows that the refusal just above
    // came from the layout and not from the emptiness.
    Array2dT<float> emptyOk(Size2d<int>(0, 3), C1);
    EXPECT_EQ(ippiSet(emptyOk, 1.f), ippStsNoErr);
}

TEST(Set, RowFills) {
    // double C3: three times the ROI width per row; the column outside the ROI stays.
    Array2dT<double> all = Filled<double>(3, 2, C3, 0.0), roi;
    // Each memory row has 9 doubles and the ROI covers the first 6. A fill that used the pixel
    // count as its length would write only 2 of them, and one that ran over the whole row would
    // reach the last 3.
    all.GetRoiView(Roi2d<int>(0, 0, 2, 2), roi);
    ASSERT_EQ(ippiSet(roi, 2.5), ippStsNoErr);
    EXPECT_EQ(Read(all), (std::vector<double>{2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 0, 0, 0,
                                              2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 0, 0, 0}));
    Array2dT<double> ac4(Size2d<int>(2, 2), AC4);
    EXPECT_EQ(ErrorOf([&] { ippiSet(ac4, 1.0); }), kIllegal);
    Array2dT<Ipp64fc> z(Size2d<int>(2, 1), C1);
    ASSERT_EQ(ippiSet(z, Ipp64fc{1.5, -2}), ippStsNoErr);
    // Index 1 is the last pixel of the row, so this checks that the fill counts complex elements
    // and keeps the real and imaginary parts apart.
    EXPECT_EQ(z.GetData()[1].re, 1.5);
    EXPECT_EQ(z.GetData()[1].im, -2);
    Array2dT<Ipp32fc> zc3(Size2d<int>(2, 1), C3);
    EXPECT_EQ(ErrorOf([&] { ippiSet(zc3, Ipp32fc{1, 1}); }), kIllegal);
    // The value has all 64 bits set. A double cannot hold it exactly, so it arrives intact only if
    // the fill works on whole 64-bit integers.
    Array2dT<std::uint64_t> big = Filled<std::uint64_t>(2, 2, C1, 0);
    ASSERT_EQ(ippiSet(big, std::uint64_t{18446744073709551615ull}), ippStsNoErr);
    EXPECT_EQ(Read(big), std::vector<std::uint64_t>(4, 18446744073709551615ull));
    Array2dT<std::int64_t> empty(Size2d<int>(3, 0), C1);
    EXPECT_EQ(ippiSet(empty, std::int64_t{1}), ippStsNoErr);
}

TEST(MaskedSet, ValuesUnderTheMask) {
    Array2dT<unsigned char> mask(Size2d<int>(2, 2), C1);
    // Any nonzero mask byte selects its pixel, 1 as much as 255. Row by row this mask picks (0, 0)
    // and (1, 1), so samples 0 and 3 change in the cases below.
    Write(mask, std::vector<unsigned char>{1, 0, 0, 255});
    Array2dT<unsigned short> u = Filled<unsigned short>(2, 2, C1, 5);
    ASSERT_EQ(ippiSet(u, mask, static_cast<unsigned short>(65535)), ippStsNoErr);
    EXPECT_EQ(Read(u), (std::vector<unsigned short>{65535, 5, 5, 65535}));
    Array2dT<signed char> s = Filled<signed char>(2, 2, C1, 0);
    ASSERT_EQ(ippiSet(s, mask, static_cast<signed char>(-128)), ippStsNoErr);
    EXPECT_EQ(Read(s), (std::vector<signed char>{-128, 0, 0, -128}));
    Array2dT<double> d = Filled<double>(2, 2, C1, 1.0);
    // A mask that selects nothing is a success, not an error. It runs before the real mask so that
    // d still holds 1.0 everywhere for the check that follows.
    Array2dT<unsigned char> zero = Filled<unsigned char>(2, 2, C1, 0);
    EXPECT_EQ(ippiSet(d, zero, 9.0), ippStsNoErr);
    EXPECT_EQ(Read(d), std::vector<double>(4, 1.0));
    ASSERT_EQ(ippiSet(d, mask, 9.0), ippStsNoErr);
    EXPECT_EQ(Read(d), (std::vector<double>{9, 1, 1, 9}));
    // The mask must match the destination's size: 3 x 2 against 2 x 2 is refused, even though the
    // mask would fit inside.
    Array2dT<float> f(Size2d<int>(3, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ippiSet(f, mask, 1.f); }), "Error Message: Sizes mismatch: Dst, Mask");
    // Masked double images are refused with three channels, although the plain fill accepts that
    // layout.
    Array2dT<double> d3(Size2d<int>(2, 2), C3);
    EXPECT_EQ(ErrorOf([&] { ippiSet(d3, mask, 1.0); }), kIllegal);
}

}  // namespace

// ippiCopy (plain and masked) and ippiSwapChannels.
#include <cstdint>

#include "ImageFixture.h"
#include "NIPPI/NIppi.h"

namespace {

using namespace fixture;

template <class T>
class CopyEveryType : public ::testing::Test {};
using CopyTypes = ::testing::Types<unsigned char, signed char, unsigned short, short, unsigned int, int, float, double,
                                   std::int64_t, std::uint64_t>;
TYPED_TEST_SUITE(CopyEveryType, CopyTypes);

TYPED_TEST(CopyEveryType, OneChannelRegionBetweenViews) {
    using T = TypeParam;
    // The 2 x 2 block at (1, 1) of a 4 x 3 source into the block at (0, 1) of a 3 x 3
    // destination; nothing outside the destination block changes.
    Array2dT<T> big = Counting<T>(4, 3, C1), srcView, dstAll = Filled<T>(3, 3, C1, T(0)), dstView;
    big.GetRoiView(Roi2d<int>(1, 1, 2, 2), srcView);
    dstAll.GetRoiView(Roi2d<int>(0, 1, 2, 2), dstView);
    ASSERT_EQ(ippiCopy(srcView, dstView), ippStsNoErr);
    EXPECT_EQ(Read(dstAll), (std::vector<T>{0, 0, 0, 6, 7, 0, 10, 11, 0}));
}

TYPED_TEST(CopyEveryType, RefusedPairsAndEmptySource) {
    using T = TypeParam;
    Array2dT<T> p4a = Counting<T>(2, 2, P4), p4b = Counting<T>(2, 2, P4);
    Array2dT<T> c2a = Counting<T>(2, 2, C2), c2b = Counting<T>(2, 2, C2);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(p4a, p4b); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(c2a, c2b); }), kIllegal);
    // An empty source returns before the layouts are looked at, even for no valid pair.
    Array2dT<T> empty(Size2d<int>(0, 5), P4), emptyDst(Size2d<int>(3, 0), C2X);
    EXPECT_EQ(ippiCopy(empty, emptyDst), ippStsNoErr);
    Array2dT<T> a(Size2d<int>(3, 4), C1), b(Size2d<int>(4, 3), C1);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(a, b); }), "Error Message: Sizes mismatch: Src, Dst");
}

TEST(Copy, AlphaGoesToTheFourthPlane) {
    Array2dT<unsigned char> ac4 = Counting<unsigned char>(2, 1, AC4), p4 = Filled<unsigned char>(2, 1, P4, 0);
    ASSERT_EQ(ippiCopy(ac4, p4), ippStsNoErr);
    // Planes: the first, second, third and alpha samples of the two pixels.
    EXPECT_EQ(Read(p4), (std::vector<unsigned char>{1, 5, 2, 6, 3, 7, 4, 8}));
    Array2dT<unsigned char> c4 = Filled<unsigned char>(2, 1, C4, 0);
    ASSERT_EQ(ippiCopy(p4, c4), ippStsNoErr);
    EXPECT_EQ(Read(c4), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8}));
    // signed char has no four-plane pairs.
    Array2dT<signed char> s4 = Counting<signed char>(2, 1, C4), sp4 = Counting<signed char>(2, 1, P4);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(s4, sp4); }), kIllegal);
}

TEST(Copy, ChannelPairsAddressTheFirstChannel) {
    // One channel into a C3 image: channel 0 of each pixel, the rest untouched.
    Array2dT<short> c1 = Counting<short>(2, 2, C1, -5), c3 = Filled<short>(2, 2, C3, 9);
    ASSERT_EQ(ippiCopy(c1, c3), ippStsNoErr);
    EXPECT_EQ(Read(c3), (std::vector<short>{-5, 9, 9, -4, 9, 9, -3, 9, 9, -2, 9, 9}));
    Array2dT<float> src = Counting<float>(2, 1, C3), one = Filled<float>(2, 1, C1, 0.f);
    ASSERT_EQ(ippiCopy(src, one), ippStsNoErr);
    EXPECT_EQ(Read(one), (std::vector<float>{1, 4}));
    // C3 into AC4 keeps alpha.
    Array2dT<unsigned int> rgb = Counting<unsigned int>(1, 1, C3), rgba = Filled<unsigned int>(1, 1, AC4, 77u);
    ASSERT_EQ(ippiCopy(rgb, rgba), ippStsNoErr);
    EXPECT_EQ(Read(rgba), (std::vector<unsigned int>{1, 2, 3, 77}));
}

TEST(Copy, PlanarPairs) {
    // int: P3R plane by plane, P3C3R and C3P3R through the 32-bit integer variants.
    Array2dT<int> p3 = Counting<int>(2, 1, P3), p3b = Filled<int>(2, 1, P3, 0), c3 = Filled<int>(2, 1, C3, 0);
    ASSERT_EQ(ippiCopy(p3, p3b), ippStsNoErr);
    EXPECT_EQ(Read(p3b), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(ippiCopy(p3, c3), ippStsNoErr);
    EXPECT_EQ(Read(c3), (std::vector<int>{1, 3, 5, 2, 4, 6}));
    Array2dT<int> back = Filled<int>(2, 1, P3, 0);
    ASSERT_EQ(ippiCopy(c3, back), ippStsNoErr);
    EXPECT_EQ(Read(back), Read(p3));
    // A one-channel partner of a planar image is not served by the copy.
    Array2dT<int> c1 = Filled<int>(2, 1, C1, 0);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(p3, c1); }), kIllegal);
}

TEST(Copy, RowCopies) {
    // double C3: three times the ROI width per row, inside a wider allocation.
    Array2dT<double> src = Counting<double>(2, 2, C3), all = Filled<double>(3, 2, C3, -1.0), dst;
    all.GetRoiView(Roi2d<int>(1, 0, 2, 2), dst);
    ASSERT_EQ(ippiCopy(src, dst), ippStsNoErr);
    EXPECT_EQ(Read(all), (std::vector<double>{-1, -1, -1, 1, 2, 3, 4, 5, 6, -1, -1, -1, 7, 8, 9, 10, 11, 12}));
    Array2dT<std::int64_t> i3 = Counting<std::int64_t>(2, 1, C3), j3 = Counting<std::int64_t>(2, 1, C3);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(i3, j3); }), kIllegal);
    Array2dT<std::uint64_t> u = Counting<std::uint64_t>(2, 2, C1), v = Filled<std::uint64_t>(2, 2, C1, 0);
    ASSERT_EQ(ippiCopy(u, v), ippStsNoErr);
    EXPECT_EQ(Read(v), (std::vector<std::uint64_t>{1, 2, 3, 4}));
}

TEST(MaskedCopy, UnsignedChar) {
    Array2dT<unsigned char> src = Counting<unsigned char>(2, 2, C3), dst = Filled<unsigned char>(2, 2, C3, 0);
    Array2dT<unsigned char> mask(Size2d<int>(2, 2), C1);
    Write(mask, std::vector<unsigned char>{0, 1, 255, 0});
    ASSERT_EQ(ippiCopy(src, dst, mask), ippStsNoErr);
    EXPECT_EQ(Read(dst), (std::vector<unsigned char>{0, 0, 0, 4, 5, 6, 7, 8, 9, 0, 0, 0}));
    Array2dT<unsigned char> small(Size2d<int>(2, 1), C1);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(src, dst, small); }), "Error Message: Sizes mismatch: Dst, Mask");
    Array2dT<unsigned char> p3 = Counting<unsigned char>(2, 2, P3), p3b = Counting<unsigned char>(2, 2, P3);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(p3, p3b, mask); }), kIllegal);
}

TEST(MaskedCopy, Double) {
    Array2dT<double> src = Counting<double>(2, 2, C1), dst = Filled<double>(2, 2, C1, 0.5);
    Array2dT<unsigned char> zero = Filled<unsigned char>(2, 2, C1, 0);
    EXPECT_EQ(ippiCopy(src, dst, zero), ippStsNoErr);
    EXPECT_EQ(Read(dst), std::vector<double>(4, 0.5));
    Array2dT<unsigned char> mask(Size2d<int>(2, 2), C1);
    Write(mask, std::vector<unsigned char>{3, 0, 0, 1});
    EXPECT_EQ(ippiCopy(src, dst, mask), ippStsNoErr);
    EXPECT_EQ(Read(dst), (std::vector<double>{1, 0.5, 0.5, 4}));
    // The mask is compared with the source; the pair must be one-channel.
    Array2dT<unsigned char> wide(Size2d<int>(3, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(src, dst, wide); }), "Error Message: Sizes mismatch: Src, Mask");
    Array2dT<double> c3 = Counting<double>(2, 2, C3), d3 = Counting<double>(2, 2, C3);
    EXPECT_EQ(ErrorOf([&] { ippiCopy(c3, d3, mask); }), kIllegal);
}

TEST(SwapChannels, InPlaceAndRefusals) {
    Array2dT<unsigned char> img = Counting<unsigned char>(2, 1, C3);
    const int order[3] = {2, 1, 0};
    EXPECT_EQ(ippiSwapChannels(img, order), ippStsNoErr);
    EXPECT_EQ(Read(img), (std::vector<unsigned char>{3, 2, 1, 6, 5, 4}));
    // An empty ROI reaches the IPP function, whose status comes back.
    Array2dT<unsigned char> empty;
    img.GetRoiView(Roi2d<int>(0, 0, 0, 1), empty);
    EXPECT_EQ(ippiSwapChannels(empty, order), ippStsSizeErr);
    // A one-channel image would be walked three samples per pixel: refused.
    Array2dT<unsigned char> one = Counting<unsigned char>(3, 1, C1);
    EXPECT_EQ(ErrorOf([&] { ippiSwapChannels(one, order); }), kIllegal);
    EXPECT_EQ(Read(one), (std::vector<unsigned char>{1, 2, 3}));
}

}  // namespace

// Channel-rearranging, planar and masked copies and the channel swap, on small
// hand-worked images.
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

namespace {

TEST(IppCopyVariants, ChannelOfInterestAndAlpha) {
    // Two C3 pixels per row, two rows; the pointer picks channel 1.
    const Ipp8u c3[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Ipp8u c1[4] = {};
    ASSERT_EQ(ippiCopy_8u_C3C1R(c3 + 1, 6, c1, 2, IppiSize{2, 2}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp8u>(c1, c1 + 4), (std::vector<Ipp8u>{2, 5, 8, 11}));

    // One channel into channel 0 of a C4 image: the other three samples stay.
    const Ipp16s one[2] = {-7, 9};
    Ipp16s c4[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    ASSERT_EQ(ippiCopy_16s_C1C4R(one, 4, c4, 16, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp16s>(c4, c4 + 8), (std::vector<Ipp16s>{-7, 1, 2, 3, 9, 1, 2, 3}));

    // C3 to AC4 leaves alpha alone; AC4 to C3 drops it.
    const Ipp32f rgb[3] = {0.5f, 1.5f, 2.5f};
    Ipp32f rgba[4] = {9, 9, 9, 42};
    ASSERT_EQ(ippiCopy_32f_C3AC4R(rgb, 12, rgba, 16, IppiSize{1, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32f>(rgba, rgba + 4), (std::vector<Ipp32f>{0.5f, 1.5f, 2.5f, 42}));
    Ipp32f back[3] = {};
    ASSERT_EQ(ippiCopy_32f_AC4C3R(rgba, 16, back, 12, IppiSize{1, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32f>(back, back + 3), (std::vector<Ipp32f>{0.5f, 1.5f, 2.5f}));
}

TEST(IppCopyVariants, PlanarSplitAndMerge) {
    const Ipp8u c4[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Ipp8u p[4][2] = {};
    Ipp8u* const planes[4] = {p[0], p[1], p[2], p[3]};
    ASSERT_EQ(ippiCopy_8u_C4P4R(c4, 8, planes, 2, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(p[0][1], 5);
    EXPECT_EQ(p[3][0], 4);
    EXPECT_EQ(p[3][1], 8);
    Ipp8u merged[8] = {};
    const Ipp8u* const in[4] = {p[0], p[1], p[2], p[3]};
    ASSERT_EQ(ippiCopy_8u_P4C4R(in, 2, merged, 8, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp8u>(merged, merged + 8), std::vector<Ipp8u>(c4, c4 + 8));

    // Three planes with a row step wider than the row.
    const Ipp32s a[4] = {1, 2, 0, 0}, b[4] = {3, 4, 0, 0}, c[4] = {5, 6, 0, 0};
    const Ipp32s* const src[3] = {a, b, c};
    Ipp32s c3[6] = {};
    ASSERT_EQ(ippiCopy_32s_P3C3R(src, 16, c3, 24, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32s>(c3, c3 + 6), (std::vector<Ipp32s>{1, 3, 5, 2, 4, 6}));
    Ipp32s* const bad[3] = {nullptr, nullptr, nullptr};
    EXPECT_EQ(ippiCopy_32s_C3P3R(c3, 24, bad, 8, IppiSize{2, 1}), ippStsNullPtrErr);
}

TEST(IppCopyVariants, MaskedCopies) {
    const Ipp8u src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Ipp8u mask[2] = {0, 7};
    Ipp8u dst[8] = {0, 0, 0, 100, 0, 0, 0, 100};
    ASSERT_EQ(ippiCopy_8u_AC4MR(src, 8, dst, 8, IppiSize{2, 1}, mask, 2), ippStsNoErr);
    // Pixel 0 masked out; pixel 1 gets its colour samples, its alpha stays.
    EXPECT_EQ(std::vector<Ipp8u>(dst, dst + 8), (std::vector<Ipp8u>{0, 0, 0, 100, 5, 6, 7, 100}));
    EXPECT_EQ(ippiCopy_8u_C1MR(src, 8, dst, 8, IppiSize{2, 1}, nullptr, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippiCopy_8u_C1MR(src, 8, dst, 8, IppiSize{2, 1}, mask, 0), ippStsStepErr);
}

TEST(IppCopyVariants, SwapChannels) {
    Ipp8u img[6] = {1, 2, 3, 4, 5, 6};
    const int order[3] = {2, 0, 0};
    ASSERT_EQ(ippiSwapChannels_8u_C3IR(img, 6, IppiSize{2, 1}, order), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp8u>(img, img + 6), (std::vector<Ipp8u>{3, 1, 1, 6, 4, 4}));
    const int badOrder[3] = {0, 3, 1};
    EXPECT_EQ(ippiSwapChannels_8u_C3IR(img, 6, IppiSize{2, 1}, badOrder), ippStsChannelErr);
    EXPECT_EQ(ippiSwapChannels_8u_C3IR(img, 6, IppiSize{0, 1}, order), ippStsSizeErr);
}

}  // namespace

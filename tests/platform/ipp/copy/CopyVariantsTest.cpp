// Channel-rearranging, planar and masked copies and the channel swap, on small
// hand-worked images.
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

namespace {

// Runs the ippiCopy and ippiSwapChannels calls on images with known samples and compares the
// results sample by sample, so that a value landing in the wrong place shows up. Steps are given
// in bytes and sizes in pixels. A status is asserted before the output is looked at, because the
// output means nothing after a refusal. The long-row test hands pairs of split and merge functions
// to CheckPlanarRoundTrip, which checks the split on its own before the merge uses its planes.
TEST(IppCopyVariants, ChannelOfInterestAndAlpha) {
    // Two C3 pixels per row, two rows; the pointer picks channel 1.
    const Ipp8u c3[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Ipp8u c1[4] = {};
    // The source step of 6 is two pixels of three bytes. Starting from c3 + 1, row 0 yields 2 and
    // 5, and row 1 yields 8 and 11.
    ASSERT_EQ(ippiCopy_8u_C3C1R(c3 + 1, 6, c1, 2, IppiSize{2, 2}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp8u>(c1, c1 + 4), (std::vector<Ipp8u>{2, 5, 8, 11}));

    // One channel into channel 0 of a C4 image: the other three samples stay.
    const Ipp16s one[2] = {-7, 9};
    Ipp16s c4[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    ASSERT_EQ(ippiCopy_16s_C1C4R(one, 4, c4, 16, IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp16s>(c4, c4 + 8), (std::vector<Ipp16s>{-7, 1, 2, 3, 9, 1, 2, 3}));

    // C3 to AC4 leaves alpha alone; AC4 to C3 drops it.
    const Ipp32f rgb[3] = {0.5f, 1.5f, 2.5f};
    // The 42 differs from the three 9s, so an alpha that was cleared or overwritten would be
    // noticed.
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
    // Sample x of plane k comes from c4[4 * x + k], so p[3][1] is c4[7], which is 8.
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
    // The array itself is valid and only its entries are null, so the refusal has to come from
    // looking at the plane pointers.
    Ipp32s* const bad[3] = {nullptr, nullptr, nullptr};
    EXPECT_EQ(ippiCopy_32s_C3P3R(c3, 24, bad, 8, IppiSize{2, 1}), ippStsNullPtrErr);
}

// Rows long enough for the vector rows and a tail, two rows with padded steps: every
// sample lands where the layouts put it, and the merge gives back the split's input.
template <class T, int N, class Split, class Merge>
void CheckPlanarRoundTrip(Split split, Merge merge) {
    for (int width : {1, 7, 64, 77, 131}) {
        // The padding is 5 samples per interleaved row and 3 per plane row. For width 7, three
        // channels and Ipp16s the steps are (21 + 5) * 2 = 52 and (7 + 3) * 2 = 20 bytes.
        const int rows = 2, interleavedStep = (width * N + 5) * static_cast<int>(sizeof(T)),
                  planeStep = (width + 3) * static_cast<int>(sizeof(T));
        std::vector<T> c(static_cast<std::size_t>(interleavedStep / sizeof(T)) * rows);
        // The values run 11, 48, 85, 9 and so on, stay within 0 .. 112 to fit every sample type
        // used here, and do not repeat within 113 samples.
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<T>((i * 37 + 11) % 113);
        // T(-1) is 255 for Ipp8u and -1 for the signed and float types, outside the input's range,
        // so a sample the split never wrote cannot match.
        std::vector<std::vector<T>> p(N, std::vector<T>(static_cast<std::size_t>(planeStep / sizeof(T)) * rows, T(-1)));
        T* planes[N];
        const T* in[N];
        for (int k = 0; k < N; ++k) {
            planes[k] = p[k].data();
            in[k] = p[k].data();
        }
        // A failed ASSERT_EQ returns from this helper only, which is why it must return void; the
        // calling test goes on with its next pair.
        ASSERT_EQ(split(c.data(), interleavedStep, planes, planeStep, IppiSize{width, rows}), ippStsNoErr);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < N; ++k)
                    ASSERT_EQ(p[k][y * (planeStep / sizeof(T)) + x], c[y * (interleavedStep / sizeof(T)) + x * N + k])
                        << width << " " << y << " " << x << " " << k;
        std::vector<T> back(c.size(), T(-1));
        ASSERT_EQ(merge(in, planeStep, back.data(), interleavedStep, IppiSize{width, rows}), ippStsNoErr);
        // Only the width * N samples of each row are compared, since the padding in back still
        // holds T(-1).
        for (int y = 0; y < rows; ++y)
            for (int i = 0; i < width * N; ++i)
                ASSERT_EQ(back[y * (interleavedStep / sizeof(T)) + i], c[y * (interleavedStep / sizeof(T)) + i]) << width;
    }
}

TEST(IppCopyVariants, PlanarSplitAndMergeOfLongRows) {
    // T and N are given because they cannot be deduced; the function types are.
    CheckPlanarRoundTrip<Ipp8u, 3>(ippiCopy_8u_C3P3R, ippiCopy_8u_P3C3R);
    CheckPlanarRoundTrip<Ipp8u, 4>(ippiCopy_8u_C4P4R, ippiCopy_8u_P4C4R);
    CheckPlanarRoundTrip<Ipp16s, 3>(ippiCopy_16s_C3P3R, ippiCopy_16s_P3C3R);
    CheckPlanarRoundTrip<Ipp32f, 3>(ippiCopy_32f_C3P3R, ippiCopy_32f_P3C3R);
    CheckPlanarRoundTrip<Ipp32s, 3>(ippiCopy_32s_C3P3R, ippiCopy_32s_P3C3R);
}

TEST(IppCopyVariants, MaskedCopies) {
    const Ipp8u src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const Ipp8u mask[2] = {0, 7};
    Ipp8u dst[8] = {0, 0, 0, 100, 0, 0, 0, 100};
    // The mask has one byte per pixel, and 7 selects its pixel just as 1 or 255 would.
    ASSERT_EQ(ippiCopy_8u_AC4MR(src, 8, dst, 8, IppiSize{2, 1}, mask, 2), ippStsNoErr);
    // Pixel 0 masked out; pixel 1 gets its colour samples, its alpha stays.
    EXPECT_EQ(std::vector<Ipp8u>(dst, dst + 8), (std::vector<Ipp8u>{0, 0, 0, 100, 5, 6, 7, 100}));
    EXPECT_EQ(ippiCopy_8u_C1MR(src, 8, dst, 8, IppiSize{2, 1}, nullptr, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippiCopy_8u_C1MR(src, 8, dst, 8, IppiSize{2, 1}, mask, 0), ippStsStepErr);
}

TEST(IppCopyVariants, SwapChannels) {
    Ipp8u img[6] = {1, 2, 3, 4, 5, 6};
    // Entry k names the source channel for destination channel k, so 1 2 3 becomes 3 1 1. In
    // place, the old pixel has to be read before it is overwritten, or the 3 stored first would be
    // picked up again as channel 0.
    const int order[3] = {2, 0, 0};
    ASSERT_EQ(ippiSwapChannels_8u_C3IR(img, 6, IppiSize{2, 1}, order), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp8u>(img, img + 6), (std::vector<Ipp8u>{3, 1, 1, 6, 4, 4}));
    // Valid entries for three channels are 0 .. 2, so 3 is one past the end.
    const int badOrder[3] = {0, 3, 1};
    EXPECT_EQ(ippiSwapChannels_8u_C3IR(img, 6, IppiSize{2, 1}, badOrder), ippStsChannelErr);
    EXPECT_EQ(ippiSwapChannels_8u_C3IR(img, 6, IppiSize{0, 1}, order), ippStsSizeErr);
}

}  // namespace

// ippsSet, ippsCopy and ippiCopy on small hand-worked cases.
#include <gtest/gtest.h>

#include <vector>

#include "ipp.h"

TEST(IppsSet, FillsExactlyLenElements) {
    std::vector<Ipp16s> v(6, 9);
    ASSERT_EQ(ippsSet_16s(-3, v.data() + 1, 4), ippStsNoErr);
    EXPECT_EQ(v, (std::vector<Ipp16s>{9, -3, -3, -3, -3, 9}));

    Ipp32fc c[3] = {};
    ASSERT_EQ(ippsSet_32fc(Ipp32fc{1.5f, -2.f}, c, 3), ippStsNoErr);
    for (const Ipp32fc& e : c) {
        EXPECT_EQ(e.re, 1.5f);
        EXPECT_EQ(e.im, -2.f);
    }
    Ipp64s big[2];
    ASSERT_EQ(ippsSet_64s(INT64_MIN, big, 2), ippStsNoErr);
    EXPECT_EQ(big[1], INT64_MIN);
}

TEST(IppsSet, Refusals) {
    Ipp8u b[2];
    EXPECT_EQ(ippsSet_8u(1, nullptr, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippsSet_8u(1, b, 0), ippStsSizeErr);
    EXPECT_EQ(ippsSet_64f(1, nullptr, 1), ippStsNullPtrErr);
}

TEST(IppsCopy, CopiesAndHandlesOverlap) {
    std::vector<Ipp32s> src{1, 2, 3, 4, 5}, dst(5, 0);
    ASSERT_EQ(ippsCopy_32s(src.data(), dst.data(), 5), ippStsNoErr);
    EXPECT_EQ(dst, src);
    // Overlapping forward copy keeps the source values.
    ASSERT_EQ(ippsCopy_32s(src.data(), src.data() + 1, 4), ippStsNoErr);
    EXPECT_EQ(src, (std::vector<Ipp32s>{1, 1, 2, 3, 4}));
    Ipp64fc a[2] = {{1, 2}, {3, 4}}, b[2] = {};
    ASSERT_EQ(ippsCopy_64fc(a, b, 2), ippStsNoErr);
    EXPECT_EQ(b[1].im, 4.0);
    EXPECT_EQ(ippsCopy_8u(nullptr, reinterpret_cast<Ipp8u*>(b), 1), ippStsNullPtrErr);
    EXPECT_EQ(ippsCopy_8u(reinterpret_cast<Ipp8u*>(a), reinterpret_cast<Ipp8u*>(b), -1), ippStsSizeErr);
}

TEST(IppiCopy, RegionWithDifferentStepsLeavesTheRest) {
    // 3 x 2 region of a 4-wide source into a 5-wide destination (bytes).
    const Ipp8u src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Ipp8u dst[10];
    for (Ipp8u& d : dst) d = 0;
    ASSERT_EQ(ippiCopy_8u_C1R(src, 4, dst, 5, IppiSize{3, 2}), ippStsNoErr);
    const Ipp8u expected[10] = {1, 2, 3, 0, 0, 5, 6, 7, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst[i], expected[i]) << i;
}

TEST(IppiCopy, ChannelVariants) {
    // Two pixels of four samples.
    const Ipp32f src[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Ipp32f c4[8] = {}, ac4[8] = {0, 0, 0, -1, 0, 0, 0, -2}, c3[6] = {};
    ASSERT_EQ(ippiCopy_32f_C4R(src, 32, c4, 32, IppiSize{2, 1}), ippStsNoErr);
    ASSERT_EQ(ippiCopy_32f_AC4R(src, 32, ac4, 32, IppiSize{2, 1}), ippStsNoErr);
    ASSERT_EQ(ippiCopy_32f_C3R(src, 24, c3, 24, IppiSize{2, 1}), ippStsNoErr);
    const Ipp32f wantAc4[8] = {1, 2, 3, -1, 5, 6, 7, -2};  // alpha untouched
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(c4[i], src[i]);
        EXPECT_EQ(ac4[i], wantAc4[i]);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c3[i], src[i]);
}

TEST(IppiCopy, Refusals) {
    Ipp16s a[4] = {}, b[4] = {};
    EXPECT_EQ(ippiCopy_16s_C1R(nullptr, 4, b, 4, IppiSize{1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiCopy_16s_C1R(a, 4, b, 4, IppiSize{0, 1}), ippStsSizeErr);
    EXPECT_EQ(ippiCopy_16s_C1R(a, 4, b, 4, IppiSize{2, -1}), ippStsSizeErr);
    EXPECT_EQ(ippiCopy_16s_C1R(a, 0, b, 4, IppiSize{2, 2}), ippStsStepErr);
}

// Regions of 4 MiB and more are filled in bands of rows over the layer's threads: on one
// and on four threads every pixel of the region takes the value and the bytes between
// the region's rows (the step is wider) keep theirs, for one and three channels.
TEST(IppiSet, LargeRegionsFillEveryRowAndNothingElse) {
    int saved = 1;
    ASSERT_EQ(ippGetNumThreads(&saved), ippStsNoErr);
    const int width = 1501, height = 1003, step = 3 * width + 7;  // 4.5 MB of three samples
    for (int threads : {1, 4}) {
        ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
        std::vector<Ipp8u> image(static_cast<std::size_t>(step) * height, 0xA5);
        const Ipp8u value[3] = {1, 2, 3};
        ASSERT_EQ(ippiSet_8u_C3R(value, image.data(), step, IppiSize{width, height}), ippStsNoErr);
        std::size_t wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < step; ++x) {
                const Ipp8u want = x < 3 * width ? value[x % 3] : Ipp8u(0xA5);
                wrong += image[static_cast<std::size_t>(y) * step + x] != want;
            }
        EXPECT_EQ(wrong, 0u) << "threads " << threads;
        std::vector<Ipp32f> plane(static_cast<std::size_t>(width + 3) * height * 2, -1.0f);
        ASSERT_EQ(ippiSet_32f_C1R(0.25f, plane.data(), (width + 3) * 4, IppiSize{width, 2 * height}), ippStsNoErr);
        wrong = 0;
        for (int y = 0; y < 2 * height; ++y)
            for (int x = 0; x < width + 3; ++x)
                wrong += plane[static_cast<std::size_t>(y) * (width + 3) + x] != (x < width ? 0.25f : -1.0f);
        EXPECT_EQ(wrong, 0u) << "threads " << threads;
    }
    ASSERT_EQ(ippSetNumThreads(saved), ippStsNoErr);
}

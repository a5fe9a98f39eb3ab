// Border copies and the sub-pixel copy: a 2 x 2 source [1 2; 3 4] placed at column 2,
// row 1 of a 5 x 4 destination.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ipp.h"

namespace {

// The expected images follow from one rule: a destination sample at (x, y) belongs to source
// position (x - left, y - top), and the border kind decides what happens outside the source. Small
// images spell out the results in full, while a large one applies the rule to each sample under
// different thread counts. The sub-pixel test extends this to fractional positions, where
// neighbours are averaged and the covered rectangle is reported. Sizes are in pixels but steps are
// in bytes, so this source has a step of 8.
const Ipp32s kSrc[4] = {1, 2, 3, 4};
constexpr IppiSize kSrcSize{2, 2};
constexpr IppiSize kDstSize{5, 4};

// The two numbers after the destination size are the top and left border, in that order. Right and
// bottom borders follow from the sizes: 5 - 2 - 2 = 1 column and 4 - 1 - 2 = 1 row.
TEST(IppBorder, ConstantReplicatedAndWrapped) {
    std::vector<Ipp32s> d(20, -1);
    ASSERT_EQ(ippiCopyConstBorder_32s_C1R(kSrc, 8, kSrcSize, d.data(), 20, kDstSize, 1, 2, 0), ippStsNoErr);
    EXPECT_EQ(d, (std::vector<Ipp32s>{0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 3, 4, 0, 0, 0, 0, 0, 0}));

    const std::vector<Ipp32s> replicated{1, 1, 1, 2, 2, 1, 1, 1, 2, 2, 3, 3, 3, 4, 4, 3, 3, 3, 4, 4};
    d.assign(20, -1);
    ASSERT_EQ(ippiCopyReplicateBorder_32s_C1R(kSrc, 8, kSrcSize, d.data(), 20, kDstSize, 1, 2), ippStsNoErr);
    EXPECT_EQ(d, replicated);

    // In place: the region at (2, 1) extended over the whole image.
    std::vector<Ipp32s> img(20, -1);
    img[7] = 1, img[8] = 2, img[12] = 3, img[13] = 4;
    // The pointer addresses the region, not the image: index 7 is row 1, column 2 of a five-wide
    // image. The call writes one row up and two columns left of it, so that memory must belong to
    // the image.
    ASSERT_EQ(ippiCopyReplicateBorder_32s_C1IR(img.data() + 7, 20, kSrcSize, kDstSize, 1, 2), ippStsNoErr);
    EXPECT_EQ(img, replicated);

    d.assign(20, -1);
    ASSERT_EQ(ippiCopyWrapBorder_32s_C1R(kSrc, 8, kSrcSize, d.data(), 20, kDstSize, 1, 2), ippStsNoErr);
    // Wrapping tiles the source. The top left sample is source position (-2, -1), which wraps to
    // (0, 1) and gives 3.
    EXPECT_EQ(d, (std::vector<Ipp32s>{3, 4, 3, 4, 3, 1, 2, 1, 2, 1, 3, 4, 3, 4, 3, 1, 2, 1, 2, 1}));
}

// Copies of a megabyte and more take their rows in bands over the layer's threads: on
// one thread and on four every destination sample is the one its rule names.
TEST(IppBorder, LargeCopiesOnOneAndFourThreads) {
    // The thread count outlives the test, so it is read here and put back at the end.
    int before = 1;
    ASSERT_EQ(ippGetNumThreads(&before), ippStsNoErr);
    // 611 x 487 samples of 4 bytes are 1190228 bytes, enough for the banded path.
    const int sw = 611, sh = 487, top = 3, left = 5;
    const IppiSize src{sw, sh}, dst{sw + 9, sh + 7};
    std::vector<Ipp32s> s(static_cast<std::size_t>(sw) * sh);
    // The multiplier is odd, so the low 32 bits differ for each index, and a sample taken from the
    // wrong place cannot match by chance.
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<Ipp32s>(i * 2654435761u);
    const auto at = [&](int x, int y) { return s[static_cast<std::size_t>(y) * sw + x]; };
    // The % operator keeps the sign of its left operand. For row -3 of 487 it yields -3; adding n
    // and reducing again gives 484.
    const auto mod = [](int v, int n) { return ((v % n) + n) % n; };
    const int dstep = dst.width * 4;
    for (int threads : {1, 4}) {
        ASSERT_EQ(ippSetNumThreads(threads), ippStsNoErr);
        // Fresh buffers for each thread count keep the first round's results from standing in for
        // samples the second did not write.
        std::vector<Ipp32s> c(static_cast<std::size_t>(dst.width) * dst.height), r(c.size()), w(c.size());
        ASSERT_EQ(ippiCopyConstBorder_32s_C1R(s.data(), sw * 4, src, c.data(), dstep, dst, top, left, -7), ippStsNoErr);
        ASSERT_EQ(ippiCopyReplicateBorder_32s_C1R(s.data(), sw * 4, src, r.data(), dstep, dst, top, left), ippStsNoErr);
        ASSERT_EQ(ippiCopyWrapBorder_32s_C1R(s.data(), sw * 4, src, w.data(), dstep, dst, top, left), ippStsNoErr);
        for (int y = 0; y < dst.height; ++y)
            for (int x = 0; x < dst.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * dst.width + x;
                const int sx = x - left, sy = y - top;
                const bool inside = sx >= 0 && sx < sw && sy >= 0 && sy < sh;
                // An assertion ends the test at the first wrong sample, instead of reporting up to
                // 306280 of them.
                ASSERT_EQ(c[i], inside ? at(sx, sy) : -7) << x << "," << y << ", " << threads << " threads";
                ASSERT_EQ(r[i], at(std::clamp(sx, 0, sw - 1), std::clamp(sy, 0, sh - 1))) << x << "," << y;
                ASSERT_EQ(w[i], at(mod(sx, sw), mod(sy, sh))) << x << "," << y;
            }
    }
    ASSERT_EQ(ippSetNumThreads(before), ippStsNoErr);
}

TEST(IppBorder, AlphaAndChannels) {
    // One AC4 pixel replicated to a 2 x 1 destination: alpha samples stay.
    const Ipp8u px[4] = {10, 20, 30, 40};
    Ipp8u d[8] = {0, 0, 0, 7, 0, 0, 0, 8};
    // A left border of 1 makes pixel 0 the border and pixel 1 the copied source. The source alpha
    // 40 reaches neither.
    ASSERT_EQ(ippiCopyReplicateBorder_8u_AC4R(px, 4, IppiSize{1, 1}, d, 8, IppiSize{2, 1}, 0, 1), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp8u>(d, d + 8), (std::vector<Ipp8u>{10, 20, 30, 7, 10, 20, 30, 8}));
    Ipp16u c[3] = {};
    const Ipp16u one = 65535;
    ASSERT_EQ(ippiCopyConstBorder_16u_C1R(&one, 2, IppiSize{1, 1}, c, 6, IppiSize{3, 1}, 0, 2, 5), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp16u>(c, c + 3), (std::vector<Ipp16u>{5, 5, 65535}));
}

// Left 4 plus width 2 needs six columns of the five available, and top 3 plus height 2 needs five
// rows of four. A negative border is a size error too.
TEST(IppBorder, Refusals) {
    std::vector<Ipp32s> d(20, -1);
    // The source with its borders must fit the destination.
    EXPECT_EQ(ippiCopyConstBorder_32s_C1R(kSrc, 8, kSrcSize, d.data(), 20, kDstSize, 1, 4, 0), ippStsSizeErr);
    EXPECT_EQ(ippiCopyReplicateBorder_32s_C1R(kSrc, 8, kSrcSize, d.data(), 20, kDstSize, 3, 0), ippStsSizeErr);
    EXPECT_EQ(ippiCopyWrapBorder_32s_C1R(kSrc, 8, kSrcSize, d.data(), 20, kDstSize, -1, 0), ippStsSizeErr);
    EXPECT_EQ(ippiCopyReplicateBorder_32s_C1IR(nullptr, 20, kSrcSize, kDstSize, 1, 2), ippStsNullPtrErr);
    EXPECT_EQ(ippiCopyConstBorder_32s_C1R(kSrc, 0, kSrcSize, d.data(), 20, kDstSize, 0, 0, 0), ippStsStepErr);
    EXPECT_EQ(d, std::vector<Ipp32s>(20, -1));
}

TEST(IppBorder, SubpixIntersect) {
    const Ipp32f src[9] = {0, 1, 2, 10, 11, 12, 20, 21, 22};
    Ipp32f d[4] = {};
    // The starting 9s match no expected corner, so each check shows that the call stored the
    // rectangle.
    IppiPoint lo{9, 9}, hi{9, 9};
    // Centre of the 2 x 2 destination at (1.5, 1): samples at x 1..2, y 0.5..1.5.
    ASSERT_EQ(ippiCopySubpixIntersect_32f_C1R(src, 12, IppiSize{3, 3}, d, 8, IppiSize{2, 2}, IppiPoint_32f{1.5f, 1.0f},
                                              &lo, &hi),
              ippStsNoErr);
    // Each sample lies halfway between two rows, so it is their mean: (1 + 11) / 2 = 6 and (11 +
    // 21) / 2 = 16.
    EXPECT_EQ(std::vector<Ipp32f>(d, d + 4), (std::vector<Ipp32f>{6, 7, 16, 17}));
    EXPECT_EQ(lo.x, 0);
    EXPECT_EQ(lo.y, 0);
    EXPECT_EQ(hi.x, 1);
    EXPECT_EQ(hi.y, 1);
    // Column 1 would sample x = 3: outside, so replicated and not in the rectangle.
    ASSERT_EQ(ippiCopySubpixIntersect_32f_C1R(src, 12, IppiSize{3, 3}, d, 8, IppiSize{2, 2}, IppiPoint_32f{2.5f, 1.0f},
                                              &lo, &hi),
              ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32f>(d, d + 4), (std::vector<Ipp32f>{7, 7, 17, 17}));
    // The rectangle is in destination coordinates with inclusive corners, so hi.x = 0 means that
    // only column 0 came from inside the source.
    EXPECT_EQ(hi.x, 0);
    EXPECT_EQ(hi.y, 1);
    // No overlap at all.
    EXPECT_EQ(ippiCopySubpixIntersect_32f_C1R(src, 12, IppiSize{3, 3}, d, 8, IppiSize{2, 2},
                                              IppiPoint_32f{10.0f, 10.0f}, &lo, &hi),
              ippStsWrongIntersectROI);
    // With inclusive corners an empty rectangle needs an upper corner below zero.
    EXPECT_EQ(hi.x, -1);
    // Integer results round to nearest, ties to even: 0.5 -> 0, 1.5 -> 2.
    const Ipp8u row[3] = {0, 1, 2};
    Ipp8u out[2] = {9, 9};
    // For a 2 x 1 destination centred at x = 1 the samples fall at 0.5 and 1.5, which gives one
    // tie in each direction.
    ASSERT_EQ(ippiCopySubpixIntersect_8u_C1R(row, 3, IppiSize{3, 1}, out, 2, IppiSize{2, 1}, IppiPoint_32f{1.0f, 0.0f},
                                             &lo, &hi),
              ippStsNoErr);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
}

}  // namespace

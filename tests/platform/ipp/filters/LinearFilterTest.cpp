// Linear filters of the IPP layer on small hand-worked images: the kernel
// orientation and anchor placement of the general and row filters, integer rounding
// and saturation, the box filter against window means, the fixed kernels' signs on
// ramps, the convolution shapes, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "FilterImage.h"
#include "ipp.h"

namespace {

// A 3 x 3 kernel whose cells all differ: kernel(i, j) = 10 * j + i + 1.
const std::vector<Ipp32f> kKernel3x3f = {1, 2, 3, 11, 12, 13, 21, 22, 23};
// Same cells in the same row-major order as the float kernel, so typed forms can be checked
// against one table: cell (2, 1) is at 1 * 3 + 2 = 5 and holds 13. The largest cell, 23, fits 8
// bits, so a unit impulse never saturates.
const std::vector<Ipp32s> kKernel3x3i = {1, 2, 3, 11, 12, 13, 21, 22, 23};

}  // namespace

// A filter is a convolution: the response to a unit impulse is the kernel itself,
// laid with kernel(anchor) on the impulse (the correlation kernel turned by half a
// turn). The window starts anchor.x columns left of and anchor.y rows above the pixel.
TEST(IppiFilter, ImpulseGivesTheKernelAroundTheAnchor) {
    struct Case {
        IppiPoint anchor;
    };
    // A centred anchor, the top left corner, and one with x and y unequal, where swapping the two
    // coordinates would move the result.
    for (const Case& k : {Case{{1, 1}}, Case{{0, 0}}, Case{{2, 1}}}) {
        // The zero margin of 3 covers the window's reach of at most 2 pixels to any side. The fill
        // of -99 is neither 0 nor a kernel cell, so a pixel left unwritten fails the comparison.
        Image<Ipp32f> src(7, 7, 1, 3), dst(7, 7, 1, 0, -99.f);
        src.at(3, 3) = 1.0f;
        ASSERT_EQ(ippiFilter_32f_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), kKernel3x3f.data(),
                                     IppiSize{3, 3}, k.anchor),
                  ippStsNoErr);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) {
                // dst(x, y) = kernel(w-1-i, h-1-j) with x - ax + i = 3.
                const int i = 3 - x + k.anchor.x, j = 3 - y + k.anchor.y;
                // With the centre anchor, pixel (2, 2) has the impulse under tap i = 2, j = 2,
                // which is weighed by cell 0 and gives 1. Pixel (4, 2) has it under i = 0, j = 2,
                // so cell 2 gives 3. Pixels whose window misses the impulse expect 0.
                const float expect = (i >= 0 && i < 3 && j >= 0 && j < 3) ? kKernel3x3f[(2 - j) * 3 + (2 - i)] : 0.f;
                EXPECT_EQ(dst.at(x, y), expect) << "anchor " << k.anchor.x << "," << k.anchor.y << " at " << x << "," << y;
            }
        // With the centre anchor the kernel appears upright around the impulse.
        if (k.anchor.x == 1 && k.anchor.y == 1) {
            // Three corners as plain numbers, independent of the index formula above: a mirrored
            // or transposed kernel would put other values here.
            EXPECT_EQ(dst.at(2, 2), 1.f);
            EXPECT_EQ(dst.at(4, 2), 3.f);
            EXPECT_EQ(dst.at(2, 4), 21.f);
        }
    }
}

// The single-precision filter runs on the widest vector unit present: every width
// (whole vectors, single vectors and the scalar tail of each target) must give
// exactly the sum written here, terms in tap order, each product rounded before it is
// added, with infinities, NaN, signed zeros and values near the float range.
TEST(IppiFilter, FloatSumsAreExactlyTheTapOrderSums) {
    // The magnitudes lie far apart, so adding the terms in another order would often round
    // differently. The 1e30 weight overflows against the samples near 3.4e38, and the -0.0 weight
    // turns an infinite sample into NaN.
    const std::vector<Ipp32f> kernel = {0.1f, -2.5f, 3e-3f, 7.0f, -0.0f, 1e30f, 0.333f, -1.75f, 2.0f, 1e-30f, -9.5f, 0.5f};
    const IppiSize k = {4, 3};
    const float special[] = {INFINITY, -INFINITY, NAN, -0.0f, 3.4e38f, -3.4e38f, 1e-38f};
    for (int width = 1; width <= 70; ++width) {
        // The window of 4 x 3 at anchor (2, 1) reads two columns to the left and one pixel to the
        // right, above and below, all inside the margin of 4.
        Image<Ipp32f> src(width, 3, 1, 4), dst(width, 3);
        // Seeding from the width gives each width its own samples, repeatable from run to run:
        // unsigned arithmetic wraps by definition and fillAll visits the samples in a fixed order.
        unsigned seed = 17u * static_cast<unsigned>(width);
        src.fillAll([&](int, int, int) -> float {
            seed = seed * 1103515245u + 12345u;
            // About one sample in 23 is special. The others are whole numbers from -1000 to 1000
            // divided by 37, mostly not exact in binary, so rounding takes part in nearly every
            // sum.
            if ((seed >> 16) % 23 == 0) return special[(seed >> 8) % 7];
            return static_cast<float>(static_cast<int>((seed >> 12) % 2001) - 1000) / 37.0f;
        });
        const IppiPoint anchor = {2, 1};
        ASSERT_EQ(ippiFilter_32f_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), kernel.data(), k, anchor),
                  ippStsNoErr);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x) {
                float sum = 0.0f;
                for (int j = 0; j < k.height; ++j)
                    for (int i = 0; i < k.width; ++i) {
                        // The weights run backwards against the window: tap (0, 0) takes index 2 *
                        // 4 + 3 = 11, the last weight, and tap (3, 2) takes index 0.
                        const float w = kernel[static_cast<std::size_t>((k.height - 1 - j) * k.width + (k.width - 1 - i))];
                        // Multiplication and addition are kept as two steps because a fused
                        // multiply-add rounds once for both and can differ in the last bit, which
                        // the exact comparison below would report.
                        const float product = w * src.at(x - anchor.x + i, y - anchor.y + j);
                        sum = sum + product;
                    }
                const float got = dst.at(x, y);
                // NaN compares unequal even to itself, so it needs its own test. Its sign and
                // payload are left open.
                if (std::isnan(sum)) {
                    EXPECT_TRUE(std::isnan(got)) << width << " " << x << "," << y;
                } else {
                    // EXPECT_EQ takes 0.0 and -0.0 as equal, so the sign is compared separately.
                    // The sum starts at +0.0, and adding -0.0 to that leaves +0.0; a filter that
                    // started from its first product could return -0.0 instead.
                    EXPECT_EQ(std::signbit(got), std::signbit(sum)) << width << " " << x << "," << y;
                }
                if (!std::isnan(sum)) {
                    EXPECT_EQ(got, sum) << width << " " << x << "," << y;
                }
            }
    }
}

// One unit impulse goes through the integer-kernel, float-kernel and double-precision forms. With
// divisor 1 and cells up to 23 there is neither rounding nor saturation, so a mismatch points to
// the placement of the kernel.
TEST(IppiFilter, EveryTypedFormPlacesTheKernelAlike) {
    Image<Ipp8u> s8(5, 5, 1, 1), d8(5, 5);
    // The float-kernel forms write to e16 and f8, apart from d16 and d8, so that one form's result
    // cannot stand in for another's.
    Image<Ipp16s> s16(5, 5, 1, 1), d16(5, 5), e16(5, 5);
    Image<Ipp8u> f8(5, 5);
    s8.at(2, 2) = 1;
    s16.at(2, 2) = 1;
    ASSERT_EQ(ippiFilter_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), d8.size(), kKernel3x3i.data(), {3, 3}, {1, 1}, 1), ippStsNoErr);
    ASSERT_EQ(ippiFilter_16s_C1R(s16.roi(), s16.step(), d16.roi(), d16.step(), d16.size(), kKernel3x3i.data(), {3, 3}, {1, 1}, 1), ippStsNoErr);
    ASSERT_EQ(ippiFilter32f_16s_C1R(s16.roi(), s16.step(), e16.roi(), e16.step(), e16.size(), kKernel3x3f.data(), {3, 3}, {1, 1}), ippStsNoErr);
    ASSERT_EQ(ippiFilter32f_8u_C1R(s8.roi(), s8.step(), f8.roi(), f8.step(), f8.size(), kKernel3x3f.data(), {3, 3}, {1, 1}), ippStsNoErr);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // With the impulse at (2, 2) and the anchor at (1, 1), cell (i, j) lands on pixel (1 +
            // i, 1 + j): 1 at (1, 1) and 23 at (3, 3).
            const int k = kKernel3x3i[j * 3 + i];
            EXPECT_EQ(d8.at(1 + i, 1 + j), k);
            EXPECT_EQ(d16.at(1 + i, 1 + j), k);
            EXPECT_EQ(e16.at(1 + i, 1 + j), k);
            EXPECT_EQ(f8.at(1 + i, 1 + j), k);
        }

    // Double precision with the caller's buffer.
    Image<Ipp64f> s64(5, 5, 1, 1), d64(5, 5);
    s64.at(2, 2) = 1.0;
    // The cells are small whole numbers, so widening them from float to double is exact and the
    // results can be compared for equality.
    const std::vector<Ipp64f> k64(kKernel3x3f.begin(), kKernel3x3f.end());
    int bytes = 0;
    // The buffer size must be asked for before the filter runs, with the same mask and the same
    // region width of 5 that the filter call uses.
    ASSERT_EQ(ippiFilterGetBufSize_64f_C1R({3, 3}, 5, &bytes), ippStsNoErr);
    std::vector<Ipp8u> buffer(bytes);
    ASSERT_EQ(ippiFilter_64f_C1R(s64.roi(), s64.step(), d64.roi(), d64.step(), d64.size(), k64.data(), {3, 3}, {1, 1},
                                 buffer.data()),
              ippStsNoErr);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(d64.at(1 + i, 1 + j), k64[j * 3 + i]);
}

// Integer results: the exact sum divided by the divisor, rounded to nearest with
// halves to even, saturated.
TEST(IppiFilter, IntegerRoundingAndSaturation) {
    // One row describes a single pixel under a 1 x 1 kernel. The same input feeds the 16-bit and
    // the 8-bit form, so it has to lie within 0 to 255.
    struct Case {
        Ipp32s kernel;
        int divisor;
        Ipp16s in;
        Ipp16s out16;
        Ipp8u out8;
    };
    // The 2.5 row tells halves to even from halves up, which would give 3. In the negative divisor
    // row 3 / -2 = -1.5 goes to the even -2 in 16 bits and to 0 in 8 bits. In the last row 400 *
    // 100 = 40000 exceeds both ranges and stops at 32767 and 255.
    const Case cases[] = {
        {1, 2, 1, 0, 0},        // 0.5 -> 0
        {1, 2, 3, 2, 2},        // 1.5 -> 2
        {1, 2, 5, 2, 2},        // 2.5 -> 2
        {1, 3, 5, 2, 2},        // 1.67 -> 2
        {3, 1, 100, 300, 255},  // saturates in 8u
        {-1, 1, 7, -7, 0},      // negative: 0 in 8u
        {1, -2, 3, -2, 0},      // negative divisor
        {400, 1, 100, 32767, 255},
    };
    for (const Case& c : cases) {
        Image<Ipp16s> s16(1, 1);
        Image<Ipp16s> d16(1, 1);
        s16.at(0, 0) = c.in;
        // The address of one integer serves as the whole 1 x 1 kernel; its only valid anchor is
        // (0, 0).
        ASSERT_EQ(ippiFilter_16s_C1R(s16.roi(), s16.step(), d16.roi(), d16.step(), {1, 1}, &c.kernel, {1, 1}, {0, 0}, c.divisor), ippStsNoErr);
        EXPECT_EQ(d16.at(0, 0), c.out16) << c.kernel << "*" << c.in << "/" << c.divisor;
        Image<Ipp8u> s8(1, 1), d8(1, 1);
        s8.at(0, 0) = static_cast<Ipp8u>(c.in);
        ASSERT_EQ(ippiFilter_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), {1, 1}, &c.kernel, {1, 1}, {0, 0}, c.divisor), ippStsNoErr);
        EXPECT_EQ(d8.at(0, 0), c.out8) << c.kernel << "*" << c.in << "/" << c.divisor;
    }
    // A float kernel on 8-bit data rounds the same way.
    Image<Ipp8u> s(3, 1), d(3, 1);
    s.at(0, 0) = 3;  // 1.5 -> 2
    s.at(1, 0) = 5;  // 2.5 -> 2
    // 250 * 0.5 is exactly 125: a larger value that needs no rounding, beside the two halves.
    s.at(2, 0) = 250;
    const Ipp32f half = 0.5f;
    ASSERT_EQ(ippiFilter32f_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), {3, 1}, &half, {1, 1}, {0, 0}), ippStsNoErr);
    // Truncation would give 1 here, and rounding halves up would give 3 for the next pixel; only
    // halves to even gives 2 for both.
    EXPECT_EQ(d.at(0, 0), 2);
    EXPECT_EQ(d.at(1, 0), 2);
    EXPECT_EQ(d.at(2, 0), 125);
}

// Channels are filtered separately; AC4 leaves the destination's alpha as it was.
TEST(IppiFilter, InterleavedChannelsAndAlpha) {
    // The three-tap kernel reads one pixel on either side, hence the margin of 1. The destinations
    // start at -1, which differs from the expected 2, so an untouched alpha can be told from a
    // filtered one.
    Image<Ipp32f> src(3, 3, 4, 1), c4(3, 3, 4, 0, -1.f), ac4(3, 3, 4, 0, -1.f);
    // Column, row and channel each have their own decimal place. The row and channel parts cancel
    // in the difference, leaving (x + 1) - (x - 1) = 2; a tap taken from a neighbouring channel
    // would bring in a multiple of 100.
    src.fillAll([](int x, int y, int ch) { return static_cast<float>((ch + 1) * 100 + 10 * y + x); });
    const Ipp32f kernel[3] = {1, 0, -1};  // reversed: src(x + 1) - src(x - 1)
    ASSERT_EQ(ippiFilter_32f_C4R(src.roi(), src.step(), c4.roi(), c4.step(), c4.size(), kernel, {3, 1}, {1, 0}), ippStsNoErr);
    ASSERT_EQ(ippiFilter_32f_AC4R(src.roi(), src.step(), ac4.roi(), ac4.step(), ac4.size(), kernel, {3, 1}, {1, 0}), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(c4.at(x, y, ch), 2.f);
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(ac4.at(x, y, ch), 2.f);
            EXPECT_EQ(ac4.at(x, y, 3), -1.f);
        }
    Image<Ipp8u> s3(2, 1, 3, 1), d3(2, 1, 3);
    // A kernel of one weight 1 copies the image, so the result shows the interleaving alone:
    // channel 2 of pixel 1 is 10 * 2 + 1 + 1 = 22.
    s3.fillAll([](int x, int, int ch) { return static_cast<Ipp8u>(10 * ch + x + 1); });
    const Ipp32s one = 1;
    ASSERT_EQ(ippiFilter_8u_C3R(s3.roi(), s3.step(), d3.roi(), d3.step(), d3.size(), &one, {1, 1}, {0, 0}, 1), ippStsNoErr);
    EXPECT_EQ(d3.at(1, 0, 2), 22);
}

// The row filter with x anchor 0 and three taps reads the pixel and two to its right.
TEST(IppiFilterRow, AnchorZeroReadsToTheRight) {
    // There is no margin: the last destination pixel, x = 1, reads up to x = 3, which is the last
    // source column. The source is therefore two columns wider than the destination.
    Image<Ipp32f> src(4, 2, 1, 0), dst(2, 2);
    src.fillAll([](int x, int y, int) { return static_cast<float>(x * x + y); });
    const Ipp32f kernel[3] = {1, 2, 3};
    ASSERT_EQ(ippiFilterRow_32f_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), kernel, 3, 0), ippStsNoErr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // At (0, 0) the samples 0, 1, 4 give 3 * 0 + 2 * 1 + 1 * 4 = 6. With the weights in
            // forward order it would be 14.
            const float expect = 3 * src.at(x, y) + 2 * src.at(x + 1, y) + 1 * src.at(x + 2, y);
            EXPECT_EQ(dst.at(x, y), expect);
        }
    // With anchor 1 the first pixel reads x = -1, which the margin supplies. The 7 in the
    // destination marks the alpha.
    Image<Ipp32f> wide(3, 1, 4, 1), out(3, 1, 4, 0, 7.f);
    wide.fillAll([](int x, int, int ch) { return static_cast<float>(x * (ch + 1)); });
    const Ipp32f diff[2] = {1, -1};  // reversed with anchor 1: src(x) - src(x - 1)
    ASSERT_EQ(ippiFilterRow_32f_AC4R(wide.roi(), wide.step(), out.roi(), out.step(), out.size(), diff, 2, 1), ippStsNoErr);
    // The step from one pixel to the next is ch + 1: 1 in channel 0 and 3 in channel 2. A filtered
    // alpha would be 4, but it keeps its 7.
    EXPECT_EQ(out.at(2, 0, 0), 1.f);
    EXPECT_EQ(out.at(2, 0, 2), 3.f);
    EXPECT_EQ(out.at(2, 0, 3), 7.f);
}

// Box filter: the mean of the window placed by the anchor, compared with the window
// means summed directly; integer means rounded to nearest.
template <class T>
void CheckBoxAgainstWindowMeans(IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint), int channels,
                                double lo, double hi) {
    struct Case {
        IppiSize mask;
        IppiPoint anchor;
    };
    // The masks include a single cell, even sides and anchors on the edge or in a corner. The
    // farthest reach is 7 pixels, to the right with the 11 x 9 mask at anchor x = 3, which the
    // margin of 11 covers.
    const Case cases[] = {{{1, 1}, {0, 0}}, {{3, 3}, {1, 1}}, {{4, 2}, {2, 1}}, {{5, 7}, {0, 6}}, {{11, 9}, {3, 4}}};
    for (const Case& k : cases) {
        Image<T> src(13, 9, channels, 11), dst(13, 9, channels);
        // The fixed seed gives every mask the same source, so the cases differ in mask and anchor
        // only.
        src.randomize(7, lo, hi);
        ASSERT_EQ(fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), k.mask, k.anchor), ippStsNoErr);
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 13; ++x)
                for (int ch = 0; ch < channels; ++ch) {
                    // For integer types this sum is exact in double: at most 99 samples of 16
                    // bits. Among these masks only 4 x 2 has an even area, so only there can a
                    // mean fall on a half, and a division by 8 is exact too.
                    double sum = 0;
                    for (int j = 0; j < k.mask.height; ++j)
                        for (int i = 0; i < k.mask.width; ++i) sum += src.at(x - k.anchor.x + i, y - k.anchor.y + j, ch);
                    const double mean = sum / (k.mask.width * k.mask.height);
                    // Float means may accumulate rounding error, so the tolerance grows with the
                    // mean: 1e-4 near 0 and about 0.1 near 1000. Integer means must match exactly.
                    if constexpr (std::is_floating_point_v<T>)
                        ASSERT_NEAR(dst.at(x, y, ch), mean, 1e-4 * (1 + std::fabs(mean)));
                    else
                        ASSERT_EQ(dst.at(x, y, ch), static_cast<T>(std::nearbyint(mean)))
                            << "mask " << k.mask.width << "x" << k.mask.height << " at " << x << "," << y;
                }
    }
}

TEST(IppiFilterBox, MeansOfTheWindowForEveryType) {
    // Converting to an integer drops the fraction, so the upper bound of 255.99 lets 255 occur as
    // often as other values; a bound of 255 would hardly ever produce it.
    CheckBoxAgainstWindowMeans<Ipp8u>(ippiFilterBox_8u_C1R, 1, 0, 255.99);
    CheckBoxAgainstWindowMeans<Ipp8u>(ippiFilterBox_8u_C3R, 3, 0, 255.99);
    CheckBoxAgainstWindowMeans<Ipp16u>(ippiFilterBox_16u_C4R, 4, 0, 65535.99);
    CheckBoxAgainstWindowMeans<Ipp16s>(ippiFilterBox_16s_C1R, 1, -32768, 32767.99);
    CheckBoxAgainstWindowMeans<Ipp32f>(ippiFilterBox_32f_C1R, 1, -1000, 1000);
}

// Integer means against the exact rational mean rounded to nearest, halves to even,
// worked in integers: wide and narrow windows on both sides of the areas where the
// quotient switches precision, rows full of exact halves, both ends of each range.
template <class T>
void CheckBoxExactMeans(IppStatus (*fn)(const T*, int, T*, int, IppiSize, IppiSize, IppiPoint), double lo, double hi) {
    // With one or two rows the areas run from 2 to 600. Only an even area can give an exact half,
    // so odd widths reach one only with two rows.
    const int widths[] = {2, 3, 4, 6, 10, 16, 64, 255, 256, 257, 300};
    for (int mw : widths)
        for (int mh : {1, 2}) {
            const int w = 37;
            // The source is just wide enough: the last window starts at x = 36 and ends in column
            // w + mw - 2, the last one.
            Image<T> src(w + mw - 1, mh, 1, 0), dst(w, 1);
            src.randomize(static_cast<std::uint32_t>(mw * 7 + mh), lo, hi);
            // Every third column pair alternates the extremes: sums at exact halves.
            for (int x = 0; x < w + mw - 1; ++x)
                if (x % 3 == 0)
                    for (int y = 0; y < mh; ++y) src.at(x, y) = static_cast<T>((x / 3 + y) % 2 ? lo : std::floor(hi));
            ASSERT_EQ(fn(src.roi(), src.step(), dst.roi(), dst.step(), {w, 1}, {mw, mh}, {0, 0}), ippStsNoErr);
            const long long area = static_cast<long long>(mw) * mh;
            for (int x = 0; x < w; ++x) {
                long long sum = 0;
                for (int j = 0; j < mh; ++j)
                    for (int i = 0; i < mw; ++i) sum += static_cast<long long>(src.at(x + i, j));
                // C++ division truncates toward zero, so a negative sum can leave a negative
                // remainder. The next step turns this into a floor division with r from 0 to area
                // - 1.
                long long q = sum / area, r = sum % area;
                // For a sum of -3 over 2, q = -1 and r = -1 become q = -2 and r = 1.
                if (r < 0) {
                    q -= 1;
                    r += area;
                }
                // With r no longer negative, one comparison serves both signs: -3 / 2 is a tie at
                // the even q = -2 and stays, while -1 / 2 is a tie at q = -1 and moves up to 0.
                // The test is against 0 because q % 2 is -1 for a negative odd q.
                if (2 * r > area || (2 * r == area && (q % 2 != 0))) q += 1;
                ASSERT_EQ(static_cast<long long>(dst.at(x, 0)), q) << "mask " << mw << "x" << mh << " at " << x;
            }
        }
}

TEST(IppiFilterBox, IntegerMeansAreExactlyRounded) {
    CheckBoxExactMeans<Ipp8u>(ippiFilterBox_8u_C1R, 0, 255.99);
    CheckBoxExactMeans<Ipp16u>(ippiFilterBox_16u_C1R, 0, 65535.99);
    CheckBoxExactMeans<Ipp16s>(ippiFilterBox_16s_C1R, -32768, 32767.99);
}

TEST(IppiFilterBox, HalvesGoToEvenAndAlphaStays) {
    // With a 2 x 1 mask at anchor 0 each pixel reads itself and its right neighbour, so three
    // source columns serve two results and no margin is needed.
    Image<Ipp8u> src(3, 1, 1, 0), dst(2, 1);
    src.at(0, 0) = 0;
    src.at(1, 0) = 1;  // (0 + 1) / 2 = 0.5 -> 0
    src.at(2, 0) = 2;  // (1 + 2) / 2 = 1.5 -> 2
    ASSERT_EQ(ippiFilterBox_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), {2, 1}, {0, 0}), ippStsNoErr);
    EXPECT_EQ(dst.at(0, 0), 0);
    EXPECT_EQ(dst.at(1, 0), 2);
    // The mean of nine equal samples is that sample, so the colour channels become 4. The source
    // alpha is 4 as well, so an alpha that was filtered or copied would replace the -5.
    Image<Ipp32f> s4(2, 2, 4, 1, 4.f), d4(2, 2, 4, 0, -5.f);
    ASSERT_EQ(ippiFilterBox_32f_AC4R(s4.roi(), s4.step(), d4.roi(), d4.step(), d4.size(), {3, 3}, {1, 1}), ippStsNoErr);
    EXPECT_EQ(d4.at(1, 1, 0), 4.f);
    EXPECT_EQ(d4.at(1, 1, 3), -5.f);
}

// High-pass: 8 x centre - the 8 neighbours (3 x 3), 24 x centre - the 24 others (5 x 5).
// Low-pass: the mean, rounded for integers.
TEST(IppiFixedFilters, HighAndLowPass) {
    // One pixel with a margin of 2 is exactly the 5 x 5 window, with 13 at its centre and at its
    // mean.
    Image<Ipp16s> src(1, 1, 1, 2);
    src.fillAll([](int x, int y, int) { return static_cast<Ipp16s>(1 + (x + 2) + 5 * (y + 2)); });  // 1 .. 25
    Image<Ipp16s> d(1, 1);
    ASSERT_EQ(ippiFilterHipass_16s_C1R(src.roi(), src.step(), d.roi(), d.step(), d.size(), ippMskSize3x3), ippStsNoErr);
    // The eight neighbours add up to 104, the same as 8 * 13: an even ramp has no high-pass
    // response.
    EXPECT_EQ(d.at(0, 0), 8 * 13 - (7 + 8 + 9 + 12 + 14 + 17 + 18 + 19));
    ASSERT_EQ(ippiFilterHipass_16s_C1R(src.roi(), src.step(), d.roi(), d.step(), d.size(), ippMskSize5x5), ippStsNoErr);
    EXPECT_EQ(d.at(0, 0), 24 * 13 - (325 - 13));
    ASSERT_EQ(ippiFilterLowpass_16s_C1R(src.roi(), src.step(), d.roi(), d.step(), d.size(), ippMskSize5x5), ippStsNoErr);
    EXPECT_EQ(d.at(0, 0), 13);

    Image<Ipp8u> s8(1, 1, 1, 1, 1), d8(1, 1);
    s8.at(0, 0) = 6;  // (8 + 6) / 9 = 1.56 -> 2
    ASSERT_EQ(ippiFilterLowpass_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), d8.size(), ippMskSize3x3), ippStsNoErr);
    EXPECT_EQ(d8.at(0, 0), 2);
    Image<Ipp32f> sf(1, 1, 1, 1, 1.f), df(1, 1);
    sf.at(0, 0) = 10.f;
    ASSERT_EQ(ippiFilterHipass_32f_C1R(sf.roi(), sf.step(), df.roi(), df.step(), df.size(), ippMskSize3x3), ippStsNoErr);
    // 8 * 10 - 8 * 1 = 72. The low-pass of the same window is (10 + 8) / 9 = 2, compared below
    // with a tolerance of a few units in the last place, since 1/9 is not exact in binary.
    EXPECT_EQ(df.at(0, 0), 72.f);
    ASSERT_EQ(ippiFilterLowpass_32f_C1R(sf.roi(), sf.step(), df.roi(), df.step(), df.size(), ippMskSize3x3), ippStsNoErr);
    EXPECT_FLOAT_EQ(df.at(0, 0), 2.f);
    // Nine samples of 65535 add up to 589815, beyond 16 bits, so the mean returns to 65535 only if
    // the sum is held in a wider type.
    Image<Ipp16u> su(1, 1, 3, 1, 65535), du(1, 1, 3);
    ASSERT_EQ(ippiFilterLowpass_16u_C3R(su.roi(), su.step(), du.roi(), du.step(), du.size(), ippMskSize3x3), ippStsNoErr);
    EXPECT_EQ(du.at(0, 0, 2), 65535);
    // Only the square masks exist.
    EXPECT_EQ(ippiFilterHipass_16s_C1R(src.roi(), src.step(), d.roi(), d.step(), d.size(), ippMskSize1x3), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilterLowpass_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), d8.size(), ippMskSize5x1), ippStsMaskSizeErr);
}

// Signs of the derivative filters on ramps (x to the right, y down): the vertical
// filters differentiate along x, the horizontal ones along y.
TEST(IppiFixedFilters, DerivativeSignsOnRamps) {
    // Builds a 2 x 2 image from f and fills the margin by the same formula, so a window that
    // crosses the region's edge still sees the unbroken surface. A margin of 2 is enough for the 5
    // x 5 masks.
    auto ramp = [](int margin, auto f) {
        Image<Ipp32f> img(2, 2, 1, margin);
        img.fillAll([&](int x, int y, int) { return static_cast<float>(f(x, y)); });
        return img;
    };
    using Fixed = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize);
    using Masked = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize, IppiMaskSize);
    // Runs one filter and returns its response as a single number. Two opposite corners must
    // agree, since the surfaces used have a constant derivative of the order being measured. The
    // checks are EXPECT because the ASSERT macros need a function that returns void.
    auto fixed = [](Fixed fn, const Image<Ipp32f>& s) {
        Image<Ipp32f> d(2, 2);
        EXPECT_EQ(fn(s.roi(), s.step(), d.roi(), d.step(), d.size()), ippStsNoErr);
        EXPECT_EQ(d.at(0, 0), d.at(1, 1));
        return d.at(0, 0);
    };
    auto masked = [](Masked fn, const Image<Ipp32f>& s, IppiMaskSize mask) {
        Image<Ipp32f> d(2, 2);
        EXPECT_EQ(fn(s.roi(), s.step(), d.roi(), d.step(), d.size(), mask), ippStsNoErr);
        EXPECT_EQ(d.at(0, 0), d.at(1, 1));
        return d.at(0, 0);
    };
    // x and y have a constant slope of 1, xx and yy a constant second difference of 2, and xy a
    // constant mixed derivative of 1.
    const auto x = ramp(2, [](int u, int) { return u; });
    const auto y = ramp(2, [](int, int v) { return v; });
    const auto xx = ramp(2, [](int u, int) { return u * u; });
    const auto yy = ramp(2, [](int, int v) { return v * v; });
    const auto xy = ramp(2, [](int u, int v) { return u * v; });

    // The weights 1, 2, 1 add up to 4 and the outer columns differ by 2, which makes 8. It is
    // negative because the right column is subtracted from the left, while the horizontal form
    // subtracts the upper row from the lower.
    EXPECT_EQ(fixed(ippiFilterSobelVert_32f_C1R, x), -8.f);
    EXPECT_EQ(fixed(ippiFilterSobelVert_32f_C1R, y), 0.f);
    EXPECT_EQ(fixed(ippiFilterSobelHoriz_32f_C1R, y), 8.f);
    EXPECT_EQ(fixed(ippiFilterSobelHoriz_32f_C1R, x), 0.f);
    EXPECT_EQ(fixed(ippiFilterPrewittVert_32f_C1R, x), -6.f);
    EXPECT_EQ(fixed(ippiFilterPrewittHoriz_32f_C1R, y), 6.f);
    // The Scharr weights 3, 10, 3 add up to 16, times a difference of 2 makes 32. Unlike Sobel and
    // Prewitt, the vertical form is positive on a ramp rising to the right.
    EXPECT_EQ(fixed(ippiFilterScharrVert_32f_C1R, x), 32.f);
    EXPECT_EQ(fixed(ippiFilterScharrHoriz_32f_C1R, y), 32.f);
    // Roberts: up = f(x, y) - f(x + 1, y - 1); down = f(x, y) - f(x - 1, y - 1).
    EXPECT_EQ(fixed(ippiFilterRobertsUp_32f_C1R, x), -1.f);
    EXPECT_EQ(fixed(ippiFilterRobertsUp_32f_C1R, y), 1.f);
    EXPECT_EQ(fixed(ippiFilterRobertsDown_32f_C1R, x), 1.f);
    EXPECT_EQ(fixed(ippiFilterRobertsDown_32f_C1R, y), 1.f);

    EXPECT_EQ(masked(ippiFilterSobelVertMask_32f_C1R, x, ippMskSize3x3), -8.f);
    // In the 5 x 5 mask the smoothing weights 1, 4, 6, 4, 1 add up to 16 and the derivative
    // weights 1, 2, 0, 2, 1 meet distances 2, 1, 0, 1, 2 for 8: 16 * 8 = 128.
    EXPECT_EQ(masked(ippiFilterSobelVertMask_32f_C1R, x, ippMskSize5x5), -128.f);
    EXPECT_EQ(masked(ippiFilterSobelHorizMask_32f_C1R, y, ippMskSize3x3), 8.f);
    EXPECT_EQ(masked(ippiFilterSobelHorizMask_32f_C1R, y, ippMskSize5x5), 128.f);
    // The second difference of u * u is 2, times the smoothing sum of 4 gives 8.
    EXPECT_EQ(masked(ippiFilterSobelVertSecond_32f_C1R, xx, ippMskSize3x3), 8.f);
    EXPECT_EQ(masked(ippiFilterSobelVertSecond_32f_C1R, yy, ippMskSize3x3), 0.f);
    EXPECT_EQ(masked(ippiFilterSobelVertSecond_32f_C1R, xx, ippMskSize5x5), 128.f);
    EXPECT_EQ(masked(ippiFilterSobelHorizSecond_32f_C1R, yy, ippMskSize3x3), 8.f);
    EXPECT_EQ(masked(ippiFilterSobelHorizSecond_32f_C1R, yy, ippMskSize5x5), 128.f);
    // On u * v the response is the product of the two first derivatives: 2 * 2 = 4 for 3 x 3 and 8
    // * 8 = 64 for 5 x 5, both with a negative sign. A surface that changes along one axis only
    // gives 0.
    EXPECT_EQ(masked(ippiFilterSobelCross_32f_C1R, xy, ippMskSize3x3), -4.f);
    EXPECT_EQ(masked(ippiFilterSobelCross_32f_C1R, xy, ippMskSize5x5), -64.f);
    EXPECT_EQ(masked(ippiFilterSobelCross_32f_C1R, x, ippMskSize5x5), 0.f);
    Image<Ipp32f> d(2, 2);
    EXPECT_EQ(ippiFilterSobelCross_32f_C1R(x.roi(), x.step(), d.roi(), d.step(), d.size(), ippMskSize1x5), ippStsMaskSizeErr);
}

// The 8-bit forms give the float results in 16 bits; signed 8-bit sources likewise.
TEST(IppiFixedFilters, EightBitSourcesToShort) {
    Image<Ipp8u> x8(2, 2, 1, 2);
    // Over region and margin the values run from 80 to 139, so they fit 8 bits unsigned. The
    // signed image runs from -40 to 19 and so contains both signs.
    x8.fillAll([](int x, int y, int) { return static_cast<Ipp8u>(100 + 10 * x + y * y); });
    Image<Ipp8s> x8s(2, 2, 1, 2);
    x8s.fillAll([](int x, int y, int) { return static_cast<Ipp8s>(-20 + 10 * x + y * y); });
    Image<Ipp16s> d(2, 2);
    // The filter call is the argument, so it has finished writing d before the body reads pixel
    // (1, 0). The calls share d, and each overwrites the result before it.
    auto at = [&](IppStatus st) {
        EXPECT_EQ(st, ippStsNoErr);
        return d.at(1, 0);
    };
    // The slope of 10 per column times the -8 of the unit ramp. The offsets of 100 and -20 cancel,
    // so the unsigned and signed sources agree.
    EXPECT_EQ(at(ippiFilterSobelVert_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size(), ippMskSize3x3)), -80);
    EXPECT_EQ(at(ippiFilterSobelVert_8s16s_C1R(x8s.roi(), x8s.step(), d.roi(), d.step(), d.size(), ippMskSize3x3)), -80);
    EXPECT_EQ(at(ippiFilterSobelHoriz_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size(), ippMskSize3x3)), 0);   // y*y at y = 0
    EXPECT_EQ(at(ippiFilterSobelHorizSecond_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size(), ippMskSize3x3)), 8);
    EXPECT_EQ(at(ippiFilterSobelVertSecond_8s16s_C1R(x8s.roi(), x8s.step(), d.roi(), d.step(), d.size(), ippMskSize3x3)), 0);
    EXPECT_EQ(at(ippiFilterSobelCross_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size(), ippMskSize3x3)), 0);
    // 10 * -128 = -1280, a result far outside the 8-bit range of the source.
    EXPECT_EQ(at(ippiFilterSobelVert_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size(), ippMskSize5x5)), -1280);
    EXPECT_EQ(at(ippiFilterScharrVert_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size())), 320);
    EXPECT_EQ(at(ippiFilterScharrHoriz_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size())), 0);
    EXPECT_EQ(ippiFilterSobelVert_8u16s_C1R(x8.roi(), x8.step(), d.roi(), d.step(), d.size(), ippMskSize3x1), ippStsMaskSizeErr);

    // 16-bit Prewitt and Roberts saturate.
    Image<Ipp16s> big(1, 1, 1, 1);
    // Left minus right over three rows is 3 * (32000 + 32000) = 192000, which must stop at 32767
    // and not wrap.
    big.fillAll([](int x, int, int) { return static_cast<Ipp16s>(x < 0 ? 32000 : (x > 0 ? -32000 : 0)); });
    Image<Ipp16s> o(1, 1);
    ASSERT_EQ(ippiFilterPrewittVert_16s_C1R(big.roi(), big.step(), o.roi(), o.step(), o.size()), ippStsNoErr);
    EXPECT_EQ(o.at(0, 0), 32767);
}

// Convolution of two images: full and valid shapes, per channel.
TEST(IppiConv, FullAndValidShapes) {
    Image<Ipp32f> a(3, 2), b(2, 2);
    const float av[6] = {1, 2, 3, 4, 5, 6};
    // Powers of ten against samples of 1 to 6 keep each product in its own decimal digit: full(1,
    // 1) = 5 + 40 + 200 + 1000 = 1245 shows which sample met which weight.
    const float bv[4] = {1, 10, 100, 1000};
    // Both tables are read row by row: index 4 of the first goes to pixel (1, 1).
    for (int i = 0; i < 6; ++i) a.at(i % 3, i / 3) = av[i];
    for (int i = 0; i < 4; ++i) b.at(i % 2, i / 2) = bv[i];
    // The full shape has a width of 3 + 2 - 1 = 4 and a height of 2 + 2 - 1 = 3, one result for
    // each offset at which the images overlap.
    Image<Ipp32f> full(4, 3);
    ASSERT_EQ(ippiConvFull_32f_C1R(a.roi(), a.step(), a.size(), b.roi(), b.step(), b.size(), full.roi(), full.step()), ippStsNoErr);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            float expect = 0;
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 3; ++i) {
                    // (u, v) is the cell of b that meets a(i, j) at this offset. Cells outside b
                    // contribute nothing, so the corners of the result come from a single product.
                    const int u = x - i, v = y - j;
                    if (u >= 0 && u < 2 && v >= 0 && v < 2) expect += a.at(i, j) * b.at(u, v);
                }
            EXPECT_EQ(full.at(x, y), expect) << x << "," << y;
        }
    EXPECT_EQ(full.at(0, 0), 1.f);
    EXPECT_EQ(full.at(3, 2), 6000.f);
    // The operands commute.
    Image<Ipp32f> swapped(4, 3);
    ASSERT_EQ(ippiConvFull_32f_C1R(b.roi(), b.step(), b.size(), a.roi(), a.step(), a.size(), swapped.roi(), swapped.step()), ippStsNoErr);
    // The whole memory can be compared because neither image has a margin, and bit for bit because
    // the sums are small whole numbers, exact in float in either order.
    EXPECT_EQ(swapped.mem, full.mem);

    // The valid shape keeps the offsets where b lies wholly inside a: (3 - 2 + 1) x (2 - 2 + 1) =
    // 2 x 1, the part of the full result that starts at (1, 1).
    Image<Ipp32f> valid(2, 1);
    ASSERT_EQ(ippiConvValid_32f_C1R(a.roi(), a.step(), a.size(), b.roi(), b.step(), b.size(), valid.roi(), valid.step()), ippStsNoErr);
    EXPECT_EQ(valid.at(0, 0), full.at(1, 1));
    EXPECT_EQ(valid.at(1, 0), full.at(2, 1));
    // Here the order of the operands matters: the second image is wider than the first, so no full
    // overlap exists and the call is refused.
    EXPECT_EQ(ippiConvValid_32f_C1R(b.roi(), b.step(), b.size(), a.roi(), a.step(), a.size(), valid.roi(), valid.step()), ippStsSizeErr);

    // Three channels are convolved separately; AC4 keeps the destination's alpha.
    Image<Ipp32f> a4(2, 1, 4), b4(1, 1, 4), d4(2, 1, 4, 0, -3.f);
    a4.fillAll([](int x, int, int ch) { return static_cast<float>(x + 1 + 10 * ch); });
    b4.fillAll([](int, int, int ch) { return static_cast<float>(ch + 2); });
    ASSERT_EQ(ippiConvFull_32f_AC4R(a4.roi(), a4.step(), a4.size(), b4.roi(), b4.step(), b4.size(), d4.roi(), d4.step()), ippStsNoErr);
    EXPECT_EQ(d4.at(1, 0, 0), 4.f);
    // Channel 2 of pixel 1 is 2 + 20 = 22, and its weight is 2 + 2 = 4. A convolved alpha would be
    // 32 * 5 = 160 in place of -3.
    EXPECT_EQ(d4.at(1, 0, 2), 22.f * 4);
    EXPECT_EQ(d4.at(1, 0, 3), -3.f);
}

TEST(IppiFilter, Refusals) {
    Image<Ipp32f> s(3, 3, 1, 1), d(3, 3);
    const IppiSize k{3, 3};
    EXPECT_EQ(ippiFilter_32f_C1R(nullptr, s.step(), d.roi(), d.step(), d.size(), kKernel3x3f.data(), k, {1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiFilter_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), nullptr, k, {1, 1}), ippStsNullPtrErr);
    EXPECT_EQ(ippiFilter_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), {0, 3}, kKernel3x3f.data(), k, {1, 1}), ippStsSizeErr);
    EXPECT_EQ(ippiFilter_32f_C1R(s.roi(), 0, d.roi(), d.step(), d.size(), kKernel3x3f.data(), k, {1, 1}), ippStsStepErr);
    EXPECT_EQ(ippiFilter_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), kKernel3x3f.data(), {0, 3}, {0, 0}), ippStsSizeErr);
    // A mask 3 wide allows anchors 0 to 2, so 3 is the first value past its right edge. The row
    // filter below is given -1, the first one past the left.
    EXPECT_EQ(ippiFilter_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), kKernel3x3f.data(), k, {3, 1}), ippStsAnchorErr);
    Image<Ipp8u> s8(3, 3, 1, 1), d8(3, 3);
    EXPECT_EQ(ippiFilter_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), d8.size(), kKernel3x3i.data(), k, {1, 1}, 0), ippStsDivByZeroErr);
    EXPECT_EQ(ippiFilterRow_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), kKernel3x3f.data(), 3, -1), ippStsAnchorErr);
    // The box filter reports an empty mask as a mask size error, whereas the general filter above
    // reports the same {0, 3} as a size error.
    EXPECT_EQ(ippiFilterBox_32f_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), {0, 3}, {0, 0}), ippStsMaskSizeErr);
    EXPECT_EQ(ippiFilter_64f_C1R(nullptr, 8, nullptr, 8, d.size(), nullptr, k, {1, 1}, nullptr), ippStsNullPtrErr);
    int bytes = 0;
    // The width of the region is the zero here; the mask and the output pointer are valid.
    EXPECT_EQ(ippiFilterGetBufSize_64f_C1R({3, 3}, 0, &bytes), ippStsSizeErr);
    // Nothing was written by a refused call.
    for (const float v : d.mem) EXPECT_EQ(v, 0.f);
}

// The vector paths of the box, extreme and median filters against values worked out
// independently: exact integer means, the block method's order of combination for
// float extremes (which decides which NaN or signed zero comes out), and sorted
// windows for the medians. Odd sizes (vector tails, rows narrower than a vector),
// every layout, both ends of each range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "FilterImage.h"
#include "ipp.h"

namespace {

using BoxFn8u = IppStatus (*)(const Ipp8u*, int, Ipp8u*, int, IppiSize, IppiSize, IppiPoint);

struct VectorLayout {
    int channels, written;
};

// The exact mean of the integer sum over area, rounded to nearest, halves to even.
long long VectorExactMean(long long sum, long long area) {
    long long q = sum / area, r = sum % area;
    if (2 * r > area || (2 * r == area && q % 2 != 0)) ++q;
    return q;
}

}  // namespace

// 8-bit box means in every layout, for masks from one cell to 21 x 21 and wide flat
// ones, on rows narrower and wider than a vector, with runs of 0 and 255.
TEST(IppiFilterBoxVector, EightBitMeansInEveryLayout) {
    const struct {
        BoxFn8u fn;
        VectorLayout layout;
    } forms[] = {{ippiFilterBox_8u_C1R, {1, 1}},
                 {ippiFilterBox_8u_C3R, {3, 3}},
                 {ippiFilterBox_8u_C4R, {4, 4}},
                 {ippiFilterBox_8u_AC4R, {4, 3}}};
    const struct {
        IppiSize mask;
        IppiPoint anchor;
    } masks[] = {{{1, 1}, {0, 0}},   {{3, 3}, {1, 1}},     {{2, 5}, {1, 4}}, {{7, 1}, {0, 0}},
                 {{16, 3}, {15, 2}}, {{21, 21}, {10, 10}}, {{45, 2}, {3, 1}}};
    for (const auto& form : forms)
        for (const auto& m : masks)
            for (const int width : {5, 67}) {
                const int height = 4, ch = form.layout.channels;
                Image<Ipp8u> src(width, height, ch, 45), dst(width, height, ch, 1, 77);
                src.randomize(static_cast<std::uint32_t>(width * 3 + m.mask.width), 0, 255.99);
                for (int y = -45; y < height + 45; ++y)
                    for (int x = -45; x < width + 45; ++x)
                        for (int c = 0; c < ch; ++c) {
                            if ((x + y) % 7 < 3) src.at(x, y, c) = 255;
                            if ((x - 2 * y) % 11 == 0) src.at(x, y, c) = 0;
                        }
                ASSERT_EQ(form.fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), m.mask, m.anchor),
                          ippStsNoErr);
                const long long area = static_cast<long long>(m.mask.width) * m.mask.height;
                for (int y = -1; y <= height; ++y)
                    for (int x = -1; x <= width; ++x)
                        for (int c = 0; c < ch; ++c) {
                            if (x < 0 || y < 0 || x == width || y == height || c >= form.layout.written) {
                                ASSERT_EQ(dst.at(x, y, c), 77) << "written outside at " << x << "," << y << "," << c;
                                continue;
                            }
                            long long sum = 0;
                            for (int j = 0; j < m.mask.height; ++j)
                                for (int i = 0; i < m.mask.width; ++i)
                                    sum += src.at(x - m.anchor.x + i, y - m.anchor.y + j, c);
                            ASSERT_EQ(dst.at(x, y, c), VectorExactMean(sum, area))
                                << ch << " channels, mask " << m.mask.width << "x" << m.mask.height << " at " << x
                                << "," << y;
                        }
            }
}

namespace {

using RankFn32f = IppStatus (*)(const Ipp32f*, int, Ipp32f*, int, IppiSize, IppiSize, IppiPoint);

float VectorMax(float a, float b) { return a < b ? b : a; }
float VectorMin(float a, float b) { return b < a ? b : a; }

// The block method's window of k values at phase p (the position modulo k, blocks
// starting at 0): the whole block folded from the right at phase 0; otherwise the
// right fold of the first k - p values combined with the left fold of the last p.
float VectorBlockWindow(bool isMax, const std::vector<float>& v, int p) {
    auto op = [&](float a, float b) { return isMax ? VectorMax(a, b) : VectorMin(a, b); };
    const int k = static_cast<int>(v.size());
    const int split = p == 0 ? k : k - p;
    float right = v[split - 1];
    for (int i = split - 2; i >= 0; --i) right = op(v[i], right);
    if (p == 0) return right;
    float left = v[split];
    for (int i = split + 1; i < k; ++i) left = op(left, v[i]);
    return op(right, left);
}

bool VectorSameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Float extremes in every layout against the block method's order, down the columns
// (phase: the row) and then along the row (phase: the pixel), on samples full of NaN,
// signed zeros and infinities, so any other order of comparison shows; heights below
// and above a band of rows (23 x 8: a row of column results with a NaN among
// infinities, which must not take the order-free road).
TEST(IppiFilterMinMaxVector, FloatWindowsKeepTheBlockOrder) {
    const struct {
        RankFn32f fn;
        bool isMax;
        VectorLayout layout;
    } forms[] = {{ippiFilterMax_32f_C1R, true, {1, 1}},  {ippiFilterMin_32f_C1R, false, {1, 1}},
                 {ippiFilterMax_32f_C3R, true, {3, 3}},  {ippiFilterMin_32f_C4R, false, {4, 4}},
                 {ippiFilterMax_32f_AC4R, true, {4, 3}}, {ippiFilterMin_32f_AC4R, false, {4, 3}}};
    const struct {
        IppiSize mask;
        IppiPoint anchor;
    } masks[] = {{{3, 3}, {1, 1}}, {{3, 3}, {0, 2}}, {{3, 1}, {2, 0}},    {{1, 3}, {0, 1}},
                 {{3, 5}, {1, 2}}, {{5, 3}, {4, 0}}, {{21, 21}, {10, 10}}};
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float pool[] = {nan, -nan, 0.0f, -0.0f, 1.0f, -1.0f, 2.5f, inf, -inf, 0.0f, -0.0f, 7.0f};
    const float plain[] = {1.0f, -1.0f, 2.5f, inf, -inf, 7.0f, -3.25f};
    // Data 0: NaN and zeros everywhere; data 1: only on every sixth row, so rows whose
    // windows hold none (any order gives the same extreme there) meet rows that do.
    for (const auto& form : forms)
        for (const auto& m : masks)
            for (const IppiSize size : {IppiSize{4, 7}, IppiSize{41, 19}, IppiSize{23, 8}})
                for (int data = 0; data < 2; ++data) {
                    const int width = size.width, height = size.height, ch = form.layout.channels;
                    Image<Ipp32f> src(width, height, ch, 21), dst(width, height, ch, 0, 5.0f);
                    std::mt19937 gen(static_cast<std::uint32_t>(width + 13 * m.mask.width + m.mask.height));
                    src.fillAll([&](int, int y, int) {
                        if (data == 1 && (y + 21) % 6 != 0) return plain[gen() % (sizeof plain / sizeof plain[0])];
                        return pool[gen() % (sizeof pool / sizeof pool[0])];
                    });
                    ASSERT_EQ(form.fn(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), m.mask, m.anchor),
                              ippStsNoErr);
                    const int kw = m.mask.width, k = m.mask.height;
                    for (int y = 0; y < height; ++y)
                        for (int x = 0; x < width; ++x)
                            for (int c = 0; c < ch; ++c) {
                                if (c >= form.layout.written) {
                                    ASSERT_EQ(dst.at(x, y, c), 5.0f);
                                    continue;
                                }
                                std::vector<float> row(static_cast<std::size_t>(kw));
                                for (int i = 0; i < kw; ++i) {
                                    std::vector<float> column(static_cast<std::size_t>(k));
                                    for (int j = 0; j < k; ++j)
                                        column[j] = src.at(x - m.anchor.x + i, y - m.anchor.y + j, c);
                                    row[i] = VectorBlockWindow(form.isMax, column, y % k);
                                }
                                const float expect = VectorBlockWindow(form.isMax, row, x % kw);
                                ASSERT_TRUE(VectorSameBits(dst.at(x, y, c), expect))
                                    << (form.isMax ? "max " : "min ") << ch << " channels, mask " << kw << "x" << k
                                    << " at " << x << "," << y << "," << c << ": " << dst.at(x, y, c) << " against "
                                    << expect;
                            }
                }
}

// The 3 x 3 (two rows per pass) and 5 x 5 medians of one channel, 8u and 16s, on rows
// narrower than a vector, one vector plus a tail, and several vectors, odd and even
// heights, with anchors at the corners and inside, and both ends of each range.
TEST(IppiFilterMedianVector, ThreeAndFiveSquareOnEveryRowWidth) {
    for (const int side : {3, 5})
        for (const int width : {1, 3, 17, 70, 131})
            for (const IppiPoint anchor : {IppiPoint{side / 2, side / 2}, IppiPoint{0, 0},
                                           IppiPoint{side - 1, side - 1}, IppiPoint{1, side - 2}}) {
                const int height = 2 + width % 2;
                Image<Ipp8u> s8(width, height, 1, 4), d8(width, height, 1, 1, 77);
                Image<Ipp16s> s16(width, height, 1, 4), d16(width, height, 1, 1, 77);
                s8.randomize(static_cast<std::uint32_t>(width + anchor.x), 0, 255.99);
                s16.randomize(static_cast<std::uint32_t>(width * 5 + anchor.y), -32768, 32767.99);
                for (int y = -4; y < height + 4; ++y)
                    for (int x = -4; x < width + 4; ++x) {
                        if ((x + 2 * y) % 5 == 0) s8.at(x, y) = 255, s16.at(x, y) = 32767;
                        if ((3 * x + y) % 7 == 0) s8.at(x, y) = 0, s16.at(x, y) = -32768;
                    }
                const IppiSize mask{side, side};
                ASSERT_EQ(ippiFilterMedian_8u_C1R(s8.roi(), s8.step(), d8.roi(), d8.step(), d8.size(), mask, anchor),
                          ippStsNoErr);
                ASSERT_EQ(
                    ippiFilterMedian_16s_C1R(s16.roi(), s16.step(), d16.roi(), d16.step(), d16.size(), mask, anchor),
                    ippStsNoErr);
                for (int y = -1; y <= height; ++y)
                    for (int x = -1; x <= width; ++x) {
                        if (x < 0 || y < 0 || x == width || y == height) {
                            ASSERT_EQ(d8.at(x, y), 77);
                            ASSERT_EQ(d16.at(x, y), 77);
                            continue;
                        }
                        std::vector<int> w8, w16;
                        for (int j = 0; j < side; ++j)
                            for (int i = 0; i < side; ++i) {
                                w8.push_back(s8.at(x - anchor.x + i, y - anchor.y + j));
                                w16.push_back(s16.at(x - anchor.x + i, y - anchor.y + j));
                            }
                        std::sort(w8.begin(), w8.end());
                        std::sort(w16.begin(), w16.end());
                        const std::size_t mid = w8.size() / 2;
                        ASSERT_EQ(d8.at(x, y), w8[mid])
                            << side << "x" << side << " width " << width << " at " << x << "," << y;
                        ASSERT_EQ(d16.at(x, y), w16[mid])
                            << side << "x" << side << " width " << width << " at " << x << "," << y;
                    }
            }
}

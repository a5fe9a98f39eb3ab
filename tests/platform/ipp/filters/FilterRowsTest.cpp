// The single-precision filters compute several destination rows at a time, and widen
// 8- and 16-bit source rows to float once for every window over them: every kernel
// shape, image height (whole groups of rows and the rows left over) and width (whole
// vectors and the scalar tail) must still give exactly the sum written here, terms in
// tap order, each product rounded before it is added, and integer results rounded to
// nearest with halves to even (std::nearbyint) and saturated. The convolution's weights
// run the other way (the last weight row first).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "FilterImage.h"
#include "ipp.h"

namespace {

struct Shape {
    int kw, kh, ax, ay;
};
const Shape kShapes[] = {{1, 1, 0, 0}, {5, 1, 2, 0}, {1, 5, 0, 4}, {2, 3, 1, 0}, {3, 2, 0, 1},
                         {5, 5, 2, 2}, {4, 7, 3, 2}, {9, 6, 4, 5}};
const int kWidths[] = {1, 7, 9, 33, 70};

// Weights that are multiples of 1/8 (so that integer sources give exact sums and many
// halves) unless `any`.
std::vector<float> Kernel(const Shape& s, unsigned seed, bool any) {
    std::vector<float> k(static_cast<std::size_t>(s.kw) * s.kh);
    for (float& v : k) {
        seed = seed * 1103515245u + 12345u;
        const int r = static_cast<int>((seed >> 16) % 25) - 12;
        v = any ? static_cast<float>(r) / 7.3f : static_cast<float>(r) / 8.0f;
    }
    return k;
}

// The general filter's sum at (x, y): kernel(w - 1 - i, h - 1 - j) weighs src(x - ax + i,
// y - ay + j), rows j then columns i, in single precision.
template <class T>
float TapOrderSum(const Image<T>& src, const std::vector<float>& k, const Shape& s, int x, int y, int ch) {
    float sum = 0.0f;
    for (int j = 0; j < s.kh; ++j)
        for (int i = 0; i < s.kw; ++i) {
            const float w = k[static_cast<std::size_t>((s.kh - 1 - j) * s.kw + (s.kw - 1 - i))];
            const float product = w * static_cast<float>(src.at(x - s.ax + i, y - s.ay + j, ch));
            sum = sum + product;
        }
    return sum;
}

template <class T>
T Rounded(float v) {
    if (std::isnan(v)) return T(0);
    if (v <= static_cast<float>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (v >= static_cast<float>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(std::nearbyint(v));
}

template <class T, class Call>
void ExpectIntegerSums(Call call, int channels, double lo, double hi) {
    for (const Shape& s : kShapes)
        for (int width : kWidths)
            for (int height = 1; height <= 10; ++height) {
                const int margin = std::max(s.kw, s.kh);
                Image<T> src(width, height, channels, margin), dst(width, height, channels, 1, T(77));
                src.randomize(static_cast<std::uint32_t>(width * 131 + height * 7 + s.kw), lo, hi);
                const std::vector<float> k = Kernel(s, static_cast<unsigned>(width + 3 * height), false);
                ASSERT_EQ(call(src, dst, k, s), ippStsNoErr);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        for (int ch = 0; ch < channels; ++ch)
                            ASSERT_EQ(dst.at(x, y, ch), Rounded<T>(TapOrderSum(src, k, s, x, y, ch)))
                                << s.kw << "x" << s.kh << " on " << width << "x" << height << " at " << x << ","
                                << y << "," << ch;
                for (int x = -1; x <= width; ++x) {
                    ASSERT_EQ(dst.at(x, -1, 0), T(77)) << "nothing written above the region";
                    ASSERT_EQ(dst.at(x, height, 0), T(77)) << "nothing written below the region";
                }
            }
}

}  // namespace

TEST(IppiFilterRows, EightBitSourcesRoundTheTapOrderSums) {
    ExpectIntegerSums<Ipp8u>(
        [](const Image<Ipp8u>& s, Image<Ipp8u>& d, const std::vector<float>& k, const Shape& sh) {
            return ippiFilter32f_8u_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), k.data(), {sh.kw, sh.kh},
                                        {sh.ax, sh.ay});
        },
        1, 0, 255);
    ExpectIntegerSums<Ipp8u>(
        [](const Image<Ipp8u>& s, Image<Ipp8u>& d, const std::vector<float>& k, const Shape& sh) {
            return ippiFilter32f_8u_C3R(s.roi(), s.step(), d.roi(), d.step(), d.size(), k.data(), {sh.kw, sh.kh},
                                        {sh.ax, sh.ay});
        },
        3, 0, 255);
}

TEST(IppiFilterRows, SixteenBitSourcesRoundTheTapOrderSums) {
    ExpectIntegerSums<Ipp16s>(
        [](const Image<Ipp16s>& s, Image<Ipp16s>& d, const std::vector<float>& k, const Shape& sh) {
            return ippiFilter32f_16s_C1R(s.roi(), s.step(), d.roi(), d.step(), d.size(), k.data(), {sh.kw, sh.kh},
                                         {sh.ax, sh.ay});
        },
        1, -32768, 32767);
}

// A kernel weight that is NaN gives 0, infinite weights saturate.
TEST(IppiFilterRows, EightBitResultsOfNanAndInfiniteWeights) {
    Image<Ipp8u> src(37, 6, 1, 1), dst(37, 6);
    src.fillAll([](int x, int y, int) { return static_cast<Ipp8u>(1 + (x + 2 * y + 10) % 200); });
    for (const float special : {NAN, INFINITY, -INFINITY}) {
        const std::vector<float> k = {0.5f, special, 0.25f, 1.0f};
        ASSERT_EQ(ippiFilter32f_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), dst.size(), k.data(), {2, 2},
                                       {1, 1}),
                  ippStsNoErr);
        const Ipp8u want = std::isnan(special) ? 0 : special > 0 ? 255 : 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 37; ++x) ASSERT_EQ(dst.at(x, y), want) << special << " at " << x << "," << y;
    }
}

// Float sources: every shape and height, any weights, the alpha of AC4 left alone.
TEST(IppiFilterRows, FloatSumsForEveryShapeAndHeight) {
    for (const Shape& s : kShapes)
        for (int width : kWidths)
            for (int height = 1; height <= 10; ++height) {
                const int margin = std::max(s.kw, s.kh);
                Image<Ipp32f> src(width, height, 4, margin), c1src(width, height, 1, margin);
                src.randomize(static_cast<std::uint32_t>(width * 17 + height), -50, 50);
                c1src.randomize(static_cast<std::uint32_t>(width * 19 + height), -1e6, 1e6);
                const std::vector<float> k = Kernel(s, static_cast<unsigned>(width * height), true);
                Image<Ipp32f> c1(width, height), ac4(width, height, 4, 0, -5.f);
                ASSERT_EQ(ippiFilter_32f_C1R(c1src.roi(), c1src.step(), c1.roi(), c1.step(), c1.size(), k.data(),
                                             {s.kw, s.kh}, {s.ax, s.ay}),
                          ippStsNoErr);
                ASSERT_EQ(ippiFilter_32f_AC4R(src.roi(), src.step(), ac4.roi(), ac4.step(), ac4.size(), k.data(),
                                              {s.kw, s.kh}, {s.ax, s.ay}),
                          ippStsNoErr);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        ASSERT_EQ(c1.at(x, y), TapOrderSum(c1src, k, s, x, y, 0))
                            << s.kw << "x" << s.kh << " on " << width << "x" << height << " at " << x << "," << y;
                        for (int ch = 0; ch < 3; ++ch) ASSERT_EQ(ac4.at(x, y, ch), TapOrderSum(src, k, s, x, y, ch));
                        ASSERT_EQ(ac4.at(x, y, 3), -5.f);
                    }
            }
}

// The valid convolution takes weight (i, j) of b against a(x + w2 - 1 - i, y + h2 - 1 - j),
// weight rows j then weights i along a row, in single precision.
TEST(IppiFilterRows, ValidConvolutionSumsForEveryShapeAndHeight) {
    for (const Shape& s : kShapes)
        for (int width : kWidths)
            for (int height = 1; height <= 10; ++height) {
                Image<Ipp32f> a(width + s.kw - 1, height + s.kh - 1), b(s.kw, s.kh), d(width, height, 1, 1, 9.f);
                a.randomize(static_cast<std::uint32_t>(width * 23 + height), -100, 100);
                b.randomize(static_cast<std::uint32_t>(s.kw * 5 + s.kh), -3, 3);
                ASSERT_EQ(ippiConvValid_32f_C1R(a.roi(), a.step(), a.size(), b.roi(), b.step(), b.size(), d.roi(),
                                                d.step()),
                          ippStsNoErr);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        float sum = 0.0f;
                        for (int j = 0; j < s.kh; ++j)
                            for (int i = 0; i < s.kw; ++i) {
                                const float product = b.at(i, j) * a.at(x + s.kw - 1 - i, y + s.kh - 1 - j);
                                sum = sum + product;
                            }
                        ASSERT_EQ(d.at(x, y), sum) << s.kw << "x" << s.kh << " on " << width << "x" << height
                                                   << " at " << x << "," << y;
                    }
                EXPECT_EQ(d.at(0, height), 9.f) << "nothing written below the region";
            }
}

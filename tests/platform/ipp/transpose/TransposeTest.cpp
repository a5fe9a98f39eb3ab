// ippiTranspose (out of place and in place) and ippmTranspose_m_64f on small
// hand-worked images and matrices.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ipp.h"

namespace {

// Byte step of a row of n elements of T.
template <class T>
int Step(int n) {
    return n * static_cast<int>(sizeof(T));
}

TEST(IppTranspose, OneChannelKeepsPadding) {
    // 3 x 2 source in rows of 4 (one padding element), 2 x 3 destination in rows of 3.
    const Ipp8u src[] = {1, 2, 3, 99, 4, 5, 6, 99};
    std::vector<Ipp8u> dst(9, 0);
    ASSERT_EQ(ippiTranspose_8u_C1R(src, 4, dst.data(), 3, IppiSize{3, 2}), ippStsNoErr);
    EXPECT_EQ(dst, (std::vector<Ipp8u>{1, 4, 0, 2, 5, 0, 3, 6, 0}));
}

TEST(IppTranspose, PixelsMoveWhole) {
    // Three-sample pixels: a 2 x 1 row becomes a 1 x 2 column.
    const Ipp16s src3[] = {1, -2, 3, 4, -5, 6};
    Ipp16s dst3[6] = {};
    ASSERT_EQ(ippiTranspose_16s_C3R(src3, Step<Ipp16s>(6), dst3, Step<Ipp16s>(3), IppiSize{2, 1}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp16s>(dst3, dst3 + 6), (std::vector<Ipp16s>{1, -2, 3, 4, -5, 6}));
    // Four samples, the fourth moving with its pixel: 2 x 2 image.
    const Ipp32f src4[] = {1, 2, 3, 10, 4, 5, 6, 20, 7, 8, 9, 30, 11, 12, 13, 40};
    Ipp32f dst4[16] = {};
    ASSERT_EQ(ippiTranspose_32f_C4R(src4, Step<Ipp32f>(8), dst4, Step<Ipp32f>(8), IppiSize{2, 2}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32f>(dst4, dst4 + 16),
              (std::vector<Ipp32f>{1, 2, 3, 10, 7, 8, 9, 30, 4, 5, 6, 20, 11, 12, 13, 40}));
}

TEST(IppTranspose, LargerThanOneTile) {
    // 70 x 45: more than one tile each way; element (x, y) = 1000 y + x.
    const int w = 70, h = 45;
    std::vector<Ipp32s> src(w * h), dst(w * h, -1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src[y * w + x] = 1000 * y + x;
    ASSERT_EQ(ippiTranspose_32s_C1R(src.data(), Step<Ipp32s>(w), dst.data(), Step<Ipp32s>(h), IppiSize{w, h}),
              ippStsNoErr);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) ASSERT_EQ(dst[x * h + y], 1000 * y + x) << x << "," << y;
}

TEST(IppTranspose, InPlaceSquare) {
    Ipp32f a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(ippiTranspose_32f_C1IR(a, Step<Ipp32f>(3), IppiSize{3, 3}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32f>(a, a + 9), (std::vector<Ipp32f>{1, 4, 7, 2, 5, 8, 3, 6, 9}));
    Ipp32s b[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};  // 2 x 2 pixels of three samples
    ASSERT_EQ(ippiTranspose_32s_C3IR(b, Step<Ipp32s>(6), IppiSize{2, 2}), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32s>(b, b + 12), (std::vector<Ipp32s>{1, 2, 3, 7, 8, 9, 4, 5, 6, 10, 11, 12}));
    // Not square: refused, nothing moved.
    Ipp32f c[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ippiTranspose_32f_C4IR(c, Step<Ipp32f>(3), IppiSize{3, 2}), ippStsSizeErr);
    EXPECT_EQ(std::vector<Ipp32f>(c, c + 6), (std::vector<Ipp32f>{1, 2, 3, 4, 5, 6}));
}

TEST(IppTranspose, MatrixWithStrides) {
    // 2 rows x 3 columns, elements every other double, rows 8 doubles apart.
    std::vector<Ipp64f> src(16, -1);
    const double m[2][3] = {{1, 2, 3}, {4, 5, 6}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) src[i * 8 + j * 2] = m[i][j];
    // Destination 3 x 2, dense.
    std::vector<Ipp64f> dst(6, 0);
    ASSERT_EQ(ippmTranspose_m_64f(src.data(), 64, 16, 3, 2, dst.data(), 16, 8), ippStsNoErr);
    EXPECT_EQ(dst, (std::vector<Ipp64f>{1, 4, 2, 5, 3, 6}));
}

TEST(IppTranspose, Statuses) {
    Ipp8u a[4] = {1, 2, 3, 4}, b[4] = {};
    EXPECT_EQ(ippiTranspose_8u_C1R(nullptr, 2, b, 2, IppiSize{2, 2}), ippStsNullPtrErr);
    EXPECT_EQ(ippiTranspose_8u_C1R(a, 2, b, 2, IppiSize{0, 2}), ippStsSizeErr);
    EXPECT_EQ(ippiTranspose_8u_C1R(a, 0, b, 2, IppiSize{2, 2}), ippStsStepErr);
    EXPECT_EQ(ippiTranspose_32s_C1IR(nullptr, 8, IppiSize{2, 2}), ippStsNullPtrErr);
    Ipp64f m[4] = {1, 2, 3, 4}, n[4] = {};
    EXPECT_EQ(ippmTranspose_m_64f(m, 16, 8, 2, 2, nullptr, 16, 8), ippStsNullPtrErr);
    EXPECT_EQ(ippmTranspose_m_64f(m, 16, 8, 2, 0, n, 16, 8), ippStsSizeErr);
    EXPECT_EQ(ippmTranspose_m_64f(m, 16, 0, 2, 2, n, 16, 8), ippStsStrideErr);
    EXPECT_EQ(std::vector<Ipp8u>(b, b + 4), (std::vector<Ipp8u>(4, 0)));
    EXPECT_EQ(std::vector<Ipp64f>(n, n + 4), (std::vector<Ipp64f>(4, 0)));
}

// One-sample images of every element size against a plain loop, on sizes that reach each
// edge of the blocked walk (fewer rows or columns than a register block or a cache line,
// and one more), in rows with padding (an odd number of bytes for the 8-bit case); the
// destination's padding stays as it was.
template <class T, class F>
void ExpectLikeAPlainLoop(F transpose) {
    const int sizes[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100};
    for (int w : sizes)
        for (int h : sizes) {
            const int pad = sizeof(T) == 1 ? 3 : 2;
            const int srcStep = (w + pad) * int(sizeof(T)), dstStep = (h + pad) * int(sizeof(T));
            std::vector<unsigned char> src(std::size_t(srcStep) * h), dst(std::size_t(dstStep) * w, 0xA5);
            for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i * 7 + i / 251);
            const std::vector<unsigned char> before = dst;
            ASSERT_EQ(transpose(src.data(), srcStep, dst.data(), dstStep, w, h), ippStsNoErr) << w << " x " << h;
            for (int y = 0; y < w; ++y)
                for (int x = 0; x < dstStep / int(sizeof(T)); ++x) {
                    const unsigned char* d = dst.data() + std::size_t(y) * dstStep + std::size_t(x) * sizeof(T);
                    const unsigned char* expected = x < h ? src.data() + std::size_t(x) * srcStep + std::size_t(y) * sizeof(T)
                                                          : before.data() + (d - dst.data());
                    ASSERT_EQ(std::memcmp(d, expected, sizeof(T)), 0)
                        << sizeof(T) << "-byte elements, " << w << " x " << h << ", at " << x << ", " << y;
                }
        }
}

TEST(IppTranspose, EverySizeOfEveryElementLikeAPlainLoop) {
    ExpectLikeAPlainLoop<Ipp8u>([](const unsigned char* s, int ss, unsigned char* d, int ds, int w, int h) {
        return ippiTranspose_8u_C1R(s, ss, d, ds, IppiSize{w, h});
    });
    ExpectLikeAPlainLoop<Ipp16u>([](const unsigned char* s, int ss, unsigned char* d, int ds, int w, int h) {
        return ippiTranspose_16u_C1R(reinterpret_cast<const Ipp16u*>(s), ss, reinterpret_cast<Ipp16u*>(d), ds,
                                     IppiSize{w, h});
    });
    ExpectLikeAPlainLoop<Ipp32f>([](const unsigned char* s, int ss, unsigned char* d, int ds, int w, int h) {
        return ippiTranspose_32f_C1R(reinterpret_cast<const Ipp32f*>(s), ss, reinterpret_cast<Ipp32f*>(d), ds,
                                     IppiSize{w, h});
    });
    ExpectLikeAPlainLoop<Ipp64f>([](const unsigned char* s, int ss, unsigned char* d, int ds, int w, int h) {
        return ippmTranspose_m_64f(reinterpret_cast<const Ipp64f*>(s), ss, 8, w, h, reinterpret_cast<Ipp64f*>(d), ds,
                                   8);
    });
}

}  // namespace

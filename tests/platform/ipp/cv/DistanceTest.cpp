// Distance maps to the zero pixels: the exact Euclidean transform and fast marching.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "CvTestImage.h"
#include "ipp.h"

namespace {

void TrueDistance(const TestImage<Ipp8u>& src, TestImage<Ipp32f>& dst) {
    int size = 0;
    ASSERT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(src.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size) + 3);
    ASSERT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(),
                                                  src.size(), buffer.data() + 3),
              ippStsNoErr);
    EXPECT_TRUE(dst.MarginIntact());
}

void FastMarching(const TestImage<Ipp8u>& src, TestImage<Ipp32f>& dst) {
    int size = 0;
    ASSERT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(src.size(), &size), ippStsNoErr);
    std::vector<Ipp8u> buffer(static_cast<size_t>(size) + 1);
    ASSERT_EQ(ippiFastMarching_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), src.size(),
                                         0.0f, buffer.data() + 1),
              ippStsNoErr);
    EXPECT_TRUE(dst.MarginIntact());
}

}  // namespace

TEST(IppCvDistance, SinglePointGivesTheEuclideanDistance) {
    TestImage<Ipp8u> src(6, 5, 1);
    src.at(4, 1) = 0;
    TestImage<Ipp32f> dst(6, 5);
    TrueDistance(src, dst);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const int d2 = (x - 4) * (x - 4) + (y - 1) * (y - 1);
            EXPECT_EQ(dst.at(x, y), static_cast<float>(std::sqrt(static_cast<double>(d2))))
                << x << "," << y;
        }
}

TEST(IppCvDistance, ManyPointsMatchTheNearestZeroByBruteForce) {
    // A fixed scatter of zeros over a 23 x 17 region, including empty rows and
    // columns, compared with the smallest squared distance found by trying every zero.
    const int w = 23, h = 17;
    TestImage<Ipp8u> src(w, h, 200);
    unsigned seed = 12345;
    std::vector<std::pair<int, int>> zeros;
    for (int k = 0; k < 9; ++k) {
        seed = seed * 1103515245u + 12345u;
        const int x = static_cast<int>((seed >> 8) % (w - 4));
        seed = seed * 1103515245u + 12345u;
        const int y = static_cast<int>((seed >> 8) % (h - 3));
        src.at(x, y) = 0;
        zeros.emplace_back(x, y);
    }
    TestImage<Ipp32f> dst(w, h);
    TrueDistance(src, dst);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int best = 1 << 30;
            for (auto [zx, zy] : zeros) {
                const int d2 = (x - zx) * (x - zx) + (y - zy) * (y - zy);
                if (d2 < best) best = d2;
            }
            EXPECT_EQ(dst.at(x, y), static_cast<float>(std::sqrt(static_cast<double>(best))))
                << x << "," << y;
        }
}

TEST(IppCvDistance, NoZeroPixelGivesInfinity) {
    TestImage<Ipp8u> src(3, 2, 1);
    TestImage<Ipp32f> dst(3, 2);
    TrueDistance(src, dst);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.at(x, y), std::numeric_limits<float>::infinity());
    FastMarching(src, dst);
    EXPECT_EQ(dst.at(1, 1), std::numeric_limits<float>::infinity());
}

TEST(IppCvDistance, FastMarchingSolvesTheEikonalEquation) {
    TestImage<Ipp8u> src(9, 9, 1);
    src.at(4, 4) = 0;
    TestImage<Ipp32f> dst(9, 9);
    FastMarching(src, dst);
    EXPECT_EQ(dst.at(4, 4), 0.0f);
    // Along the axes through the point the first-order scheme is exact.
    for (int k = -4; k <= 4; ++k) {
        EXPECT_FLOAT_EQ(dst.at(4 + k, 4), static_cast<float>(std::abs(k)));
        EXPECT_FLOAT_EQ(dst.at(4, 4 + k), static_cast<float>(std::abs(k)));
    }
    // The first diagonal step solves (t - 1)^2 + (t - 1)^2 = 1.
    EXPECT_FLOAT_EQ(dst.at(5, 5), static_cast<float>(1.0 + std::sqrt(0.5)));
    // Everywhere: the upwind solution never undercuts the Euclidean distance and
    // stays within a pixel of it.
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const double e = std::hypot(x - 4, y - 4);
            EXPECT_GE(dst.at(x, y), e - 1e-6);
            EXPECT_LE(dst.at(x, y), e + 1.0);
        }
}

TEST(IppCvDistance, RefusesBadArguments) {
    TestImage<Ipp8u> src(4, 4, 1);
    TestImage<Ipp32f> dst(4, 4);
    std::vector<Ipp8u> buffer(4096);
    int size = 0;
    EXPECT_EQ(ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(IppiSize{4, 0}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize{-1, 4}, &size), ippStsSizeErr);
    EXPECT_EQ(ippiTrueDistanceTransform_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(),
                                                  src.size(), nullptr),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(src.ptr(), src.step(), dst.ptr(), dst.step(), src.size(),
                                         -0.5f, buffer.data()),
              ippStsBadArgErr);
    EXPECT_EQ(ippiFastMarching_8u32f_C1R(src.ptr(), 0, dst.ptr(), dst.step(), src.size(), 0.5f,
                                         buffer.data()),
              ippStsStepErr);
    EXPECT_TRUE(dst.MarginIntact());
}

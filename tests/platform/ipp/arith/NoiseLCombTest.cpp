// Additive noise (determinism, ranges, first moments, seed handling) and the
// linear combination of vector arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Img.h"
#include "ipp.h"

TEST(IppiNoise, UniformIsDeterministicPerSeedAndInRange) {
    const int w = 100, h = 100;
    Img<Ipp32f> a(w, h, 1), b(w, h, 1);
    unsigned int s1 = 12345, s2 = 12345;
    ASSERT_EQ(ippiAddRandUniform_Direct_32f_C1IR(a.data(), a.step(), a.size(), -1.f, 3.f, &s1), ippStsNoErr);
    ASSERT_EQ(ippiAddRandUniform_Direct_32f_C1IR(b.data(), b.step(), b.size(), -1.f, 3.f, &s2), ippStsNoErr);
    EXPECT_EQ(a.roi(), b.roi());
    EXPECT_EQ(s1, s2);
    EXPECT_NE(s1, 12345u);  // the caller's state advanced
    double sum = 0;
    for (float v : a.roi()) {
        EXPECT_GE(v, -1.f);
        EXPECT_LT(v, 3.f);
        sum += v;
    }
    EXPECT_NEAR(sum / (w * h), 1.0, 0.05);  // mean of U[-1, 3); sigma of the mean ~ 0.012
    EXPECT_TRUE(a.padIntact());
    // A second call continues from the advanced state: different values.
    Img<Ipp32f> c(w, h, 1);
    ASSERT_EQ(ippiAddRandUniform_Direct_32f_C1IR(c.data(), c.step(), c.size(), -1.f, 3.f, &s1), ippStsNoErr);
    EXPECT_NE(a.roi(), c.roi());
}

TEST(IppiNoise, GaussianMomentsAndAlpha) {
    const int w = 100, h = 100;
    Img<Ipp32f> a(w, h, 4, {}, 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.buf[y * a.stride + 4 * x + 3] = 42.f;
    unsigned int seed = 7;
    ASSERT_EQ(ippiAddRandGauss_Direct_32f_AC4IR(a.data(), a.step(), a.size(), 10.f, 2.f, &seed), ippStsNoErr);
    double sum = 0, sq = 0;
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            EXPECT_EQ(a.buf[y * a.stride + 4 * x + 3], 42.f);
            for (int c = 0; c < 3; ++c) {
                const double v = a.buf[y * a.stride + 4 * x + c];
                sum += v;
                sq += v * v;
                ++n;
            }
        }
    const double mean = sum / n, sd = std::sqrt(sq / n - mean * mean);
    EXPECT_NEAR(mean, 10.0, 0.05);  // sigma of the mean ~ 0.012
    EXPECT_NEAR(sd, 2.0, 0.05);
}

TEST(IppiNoise, DegenerateRangeAndRefusals) {
    Img<Ipp32f> a(2, 1, 3, {1, 2, 3, 4, 5, 6});
    unsigned int seed = 1;
    ASSERT_EQ(ippiAddRandUniform_Direct_32f_C3IR(a.data(), a.step(), a.size(), 0.5f, 0.5f, &seed), ippStsNoErr);
    EXPECT_EQ(a.roi(), (std::vector<Ipp32f>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f}));
    EXPECT_EQ(ippiAddRandGauss_Direct_32f_C1IR(a.data(), a.step(), a.size(), 0.f, 1.f, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippiAddRandGauss_Direct_32f_C1IR(a.data(), a.step(), IppiSize{0, 1}, 0.f, 1.f, &seed), ippStsSizeErr);
}

TEST(IppmLComb, WeightedSumsOfStridedVectors) {
    // Two vectors of two elements; X reads every other float (element stride 8 bytes).
    const Ipp32f x[8] = {1, -9, 2, -9, 3, -9, 4, -9};
    const Ipp32f y[4] = {3, 3, 1, 0};
    Ipp32f d[6] = {0, 0, 77, 0, 0, 77};
    ASSERT_EQ(ippmLComb_vava_32f(x, 16, 8, 2.f, y, 8, 4, -1.f, d, 12, 4, 2, 2), ippStsNoErr);
    EXPECT_EQ(d[0], -1.f);  // 2 x 1 - 3
    EXPECT_EQ(d[1], 1.f);   // 2 x 2 - 3
    EXPECT_EQ(d[2], 77.f);
    EXPECT_EQ(d[3], 5.f);   // 2 x 3 - 1
    EXPECT_EQ(d[4], 8.f);   // 2 x 4 - 0
    EXPECT_EQ(d[5], 77.f);
    const Ipp64f a[2] = {0.5, 1}, b[2] = {0.25, 1};
    Ipp64f r[2];
    ASSERT_EQ(ippmLComb_vava_64f(a, 16, 8, 4.0, b, 16, 8, 8.0, r, 16, 8, 2, 1), ippStsNoErr);
    EXPECT_EQ(r[0], 4.0);
    EXPECT_EQ(r[1], 12.0);
    EXPECT_EQ(ippmLComb_vava_64f(a, 16, 8, 1, nullptr, 16, 8, 1, r, 16, 8, 2, 1), ippStsNullPtrErr);
    EXPECT_EQ(ippmLComb_vava_64f(a, 16, 8, 1, b, 16, 8, 1, r, 16, 8, 0, 1), ippStsSizeErr);
    EXPECT_EQ(ippmLComb_vava_64f(a, 16, 0, 1, b, 16, 8, 1, r, 16, 8, 2, 1), ippStsStrideErr);
}

// The run generators draw exactly what the image forms draw from the same seed, in
// index order, and leave the seed where the image form leaves it.
TEST(IppsRand, RunsMatchTheImageFormsAndAdvanceTheSeed) {
    const int n = 1001;  // odd: the last Gaussian pair loses its second value
    Img<Ipp32f> image(n, 1, 1, {}, 0.f);
    std::vector<Ipp32f> run(n);
    unsigned int imageSeed = 4242, runSeed = 4242;
    ASSERT_EQ(ippiAddRandUniform_Direct_32f_C1IR(image.data(), image.step(), image.size(), -2.f, 5.f, &imageSeed),
              ippStsNoErr);
    ASSERT_EQ(ippsRandUniform_Direct_32f(run.data(), n, -2.f, 5.f, &runSeed), ippStsNoErr);
    EXPECT_EQ(image.roi(), run);
    EXPECT_EQ(runSeed, imageSeed);
    EXPECT_NE(runSeed, 4242u);
    for (float v : run) {
        EXPECT_GE(v, -2.f);
        EXPECT_LT(v, 5.f);
    }

    Img<Ipp32f> gimage(n, 1, 1, {}, 0.f);
    imageSeed = runSeed = 99;
    ASSERT_EQ(ippiAddRandGauss_Direct_32f_C1IR(gimage.data(), gimage.step(), gimage.size(), 3.f, 0.5f, &imageSeed),
              ippStsNoErr);
    ASSERT_EQ(ippsRandGauss_Direct_32f(run.data(), n, 3.f, 0.5f, &runSeed), ippStsNoErr);
    EXPECT_EQ(gimage.roi(), run);
    EXPECT_EQ(runSeed, imageSeed);

    // Two runs continue one another: the second half of one long run.
    std::vector<Ipp32f> whole(200), first(100), second(100);
    unsigned int a = 5, b = 5;
    ASSERT_EQ(ippsRandUniform_Direct_32f(whole.data(), 200, 0.f, 1.f, &a), ippStsNoErr);
    ASSERT_EQ(ippsRandUniform_Direct_32f(first.data(), 100, 0.f, 1.f, &b), ippStsNoErr);
    ASSERT_EQ(ippsRandUniform_Direct_32f(second.data(), 100, 0.f, 1.f, &b), ippStsNoErr);
    EXPECT_EQ(std::vector<Ipp32f>(whole.begin() + 100, whole.end()), second);
    EXPECT_EQ(a, b);

    EXPECT_EQ(ippsRandUniform_Direct_32f(run.data(), n, 0.f, 1.f, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(ippsRandGauss_Direct_32f(nullptr, n, 0.f, 1.f, &a), ippStsNullPtrErr);
    EXPECT_EQ(ippsRandGauss_Direct_32f(run.data(), 0, 0.f, 1.f, &a), ippStsSizeErr);
}

TEST(IppCore, CpuClocksAdvance) {
    const Ipp64u t0 = ippGetCpuClocks();
    volatile double sink = 0;
    for (int i = 0; i < 100000; ++i) sink = sink + i;
    EXPECT_GT(ippGetCpuClocks(), t0);
}

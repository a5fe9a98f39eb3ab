// Accumulation and difference of one-channel images; mean and deviation of a run.
#include <gtest/gtest.h>

#include <cmath>

#include "CvTestImage.h"
#include "ipp.h"

// Checks absolute differences, running sums of products and squares, and the mean and deviation of
// a signal against hand-worked numbers. The float inputs are chosen so that the image results are
// exact in binary, which lets them be compared for equality.
TEST(IppCvAccum, AbsDiffOfEachTypeIsExactAndStaysInTheRegion) {
    TestImage<Ipp8u> a({{10, 200, 0}, {255, 7, 3}}), b({{20, 5, 255}, {0, 7, 4}}), d(3, 2);
    ASSERT_EQ(ippiAbsDiff_8u_C1R(a.ptr(), a.step(), b.ptr(), b.step(), d.ptr(), d.step(), d.size()),
              ippStsNoErr);
    // Both orders of operands occur: 10 - 20 must give 10 and not the wrapped 246, and 0 - 255
    // must give 255.
    const Ipp8u want8[2][3] = {{10, 195, 255}, {255, 0, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(d.at(x, y), want8[y][x]);
    EXPECT_TRUE(d.MarginIntact());

    TestImage<Ipp16u> a16({{65535, 1}}), b16({{0, 65535}}), d16(2, 1);
    ASSERT_EQ(ippiAbsDiff_16u_C1R(a16.ptr(), a16.step(), b16.ptr(), b16.step(), d16.ptr(), d16.step(),
                                  d16.size()),
              ippStsNoErr);
    EXPECT_EQ(d16.at(0, 0), 65535);
    // A difference of 65534 does not fit a signed 16-bit value, so the subtraction needs a wider
    // or unsigned path.
    EXPECT_EQ(d16.at(1, 0), 65534);

    TestImage<Ipp32f> af({{1.5f, -2.0f}}), bf({{-1.0f, 3.0f}}), df(2, 1);
    ASSERT_EQ(ippiAbsDiff_32f_C1R(af.ptr(), af.step(), bf.ptr(), bf.step(), df.ptr(), df.step(),
                                  df.size()),
              ippStsNoErr);
    EXPECT_EQ(df.at(0, 0), 2.5f);
    EXPECT_EQ(df.at(1, 0), 5.0f);
}

TEST(IppCvAccum, AddProductAndAddSquareAccumulate) {
    TestImage<Ipp32f> s1({{2, 3}, {-1, 0.5f}}), s2({{4, 5}, {6, 8}}), acc({{1, 2}, {0, 1}});
    // Each product is added to what acc already holds: 1 + 2 * 4 = 9 and 2 + 3 * 5 = 17.
    ASSERT_EQ(ippiAddProduct_32f_C1IR(s1.ptr(), s1.step(), s2.ptr(), s2.step(), acc.ptr(), acc.step(),
                                      acc.size()),
              ippStsNoErr);
    EXPECT_EQ(acc.at(0, 0), 9.0f);
    EXPECT_EQ(acc.at(1, 0), 17.0f);
    EXPECT_EQ(acc.at(0, 1), -6.0f);
    EXPECT_EQ(acc.at(1, 1), 5.0f);
    // This builds on the sums left by the call above: 9 + 2 * 2 = 13 and 5 + 0.5 * 0.5 = 5.25.
    ASSERT_EQ(ippiAddSquare_32f_C1IR(s1.ptr(), s1.step(), acc.ptr(), acc.step(), acc.size()),
              ippStsNoErr);
    EXPECT_EQ(acc.at(0, 0), 13.0f);
    EXPECT_EQ(acc.at(1, 0), 26.0f);
    EXPECT_EQ(acc.at(0, 1), -5.0f);
    EXPECT_EQ(acc.at(1, 1), 5.25f);
    EXPECT_TRUE(acc.MarginIntact());

    const Ipp32f src[3] = {1, -2, 4};
    Ipp32f dst[3] = {1, 1, 1};
    // The scaled source is added to the ones in dst, so the middle sample is 1 - 2 * 0.5 = 0.
    ASSERT_EQ(ippsAddProductC_32f(src, 0.5f, dst, 3), ippStsNoErr);
    EXPECT_EQ(dst[0], 1.5f);
    EXPECT_EQ(dst[1], 0.0f);
    EXPECT_EQ(dst[2], 3.0f);
}

TEST(IppCvAccum, RefusesBadArguments) {
    TestImage<Ipp32f> a(2, 2), d(2, 2);
    // Every call here has a single bad argument, so the expected status can only stem from that
    // one.
    EXPECT_EQ(ippiAbsDiff_32f_C1R(nullptr, a.step(), a.ptr(), a.step(), d.ptr(), d.step(), d.size()),
              ippStsNullPtrErr);
    EXPECT_EQ(ippiAddSquare_32f_C1IR(a.ptr(), a.step(), d.ptr(), d.step(), IppiSize{0, 2}),
              ippStsSizeErr);
    EXPECT_EQ(ippiAddProduct_32f_C1IR(a.ptr(), 0, a.ptr(), a.step(), d.ptr(), d.step(), d.size()),
              ippStsStepErr);
    Ipp32f v = 0;
    EXPECT_EQ(ippsAddProductC_32f(&v, 1.0f, &v, 0), ippStsSizeErr);
}

TEST(IppCvAccum, MeanStdDevUsesTheSampleDeviation) {
    const Ipp64f x[8] = {2, 4, 4, 4, 5, 5, 7, 9};
    double mean = 0, sd = 0;
    ASSERT_EQ(ippsMeanStdDev_64f(x, 8, &mean, &sd), ippStsNoErr);
    EXPECT_DOUBLE_EQ(mean, 5.0);
    // The squared distances from the mean 5 add up to 9 + 1 + 1 + 1 + 0 + 0 + 4 + 16 = 32. They
    // are divided by 7, one less than the count; dividing by 8 would give exactly 2.
    EXPECT_DOUBLE_EQ(sd, std::sqrt(32.0 / 7.0));
    // For a single sample the divisor would be 0, and the deviation is expected to be 0 rather
    // than NaN.
    ASSERT_EQ(ippsMeanStdDev_64f(x + 7, 1, &mean, &sd), ippStsNoErr);
    EXPECT_EQ(mean, 9.0);
    EXPECT_EQ(sd, 0.0);
    EXPECT_EQ(ippsMeanStdDev_64f(x, 0, &mean, &sd), ippStsSizeErr);
    EXPECT_EQ(ippsMeanStdDev_64f(x, 2, nullptr, &sd), ippStsNullPtrErr);
}

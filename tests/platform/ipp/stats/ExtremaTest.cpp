// Minimum, maximum and their positions in the IPP layer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ipp.h"

namespace {

const float kNaNf = std::numeric_limits<float>::quiet_NaN();
const double kExtremaNaN = std::numeric_limits<double>::quiet_NaN();

TEST(IppiMinMax, RegionOnlyAndEveryType) {
    // 2 x 2 region in rows of 3; the margin column holds values beyond the region's.
    const Ipp8u b[6] = {5, 9, 0, 7, 6, 255};
    Ipp8u mn = 0, mx = 0;
    ASSERT_EQ(ippiMinMax_8u_C1R(b, 3, IppiSize{2, 2}, &mn, &mx), ippStsNoErr);
    EXPECT_EQ(mn, 5);
    EXPECT_EQ(mx, 9);
    ASSERT_EQ(ippiMin_8u_C1R(b, 3, IppiSize{2, 2}, &mn), ippStsNoErr);
    EXPECT_EQ(mn, 5);
    ASSERT_EQ(ippiMax_8u_C1R(b, 3, IppiSize{2, 2}, &mx), ippStsNoErr);
    EXPECT_EQ(mx, 9);

    const Ipp16s s[3] = {-32768, 32767, 0};
    Ipp16s smn = 0, smx = 0;
    ASSERT_EQ(ippiMinMax_16s_C1R(s, 6, IppiSize{3, 1}, &smn, &smx), ippStsNoErr);
    EXPECT_EQ(smn, -32768);
    EXPECT_EQ(smx, 32767);
    ASSERT_EQ(ippiMin_16s_C1R(s, 2, IppiSize{1, 3}, &smn), ippStsNoErr);
    EXPECT_EQ(smn, -32768);

    const Ipp16u u[2] = {65535, 3};
    Ipp16u umn = 0, umx = 0;
    ASSERT_EQ(ippiMinMax_16u_C1R(u, 4, IppiSize{2, 1}, &umn, &umx), ippStsNoErr);
    EXPECT_EQ(umn, 3);
    EXPECT_EQ(umx, 65535);
    ASSERT_EQ(ippiMax_16u_C1R(u, 4, IppiSize{2, 1}, &umx), ippStsNoErr);
    EXPECT_EQ(umx, 65535);
}

TEST(IppiMinMax, FloatSkipsNaN) {
    // 20 elements per row so the lanes and the tail both take part.
    std::vector<Ipp32f> f(40, 1.0f);
    f[0] = kNaNf;
    f[19] = -2.0f;  // tail of row 0
    f[25] = 3.0f;
    f[39] = kNaNf;
    Ipp32f mn = 0, mx = 0;
    ASSERT_EQ(ippiMinMax_32f_C1R(f.data(), 80, IppiSize{20, 2}, &mn, &mx), ippStsNoErr);
    EXPECT_EQ(mn, -2.0f);
    EXPECT_EQ(mx, 3.0f);
    ASSERT_EQ(ippiMin_32f_C1R(f.data(), 80, IppiSize{20, 2}, &mn), ippStsNoErr);
    EXPECT_EQ(mn, -2.0f);
    ASSERT_EQ(ippiMax_32f_C1R(f.data(), 80, IppiSize{20, 2}, &mx), ippStsNoErr);
    EXPECT_EQ(mx, 3.0f);
    // A first row of NaN only gives way to the next row's values.
    const Ipp32f g[4] = {kNaNf, kNaNf, -1.0f, 4.0f};
    ASSERT_EQ(ippiMinMax_32f_C1R(g, 8, IppiSize{2, 2}, &mn, &mx), ippStsNoErr);
    EXPECT_EQ(mn, -1.0f);
    EXPECT_EQ(mx, 4.0f);
    ASSERT_EQ(ippiMinMax_32f_C1R(g, 8, IppiSize{2, 1}, &mn, &mx), ippStsNoErr);
    EXPECT_TRUE(std::isnan(mn));
    EXPECT_TRUE(std::isnan(mx));
}

TEST(IppiMaxIndx, FirstPositionInRowOrder) {
    const Ipp32f f[4] = {1, 7, 7, 2};
    Ipp32f mx = 0;
    int x = -1, y = -1;
    ASSERT_EQ(ippiMaxIndx_32f_C1R(f, 8, IppiSize{2, 2}, &mx, &x, &y), ippStsNoErr);
    EXPECT_EQ(mx, 7.0f);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(ippiMaxIndx_32f_C1R(f, 8, IppiSize{2, 2}, &mx, nullptr, &y), ippStsNullPtrErr);
}

TEST(IppiMinMaxIndx, SignedBytesAsFloats) {
    const Ipp8s s[6] = {0, 127, 5, -128, 127, -128};
    Ipp32f mn = 0, mx = 0;
    IppiPoint pmn{-1, -1}, pmx{-1, -1};
    ASSERT_EQ(ippiMinMaxIndx_8s_C1R(s, 3, IppiSize{3, 2}, &mn, &mx, &pmn, &pmx), ippStsNoErr);
    EXPECT_EQ(mn, -128.0f);
    EXPECT_EQ(mx, 127.0f);
    EXPECT_EQ(pmn.x, 0);
    EXPECT_EQ(pmn.y, 1);
    EXPECT_EQ(pmx.x, 1);
    EXPECT_EQ(pmx.y, 0);
}

TEST(IppsExtrema, SignalSearches) {
    std::vector<Ipp64f> d(19, 2.0);
    d[18] = -3.5;  // in the tail
    d[4] = 8.0;
    d[9] = 8.0;
    d[2] = kExtremaNaN;
    Ipp64f mn = 0, mx = 0;
    ASSERT_EQ(ippsMinMax_64f(d.data(), 19, &mn, &mx), ippStsNoErr);
    EXPECT_EQ(mn, -3.5);
    EXPECT_EQ(mx, 8.0);
    ASSERT_EQ(ippsMin_64f(d.data(), 19, &mn), ippStsNoErr);
    EXPECT_EQ(mn, -3.5);
    ASSERT_EQ(ippsMax_64f(d.data(), 19, &mx), ippStsNoErr);
    EXPECT_EQ(mx, 8.0);
    int at = -1;
    ASSERT_EQ(ippsMaxIndx_64f(d.data(), 19, &mx, &at), ippStsNoErr);
    EXPECT_EQ(at, 4);
    const Ipp64f m3[3] = {1.5, -2, 7};
    ASSERT_EQ(ippsMax_64f(m3, 3, &mx), ippStsNoErr);
    EXPECT_EQ(mx, 7.0);
    const Ipp64f nan2[2] = {kExtremaNaN, kExtremaNaN};
    ASSERT_EQ(ippsMaxIndx_64f(nan2, 2, &mx, &at), ippStsNoErr);
    EXPECT_TRUE(std::isnan(mx));
    EXPECT_EQ(at, 0);
    // Single precision: first of equal maxima (one past the vector body), NaN skipped,
    // all -Inf keeps index 0.
    std::vector<Ipp32f> f(11, -1.0f);
    f[1] = kExtremaNaN;
    f[5] = 3.5f;
    f[9] = 3.5f;
    Ipp32f fmx = 0;
    ASSERT_EQ(ippsMaxIndx_32f(f.data(), 11, &fmx, &at), ippStsNoErr);
    EXPECT_EQ(fmx, 3.5f);
    EXPECT_EQ(at, 5);
    const Ipp32f ninf[3] = {-INFINITY, -INFINITY, -INFINITY};
    ASSERT_EQ(ippsMaxIndx_32f(ninf, 3, &fmx, &at), ippStsNoErr);
    EXPECT_EQ(fmx, -INFINITY);
    EXPECT_EQ(at, 0);
    EXPECT_EQ(ippsMaxIndx_32f(f.data(), 0, &fmx, &at), ippStsSizeErr);
    EXPECT_EQ(ippsMaxIndx_32f(f.data(), 3, &fmx, nullptr), ippStsNullPtrErr);

    const Ipp32s i[4] = {5, -7, 9, -7};
    Ipp32s imn = 0, imx = 0;
    int imnAt = -1, imxAt = -1;
    ASSERT_EQ(ippsMinMaxIndx_32s(i, 4, &imn, &imnAt, &imx, &imxAt), ippStsNoErr);
    EXPECT_EQ(imn, -7);
    EXPECT_EQ(imnAt, 1);
    EXPECT_EQ(imx, 9);
    EXPECT_EQ(imxAt, 2);
    ASSERT_EQ(ippsMin_32s(i, 4, &imn), ippStsNoErr);
    EXPECT_EQ(imn, -7);
    ASSERT_EQ(ippsMax_32s(i, 4, &imx), ippStsNoErr);
    EXPECT_EQ(imx, 9);

    const Ipp32u u[3] = {4294967295u, 0u, 7u};
    Ipp32u umn = 1, umx = 1;
    ASSERT_EQ(ippsMinMax_32u(u, 3, &umn, &umx), ippStsNoErr);
    EXPECT_EQ(umn, 0u);
    EXPECT_EQ(umx, 4294967295u);
    const Ipp16u w[2] = {65535, 1};
    Ipp16u wmn = 0, wmx = 0;
    ASSERT_EQ(ippsMinMax_16u(w, 2, &wmn, &wmx), ippStsNoErr);
    EXPECT_EQ(wmn, 1);
    EXPECT_EQ(wmx, 65535);
}

TEST(IppExtrema, Refusals) {
    const Ipp8u b[2] = {1, 2};
    Ipp8u v = 42;
    EXPECT_EQ(ippiMin_8u_C1R(b, 2, IppiSize{0, 1}, &v), ippStsSizeErr);
    EXPECT_EQ(ippiMin_8u_C1R(b, 0, IppiSize{2, 1}, &v), ippStsStepErr);
    EXPECT_EQ(ippiMinMax_8u_C1R(b, 2, IppiSize{2, 1}, &v, nullptr), ippStsNullPtrErr);
    EXPECT_EQ(v, 42);
    Ipp32s m = 3;
    const Ipp32s i[1] = {1};
    EXPECT_EQ(ippsMin_32s(i, 0, &m), ippStsSizeErr);
    EXPECT_EQ(ippsMax_32s(nullptr, 1, &m), ippStsNullPtrErr);
    EXPECT_EQ(m, 3);
}

}  // namespace

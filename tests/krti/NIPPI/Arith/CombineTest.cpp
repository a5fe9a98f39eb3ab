// Linear combination, element-wise minimum, noise and column sums.
#include <gtest/gtest.h>

#include <vector>

#include "ArithFixture.h"
#include "NIPPI/NIppiCombine.h"

using namespace arith;

namespace {
using F = std::vector<float>;
}

TEST(NippiCombine, LinearCombination) {
    // Each result is x*2 + y*(-1): 1*2 - 3 = -1 and 4*2 - 0.5 = 7.5. These values are exact in
    // float, so the vectors can be compared with equality.
    auto x = Img<float>(2, 1, {1, 4}), y = Img<float>(2, 1, {3, 0.5f}), d = Fill<float>(2, 1, 0);
    EXPECT_EQ(ippiLComb(x, 2.f, y, -1.f, d), ippStsNoErr);
    EXPECT_EQ(Read(d), (F{-1, 7.5f}));
    // ROIs inside larger images: one vector per ROI row, the row step between them.
    Array2dT<double> bx(Size2d<int>(3, 3), C1), by(Size2d<int>(3, 3), C1), bd(Size2d<int>(3, 3), C1);
    Write(bx, std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9});
    Write(by, std::vector<double>(9, 1.0));
    Write(bd, std::vector<double>(9, 0.0));
    Array2dT<double> vx, vy, vd;
    // The three views start at different corners, so each operand needs its own start address. vx
    // covers {5, 6; 8, 9}, vy covers ones, and vd begins one column in on the first row.
    bx.GetRoiView(Roi2d<int>(1, 1, 2, 2), vx);
    by.GetRoiView(Roi2d<int>(0, 0, 2, 2), vy);
    bd.GetRoiView(Roi2d<int>(1, 0, 2, 2), vd);
    EXPECT_EQ(ippiLComb(vx, 0.5, vy, 10.0, vd), ippStsNoErr);
    // Halving vx and adding 10 gives 12.5, 13, 14 and 14.5, at indices 1, 2, 4 and 5 of the 3 x 3
    // array. The zeros around them show that nothing outside the destination ROI was written.
    EXPECT_EQ(Read(bd), (std::vector<double>{0, 12.5, 13, 0, 14, 14.5, 0, 0, 0}));
    auto c3 = Fill<float>(1, 1, 1, C3);
    EXPECT_EQ(ErrorOf([&] { ippiLComb(c3, 1.f, c3, 1.f, c3); }), kIllegal);
    auto other = Fill<float>(3, 1, 0);
    // Dst is compared with X and Y with X, each under its own message, so the text tells which
    // operand was the wrong size.
    EXPECT_EQ(ErrorOf([&] { ippiLComb(x, 1.f, y, 1.f, other); }), "Error Message: Sizes mismatch: X Dst");
    EXPECT_EQ(ErrorOf([&] { ippiLComb(x, 1.f, other, 1.f, d); }), "Error Message: Sizes mismatch: X, Y");
}

TEST(NippiCombine, ElementwiseMinimum) {
    auto s = Img<short>(2, 1, {-5, 7}), sd = Img<short>(2, 1, {3, 2});
    EXPECT_EQ(ippiMinEvery(s, sd), ippStsNoErr);
    // The second argument is both input and output: min(-5, 3) = -5 and min(7, 2) = 2.
    EXPECT_EQ(Read(sd), (std::vector<short>{-5, 2}));
    // An unserved pair that the layout table knows is answered with -9999, nothing written.
    auto c3 = Img<float>(1, 1, {1, 1, 1}, C3), d3 = Img<float>(1, 1, {5, 5, 5}, C3);
    EXPECT_EQ(ippiMinEvery(c3, d3), static_cast<IppStatus>(-9999));
    EXPECT_EQ(Read(d3), (F{5, 5, 5}));
    auto c2 = Fill<unsigned short>(1, 1, 1, C2), c1 = Fill<unsigned short>(1, 1, 1);
    // Unlike the C3 float pair above, which returns a status, a C2 source with a C1 destination
    // throws.
    EXPECT_EQ(ErrorOf([&] { ippiMinEvery(c2, c1); }), kIllegal);
    auto wide = Fill<unsigned short>(2, 1, 1);
    EXPECT_EQ(ErrorOf([&] { ippiMinEvery(c1, wide); }), "Error Message: Sizes mismatch");
}

TEST(NippiCombine, ColumnSums) {
    auto s = Img<float>(3, 2, {1, 2, 3, 4, 5, 6});
    VectorNT<float> v(3);
    EXPECT_EQ(ippiSumCols(s, v), ippStsNoErr);
    // Each vector element sums one image column over the rows: 1+4, 2+5, 3+6. The vector length
    // must therefore equal the image width, which the shorter vector violates.
    EXPECT_EQ(Read(v), (F{5, 7, 9}));
    VectorNT<float> shorter(2);
    EXPECT_EQ(ErrorOf([&] { ippiSumCols(s, shorter); }), "Error Message: Sizes mismatch");
    auto none = Fill<float>(3, 0, 0);
    // The 8s make the next check meaningful: an image with no rows must still overwrite the vector
    // with zero sums, not leave old contents behind.
    v.Set(8.f);
    EXPECT_EQ(ippiSumCols(none, v), ippStsNoErr);
    EXPECT_EQ(Read(v), (F{0, 0, 0}));
    VectorNT<float> empty(0);
    EXPECT_EQ(ippiSumCols(Fill<float>(0, 4, 0), empty), ippStsNoErr);
    auto c3 = Fill<float>(3, 1, 0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiSumCols(c3, v); }), kIllegal);
}

TEST(NippiCombine, NoiseLayouts) {
    auto p3 = Fill<float>(2, 2, 0, P3);
    unsigned int seed = 5;
    EXPECT_EQ(ErrorOf([&] { ippiAddRandUniform_Direct(p3, 0.f, 1.f, &seed); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiAddRandGauss_Direct(p3, 0.f, 1.f, &seed); }), kIllegal);
    // Neither refused call may advance the generator state, or later noise would depend on failed
    // attempts.
    EXPECT_EQ(seed, 5u);
    // AC4 calls the AC4 form: alpha untouched, colour samples moved.
    auto ac4 = Img<float>(2, 1, {0, 0, 0, 42, 0, 0, 0, 43}, AC4);
    EXPECT_EQ(ippiAddRandGauss_Direct(ac4, 100.f, 1.f, &seed), ippStsNoErr);
    const F v = Read(ac4);
    EXPECT_EQ(v[3], 42.f);
    EXPECT_EQ(v[7], 43.f);
    // With mean 100 and deviation 1, a bound of 90 lies ten deviations below the mean, so the
    // check does not hinge on the particular seed. Indices 3 and 7 are the alpha samples.
    for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_GT(v[i], 90.f);
    auto c1 = Fill<float>(3, 1, 1.f);
    // Equal lower and upper bounds turn the uniform noise into the constant 2, which makes the
    // result exact: 1 + 2 = 3.
    EXPECT_EQ(ippiAddRandUniform_Direct(c1, 2.f, 2.f, &seed), ippStsNoErr);
    EXPECT_EQ(Read(c1), (F{3, 3, 3}));
}

// The pyramid classes: level sizes, shared level 0, rates and their refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ArrayNT.h"
#include "Exception.h"
#include "Pyramid/GaussianPyramid.h"
#include "Pyramid/UniversalPyramid.h"
#include "GeoTransTestSupport.h"

namespace {

// Builds both pyramid classes downwards from an image and upwards with Expand, then checks sizes,
// values, rates and error texts. The images are constant, so the expected pixels do not depend on
// the smoothing weights or on how borders are filled, as long as the weights are normalised.
TEST(Pyramids, GaussianLevels) {
    Array2dT<float> image(Size2d<int>(5, 3), C1);
    image.Set(2);
    CGaussianPyramid<float> p(image, 3);
    EXPECT_EQ(p.GetLevel(0).GetRoiSize(), Size2d<int>(5, 3));
    EXPECT_EQ(p.GetLevel(1).GetRoiSize(), Size2d<int>(3, 2));
    // Halving rounds up at each level: 5 x 3 gives 3 x 2, and that gives 2 x 1.
    EXPECT_EQ(p.GetLevel(2).GetRoiSize(), Size2d<int>(2, 1));
    EXPECT_EQ(p.GetLevel(0).GetData(), image.GetData());  // shared, not copied
    EXPECT_EQ(p.GetLevel(2).GetRowData(0)[1], 2.0f);
    EXPECT_EQ(p.GetRate(1), 0.5);
    EXPECT_EQ(p.GetInverseRate(1), 2.0);
    CGaussianPyramid<float> up(2, 6, C1);
    Array2dT<float> top(Size2d<int>(3, 2), C1);
    top.Set(1);
    up.Expand(top, 2);
    // Expanding doubles each side of the 3 x 2 top level.
    EXPECT_EQ(up.GetLevel(0).GetRoiSize(), Size2d<int>(6, 4));
    CGaussianPyramid<float> one(image, 1);
    EXPECT_EQ(one.GetLevel(0).GetData(), image.GetData());
    EXPECT_EQ(ErrorOf([&] { CGaussianPyramid<float> none(image, 0); }),
              "Error Message: pyramid must have at least one level");
}

TEST(Pyramids, UniversalRatesKernelsAndLevels) {
    Array2dT<float> image(Size2d<int>(9, 7), C1);
    image.Set(3);
    // k3 sums to 4, yet level 1 must keep the value 3, so the kernel has to be normalised before
    // use. k2 has an even length and serves only for the refusal.
    VectorNT<float> k3(3), k2(2);
    k3.GetData()[0] = 1;
    k3.GetData()[1] = 2;
    k3.GetData()[2] = 1;
    k2.GetData()[0] = k2.GetData()[1] = 1;
    CUniversalGaussianPyramid<float, float> p(image, 2, k3, 1.5f, 2);
    // 9 / 1.5 is exactly 6, while 7 / 1.5 = 4.67 becomes 5.
    EXPECT_EQ(p.GetLevel(1).GetRoiSize(), Size2d<int>(6, 5));
    EXPECT_EQ(p.GetLevel(1).GetRowData(2)[3], 3.0f);
    EXPECT_DOUBLE_EQ(p.GetRate(1), 1.0 / 1.5f);
    EXPECT_EQ(p.GetReservedSize1(1, 2), Size2d<int>(0, 0));
    // These rates lie just outside the accepted range, which includes the 1.5 and 2 used elsewhere
    // in this test.
    for (float r : {0.99f, 10.01f})
        EXPECT_EQ(ErrorOf([&] { CUniversalGaussianPyramid<float, float> q(image, 2, k3, r, 2); }),
                  "Error Message: rate exceeding allowed values");
    EXPECT_EQ(ErrorOf([&] { CUniversalGaussianPyramid<float, float> q(image, 2, k2, 2.0f, 2); }),
              "Error Message: Kernel size must be odd >2");
    EXPECT_EQ(ErrorOf([&] { CUniversalGaussianPyramid<float, float> q(image, 0, k3, 2.0f, 2); }),
              "Error Message: pyramid must have at least one level");
    CUniversalGaussianPyramid<float, float> up(Size2d<int>(4, 3), 2, k3, 2.0f, C1, 2);
    Array2dT<float> top(Size2d<int>(4, 3), C1);
    top.Set(5);
    up.Expand(top);
    EXPECT_EQ(up.GetLevel(0).GetRoiSize(), Size2d<int>(8, 6));
    // The constant also survives the way up, so the expansion makes up for the kernel sum and for
    // the samples it inserts.
    EXPECT_EQ(up.GetLevel(0).GetRowData(3)[4], 5.0f);
}

}  // namespace

// Absolute difference and accumulation wrappers: values, sizes, layouts.
#include <gtest/gtest.h>

#include "../NippcvFixture.h"
#include "NIPPCV/NIppcv.h"

using cvfix::At;
using cvfix::ErrorOf;
using cvfix::Image;
using cvfix::MarginIntact;

TEST(NippcvAccumulation, AbsDiffOfEachTypeStaysInTheRegion) {
    // The larger value is in the first source once and in the second twice. A plain unsigned
    // subtraction would wrap for 10 - 20, where 10 is expected.
    Array2dT<unsigned char> a = Image<unsigned char>(3, 1, {10, 200, 0});
    Array2dT<unsigned char> b = Image<unsigned char>(3, 1, {20, 5, 255});
    Array2dT<unsigned char> d = Image<unsigned char>(3, 1, {});
    ASSERT_EQ(ippiAbsDiff(a, b, d), ippStsNoErr);
    EXPECT_EQ(At(d, 0, 0), 10);
    EXPECT_EQ(At(d, 1, 0), 195);
    EXPECT_EQ(At(d, 2, 0), 255);
    EXPECT_TRUE(MarginIntact(d));
    // One column and two rows, so the second value is reached only by way of the row step. The
    // results lie above 255 and would not fit into 8 bits.
    Array2dT<unsigned short> a16 = Image<unsigned short>(1, 2, {1, 60000}), d16 = Image<unsigned short>(1, 2, {});
    ASSERT_EQ(ippiAbsDiff(a16, Image<unsigned short>(1, 2, {65535, 0}), d16), ippStsNoErr);
    EXPECT_EQ(At(d16, 0, 0), 65534);
    EXPECT_EQ(At(d16, 0, 1), 60000);
    Array2dT<float> df = Image<float>(2, 1, {});
    // The negative input counts in full: |-1 - 1| = 2. The values are exact in binary, so they can
    // be compared for equality.
    ASSERT_EQ(ippiAbsDiff(Image<float>(2, 1, {0.25f, -1}), Image<float>(2, 1, {1, 1}), df), ippStsNoErr);
    EXPECT_EQ(At(df, 0, 0), 0.75f);
    EXPECT_EQ(At(df, 1, 0), 2.0f);
}

TEST(NippcvAccumulation, UncheckedWrappersNowRefuseUnequalSizes) {
    // A smaller second source or destination would be read or written past its end.
    Array2dT<float> big = Image<float>(4, 3, {}), small = Image<float>(4, 2, {});
    // Filled with 5 so that a write by a refused call can be seen.
    Array2dT<float> dst = Image<float>(4, 3, {}, C1, 5.0f);
    // The four calls put the smaller image in a different place each time: second source,
    // destination, accumulator, and at last the only source.
    EXPECT_EQ(ErrorOf([&] { ippiAbsDiff(big, small, dst); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiAbsDiff(big, big, small); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiAddSquare(big, small); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiAddSquare(small, dst); }), "Error Message: Sizes mismatch");
    // Pixel (3, 2) lies in the third row, the one that the smaller image does not have.
    EXPECT_EQ(At(dst, 3, 2), 5.0f);
    EXPECT_TRUE(MarginIntact(small));
    // Two empty regions pass whatever their shapes.
    Array2dT<float> e1 = Image<float>(0, 3, {}), e2 = Image<float>(2, 0, {});
    // 0 x 3 against 2 x 0: the sizes differ, but with no pixels in either the call must go
    // through.
    EXPECT_EQ(ErrorOf([&] { ippiAddSquare(e1, e2); }), "no exception");
}

TEST(NippcvAccumulation, AddProductOfPlanesWithOneChannel) {
    // P3 source 1 times a one-channel source 2, added plane by plane.
    Array2dT<float> s1 = Image<float>(2, 1, {1, 2, 3, 4, 5, 6}, P3);
    Array2dT<float> s2 = Image<float>(2, 1, {10, 100});
    // Starts at 1 rather than 0, so a product that overwrites the accumulator can be told from one
    // added to it.
    Array2dT<float> acc = Image<float>(2, 1, {}, P3, 1.0f);
    ASSERT_EQ(ippiAddProduct(s1, s2, acc), ippStsNoErr);
    // Two values for each plane, each 1 + s1 * s2: plane 0 gives 1 + 1 * 10 = 11 and 1 + 2 * 100 =
    // 201, plane 2 gives 1 + 5 * 10 = 51 and 1 + 6 * 100 = 601. The single channel of s2 is used
    // again for each plane.
    const float want[6] = {11, 201, 31, 401, 51, 601};
    for (int p = 0; p < 3; ++p)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(At(acc, x, 0, 0, p), want[2 * p + x]);
    // P3 with P3, and C1 with C1.
    ASSERT_EQ(ippiAddProduct(s1, s1, acc), ippStsNoErr);
    // Builds on the call before: 601 was already there and 6 * 6 is added.
    EXPECT_EQ(At(acc, 1, 0, 0, 2), 601 + 36);
    Array2dT<float> c = Image<float>(2, 1, {2, 3}), cacc = Image<float>(2, 1, {1, 1});
    // One image serves as both sources, giving 1 + 2 * 2 = 5 and 1 + 3 * 3 = 10.
    ASSERT_EQ(ippiAddProduct(c, c, cacc), ippStsNoErr);
    EXPECT_EQ(At(cacc, 0, 0), 5.0f);
    EXPECT_EQ(At(cacc, 1, 0), 10.0f);
    EXPECT_TRUE(MarginIntact(cacc));
}

TEST(NippcvAccumulation, AddProductRefusals) {
    // All three are 2 x 2, so only their layouts can be refused.
    Array2dT<float> c1 = Image<float>(2, 2, {}), p3 = Image<float>(2, 2, {}, P3), c3 = Image<float>(2, 2, {}, C3);
    // The first source and the accumulator must share a layout, in both directions. Three C3
    // images do agree with each other, so they get past that check and are refused with another
    // message.
    EXPECT_EQ(ErrorOf([&] { ippiAddProduct(c1, c1, p3); }), "Error Message: Mismatch Channel type");
    EXPECT_EQ(ErrorOf([&] { ippiAddProduct(p3, c1, c1); }), "Error Message: Mismatch Channel type");
    EXPECT_EQ(ErrorOf([&] { ippiAddProduct(c3, c3, c3); }), "Error Message: Illegal input value");
    // Larger than the others, and still refused in either source position: the sizes must be
    // equal.
    Array2dT<float> other = Image<float>(2, 3, {});
    EXPECT_EQ(ErrorOf([&] { ippiAddProduct(c1, other, c1); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiAddProduct(other, c1, c1); }), "Error Message: Sizes mismatch");
}

TEST(NippcvAccumulation, AddProductCRowsOfFloatAndDouble) {
    Array2dT<float> s = Image<float>(3, 2, {1, 2, 3, 4, 5, 6});
    Array2dT<float> d = Image<float>(3, 2, {}, C1, 1.0f);
    // Each pixel becomes d + s * 0.5: 1 + 0.5 = 1.5 at (0, 0) and 1 + 6 * 0.5 = 4 at (2, 1), the
    // last pixel of the second row.
    ASSERT_EQ(ippiAddProductC(s, 0.5f, d), ippStsNoErr);
    EXPECT_EQ(At(d, 0, 0), 1.5f);
    EXPECT_EQ(At(d, 2, 1), 4.0f);
    EXPECT_TRUE(MarginIntact(d));
    Array2dT<double> sd = Image<double>(2, 2, {1, -2, 3, 8});
    Array2dT<double> dd = Image<double>(2, 2, {1, 1, 1, 1});
    // The same rule in double, with a negative sample: 1 - 2 * 0.25 = 0.5. The factor and all
    // results are exact in binary, which allows the equality checks.
    ASSERT_EQ(ippiAddProductC(sd, 0.25, dd), ippStsNoErr);
    EXPECT_EQ(At(dd, 0, 0), 1.25);
    EXPECT_EQ(At(dd, 1, 0), 0.5);
    EXPECT_EQ(At(dd, 0, 1), 1.75);
    EXPECT_EQ(At(dd, 1, 1), 3.0);
    EXPECT_TRUE(MarginIntact(dd));
}

TEST(NippcvAccumulation, AddProductCRefusalsAndEmptyRegions) {
    // The same image is source and accumulator, so sizes and layouts agree and the three-channel
    // layout itself is what gets refused.
    Array2dT<float> c3 = Image<float>(2, 2, {}, C3);
    EXPECT_EQ(ErrorOf([&] { ippiAddProductC(c3, 1.0f, c3); }), "Error Message: Illegal input value");
    Array2dT<double> d3 = Image<double>(2, 2, {}, C3);
    EXPECT_EQ(ErrorOf([&] { ippiAddProductC(d3, 1.0, d3); }), "Error Message: Illegal input value");
    Array2dT<float> a = Image<float>(2, 2, {}), b = Image<float>(3, 2, {});
    EXPECT_EQ(ErrorOf([&] { ippiAddProductC(a, 1.0f, b); }), "Error Message: Sizes mismatch");
    // Regions of height 0 or width 0 have nothing to add.
    Array2dT<float> h0 = Image<float>(3, 0, {}), w0 = Image<float>(0, 2, {});
    // Success is required here, not a size error, with each of the two dimensions at 0 in turn.
    EXPECT_EQ(ippiAddProductC(h0, 2.0f, h0), ippStsNoErr);
    EXPECT_EQ(ippiAddProductC(w0, 2.0f, w0), ippStsNoErr);
    // The double variant is checked separately with width 0, where there are rows to walk but no
    // pixels in them.
    Array2dT<double> dw0 = Image<double>(0, 2, {});
    EXPECT_EQ(ippiAddProductC(dw0, 2.0, dw0), ippStsNoErr);
}

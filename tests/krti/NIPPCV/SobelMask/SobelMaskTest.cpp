// The Sobel mask wrappers: the bare size message, the border check before the mask
// check, the direction table, and the one-channel call whatever the layout.
#include "../../NIPPI/Filter/FilterFixture.h"
#include "NIPPCV/NIppcvSobelMask.h"
#include "NIPPI/NIppi.h"

namespace {
using namespace filterfixture;
}  // namespace

TEST(SobelMaskWrapper, Refusals) {
    Array2dT<float> s = Bordered<float>(3, 2, C1, 1), d(Size2d<int>(3, 2), C1), other(Size2d<int>(2, 3), C1);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobelMask(s, other, 1, ippMskSize3x3); }), "Error Message: Sizes mismatch");
    // 1 x 3 passes the border check (a row above and below), then fails the mask check.
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobelMask(s, d, 1, ippMskSize1x3); }), "Error Message: Illegal value");
    // With too little margin the border check speaks first.
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobelMask(s, d, 1, ippMskSize5x5); }), kBorders);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobelMask(s, d, 1, static_cast<IppiMaskSize>(44)); }),
              "Error Message: unsupported type");
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobelMask(s, d, 0, ippMskSize3x3); }), kIllegal);
    Array2dT<unsigned char> u = Bordered<unsigned char>(3, 2, C1, 1);
    Array2dT<short> d16(Size2d<int>(3, 2), C1);
    EXPECT_EQ(ErrorOf([&] { ippiFilterSobelMask(u, d16, 6, ippMskSize3x3); }), kIllegal);
}

// Directions 1 to 5 on f = x^2 + 3 y^2 + x y (3 x 3 mask): vertical -8x - 4y... computed
// from the kernels: first derivatives 8 df, second derivatives 4 x (2, 6), cross -4.
TEST(SobelMaskWrapper, DirectionsForEverySource) {
    const Margins2d m(2, 2, 2, 2);
    auto f = [](int x, int y) { return x * x + 3 * y * y + x * y; };
    Array2dT<float> fs = Bordered<float>(2, 2, C1, m);
    Array2dT<signed char> ss = Bordered<signed char>(2, 2, C1, m);
    Array2dT<unsigned char> us = Bordered<unsigned char>(2, 2, C1, m);
    Fill<float>(fs, m, [&](int x, int y, int) { return static_cast<float>(f(x, y)); });
    Fill<signed char>(ss, m, [&](int x, int y, int) { return static_cast<signed char>(f(x, y) - 20); });
    Fill<unsigned char>(us, m, [&](int x, int y, int) { return static_cast<unsigned char>(f(x, y) + 50); });
    // At (0, 0): df/dx = 2x + y = 0, df/dy = 6y + x = 0; at (1, 1): df/dx = 3, df/dy = 7.
    // Vertical = -8 df/dx, horizontal = +8 df/dy, second along y 8 * 6 / 2 ... (4 x d2f).
    struct Case {
        int direction;
        float at00, at11;
    };
    const Case cases[] = {{1, 0.f, -24.f}, {4, 0.f, 56.f}, {2, 24.f, 24.f}, {3, 8.f, 8.f}, {5, -4.f, -4.f}};
    for (const Case& c : cases) {
        Array2dT<float> fd(Size2d<int>(2, 2), C1);
        Array2dT<short> sd(Size2d<int>(2, 2), C1), ud(Size2d<int>(2, 2), C1);
        ASSERT_EQ(ippiFilterSobelMask(fs, fd, c.direction, ippMskSize3x3), ippStsNoErr);
        ASSERT_EQ(ippiFilterSobelMask(ss, sd, c.direction, ippMskSize3x3), ippStsNoErr);
        ASSERT_EQ(ippiFilterSobelMask(us, ud, c.direction, ippMskSize3x3), ippStsNoErr);
        EXPECT_EQ(At(fd, 0, 0), c.at00) << c.direction;
        EXPECT_EQ(At(fd, 1, 1), c.at11) << c.direction;
        EXPECT_EQ(At(sd, 1, 1), c.at11) << c.direction;
        EXPECT_EQ(At(ud, 1, 1), c.at11) << c.direction;
        // The same as the Sobel wrapper with the mask.
        Array2dT<float> viaSobel(Size2d<int>(2, 2), C1);
        ASSERT_EQ(ippiFilterSobel(fs, viaSobel, c.direction, ippMskSize3x3), ippStsNoErr);
        EXPECT_EQ(Roi(viaSobel), Roi(fd));
    }
    // The 5 x 5 vertical mask on f: -128 df/dx... checked against the 3 x 3 ratio at a
    // point where f is linear in x: 16 times the 3 x 3 result of a ramp.
    Fill<float>(fs, m, [](int x, int, int) { return static_cast<float>(x); });
    Array2dT<float> fd(Size2d<int>(2, 2), C1);
    ASSERT_EQ(ippiFilterSobelMask(fs, fd, 1, ippMskSize5x5), ippStsNoErr);
    EXPECT_EQ(At(fd, 1, 0), -128.f);
}

// No layout check: a three-channel float image is passed as its ROI to the
// one-channel function (its first ROI-width samples per row).
TEST(SobelMaskWrapper, LayoutsAreNotLookedAt) {
    Array2dT<float> c3 = Bordered<float>(2, 2, C3, 1, 1.f), d3 = Bordered<float>(2, 2, C3, 0, -1.f);
    ASSERT_EQ(ippiFilterSobelMask(c3, d3, 4, ippMskSize3x3), ippStsNoErr);
    EXPECT_EQ(At(d3, 0, 0, 0), 0.f);
    EXPECT_EQ(At(d3, 1, 0, 0), -1.f);  // sample 3 of the row: beyond the two written
}

// Unary math wrappers: image variants per layout, row loops through scratch rows,
// the base-2 logarithm, and the warnings that reach the caller.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ArithFixture.h"
#include "NIPPI/NIppiMath.h"

using namespace arith;

namespace {
using F = std::vector<float>;
using D = std::vector<double>;
}  // namespace

TEST(NippiMath, Log2DividesByLn2InSinglePrecision) {
    auto a = Img<float>(3, 1, {8.f, 1.f, 0.5f}), d = Fill<float>(3, 1, 0);
    EXPECT_EQ(ippiLog2(a, d), ippStsNoErr);
    const F v = Read(d);
    // The quotient ln(8) / ln(2) is rounded in single precision, so 3 is met only within a
    // tolerance. The logarithm of 1 is 0 before the division and can be compared exactly.
    EXPECT_NEAR(v[0], 3.f, 4e-7f);
    EXPECT_EQ(v[1], 0.f);
    EXPECT_NEAR(v[2], -1.f, 2e-7f);
    // A zero probability makes the logarithm warn; callers treat that as failure.
    auto z = Img<float>(2, 1, {0.f, 4.f});
    // The status is a warning, not an abort: the zero becomes minus infinity and the remaining
    // pixel is still computed, log2(4) = 2.
    EXPECT_EQ(ippiLog2(z), ippStsLnZeroArg);
    EXPECT_EQ(Read(z)[0], -std::numeric_limits<float>::infinity());
    EXPECT_NEAR(Read(z)[1], 2.f, 2e-7f);
}

TEST(NippiMath, SquareRootLayouts) {
    auto c4 = Img<float>(1, 1, {1, 4, 9, 16}, C4), o4 = Fill<float>(1, 1, 0, C4);
    // Four channels are served in place but not from source to destination, although both images
    // match in size and layout. The next call uses the same image to show the difference.
    EXPECT_EQ(ErrorOf([&] { ippiSqrt(c4, o4); }), kIllegal);
    EXPECT_EQ(ippiSqrt(c4), ippStsNoErr);
    EXPECT_EQ(Read(c4), (F{1, 2, 3, 4}));
    auto n = Img<float>(2, 1, {-4, 4}), no = Fill<float>(2, 1, 0);
    // The root of -4 gives NaN in the destination and a warning as the status, so a caller that
    // ignores the status would carry the NaN on.
    EXPECT_EQ(ippiSqrt(n, no), ippStsSqrtNegArg);
    EXPECT_TRUE(std::isnan(Read(no)[0]));
}

TEST(NippiMath, PowersAndCeilThroughAScratchRow) {
    auto a = Img<double>(2, 2, {4, 9, 16, 0.25});
    EXPECT_EQ(ippiPowx(a, 0.5), ippStsNoErr);
    // Raising to 0.5 takes the square root of each of the four pixels. Two rows are used so that
    // the row loop has to advance in the image.
    EXPECT_EQ(Read(a), (D{2, 3, 4, 0.5}));
    auto f = Img<float>(2, 1, {2, -3});
    EXPECT_EQ(ippiPowx(f, 3.f), ippStsNoErr);
    // An integral exponent keeps the sign of a negative base: (-3)^3 = -27.
    EXPECT_EQ(Read(f), (F{8, -27}));
    auto s = Img<float>(1, 1, {9}), o = Fill<float>(1, 1, 0);
    EXPECT_EQ(ippiPowx(s, o, 0.5f), ippStsNoErr);
    EXPECT_EQ(Read(o), (F{3}));
    auto c = Img<double>(3, 1, {1.2, -1.5, 2});
    EXPECT_EQ(ippiCeil(c), ippStsNoErr);
    // The ceiling goes towards plus infinity, so -1.5 becomes -1 and not -2.
    EXPECT_EQ(Read(c), (D{2, -1, 2}));
    auto c3 = Fill<double>(1, 1, 1.0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiPowx(c3, 2.0); }), kIllegal);
}

TEST(NippiMath, RoundOverTheDestinationRoi) {
    auto s = Img<double>(3, 1, {2.5, -2.5, 0.4}), d = Fill<double>(3, 1, 0.0);
    EXPECT_EQ(ippiRound(s, d), ippStsNoErr);
    // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. Rounding halves to even would
    // give 2 and -2.
    EXPECT_EQ(Read(d), (D{3, -3, 0}));
    // An empty destination returns before its layout is looked at.
    auto e3 = Fill<double>(0, 2, 0.0, C3), e1 = Fill<double>(0, 2, 0.0);
    EXPECT_EQ(ippiRound(e1, e3), ippStsNoErr);
    auto c3 = Fill<double>(1, 1, 0.0, C3);
    EXPECT_EQ(ErrorOf([&] { ippiRound(c3, c3); }), kIllegal);
}

TEST(NippiMath, SquaresAndAbsoluteValues) {
    // The square, about 9e40, exceeds the largest float of about 3.4e38, so it fits only because
    // the result is formed in double. The ratio test below leaves room for the rounding of 3.0e20f
    // itself.
    auto f = Img<float>(1, 1, {3.0e20f});
    auto d = Fill<double>(1, 1, 0.0);
    EXPECT_EQ(ippiSqr(f, d), ippStsNoErr);
    EXPECT_NEAR(Read(d)[0] / 9.0e40, 1.0, 1e-7);
    auto s = Img<short>(3, 1, {-32768, 181, 3}), so = Fill<short>(3, 1, 0);
    EXPECT_EQ(ippiSqr(s, so, 0), ippStsNoErr);
    // With scale factor 0 the squares are stored unscaled and saturate: (-32768)^2 is clipped to
    // 32767, whereas 181^2 = 32761 is the largest square that fits in a short.
    EXPECT_EQ(Read(so), (std::vector<short>{32767, 32761, 9}));
    EXPECT_EQ(ippiAbs(s), ippStsNoErr);
    // The absolute value of -32768 has no representation in a short and is saturated to 32767.
    EXPECT_EQ(Read(s), (std::vector<short>{32767, 181, 3}));
    auto ac4 = Img<float>(1, 1, {-1, -2, -3, -4}, AC4);
    EXPECT_EQ(ippiAbs(ac4), ippStsNoErr);
    // The alpha sample stays at -4, negative as it was, because the AC4 form handles the three
    // colour samples.
    EXPECT_EQ(Read(ac4), (F{1, 2, 3, -4}));
    auto dd = Img<double>(2, 1, {-2, 3});
    EXPECT_EQ(ippiAbs(dd), ippStsNoErr);
    EXPECT_EQ(ippiSqr(dd), ippStsNoErr);
    // The absolute values {2, 3} are squared in place, and dd keeps {4, 9} as input for the
    // destination form below, which gives {16, 81}.
    EXPECT_EQ(Read(dd), (D{4, 9}));
    auto big = Fill<double>(2, 1, 0.0);
    auto wide = Fill<double>(3, 1, 0.0);
    EXPECT_EQ(ErrorOf([&] { ippiSqr(dd, wide); }), "Error Message: Sizes mismatch");
    EXPECT_EQ(ippiSqr(dd, big), ippStsNoErr);
    EXPECT_EQ(Read(big), (D{16, 81}));
}

TEST(NippiMath, ExponentialLogarithmAndTrigonometry) {
    auto e = Img<double>(1, 1, {0.0});
    EXPECT_EQ(ippiExp(e), ippStsNoErr);
    EXPECT_EQ(Read(e), (D{1}));
    auto f3 = Img<float>(1, 1, {0, 0, 0}, C3);
    EXPECT_EQ(ippiExp(f3), ippStsNoErr);
    EXPECT_EQ(Read(f3), (F{1, 1, 1}));
    auto f4 = Fill<float>(1, 1, 0, C4);
    EXPECT_EQ(ErrorOf([&] { ippiExp(f4); }), kIllegal);
    auto l = Img<double>(2, 1, {1, -1}), lo = Fill<double>(2, 1, 0.0);
    // The logarithm of -1 raises a warning, but the other pixel is still written: ln(1) = 0.
    EXPECT_EQ(ippiLn(l, lo), ippStsLnNegArg);
    EXPECT_EQ(Read(lo)[0], 0.0);
    auto t = Img<double>(2, 1, {0, M_PI / 2}), c = Fill<double>(2, 1, 0.0);
    EXPECT_EQ(ippiCos(t, c), ippStsNoErr);
    // Only the first cosine is compared. M_PI / 2 is a rounded value, so its cosine is tiny but
    // not exactly zero, while its sine rounds to exactly 1.
    EXPECT_EQ(Read(c)[0], 1.0);
    EXPECT_EQ(ippiSin(t, c), ippStsNoErr);
    EXPECT_EQ(Read(c)[1], 1.0);
}

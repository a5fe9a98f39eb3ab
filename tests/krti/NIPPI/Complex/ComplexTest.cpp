// Complex, polar and packed-spectrum wrappers: check order and messages, layout
// refusals, the loop status of failing rows, and hand-worked values (a shifted impulse
// gives the packed spectra below).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "../Stats/StatsFixture.h"
#include "NIPPI/NIppiComplex.h"

namespace {

using sfix::ErrorOf;
using sfix::Filled;
using sfix::Image;

const char* const kIllegal = "Error Message: Illegal input value";
const double kPi = 3.14159265358979323846;

TEST(NippiAtan2, FirstImageIsTheOrdinate) {
    Array2dT<float> dst = Filled<float>(1, 1, C1, 0.0f);
    // With ordinate 1 and abscissa 0 the angle is pi/2. The second call swaps the values and must
    // give 0, so reversed arguments cannot pass both checks.
    ASSERT_EQ(ippiAtan2(Image<float>(1, 1, {1}), Image<float>(1, 1, {0}), dst), ippStsNoErr);
    EXPECT_FLOAT_EQ(sfix::At(dst, 0, 0), static_cast<float>(kPi / 2));
    ASSERT_EQ(ippiAtan2(Image<float>(1, 1, {0}), Image<float>(1, 1, {1}), dst), ippStsNoErr);
    EXPECT_EQ(sfix::At(dst, 0, 0), 0.0f);
    // Each source is made the wrong size in turn while the other fits dst, which shows that both
    // are checked and not just the first. The messages are the same for both.
    EXPECT_EQ(ErrorOf([&] { ippiAtan2(Filled<float>(2, 1), Filled<float>(1, 1), dst); }),
              "Error Message: Sizes mismatch: Src, Dst");
    EXPECT_EQ(ErrorOf([&] { ippiAtan2(Filled<float>(1, 1), Filled<float>(2, 1), dst); }),
              "Error Message: Sizes mismatch: Src, Dst");
    Array2dT<float> d3 = Filled<float>(1, 1, C3);
    // All three images agree in size and channels, so this refusal is about the layout itself.
    EXPECT_EQ(ErrorOf([&] { ippiAtan2(Filled<float>(1, 1, C3), Filled<float>(1, 1, C3), d3); }), kIllegal);
}

TEST(NippiPolar, ChecksInOrderAndRoundTrip) {
    Array2dT<double> mag = Filled<double>(2, 1), ph = Filled<double>(2, 1);
    // The first pair (3, 4) has magnitude 5. The second, (0, -2), has magnitude 2 and lies on the
    // negative imaginary axis, so its phase is -pi/2 and shows that the sign of Im is used.
    ASSERT_EQ(ippiCartToPolar(Image<double>(2, 1, {3, 0}), Image<double>(2, 1, {4, -2}), mag, ph), ippStsNoErr);
    EXPECT_EQ(sfix::Read(mag), (std::vector<double>{5, 2}));
    EXPECT_DOUBLE_EQ(sfix::At(ph, 1, 0), -kPi / 2);
    Array2dT<double> re = Filled<double>(2, 1), im = Filled<double>(2, 1);
    // Feeds the computed magnitude and phase back. The real part of the second pixel is not
    // compared, because 2 * cos(-pi/2) with a rounded pi need not be exactly zero.
    ASSERT_EQ(ippiPolarToCart(mag, ph, re, im), ippStsNoErr);
    EXPECT_DOUBLE_EQ(sfix::At(re, 0, 0), 3.0);
    EXPECT_DOUBLE_EQ(sfix::At(im, 0, 0), 4.0);
    EXPECT_DOUBLE_EQ(sfix::At(im, 1, 0), -2.0);
    // Magnitude and Phase pass, then Im of another size fails the third check.
    Array2dT<float> fm = Filled<float>(2, 2), fp = Filled<float>(2, 2);
    EXPECT_EQ(ErrorOf([&] { ippiCartToPolar(Filled<float>(2, 2), Filled<float>(2, 1), fm, fp); }),
              "Error Message: Sizes mismatch: Src, Dst");
    // Same message as above, but now the phase output is the image that does not fit.
    Array2dT<float> fp1 = Filled<float>(1, 2);
    EXPECT_EQ(ErrorOf([&] { ippiCartToPolar(Filled<float>(2, 2), Filled<float>(2, 2), fm, fp1); }),
              "Error Message: Sizes mismatch: Src, Dst");
    Array2dT<float> fr = Filled<float>(2, 2), fi = Filled<float>(2, 2);
    ASSERT_EQ(ippiPolarToCart(Image<float>(2, 2, {1, 1, 2, 2}), Filled<float>(2, 2, C1, 0.0f), fr, fi), ippStsNoErr);
    // With phase 0 the cosine is 1, so the real part repeats the magnitudes exactly.
    EXPECT_EQ(sfix::Read(fr), (std::vector<float>{1, 1, 2, 2}));
    Array2dT<float> fi3 = Filled<float>(2, 2, C3);
    Array2dT<float> fr3 = Filled<float>(2, 2, C3);
    EXPECT_EQ(ErrorOf([&] { ippiPolarToCart(Filled<float>(2, 2, C3), Filled<float>(2, 2, C3), fr3, fi3); }), kIllegal);
}

TEST(NippiMagnitude, TwoImagesAndComplex) {
    Array2dT<float> dst = Filled<float>(2, 1);
    ASSERT_EQ(ippiMagnitude(Image<float>(2, 1, {3, -6}), Image<float>(2, 1, {4, 8}), dst), ippStsNoErr);
    EXPECT_EQ(sfix::Read(dst), (std::vector<float>{5, 10}));
    Array2dT<double> dd = Filled<double>(1, 1);
    // Squaring 1e200 would overflow double, so a plain sqrt(re*re + im*im) would return infinity.
    // The expected value sqrt(2) * 1e200 requires a magnitude that avoids this.
    ASSERT_EQ(ippiMagnitude(Image<double>(1, 1, {1e200}), Image<double>(1, 1, {1e200}), dd), ippStsNoErr);
    EXPECT_DOUBLE_EQ(sfix::At(dd, 0, 0), std::sqrt(2.0) * 1e200);
    // Ipp32fc (3, 4) into double.
    Array2dT<double> d2 = Filled<double>(2, 2, C1, -1.0);
    ASSERT_EQ(ippiMagnitude(Image<Ipp32fc>(2, 2, {{3, 4}, {0, -1}, {-5, 12}, {8, 6}}, C1, Ipp32fc{9, 9}), d2),
              ippStsNoErr);
    // Worked by hand: |(3, 4)| = 5, |(0, -1)| = 1, |(-5, 12)| = 13 and |(8, 6)| = 10. The samples
    // are float and the results double, so this path converts as well as computes.
    EXPECT_EQ(sfix::Read(d2), (std::vector<double>{5, 1, 13, 10}));
    EXPECT_EQ(ErrorOf([&] { ippiMagnitude(Image<Ipp32fc>(1, 1, {{3, 4}}), d2); }),
              "Error Message: Sizes mismatch: Src, Dst");
    Array2dT<float> wrong = Filled<float>(1, 1);
    // Both sources agree with each other at 2 x 1, so the failing comparison is the one with the 1
    // x 1 destination.
    EXPECT_EQ(ErrorOf([&] { ippiMagnitude(Filled<float>(2, 1), Filled<float>(2, 1), wrong); }),
              "Error Message: Sizes mismatch: Src, Dst");
}

TEST(NippiRowLoops, FailingRowsAreReported) {
    // A zero-width ROI of real arrays: every row call fails. The loops keep the first
    // error instead of reporting success.
    const Array2dT<float> a = Filled<float>(2, 3), b = Filled<float>(2, 3);
    Array2dT<float> d = Filled<float>(2, 3);
    // The view is 0 wide and 3 high. Sources and destination get the same shape, so the size
    // checks pass and the error has to come from the row calls themselves.
    Array2dT<float> dv = sfix::View(d, 0, 0, 0, 3);
    EXPECT_EQ(ippiMagnitude(sfix::View(a, 0, 0, 0, 3), sfix::View(b, 0, 0, 0, 3), dv), ippStsSizeErr);
    EXPECT_EQ(ippiAtan2(sfix::View(a, 0, 0, 0, 3), sfix::View(b, 0, 0, 0, 3), dv), ippStsSizeErr);
    EXPECT_EQ(ippiPowerSpectr(sfix::View(a, 0, 0, 0, 3), sfix::View(b, 0, 0, 0, 3), dv), ippStsSizeErr);
    const Array2dT<Ipp32fc> c = Filled<Ipp32fc>(2, 3, C1, Ipp32fc{1, 1});
    Array2dT<double> out = Filled<double>(2, 3);
    // The complex-to-double form goes through a scratch row, which is empty at width 0. Its status
    // therefore differs from the forms above: a null pointer error instead of a size error.
    Array2dT<double> ov = sfix::View(out, 0, 0, 0, 3);
    // (Its scratch row of no elements has no address either.)
    EXPECT_EQ(ippiMagnitude(sfix::View(c, 0, 0, 0, 3), ov), ippStsNullPtrErr);
    // No rows at all: nothing fails.
    Array2dT<float> none = sfix::View(d, 0, 0, 2, 0);
    // With height 0 the loop body never runs, so no row can set an error and the status stays at
    // success. Width 0 with rows and height 0 are thus reported differently.
    EXPECT_EQ(ippiMagnitude(sfix::View(a, 0, 0, 2, 0), sfix::View(b, 0, 0, 2, 0), none), ippStsNoErr);
}

TEST(NippiPowerSpectr, ValuesAndBareMessage) {
    Array2dT<float> d = Filled<float>(2, 1);
    ASSERT_EQ(ippiPowerSpectr(Image<float>(2, 1, {3, 1}), Image<float>(2, 1, {4, -1}), d), ippStsNoErr);
    // The power is re^2 + im^2 without a square root: 9 + 16 = 25 and 1 + 1 = 2.
    EXPECT_EQ(sfix::Read(d), (std::vector<float>{25, 2}));
    Array2dT<double> dd = Filled<double>(1, 1);
    ASSERT_EQ(ippiPowerSpectr(Image<double>(1, 1, {-2}), Image<double>(1, 1, {0.5}), dd), ippStsNoErr);
    // 4 + 0.25 = 4.25, exact in double.
    EXPECT_EQ(sfix::At(dd, 0, 0), 4.25);
    ASSERT_EQ(ippiPowerSpectr(Image<Ipp64fc>(1, 1, {{3, 4}}), dd), ippStsNoErr);
    EXPECT_EQ(sfix::At(dd, 0, 0), 25.0);
    // The size message of this wrapper names no operands, unlike that of ippiMagnitude. Both the
    // two-image and the complex forms are held to the shorter text.
    EXPECT_EQ(ErrorOf([&] { ippiPowerSpectr(Filled<float>(2, 2), Filled<float>(2, 1), d); }),
              "Error Message: Sizes mismatch");
    EXPECT_EQ(ErrorOf([&] { ippiPowerSpectr(Filled<Ipp64fc>(2, 2, C1, Ipp64fc{1, 1}), dd); }),
              "Error Message: Sizes mismatch");
    // The pair is Re with Dst.
    Array2dT<float> d3 = Filled<float>(2, 1, C3);
    // The sources are C1 and agree in size with the C3 destination, so the unserved pair of
    // layouts is what is refused.
    EXPECT_EQ(ErrorOf([&] { ippiPowerSpectr(Filled<float>(2, 1), Filled<float>(2, 1), d3); }), kIllegal);
}

// The 4 x 4 spectrum of an impulse at x = 1 is A(fx, fy) = exp(-i pi fx / 2):
// 1, -i, -1, i along every row. Packed (ipp_pack.h): column 0 holds the Pack of
// A(0, fy) = 1, columns 1-2 the pair of A(1, fy) = -i, column 3 the Pack of
// A(2, fy) = -1.
const std::vector<float> kShifted = {1, 0, -1, -1,  //
                                     1, 0, -1, -1,  //
                                     0, 0, -1, 0,   //
                                     1, 0, -1, -1};
// Its square (a shift by 2): 1, -1, 1, -1 along every row.
const std::vector<float> kShiftedTwice = {1, -1, 0, 1,  //
                                          1, -1, 0, 1,  //
                                          0, -1, 0, 0,  //
                                          1, -1, 0, 1};
// Its power: 1 everywhere.
const std::vector<float> kOnes = {1, 1, 0, 1,  //
                                  1, 1, 0, 1,  //
                                  0, 1, 0, 0,  //
                                  1, 1, 0, 1};

TEST(NippiPack, HandWorkedSpectra) {
    const Array2dT<float> a = Image<float>(4, 4, kShifted, C1, 50.0f);
    Array2dT<float> d = Image<float>(4, 4, kShifted);
    ASSERT_EQ(ippiMulPack(a, d), ippStsNoErr);
    // The pair in columns 1-2 is multiplied as a complex number: (-i) * (-i) = -1, stored as -1,
    // 0. Column 3 is real here: (-1) * (-1) = 1.
    EXPECT_EQ(sfix::Read(d), kShiftedTwice);
    // The product above overwrote d, so the second operand has to be loaded again.
    d = Image<float>(4, 4, kShifted);
    ASSERT_EQ(ippiMulPackConj(a, d), ippStsNoErr);
    // A number times its own conjugate is its power, here 1. The zeros in the first and last
    // columns of the third row are the imaginary parts of the packed fy = 1 terms, and column 2
    // holds the imaginary parts of the pairs.
    EXPECT_EQ(sfix::Read(d), kOnes);
    Array2dT<float> out = Filled<float>(4, 4, C1, -7.0f);
    // The second source is the conjugated one: (-1) * conj(-i) = -i, as expected. With the
    // operands exchanged the result would be (-i) * conj(-1) = i, which is a shift the other way.
    ASSERT_EQ(ippiMulPackConj(Image<float>(4, 4, kShiftedTwice), a, out), ippStsNoErr);
    EXPECT_EQ(sfix::Read(out), kShifted);  // (shift by 2) x conj(shift by 1) = shift by 1
    Array2dT<float> m = Filled<float>(4, 4, C1, -7.0f);
    ASSERT_EQ(ippiMagnitudePack(a, m), ippStsNoErr);
    // The magnitudes are not packed: every one of the 16 frequencies gets its own sample, so there
    // are no zeros for imaginary parts as in kOnes.
    EXPECT_EQ(sfix::Read(m), std::vector<float>(16, 1.0f));
    Array2dT<Ipp32fc> full = Filled<Ipp32fc>(4, 4, C1, Ipp32fc{9, 9});
    ASSERT_EQ(ippiPackToCplxExtend(a, full), ippStsNoErr);
    // Values by column, the same on every row because the impulse is shifted along x alone. Column
    // 3 is not stored in the packed form; it follows from column 1 by conjugate symmetry: conj(-i)
    // = i.
    const float re[4] = {1, 0, -1, 0}, im[4] = {0, -1, 0, 1};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // The parts are compared exactly, since they are 0, 1 or -1, and a failure prints the
            // x,y of the frequency concerned.
            EXPECT_EQ(sfix::At(full, x, y).re, re[x]) << x << "," << y;
            EXPECT_EQ(sfix::At(full, x, y).im, im[x]) << x << "," << y;
        }
}

TEST(NippiPack, ChecksAndLayouts) {
    Array2dT<float> d = Filled<float>(4, 4);
    // One row is missing from Src. The in-place products compare it with SrcDst before any layout
    // is considered served.
    EXPECT_EQ(ErrorOf([&] { ippiMulPack(Filled<float>(4, 3), d); }), "Error Message: Sizes mismatch: Src, SrcDst");
    EXPECT_EQ(ErrorOf([&] { ippiMulPackConj(Filled<float>(4, 3), d); }), "Error Message: Sizes mismatch: Src, SrcDst");
    // Here the second source is too narrow, and below the destination is too tall. The three-image
    // form uses the SrcDst wording for both cases.
    EXPECT_EQ(ErrorOf([&] { ippiMulPackConj(Filled<float>(4, 4), Filled<float>(3, 4), d); }),
              "Error Message: Sizes mismatch: Src, SrcDst");
    Array2dT<float> tall = Filled<float>(4, 5);
    EXPECT_EQ(ErrorOf([&] { ippiMulPackConj(Filled<float>(4, 4), Filled<float>(4, 4), tall); }),
              "Error Message: Sizes mismatch: Src, SrcDst");
    // Four-channel sources would write four samples per pixel into a one-channel Dst.
    EXPECT_EQ(ErrorOf([&] { ippiMulPackConj(Filled<float>(4, 4, C4), Filled<float>(4, 4, C4), d); }),
              "Error Message: Mismatch Channel type");
    Array2dT<float> d4 = Filled<float>(4, 4, C4);
    // With a C4 destination the same sources are accepted, so the refusal above is about the
    // destination's channels and not about C4 as such.
    EXPECT_EQ(ippiMulPackConj(Filled<float>(4, 4, C4), Filled<float>(4, 4, C4), d4), ippStsNoErr);
    // C3 into C1 is an unserved pair and gets the illegal-input message, not the channel mismatch
    // reported for C4 sources.
    EXPECT_EQ(ErrorOf([&] { ippiMulPack(Filled<float>(4, 4, C3), d); }), kIllegal);
    EXPECT_EQ(ErrorOf([&] { ippiMulPackConj(Filled<float>(4, 4, C3), Filled<float>(4, 4, C1), d); }), kIllegal);
    Array2dT<float> p3 = Filled<float>(4, 4, P3);
    // Source and destination match in planar layout and size, but three planes are not served by
    // the packed product.
    EXPECT_EQ(ErrorOf([&] { ippiMulPack(Filled<float>(4, 4, P3), p3); }), kIllegal);
    // AC4 in place keeps SrcDst's alpha.
    Array2dT<float> ac4 = Filled<float>(2, 1, AC4, 2.0f);
    ASSERT_EQ(ippiMulPack(Filled<float>(2, 1, AC4, 3.0f), ac4), ippStsNoErr);
    // A 2 x 1 spectrum consists of two real terms, so the packed product is a plain
    // multiplication: 3 * 2 = 6 per colour sample. The 2 in the fourth place is the old alpha of
    // ac4.
    EXPECT_EQ(sfix::Read(ac4), (std::vector<float>{6, 6, 6, 2, 6, 6, 6, 2}));
    // Magnitudes: C1 and C3 only.
    Array2dT<float> m4 = Filled<float>(4, 4, C4);
    EXPECT_EQ(ErrorOf([&] { ippiMagnitudePack(Filled<float>(4, 4, C4), m4); }), kIllegal);
    Array2dT<float> m3 = Filled<float>(4, 4, C3);
    // 4 x 4 pixels with 3 channels need 48 samples. Only the status is checked here, which is
    // enough to show that C3 is accepted.
    EXPECT_EQ(ippiMagnitudePack(Image<float>(4, 4, std::vector<float>(48, 0.0f), C3), m3), ippStsNoErr);
    EXPECT_EQ(ErrorOf([&] { ippiMagnitudePack(Filled<float>(4, 4), tall); }),
              "Error Message: Sizes mismatch: Src, Dst");
    // The expanded spectrum must have the size of the packed one. The extra row makes 4 x 5
    // against 4 x 4 and is refused.
    Array2dT<Ipp32fc> full = Filled<Ipp32fc>(4, 5, C1, Ipp32fc{0, 0});
    EXPECT_EQ(ErrorOf([&] { ippiPackToCplxExtend(Filled<float>(4, 4), full); }),
              "Error Message: Sizes mismatch: Src, Dst");
}

}  // namespace

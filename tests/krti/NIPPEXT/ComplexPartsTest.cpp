// Complex-image parts and first differences: signs of conjugation, the halves that
// must stay untouched, the size messages and empty regions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../NIPPI/Stats/StatsFixture.h"
#include "NIPPEXT/NIppExt.h"

namespace {

using sfix::ErrorOf;
using sfix::Image;

TEST(NippExtConj, NegatesImaginaryPartsOfTheRoiOnly) {
    // The first pixel has an imaginary part of -0 and the margin holds {5, 5}, so both the sign of
    // zero and the reach of the in-place call can be checked.
    Array2dT<Ipp32fc> img = Image<Ipp32fc>(2, 1, {{3, -0.0f}, {3, 2}}, C1, Ipp32fc{5, 5});
    EXPECT_EQ(Conj(img), ippStsNoErr);
    EXPECT_EQ(sfix::At(img, 0, 0).re, 3.0f);
    EXPECT_EQ(sfix::At(img, 0, 0).im, 0.0f);
    // Comparing with 0.0f is not enough, since -0 and +0 compare equal; only the sign bit tells
    // them apart.
    EXPECT_FALSE(std::signbit(sfix::At(img, 0, 0).im));  // -0 becomes +0
    EXPECT_EQ(sfix::At(img, 1, 0).im, -2.0f);
    // Column 2 is the first pixel to the right of the two-pixel ROI. It would read -5 if the call
    // had run past the region.
    EXPECT_EQ(sfix::At(img, 2, 0).im, 5.0f);  // margin
}

TEST(NippExtComplexParts, SplitAndRealParts) {
    // Each imaginary part is the negative of its real part, so swapped destinations would show at
    // once.
    const Array2dT<Ipp32fc> src = Image<Ipp32fc>(2, 2, {{1, -1}, {2, -2}, {3, -3}, {4, -4}});
    Array2dT<float> re = sfix::Filled<float>(2, 2, C1, 0), im = sfix::Filled<float>(2, 2, C1, 0);
    CplxToReal(src, re, im);
    EXPECT_EQ(sfix::Read(re), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(sfix::Read(im), (std::vector<float>{-1, -2, -3, -4}));
    Array2dT<float> only = sfix::Filled<float>(2, 2, C1, 0);
    Real(src, only);
    EXPECT_EQ(sfix::Read(only), (std::vector<float>{1, 2, 3, 4}));
    Array2dT<double> d = sfix::Filled<double>(1, 2, C1, 0);
    // Both imaginary parts are 9, a value that must not turn up in the result.
    Real(Image<Ipp64fc>(1, 2, {{1.5, 9}, {-2.5, 9}}), d);
    EXPECT_EQ(sfix::Read(d), (std::vector<double>{1.5, -2.5}));

    Array2dT<float> narrow = sfix::Filled<float>(1, 2);
    // The narrow image is tried in each destination position, because both are compared with the
    // source.
    EXPECT_EQ(ErrorOf([&] { CplxToReal(src, narrow, im); }), "Error Message: Size mismatch");
    EXPECT_EQ(ErrorOf([&] { CplxToReal(src, re, narrow); }), "Error Message: Size mismatch");
    EXPECT_EQ(ErrorOf([&] { Real(src, narrow); }), "Error Message: Size mismatch");
}

TEST(NippExtComplexParts, EmptyRegionsOfOtherShapesWriteNothing) {
    // The regions are empty in different ways, some without width and some without height. Unequal
    // empty shapes must not raise the size message: an exception here would fail the test.
    const Array2dT<Ipp32fc> src = sfix::View(Image<Ipp32fc>(2, 3, std::vector<Ipp32fc>(6, Ipp32fc{1, 1})), 0, 0, 0, 3);
    Array2dT<float> full = sfix::Filled<float>(2, 2, C1, 7);
    Array2dT<float> dst = sfix::View(full, 0, 0, 2, 0);
    Real(src, dst);
    Array2dT<float> im = sfix::View(full, 0, 0, 1, 0);
    CplxToReal(src, dst, im);
    Array2dT<Ipp32fc> cdst = sfix::View(Image<Ipp32fc>(1, 1, {{1, 1}}), 0, 0, 0, 0);
    RealToCplx(dst, cdst);
    // All the float views lie over this image, so four untouched sevens show that nothing was
    // written through them.
    EXPECT_EQ(sfix::Read(full), (std::vector<float>(4, 7)));
}

TEST(NippExtComplexParts, FillingOneHalfKeepsTheOther) {
    const Array2dT<float> src = Image<float>(2, 2, {1, 2, 3, 4});
    // The start values differ from everything written later, so a half that was not filled would
    // be noticed.
    Array2dT<Ipp32fc> c = Image<Ipp32fc>(2, 2, {{9, 8}, {7, 6}, {5, 4}, {3, 2}}, C1, Ipp32fc{-1, -1});
    // The real half is written first and the imaginary half second; the second call must keep the
    // 1 to 4 stored by the first.
    RealToCplx(src, c);
    ImagToCplx(Image<float>(2, 2, {-1, -2, -3, -4}), c);
    const std::vector<Ipp32fc> got = sfix::Read(c);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].re, static_cast<float>(i + 1));
        EXPECT_EQ(got[i].im, static_cast<float>(-(i + 1)));
    }
    // Overwriting the real half with zeros must leave -4 in the imaginary part of the last pixel.
    RealToCplx(Image<float>(2, 2, {0, 0, 0, 0}), c);  // imaginary parts stay
    EXPECT_EQ(sfix::At(c, 1, 1).im, -4.0f);
    EXPECT_EQ(sfix::At(c, 2, 1).re, -1.0f);  // margin
    EXPECT_EQ(ErrorOf([&] { ImagToCplx(Image<float>(1, 2, {1, 2}), c); }), "Error Message: Size mismatch");
}

TEST(NippExtDiff, FirstDifferences) {
    // The destination has to be exactly one element shorter than the source: four samples give 4 -
    // 1, 9 - 4 and 16 - 9.
    VectorNT<float> f(3);
    Diff(sfix::Vector<float>({1, 4, 9, 16}), f);
    EXPECT_EQ(std::vector<float>(f.GetData(), f.GetData() + 3), (std::vector<float>{3, 5, 7}));
    VectorNT<double> d(2);
    Diff(sfix::Vector<double>({0.5, -1, 1e300}), d);
    // The second difference is 1e300 + 1, which rounds to 1e300 in double, so exact comparison
    // holds.
    EXPECT_EQ(std::vector<double>(d.GetData(), d.GetData() + 2), (std::vector<double>{-1.5, 1e300}));
    VectorNT<float> same(4);
    // A destination as long as the source is refused, not filled in part.
    EXPECT_EQ(ErrorOf([&] { Diff(sfix::Vector<float>({1, 4, 9, 16}), same); }), "Error Message: sizes mismatch");
    VectorNT<double> none(0);
    Diff(sfix::Vector<double>({5}), none);  // one sample: nothing to difference
    // An empty source would need a destination of length -1, so even an empty destination does not
    // match it.
    EXPECT_EQ(ErrorOf([&] { Diff(VectorNT<double>(0), none); }), "Error Message: sizes mismatch");
}

}  // namespace

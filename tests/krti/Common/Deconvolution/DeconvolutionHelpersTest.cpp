// The spectral helpers of the deconvolution cores: circular shift, padding, the upper
// triangle, values at coordinate lists, PSF/OTF conversions and the noise-to-signal
// spectrum from correlations.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/CircShift.h"
#include "Common/Deconvolution.h"
#include "Common/Triu.h"
#include "Common/VectorOp.h"
#include "DeconvArrays.h"
#include "NIPPI/NIppiComplex.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Vec;
using deconv_test::cd;
using deconv_test::FromArray;
using deconv_test::Plane;
using deconv_test::ToArray;

namespace {

Plane Ramp(int w, int h) {
    Plane p(w, h);
    // Each pixel holds y * w + x, so a moved value names its origin. The small integers are exact
    // in float, which allows exact comparisons throughout.
    for (int i = 0; i < w * h; ++i) p.v[i] = i;
    return p;
}

}  // namespace

TEST(CircShift2d, EveryShiftReducedModuloTheSize) {
    const Plane src = Ramp(5, 3);
    // Shifts by whole multiples of the size, such as (5, 3) and (-5, -3), must do nothing. (23,
    // -11) acts as (3, 1), since 23 mod 5 = 3 and -11 mod 3 = 1.
    const int shifts[][2] = {{0, 0}, {1, 2}, {5, 3}, {-5, -3}, {6, 0}, {-7, 4}, {23, -11}, {-1, -1}};
    for (const auto& s : shifts) {
        Array2dT<float> dst(Size2d<int>(5, 3), C1);
        CircShift2d(ToArray(src), Point2d<int>(s[0], s[1]), dst);
        EXPECT_EQ(FromArray(dst).v, deconv_test::Shift(src, s[0], s[1]).v) << s[0] << ", " << s[1];
    }
    // Transposed sizes have the same 15 pixels but are still refused. The comparison is
    // case-sensitive, and this routine's message has a capital M.
    Array2dT<float> wrong(Size2d<int>(3, 5), C1);
    EXPECT_EQ(ErrorOf([&] { CircShift2d(ToArray(src), Point2d<int>(1, 1), wrong); }), Msg("Sizes Mismatch"));
}

TEST(PadToSize, TopLeftBlockAndFill) {
    const Plane src = Ramp(3, 2);
    Array2dT<float> big(Size2d<int>(4, 3), C1);
    // A fill of 7 occurs nowhere in the source, so filled pixels can't be confused with copied
    // ones or with zeros.
    PadToSize(ToArray(src), big, 7.f);
    EXPECT_EQ(FromArray(big).v, (std::vector<double>{0, 1, 2, 7, 3, 4, 5, 7, 7, 7, 7, 7}));
    Array2dT<float> small(Size2d<int>(2, 1), C1);
    // A destination smaller than the source is no error: the block is cut to 2 x 1 and the fill
    // isn't used.
    PadToSize(ToArray(src), small, 7.f);
    EXPECT_EQ(FromArray(small).v, (std::vector<double>{0, 1}));
}

TEST(Triu, DiagonalOffsets) {
    const Plane src = Ramp(3, 3);
    struct Case {
        int k;
        std::vector<double> expected;
    } cases[] = {{0, {0, 1, 2, 0, 4, 5, 0, 0, 8}}, {1, {0, 1, 2, 0, 0, 5, 0, 0, 0}}, {-1, {0, 1, 2, 3, 4, 5, 0, 7, 8}}};
    for (const Case& c : cases) {
        Array2dT<float> dst(Size2d<int>(3, 3), C1);
        // A pixel is kept when x - y >= k. For k = 1 that leaves 1, 2 and 5; for k = -1 only the 6
        // at column 0, row 2 is cleared.
        Triu(ToArray(src), dst, c.k);
        EXPECT_EQ(FromArray(dst).v, c.expected) << c.k;
    }
    Array2dT<float> wrong(Size2d<int>(2, 3), C1);
    EXPECT_EQ(ErrorOf([&] { Triu(ToArray(src), wrong, 0); }), Msg("Sizes mismatch"));
}

TEST(ValuesAt, GetAndSetAtCoordinateLists) {
    Array2dT<Ipp32fc> a(Size2d<int>(3, 2), C1);
    // Each element stores its own column and row, so a value read back tells which position was
    // used.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) a.GetRowData(y)[x] = Ipp32fc{float(x), float(y)};
    // The first list holds columns and the second rows; entry 0 is column 2, row 1. Swapping them
    // would ask for row 2, which doesn't exist.
    const VectorNT<int> xs = Vec<int>({2, 0, 1}), ys = Vec<int>({1, 0, 1});
    VectorNT<Ipp32fc> got(3);
    GetValuesAt(a, xs, ys, got);
    EXPECT_EQ(got.GetData()[0].re, 2.f);
    EXPECT_EQ(got.GetData()[0].im, 1.f);
    EXPECT_EQ(got.GetData()[1].re, 0.f);
    EXPECT_EQ(got.GetData()[2].im, 1.f);

    // A repeated position keeps the last value; other elements are untouched.
    VectorNT<Ipp32fc> values(3);
    values.GetData()[0] = Ipp32fc{9, 9};
    values.GetData()[1] = Ipp32fc{5, 5};
    values.GetData()[2] = Ipp32fc{6, 6};
    // Column 1 of row 0 is named twice and is written first with 9, then with 6, so the order of
    // the list decides.
    SetValuesAt(values, Vec<int>({1, 0, 1}), Vec<int>({0, 1, 0}), a);
    EXPECT_EQ(a.GetRowData(0)[1].re, 6.f);
    EXPECT_EQ(a.GetRowData(1)[0].re, 5.f);
    EXPECT_EQ(a.GetRowData(0)[0].re, 0.f);

    VectorNT<float> none(0);
    Array2dT<float> f(Size2d<int>(2, 2), C1);
    // Empty lists with an empty output are valid and do nothing.
    GetValuesAt(f, Vec<int>({}), Vec<int>({}), none);
    VectorNT<float> two(2);
    // The three lengths must agree. This call has coordinate lists of different lengths, the next
    // an output that is too long, and the third more values than positions.
    EXPECT_EQ(ErrorOf([&] { GetValuesAt(f, Vec<int>({0}), Vec<int>({0, 1}), two); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { GetValuesAt(f, Vec<int>({0}), Vec<int>({0}), two); }), Msg("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { SetValuesAt(values, Vec<int>({0, 1}), Vec<int>({0, 1}), a); }), Msg("Sizes mismatch"));
    // Column 3 is one past the last column of a width of 3; the lengths are right, so only the
    // range check can refuse it.
    EXPECT_EQ(ErrorOf([&] { SetValuesAt(values, Vec<int>({0, 1, 3}), Vec<int>({0, 1, 0}), a); }),
              Msg("Index out of range"));
}

TEST(Psf2OtfPack, ComplexFormMatchesTheNaiveTransformOfTheCentredPsf) {
    struct Case {
        int pw, ph, w, h;
    } cases[] = {{3, 3, 8, 6}, {4, 4, 8, 8}, {2, 3, 5, 7}, {1, 1, 4, 4}, {12, 3, 5, 4}};
    for (const Case& c : cases) {
        const Plane psf = deconv_test::Samples(c.pw, c.ph, c.pw + c.ph);
        // The reference pads or cuts the PSF first and then shifts it. For 12 x 3 on 5 x 4 only
        // the first five columns survive, and the shift is still taken from the full width: -(12 /
        // 2) = -6, which acts as -1 on five columns.
        const std::vector<cd> expected = deconv_test::Dft2(deconv_test::CentredPsf(psf, c.w, c.h));
        Array2dT<Ipp32fc> otf(Size2d<int>(c.w, c.h), C1);
        Psf2OtfComplex(ToArray(psf), otf);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                const cd e = expected[static_cast<std::size_t>(y) * c.w + x];
                EXPECT_NEAR(otf.GetRowData(y)[x].re, e.real(), 1e-4) << c.pw << "x" << c.ph;
                EXPECT_NEAR(otf.GetRowData(y)[x].im, e.imag(), 1e-4) << c.pw << "x" << c.ph;
            }
    }
}

TEST(Psf2OtfPack, CentredImpulseIsFlatAndTheRoundTripReturnsThePsf) {
    Plane impulse(3, 3);
    // The 1 sits on the anchor (3 / 2, 3 / 2) = (1, 1), so centring takes it to the origin, where
    // an impulse has the value 1 at every frequency. One pixel off would leave the modulus
    // unchanged, so the round trip below is also needed to check that the two conversions agree.
    impulse(1, 1) = 1;
    CIppRCPack2DBlock<float> otf(Size2d<int>(6, 4), C1);
    Psf2OtfPack(ToArray(impulse), otf);
    Array2dT<float> modulus(Size2d<int>(6, 4), C1);
    // The packed format stores only the independent half of a real image's spectrum; this call
    // expands it to moduli for the full plane. A failure stops the test, as the moduli would mean
    // nothing.
    ASSERT_EQ(ippiMagnitudePack(otf, modulus), ippStsNoErr);
    for (double v : FromArray(modulus).v) EXPECT_NEAR(v, 1.0, 1e-6);

    const Plane psf = deconv_test::Samples(4, 3, 2);
    // An odd width with an even height exercises both packed layouts.
    CIppRCPack2DBlock<float> spectrum(Size2d<int>(7, 8), C1);
    Psf2OtfPack(ToArray(psf), spectrum);
    Array2dT<float> back(Size2d<int>(4, 3), C1);
    // The way back undoes the centring shift and cuts out the leading 4 x 3 block, which works
    // without loss because the plane is larger than the PSF.
    Otf2PsfPack(spectrum, back);
    EXPECT_LT(deconv_test::MaxDiff(FromArray(back), psf), 1e-5);
}

TEST(Otf2PsfPack, PsfMoreThanTwiceThePlaneIsNoFailure) {
    // The anchor (5, 5) of an 11 x 11 PSF is reduced modulo the 4 x 4 plane.
    CIppRCPack2DBlock<float> otf(Size2d<int>(4, 4), C1);
    // 11 / 2 = 5 exceeds the plane size, so the shift has to wrap: 5 mod 4 = 1.
    Psf2OtfPack(ToArray(deconv_test::Samples(11, 11, 1)), otf);
    Array2dT<float> psf(Size2d<int>(11, 11), C1);
    Otf2PsfPack(otf, psf);
    const Plane p = FromArray(psf);
    EXPECT_EQ(p(10, 10), 0.0);  // beyond the plane: zeros
}

TEST(RadialCorrelation, SizesAndClosedForm) {
    struct Case {
        std::vector<float> profile;
        int size;
    } cases[] = {{{5.f}, 1}, {{1, 2, 3, 4, 5}, 5}, {{1, 2, 3, 4, 5, 6}, 5}, {{9, 7, 4, 3, 2, 1, 0.5f}, 7}};
    for (const Case& c : cases) {
        // The output starts empty and the routine sizes it. The size assertions come before any
        // pixel is read, so a wrong size can't lead to reads outside it.
        Array2dT<float> out;
        RadialCorrelation(Vec<float>(c.profile), out);
        ASSERT_EQ(out.GetWidth(), c.size);
        ASSERT_EQ(out.GetHeight(), c.size);
        // The profile is used from its middle, index n - 1, outwards, and the output is 2n - 1
        // pixels wide. Six values give n = 3 and size 5, so the sixth value is never read.
        const int n = (static_cast<int>(c.profile.size()) + 1) / 2, centre = n - 1;
        for (int y = 0; y < c.size; ++y)
            for (int x = 0; x < c.size; ++x) {
                // With n = 1 this lone value is the whole result, and the division by n - 1 is
                // avoided.
                double expected = c.profile[n - 1];
                if (n > 1) {
                    const double r =
                        std::sqrt(double((x - centre) * (x - centre) + (y - centre) * (y - centre))) / (n - 1);
                    if (r >= 1) {
                        // From radius 1 outwards, as in the corners, the last used value holds.
                        // For size 5 a corner has r = sqrt(8) / 2 = 1.41 and takes profile[4].
                        expected = c.profile[2 * n - 2];
                    } else {
                        // Linear interpolation between neighbours. With the profile 1 to 5, pixel
                        // (1, 1) lies 1.414 from the centre (2, 2), so k = 1, f = 0.414 and the
                        // value is 0.586 * 4 + 0.414 * 5 = 4.414. Because r < 1, k is at most n -
                        // 2 and the index n + k stays within the profile.
                        const int k = static_cast<int>(std::floor(r * (n - 1)));
                        const double f = r * (n - 1) - k;
                        expected = (1 - f) * c.profile[n - 1 + k] + f * c.profile[n + k];
                    }
                }
                EXPECT_NEAR(out.GetRowData(y)[x], expected, 1e-5) << c.size << ": " << x << ", " << y;
            }
    }
}

TEST(NoiseToSignalSpectrum, ScalarCorrelationsGiveTheirRatioEverywhere) {
    Array2dT<float> a(Size2d<int>(1, 1), C1), b(Size2d<int>(1, 1), C1);
    a.GetRowData(0)[0] = 4.f;
    b.GetRowData(0)[0] = 1.f;
    VectorNT<float> ratios;
    VectorNT<int> xs, ys;
    // The ratio is noise over image, 1 / 4. No frequency has zero image power, so all 16 are
    // listed, row by row with the column running fastest.
    NoiseToSignalSpectrum(a, b, Size2d<int>(4, 4), ratios, xs, ys);
    ASSERT_EQ(ratios.GetLength(), 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(ratios.GetData()[i], 0.25f);
        EXPECT_EQ(xs.GetData()[i], i % 4);
        EXPECT_EQ(ys.GetData()[i], i / 4);
    }
}

TEST(NoiseToSignalSpectrum, EmptyNoiseKeepsEveryNonZeroFrequency) {
    // A 1 x 2 image correlation on a 4 x 2 plane: power |1 + 2 e^{-i pi v}| over rows
    // v, independent of the column: 3 in row 0, 1 in row 1; never 0.
    Array2dT<float> a(Size2d<int>(1, 2), C1);
    a.GetRowData(0)[0] = 1.f;
    a.GetRowData(1)[0] = 2.f;
    Array2dT<float> empty;
    VectorNT<float> ratios;
    VectorNT<int> xs, ys;
    NoiseToSignalSpectrum(a, empty, Size2d<int>(4, 2), ratios, xs, ys);
    ASSERT_EQ(ratios.GetLength(), 8);
    // An empty noise correlation gives ratios of 0, but the frequencies stay in the list: image
    // power alone decides what is kept.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ratios.GetData()[i], 0.f);

    // An image correlation that vanishes at some frequencies: [1 1] along x on a
    // 4 x 1 plane has power 0 at u = 2, which is dropped.
    Array2dT<float> pair(Size2d<int>(2, 2), C1);
    pair.GetRowData(0)[0] = 1.f;
    pair.GetRowData(0)[1] = 1.f;
    pair.GetRowData(1)[0] = 0.f;
    pair.GetRowData(1)[1] = 0.f;
    // The second row of the correlation is zero, so the power depends only on the column: 2,
    // 1.414, 0, 1.414. Column 2 drops out of both rows, and the reused outputs shrink from 8
    // entries to 6. From then on an entry's position no longer gives its frequency; the coordinate
    // lists do.
    NoiseToSignalSpectrum(pair, empty, Size2d<int>(4, 2), ratios, xs, ys);
    EXPECT_EQ(common_test::Values(xs), (std::vector<int>{0, 1, 3, 0, 1, 3}));
    EXPECT_EQ(common_test::Values(ys), (std::vector<int>{0, 0, 0, 1, 1, 1}));
}

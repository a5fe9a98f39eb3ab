// The Wiener, Lucy-Richardson and blind deconvolution cores on single planes, against
// restorations written from their definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../CommonTestUtil.h"
#include "Common/Deconvolution.h"
#include "DeconvArrays.h"

using common_test::ErrorOf;
using common_test::Msg;
using deconv_test::FromArray;
using deconv_test::MaxDiff;
using deconv_test::Plane;
using deconv_test::ToArray;

namespace {

// A PSF whose single 1 lies at (ax + dx, ay + dy) for its anchor (ax, ay): it moves the
// image by (dx, dy).
Plane MovingPsf(int w, int h, int dx, int dy) {
    Plane p(w, h);
    // The anchor uses integer division, so a 5 x 3 PSF has it at (2, 1), and the move (2, 1) puts
    // the 1 in the last corner (4, 2). The target must lie inside the PSF, as the element access
    // has no bounds check.
    p(w / 2 + dx, h / 2 + dy) = 1;
    return p;
}

Plane Ones(int w, int h) { return Plane(w, h, 1.0); }

// Runs the core in single precision and returns doubles for comparison. The result array must
// already have the image size, since the core refuses others.
Plane Wiener(const Plane& image, const Plane& psf, float k) {
    Array2dT<float> result(Size2d<int>(image.w, image.h), C1);
    WienerDeconvolution(ToArray(image), result, ToArray(psf), k);
    return FromArray(result);
}

// n is the number of iterations. As above, the result is allocated here at the image size, and
// both input and output pass through float.
Plane Lucy(const Plane& image, const Plane& psf, const Plane& weights, int n, float damping, float noise) {
    Array2dT<float> result(Size2d<int>(image.w, image.h), C1);
    LucyRichardson(ToArray(image), result, ToArray(psf), ToArray(weights), n, damping, noise);
    return FromArray(result);
}

double Sum(const Plane& p) {
    double s = 0;
    for (double v : p.v) s += v;
    return s;
}

}  // namespace

TEST(WienerDeconvolution, ShiftingPsfIsUndoneNotReflected) {
    const Plane x0 = deconv_test::Samples(8, 6, 3);
    const Plane j = deconv_test::Shift(x0, 2, 1);
    // The image and the PSF move by the same (2, 1), so exact inversion gives x0. Using the OTF
    // where its conjugate belongs would move the image on to (4, 2) instead, which differs from no
    // shift on an 8 x 6 plane. The OTF has modulus 1 everywhere, so a ratio of 0 is harmless.
    EXPECT_LT(MaxDiff(Wiener(j, MovingPsf(5, 3, 2, 1), 0.f), x0), 1e-4);
}

TEST(WienerDeconvolution, RatioFormMatchesTheNaiveFilter) {
    const Plane image = deconv_test::Samples(8, 6, 1);
    Plane psf(3, 2);
    // The weights sum to 1 but have no symmetry, and the height is even. A flipped axis or an
    // anchor other than (1, 1) would therefore change the result.
    psf.v = {0.5, 0.2, 0.05, 0.1, 0.1, 0.05};
    EXPECT_LT(MaxDiff(Wiener(image, psf, 0.01f), deconv_test::NaiveWiener(image, psf, 0.01)), 1e-4);
    // Below the smallest normal float the ratio is not added.
    EXPECT_LT(MaxDiff(Wiener(image, psf, 1e-40f), Wiener(image, psf, 0.f)), 1e-6);
}

TEST(WienerDeconvolution, ZeroOfTheOtfStaysFinite) {
    // [0.5 0.5] vanishes at the horizontal Nyquist frequency of an even width.
    Plane psf(2, 1);
    psf.v = {0.5, 0.5};
    // With K = 0 the denominator is zero at that frequency and its content can't be recovered, so
    // only finiteness is asked for.
    for (double v : Wiener(deconv_test::Samples(8, 4, 2), psf, 0.f).v) EXPECT_TRUE(std::isfinite(v));
    // An all-zero PSF gives an all-zero result rather than 0 / 0.
    for (double v : Wiener(deconv_test::Samples(4, 4, 2), Plane(3, 3), 0.f).v) EXPECT_EQ(v, 0.0);
}

TEST(WienerDeconvolution, BrightImageWithIdentityPsfIsReturned) {
    // Pixel sum 1024 x 16 x 5000 = 8.2e7, beyond 1 / 1.4901e-8.
    Plane image(1024, 16);
    for (int i = 0; i < 1024 * 16; ++i) image.v[i] = 4000 + (i % 7) * 300;
    const Plane r = Wiener(image, Plane(1, 1, 1.0), 0.f);
    // Dividing by the largest pixel, 4000 + 6 * 300 = 5800, makes the tolerance relative; in
    // absolute terms it is 0.58.
    EXPECT_LT(MaxDiff(r, image) / 5800, 1e-4);
}

TEST(WienerDeconvolution, SizesMismatch) {
    // The image is 4 x 3, so only the result has the wrong width.
    Array2dT<float> result(Size2d<int>(3, 3), C1);
    EXPECT_EQ(ErrorOf([&] { WienerDeconvolution(ToArray(Plane(4, 3)), result, ToArray(Ones(1, 1)), 0.f); }),
              Msg("Sizes mismatch"));
}

TEST(WienerDeconvolutionCorr, ScalarCorrelationsEqualTheRatioForm) {
    const Plane image = deconv_test::Samples(6, 5, 4);
    Plane psf(3, 3);
    psf.v = {0.05, 0.1, 0.05, 0.1, 0.4, 0.1, 0.05, 0.1, 0.05};
    Array2dT<float> a(Size2d<int>(1, 1), C1), b(Size2d<int>(1, 1), C1);
    // a is the image correlation and b the noise correlation. A single element means the same
    // power at every frequency, and powers are magnitudes: 0.2 / |-8| = 0.025, the ratio given to
    // the plain filter below.
    a.GetRowData(0)[0] = -8.f;
    b.GetRowData(0)[0] = 0.2f;
    Array2dT<float> result(Size2d<int>(6, 5), C1);
    WienerDeconvolutionCorr(ToArray(image), result, ToArray(psf), a, b);
    EXPECT_LT(MaxDiff(FromArray(result), Wiener(image, psf, 0.025f)), 1e-4);
}

TEST(WienerDeconvolutionCorr, ZeroDenominatorIsFlooredNotRefused) {
    // An OTF zero at a kept frequency with zero noise power.
    Plane psf(2, 1);
    psf.v = {0.5, 0.5};
    // A default-constructed noise correlation stands for zero noise power. The image power of 1
    // keeps every frequency, including the one where the OTF vanishes.
    Array2dT<float> a(Size2d<int>(1, 1), C1), empty;
    a.GetRowData(0)[0] = 1.f;
    Array2dT<float> result(Size2d<int>(8, 4), C1);
    WienerDeconvolutionCorr(ToArray(deconv_test::Samples(8, 4, 1)), result, ToArray(psf), a, empty);
    for (double v : FromArray(result).v) EXPECT_TRUE(std::isfinite(v));
}

TEST(LucyRichardson, IterationCountsAndOrientation) {
    const Plane x0 = deconv_test::Samples(8, 6, 5);
    const Plane j = deconv_test::Shift(x0, -1, 2);
    const Plane psf = MovingPsf(3, 5, -1, 2);
    // Zero iterations return the input exactly, but as floats. The expected image takes the same
    // trip through float, because comparing with the doubles of j would fail on rounding.
    EXPECT_EQ(Lucy(j, psf, Ones(8, 6), 0, 0.f, 0.f).v, FromArray(ToArray(j)).v);
    const Plane one = Lucy(j, psf, Ones(8, 6), 1, 0.f, 0.f);
    // The PSF only moves the image, so one iteration already undoes the shift, up to a constant
    // factor slightly below 1.
    for (std::size_t i = 0; i < x0.v.size(); ++i) EXPECT_NEAR(one.v[i], x0.v[i] / (1 + 3.4527e-6), 2e-5);
    const Plane two = Lucy(j, psf, Ones(8, 6), 2, 0.f, 0.f);
    // Once the estimate reproduces the data, a further iteration has nothing left to correct.
    EXPECT_LT(MaxDiff(two, one), 2e-5);
}

TEST(LucyRichardson, ReadoutNoiseKeepsTheImageWithIdentityPsf) {
    const Plane j = deconv_test::Samples(6, 4, 2);
    const Plane r = Lucy(j, Plane(1, 1, 1.0), Ones(6, 4), 3, 0.f, 0.3f);
    // The expected value has no noise term: with an identity PSF the data already match the
    // estimate, and readout noise must not pull it away.
    for (std::size_t i = 0; i < j.v.size(); ++i) EXPECT_NEAR(r.v[i], j.v[i] / (1 + 3.4527e-6), 2e-5);
}

TEST(LucyRichardson, DampingOffBelowTheThresholdAndActiveAboveIt) {
    const Plane x0 = deconv_test::Samples(8, 8, 7);
    Plane psf(3, 3, 1.0 / 9);
    // Blur uses the same anchor convention as the cores, so the data fit the PSF without a shift.
    const Plane j = deconv_test::Blur(x0, psf);
    const Plane plain = Lucy(j, psf, Ones(8, 8), 4, 0.f, 0.f);
    // Equality is exact here: a damping of 4e-4 must leave every bit of the undamped result, while
    // 0.5 must change it visibly.
    EXPECT_EQ(Lucy(j, psf, Ones(8, 8), 4, 4e-4f, 0.f).v, plain.v);
    EXPECT_GT(MaxDiff(Lucy(j, psf, Ones(8, 8), 4, 0.5f, 0.f), plain), 1e-4);
    // With the blurred data the iteration moves towards the original.
    EXPECT_LT(MaxDiff(Lucy(j, psf, Ones(8, 8), 20, 0.f, 0.f), x0), MaxDiff(j, x0));
}

TEST(LucyRichardson, ZeroWeightsAndNegativePixels) {
    Plane j = deconv_test::Samples(6, 6, 1);
    j(2, 2) = -3;
    Plane w = Ones(6, 6);
    // A weight of 0 excludes the pixel, which must not lead to a division by zero. The comparison
    // below also fails for NaN.
    w(4, 4) = 0;
    const Plane r = Lucy(j, Plane(1, 1, 1.0), w, 3, 0.f, 0.f);
    for (double v : r.v) EXPECT_GE(v, 0.0);
    EXPECT_EQ(r(2, 2), 0.0);
}

TEST(BlindDeconvolution, ZeroIterationsAndTheEstimatedPsf) {
    const Plane x0 = deconv_test::Samples(16, 16, 3);
    Plane psf0(5, 5);
    // The start PSF is lopsided and sums to 175, so a sum of 1 afterwards has to come from the
    // core.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) psf0(x, y) = 1 + x + 2 * y;
    Plane blur(3, 3, 1.0 / 9);
    const Plane j = deconv_test::Blur(x0, blur);
    for (int n : {0, 1, 3, 6}) {
        Array2dT<float> x(Size2d<int>(16, 16), C1), p(Size2d<int>(5, 5), C1);
        BlindDeconvolution(ToArray(j), x, ToArray(psf0), p, ToArray(Ones(16, 16)), n, 0.f, 0.f);
        const Plane pe = FromArray(p);
        // Without iterations the PSF comes back as given, not normalised. Its small integers are
        // exact in float and can be compared directly; the image again needs the float round trip.
        if (n == 0) {
            EXPECT_EQ(FromArray(x).v, FromArray(ToArray(j)).v);
            EXPECT_EQ(pe.v, psf0.v);
            continue;
        }
        for (double v : pe.v) EXPECT_GE(v, 0.0) << n;
        EXPECT_NEAR(Sum(pe), 1.0, 1e-5) << n;
        for (double v : FromArray(x).v) EXPECT_GE(v, 0.0) << n;
    }
}

TEST(BlindDeconvolution, AllZeroPsfAndPsfLargerThanThePlane) {
    const Plane j = deconv_test::Samples(6, 4, 1);
    Array2dT<float> x(Size2d<int>(6, 4), C1), p(Size2d<int>(3, 3), C1);
    // An all-zero PSF has no sum to divide by. Both outputs must be exact zeros rather than NaN.
    BlindDeconvolution(ToArray(j), x, ToArray(Plane(3, 3)), p, ToArray(Ones(6, 4)), 2, 0.f, 0.f);
    for (double v : FromArray(x).v) EXPECT_EQ(v, 0.0);
    for (double v : FromArray(p).v) EXPECT_EQ(v, 0.0);

    Array2dT<float> big(Size2d<int>(13, 9), C1);
    // A 13 x 9 PSF is more than twice the 6 x 4 plane in both directions, yet the estimate must
    // still be non-negative with sum 1.
    BlindDeconvolution(ToArray(j), x, ToArray(Plane(13, 9, 1.0)), big, ToArray(Ones(6, 4)), 2, 0.f, 0.f);
    for (double v : FromArray(big).v) EXPECT_GE(v, 0.0);
    EXPECT_NEAR(Sum(FromArray(big)), 1.0, 1e-5);
}

// Lab and LCh: the axes and the neutral point, hue range, round trips, the integer
// LCh encoding (fractions of the L, C and h ranges) and thread independence.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"

using namespace colour_test;

// Six pixels cover the cases where polar form is easy to get wrong: one on each half axis of a and
// b, a grey, and a 3-4-5 triangle. The caller passes a tolerance for chroma, and the hue and
// round-trip tolerances are scaled from it.
template <class T>
void AxesAndNeutral(double tol) {
    Array2dT<T> lab = Pixels<T>({{T(50), T(1), T(0)},
                                 {T(12.345), T(0), T(1)},
                                 {T(99.9), T(-1), T(0)},
                                 {T(0.1), T(0), T(-1)},
                                 {T(33.3), T(0), T(0)},
                                 {T(70), T(3), T(4)}});
    Array2dT<T> lch = Image<T>(6, 1, P3), back = Image<T>(6, 1, P3);
    Lab2Lch(lab, lch);
    const double hues[4] = {0, 90, 180, 270};
    for (int x = 0; x < 4; ++x) {
        EXPECT_NEAR(At(lch, x, 0, 1), 1.0, tol);
        // Hue is in degrees, so its tolerance is scaled by the full circle: 2e-6 for float becomes
        // 7.2e-4 degrees.
        EXPECT_NEAR(At(lch, x, 0, 2), hues[x], 360 * tol);
    }
    // A grey pixel has no hue, and the rule is that chroma and hue are then exactly 0, hence the
    // exact comparison.
    EXPECT_EQ(At(lch, 4, 0, 1), T(0));
    EXPECT_EQ(At(lch, 4, 0, 2), T(0));
    EXPECT_NEAR(At(lch, 5, 0, 1), 5.0, tol);
    EXPECT_NEAR(At(lch, 5, 0, 2), std::atan2(4.0, 3.0) * 180.0 / M_PI, 360 * tol);
    for (int x = 0; x < 6; ++x) EXPECT_EQ(At(lch, x, 0, 0), At(lab, x, 0, 0));  // bit for bit
    Lch2Lab(lch, back);
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(At(back, x, 0, 0), At(lab, x, 0, 0));
        for (int k = 1; k < 3; ++k) EXPECT_NEAR(At(back, x, 0, k), At(lab, x, 0, k), 10 * tol);
    }
}

TEST(LabLch, AxesNeutralAndLightness) {
    AxesAndNeutral<float>(2e-6);
    AxesAndNeutral<double>(1e-13);
}

// Lightness is drawn from 0 to 100, a and b from -130 to 130, and two hand-made pixels sit on the
// ends of the phase range. The seed is fixed, so each run tests the same pixels.
template <class T>
void HueRangeAndRoundTrip(double tol) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-130.0, 130.0);
    const int n = 500;
    Array2dT<T> lab = Planar<T>(n, 3, [&](int, int, int k) { return T(k == 0 ? std::fabs(u(rng)) / 1.3 : u(rng)); });
    At(lab, 0, 0, 1) = T(-5);  // phase exactly pi
    At(lab, 0, 0, 2) = T(0);
    // The phase is about -1.1e-6 degrees. Floats just below 360 are about 3e-5 apart, so adding
    // 360 in single precision rounds to 360 itself, which the half-open range check below rejects.
    At(lab, 1, 0, 1) = T(5);  // a phase just below 0
    At(lab, 1, 0, 2) = T(-1e-7);
    Array2dT<T> lch = Image<T>(n, 3, P3), back = Image<T>(n, 3, P3);
    Lab2Lch(lab, lch);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < n; ++x) {
            const T h = At(lch, x, y, 2);
            ASSERT_TRUE(h >= T(0) && h < T(360)) << h;
        }
    Lch2Lab(lch, back);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < n; ++x) {
            ASSERT_EQ(At(back, x, y, 0), At(lab, x, y, 0));
            // A hue error moves a and b in proportion to the chroma, here up to about 184, so the
            // tolerance is wider than in the axes test.
            for (int k = 1; k < 3; ++k) ASSERT_NEAR(At(back, x, y, k), At(lab, x, y, k), tol);
        }
}

TEST(LabLch, HueRangeAndRoundTrip) {
    HueRangeAndRoundTrip<float>(3e-4);
    HueRangeAndRoundTrip<double>(1e-11);
}

TEST(LabLch, PolarSide) {
    // h and h + 360 give one (a, b); C = 0 gives a = b = 0; a negative C the opposite point.
    Array2dT<double> lch = Pixels<double>({{50, 10, 30}, {50, 10, 390}, {50, 0, 123}, {50, -10, 30}});
    Array2dT<double> lab = Image<double>(4, 1, P3);
    Lch2Lab(lch, lab);
    // 10 at 30 degrees gives a = 8.66 and b = 5, the reference for the pixels at 390 degrees and
    // at chroma -10.
    EXPECT_NEAR(At(lab, 0, 0, 1), 10 * std::cos(M_PI / 6), 1e-12);
    EXPECT_NEAR(At(lab, 0, 0, 2), 5.0, 1e-12);
    EXPECT_NEAR(At(lab, 1, 0, 1), At(lab, 0, 0, 1), 1e-12);
    EXPECT_NEAR(At(lab, 1, 0, 2), At(lab, 0, 0, 2), 1e-12);
    // The cosine of 123 degrees is negative, so a zero chroma can give -0.0; either sign of zero
    // passes.
    EXPECT_EQ(std::fabs(At(lab, 2, 0, 1)), 0.0);
    EXPECT_EQ(std::fabs(At(lab, 2, 0, 2)), 0.0);
    EXPECT_NEAR(At(lab, 3, 0, 1), -At(lab, 0, 0, 1), 1e-12);
    EXPECT_NEAR(At(lab, 3, 0, 2), -5.0, 1e-12);
}

TEST(LabLch, IntegerLch) {
    // 8-bit: L keeps its Lab sample; C and h as fractions of 128 sqrt 2 and 360.
    Array2dT<unsigned char> lab = Pixels<unsigned char>({{255, 168, 128}, {77, 128, 128}, {128, 128, 255}});
    // Samples a and b are stored with 128 added, so the three pixels mean (40, 0), (0, 0) and (0,
    // 127).
    Array2dT<unsigned char> lch = Image<unsigned char>(3, 1, P3), back = Image<unsigned char>(3, 1, P3);
    Lab2Lch(lab, lch);
    EXPECT_EQ(At(lch, 0, 0, 0), 255);
    EXPECT_EQ(At(lch, 0, 0, 1), 56);  // 40 / 181.02 x 255 = 56.3
    EXPECT_EQ(At(lch, 0, 0, 2), 0);
    EXPECT_EQ(At(lch, 1, 0, 0), 77);
    EXPECT_EQ(At(lch, 1, 0, 1), 0);  // neutral
    EXPECT_EQ(At(lch, 1, 0, 2), 0);
    EXPECT_EQ(At(lch, 2, 0, 1), 179);  // 127 / 181.02 x 255 = 178.9
    EXPECT_EQ(At(lch, 2, 0, 2), 64);   // 90 / 360 x 255 = 63.75
    Lch2Lab(lch, back);
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(At(back, x, 0, 0), At(lab, x, 0, 0));
        // Rounding C and h to codes costs up to one step. In the last pixel hue code 64 decodes to
        // 90.35 degrees, which turns a = 0 into -0.78, or 127 instead of 128.
        for (int k = 1; k < 3; ++k) EXPECT_LE(std::abs(At(back, x, 0, k) - At(lab, x, 0, k)), 1) << x << " " << k;
    }
    // 16-bit: every decoded Lab chroma fits, the hue spans the type.
    Array2dT<unsigned short> l16 = Pixels<unsigned short>({{65280, 65535, 0}, {1000, 32768, 0}, {30000, 100, 40000}});
    Array2dT<unsigned short> c16 = Image<unsigned short>(3, 1, P3), b16 = Image<unsigned short>(3, 1, P3);
    Lab2Lch(l16, c16);
    // L = 100 is code 65280 in 16-bit Lab but the full 65535 in LCh, so lightness is rescaled
    // here, unlike in the 8-bit case.
    EXPECT_EQ(At(c16, 0, 0, 0), 65535);
    // The chroma of (127.996, -128) is just under 128 sqrt 2, so even this corner stays below the
    // top code.
    EXPECT_LT(At(c16, 0, 0, 1), 65535);
    EXPECT_NEAR(At(c16, 1, 0, 2), 65535.0 * 270.0 / 360.0, 1.0);
    Lch2Lab(c16, b16);
    for (int x = 0; x < 3; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(At(b16, x, 0, k) - At(l16, x, 0, k)), k == 0 ? 1 : 4) << x;
}

TEST(LabLch, ThreadIndependence) {
    std::mt19937 rng(9);
    std::uniform_int_distribution<int> u(0, 255);
    Array2dT<unsigned char> s = Planar<unsigned char>(257, 190, [&](int, int, int) { return (unsigned char)u(rng); });
    Array2dT<double> d = Planar<double>(257, 190, [&](int, int, int k) { return k ? u(rng) - 128.0 : u(rng) / 2.55; });
    Array2dT<unsigned char> a = Image<unsigned char>(257, 190, P3), b = a;
    // b gets an image of its own, so the final comparison is between two separate results.
    b = Image<unsigned char>(257, 190, P3);
    Array2dT<double> da = Image<double>(257, 190, P3), db = Image<double>(257, 190, P3);
    {
        // The pool lives only inside its block, so the single-thread setting ends before the pool
        // of four is made.
        ScopedPool pool(1);
        Lab2Lch(s, a);
        Lch2Lab(d, da);
    }
    {
        ScopedPool pool(4);
        Lab2Lch(s, b);
        Lch2Lab(d, db);
    }
    EXPECT_TRUE(SameMemory(a, b));
    EXPECT_TRUE(SameMemory(da, db));
}

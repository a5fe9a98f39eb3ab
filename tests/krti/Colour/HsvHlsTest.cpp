// HSV and HLS: the library's kernels against the colorsys formulas written out here,
// the interleaved integer and float roads against the double kernel, round trips, hues
// outside [0, 1), size refusals, empty images and thread independence.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "ColourTestUtil.h"
#include "NCT/ColorTrans.h"

using namespace colour_test;

namespace {

using Px = std::array<double, 3>;

double Mod1(double h) { return h - std::floor(h); }

// Python's colorsys, in double.
Px RgbToHsv(Px c) {
    const double r = c[0], g = c[1], b = c[2];
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // Grays leave here because both divisions below would otherwise be 0/0 for black, and the
    // second one for every gray.
    if (mx == mn) return {0.0, 0.0, mx};
    const double s = (mx - mn) / mx;
    const double rc = (mx - r) / (mx - mn), gc = (mx - g) / (mx - mn), bc = (mx - b) / (mx - mn);
    // The offsets 0, 2 and 4 place the result in the third of the circle that belongs to the
    // largest channel. For (1, 0, 0.5) rc = 0, gc = 1 and bc = 0.5, so h = -0.5, and Mod1(-1/12)
    // gives 11/12.
    double h = r == mx ? bc - gc : g == mx ? 2.0 + rc - bc : 4.0 + gc - rc;
    return {Mod1(h / 6.0), s, mx};
}
Px HsvToRgb(Px c) {
    const double h = c[0], s = c[1], v = c[2];
    if (s == 0.0) return {v, v, v};
    // Expects a hue from 0 to 1. Hue 1 gives sector 6, which the remainder below folds back to
    // sector 0 with f = 0. For (5/12, 2/3, 0.6): h * 6 = 2.5, so i = 2 and f = 0.5, then p = 0.2
    // and t = 0.4, and case 2 returns (0.2, 0.6, 0.4).
    int i = static_cast<int>(h * 6.0);
    const double f = h * 6.0 - i;
    const double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
    switch (i % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}
Px RgbToHls(Px c) {
    const double r = c[0], g = c[1], b = c[2];
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2.0;
    if (mx == mn) return {0.0, l, 0.0};
    // The divisor is the widest spread possible at this lightness. With components in [0, 1] and
    // mx above mn neither form reaches zero. For (1, 1, 0.5) l = 0.75 and s = 0.5 / (2 - 1.5) = 1.
    const double s = l <= 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2.0 - mx - mn);
    const double rc = (mx - r) / (mx - mn), gc = (mx - g) / (mx - mn), bc = (mx - b) / (mx - mn);
    double h = r == mx ? bc - gc : g == mx ? 2.0 + rc - bc : 4.0 + gc - rc;
    return {Mod1(h / 6.0), l, s};
}
// One channel as a function of hue: it climbs from m1 to m2 over the first sixth, holds m2 up to
// one half, falls back by two thirds and then stays at m1. The hue is wrapped first because
// HlsToRgb passes it shifted by a third either way.
double HlsV(double m1, double m2, double h) {
    h = Mod1(h);
    if (h < 1.0 / 6.0) return m1 + (m2 - m1) * h * 6.0;
    if (h < 0.5) return m2;
    if (h < 2.0 / 3.0) return m1 + (m2 - m1) * (2.0 / 3.0 - h) * 6.0;
    return m1;
}
Px HlsToRgb(Px c) {
    const double h = c[0], l = c[1], s = c[2];
    if (s == 0.0) return {l, l, l};
    // m2 is the highest channel and m1 the lowest, placed symmetrically around l. For (0, 0.5, 1)
    // m2 = 1 and m1 = 0; HlsV then sees hues 1/3, 0 and 2/3 and yields pure red.
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    return {HlsV(m1, m2, h + 1.0 / 3.0), HlsV(m1, m2, h), HlsV(m1, m2, h - 1.0 / 3.0)};
}

// Hue distance on the circle.
double HueDiff(double a, double b) {
    // Expects both hues within one turn. 0.99 and 0.01 differ by 0.98 directly but by 0.02 across
    // the wrap, and the shorter way counts.
    const double d = std::fabs(a - b);
    return std::min(d, 1.0 - d);
}

// Every colour of a grid of n steps per component, and the named edge cases.
std::vector<Px> Colours(int n) {
    std::vector<Px> v = {{0.4, 0.4, 0.4}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 0, 0.5}, {0.2, 0.6, 0.4},
                         {1, 1, 0.5},     {0.25, 0.5, 0.75}};
    // Both ends are included, so the grid adds (n + 1)^3 colours, 729 for n = 8. It contains
    // black, white, all grays of the grid and many ties for the largest channel, where the order
    // of the hue branches matters.
    for (int r = 0; r <= n; ++r)
        for (int g = 0; g <= n; ++g)
            for (int b = 0; b <= n; ++b) v.push_back({double(r) / n, double(g) / n, double(b) / n});
    return v;
}

template <class T>
Array2dT<T> FromPx(const std::vector<Px>& px) {
    // Lays the colours out as a planar image one row high, so the index in the vector is also the
    // x coordinate that PxAt takes.
    return Planar<T>(static_cast<int>(px.size()), 1, [&](int x, int, int k) { return T(px[size_t(x)][size_t(k)]); });
}

template <class T>
Px PxAt(Array2dT<T>& a, int x) {
    return {double(At(a, x, 0, 0)), double(At(a, x, 0, 1)), double(At(a, x, 0, 2))};
}

// Runs f over the whole colour list and compares each pixel with ref. hueFirst says that the first
// output channel is a hue, which needs the circular distance; the conversions to RGB pass false
// and get a plain difference.
template <class T>
void CheckForward(void (*f)(const Array2dT<T>&, Array2dT<T>&), Px (*ref)(Px), double tol, bool hueFirst) {
    const std::vector<Px> px = Colours(8);
    Array2dT<T> src = FromPx<T>(px), dst = Image<T>(int(px.size()), 1, P3);
    f(src, dst);
    for (size_t i = 0; i < px.size(); ++i) {
        // The reference gets the sample after narrowing to T, so the tolerance measures the
        // conversion and not the loss from storing 0.4 as a float.
        const Px in = {double(T(px[i][0])), double(T(px[i][1])), double(T(px[i][2]))};
        const Px want = ref(in), got = PxAt(dst, int(i));
        const double d0 = hueFirst ? HueDiff(got[0], want[0]) : std::fabs(got[0] - want[0]);
        EXPECT_NEAR(d0, 0.0, tol) << in[0] << " " << in[1] << " " << in[2];
        EXPECT_NEAR(got[1], want[1], tol);
        EXPECT_NEAR(got[2], want[2], tol);
        if (hueFirst) {
            // HueDiff treats 0 and 1 as the same hue, so the half-open range has to be checked
            // separately.
            EXPECT_TRUE(got[0] >= 0.0 && got[0] < 1.0);
        }
    }
}

}  // namespace

TEST(HsvHls, NamedEdgeValues) {
    // The type of f picks the double version of each conversion, so the table can name RGB2HSV and
    // the others directly.
    struct Case {
        void (*f)(const Array2dT<double>&, Array2dT<double>&);
        Px in, out;
    };
    const std::vector<Case> cases = {
        {RGB2HSV, {0.4, 0.4, 0.4}, {0, 0, 0.4}},        {RGB2HSV, {0, 0, 0}, {0, 0, 0}},
        {RGB2HSV, {1, 0, 0}, {0, 1, 1}},                {RGB2HSV, {0, 1, 0}, {1.0 / 3, 1, 1}},
        {RGB2HSV, {0, 0, 1}, {2.0 / 3, 1, 1}},          {RGB2HSV, {1, 1, 0}, {1.0 / 6, 1, 1}},
        {RGB2HSV, {1, 0, 1}, {5.0 / 6, 1, 1}},          {RGB2HSV, {0, 1, 1}, {0.5, 1, 1}},
        {RGB2HSV, {1, 0, 0.5}, {11.0 / 12, 1, 1}},      {RGB2HSV, {0.2, 0.6, 0.4}, {5.0 / 12, 2.0 / 3, 0.6}},
        {HSV2RGB, {0.5, 1, 1}, {0, 1, 1}},              {HSV2RGB, {0.3, 0, 0.7}, {0.7, 0.7, 0.7}},
        {HSV2RGB, {5.0 / 12, 2.0 / 3, 0.6}, {0.2, 0.6, 0.4}},
        {RGB2HLS, {0.3, 0.3, 0.3}, {0, 0.3, 0}},        {RGB2HLS, {1, 0, 0}, {0, 0.5, 1}},
        {RGB2HLS, {1, 1, 0.5}, {1.0 / 6, 0.75, 1}},     {RGB2HLS, {0.25, 0.5, 0.75}, {7.0 / 12, 0.5, 0.5}},
        {RGB2HLS, {1, 0, 0.5}, {11.0 / 12, 0.5, 1}},    {HLS2RGB, {0, 0.5, 1}, {1, 0, 0}},
        {HLS2RGB, {1, 0.5, 1}, {1, 0, 0}},              {HLS2RGB, {0.5, 0.75, 1}, {0.5, 1, 1}},
        {HLS2RGB, {0.4, 0.35, 0}, {0.35, 0.35, 0.35}},
    };
    for (const Case& c : cases) {
        Array2dT<double> s = FromPx<double>({c.in}), d = Image<double>(1, 1, P3);
        c.f(s, d);
        // Hues are compared directly here, without HueDiff, so a red whose hue came out just below
        // 1 instead of 0 would fail.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(d, 0, 0, k), c.out[size_t(k)], 1e-12) << c.in[0] << c.in[1] << c.in[2];
    }
}

TEST(HsvHls, KernelsAgreeWithColorsys) {
    // The float versions of RGB2HLS and HLS2RGB are not in this list; the next test compares them
    // with the double ones.
    CheckForward<double>(RGB2HSV, RgbToHsv, 1e-12, true);
    CheckForward<float>(RGB2HSV, RgbToHsv, 1e-6, true);
    CheckForward<double>(RGB2HLS, RgbToHls, 1e-12, true);
    CheckForward<double>(HSV2RGB, HsvToRgb, 1e-12, false);
    CheckForward<float>(HSV2RGB, HsvToRgb, 1e-6, false);
    CheckForward<double>(HLS2RGB, HlsToRgb, 1e-12, false);
}

TEST(HsvHls, FloatHlsOfThePixelLayerAgreesWithDoubleKernel) {
    const std::vector<Px> px = Colours(10);
    const int n = int(px.size());
    Array2dT<float> f = FromPx<float>(px), fo = Image<float>(n, 1, P3), fb = Image<float>(n, 1, P3);
    Array2dT<double> d = Image<double>(n, 1, P3), dout = Image<double>(n, 1, P3);
    // The double image is filled from the float samples, not from px, so both conversions start
    // from identical values.
    for (int x = 0; x < n; ++x)
        for (int k = 0; k < 3; ++k) At(d, x, 0, k) = At(f, x, 0, k);
    RGB2HLS(f, fo);
    RGB2HLS(d, dout);
    for (int x = 0; x < n; ++x) {
        EXPECT_NEAR(HueDiff(At(fo, x, 0, 0), At(dout, x, 0, 0)), 0.0, 1e-6);
        for (int k = 1; k < 3; ++k) EXPECT_NEAR(At(fo, x, 0, k), At(dout, x, 0, k), 1e-6);
    }
    // Each road continues from its own HLS result, so this comparison also carries the small
    // differences of the forward step. The double RGB source in d is no longer needed and is
    // overwritten.
    HLS2RGB(fo, fb);
    HLS2RGB(dout, d);
    for (int x = 0; x < n; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(fb, x, 0, k), At(d, x, 0, k), 1e-6);
}

// The integer roads (the pixel layer's conversions) against the double kernel scaled
// to the type: within one step (hue as a fraction of the type's top).
template <class T>
void IntegerAgrees(double top) {
    std::mt19937 rng(7);
    // The distribution runs on int because the standard does not allow it for unsigned char; both
    // 0 and top can be drawn.
    std::uniform_int_distribution<int> u(0, int(top));
    const int n = 500;
    std::vector<std::array<T, 3>> px(n);
    for (auto& p : px) p = {T(u(rng)), T(u(rng)), T(u(rng))};
    // Pure red and black are set by hand, as random triples would hardly ever hit them: a hue of
    // exactly 0 with full saturation, and a pixel without saturation.
    px[0] = {T(top), T(0), T(0)};
    px[1] = {T(0), T(0), T(0)};
    Array2dT<T> src = Pixels<T>(px), hsv = Image<T>(n, 1, P3), hls = Image<T>(n, 1, P3);
    Array2dT<T> rgb1 = Image<T>(n, 1, P3), rgb2 = Image<T>(n, 1, P3);
    Array2dT<double> d = Planar<double>(n, 1, [&](int x, int, int k) { return px[size_t(x)][size_t(k)] / top; });
    Array2dT<double> dh = Image<double>(n, 1, P3), dl = Image<double>(n, 1, P3);
    RGB2HSV(src, hsv);
    RGB2HLS(src, hls);
    RGB2HSV(d, dh);
    RGB2HLS(d, dl);
    for (int x = 0; x < n; ++x) {
        // A pixel with zero saturation has no meaningful hue, so its hue sample is not compared.
        if (At(dh, x, 0, 1) != 0.0) {
            // Dividing by top turns the stored hue into a fraction of a turn, and multiplying the
            // distance by top turns it back into steps. With top 255, a stored 254 against an
            // exact hue of 0 is one step away, not 254. The 1e-9 absorbs the rounding of this
            // scaling.
            EXPECT_LE(HueDiff(At(hsv, x, 0, 0) / top, At(dh, x, 0, 0)) * top, 1.0 + 1e-9) << x;
        }
        if (At(dl, x, 0, 2) != 0.0) {
            EXPECT_LE(HueDiff(At(hls, x, 0, 0) / top, At(dl, x, 0, 0)) * top, 1.0 + 1e-9) << x;
        }
        for (int k = 1; k < 3; ++k) {
            EXPECT_LE(std::fabs(At(hsv, x, 0, k) - At(dh, x, 0, k) * top), 1.0) << x;
            EXPECT_LE(std::fabs(At(hls, x, 0, k) - At(dl, x, 0, k) * top), 1.0) << x;
        }
    }
    // Back to RGB: against the double kernel of the integer HSV and HLS samples.
    HSV2RGB(hsv, rgb1);
    HLS2RGB(hls, rgb2);
    for (int k = 0; k < 3; ++k)
        for (int x = 0; x < n; ++x) {
            // The double inputs are replaced by the integer results, already rounded to whole
            // steps. Without this the comparison below would mix the forward rounding error into
            // the error of the way back.
            At(dh, x, 0, k) = At(hsv, x, 0, k) / top;
            At(dl, x, 0, k) = At(hls, x, 0, k) / top;
        }
    Array2dT<double> b1 = Image<double>(n, 1, P3), b2 = Image<double>(n, 1, P3);
    HSV2RGB(dh, b1);
    HLS2RGB(dl, b2);
    for (int x = 0; x < n; ++x)
        for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::fabs(At(rgb1, x, 0, k) - At(b1, x, 0, k) * top), 1.0) << x;
            EXPECT_LE(std::fabs(At(rgb2, x, 0, k) - At(b2, x, 0, k) * top), 1.0) << x;
        }
}

TEST(HsvHls, IntegerRoadsAgreeWithDoubleKernel) {
    IntegerAgrees<unsigned char>(255.0);
    IntegerAgrees<unsigned short>(65535.0);
}

TEST(HsvHls, RoundTrips) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const int n = 400;
    // Two rows, so that the step from one row to the next is exercised as well as the pixels
    // within a row.
    Array2dT<double> rgb = Planar<double>(n, 2, [&](int, int, int) { return u(rng); });
    Array2dT<double> t = Image<double>(n, 2, P3), back = Image<double>(n, 2, P3);
    RGB2HSV(rgb, t);
    HSV2RGB(t, back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < n; ++x)
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(At(back, x, y, k), At(rgb, x, y, k), 1e-12);
    RGB2HLS(rgb, t);
    HLS2RGB(t, back);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < n; ++x)
            for (int k = 0; k < 3; ++k) ASSERT_NEAR(At(back, x, y, k), At(rgb, x, y, k), 1e-12);
    Array2dT<float> f = Planar<float>(n, 1, [&](int, int, int) { return float(u(rng)); });
    Array2dT<float> ft = Image<float>(n, 1, P3), fb = Image<float>(n, 1, P3);
    RGB2HSV(f, ft);
    HSV2RGB(ft, fb);
    for (int x = 0; x < n; ++x)
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(At(fb, x, 0, k), At(f, x, 0, k), 1e-6);
}

template <class T>
void HuesOutsideOneTurn() {
    // Hue 1, 1.25, -0.25 (and 7.5, NaN) with saturation 1 and value 1: the colour of the fraction.
    const std::vector<std::pair<T, T>> hues = {{T(1), T(0)}, {T(1.25), T(0.25)}, {T(-0.25), T(0.75)},
                                               {T(7.5), T(0.5)}, {T(-2), T(0)}};
    // px holds the hues as given and ref the same colours with the hue already reduced to its
    // fraction; both are converted by the same function, so the two results must agree pixel by
    // pixel.
    std::vector<std::array<T, 3>> px, ref;
    for (const auto& h : hues) {
        px.push_back({h.first, T(1), T(1)});
        ref.push_back({h.second, T(1), T(1)});
    }
    px.push_back({std::numeric_limits<T>::quiet_NaN(), T(0.5), T(0.8)});
    // This entry only keeps both images equally wide. The comparison loop stops before the last
    // pixel, so its result is never read.
    ref.push_back({T(0), T(0.5), T(0.8)});
    const int n = int(px.size());
    Array2dT<T> s = Pixels<T>(px), r = Pixels<T>(ref);
    // -7 lies outside the range of these colours, so a channel that still holds it was not
    // written.
    Array2dT<T> d = Image<T>(n, 1, P3, T(-7)), e = Image<T>(n, 1, P3, T(-7));
    HSV2RGB(s, d);
    HSV2RGB(r, e);
    for (int x = 0; x < n - 1; ++x)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(At(d, x, 0, k), At(e, x, 0, k), 1e-6) << x << " " << k;
    // A NaN hue: every channel written (the value channel exactly), none left stale.
    for (int k = 0; k < 3; ++k) EXPECT_NE(At(d, n - 1, 0, k), T(-7));
    EXPECT_EQ(At(d, n - 1, 0, 0), T(0.8));
}

TEST(HsvHls, HuesOutsideOneTurnTakeTheirFraction) {
    HuesOutsideOneTurn<float>();
    HuesOutsideOneTurn<double>();
}

TEST(HsvHls, SizesAndEmptyImages) {
    // Both images hold 12 pixels, so comparing the pixel count alone would miss the mismatch;
    // width and height have to be compared.
    Array2dT<double> s = Image<double>(4, 3, P3, 0.5), d = Image<double>(3, 4, P3, 7.0);
    Array2dT<unsigned char> su = Image<unsigned char>(4, 3, P3, 5), du = Image<unsigned char>(3, 4, P3, 7);
    EXPECT_EQ(ErrorOf([&] { RGB2HSV(s, d); }), Err("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { HLS2RGB(s, d); }), Err("Sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { RGB2HLS(su, du); }), Err("Sizes mismatch"));
    EXPECT_EQ(At(d, 0, 0, 0), 7.0);
    EXPECT_EQ(At(du, 0, 0, 0), 7);
    Array2dT<double> e = Image<double>(0, 5, P3), f = Image<double>(4, 3, P3);
    // An empty source does not bypass the size check: it is still refused when the destination has
    // pixels.
    EXPECT_EQ(ErrorOf([&] { RGB2HSV(e, f); }), Err("Sizes mismatch"));
    // The sizes agree here, so the refusal can only come from the single-channel layout.
    Array2dT<double> c1 = Image<double>(4, 3, C1), c1b = Image<double>(4, 3, C1, 7.0);
    EXPECT_EQ(ErrorOf([&] { RGB2HSV(c1, c1b); }), Err("Unsupported channel type"));
    EXPECT_EQ(c1b.GetRowData(0)[0], 7.0);
    for (int threads : {1, 4}) {
        ScopedPool pool(threads);
        // 0 x 5 and 7 x 0 differ in both dimensions, yet both are empty and the calls must go
        // through without an error. There is nothing to compare afterwards; an exception escaping
        // from one of them would fail the test.
        Array2dT<double> g = Image<double>(7, 0, P3);
        RGB2HSV(e, g);
        HSV2RGB(e, g);
        RGB2HLS(e, g);
        HLS2RGB(e, g);
        Array2dT<unsigned char> eu = Image<unsigned char>(0, 5, P3), gu = Image<unsigned char>(7, 0, P3);
        RGB2HSV(eu, gu);
        HLS2RGB(eu, gu);
        Array2dT<float> ef = Image<float>(0, 5, P3), gf = Image<float>(7, 0, P3);
        RGB2HLS(ef, gf);
        HSV2RGB(ef, gf);
    }
}

// Converts one random image under a pool of 1 and again under a pool of 4. top scales the draws
// from [0, 1) to the range of T. The 203 rows do not divide evenly by four, so equal shares of
// whole rows are impossible.
template <class T>
void ThreadIndependent(void (*f)(const Array2dT<T>&, Array2dT<T>&), double top) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Array2dT<T> s = Planar<T>(301, 203, [&](int, int, int) { return T(u(rng) * top); });
    Array2dT<T> a = Image<T>(301, 203, P3), b = Image<T>(301, 203, P3);
    {
        // The inner block ends the life of this pool before the next one is created.
        ScopedPool pool(1);
        f(s, a);
    }
    {
        ScopedPool pool(4);
        f(s, b);
    }
    EXPECT_TRUE(SameMemory(a, b));
}

TEST(HsvHls, ThreadIndependence) {
// A name shared by functions for several sample types cannot be handed on as a single argument, so
// the macro pastes it into four calls, where the explicit type selects the function. The second
// argument is the top of the sample range: 255, 65535, or 1 for the floating types.
#define KRT_EVERY_TYPE(F)                          \
    ThreadIndependent<unsigned char>(F, 255.0);    \
    ThreadIndependent<unsigned short>(F, 65535.0); \
    ThreadIndependent<float>(F, 1.0);              \
    ThreadIndependent<double>(F, 1.0);
    KRT_EVERY_TYPE(RGB2HSV)
    KRT_EVERY_TYPE(HSV2RGB)
    KRT_EVERY_TYPE(RGB2HLS)
    KRT_EVERY_TYPE(HLS2RGB)
#undef KRT_EVERY_TYPE
}

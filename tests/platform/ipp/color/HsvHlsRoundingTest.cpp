// HSV and HLS of integer samples round the exact result to nearest with halves to
// even. Every 8-bit input (the whole RGB cube one way, every H, S, V or H, L, S
// triple back) and a large random sample of 16-bit inputs are checked against the
// formulas evaluated in exact rational arithmetic here: each output is a numerator
// over a denominator in integers, rounded by integer division. Many 8-bit results
// are exact halves (lightness (max + min) / 2 for every odd max + min); the sweep
// counts them. Each unrounded reference is also checked against a plain long-double
// evaluation of the formulas, so that the rational forms below cannot drift from
// the definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ipp.h"

namespace {

using I64 = std::int64_t;

// num / den with num >= 0, den > 0.
struct Ratio {
    I64 num, den;
};

I64 RoundHalfEven(Ratio r) {
    const I64 q = r.num / r.den, twice = 2 * (r.num % r.den);
    return twice > r.den || (twice == r.den && q % 2 == 1) ? q + 1 : q;
}

bool IsHalf(Ratio r) { return 2 * (r.num % r.den) == r.den; }

using Exact = std::array<Ratio, 3>;
using Plain = std::array<long double, 3>;

// ---- The formulas in integers (n = top value) ------------------------------------------

// Hue as a fraction of a turn times n: sixths of a turn from the sextant of the
// largest sample, over 6 (max - min).
Ratio HueTimesTop(I64 r, I64 g, I64 b, I64 n) {
    const I64 mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    if (d == 0) return {0, 1};
    I64 sixths = r == mx ? g - b : g == mx ? 2 * d + b - r : 4 * d + r - g;
    if (sixths < 0) sixths += 6 * d;
    return {n * sixths, 6 * d};
}

Exact RgbToHsv(I64 r, I64 g, I64 b, I64 n) {
    const I64 mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const Ratio s = mx == 0 ? Ratio{0, 1} : Ratio{n * (mx - mn), mx};
    return {HueTimesTop(r, g, b, n), s, Ratio{mx, 1}};
}

Exact RgbToHls(I64 r, I64 g, I64 b, I64 n) {
    const I64 mx = std::max({r, g, b}), mn = std::min({r, g, b}), sum = mx + mn;
    Ratio s{0, 1};
    if (mx != mn) s = sum <= n ? Ratio{n * (mx - mn), sum} : Ratio{n * (mx - mn), 2 * n - sum};
    return {HueTimesTop(r, g, b, n), Ratio{sum, 2}, s};
}

// h = H / n, s = S / n, v = V / n; sextant i = floor(6 h) (6 h = 6 counts as 0),
// f = 6 h - i = fn / n; p = v (1 - s), q = v (1 - s f), t = v (1 - s (1 - f)); each
// times n.
Exact HsvToRgb(I64 h, I64 s, I64 v, I64 n) {
    if (s == 0) return {Ratio{v, 1}, Ratio{v, 1}, Ratio{v, 1}};
    I64 i = 6 * h / n;
    const I64 fn = 6 * h - i * n;
    if (i == 6) i = 0;
    const Ratio p{v * (n - s), n}, q{v * (n * n - s * fn), n * n}, t{v * (n * n - s * (n - fn)), n * n}, w{v, 1};
    const Exact table[6] = {{w, t, p}, {q, w, p}, {p, w, t}, {p, q, w}, {t, p, w}, {w, p, q}};
    return table[i];
}

// l = L / n, s = S / n: m2 = l (1 + s) for l <= 1/2, else l + s - l s; m1 = 2 l - m2,
// both as numerators over n^2. A channel at hue fraction x = hx / (3 n) (x reduced
// to [0, 1)): m1 + (m2 - m1) 6 x below 1/6, m2 below 1/2, m1 + (m2 - m1) (2/3 - x) 6
// below 2/3, else m1; times n that is a numerator over n^2.
Exact HlsToRgb(I64 h, I64 l, I64 s, I64 n) {
    if (s == 0) return {Ratio{l, 1}, Ratio{l, 1}, Ratio{l, 1}};
    const I64 m2 = 2 * l <= n ? l * (n + s) : l * n + s * n - l * s;
    const I64 m1 = 2 * l * n - m2;
    auto channel = [&](I64 hx) {
        hx = ((hx % (3 * n)) + 3 * n) % (3 * n);
        if (2 * hx < n) return Ratio{m1 * n + (m2 - m1) * 2 * hx, n * n};
        if (2 * hx < 3 * n) return Ratio{m2 * n, n * n};
        if (hx < 2 * n) return Ratio{m1 * n + (m2 - m1) * 2 * (2 * n - hx), n * n};
        return Ratio{m1 * n, n * n};
    };
    return {channel(3 * h + n), channel(3 * h), channel(3 * h - n)};
}

// ---- The same formulas in long double on samples / top ----------------------------------

long double PlainHue(long double r, long double g, long double b) {
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
    if (d == 0) return 0;
    long double h = r == mx ? (g - b) / d : g == mx ? 2 + (b - r) / d : 4 + (r - g) / d;
    h /= 6;
    return h < 0 ? h + 1 : h;
}

Plain PlainRgbToHsv(long double r, long double g, long double b) {
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    return {PlainHue(r, g, b), mx > 0 ? (mx - mn) / mx : 0, mx};
}

Plain PlainRgbToHls(long double r, long double g, long double b) {
    const long double mx = std::max({r, g, b}), mn = std::min({r, g, b}), l = (mx + mn) / 2;
    const long double s = mx == mn ? 0 : l <= 0.5L ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
    return {PlainHue(r, g, b), l, s};
}

Plain PlainHsvToRgb(long double h, long double s, long double v) {
    if (s == 0) return {v, v, v};
    long double h6 = h * 6;
    if (h6 >= 6) h6 = 0;
    const int i = static_cast<int>(std::floor(h6));
    const long double f = h6 - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const Plain table[6] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    return table[i];
}

Plain PlainHlsToRgb(long double h, long double l, long double s) {
    if (s == 0) return {l, l, l};
    const long double m2 = l <= 0.5L ? l * (1 + s) : l + s - l * s, m1 = 2 * l - m2;
    auto channel = [&](long double x) {
        x -= std::floor(x);
        if (x < 1.0L / 6) return m1 + (m2 - m1) * x * 6;
        if (x < 0.5L) return m2;
        if (x < 2.0L / 3) return m1 + (m2 - m1) * (2.0L / 3 - x) * 6;
        return m1;
    };
    return {channel(h + 1.0L / 3), channel(h), channel(h - 1.0L / 3)};
}

// ---- Sweeps --------------------------------------------------------------------------------

template <class T>
using Fn = IppStatus (*)(const T*, int, T*, int, IppiSize);

struct Conversion {
    const char* name;
    Exact (*exact)(I64, I64, I64, I64);
    Plain (*plain)(long double, long double, long double);
};

const Conversion kRgbToHsv{"RGBToHSV", RgbToHsv, PlainRgbToHsv};
const Conversion kRgbToHls{"RGBToHLS", RgbToHls, PlainRgbToHls};
const Conversion kHsvToRgb{"HSVToRGB", HsvToRgb, PlainHsvToRgb};
const Conversion kHlsToRgb{"HLSToRGB", HlsToRgb, PlainHlsToRgb};

// Converts the pixels (three samples each) in one call and checks every sample;
// every `plainEvery`-th pixel also has its unrounded references checked against the
// long-double formulas. Returns how many exact halves the expected results held. At
// most five failures are reported.
template <class T>
long long CheckPixels(Fn<T> fn, const Conversion& c, const std::vector<T>& in, int plainEvery, int& failures) {
    const I64 n = std::numeric_limits<T>::max();
    const int count = static_cast<int>(in.size() / 3);
    const int step = 3 * count * static_cast<int>(sizeof(T));
    std::vector<T> out(in.size());
    EXPECT_EQ(fn(in.data(), step, out.data(), step, IppiSize{count, 1}), ippStsNoErr);
    long long halves = 0;
    for (int p = 0; p < count; ++p) {
        const T* a = &in[3 * static_cast<std::size_t>(p)];
        const T* got = &out[3 * static_cast<std::size_t>(p)];
        const Exact want = c.exact(a[0], a[1], a[2], n);
        Plain plain{};
        const bool checkPlain = p % plainEvery == 0;
        if (checkPlain)
            plain = c.plain(static_cast<long double>(a[0]) / n, static_cast<long double>(a[1]) / n,
                            static_cast<long double>(a[2]) / n);
        for (int k = 0; k < 3; ++k) {
            const I64 expected = RoundHalfEven(want[k]);
            halves += IsHalf(want[k]);
            const long double unrounded = static_cast<long double>(want[k].num) / want[k].den;
            const bool formulaOk = !checkPlain || std::fabs(unrounded - plain[k] * n) <= 1e-9L * n;
            if ((got[k] != expected || !formulaOk) && ++failures <= 5)
                ADD_FAILURE() << c.name << " of (" << +a[0] << ", " << +a[1] << ", " << +a[2] << ") sample " << k
                              << ": " << +got[k] << ", want " << expected << " = " << want[k].num << " / "
                              << want[k].den << (checkPlain ? " (long double " : "")
                              << (checkPlain ? std::to_string(static_cast<double>(plain[k] * n)) + ")" : "");
        }
    }
    return halves;
}

// All 2^24 triples of 8-bit samples, one 256 x 256 slab per first sample.
long long SweepCube(Fn<Ipp8u> fn, const Conversion& c) {
    long long halves = 0;
    int failures = 0;
    std::vector<Ipp8u> in(3 * 256 * 256);
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b)
            for (int d = 0; d < 256; ++d) {
                Ipp8u* px = &in[3 * (static_cast<std::size_t>(b) * 256 + d)];
                px[0] = static_cast<Ipp8u>(a);
                px[1] = static_cast<Ipp8u>(b);
                px[2] = static_cast<Ipp8u>(d);
            }
        halves += CheckPixels(fn, c, in, 7, failures);
    }
    return halves;
}

TEST(IppColorRounding, Rgb8uToHsvAndHlsEveryInput) {
    // Hue and saturation are halves at many inputs, HLS lightness at every odd
    // max + min.
    EXPECT_GT(SweepCube(ippiRGBToHSV_8u_C3R, kRgbToHsv), 10000);
    EXPECT_GT(SweepCube(ippiRGBToHLS_8u_C3R, kRgbToHls), 1000000);
}

TEST(IppColorRounding, Hsv8uAndHls8uToRgbEveryInput) {
    // Back to RGB the denominators are 255 and 255^2, both odd: no result is a half,
    // and each must round to its nearest integer.
    EXPECT_EQ(SweepCube(ippiHSVToRGB_8u_C3R, kHsvToRgb), 0);
    EXPECT_EQ(SweepCube(ippiHLSToRGB_8u_C3R, kHlsToRgb), 0);
}

TEST(IppColorRounding, Random16uInputs) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> any(0, 65535);
    std::vector<Ipp16u> in(3 * 200000);
    for (Ipp16u& v : in) v = static_cast<Ipp16u>(any(rng));
    // Some greys, blacks and whites among them.
    for (std::size_t p = 0; p < 3000; ++p) in[3 * p + 1] = in[3 * p + 2] = in[3 * p];
    in[0] = in[1] = in[2] = 0;
    in[3] = in[4] = in[5] = 65535;
    const struct {
        Fn<Ipp16u> fn;
        const Conversion& c;
    } cases[] = {{ippiRGBToHSV_16u_C3R, kRgbToHsv},
                 {ippiRGBToHLS_16u_C3R, kRgbToHls},
                 {ippiHSVToRGB_16u_C3R, kHsvToRgb},
                 {ippiHLSToRGB_16u_C3R, kHlsToRgb}};
    for (const auto& k : cases) {
        int failures = 0;
        CheckPixels(k.fn, k.c, in, 1, failures);
    }
}

// Exact halves by hand: lightness (255 + 0) / 2 = 127.5 -> 128, (253 + 0) / 2 = 126.5
// -> 126, 0.5 -> 0, 1.5 -> 2, 8.5 -> 8; HSV saturation 255 (max - min) / max = 127.5
// -> 128 and 212.5 -> 212; the hue of (0, 3, 17), 255 (4 + (0 - 3) / 17) / 6 = 162.5
// -> 162 (divided by 255 first, it came out just above the half); and a hue just
// short of a full turn.
TEST(IppColorRounding, HandWorkedHalves) {
    struct Case {
        Fn<Ipp8u> fn;
        std::array<Ipp8u, 3> in, want;
    };
    const Case cases[] = {
        {ippiRGBToHLS_8u_C3R, {255, 0, 0}, {0, 128, 255}},
        {ippiRGBToHLS_8u_C3R, {254, 1, 1}, {0, 128, 253}},    // S = 255 x 253 / 255
        {ippiRGBToHLS_8u_C3R, {253, 0, 0}, {0, 126, 255}},
        {ippiRGBToHLS_8u_C3R, {0, 0, 1}, {170, 0, 255}},      // L = 0.5 -> 0
        {ippiRGBToHLS_8u_C3R, {0, 0, 3}, {170, 2, 255}},      // L = 1.5 -> 2
        {ippiRGBToHSV_8u_C3R, {2, 1, 1}, {0, 128, 2}},        // S = 255 / 2
        {ippiRGBToHSV_8u_C3R, {6, 1, 1}, {0, 212, 6}},        // S = 255 x 5 / 6 = 212.5
        {ippiRGBToHSV_8u_C3R, {10, 0, 1}, {251, 255, 10}},    // H = 255 x 59 / 60 = 250.75
        {ippiRGBToHSV_8u_C3R, {0, 3, 17}, {162, 255, 17}},
        {ippiRGBToHLS_8u_C3R, {0, 3, 17}, {162, 8, 255}},
    };
    for (const Case& c : cases) {
        std::array<Ipp8u, 3> out{};
        ASSERT_EQ(c.fn(c.in.data(), 3, out.data(), 3, IppiSize{1, 1}), ippStsNoErr);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(+out[k], +c.want[k]) << +c.in[0] << "," << +c.in[1] << "," << +c.in[2] << " sample " << k;
    }
}

}  // namespace

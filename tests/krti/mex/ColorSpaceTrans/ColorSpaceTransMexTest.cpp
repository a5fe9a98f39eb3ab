// ColorSpaceTransMex ("Color Transformation") through the embedded host: the 26 names
// against the published formulas (double and single directly, 8- and 16-bit through
// their full-range or CIE encodings), colour maps against images, shapes, classes,
// messages and threads.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

#include "MexTestSupport.h"

namespace {

using zoraru::Array;
using Px = std::array<double, 3>;
using Formula = std::function<Px(const Px&)>;

const double kPi = 3.14159265358979323846;
// Agrees with the row sums of kRgbToXyz to about 1e-6, so RGB white (1, 1, 1) lands on the white
// point and Lab gives L = 100 with a and b close to 0.
const double kD65[3] = {0.950455, 1.0, 1.088753};

// Wraps into [0, 1) for negative values too: -0.1 gives 0.9, where std::fmod would keep the sign.
double Mod1(double h) { return h - std::floor(h); }
// m is stored row by row: row i weighs the three input channels into output channel i, and off is
// added afterwards.
Px Matrix(const double m[9], const double off[3], const Px& c) {
    Px r{};
    for (int i = 0; i < 3; ++i) r[i] = m[3 * i] * c[0] + m[3 * i + 1] * c[1] + m[3 * i + 2] * c[2] + off[i];
    return r;
}
const double kZero[3] = {0, 0, 0};
// Rec. 709 primaries, D65 white.
const double kRgbToXyz[9] = {0.412453, 0.35758, 0.180423, 0.212671, 0.71516, 0.072169, 0.019334, 0.119193, 0.950227};
// ITU-R BT.601, studio range, in [0, 1] units.
const double kYCbCr[9] = {65.481 / 255, 128.553 / 255, 24.966 / 255, -37.797 / 255, -74.203 / 255, 112.0 / 255,
                          112.0 / 255,  -93.786 / 255, -18.214 / 255};
// Puts black at Y = 16 / 255 and white at (16 + 219) / 255 = 235 / 255. The two chroma rows of
// kYCbCr sum to zero, so every gray sits at 128 / 255 in both.
const double kYCbCrOffset[3] = {16.0 / 255, 128.0 / 255, 128.0 / 255};
// In this matrix and the next, the second and third rows sum to zero: grays have no chroma, and
// other colours may give negative values because no offset is added.
const double kYuv[9] = {0.299, 0.587, 0.114, -0.147, -0.289, 0.436, 0.615, -0.515, -0.1};
const double kYiq[9] = {0.299, 0.587, 0.114, 0.595716, -0.274453, -0.321263, 0.211456, -0.522591, 0.311135};

// Hue is a fraction of a full turn, not degrees. For {0.1, 0.2, 0.3}: rc = 1, gc = 0.5, bc = 0,
// blue is the maximum, so h = (4 + 0.5 - 1) / 6 = 0.583, with s = 0.2 / 0.3 and v = 0.3.
Px Hsv(const Px& c) {
    const double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
    // Equal channels have no hue, and the divisions by mx - mn below would be 0 / 0. Black also
    // leaves here, before the division by mx.
    if (mx == mn) return {0, 0, mx};
    const double rc = (mx - c[0]) / (mx - mn), gc = (mx - c[1]) / (mx - mn), bc = (mx - c[2]) / (mx - mn);
    // Each maximum channel owns a sector centred on 0, 2 or 4 sixths; ties go to red, then green.
    // The red sector spans -1 to 1, so {1, 0, 0.5} gives -0.5 / 6, which Mod1 turns into 0.917.
    const double h = c[0] == mx ? bc - gc : c[1] == mx ? 2 + rc - bc : 4 + gc - rc;
    return {Mod1(h / 6), (mx - mn) / mx, mx};
}
// Same hue as Hsv, but the channel order is hue, lightness, saturation, so saturation is the last
// channel here and the middle one there.
Px Hls(const Px& c) {
    const double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
    const double l = (mx + mn) / 2;
    if (mx == mn) return {0, l, 0};
    // The divisor is the largest spread possible at this lightness. {0.9, 0.5, 0.2} has l = 0.55
    // and takes the second branch: 0.7 / (2 - 1.1) = 0.778. Black and white, where a divisor would
    // be zero, have already returned.
    const double s = l <= 0.5 ? (mx - mn) / (mx + mn) : (mx - mn) / (2 - mx - mn);
    const double rc = (mx - c[0]) / (mx - mn), gc = (mx - c[1]) / (mx - mn), bc = (mx - c[2]) / (mx - mn);
    const double h = c[0] == mx ? bc - gc : c[1] == mx ? 2 + rc - bc : 4 + gc - rc;
    return {Mod1(h / 6), l, s};
}
// Cube root with a straight line near zero. The branches meet at t = d^3 (about 0.00886), where
// both give 6 / 29; at t = 0 the value is 4 / 29, which makes L = 116 * 4 / 29 - 16 = 0.
double LabF(double t) {
    const double d = 6.0 / 29.0;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0 / 29.0;
}
// Takes XYZ, not RGB; the RGB2Lab formula applies kRgbToXyz first. Each component is divided by
// its white component before LabF.
Px Lab(const Px& x) {
    const double fx = LabF(x[0] / kD65[0]), fy = LabF(x[1] / kD65[1]), fz = LabF(x[2] / kD65[2]);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}
// Takes XYZ and needs a colour other than black: at (0, 0, 0) the divisor d is zero. The entries
// of kColours keep to that. Chroma is measured from the white point's own ratios, so white gives u
// = v = 0.
Px Luv(const Px& x) {
    const double d = x[0] + 15 * x[1] + 3 * x[2], dn = kD65[0] + 15 * kD65[1] + 3 * kD65[2];
    const double l = 116 * LabF(x[1] / kD65[1]) - 16;
    return {l, 13 * l * (4 * x[0] / d - 4 * kD65[0] / dn), 13 * l * (9 * x[1] / d - 9 * kD65[1] / dn)};
}
// Hue is in degrees within [0, 360), unlike the fractions of Hsv and Hls. For {50, 20, -30} atan2
// gives -56.3, moved up to 303.7, and the chroma is hypot(20, 30) = 36.06.
Px Lch(const Px& l) {
    double h = std::atan2(l[2], l[1]) * 180 / kPi;
    if (h < 0) h += 360;
    return {l[0], std::hypot(l[1], l[2]), h};
}

// The forward transforms and their formulas (on colours in [0, 1], XYZ for the
// XYZ-side ones).
const std::map<std::string, Formula>& Forward() {
    // Built once, on the first call, and kept for the whole run, so references into it, such as
    // the one the integer test takes with at(), stay valid. The keys are passed to the entry point
    // as they stand.
    static const std::map<std::string, Formula> f = {
        {"RGB2HSV", Hsv},
        {"RGB2HLS", Hls},
        {"RGB2YCbCr", [](const Px& c) { return Matrix(kYCbCr, kYCbCrOffset, c); }},
        {"RGB2XYZ", [](const Px& c) { return Matrix(kRgbToXyz, kZero, c); }},
        {"XYZ2Lab", Lab},
        {"RGB2Lab", [](const Px& c) { return Lab(Matrix(kRgbToXyz, kZero, c)); }},
        {"XYZ2Luv", Luv},
        {"RGB2Luv", [](const Px& c) { return Luv(Matrix(kRgbToXyz, kZero, c)); }},
        {"RGB2NTSC", [](const Px& c) { return Matrix(kYiq, kZero, c); }},
        {"RGB2YUV", [](const Px& c) { return Matrix(kYuv, kZero, c); }},
    };
    return f;
}
// Each inverse and the forward transform it undoes.
const std::map<std::string, std::string>& Inverse() {
    // Keyed by the inverse name; the round trip searches the values for the forward name. Each key
    // of Forward() occurs once as a value, so no forward transform goes without its round trip.
    static const std::map<std::string, std::string> f = {
        {"HSV2RGB", "RGB2HSV"}, {"HLS2RGB", "RGB2HLS"}, {"YCbCr2RGB", "RGB2YCbCr"}, {"XYZ2RGB", "RGB2XYZ"},
        {"Lab2XYZ", "XYZ2Lab"}, {"Lab2RGB", "RGB2Lab"}, {"Luv2XYZ", "XYZ2Luv"},     {"Luv2RGB", "RGB2Luv"},
        {"NTSC2RGB", "RGB2NTSC"}, {"YUV2RGB", "RGB2YUV"}};
    return f;
}

// Red, green and blue are each the largest channel at least once, which reaches the three hue
// sectors; the two grays reach the mx == mn exits. Black is left out because Luv divides by zero
// there.
const std::vector<Px> kColours = {{0.1, 0.2, 0.3}, {0.9, 0.5, 0.2}, {0.3, 0.8, 0.6}, {1, 1, 1},
                                  {0.05, 0.05, 0.05}, {0.7, 0.1, 0.9}};

// Wraps the entry point for the tests below: Run makes the call, Values also checks success and
// dimensions, Error expects a failure. All three ask for one output.
class ColorSpaceTrans : public EntryPointTest {
protected:
    // The inputs are borrowed pointers: n has to live until Call returns, and the arrays behind
    // `more` belong to the caller. `more` holds what follows the image, such as an option name and
    // its value.
    zoraru::Result Run(const std::string& name, const Array& image, const std::vector<const mxArray*>& more = {}) {
        Array n = Text(name);
        std::vector<const mxArray*> in = {n.get(), image.get()};
        in.insert(in.end(), more.begin(), more.end());
        return Call("ColorSpaceTransMex", 1, in);
    }
    // Uses EXPECT rather than ASSERT because gtest's fatal checks need a function returning void.
    // A failed call is recorded and yields an empty vector. T must match the class of the output,
    // not just that of the input.
    template <class T>
    std::vector<T> Values(const std::string& name, const Array& image, const std::vector<unsigned>& dims) {
        zoraru::Result r = Run(name, image);
        EXPECT_TRUE(r.ok()) << name << ": " << r.error;
        if (!r.ok()) return {};
        EXPECT_EQ(DimsOf(r.outputs[0]), dims) << name;
        return zoraru::Real<T>(r.outputs[0].get());
    }
    std::string Error(const std::vector<const mxArray*>& inputs) { return ErrorOf("ColorSpaceTransMex", 1, inputs); }
};

// N x 3 colour map of the colours, scaled by `scale` into T.
template <class T>
Array MapOf(const std::vector<Px>& colours, double scale = 1) {
    const unsigned n = static_cast<unsigned>(colours.size());
    // Column-major as the host expects: channel k fills elements k * n to k * n + n - 1. Integer
    // classes are rounded, not truncated, so 0.5 * 255 = 127.5 is stored as 128.
    std::vector<T> v(3 * n);
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < 3; ++k)
            v[k * n + i] = static_cast<T>(std::is_integral_v<T> ? std::round(colours[i][k] * scale) : colours[i][k] * scale);
    return zoraru::MakeNumeric<T>(v, {n, 3});
}
// Undoes the planar layout of MapOf: pixel i is gathered from elements i, n + i and 2 * n + i.
std::vector<Px> PixelsOf(const std::vector<double>& values) {
    const std::size_t n = values.size() / 3;
    std::vector<Px> p(n);
    for (std::size_t i = 0; i < n; ++i) p[i] = {values[i], values[n + i], values[2 * n + i]};
    return p;
}

TEST_F(ColorSpaceTrans, DoubleAndSingleAgainstFormulas) {
    const unsigned n = static_cast<unsigned>(kColours.size());
    for (const auto& [name, formula] : Forward()) {
        // rfind with position 0 can match only at the start, so this is a prefix test; a name like
        // RGB2XYZ does not pass.
        const bool xyzSide = name.rfind("XYZ", 0) == 0;
        std::vector<Px> in = kColours;
        // XYZ inputs are derived from the same RGB colours, so they are XYZ values of real colours
        // instead of arbitrary triples.
        if (xyzSide)
            for (Px& c : in) c = Matrix(kRgbToXyz, kZero, c);
        // Channel by channel, as in MapOf. It is also the reference for the round trip, which must
        // return to these inputs, XYZ ones included.
        std::vector<double> flat;
        for (int k = 0; k < 3; ++k)
            for (const Px& c : in) flat.push_back(c[k]);
        Array map = zoraru::MakeNumeric<double>(flat, {n, 3});
        const std::vector<Px> got = PixelsOf(Values<double>(name, map, {n, 3}));
        std::vector<float> flatF(flat.begin(), flat.end());
        Array mapF = zoraru::MakeNumeric<float>(flatF, {n, 3});
        const std::vector<float> single = Values<float>(name, mapF, {n, 3});
        // Must be fatal: the loop below indexes got by the input colours.
        ASSERT_EQ(got.size(), in.size()) << name;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Px want = formula(in[i]);
            for (int k = 0; k < 3; ++k) {
                // Absolute 1e-5 for small values and relative above 1. Lab and Luv names get 100
                // times more, so L = 100 is allowed 1e-5 * 100 * 100 = 0.1.
                const double tol = std::max(1e-5, 1e-5 * std::fabs(want[k]));
                EXPECT_NEAR(got[i][k], want[k], tol * (name.find("Lab") != std::string::npos || name.find("Luv") != std::string::npos ? 100 : 1))
                    << name << " colour " << i << " channel " << k;
                // Single precision gets a wider bound: 0.002 up to magnitude 1 and 0.2 percent
                // above it, e.g. 0.2 at L = 100.
                EXPECT_NEAR(single[k * n + i], want[k], 2e-3 * std::max(1.0, std::fabs(want[k]))) << name << " single";
            }
        }
        // The inverse transform brings the result back.
        for (const auto& [inverse, forward] : Inverse()) {
            if (forward != name) continue;
            // The transform's own double output is fed to the inverse, not the formula's value, so
            // the two are tested as a pair.
            std::vector<double> back = Values<double>(inverse, Array(zoraru::MakeNumeric<double>(
                                                                   Values<double>(name, map, {n, 3}), {n, 3})),
                                                      {n, 3});
            for (std::size_t j = 0; j < flat.size(); ++j) EXPECT_NEAR(back[j], flat[j], 2e-3) << inverse << " " << j;
        }
    }
    // Gray and LCh.
    const std::vector<double> gray = Values<double>("RGB2GRAY", MapOf<double>(kColours), {n, 3});
    // A colour map stays N x 3 under RGB2GRAY: the gray value is repeated in all three columns.
    for (unsigned i = 0; i < n; ++i)
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_NEAR(gray[k * n + i], 0.299 * kColours[i][0] + 0.587 * kColours[i][1] + 0.114 * kColours[i][2], 1e-12);
    // Chosen for the hue angle: a negative b that must wrap past 360, a negative a with b = 0 (180
    // degrees), and a = 0 (90 degrees).
    const std::vector<Px> labs = {{50, 20, -30}, {75, -10, 0}, {20, 0, 5}};
    const std::vector<Px> lch = PixelsOf(Values<double>("Lab2Lch", MapOf<double>(labs), {3, 3}));
    for (std::size_t i = 0; i < labs.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(lch[i][k], Lch(labs[i])[k], 1e-6);
}

// 8 and 16 bits: the samples stand for value / full scale; the full-range transforms
// keep that scale, the CIE ones use the colour encodings (8-bit Lab: L x 2.55, a + 128).
TEST_F(ColorSpaceTrans, IntegerClassesThroughTheirEncodings) {
    const unsigned n = static_cast<unsigned>(kColours.size());
    for (const char* name : {"RGB2HSV", "RGB2HLS", "RGB2XYZ"}) {
        const Formula& f = Forward().at(name);
        const std::vector<std::uint8_t> u8 = Values<std::uint8_t>(name, MapOf<std::uint8_t>(kColours, 255), {n, 3});
        const std::vector<std::uint16_t> u16 =
            Values<std::uint16_t>(name, MapOf<std::uint16_t>(kColours, 65535), {n, 3});
        for (unsigned i = 0; i < n; ++i) {
            Px c8{}, c16{};
            for (int k = 0; k < 3; ++k) {
                // The formula must start from the stored sample, not the ideal colour: 0.1 becomes
                // 26 / 255 = 0.102 in 8 bits, and that shift alone could exceed the tolerance.
                c8[k] = std::round(kColours[i][k] * 255) / 255;
                c16[k] = std::round(kColours[i][k] * 65535) / 65535;
            }
            const Px w8 = f(c8), w16 = f(c16);
            for (int k = 0; k < 3; ++k) {
                // Saturation is channel 1 in HSV and channel 2 in HLS, hence both tests. With zero
                // saturation the hue carries no meaning, so only channel 0 is skipped.
                if (k == 0 && std::string(name) != "RGB2XYZ" && (w8[1] == 0 || w8[2] == 0)) continue;  // no hue
                // Results above full scale saturate: Z of white is 1.0888, or 277.6 in 8 bits, and
                // is stored as 255. The bound leaves one level for rounding, and two in 16 bits.
                EXPECT_NEAR(u8[k * n + i], std::min(255.0, w8[k] * 255), 1.01) << name << " " << i << "," << k;
                EXPECT_NEAR(u16[k * n + i], std::min(65535.0, w16[k] * 65535), 2.01) << name << " " << i << "," << k;
            }
        }
    }
    // The lower-case spelling is deliberate input: the name must be accepted in this form too.
    const std::vector<std::uint8_t> gray = Values<std::uint8_t>("rgb2gray", MapOf<std::uint8_t>(kColours, 255), {n, 3});
    const std::vector<std::uint8_t> lab = Values<std::uint8_t>("RGB2Lab", MapOf<std::uint8_t>(kColours, 255), {n, 3});
    const std::vector<std::uint8_t> ycc = Values<std::uint8_t>("RGB2YCbCr", MapOf<std::uint8_t>(kColours, 255), {n, 3});
    for (unsigned i = 0; i < n; ++i) {
        Px c{};
        for (int k = 0; k < 3; ++k) c[k] = std::round(kColours[i][k] * 255) / 255;
        const double g = 255 * (0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(gray[k * n + i], g, 1.01) << i;
        const Px l = Lab(Matrix(kRgbToXyz, kZero, c)), y = Matrix(kYCbCr, kYCbCrOffset, c);
        EXPECT_NEAR(lab[i], l[0] * 2.55, 1.01) << i;
        EXPECT_NEAR(lab[n + i], l[1] + 128, 1.01) << i;
        EXPECT_NEAR(lab[2 * n + i], l[2] + 128, 1.01) << i;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(ycc[k * n + i], 255 * y[k], 1.01) << i;
    }
    // RGB2NTSC on integer samples works in single precision on value / full scale.
    zoraru::Result r = Run("RGB2NTSC", MapOf<std::uint16_t>(kColours, 65535));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), 7);  // single
    const std::vector<float> yiq = zoraru::Real<float>(r.outputs[0].get());
    for (unsigned i = 0; i < n; ++i) {
        Px c{};
        for (int k = 0; k < 3; ++k) c[k] = std::round(kColours[i][k] * 65535) / 65535;
        const Px w = Matrix(kYiq, kZero, c);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(yiq[k * n + i], w[k], 1e-5) << i;
    }
}

// Every name on every class: a colour map gives the numbers of the same colours as an
// N x 1 x 3 image (three equal columns for RGB2GRAY), of the class the table gives.
TEST_F(ColorSpaceTrans, MapsEqualImagesForEveryNameAndClass) {
    // Names that convert non-empty data. The other three of the 26, XYZ2xyY, xyY2XYZ and
    // XYZ2Temprature, are expected to be refused in the Messages test.
    const char* names[] = {"RGB2GRAY", "RGB2HSV",  "HSV2RGB", "RGB2HLS", "HLS2RGB",  "RGB2YCbCr", "YCbCr2RGB",
                           "XYZ2Lab",  "Lab2XYZ",  "XYZ2Luv", "Luv2XYZ", "Lab2RGB",  "RGB2Lab",   "Lab2Lch",
                           "Lch2Lab",  "RGB2XYZ",  "XYZ2RGB", "RGB2Luv", "Luv2RGB",  "RGB2NTSC",  "NTSC2RGB",
                           "RGB2YUV",  "YUV2RGB"};
    const unsigned n = static_cast<unsigned>(kColours.size());
    // `sample` only carries the type T; its value is unused. An ASSERT inside leaves this lambda
    // alone, so the checks for the remaining classes still run.
    auto check = [&](auto sample, double scale, int classId) {
        using T = decltype(sample);
        Array map = MapOf<T>(kColours, scale);
        std::vector<T> flat = zoraru::Real<T>(map.get());
        // N x 3 and N x 1 x 3 have the same column-major order, so one buffer serves both shapes
        // and the outputs can be compared byte by byte.
        Array image = zoraru::MakeNumeric<T>(flat, {n, 1, 3});
        for (const char* name : names) {
            zoraru::Result m = Run(name, map), im = Run(name, image);
            ASSERT_TRUE(m.ok() && im.ok()) << name << ": " << m.error << im.error;
            // RGB2NTSC gives single for every class but double; the other names keep the input
            // class.
            const int expected = std::string(name) == "RGB2NTSC" && classId != 6 ? 7 : classId;
            EXPECT_EQ(_mx2qv_GetClassID(m.outputs[0].get()), expected) << name;
            const std::size_t bytes = expected == 6 ? 8 : expected == 7 ? 4 : expected == 11 ? 2 : 1;
            const auto* a = static_cast<const unsigned char*>(_mx2qv_GetPr(m.outputs[0].get()));
            const auto* b = static_cast<const unsigned char*>(_mx2qv_GetPr(im.outputs[0].get()));
            // The image yields one N x 1 plane and the map three columns, so each column is
            // compared with that same plane.
            if (std::string(name) == "RGB2GRAY") {
                EXPECT_EQ(DimsOf(im.outputs[0]), (std::vector<unsigned>{n, 1}));
                for (int k = 0; k < 3; ++k) EXPECT_EQ(std::memcmp(a + k * n * bytes, b, n * bytes), 0) << name;
            } else {
                EXPECT_EQ(DimsOf(im.outputs[0]), (std::vector<unsigned>{n, 1, 3}));
                EXPECT_EQ(std::memcmp(a, b, 3 * n * bytes), 0) << name;
            }
        }
    };
    check(double(), 1, 6);
    check(float(), 1, 7);
    check(std::uint8_t(), 255, 9);
    check(std::uint16_t(), 65535, 11);
}

TEST_F(ColorSpaceTrans, WhitePointShapesAndEmptyInputs) {
    Array map = MapOf<double>(kColours);
    const unsigned n = static_cast<unsigned>(kColours.size());
    const double w[3] = {0.9642, 1, 0.8249};
    // The option name is written in lower case here and as WhitePoint in the Messages test; both
    // must be recognised.
    Array wp = Text("whitepoint"), value = Row<double>({w[0], w[1], w[2]}), empty = zoraru::MakeNumeric<double>({}, {0, 0});
    zoraru::Result r = Run("RGB2Lab", map, {wp.get(), value.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<double> lab = zoraru::Real<double>(r.outputs[0].get());
    for (unsigned i = 0; i < n; ++i) {
        const Px x = Matrix(kRgbToXyz, kZero, kColours[i]);
        // Y is 1 in this white point and in kD65, so L cannot tell them apart; the a column, which
        // depends on X, shows that the given value is used.
        const double fy = LabF(x[1] / w[1]);
        EXPECT_NEAR(lab[i], 116 * fy - 16, 1e-3);
        EXPECT_NEAR(lab[n + i], 500 * (LabF(x[0] / w[0]) - fy), 1e-3);
    }
    // An empty value stands for the default white point: the result must equal the call without
    // the option exactly.
    zoraru::Result d = Run("RGB2Lab", map, {wp.get(), empty.get()});
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(zoraru::Real<double>(d.outputs[0].get()), Values<double>("RGB2Lab", map, {n, 3}));
    // RGB2GRAY on an image gives one plane; a 1 x 1 x 3 input is an image of one pixel.
    Array image = zoraru::MakeNumeric<double>({0.2, 0.4, 0.6}, {1, 1, 3});
    EXPECT_EQ(Values<double>("RGB2GRAY", image, {1, 1}).size(), 1u);
    // Two dimensions with three columns mean a colour map, even when square: three colours, not a
    // 3 x 3 picture.
    Array square = zoraru::MakeNumeric<double>(std::vector<double>(9, 0.5), {3, 3});
    EXPECT_EQ(Values<double>("RGB2HSV", square, {3, 3}).size(), 9u);
    // An empty map returns empty for XYZ2Temprature as well, a name refused for non-empty data.
    Array none = zoraru::MakeNumeric<double>({}, {0, 3});
    EXPECT_EQ(Values<double>("XYZ2Temprature", none, {0, 3}).size(), 0u);
    Array none8 = zoraru::MakeNumeric<std::uint8_t>({}, {0, 3});
    // The class rule holds without samples: an empty uint8 map still gives single.
    zoraru::Result ntsc = Run("RGB2NTSC", none8);
    ASSERT_TRUE(ntsc.ok()) << ntsc.error;
    EXPECT_EQ(_mx2qv_GetClassID(ntsc.outputs[0].get()), 7);
    // A char image counts as uint8.
    Array chars = zoraru::MakeChar("AAABBBCCC", {3, 3});
    zoraru::Result c = Run("RGB2GRAY", chars);
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(_mx2qv_GetClassID(c.outputs[0].get()), 9);
    EXPECT_EQ(zoraru::Real<std::uint8_t>(c.outputs[0].get())[0], 66);  // 0.299 x 65 + 0.587 x 66 + 0.114 x 67
}

TEST_F(ColorSpaceTrans, Messages) {
    Array map = MapOf<double>(kColours), name = Text("RGB2HSV"), shortName = Text("RGB2La");
    // `two` is one component short; `neg` has a zero in the middle, so a zero component must be
    // refused as well.
    Array five = zoraru::MakeScalar(5), wp = Text("WhitePoint"), two = Row<double>({1, 1}), neg = Row<double>({1, 0, 1});
    for (const char* bad : {"XYZ2xyY", "xyY2XYZ", "XYZ2Temprature"}) {
        Array b = Text(bad);
        EXPECT_EQ(Error({b.get(), map.get()}), Msg("unsupported value")) << bad;
    }
    // Compared character by character, including the trailing comma, space and newline. The three
    // unsupported names are part of the list.
    const std::string list = "RGB2GRAY, RGB2HSV, HSV2RGB, RGB2HLS, HLS2RGB, RGB2YCbCr, YCbCr2RGB, XYZ2Lab, Lab2XYZ, "
                             "XYZ2Luv, Luv2XYZ, Lab2RGB, RGB2Lab, Lab2Lch, Lch2Lab, RGB2XYZ, XYZ2RGB, RGB2Luv, "
                             "Luv2RGB, XYZ2xyY, xyY2XYZ, RGB2NTSC, NTSC2RGB, XYZ2Temprature, RGB2YUV, YUV2RGB, \n";
    // RGB2La is a prefix of RGB2Lab, so this also shows that shortened names are not completed.
    EXPECT_EQ(Error({shortName.get(), map.get()}),
              Msg("Error while evaluating input argument #0 of function \n expected to be one of the following "
                  "strings:\n" + list + "Instead it have value:'RGB2La'."));
    // Argument numbers in the messages count from zero: the scalar in third place is #2, and the
    // image is #1.
    EXPECT_EQ(Error({name.get(), map.get(), five.get()}),
              Msg("Error while checking input argument #2, \nExcpecting one of the following strings:\nWhitePoint."));
    EXPECT_EQ(Error({name.get(), map.get(), wp.get(), two.get()}), Msg("'WhitePoint' must be followed by [x,y,z] values"));
    EXPECT_NE(Error({name.get(), map.get(), wp.get(), neg.get()}).find("WhitePoint"), std::string::npos);
    // Each array breaks one rule: no N x 3 or N x M x 3 shape, four planes, a fourth dimension.
    // The int16 row below has a valid shape, so only its class can be the cause.
    Array flat = zoraru::MakeNumeric<double>({}, {0, 0}), four = zoraru::MakeNumeric<double>(std::vector<double>(16, 0), {2, 2, 4});
    Array deep = zoraru::MakeNumeric<double>(std::vector<double>(24, 0), {2, 2, 3, 2});
    Array i16 = zoraru::MakeNumeric<std::int16_t>({1, 2, 3}, {1, 3});
    EXPECT_EQ(Error({name.get(), flat.get()}),
              Msg("First input can be a color map (size is N x 3) or color image (size is N x M x 3)"));
    EXPECT_EQ(Error({name.get(), four.get()}), Msg("number of planes should be 3"));
    EXPECT_NE(Error({name.get(), deep.get()}).find("#1, \"Image\""), std::string::npos);
    EXPECT_NE(Error({name.get(), i16.get()}).find("#1, \"Image\""), std::string::npos);
    EXPECT_EQ(Error({name.get()}), Msg("Color Transformation: number of input arguments must be at least 1."));
    // Goes to ErrorOf directly because Error always requests one output, and this case needs none.
    EXPECT_EQ(ErrorOf("ColorSpaceTransMex", 0, {name.get(), map.get()}),
              Msg("Color Transformation: number of output arguments must be at least 1."));
}

TEST_F(ColorSpaceTrans, SameResultsWithOneAndFourThreads) {
    std::vector<std::uint8_t> v(40 * 33 * 3);
    // 53 is odd, so the sequence runs through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 53) % 256);
    Array image = zoraru::MakeNumeric<std::uint8_t>(v, {40, 33, 3});
    for (const char* name : {"RGB2Lab", "RGB2HSV", "XYZ2Luv"}) {
        Array one = zoraru::MakeScalar(1), four = zoraru::MakeScalar(4);
        // The thread count stays set between calls, so each Values call runs with the count set
        // just before it.
        ASSERT_TRUE(Call("SetThreadsMex", 1, {one.get()}).ok());
        const std::vector<std::uint8_t> a = Values<std::uint8_t>(name, image, {40, 33, 3});
        ASSERT_TRUE(Call("SetThreadsMex", 1, {four.get()}).ok());
        EXPECT_EQ(Values<std::uint8_t>(name, image, {40, 33, 3}), a) << name;
    }
}

// The blocked roads (the interleaved base in strips of whole rows, the pixelwise
// conversions and the twist in row blocks over the pool) against the same pixels as one
// long colour map: an odd image of several blocks and strips with a short last one,
// every integer and float class the names take, pools of 1, 4 and all threads; the map
// is converted in one row, as one call on the whole region, the image in blocks (large
// enough for strips that pay for their threads).
TEST_F(ColorSpaceTrans, LargeImagesEqualTheirPixelsAsAMap) {
    const unsigned M = 1001, N = 623, n = M * N;
    // hardware_concurrency may return 0 when the number is unknown; the lower bound of 2 keeps
    // this a multi-threaded run.
    const int all = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    auto check = [&](auto sample, double scale) {
        using T = decltype(sample);
        std::vector<T> v(3 * n);
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Repeatable scattered values in [0, 1], both ends possible. For i = 1 the shifted
            // product is 5184444, its last three digits give 444 / 999 = 0.444, and an 8-bit
            // sample becomes 113.
            const double u = static_cast<double>((i * 2654435761u >> 9) % 1000) / 999.0;
            v[i] = static_cast<T>(std::is_integral_v<T> ? std::round(u * scale) : u * scale);
        }
        // Pixel (row, col) of the image is map row col * M + row in each plane, so both arrays
        // share the buffer without reordering.
        Array image = zoraru::MakeNumeric<T>(v, {M, N, 3}), map = zoraru::MakeNumeric<T>(v, {n, 3});
        for (const char* name : {"RGB2HSV", "HSV2RGB", "RGB2HLS", "HLS2RGB", "RGB2YCbCr", "YCbCr2RGB", "RGB2YUV",
                                 "YUV2RGB", "RGB2XYZ", "NTSC2RGB"}) {
            for (int threads : {1, 4, all}) {
                Array count = zoraru::MakeScalar(threads);
                ASSERT_TRUE(Call("SetThreadsMex", 1, {count.get()}).ok());
                zoraru::Result a = Run(name, image), b = Run(name, map);
                ASSERT_TRUE(a.ok() && b.ok()) << name << ": " << a.error << b.error;
                const int id = _mx2qv_GetClassID(a.outputs[0].get());
                const std::size_t bytes = id == 6 ? 8 : id == 7 ? 4 : id == 11 ? 2 : 1;
                // Exact bytes, with no tolerance: block borders and thread counts may not change
                // even the last bit of a float.
                EXPECT_EQ(std::memcmp(_mx2qv_GetPr(a.outputs[0].get()), _mx2qv_GetPr(b.outputs[0].get()), 3 * n * bytes),
                          0)
                    << name << " on class " << id << ", " << threads << " threads";
            }
        }
    };
    // Called without inputs, SetThreadsMex hands back the current count. It is cloned because the
    // temporary result ends with this statement, and it is restored at the end so that later tests
    // keep their setting.
    Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    check(std::uint8_t(), 255);
    check(std::uint16_t(), 65535);
    check(float(), 1);
    ASSERT_TRUE(Call("SetThreadsMex", 1, {before.get()}).ok());
}

}  // namespace

// Pixel-wise colour conversions: RGB to and from XYZ, HLS, HSV, LUV and YCbCr, RGB
// to YUV and to gray, and the colour twist.
//
// One loop (Convert) walks the region; a pixel is read into three doubles through
// an accessor of its layout (interleaved C3 / AC4, or three planes), converted by a
// small function object and written back through the destination's accessor, which
// rounds and saturates for integer types. The linear conversions work on the sample
// values; the non-linear ones (HSV, HLS, LUV) on samples divided by the type's
// largest value, so that they see [0, 1], except RGB to HSV and HLS of integer
// samples, which are exact ratios of integers (see below).
// The 8u conversions from interleaved RGB (and gray of 32f) run in vector rows
// (ippcc_color_hwy.cpp) that give the element loop's samples; the loop itself stays the
// reference, and the rows hand it the pixels they cannot settle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "ippcc_color_rows.h"
#include "ippcc_twist.h"
#include "ipp_internal.h"
#include "ippcc.h"

namespace krt::ipp {
namespace {

// ---- Sample types -----------------------------------------------------------------

// Largest nominal value: 255, 65535, 32767 for the integer types, 1 for float.
template <class T>
constexpr double Top() {
    if constexpr (std::is_integral_v<T>)
        return static_cast<double>(std::numeric_limits<T>::max());
    else
        return 1.0;
}

// Double to sample: integers round to nearest (halves to even) and saturate.
template <class T>
inline T ToSample(double v) {
    if constexpr (std::is_integral_v<T>) {
        constexpr double lo = static_cast<double>(std::numeric_limits<T>::lowest());
        constexpr double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (!(v > lo)) return std::numeric_limits<T>::lowest();  // NaN too
        if (v >= hi) return std::numeric_limits<T>::max();
        return static_cast<T>(NearestEven(v));  // |v| is below 2^31 here
    } else {
        return static_cast<T>(v);
    }
}

// ---- Layouts ------------------------------------------------------------------------

// Interleaved pixels of C samples, the first three of which are converted.
template <class T, int C>
struct Packed {
    T* base;
    int step;
    bool Null() const { return base == nullptr; }
    bool StepOk() const { return step > 0; }
    T* At(int y, int x) const { return Row(base, step, y) + static_cast<std::ptrdiff_t>(x) * C; }
};

// Three planes with one row step.
template <class T>
struct Planes {
    T* p[3];
    int step;
    bool Null() const { return p[0] == nullptr || p[1] == nullptr || p[2] == nullptr; }
    bool StepOk() const { return step > 0; }
};

template <class T, int C>
inline void Load(const Packed<const T, C>& a, int y, int x, double v[3]) {
    const T* s = a.At(y, x);
    v[0] = s[0];
    v[1] = s[1];
    v[2] = s[2];
}
template <class T>
inline void Load(const Planes<const T>& a, int y, int x, double v[3]) {
    for (int k = 0; k < 3; ++k) v[k] = Row(a.p[k], a.step, y)[x];
}
template <class T, int C>
inline void Store(const Packed<T, C>& a, int y, int x, const double v[], int n) {
    T* d = a.At(y, x);
    for (int k = 0; k < n; ++k) d[k] = ToSample<T>(v[k]);
}
template <class T>
inline void Store(const Planes<T>& a, int y, int x, const double v[], int) {
    for (int k = 0; k < 3; ++k) Row(a.p[k], a.step, y)[x] = ToSample<T>(v[k]);
}

// The region loop: outs samples written per pixel (3, or 1 for gray).
template <class S, class D, class Op>
IppStatus Convert(const S& src, const D& dst, IppiSize roi, int outs, const Op& op) {
    if (src.Null() || dst.Null()) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (!src.StepOk() || !dst.StepOk()) return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y)
        for (int x = 0; x < roi.width; ++x) {
            double in[3], out[3];
            Load(src, y, x, in);
            op(in, out);
            Store(dst, y, x, out, outs);
        }
    return ippStsNoErr;
}

// ---- Conversions ----------------------------------------------------------------------

// 3 x 3 matrix plus offsets on the sample values.
struct Affine {
    double m[3][4];
    void operator()(const double in[3], double out[3]) const {
        for (int k = 0; k < 3; ++k) out[k] = m[k][0] * in[0] + m[k][1] * in[1] + m[k][2] * in[2] + m[k][3];
    }
};

constexpr Affine kRgbToXyz{{{0.412453, 0.357580, 0.180423, 0},
                            {0.212671, 0.715160, 0.072169, 0},
                            {0.019334, 0.119193, 0.950227, 0}}};
constexpr Affine kXyzToRgb{{{3.240479, -1.537150, -0.498535, 0},
                            {-0.969256, 1.875991, 0.041556, 0},
                            {0.055648, -0.204043, 1.057311, 0}}};
constexpr Affine kRgbToYCbCr{{{0.257, 0.504, 0.098, 16},
                              {-0.148, -0.291, 0.439, 128},
                              {0.439, -0.368, -0.071, 128}}};
// The same matrix as the vector row's thousandths (each entry the double nearest to
// the thousandths over 1000).
constexpr bool YCbCrIsThousandths() {
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 4; ++i)
            if (kRgbToYCbCr.m[k][i] != kYCbCrThousandths[k][i] / 1000.0) return false;
    return true;
}
static_assert(YCbCrIsThousandths());

// The forward matrices as types of their own (each 8u one has its vector row).
struct RgbToXyz {
    void operator()(const double in[3], double out[3]) const { kRgbToXyz(in, out); }
};
struct RgbToYCbCr {
    void operator()(const double in[3], double out[3]) const { kRgbToYCbCr(in, out); }
};

// YCbCr to RGB: the offsets come off before the matrix.
struct YCbCrToRgb {
    void operator()(const double in[3], double out[3]) const {
        const double y = 1.164 * (in[0] - 16), cb = in[1] - 128, cr = in[2] - 128;
        out[0] = y + 1.596 * cr;
        out[1] = y - 0.813 * cr - 0.392 * cb;
        out[2] = y + 2.017 * cb;
    }
};

struct RgbToYuv {
    void operator()(const double in[3], double out[3]) const {
        const double y = 0.299 * in[0] + 0.587 * in[1] + 0.114 * in[2];
        out[0] = y;
        out[1] = 0.492 * (in[2] - y) + 128;
        out[2] = 0.877 * (in[0] - y) + 128;
    }
};

// Gray: double precision for integers; single precision, in this order, for float.
template <class T>
struct RgbToGray {
    void operator()(const double in[3], double out[3]) const {
        if constexpr (std::is_same_v<T, Ipp32f>) {
            out[0] = ColorGray32f(static_cast<float>(in[0]), static_cast<float>(in[1]), static_cast<float>(in[2]));
        } else {
            out[0] = 0.299 * in[0] + 0.587 * in[1] + 0.114 * in[2];
        }
    }
};

// A conversion on samples divided by the type's top value; the result comes back
// multiplied by `scale` (and shifted by `offset`) per output.
template <class T, class F>
struct Unit {
    F f;
    void operator()(const double in[3], double out[3]) const {
        const double top = Top<T>();
        const double u[3] = {in[0] / top, in[1] / top, in[2] / top};
        f(u, out);
        for (int k = 0; k < 3; ++k) out[k] *= top;
    }
};

// Hue as a fraction of a turn from the largest and smallest component.
inline double Hue(const double c[3], double mx, double mn) {
    const double d = mx - mn;
    double h;
    if (c[0] == mx)
        h = (c[1] - c[2]) / d;
    else if (c[1] == mx)
        h = 2 + (c[2] - c[0]) / d;
    else
        h = 4 + (c[0] - c[1]) / d;
    h /= 6;
    return h < 0 ? h + 1 : h;
}

struct HsvToRgb {
    void operator()(const double in[3], double out[3]) const {
        const double v = in[2], s = in[1];
        if (s <= 0) {
            out[0] = out[1] = out[2] = v;
            return;
        }
        double h = in[0] * 6;
        if (h >= 6) h = 0;
        const int i = static_cast<int>(std::floor(h));
        const double f = h - i;
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        const double table[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
        const int k = std::clamp(i, 0, 5);
        out[0] = table[k][0];
        out[1] = table[k][1];
        out[2] = table[k][2];
    }
};

// Output order H, L, S (float samples).
struct RgbToHls {
    void operator()(const double c[3], double out[3]) const {
        const double mx = std::max({c[0], c[1], c[2]}), mn = std::min({c[0], c[1], c[2]});
        const double l = (mx + mn) / 2;
        if (mx == mn) {
            out[0] = 0;
            out[1] = l;
            out[2] = 0;
            return;
        }
        const double d = mx - mn;
        out[0] = Hue(c, mx, mn);
        out[1] = l;
        out[2] = l <= 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
    }
};

struct HlsToRgb {
    static double Channel(double m1, double m2, double h) {
        h -= std::floor(h);
        if (h < 1.0 / 6) return m1 + (m2 - m1) * h * 6;
        if (h < 0.5) return m2;
        if (h < 2.0 / 3) return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
        return m1;
    }
    void operator()(const double in[3], double out[3]) const {
        const double h = in[0], l = in[1], s = in[2];
        if (s <= 0) {
            out[0] = out[1] = out[2] = l;
            return;
        }
        const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double m1 = 2 * l - m2;
        out[0] = Channel(m1, m2, h + 1.0 / 3);
        out[1] = Channel(m1, m2, h);
        out[2] = Channel(m1, m2, h - 1.0 / 3);
    }
};

// ---- HSV and HLS of integer samples, exactly ---------------------------------------
//
// With top n, every forward result is a ratio of integers: V = max; S = n (max - min)
// / max (HSV), n (max - min) / (max + min) or / (2n - max - min) (HLS); L = (max + min)
// / 2; H = n x sixths of a turn / (6 (max - min)). Many of them are exact halves
// (L for every odd max + min), which samples divided by n in double would round
// either way; so they are computed in integers and rounded by integer division.
// The way back needs no such care: its denominators are n and n^2, odd for 8 and 16
// bits, so no result is a half and the double evaluation rounds correctly.

// num / den to nearest, halves to even (num >= 0, den > 0).
inline std::int64_t RoundRatio(std::int64_t num, std::int64_t den) {
    const std::int64_t q = num / den, twice = 2 * (num % den);
    return twice > den || (twice == den && (q & 1) != 0) ? q + 1 : q;
}

// Hue times n, rounded: sixths of a turn from the sextant of the largest sample
// (red first, then green), over 6 (max - min); 0 for greys.
inline std::int64_t HueOf(const std::int64_t c[3], std::int64_t mx, std::int64_t mn, std::int64_t n) {
    const std::int64_t d = mx - mn;
    if (d == 0) return 0;
    std::int64_t sixths;
    if (c[0] == mx)
        sixths = c[1] - c[2];
    else if (c[1] == mx)
        sixths = 2 * d + c[2] - c[0];
    else
        sixths = 4 * d + c[0] - c[1];
    if (sixths < 0) sixths += 6 * d;
    return RoundRatio(n * sixths, 6 * d);
}

// The samples of an integer pixel (exact in double) as integers, with their extremes.
struct IntPixel {
    std::int64_t c[3], mx, mn;
    explicit IntPixel(const double in[3])
        : c{static_cast<std::int64_t>(in[0]), static_cast<std::int64_t>(in[1]), static_cast<std::int64_t>(in[2])},
          mx(std::max({c[0], c[1], c[2]})),
          mn(std::min({c[0], c[1], c[2]})) {}
};

template <class T>
struct RgbToHsvExact {
    void operator()(const double in[3], double out[3]) const {
        constexpr std::int64_t n = std::numeric_limits<T>::max();
        const IntPixel p(in);
        out[0] = static_cast<double>(HueOf(p.c, p.mx, p.mn, n));
        out[1] = p.mx > 0 ? static_cast<double>(RoundRatio(n * (p.mx - p.mn), p.mx)) : 0.0;
        out[2] = static_cast<double>(p.mx);
    }
};

// Output order H, L, S.
template <class T>
struct RgbToHlsExact {
    void operator()(const double in[3], double out[3]) const {
        constexpr std::int64_t n = std::numeric_limits<T>::max();
        const IntPixel p(in);
        const std::int64_t sum = p.mx + p.mn, d = p.mx - p.mn;
        out[0] = static_cast<double>(HueOf(p.c, p.mx, p.mn, n));
        out[1] = static_cast<double>(RoundRatio(sum, 2));
        out[2] = d == 0 ? 0.0 : static_cast<double>(RoundRatio(n * d, sum <= n ? sum : 2 * n - sum));
    }
};

// RGB to HLS: exact for the integer types, on samples / top in double for float.
template <class T>
using RgbToHlsOf = std::conditional_t<std::is_integral_v<T>, RgbToHlsExact<T>, Unit<T, RgbToHls>>;

// CIE L*u*v* of the XYZ above; the white point is the XYZ of RGB (1, 1, 1).
struct Luv {
    static constexpr double kXn = 0.412453 + 0.357580 + 0.180423;
    static constexpr double kYn = 0.212671 + 0.715160 + 0.072169;
    static constexpr double kZn = 0.019334 + 0.119193 + 0.950227;
    static constexpr double kDen = kXn + 15 * kYn + 3 * kZn;
    static constexpr double kUn = 4 * kXn / kDen;
    static constexpr double kVn = 9 * kYn / kDen;
    // Ranges of the 8u and 16u encodings.
    static constexpr double kUMin = -134, kURange = 354, kVMin = -140, kVRange = 256;
};

struct RgbToLuv {
    void operator()(const double c[3], double out[3]) const {
        double xyz[3];
        kRgbToXyz(c, xyz);
        const double y = xyz[1] / Luv::kYn;
        const double l = y > 0.008856 ? 116 * std::cbrt(y) - 16 : 903.3 * y;
        const double den = xyz[0] + 15 * xyz[1] + 3 * xyz[2];
        const double u = den > 0 ? 4 * xyz[0] / den : Luv::kUn;
        const double v = den > 0 ? 9 * xyz[1] / den : Luv::kVn;
        out[0] = l;
        out[1] = 13 * l * (u - Luv::kUn);
        out[2] = 13 * l * (v - Luv::kVn);
    }
};

struct LuvToRgb {
    void operator()(const double in[3], double out[3]) const {
        const double l = in[0];
        if (l <= 0) {
            out[0] = out[1] = out[2] = 0;
            return;
        }
        const double f = (l + 16) / 116;
        const double y = (l > 8 ? f * f * f : l / 903.3) * Luv::kYn;
        const double u = in[1] / (13 * l) + Luv::kUn;
        const double v = in[2] / (13 * l) + Luv::kVn;
        double xyz[3] = {0, y, 0};
        if (v != 0) {
            xyz[0] = y * 9 * u / (4 * v);
            xyz[2] = y * (12 - 3 * u - 20 * v) / (4 * v);
        }
        kXyzToRgb(xyz, out);
    }
};

// LUV in the type's encoding: raw for float; L, u, v ranges onto 0 .. top for the
// integer types.
template <class T>
struct LuvEncode {
    void operator()(const double in[3], double out[3]) const {
        const double top = Top<T>();
        double c[3] = {in[0] / top, in[1] / top, in[2] / top};
        RgbToLuv{}(c, out);
        if constexpr (std::is_integral_v<T>) {
            out[0] = out[0] * top / 100;
            out[1] = (out[1] - Luv::kUMin) * top / Luv::kURange;
            out[2] = (out[2] - Luv::kVMin) * top / Luv::kVRange;
        }
    }
};
template <class T>
struct LuvDecode {
    void operator()(const double in[3], double out[3]) const {
        double c[3] = {in[0], in[1], in[2]};
        if constexpr (std::is_integral_v<T>) {
            const double top = Top<T>();
            c[0] = in[0] * 100 / top;
            c[1] = in[1] * Luv::kURange / top + Luv::kUMin;
            c[2] = in[2] * Luv::kVRange / top + Luv::kVMin;
        }
        LuvToRgb{}(c, out);
        for (int k = 0; k < 3; ++k) out[k] *= Top<T>();
    }
};

// The colour twist with single-precision coefficients, evaluated in double.
inline Affine Twist(const Ipp32f t[3][4]) {
    Affine a{};
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) a.m[k][j] = t[k][j];
    return a;
}

// ---- Vector rows of 8u RGB ------------------------------------------------------------
//
// The conversions from 8u interleaved RGB with a vector row (ippcc_color_hwy.cpp); the row
// falls back on the element form below, pixel by pixel, wherever its own arithmetic could
// round differently, so both give the same samples.

template <class Op>
struct ColorVectorRow {
    static constexpr bool kHas = false;
};
template <ColorRowKind K>
struct ColorVectorRowIs {
    static constexpr bool kHas = true;
    static constexpr ColorRowKind kKind = K;
};
template <>
struct ColorVectorRow<RgbToGray<Ipp8u>> : ColorVectorRowIs<ColorRowKind::Gray> {};
template <>
struct ColorVectorRow<RgbToYCbCr> : ColorVectorRowIs<ColorRowKind::YCbCr> {};
template <>
struct ColorVectorRow<RgbToYuv> : ColorVectorRowIs<ColorRowKind::Yuv> {};
template <>
struct ColorVectorRow<RgbToXyz> : ColorVectorRowIs<ColorRowKind::Xyz> {};
template <>
struct ColorVectorRow<RgbToHsvExact<Ipp8u>> : ColorVectorRowIs<ColorRowKind::Hsv> {};
template <>
struct ColorVectorRow<RgbToHlsExact<Ipp8u>> : ColorVectorRowIs<ColorRowKind::Hls> {};
template <>
struct ColorVectorRow<LuvEncode<Ipp8u>> : ColorVectorRowIs<ColorRowKind::Luv> {};

// The element form over `count` pixels of one row.
template <class Op, int CD>
void ColorElementPixels(const Ipp8u* src, Ipp8u* dst, int count) {
    Convert(Packed<const Ipp8u, 3>{src, 1}, Packed<Ipp8u, CD>{dst, 1}, IppiSize{count, 1}, CD, Op{});
}

// The region through the vector rows: CD samples out per pixel (3, or 1 for gray).
template <class Op, int CD>
IppStatus ColorVectorRows(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roi) {
    if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y)
        ColorRow8u(ColorVectorRow<Op>::kKind, Row(pSrc, srcStep, y), Row(pDst, dstStep, y), roi.width, CD,
                   &ColorElementPixels<Op, CD>);
    return ippStsNoErr;
}

// ---- Entry helpers -------------------------------------------------------------------

template <class T, int CS, int CD, class Op>
IppStatus Packed3(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi, const Op& op) {
    if constexpr (std::is_same_v<T, Ipp8u> && CS == 3 && CD == 3 && ColorVectorRow<Op>::kHas)
        return ColorVectorRows<Op, 3>(pSrc, srcStep, pDst, dstStep, roi);
    else
        return Convert(Packed<const T, CS>{pSrc, srcStep}, Packed<T, CD>{pDst, dstStep}, roi, 3, op);
}
// RGB to gray from three samples a pixel.
template <class T>
IppStatus ColorGrayC3(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roi) {
    if constexpr (std::is_same_v<T, Ipp8u>) {
        return ColorVectorRows<RgbToGray<Ipp8u>, 1>(pSrc, srcStep, pDst, dstStep, roi);
    } else if constexpr (std::is_same_v<T, Ipp32f>) {
        if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
        if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
        if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
        for (int y = 0; y < roi.height; ++y) GrayRow32f(Row(pSrc, srcStep, y), Row(pDst, dstStep, y), roi.width);
        return ippStsNoErr;
    } else
        return Convert(Packed<const T, 3>{pSrc, srcStep}, Packed<T, 1>{pDst, dstStep}, roi, 1, RgbToGray<T>{});
}

// The element form over `count` pixels of one row of three planes.
template <class Op>
void ColorElementPlanePixels(const Ipp8u* const src[3], Ipp8u* const dst[3], int count) {
    Convert(Planes<const Ipp8u>{{src[0], src[1], src[2]}, 1}, Planes<Ipp8u>{{dst[0], dst[1], dst[2]}, 1},
            IppiSize{count, 1}, 3, Op{});
}

template <class T, class Op>
IppStatus Planar3(const T* const pSrc[3], int srcStep, T* const pDst[3], int dstStep, IppiSize roi, const Op& op) {
    if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;
    const Planes<const T> src{{pSrc[0], pSrc[1], pSrc[2]}, srcStep};
    const Planes<T> dst{{pDst[0], pDst[1], pDst[2]}, dstStep};
    if constexpr (std::is_same_v<T, Ipp8u> && ColorVectorRow<Op>::kHas) {
        // The vector rows read and write the planes in place of the element loop.
        if (src.Null() || dst.Null()) return ippStsNullPtrErr;
        if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
        if (!src.StepOk() || !dst.StepOk()) return ippStsStepErr;
        for (int y = 0; y < roi.height; ++y) {
            const Ipp8u* s[3] = {Row(pSrc[0], srcStep, y), Row(pSrc[1], srcStep, y), Row(pSrc[2], srcStep, y)};
            Ipp8u* d[3] = {Row(pDst[0], dstStep, y), Row(pDst[1], dstStep, y), Row(pDst[2], dstStep, y)};
            ColorPlaneRow8u(ColorVectorRow<Op>::kKind, s, d, roi.width, &ColorElementPlanePixels<Op>);
        }
        return ippStsNoErr;
    } else {
        return Convert(src, dst, roi, 3, op);
    }
}

// The twist on three planes; single samples through the vector rows (same values).
template <class T>
IppStatus TwistPlanes(const T* const pSrc[3], int srcStep, T* const pDst[3], int dstStep, IppiSize roi,
                      const Ipp32f twist[3][4]) {
    return Planar3<T>(pSrc, srcStep, pDst, dstStep, roi, Twist(twist));
}
inline IppStatus TwistPlanes(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* const pDst[3], int dstStep,
                             IppiSize roi, const Ipp32f twist[3][4]) {
    return ColorTwistPlanes32f(pSrc, srcStep, pDst, dstStep, roi, twist);
}

}  // namespace
}  // namespace krt::ipp

// ---- The named functions ----------------------------------------------------------------

using krt::ipp::Unit;

// (name, type suffix, type, operation) for C3R and AC4R.
#define KRT_CC_PACKED(NAME, S, T, OP)                                                                   \
    extern "C" IppStatus ippi##NAME##_##S##_C3R(const T* pSrc, int srcStep, T* pDst, int dstStep,       \
                                                IppiSize roiSize) {                                     \
        return krt::ipp::Packed3<T, 3, 3>(pSrc, srcStep, pDst, dstStep, roiSize, OP);                   \
    }                                                                                                   \
    extern "C" IppStatus ippi##NAME##_##S##_AC4R(const T* pSrc, int srcStep, T* pDst, int dstStep,      \
                                                 IppiSize roiSize) {                                    \
        return krt::ipp::Packed3<T, 4, 4>(pSrc, srcStep, pDst, dstStep, roiSize, OP);                   \
    }
#define KRT_CC_PLANAR(NAME, S, T, OP)                                                                   \
    extern "C" IppStatus ippi##NAME##_##S##_P3R(const T* const pSrc[3], int srcStep, T* const pDst[3],  \
                                                int dstStep, IppiSize roiSize) {                        \
        return krt::ipp::Planar3<T>(pSrc, srcStep, pDst, dstStep, roiSize, OP);                         \
    }

#define KRT_CC_LINEAR_TYPES(X) X(8u, Ipp8u) X(16u, Ipp16u) X(32f, Ipp32f)
#define KRT_CC_HSV_TYPES(X) X(8u, Ipp8u) X(16u, Ipp16u)

#define KRT_CC_XYZ(S, T)                                                             \
    KRT_CC_PACKED(RGBToXYZ, S, T, krt::ipp::RgbToXyz{})                               \
    KRT_CC_PACKED(XYZToRGB, S, T, krt::ipp::kXyzToRgb)                               \
    KRT_CC_PACKED(RGBToHLS, S, T, krt::ipp::RgbToHlsOf<T>{})                         \
    KRT_CC_PACKED(HLSToRGB, S, T, (Unit<T, krt::ipp::HlsToRgb>{}))                  \
    KRT_CC_PACKED(RGBToLUV, S, T, krt::ipp::LuvEncode<T>{})                          \
    KRT_CC_PACKED(LUVToRGB, S, T, krt::ipp::LuvDecode<T>{})
KRT_CC_LINEAR_TYPES(KRT_CC_XYZ)

#define KRT_CC_HSV(S, T)                                                             \
    KRT_CC_PACKED(RGBToHSV, S, T, krt::ipp::RgbToHsvExact<T>{})                      \
    KRT_CC_PACKED(HSVToRGB, S, T, (Unit<T, krt::ipp::HsvToRgb>{}))
KRT_CC_HSV_TYPES(KRT_CC_HSV)

KRT_CC_PACKED(RGBToYCbCr, 8u, Ipp8u, krt::ipp::RgbToYCbCr{})
KRT_CC_PLANAR(RGBToYCbCr, 8u, Ipp8u, krt::ipp::RgbToYCbCr{})
KRT_CC_PACKED(YCbCrToRGB, 8u, Ipp8u, krt::ipp::YCbCrToRgb{})
KRT_CC_PLANAR(YCbCrToRGB, 8u, Ipp8u, krt::ipp::YCbCrToRgb{})
KRT_CC_PACKED(RGBToYUV, 8u, Ipp8u, krt::ipp::RgbToYuv{})
KRT_CC_PLANAR(RGBToYUV, 8u, Ipp8u, krt::ipp::RgbToYuv{})

// Colour twist: (name, type suffix, type).
#define KRT_CC_TWIST(NAME, S, T)                                                                        \
    extern "C" IppStatus ippi##NAME##_##S##_C3R(const T* pSrc, int srcStep, T* pDst, int dstStep,       \
                                                IppiSize roiSize, const Ipp32f twist[3][4]) {           \
        if (twist == nullptr) return ippStsNullPtrErr;                                                  \
        return krt::ipp::Packed3<T, 3, 3>(pSrc, srcStep, pDst, dstStep, roiSize, krt::ipp::Twist(twist)); \
    }                                                                                                   \
    extern "C" IppStatus ippi##NAME##_##S##_AC4R(const T* pSrc, int srcStep, T* pDst, int dstStep,      \
                                                 IppiSize roiSize, const Ipp32f twist[3][4]) {          \
        if (twist == nullptr) return ippStsNullPtrErr;                                                  \
        return krt::ipp::Packed3<T, 4, 4>(pSrc, srcStep, pDst, dstStep, roiSize, krt::ipp::Twist(twist)); \
    }                                                                                                   \
    extern "C" IppStatus ippi##NAME##_##S##_P3R(const T* const pSrc[3], int srcStep, T* const pDst[3],  \
                                                int dstStep, IppiSize roiSize, const Ipp32f twist[3][4]) { \
        if (twist == nullptr) return ippStsNullPtrErr;                                                  \
        return krt::ipp::TwistPlanes(pSrc, srcStep, pDst, dstStep, roiSize, twist);                     \
    }
KRT_CC_TWIST(ColorTwist, 32f, Ipp32f)
KRT_CC_TWIST(ColorTwist32f, 16u, Ipp16u)
KRT_CC_TWIST(ColorTwist32f, 8u, Ipp8u)

// RGB to gray: (type suffix, type) for C3C1R and AC4C1R.
#define KRT_CC_GRAY(S, T)                                                                               \
    extern "C" IppStatus ippiRGBToGray_##S##_C3C1R(const T* pSrc, int srcStep, T* pDst, int dstStep,    \
                                                   IppiSize roiSize) {                                  \
        return krt::ipp::ColorGrayC3<T>(pSrc, srcStep, pDst, dstStep, roiSize);                         \
    }                                                                                                   \
    extern "C" IppStatus ippiRGBToGray_##S##_AC4C1R(const T* pSrc, int srcStep, T* pDst, int dstStep,   \
                                                    IppiSize roiSize) {                                 \
        return krt::ipp::Convert(krt::ipp::Packed<const T, 4>{pSrc, srcStep}, krt::ipp::Packed<T, 1>{pDst, dstStep}, \
                                 roiSize, 1, krt::ipp::RgbToGray<T>{});                                 \
    }
KRT_CC_GRAY(8u, Ipp8u)
KRT_CC_GRAY(16u, Ipp16u)
KRT_CC_GRAY(16s, Ipp16s)
KRT_CC_GRAY(32f, Ipp32f)

#undef KRT_CC_PACKED
#undef KRT_CC_PLANAR
#undef KRT_CC_LINEAR_TYPES
#undef KRT_CC_HSV_TYPES
#undef KRT_CC_XYZ
#undef KRT_CC_HSV
#undef KRT_CC_TWIST
#undef KRT_CC_GRAY

// The one-pass Lab rows of CieLabRows.h, compiled for every instruction set Highway
// offers and chosen at run time. The samples are loaded and decoded, the twist is
// formed in double and narrowed, the white scaling follows, the cube roots come from
// the pixel layer (ippsCbrt_32f_A24, ippsCbrt_64f_A50) on a chunk of the row at a time,
// then the Lab function's choice, L, a, b and the encoding in the chain's own
// precision; the chunk's values stay in a small buffer in the first cache level. Every
// step is the one of the step-by-step chain (separate multiplies and adds, the same
// order), so the values are the same bit for bit. A row's last pixels, fewer than a
// vector, are copied into a vector's worth of padding and go through the same vector
// code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "NCT/CieLabRows.h"
#include "ipp_cie.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "NCT/CieLabRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::nct {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// CIE 1976 constants of the Lab function's linear part.
constexpr double kCieLabEpsilon = 216.0 / 24389.0;
constexpr double kCieLabSlope = 841.0 / 108.0;
constexpr double kCieLabOffset = 16.0 / 116.0;

// Narrowing to single precision, rounded to nearest with overflow to infinity (the
// one-lane target's DemoteTo saturates instead).
template <class DH, class V>
HWY_INLINE hn::Vec<DH> CieLabNarrow(DH dh, V v) {
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(dh, static_cast<float>(hn::GetLane(v)));
#else
    return hn::DemoteTo(dh, v);
#endif
}

// The samples of one plane as single values: float samples as they are, integer
// samples converted exactly and multiplied by the decoding factor.
template <class Ti, class DF, class DH>
HWY_INLINE hn::Vec<DH> CieLabLoad(DF df, DH dh, const Ti* p, hn::Vec<DH> decode) {
    if constexpr (std::is_same_v<Ti, float>) {
        (void)df;
        (void)decode;
        return hn::LoadU(dh, p);
    } else {
        const hn::Rebind<Ti, DF> dt;
        const hn::Rebind<int32_t, DF> di;
        return hn::Mul(hn::ConvertTo(dh, hn::PromoteTo(di, hn::LoadU(dt, p))), decode);
    }
}

// The smallest float not below the Lab function's threshold: for a float t,
// double(t) < 216/24389 exactly when t < this.
inline float CieLabThreshold32() {
    float e = static_cast<float>(kCieLabEpsilon);
    if (static_cast<double>(e) < kCieLabEpsilon) e = std::nextafter(e, 1.0f);
    return e;
}

// The constants of the single chain, widened and set once per row.
template <class DF, class DH, class DW>
struct CieLabConstants32 {
    hn::Vec<DH> decode, scale[3];
    hn::Vec<DF> twist[3][4];  // widened exactly
    hn::Vec<DW> encodeOffset[3], encodeFactor[3];
    CieLabConstants32(DF df, DH dh, DW dw, const CieLabSteps32f& p) : decode(hn::Set(dh, p.decode)) {
        for (int k = 0; k < 3; ++k) {
            scale[k] = hn::Set(dh, p.scale[k]);
            for (int j = 0; j < 4; ++j) twist[k][j] = hn::Set(df, static_cast<double>(p.twist[k][j]));
            encodeOffset[k] = hn::Set(dw, p.encodeOffset[k]);
            encodeFactor[k] = hn::Set(dw, p.encodeFactor[k]);
        }
    }
};

// One row of the twist: float(((c0 r + c1 g) + c2 b) + c3) with the sums in double.
template <class DF, class DH>
HWY_INLINE hn::Vec<DH> CieLabTwist(DH dh, const hn::Vec<DF>* c, hn::Vec<DF> r, hn::Vec<DF> g, hn::Vec<DF> b) {
    const auto s = hn::Add(hn::Add(hn::Add(hn::Mul(c[0], r), hn::Mul(c[1], g)), hn::Mul(c[2], b)), c[3]);
    return CieLabNarrow(dh, s);
}

// Stores single values: as they are, or encoded into integer samples.
template <class To, class DW>
HWY_INLINE void CieLabStore(DW dw, hn::Vec<DW> v, hn::Vec<DW> offset, hn::Vec<DW> factor, To* p) {
    if constexpr (std::is_same_v<To, float>) {
        (void)offset;
        (void)factor;
        hn::StoreU(v, dw, p);
    } else {
        const hn::RebindToUnsigned<DW> du;
        const hn::Rebind<To, DW> dt;
        auto t = hn::Mul(hn::Add(v, offset), factor);
        t = hn::IfThenElseZero(hn::Gt(t, hn::Zero(dw)), t);  // negatives, -0 and NaN give 0
        t = hn::Min(t, hn::Set(dw, static_cast<float>(static_cast<To>(~To(0)))));
        // The nearest integer, halves to even: the sum with 1.5 x 2^23 is rounded to a
        // whole number and holds it in its low bits.
        const auto whole = hn::BitCast(du, hn::Add(t, hn::Set(dw, 12582912.0f)));
        hn::StoreU(hn::TruncateTo(dt, whole), dt, p);
    }
}

// The chain runs over chunks of a row in passes whose values stay in the first cache
// level: the decoded samples, the twist and the white scaling into three planes t of
// the chunk; the cube roots of each plane into three planes f (the roots' divisions
// of consecutive vectors overlap); the Lab function's linear part over the roots where
// t lies below the threshold (NaN does not, and keeps the root's NaN); then L, a, b
// and the encoding. Per pixel these are the same operations in the same
// order as in one pass.
constexpr int kCieLabChunk = 512;

template <class Ti, class DF, class DH, class DW>
HWY_INLINE void CieLabScaled(DF df, DH dh, const Ti* s0, const Ti* s1, const Ti* s2, float* t0, float* t1, float* t2,
                             bool twisted, const CieLabConstants32<DF, DH, DW>& c) {
    const auto u = CieLabLoad<Ti>(df, dh, s0, c.decode);
    const auto v = CieLabLoad<Ti>(df, dh, s1, c.decode);
    const auto w = CieLabLoad<Ti>(df, dh, s2, c.decode);
    if (twisted) {
        const auto r = hn::PromoteTo(df, u), g = hn::PromoteTo(df, v), b = hn::PromoteTo(df, w);
        hn::StoreU(hn::Mul(CieLabTwist<DF>(dh, c.twist[0], r, g, b), c.scale[0]), dh, t0);
        hn::StoreU(hn::Mul(CieLabTwist<DF>(dh, c.twist[1], r, g, b), c.scale[1]), dh, t1);
        hn::StoreU(hn::Mul(CieLabTwist<DF>(dh, c.twist[2], r, g, b), c.scale[2]), dh, t2);
    } else {
        hn::StoreU(hn::Mul(u, c.scale[0]), dh, t0);
        hn::StoreU(hn::Mul(v, c.scale[1]), dh, t1);
        hn::StoreU(hn::Mul(w, c.scale[2]), dh, t2);
    }
}

// L, a, b and the stores, on full single vectors.
template <class To, class DF, class DH, class DW>
HWY_INLINE void CieLabResults(DW dw, const float* fx0, const float* fy0, const float* fz0, To* d0, To* d1, To* d2,
                              const CieLabConstants32<DF, DH, DW>& c) {
    const auto fx = hn::LoadU(dw, fx0), fy = hn::LoadU(dw, fy0), fz = hn::LoadU(dw, fz0);
    const auto L = hn::Add(hn::Mul(fy, hn::Set(dw, 116.0f)), hn::Set(dw, -16.0f));
    const auto a = hn::Mul(hn::Sub(fx, fy), hn::Set(dw, 500.0f));
    const auto bb = hn::Mul(hn::Sub(fz, fy), hn::Set(dw, -200.0f));
    CieLabStore<To>(dw, L, c.encodeOffset[0], c.encodeFactor[0], d0);
    CieLabStore<To>(dw, a, c.encodeOffset[1], c.encodeFactor[1], d1);
    CieLabStore<To>(dw, bb, c.encodeOffset[2], c.encodeFactor[2], d2);
}

// One chunk of m <= kCieLabChunk pixels; t and f hold three planes of kCieLabChunk
// values each.
// The first passes run on double-width vectors (N lanes) and fill the planes up to a
// whole number of single vectors (NW lanes, padding computed from zeros); the last
// pass runs on single vectors.
template <class Ti, class To, class DF, class DH, class DW>
HWY_INLINE void CieLabChunk32f(const Ti* s0, const Ti* s1, const Ti* s2, To* d0, To* d1, To* d2, int m, bool twisted,
                               const CieLabConstants32<DF, DH, DW>& c, float* t, float* f) {
    const DF df;
    const DH dh;
    const DW dw;
    const int N = static_cast<int>(hn::Lanes(df));
    const int NW = static_cast<int>(hn::Lanes(dw));
    constexpr int kMax = HWY_MAX_BYTES / sizeof(float);
    float* t0 = t;
    float* t1 = t + kCieLabChunk;
    float* t2 = t + 2 * kCieLabChunk;
    const int whole = m - m % N;
    const int padded = (m + NW - 1) / NW * NW;
    int i = 0;
    for (; i < whole; i += N) CieLabScaled(df, dh, s0 + i, s1 + i, s2 + i, t0 + i, t1 + i, t2 + i, twisted, c);
    if (i < padded) {
        Ti in[3][kMax] = {};
        std::copy(s0 + i, s0 + m, in[0]);
        std::copy(s1 + i, s1 + m, in[1]);
        std::copy(s2 + i, s2 + m, in[2]);
        for (int j = 0; i + j < padded; j += N)
            CieLabScaled(df, dh, in[0] + j, in[1] + j, in[2] + j, t0 + i + j, t1 + i + j, t2 + i + j, twisted, c);
    }
    const auto threshold = hn::Set(dh, CieLabThreshold32());
    const auto slope = hn::Set(df, kCieLabSlope);
    const auto offset = hn::Set(df, kCieLabOffset);
    for (int k = 0; k < 3; ++k) {
        const float* tk = t + k * kCieLabChunk;
        float* fk = f + k * kCieLabChunk;
        ippsCbrt_32f_A24(tk, fk, padded);
        for (int j = 0; j < padded; j += N) {
            const auto v = hn::LoadU(dh, tk + j);
            const auto below = hn::Lt(v, threshold);
            const auto linear = CieLabNarrow(dh, hn::Add(hn::Mul(hn::PromoteTo(df, v), slope), offset));
            hn::StoreU(hn::IfThenElse(below, linear, hn::LoadU(dh, fk + j)), dh, fk + j);
        }
    }
    const float* f0 = f;
    const float* f1 = f + kCieLabChunk;
    const float* f2 = f + 2 * kCieLabChunk;
    const int wholeW = m - m % NW;
    for (i = 0; i < wholeW; i += NW) CieLabResults<To>(dw, f0 + i, f1 + i, f2 + i, d0 + i, d1 + i, d2 + i, c);
    if (i < m) {
        To out[3][kMax];
        CieLabResults<To>(dw, f0 + i, f1 + i, f2 + i, out[0], out[1], out[2], c);
        std::copy(out[0], out[0] + (m - i), d0 + i);
        std::copy(out[1], out[1] + (m - i), d1 + i);
        std::copy(out[2], out[2] + (m - i), d2 + i);
    }
}

template <class Ti, class To>
void CieLabRow32f(const Ti* s0, const Ti* s1, const Ti* s2, To* d0, To* d1, To* d2, int n,
                  const CieLabSteps32f& p) {
    using DF = hn::ScalableTag<double>;
    using DH = hn::Rebind<float, DF>;
    using DW = hn::ScalableTag<float>;
    const CieLabConstants32<DF, DH, DW> c(DF(), DH(), DW(), p);
    HWY_ALIGN float t[3 * kCieLabChunk];
    HWY_ALIGN float f[3 * kCieLabChunk];
    for (int i = 0; i < n; i += kCieLabChunk)
        CieLabChunk32f(s0 + i, s1 + i, s2 + i, d0 + i, d1 + i, d2 + i, std::min(kCieLabChunk, n - i), p.twisted, c, t,
                       f);
}

void CieLabRow8u(const uint8_t* const* s, uint8_t* const* d, int n, const CieLabSteps32f& p) {
    CieLabRow32f(s[0], s[1], s[2], d[0], d[1], d[2], n, p);
}
void CieLabRow16u(const uint16_t* const* s, uint16_t* const* d, int n, const CieLabSteps32f& p) {
    CieLabRow32f(s[0], s[1], s[2], d[0], d[1], d[2], n, p);
}
void CieLabRowF32(const float* const* s, float* const* d, int n, const CieLabSteps32f& p) {
    CieLabRow32f(s[0], s[1], s[2], d[0], d[1], d[2], n, p);
}

// f(t) of double values from t and its cube root.
template <class DF>
HWY_INLINE hn::Vec<DF> CieLabF64(DF df, hn::Vec<DF> t, hn::Vec<DF> root) {
    const auto linear = hn::Add(hn::Mul(t, hn::Set(df, kCieLabSlope)), hn::Set(df, kCieLabOffset));
    return hn::IfThenElse(hn::Lt(t, hn::Set(df, kCieLabEpsilon)), linear, root);
}

template <class DF>
HWY_INLINE hn::Vec<DF> CieLabProduct(DF df, const double* m, hn::Vec<DF> r, hn::Vec<DF> g, hn::Vec<DF> b) {
    return hn::Add(hn::Add(hn::Mul(hn::Set(df, m[0]), r), hn::Mul(hn::Set(df, m[1]), g)), hn::Mul(hn::Set(df, m[2]), b));
}

// The double chain in the same three passes over chunks of a row.
template <class DF>
HWY_INLINE void CieLabScaled64f(DF df, const double* s0, const double* s1, const double* s2, double* t0, double* t1,
                                double* t2, const CieLabSteps64f& p) {
    const auto r = hn::LoadU(df, s0), g = hn::LoadU(df, s1), b = hn::LoadU(df, s2);
    const auto X = p.multiplied ? CieLabProduct(df, p.matrix[0], r, g, b) : r;
    const auto Y = p.multiplied ? CieLabProduct(df, p.matrix[1], r, g, b) : g;
    const auto Z = p.multiplied ? CieLabProduct(df, p.matrix[2], r, g, b) : b;
    hn::StoreU(hn::Mul(X, hn::Set(df, p.scale[0])), df, t0);
    hn::StoreU(hn::Mul(Y, hn::Set(df, p.scale[1])), df, t1);
    hn::StoreU(hn::Mul(Z, hn::Set(df, p.scale[2])), df, t2);
}

template <class DF>
HWY_INLINE void CieLabResults64f(DF df, const double* fx0, const double* fy0, const double* fz0, double* d0,
                                 double* d1, double* d2) {
    const auto fx = hn::LoadU(df, fx0), fy = hn::LoadU(df, fy0), fz = hn::LoadU(df, fz0);
    hn::StoreU(hn::Add(hn::Mul(fy, hn::Set(df, 116.0)), hn::Set(df, -16.0)), df, d0);
    hn::StoreU(hn::Mul(hn::Sub(fx, fy), hn::Set(df, 500.0)), df, d1);
    hn::StoreU(hn::Mul(hn::Sub(fz, fy), hn::Set(df, -200.0)), df, d2);
}

void CieLabRowF64(const double* const* s, double* const* d, int n, const CieLabSteps64f& p) {
    const hn::ScalableTag<double> df;
    const int N = static_cast<int>(hn::Lanes(df));
    constexpr int kMax = HWY_MAX_BYTES / sizeof(double);
    HWY_ALIGN double t[3 * kCieLabChunk];
    HWY_ALIGN double root[kCieLabChunk];
    double* t0 = t;
    double* t1 = t + kCieLabChunk;
    double* t2 = t + 2 * kCieLabChunk;
    for (int c = 0; c < n; c += kCieLabChunk) {
        const int m = std::min(kCieLabChunk, n - c);
        const double *s0 = s[0] + c, *s1 = s[1] + c, *s2 = s[2] + c;
        double *d0 = d[0] + c, *d1 = d[1] + c, *d2 = d[2] + c;
        const int whole = m - m % N;
        int i = 0;
        for (; i < whole; i += N) CieLabScaled64f(df, s0 + i, s1 + i, s2 + i, t0 + i, t1 + i, t2 + i, p);
        if (i < m) {
            double in[3][kMax] = {};
            std::copy(s0 + i, s0 + m, in[0]);
            std::copy(s1 + i, s1 + m, in[1]);
            std::copy(s2 + i, s2 + m, in[2]);
            CieLabScaled64f(df, in[0], in[1], in[2], t0 + i, t1 + i, t2 + i, p);
        }
        const int vectors = (m + N - 1) / N;
        for (int k = 0; k < 3; ++k) {
            double* tk = t + k * kCieLabChunk;
            ippsCbrt_64f_A50(tk, root, vectors * N);
            for (int j = 0; j < vectors * N; j += N)
                hn::StoreU(CieLabF64(df, hn::LoadU(df, tk + j), hn::LoadU(df, root + j)), df, tk + j);
        }
        for (i = 0; i < whole; i += N) CieLabResults64f(df, t0 + i, t1 + i, t2 + i, d0 + i, d1 + i, d2 + i);
        if (i < m) {
            double out[3][kMax];
            CieLabResults64f(df, t0 + i, t1 + i, t2 + i, out[0], out[1], out[2]);
            for (int k = 0; k < 3; ++k) std::copy(out[k], out[k] + (m - i), d[k] + c + i);
        }
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::nct
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::nct {
HWY_EXPORT(CieLabRow8u);
HWY_EXPORT(CieLabRow16u);
HWY_EXPORT(CieLabRowF32);
HWY_EXPORT(CieLabRowF64);
}  // namespace krt::nct

void CieLabRows8u(const unsigned char* const src[3], unsigned char* const dst[3], int len, const CieLabSteps32f& steps) {
    HWY_DYNAMIC_DISPATCH(krt::nct::CieLabRow8u)(src, dst, len, steps);
}
void CieLabRows16u(const unsigned short* const src[3], unsigned short* const dst[3], int len,
                   const CieLabSteps32f& steps) {
    HWY_DYNAMIC_DISPATCH(krt::nct::CieLabRow16u)(src, dst, len, steps);
}
void CieLabRows32f(const float* const src[3], float* const dst[3], int len, const CieLabSteps32f& steps) {
    HWY_DYNAMIC_DISPATCH(krt::nct::CieLabRowF32)(src, dst, len, steps);
}
void CieLabRows64f(const double* const src[3], double* const dst[3], int len, const CieLabSteps64f& steps) {
    HWY_DYNAMIC_DISPATCH(krt::nct::CieLabRowF64)(src, dst, len, steps);
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE

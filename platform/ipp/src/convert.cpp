// Type conversion of runs and regions, and the integer steps of the conversion
// chains (add-constant, multiply-by-constant with scaling, one-sided thresholds).
//
//   Keep<D>            value kept: exact, or saturated to D, or the nearest float
//   ToInt<D, Mode>     floating point to integer: NaN 0, rounding by Mode, saturated
//   MapRun / MapRegion one element operation over a run or a region (C samples per
//                      pixel of which the first W are written: AC4R is 4, 3)
//
// The loops see the element operation as a functor and the rounding mode as a
// type, so every instantiation is one plain indexed loop that the compiler can
// vectorise; nothing is decided per element. Rounding to nearest adds and subtracts
// 1.5 x 2^23 (float) or 1.5 x 2^52 (double) after clamping: the sum rounds to an
// integer in the default rounding mode, halves to even, exactly. Clamping before
// rounding gives the same result as rounding before saturating, since both limits
// are integers.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// ---- element operations -----------------------------------------------------------

struct RoundZero {};      // toward zero
struct RoundNearEven {};  // to nearest, halves to even
struct RoundNearAway {};  // to nearest, halves away from zero

// Value kept: integers saturate to D, everything else converts as C++ does (nearest
// float or double; exact widening).
template <class D>
struct Keep {
    template <class S>
    D operator()(S x) const {
        if constexpr (std::is_integral_v<S> && std::is_integral_v<D>) {
            constexpr std::int64_t lo = std::numeric_limits<D>::min();
            constexpr std::int64_t hi = std::numeric_limits<D>::max();
            if constexpr (std::numeric_limits<S>::min() >= lo && std::numeric_limits<S>::max() <= hi) {
                return static_cast<D>(x);
            } else {
                const std::int64_t v = x;
                return static_cast<D>(v < lo ? lo : (v > hi ? hi : v));
            }
        } else {
            return static_cast<D>(x);
        }
    }
};

// R (float or double) holding an integral value of D's range, as D.
template <class D, class R>
inline D IntegralAs(R r) {
    if constexpr (sizeof(D) <= 2)
        return static_cast<D>(static_cast<int>(r));
    else
        return static_cast<D>(static_cast<std::int64_t>(r));
}

// x clamped to D's range (NaN to 0) and rounded by Mode, computed in R. R is float
// only for destinations of at most 16 bits, whose values stay below 2^22 in
// magnitude; double covers everything up to 2^51.
template <class D, class Mode, class R>
inline D RoundSaturate(R x) {
    constexpr R lo = static_cast<R>(std::numeric_limits<D>::min());
    constexpr R hi = static_cast<R>(std::numeric_limits<D>::max());
    x = (x == x) ? x : R(0);
    x = x < lo ? lo : x;
    x = x > hi ? hi : x;
    if constexpr (std::is_same_v<Mode, RoundZero>) {
        return IntegralAs<D>(x);  // the cast truncates
    } else {
        R r = NearestEven(x);
        if constexpr (std::is_same_v<Mode, RoundNearAway>) {
            const R d = x - r;
            const R away = x + (x < R(0) ? R(-0.5) : R(0.5));
            r = (d == R(0.5) || d == R(-0.5)) ? away : r;
        }
        return IntegralAs<D>(r);
    }
}

template <class D, class Mode>
struct ToInt {
    template <class S>
    D operator()(S x) const {
        if constexpr (std::is_same_v<S, float> && sizeof(D) <= 2)
            return RoundSaturate<D, Mode, float>(x);
        else
            return RoundSaturate<D, Mode, double>(static_cast<double>(x));
    }
};

// ToInt of x x 2^-scaleFactor (the product in double).
template <class D, class Mode>
struct ToIntScaled {
    double factor;
    template <class S>
    D operator()(S x) const {
        return RoundSaturate<D, Mode, double>(static_cast<double>(x) * factor);
    }
};

// ---- loops --------------------------------------------------------------------------

template <class S, class D, class F>
inline void Map(const S* s, D* d, int n, F f) {
    for (int i = 0; i < n; ++i) d[i] = f(s[i]);
}

#if defined(__SSE2__)
// Floats to 8- and 16-bit integers, 16 at a time. The compiler keeps the clamps of
// RoundSaturate as branches (a comparison with NaN may trap), so the bulk is written
// with the SSE2 forms of the same steps: NaN to 0, maxps/minps, rounding, then
// saturating packs (the values are already in range). maxps returns its second
// operand when the first is NaN, so NaN becomes the lower limit, which is 0 for the
// unsigned types; the signed types mask NaN to 0 first. Rounding to nearest converts
// in the default rounding mode (halves to even), like the scalar sum with 1.5 x 2^23.
template <class Mode, bool kSigned>
inline __m128i RoundClamp4(__m128 x, __m128 lo, __m128 hi) {
    if constexpr (kSigned) x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
    x = _mm_min_ps(_mm_max_ps(x, lo), hi);
    if constexpr (std::is_same_v<Mode, RoundZero>) {
        return _mm_cvttps_epi32(x);
    } else if constexpr (std::is_same_v<Mode, RoundNearEven>) {
        return _mm_cvtps_epi32(x);
    } else {
        const __m128 signBit = _mm_set1_ps(-0.0f);
        const __m128 r = _mm_cvtepi32_ps(_mm_cvtps_epi32(x));
        const __m128 half = _mm_or_ps(_mm_set1_ps(0.5f), _mm_and_ps(x, signBit));  // +-0.5 with x's sign
        const __m128 tie = _mm_cmpeq_ps(_mm_andnot_ps(signBit, _mm_sub_ps(x, r)), _mm_set1_ps(0.5f));
        return _mm_cvttps_epi32(_mm_or_ps(_mm_and_ps(tie, _mm_add_ps(x, half)), _mm_andnot_ps(tie, r)));
    }
}

template <class D, class Mode>
inline void Map(const float* s, D* d, int n, ToInt<D, Mode> f) {
    int i = 0;
    if constexpr (std::is_integral_v<D> && sizeof(D) <= 2) {
        const __m128 lo = _mm_set1_ps(static_cast<float>(std::numeric_limits<D>::min()));
        const __m128 hi = _mm_set1_ps(static_cast<float>(std::numeric_limits<D>::max()));
        auto four = [&](int k) { return RoundClamp4<Mode, std::is_signed_v<D>>(_mm_loadu_ps(s + k), lo, hi); };
        if constexpr (sizeof(D) == 1) {
            for (; i + 16 <= n; i += 16) {
                const __m128i a = _mm_packs_epi32(four(i), four(i + 4));
                const __m128i b = _mm_packs_epi32(four(i + 8), four(i + 12));
                const __m128i v = std::is_signed_v<D> ? _mm_packs_epi16(a, b) : _mm_packus_epi16(a, b);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), v);
            }
        } else if constexpr (std::is_signed_v<D>) {
            for (; i + 8 <= n; i += 8)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_packs_epi32(four(i), four(i + 4)));
        } else {
            // 0..65535 shifted to the signed range for the signed pack, then back.
            const __m128i bias = _mm_set1_epi32(32768);
            const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
            for (; i + 8 <= n; i += 8) {
                const __m128i v = _mm_packs_epi32(_mm_sub_epi32(four(i), bias), _mm_sub_epi32(four(i + 4), bias));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_xor_si128(v, flip));
            }
        }
    }
    for (; i < n; ++i) d[i] = f(s[i]);
}
#endif

template <class S, class D, class F>
IppStatus MapRun(const S* s, D* d, int n, F f) {
    const IppStatus st = CheckRun(s, d, n);
    if (st != ippStsNoErr) return st;
    Map(s, d, n, f);
    return ippStsNoErr;
}

template <int C, int W, class S, class D, class F>
void MapRegionUnchecked(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, F f) {
    for (int y = 0; y < roi.height; ++y) {
        const S* s = Row(src, srcStep, y);
        D* d = Row(dst, dstStep, y);
        if constexpr (C == W) {
            Map(s, d, roi.width * C, f);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < W; ++c) d[x * C + c] = f(s[x * C + c]);
        }
    }
}

template <int C, int W, class S, class D, class F>
IppStatus MapRegion(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, F f) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    MapRegionUnchecked<C, W>(src, srcStep, dst, dstStep, roi, f);
    return ippStsNoErr;
}

// Calls body(ToInt<D, Mode>{}) for the rounding mode; an unknown mode is refused.
template <class D, class Body>
IppStatus WithRounding(IppRoundMode mode, Body body) {
    switch (mode) {
        case ippRndZero: body(ToInt<D, RoundZero>{}); return ippStsNoErr;
        case ippRndNear: body(ToInt<D, RoundNearEven>{}); return ippStsNoErr;
        case ippRndFinancial: body(ToInt<D, RoundNearAway>{}); return ippStsNoErr;
    }
    return ippStsNotSupportedModeErr;
}

template <class D, class Body>
IppStatus WithRoundingScaled(IppRoundMode mode, double factor, Body body) {
    switch (mode) {
        case ippRndZero: body(ToIntScaled<D, RoundZero>{factor}); return ippStsNoErr;
        case ippRndNear: body(ToIntScaled<D, RoundNearEven>{factor}); return ippStsNoErr;
        case ippRndFinancial: body(ToIntScaled<D, RoundNearAway>{factor}); return ippStsNoErr;
    }
    return ippStsNotSupportedModeErr;
}

bool KnownMode(IppRoundMode mode) {
    return mode == ippRndZero || mode == ippRndNear || mode == ippRndFinancial;
}

// Floating-point run to integers with a rounding mode and a scale factor.
template <class S, class D>
IppStatus RoundRun(const S* s, D* d, int n, IppRoundMode mode, int scaleFactor) {
    IppStatus st = CheckRun(s, d, n);
    if (st != ippStsNoErr) return st;
    if (scaleFactor == 0) return WithRounding<D>(mode, [&](auto f) { Map(s, d, n, f); });
    return WithRoundingScaled<D>(mode, std::ldexp(1.0, -scaleFactor), [&](auto f) { Map(s, d, n, f); });
}

// Floating-point region to integers with a rounding mode.
template <int C, int W, class S, class D>
IppStatus RoundRegion(const S* src, int srcStep, D* dst, int dstStep, IppiSize roi, IppRoundMode mode) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (!KnownMode(mode)) return ippStsNotSupportedModeErr;
    return WithRounding<D>(mode, [&](auto f) { MapRegionUnchecked<C, W>(src, srcStep, dst, dstStep, roi, f); });
}

// ---- integer steps ------------------------------------------------------------------

// v / 2^sf for sf > 0 with halves to even, v x 2^-sf for sf < 0, saturated to 16u.
inline Ipp16u ScaleTo16u(std::uint32_t v, int sf) {
    std::uint64_t r = v;
    if (sf > 0) {
        if (sf >= 40) return 0;
        const std::uint64_t q = r >> sf;
        const std::uint64_t rem = r & ((std::uint64_t(1) << sf) - 1);
        const std::uint64_t half = std::uint64_t(1) << (sf - 1);
        r = q + ((rem > half) || (rem == half && (q & 1)) ? 1 : 0);
    } else if (sf < 0) {
        if (r != 0) r = (-sf >= 17) ? 65536 : (r << -sf);
    }
    return static_cast<Ipp16u>(r > 65535 ? 65535 : r);
}

template <class T>
IppStatus Threshold(const T* s, T* d, int n, T level, IppCmpOp op) {
    const IppStatus st = CheckRun(s, d, n);
    if (st != ippStsNoErr) return st;
    if (op == ippCmpLess) {
        Map(s, d, n, [level](T x) { return x < level ? level : x; });
    } else if (op == ippCmpGreater) {
        Map(s, d, n, [level](T x) { return x > level ? level : x; });
    } else {
        return ippStsNotSupportedModeErr;
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

// ---- runs -----------------------------------------------------------------------------

#define KRT_DEF_SCONVERT(S, D, TS, TD)                                            \
    extern "C" IppStatus ippsConvert_##S##D(const TS* pSrc, TD* pDst, int len) { \
        return MapRun(pSrc, pDst, len, Keep<TD>{});                               \
    }
KRT_DEF_SCONVERT(8u, 32f, Ipp8u, Ipp32f)
KRT_DEF_SCONVERT(8s, 32f, Ipp8s, Ipp32f)
KRT_DEF_SCONVERT(16u, 32f, Ipp16u, Ipp32f)
KRT_DEF_SCONVERT(16s, 32f, Ipp16s, Ipp32f)
KRT_DEF_SCONVERT(32s, 32f, Ipp32s, Ipp32f)
KRT_DEF_SCONVERT(32s, 64f, Ipp32s, Ipp64f)
KRT_DEF_SCONVERT(64f, 32f, Ipp64f, Ipp32f)
KRT_DEF_SCONVERT(8s, 16s, Ipp8s, Ipp16s)
KRT_DEF_SCONVERT(32s, 16s, Ipp32s, Ipp16s)
#undef KRT_DEF_SCONVERT

extern "C" IppStatus ippsConvert_16s64f_Sfs(const Ipp16s* pSrc, Ipp64f* pDst, int len, int scaleFactor) {
    const double factor = std::ldexp(1.0, -scaleFactor);
    return MapRun(pSrc, pDst, len, [factor](Ipp16s x) { return static_cast<double>(x) * factor; });
}

#define KRT_DEF_SCONVERT_SFS(S, D, TS, TD)                                                              \
    extern "C" IppStatus ippsConvert_##S##D##_Sfs(const TS* pSrc, TD* pDst, int len, IppRoundMode rndMode, \
                                                 int scaleFactor) {                                      \
        return RoundRun(pSrc, pDst, len, rndMode, scaleFactor);                                         \
    }
KRT_DEF_SCONVERT_SFS(32f, 8u, Ipp32f, Ipp8u)
KRT_DEF_SCONVERT_SFS(32f, 8s, Ipp32f, Ipp8s)
KRT_DEF_SCONVERT_SFS(32f, 16u, Ipp32f, Ipp16u)
KRT_DEF_SCONVERT_SFS(32f, 16s, Ipp32f, Ipp16s)
KRT_DEF_SCONVERT_SFS(32f, 32s, Ipp32f, Ipp32s)
KRT_DEF_SCONVERT_SFS(64f, 32s, Ipp64f, Ipp32s)
#undef KRT_DEF_SCONVERT_SFS

// ---- regions ------------------------------------------------------------------------

// X(variant, samples per pixel, samples written, ...)
#define KRT_CONVERT_VARIANTS(X, ...) \
    X(C1R, 1, 1, __VA_ARGS__) X(C3R, 3, 3, __VA_ARGS__) X(C4R, 4, 4, __VA_ARGS__) X(AC4R, 4, 3, __VA_ARGS__)

#define KRT_DEF_ICONVERT(V, C, W, S, D, TS, TD)                                                          \
    extern "C" IppStatus ippiConvert_##S##D##_##V(const TS* pSrc, int srcStep, TD* pDst, int dstStep,    \
                                                  IppiSize roiSize) {                                   \
        return MapRegion<C, W>(pSrc, srcStep, pDst, dstStep, roiSize, Keep<TD>{});                      \
    }
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 8u, 16u, Ipp8u, Ipp16u)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 8u, 16s, Ipp8u, Ipp16s)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 8u, 32s, Ipp8u, Ipp32s)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 8u, 32f, Ipp8u, Ipp32f)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 8s, 32f, Ipp8s, Ipp32f)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 16u, 8u, Ipp16u, Ipp8u)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 16u, 32f, Ipp16u, Ipp32f)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 16s, 32f, Ipp16s, Ipp32f)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT, 32s, 8u, Ipp32s, Ipp8u)
KRT_DEF_ICONVERT(C1R, 1, 1, 16u, 32s, Ipp16u, Ipp32s)
KRT_DEF_ICONVERT(C1R, 1, 1, 16s, 32s, Ipp16s, Ipp32s)
KRT_DEF_ICONVERT(C1R, 1, 1, 16s, 8u, Ipp16s, Ipp8u)
KRT_DEF_ICONVERT(C1Rs, 1, 1, 16s, 16u, Ipp16s, Ipp16u)
#undef KRT_DEF_ICONVERT

#define KRT_DEF_ICONVERT_RND(V, C, W, S, D, TS, TD)                                                      \
    extern "C" IppStatus ippiConvert_##S##D##_##V(const TS* pSrc, int srcStep, TD* pDst, int dstStep,    \
                                                  IppiSize roiSize, IppRoundMode roundMode) {           \
        return RoundRegion<C, W>(pSrc, srcStep, pDst, dstStep, roiSize, roundMode);                     \
    }
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT_RND, 32f, 8u, Ipp32f, Ipp8u)
KRT_CONVERT_VARIANTS(KRT_DEF_ICONVERT_RND, 32f, 16u, Ipp32f, Ipp16u)
#undef KRT_DEF_ICONVERT_RND
#undef KRT_CONVERT_VARIANTS

// ---- integer steps ------------------------------------------------------------------

extern "C" IppStatus ippsAddC_16s_I(Ipp16s val, Ipp16s* pSrcDst, int len) {
    return MapRun(pSrcDst, pSrcDst, len, [val](Ipp16s x) { return Keep<Ipp16s>{}(int(x) + int(val)); });
}

extern "C" IppStatus ippsMulC_16u_ISfs(Ipp16u val, Ipp16u* pSrcDst, int len, int scaleFactor) {
    if (scaleFactor == 0)
        return MapRun(pSrcDst, pSrcDst, len, [val](Ipp16u x) { return Keep<Ipp16u>{}(std::int64_t(x) * val); });
    return MapRun(pSrcDst, pSrcDst, len, [val, scaleFactor](Ipp16u x) {
        return ScaleTo16u(static_cast<std::uint32_t>(x) * val, scaleFactor);
    });
}

extern "C" IppStatus ippsThreshold_16s(const Ipp16s* pSrc, Ipp16s* pDst, int len, Ipp16s level, IppCmpOp relOp) {
    return Threshold(pSrc, pDst, len, level, relOp);
}
extern "C" IppStatus ippsThreshold_16s_I(Ipp16s* pSrcDst, int len, Ipp16s level, IppCmpOp relOp) {
    return Threshold<Ipp16s>(pSrcDst, pSrcDst, len, level, relOp);
}

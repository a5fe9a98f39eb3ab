// Private helpers of the arithmetic, logic, comparison and math families:
// integer saturation, the scale-factor rule of the Sfs functions (exact result,
// divided by 2^scale, rounded to nearest with ties to even, then saturated), and
// the region and run loops that apply one element operation to whole rows.
//
// The loops take the operation as a functor so that the compiler sees one plain
// indexed loop per instantiation and can vectorise it; any data-dependent
// choice (scale factor 0 or not, which relation) is made by the caller before
// the loop starts.
#ifndef KRT_IPP_ARITH_KERNELS_H
#define KRT_IPP_ARITH_KERNELS_H

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "ipp_internal.h"

namespace krt::ipp {

// ---- saturation and scaling ------------------------------------------------------

// v clamped to the range of T (T an integer type no wider than 32 bits).
template <class T, class W>
inline T Saturate(W v) {
    constexpr W lo = static_cast<W>(std::numeric_limits<T>::min());
    constexpr W hi = static_cast<W>(std::numeric_limits<T>::max());
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// v / 2^sf for sf > 0, rounded to nearest with ties to even. v is an exact
// intermediate result well inside W (at most 2^(bits-2) in magnitude), so a
// shift of bits-1 or more always gives 0.
template <class W>
inline W ShiftRoundEven(W v, int sf) {
    constexpr int bits = static_cast<int>(sizeof(W) * 8);
    if (sf >= bits - 1) return 0;
    const W q = v >> sf;                     // floor(v / 2^sf)
    const W r = v & ((W(1) << sf) - 1);     // v - q x 2^sf, in [0, 2^sf)
    const W half = W(1) << (sf - 1);
    return q + static_cast<W>((r > half) | ((r == half) & (q & 1)));
}

// The Sfs rule for an exact intermediate value: sf > 0 divides by 2^sf with
// rounding to nearest even, sf < 0 multiplies by 2^-sf; the result saturates.
template <class T, class W>
inline T ScaleSaturate(W v, int sf) {
    if (sf > 0) return Saturate<T>(ShiftRoundEven<W>(v, sf));
    if (sf == 0) return Saturate<T>(v);
    const int k = -sf;
    if (v == 0) return T(0);
    if (k > 62) return v > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    const __int128 p = static_cast<__int128>(v) * (static_cast<__int128>(1) << k);
    return Saturate<T>(p);
}

// Exact signed intermediate type of sums and differences of two values of T: 16 bits
// for bytes (the narrowest lanes keep the byte loops fast), int for 16-bit values,
// 64 bits for 32-bit values.
template <class T>
using Wide = std::conditional_t<sizeof(T) == 1, std::int16_t, std::conditional_t<sizeof(T) == 2, int, std::int64_t>>;
// The same for products: int for bytes and 16s, 64 bits for 16u and 32-bit values.
template <class T>
using WideProduct = std::conditional_t<(sizeof(T) == 1 || std::is_same_v<T, std::int16_t>), int, std::int64_t>;

// Rounded integer quotient n / (d x 2^sf), ties to even, saturated to T. A zero
// divisor gives 0 for 0 / 0 and the saturated bound of n's sign otherwise.
template <class T>
inline T DivideScaled(std::int64_t n, std::int64_t d, int sf) {
    if (d == 0) {
        if (n == 0) return T(0);
        return n > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    if (n == 0) return T(0);
    if (sf > 40) return T(0);  // |n| < 2^33 and |d| >= 2^sf: the quotient is below 1/2
    if (sf < -40) {
        return ((n > 0) == (d > 0)) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
    }
    __int128 N = n, D = d;
    if (sf > 0) D *= (static_cast<__int128>(1) << sf);
    if (sf < 0) N *= (static_cast<__int128>(1) << (-sf));
    if (D < 0) {
        N = -N;
        D = -D;
    }
    __int128 q = N / D;
    __int128 r = N % D;
    if (r < 0) {
        q -= 1;
        r += D;
    }
    if (2 * r > D || (2 * r == D && (q & 1))) q += 1;
    return Saturate<T>(q);
}

// ---- argument checks --------------------------------------------------------------

inline IppStatus CheckRegion3(const void* a, int as, const void* b, int bs, const void* d, int ds,
                              IppiSize roi) {
    if (a == nullptr || b == nullptr || d == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (as <= 0 || bs <= 0 || ds <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

inline IppStatus CheckRegion1(const void* a, int as, IppiSize roi) {
    if (a == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (as <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

inline IppStatus CheckRun3(const void* a, const void* b, const void* c, int len) {
    if (a == nullptr || b == nullptr || c == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    return ippStsNoErr;
}

inline IppStatus CheckRun1(const void* a, int len) {
    if (a == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    return ippStsNoErr;
}

// ---- run loops --------------------------------------------------------------------

// d[i] = f(a[i], b[i]) for i < n.
template <class A, class B, class D, class F>
inline void Run2(const A* a, const B* b, D* d, int n, F f) {
    for (int i = 0; i < n; ++i) d[i] = f(a[i], b[i]);
}

// d[i] = f(a[i]) for i < n.
template <class A, class D, class F>
inline void Run1(const A* a, D* d, int n, F f) {
    for (int i = 0; i < n; ++i) d[i] = f(a[i]);
}

// ---- region loops -----------------------------------------------------------------
// kCh samples per pixel, of which the first kUse are processed (AC4: 4 and 3; the
// fourth sample of the destination is left as it was). The regions are assumed
// checked.

// dst = f(src1, src2), sample by sample.
template <int kCh, int kUse, class A, class B, class D, class F>
inline void Region2(const A* a, int as, const B* b, int bs, D* d, int ds, IppiSize roi, F f) {
    for (int y = 0; y < roi.height; ++y) {
        const A* ra = Row(a, as, y);
        const B* rb = Row(b, bs, y);
        D* rd = Row(d, ds, y);
        if constexpr (kCh == kUse) {
            Run2(ra, rb, rd, roi.width * kCh, f);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < kUse; ++c) rd[x * kCh + c] = f(ra[x * kCh + c], rb[x * kCh + c]);
        }
    }
}

// dst = f(src), sample by sample.
template <int kCh, int kUse, class A, class D, class F>
inline void Region1(const A* a, int as, D* d, int ds, IppiSize roi, F f) {
    for (int y = 0; y < roi.height; ++y) {
        const A* ra = Row(a, as, y);
        D* rd = Row(d, ds, y);
        if constexpr (kCh == kUse) {
            Run1(ra, rd, roi.width * kCh, f);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < kUse; ++c) rd[x * kCh + c] = f(ra[x * kCh + c]);
        }
    }
}

// In place: srcDst = f(src, srcDst), sample by sample.
template <int kCh, int kUse, class A, class D, class F>
inline void RegionInPlace(const A* a, int as, D* d, int ds, IppiSize roi, F f) {
    for (int y = 0; y < roi.height; ++y) {
        const A* ra = Row(a, as, y);
        D* rd = Row(d, ds, y);
        if constexpr (kCh == kUse) {
            const int n = roi.width * kCh;
            for (int i = 0; i < n; ++i) rd[i] = f(ra[i], rd[i]);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < kUse; ++c) rd[x * kCh + c] = f(ra[x * kCh + c], rd[x * kCh + c]);
        }
    }
}

// In place: srcDst = f(srcDst), sample by sample.
template <int kCh, int kUse, class D, class F>
inline void RegionSelf(D* d, int ds, IppiSize roi, F f) {
    for (int y = 0; y < roi.height; ++y) {
        D* rd = Row(d, ds, y);
        if constexpr (kCh == kUse) {
            const int n = roi.width * kCh;
            for (int i = 0; i < n; ++i) rd[i] = f(rd[i]);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < kUse; ++c) rd[x * kCh + c] = f(rd[x * kCh + c]);
        }
    }
}

// True when pred holds for some processed sample of the region.
template <int kCh, int kUse, class A, class P>
inline bool RegionAny(const A* a, int as, IppiSize roi, P pred) {
    bool any = false;
    for (int y = 0; y < roi.height; ++y) {
        const A* ra = Row(a, as, y);
        if constexpr (kCh == kUse) {
            const int n = roi.width * kCh;
            for (int i = 0; i < n; ++i) any |= pred(ra[i]);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < kUse; ++c) any |= pred(ra[x * kCh + c]);
        }
    }
    return any;
}

// True when pred holds for some element of the run.
template <class A, class P>
inline bool RunAny(const A* a, int n, P pred) {
    bool any = false;
    for (int i = 0; i < n; ++i) any |= pred(a[i]);
    return any;
}

// ---- checked walks ----------------------------------------------------------------
// The argument check of the operands, then the walk: the check's error status with
// nothing written, otherwise ippStsNoErr.

template <class A, class B, class D, class F>
inline IppStatus CheckedRun2(const A* a, const B* b, D* d, int n, F f) {
    const IppStatus st = CheckRun3(a, b, d, n);
    if (st != ippStsNoErr) return st;
    Run2(a, b, d, n, f);
    return ippStsNoErr;
}

template <class A, class D, class F>
inline IppStatus CheckedRun1(const A* a, D* d, int n, F f) {
    const IppStatus st = CheckRun(a, d, n);
    if (st != ippStsNoErr) return st;
    Run1(a, d, n, f);
    return ippStsNoErr;
}

// In place: sd[i] = f(sd[i]).
template <class D, class F>
inline IppStatus CheckedRunSelf(D* sd, int n, F f) {
    const IppStatus st = CheckRun1(sd, n);
    if (st != ippStsNoErr) return st;
    for (int i = 0; i < n; ++i) sd[i] = f(sd[i]);
    return ippStsNoErr;
}

template <int kCh, int kUse, class A, class B, class D, class F>
inline IppStatus CheckedRegion2(const A* a, int as, const B* b, int bs, D* d, int ds, IppiSize roi, F f) {
    const IppStatus st = CheckRegion3(a, as, b, bs, d, ds, roi);
    if (st != ippStsNoErr) return st;
    Region2<kCh, kUse>(a, as, b, bs, d, ds, roi, f);
    return ippStsNoErr;
}

template <int kCh, int kUse, class A, class D, class F>
inline IppStatus CheckedRegion1(const A* a, int as, D* d, int ds, IppiSize roi, F f) {
    const IppStatus st = CheckRegion(a, as, d, ds, roi);
    if (st != ippStsNoErr) return st;
    Region1<kCh, kUse>(a, as, d, ds, roi, f);
    return ippStsNoErr;
}

template <int kCh, int kUse, class A, class D, class F>
inline IppStatus CheckedRegionInPlace(const A* a, int as, D* d, int ds, IppiSize roi, F f) {
    const IppStatus st = CheckRegion(a, as, d, ds, roi);
    if (st != ippStsNoErr) return st;
    RegionInPlace<kCh, kUse>(a, as, d, ds, roi, f);
    return ippStsNoErr;
}

template <int kCh, int kUse, class D, class F>
inline IppStatus CheckedRegionSelf(D* d, int ds, IppiSize roi, F f) {
    const IppStatus st = CheckRegion1(d, ds, roi);
    if (st != ippStsNoErr) return st;
    RegionSelf<kCh, kUse>(d, ds, roi, f);
    return ippStsNoErr;
}

// ---- unary math element functions (shared by the image and signal forms) ----

// Natural logarithm status of a run of arguments: a negative argument gives
// ippStsLnNegArg, otherwise a zero gives ippStsLnZeroArg (NaN gives neither).
inline IppStatus LnStatus(bool anyNegative, bool anyZero) {
    return anyNegative ? ippStsLnNegArg : (anyZero ? ippStsLnZeroArg : ippStsNoErr);
}
struct IsNegative {
    template <class T>
    bool operator()(T v) const { return v < T(0); }
};
struct IsZero {
    template <class T>
    bool operator()(T v) const { return v == T(0); }
};
struct LnOf {
    float operator()(float v) const { return std::log(v); }
    double operator()(double v) const { return std::log(v); }
};
struct SqrtOf {
    float operator()(float v) const { return std::sqrt(v); }
};
struct ExpOf {
    float operator()(float v) const { return std::exp(v); }
    double operator()(double v) const { return std::exp(v); }
};
struct AbsOf {
    float operator()(float v) const { return std::fabs(v); }
    double operator()(double v) const { return std::fabs(v); }
    // The most negative value has no positive counterpart: it saturates.
    Ipp16s operator()(Ipp16s v) const { return static_cast<Ipp16s>(v < 0 ? (v == -32768 ? 32767 : -v) : v); }
};
struct SqrOf {
    float operator()(float v) const { return v * v; }
    double operator()(double v) const { return v * v; }
};

}  // namespace krt::ipp

#endif  // KRT_IPP_ARITH_KERNELS_H

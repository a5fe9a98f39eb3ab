// Signal statistics: sums, mean, standard deviation, norms and extrema of runs.
// The run kernels live in stats_common.h and are shared with the image functions.
#include <cmath>
#include <limits>

#include "stats_common.h"

namespace krt::ipp {
namespace {

using stats::kLanes;

// Pointers are tested before the length, and an empty run is an error, so code after a successful
// check may divide by len or rely on a first element. Callers leave the output untouched on
// failure.
inline IppStatus CheckOut(const void* src, int len, const void* out) {
    if (src == nullptr || out == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    return ippStsNoErr;
}

// v x 2^-scaleFactor, rounded to nearest with ties to even, saturated to 32 bits.
Ipp32s ScaleSaturate32(std::int64_t v, int scaleFactor) {
    // 128 bits give room for the widest case: a 64-bit value times 2^40 stays within 2^103.
    __int128 r = v;
    if (scaleFactor < 0) {
        // The clamp is tested before the negation, so the most negative int is never negated. Zero
        // stays zero at any shift.
        const int up = scaleFactor < -40 ? 40 : -scaleFactor;  // 2^40 x a non-zero value saturates
        r = r * (static_cast<__int128>(1) << up);
    } else if (scaleFactor > 0) {
        // At a shift of 100 even a value of 2^63 is far below one half and rounds to 0, so larger
        // factors give the same answer. The clamp also keeps the shift below the width of the
        // type, past which it would be undefined.
        const int down = scaleFactor > 100 ? 100 : scaleFactor;
        const __int128 unit = static_cast<__int128>(1) << down;
        __int128 q = r / unit;
        __int128 rem = r - q * unit;  // same sign as r
        // Integer division truncates toward zero, so a negative remainder is moved into 0..unit-1
        // to let one rounding rule serve both signs. For v = -5 and factor 1, q = -2 and rem = -1
        // become q = -3 and rem = 1.
        if (rem < 0) {                // floor division
            q -= 1;
            rem += unit;
        }
        const __int128 twice = 2 * rem;
        // Ties go to the even quotient: 5 / 2 has q = 2 and stays 2, 7 / 2 has q = 3 and becomes
        // 4, and the -5 / 2 case moves from -3 to -2.
        if (twice > unit || (twice == unit && (q & 1) != 0)) q += 1;
        r = q;
    }
    if (r > std::numeric_limits<Ipp32s>::max()) return std::numeric_limits<Ipp32s>::max();
    if (r < std::numeric_limits<Ipp32s>::min()) return std::numeric_limits<Ipp32s>::min();
    return static_cast<Ipp32s>(r);
}

// The sum is converted to R once, after the whole run has been added.
template <class T, class R>
IppStatus SumTo(const T* src, int len, R* out) {
    const IppStatus st = CheckOut(src, len, out);
    if (st != ippStsNoErr) return st;
    *out = static_cast<R>(stats::SumRun(src, len));
    return ippStsNoErr;
}

// Sample standard deviation in two passes: first the mean, then the squared deviations from it,
// divided by len - 1. For 1, 2, 3, 4 the mean is 2.5, the squares add up to 5 and the result is
// sqrt(5 / 3), about 1.291.
IppStatus StdDev(const Ipp64f* src, int len, Ipp64f* out) {
    const IppStatus st = CheckOut(src, len, out);
    if (st != ippStsNoErr) return st;
    // The divisor len - 1 would be zero here, so a single element is defined to have no spread,
    // whatever its value.
    if (len == 1) {
        *out = 0.0;
        return ippStsNoErr;
    }
    const double mean = stats::SumRun(src, len) / len;
    // Each lane adds every kLanes-th deviation, and the leftovers go to lane 0. With eight lanes
    // and len = 19, two blocks cover indices 0 to 15 and lane 0 also takes 16 to 18.
    double lane[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= len; i += kLanes)
        for (int j = 0; j < kLanes; ++j) {
            const double d = src[i + j] - mean;
            lane[j] += d * d;
        }
    for (; i < len; ++i) {
        const double d = src[i] - mean;
        lane[0] += d * d;
    }
    // The indices are written out, so this line requires kLanes to be 8. The fixed pairing sets
    // the order of the additions and thereby the rounding of the result.
    const double ss = ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
    *out = std::sqrt(ss / (len - 1));
    return ippStsNoErr;
}

// The enumerator names are also the tokens KRT_DEF_NORM pastes into the exported names, so
// renaming one renames a public function.
enum class NormKind { Inf, L1, L2 };

// f maps an index to the value to be measured, which lets plain runs and differences share one
// kernel. K picks the result at compile time, and only L2 needs a final root because s.l2 holds a
// sum of squares. Values 3 and -4 give Inf 4, L1 7 and L2 5.
template <NormKind K, class F>
double NormOf(F f, int len) {
    stats::NormSums<double> s;
    stats::AddNormFloat(f, len, s);
    if constexpr (K == NormKind::Inf) return s.inf;
    else if constexpr (K == NormKind::L1) return s.l1;
    else return std::sqrt(s.l2);
}

template <NormKind K>
IppStatus Norm(const Ipp64f* src, int len, Ipp64f* out) {
    const IppStatus st = CheckOut(src, len, out);
    if (st != ippStsNoErr) return st;
    *out = NormOf<K>([src](int i) { return src[i]; }, len);
    return ippStsNoErr;
}

// Norm of a - b, with each difference formed as the kernel asks for it, so no temporary array is
// needed. Runs {5, 1} and {2, 5} differ by 3 and -4, which gives an L2 norm of 5. CheckOut takes
// one source, hence the separate test of b.
template <NormKind K>
IppStatus NormDiff(const Ipp64f* a, const Ipp64f* b, int len, Ipp64f* out) {
    if (b == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckOut(a, len, out);
    if (st != ippStsNoErr) return st;
    *out = NormOf<K>([a, b](int i) { return a[i] - b[i]; }, len);
    return ippStsNoErr;
}

// Has its own checks because there are two outputs. The kernel writes straight into the caller's
// variables.
template <class T>
IppStatus MinMax(const T* src, int len, T* mn, T* mx) {
    if (src == nullptr || mn == nullptr || mx == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    stats::MinMaxRun(src, len, *mn, *mx);
    return ippStsNoErr;
}

// Uses the combined kernel and drops the maximum; hi exists only to receive it.
template <class T>
IppStatus Min(const T* src, int len, T* mn) {
    const IppStatus st = CheckOut(src, len, mn);
    if (st != ippStsNoErr) return st;
    T hi;
    stats::MinMaxRun(src, len, *mn, hi);
    return ippStsNoErr;
}

template <class T>
IppStatus Max(const T* src, int len, T* mx) {
    const IppStatus st = CheckOut(src, len, mx);
    if (st != ippStsNoErr) return st;
    T lo;
    stats::MinMaxRun(src, len, lo, *mx);
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

extern "C" IppStatus ippsSum_32f(const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm) {
    return SumTo(pSrc, len, pSum);
}
extern "C" IppStatus ippsSum_64f(const Ipp64f* pSrc, int len, Ipp64f* pSum) { return SumTo(pSrc, len, pSum); }
// The factor applies once to the finished total, not to each element. A total of 3000000000
// saturates to 2147483647 with factor 0 but gives 1500000000 with factor 1.
extern "C" IppStatus ippsSum_32s_Sfs(const Ipp32s* pSrc, int len, Ipp32s* pSum, int scaleFactor) {
    const IppStatus st = CheckOut(pSrc, len, pSum);
    if (st != ippStsNoErr) return st;
    *pSum = ScaleSaturate32(stats::SumRun(pSrc, len), scaleFactor);
    return ippStsNoErr;
}

// The division comes before the narrowing to float, and CheckOut has already ruled out a zero len.
extern "C" IppStatus ippsMean_32f(const Ipp32f* pSrc, int len, Ipp32f* pMean, IppHintAlgorithm) {
    const IppStatus st = CheckOut(pSrc, len, pMean);
    if (st != ippStsNoErr) return st;
    *pMean = static_cast<Ipp32f>(stats::SumRun(pSrc, len) / len);
    return ippStsNoErr;
}

extern "C" IppStatus ippsStdDev_64f(const Ipp64f* pSrc, int len, Ipp64f* pStdDev) {
    return StdDev(pSrc, len, pStdDev);
}

// Defines the norm and the difference norm for one kind; K serves both as part of the name and as
// the template argument.
#define KRT_DEF_NORM(K)                                                                        \
    extern "C" IppStatus ippsNorm_##K##_64f(const Ipp64f* pSrc, int len, Ipp64f* pNorm) {      \
        return Norm<NormKind::K>(pSrc, len, pNorm);                                            \
    }                                                                                          \
    extern "C" IppStatus ippsNormDiff_##K##_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2,      \
                                                int len, Ipp64f* pNorm) {                      \
        return NormDiff<NormKind::K>(pSrc1, pSrc2, len, pNorm);                                \
    }
KRT_DEF_NORM(Inf)
KRT_DEF_NORM(L1)
KRT_DEF_NORM(L2)

#define KRT_DEF_MIN(S, T) \
    extern "C" IppStatus ippsMin_##S(const T* pSrc, int len, T* pMin) { return Min(pSrc, len, pMin); }
#define KRT_DEF_MAX(S, T) \
    extern "C" IppStatus ippsMax_##S(const T* pSrc, int len, T* pMax) { return Max(pSrc, len, pMax); }
#define KRT_DEF_MINMAX(S, T)                                                                 \
    extern "C" IppStatus ippsMinMax_##S(const T* pSrc, int len, T* pMin, T* pMax) {          \
        return MinMax(pSrc, len, pMin, pMax);                                                \
    }
KRT_DEF_MIN(32s, Ipp32s)
KRT_DEF_MIN(64f, Ipp64f)
KRT_DEF_MAX(32s, Ipp32s)
KRT_DEF_MAX(64f, Ipp64f)
KRT_DEF_MINMAX(16u, Ipp16u)
KRT_DEF_MINMAX(32u, Ipp32u)
KRT_DEF_MINMAX(64f, Ipp64f)

extern "C" IppStatus ippsMinIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pIndx) {
    // Tested before Min runs, so a null index pointer leaves *pMin unwritten. The index comes from
    // a second pass that looks for the value found, so pMin must not point into the run. With
    // duplicates the lowest index wins: 4, 1, 1 gives index 1.
    if (pIndx == nullptr) return ippStsNullPtrErr;
    const IppStatus st = Min(pSrc, len, pMin);
    if (st != ippStsNoErr) return st;
    *pIndx = stats::FirstIndexOf(pSrc, len, *pMin);
    return ippStsNoErr;
}
namespace {
// Maximum counterpart of ippsMinIndx_32f, shared by both element types, with the same order of
// checks and the same rule for duplicates.
template <class T>
IppStatus StatsMaxIndx(const T* pSrc, int len, T* pMax, int* pIndx) {
    if (pIndx == nullptr) return ippStsNullPtrErr;
    const IppStatus st = Max(pSrc, len, pMax);
    if (st != ippStsNoErr) return st;
    *pIndx = stats::FirstIndexOf(pSrc, len, *pMax);
    return ippStsNoErr;
}
}  // namespace
extern "C" IppStatus ippsMaxIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax, int* pIndx) {
    return StatsMaxIndx(pSrc, len, pMax, pIndx);
}
extern "C" IppStatus ippsMaxIndx_64f(const Ipp64f* pSrc, int len, Ipp64f* pMax, int* pIndx) {
    return StatsMaxIndx(pSrc, len, pMax, pIndx);
}

// One pass finds both values, then one search for each finds its first position. For 7, 2, 7, 2
// the minimum is at 1 and the maximum at 0; if all elements are equal, both indices are 0. The
// value outputs are written before the searches read the run, so they must lie outside it.
extern "C" IppStatus ippsMinMaxIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin, int* pMinIndx,
                                        Ipp32s* pMax, int* pMaxIndx) {
    if (pMinIndx == nullptr || pMaxIndx == nullptr) return ippStsNullPtrErr;
    const IppStatus st = MinMax(pSrc, len, pMin, pMax);
    if (st != ippStsNoErr) return st;
    *pMinIndx = stats::FirstIndexOf(pSrc, len, *pMin);
    *pMaxIndx = stats::FirstIndexOf(pSrc, len, *pMax);
    return ippStsNoErr;
}

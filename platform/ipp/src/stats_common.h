// Run-level kernels shared by the statistics families (signal and image sums,
// norms, extrema): written once here and called per row by the image functions.
//
// Floating-point runs are reduced in independent lanes that are combined at the end,
// so g++ vectorises them without reassociating anything it was not told to: the
// result is deterministic for a given run. Minimum and maximum searches
// skip NaN elements; a run of NaN only gives NaN.
#ifndef KRT_IPP_STATS_COMMON_H
#define KRT_IPP_STATS_COMMON_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ipp_internal.h"

namespace krt::ipp::stats {

inline constexpr int kLanes = 8;

// One source region and one output pointer.
inline IppStatus CheckSrc(const void* src, int step, IppiSize roi, const void* out) {
    if (src == nullptr || out == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (step <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// NaN test that integer types compile to false.
template <class T>
inline bool IsNaN(T v) {
    if constexpr (std::is_floating_point_v<T>) return std::isnan(v);
    else return false;
}

// Exact integer accumulator of a run of T, or double for floating point.
template <class T>
using SumAcc = std::conditional_t<std::is_floating_point_v<T>, double,
                                  std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>>;

// Sum of n elements. Integer runs are exact: narrow types add in 32-bit chunks
// short enough never to overflow, which vectorises well; floating point adds in
// double lanes.
template <class T>
inline SumAcc<T> SumRun(const T* p, int n) {
    if constexpr (std::is_floating_point_v<T>) {
        double lane[kLanes] = {};
        int i = 0;
        for (; i + kLanes <= n; i += kLanes)
            for (int j = 0; j < kLanes; ++j) lane[j] += static_cast<double>(p[i + j]);
        for (; i < n; ++i) lane[0] += static_cast<double>(p[i]);
        return ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
    } else if constexpr (sizeof(T) <= 2) {
        using Chunk = std::conditional_t<std::is_signed_v<T>, std::int32_t, std::uint32_t>;
        constexpr int kChunk = 32768;  // 32768 x 65535 < 2^31
        SumAcc<T> total = 0;
        for (int start = 0; start < n; start += kChunk) {
            const int end = n - start < kChunk ? n : start + kChunk;
            Chunk s = 0;
            for (int i = start; i < end; ++i) s += static_cast<Chunk>(p[i]);
            total += s;
        }
        return total;
    } else {
        SumAcc<T> s = 0;
        for (int i = 0; i < n; ++i) s += static_cast<SumAcc<T>>(p[i]);
        return s;
    }
}

// Smallest and largest of n >= 1 elements (NaN skipped; all NaN gives NaN, NaN).
template <class T>
inline void MinMaxRun(const T* p, int n, T& mn, T& mx) {
    if constexpr (std::is_floating_point_v<T>) {
        // 16-byte vectors of lanes; the selects keep the running value for NaN.
        using V [[gnu::vector_size(16)]] = T;
        constexpr int kV = static_cast<int>(sizeof(V) / sizeof(T));
        V lo, hi;
        for (int j = 0; j < kV; ++j) {
            lo[j] = std::numeric_limits<T>::infinity();
            hi[j] = -std::numeric_limits<T>::infinity();
        }
        int i = 0;
        for (; i + kV <= n; i += kV) {
            V v;
            std::memcpy(&v, p + i, sizeof v);
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        T a = lo[0], b = hi[0];
        for (int j = 1; j < kV; ++j) {
            a = lo[j] < a ? lo[j] : a;
            b = hi[j] > b ? hi[j] : b;
        }
        for (; i < n; ++i) {
            const T v = p[i];
            a = v < a ? v : a;
            b = v > b ? v : b;
        }
        if (a > b) a = b = std::numeric_limits<T>::quiet_NaN();  // nothing but NaN
        mn = a;
        mx = b;
    } else {
        T a = p[0], b = p[0];
        for (int i = 1; i < n; ++i) {
            const T v = p[i];
            a = v < a ? v : a;
            b = v > b ? v : b;
        }
        mn = a;
        mx = b;
    }
}

// Index of the first element equal to v (0 when none, e.g. v is NaN).
template <class T>
inline int FirstIndexOf(const T* p, int n, T v) {
    for (int i = 0; i < n; ++i)
        if (p[i] == v) return i;
    return 0;
}

// Norm sums of a run of values f(i) (element or difference), i < n:
// largest |x|, sum |x| and sum x^2, exact for integer values. A NaN makes all
// three NaN.
template <class A>
struct NormSums {
    A inf = 0;
    A l1 = 0;
    A l2 = 0;
};

// Integer values: |x| fits in 32 bits, squares in 64.
template <class F>
inline void AddNormInt(F f, int n, NormSums<std::uint64_t>& s) {
    std::uint64_t inf = s.inf, l1 = 0, l2 = 0;
    for (int i = 0; i < n; ++i) {
        const std::int64_t x = f(i);
        const std::uint64_t a = static_cast<std::uint64_t>(x < 0 ? -x : x);
        inf = a > inf ? a : inf;
        l1 += a;
        l2 += a * a;
    }
    s.inf = inf;
    s.l1 += l1;
    s.l2 += l2;
}

// Floating-point values, in double lanes.
template <class F>
inline void AddNormFloat(F f, int n, NormSums<double>& s) {
    double inf[kLanes] = {}, l1[kLanes] = {}, l2[kLanes] = {};
    bool nan[kLanes] = {};
    int i = 0;
    for (; i + kLanes <= n; i += kLanes)
        for (int j = 0; j < kLanes; ++j) {
            const double x = f(i + j);
            const double a = std::fabs(x);
            inf[j] = a > inf[j] ? a : inf[j];
            nan[j] |= (x != x);
            l1[j] += a;
            l2[j] += x * x;
        }
    for (; i < n; ++i) {
        const double x = f(i);
        const double a = std::fabs(x);
        inf[0] = a > inf[0] ? a : inf[0];
        nan[0] |= (x != x);
        l1[0] += a;
        l2[0] += x * x;
    }
    double m = s.inf;
    bool anyNan = s.inf != s.inf;
    for (int j = 0; j < kLanes; ++j) {
        m = inf[j] > m ? inf[j] : m;
        anyNan |= nan[j];
    }
    s.inf = anyNan ? std::numeric_limits<double>::quiet_NaN() : m;
    s.l1 += ((l1[0] + l1[1]) + (l1[2] + l1[3])) + ((l1[4] + l1[5]) + (l1[6] + l1[7]));
    s.l2 += ((l2[0] + l2[1]) + (l2[2] + l2[3])) + ((l2[4] + l2[5]) + (l2[6] + l2[7]));
}

}  // namespace krt::ipp::stats

#endif  // KRT_IPP_STATS_COMMON_H

// Level look-up tables of 16-bit images (ippiLUT, ippiLUT_Linear, ippiLUT_Cubic):
// the levels cut the value axis into intervals and each interval maps its pixels by
// a constant, a line or a cubic. Every 16-bit value is mapped once into a table of
// 65536 entries, then the image is read through it, so the cost per pixel does not
// depend on the number of levels.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "ipp_internal.h"

namespace krt::ipp {

namespace {

enum class LevelKind { kPlain, kLinear, kCubic };

// Rounded to nearest (halves away from zero) and saturated to T.
template <class T>
T RoundToType(double v) {
    constexpr double lo = std::numeric_limits<T>::min();
    constexpr double hi = std::numeric_limits<T>::max();
    const double r = std::round(v);
    if (r <= lo) return std::numeric_limits<T>::min();
    if (r >= hi) return std::numeric_limits<T>::max();
    return static_cast<T>(r);
}

// The cubic (or lower-degree) Lagrange polynomial through the points of interval k's
// window, evaluated at v.
double CubicAt(const Ipp32s* values, const Ipp32s* levels, int nLevels, int k, double v) {
    const int m = std::min(4, nLevels);
    const int j0 = std::clamp(k - 1, 0, nLevels - m);
    double sum = 0.0;
    for (int a = j0; a < j0 + m; ++a) {
        double term = values[a];
        for (int b = j0; b < j0 + m; ++b) {
            if (b == a) continue;
            term *= (v - levels[b]) / (static_cast<double>(levels[a]) - levels[b]);
        }
        sum += term;
    }
    return sum;
}

template <class T, LevelKind K>
IppStatus LevelLut(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const Ipp32s* values,
                   const Ipp32s* levels, int nLevels) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (values == nullptr || levels == nullptr) return ippStsNullPtrErr;
    if (nLevels < 2) return ippStsSizeErr;
    constexpr int lo = std::numeric_limits<T>::min();
    constexpr int hi = std::numeric_limits<T>::max();
    std::vector<T> table;
    try {
        table.resize(static_cast<std::size_t>(hi - lo + 1));
    } catch (const std::bad_alloc&) {
        return ippStsNoMemErr;
    }
    for (int v = lo; v <= hi; ++v) table[v - lo] = static_cast<T>(v);
    for (int k = 0; k + 1 < nLevels; ++k) {
        const std::int64_t from = std::max<std::int64_t>(levels[k], lo);
        const std::int64_t to = std::min<std::int64_t>(levels[k + 1], static_cast<std::int64_t>(hi) + 1);
        for (std::int64_t v = from; v < to; ++v) {
            T out;
            if constexpr (K == LevelKind::kPlain) {
                out = RoundToType<T>(values[k]);
            } else if constexpr (K == LevelKind::kLinear) {
                const double slope = (static_cast<double>(values[k + 1]) - values[k]) /
                                     (static_cast<double>(levels[k + 1]) - levels[k]);
                out = RoundToType<T>(values[k] + (static_cast<double>(v) - levels[k]) * slope);
            } else {
                out = RoundToType<T>(CubicAt(values, levels, nLevels, k, static_cast<double>(v)));
            }
            table[static_cast<std::size_t>(v - lo)] = out;
        }
    }
    for (int y = 0; y < roi.height; ++y) {
        const T* s = Row(src, srcStep, y);
        T* d = Row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) d[x] = table[static_cast<int>(s[x]) - lo];
    }
    return ippStsNoErr;
}

}  // namespace

}  // namespace krt::ipp

#define KRT_DEF_LUT(NAME, S, T, KIND)                                                                    \
    extern "C" IppStatus NAME##_##S##_C1R(const T* pSrc, int srcStep, T* pDst, int dstStep,              \
                                          IppiSize roiSize, const Ipp32s* pValues, const Ipp32s* pLevels, \
                                          int nLevels) {                                                 \
        return krt::ipp::LevelLut<T, krt::ipp::LevelKind::KIND>(pSrc, srcStep, pDst, dstStep, roiSize,    \
                                                                 pValues, pLevels, nLevels);             \
    }
#define KRT_LUT_TYPES(X, NAME, KIND) X(NAME, 16s, Ipp16s, KIND) X(NAME, 16u, Ipp16u, KIND)
KRT_LUT_TYPES(KRT_DEF_LUT, ippiLUT, kPlain)
KRT_LUT_TYPES(KRT_DEF_LUT, ippiLUT_Linear, kLinear)
KRT_LUT_TYPES(KRT_DEF_LUT, ippiLUT_Cubic, kCubic)

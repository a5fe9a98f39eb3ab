// Image extrema over a one-channel region: row-by-row folds of the run kernel of
// stats_common.h (NaN skipped; a region of NaN only gives NaN). Positions are the
// first in row order.
#include <cmath>
#include <limits>

#include "stats_common.h"

namespace krt::ipp {
namespace {

using stats::CheckSrc;

// Extrema of the region; *mn, *mx are NaN only when every element is NaN.
template <class T>
void MinMaxImage(const T* src, int step, IppiSize roi, T& mn, T& mx) {
    stats::MinMaxRun(src, roi.width, mn, mx);
    for (int y = 1; y < roi.height; ++y) {
        T a, b;
        stats::MinMaxRun(Row(src, step, y), roi.width, a, b);
        // A NaN running value (all NaN so far) gives way to anything.
        mn = (a < mn || stats::IsNaN(mn)) ? a : mn;
        mx = (b > mx || stats::IsNaN(mx)) ? b : mx;
    }
}

// First position (x, y) of value v; (0, 0) when there is none.
template <class T>
IppiPoint FindFirst(const T* src, int step, IppiSize roi, T v) {
    for (int y = 0; y < roi.height; ++y) {
        const T* r = Row(src, step, y);
        for (int x = 0; x < roi.width; ++x)
            if (r[x] == v) return IppiPoint{x, y};
    }
    return IppiPoint{0, 0};
}

template <class T>
IppStatus Min(const T* src, int step, IppiSize roi, T* mn) {
    const IppStatus st = CheckSrc(src, step, roi, mn);
    if (st != ippStsNoErr) return st;
    T mx;
    MinMaxImage(src, step, roi, *mn, mx);
    return ippStsNoErr;
}

template <class T>
IppStatus Max(const T* src, int step, IppiSize roi, T* mx) {
    const IppStatus st = CheckSrc(src, step, roi, mx);
    if (st != ippStsNoErr) return st;
    T mn;
    MinMaxImage(src, step, roi, mn, *mx);
    return ippStsNoErr;
}

template <class T>
IppStatus MinMax(const T* src, int step, IppiSize roi, T* mn, T* mx) {
    if (mx == nullptr) return ippStsNullPtrErr;
    const IppStatus st = CheckSrc(src, step, roi, mn);
    if (st != ippStsNoErr) return st;
    MinMaxImage(src, step, roi, *mn, *mx);
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

#define KRT_DEF_MIN(S, T)                                                                       \
    extern "C" IppStatus ippiMin_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize, T* pMin) { \
        return Min(pSrc, srcStep, roiSize, pMin);                                               \
    }
#define KRT_DEF_MAX(S, T)                                                                       \
    extern "C" IppStatus ippiMax_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize, T* pMax) { \
        return Max(pSrc, srcStep, roiSize, pMax);                                               \
    }
#define KRT_DEF_MINMAX(S, T)                                                                    \
    extern "C" IppStatus ippiMinMax_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize,     \
                                              T* pMin, T* pMax) {                               \
        return MinMax(pSrc, srcStep, roiSize, pMin, pMax);                                      \
    }
KRT_DEF_MIN(8u, Ipp8u)
KRT_DEF_MIN(16s, Ipp16s)
KRT_DEF_MIN(32f, Ipp32f)
KRT_DEF_MAX(8u, Ipp8u)
KRT_DEF_MAX(16u, Ipp16u)
KRT_DEF_MAX(32f, Ipp32f)
KRT_DEF_MINMAX(8u, Ipp8u)
KRT_DEF_MINMAX(16s, Ipp16s)
KRT_DEF_MINMAX(16u, Ipp16u)
KRT_DEF_MINMAX(32f, Ipp32f)

extern "C" IppStatus ippiMaxIndx_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize,
                                         Ipp32f* pMax, int* pIndexX, int* pIndexY) {
    if (pIndexX == nullptr || pIndexY == nullptr) return ippStsNullPtrErr;
    const IppStatus st = Max(pSrc, srcStep, roiSize, pMax);
    if (st != ippStsNoErr) return st;
    const IppiPoint p = FindFirst(pSrc, srcStep, roiSize, *pMax);
    *pIndexX = p.x;
    *pIndexY = p.y;
    return ippStsNoErr;
}

extern "C" IppStatus ippiMinMaxIndx_8s_C1R(const Ipp8s* pSrc, int srcStep, IppiSize roiSize,
                                           Ipp32f* pMinVal, Ipp32f* pMaxVal, IppiPoint* pMinIndex,
                                           IppiPoint* pMaxIndex) {
    if (pMaxVal == nullptr || pMinIndex == nullptr || pMaxIndex == nullptr) return ippStsNullPtrErr;
    Ipp8s mn, mx;
    const IppStatus st = MinMax(pSrc, srcStep, roiSize, pMinVal != nullptr ? &mn : nullptr, &mx);
    if (st != ippStsNoErr) return st;
    *pMinVal = mn;
    *pMaxVal = mx;
    *pMinIndex = FindFirst(pSrc, srcStep, roiSize, mn);
    *pMaxIndex = FindFirst(pSrc, srcStep, roiSize, mx);
    return ippStsNoErr;
}

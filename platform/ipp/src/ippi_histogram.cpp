// ippiHistogramRange: counts of region elements between ascending levels. A value v
// falls in bin k when levels[k] <= v < levels[k + 1]; values outside the levels and
// NaN are not counted. 8-bit images count every value into four interleaved counters
// and add each value's count to its bin at the end; 16-bit images map values to bins
// through a table built once per call and count into four interleaved counters;
// single-precision images search the levels per element.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "ipp_internal.h"
#include "stats_common.h"

namespace krt::ipp {
namespace {

template <class T, class L>
IppStatus HistogramRange(const T* src, int step, IppiSize roi, Ipp32s* hist, const L* levels,
                         int nLevels) {
    if (src == nullptr || hist == nullptr || levels == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0 || nLevels < 2) return ippStsSizeErr;
    if (step <= 0) return ippStsStepErr;
    for (int k = 0; k < nLevels; ++k)
        if (stats::IsNaN(levels[k]) || (k > 0 && levels[k] < levels[k - 1])) return ippStsRangeErr;
    for (int k = 0; k + 1 < nLevels; ++k) hist[k] = 0;
    if constexpr (sizeof(T) <= 2 && std::is_integral_v<T>) {
        // 8- and 16-bit values: one table from value to bin, built once per call from
        // the levels.
        constexpr long long lowest = std::numeric_limits<T>::min();
        constexpr long long highest = std::numeric_limits<T>::max();
        std::vector<int> bin(static_cast<std::size_t>(highest - lowest + 1), -1);
        for (int k = 0; k + 1 < nLevels; ++k) {
            const long long from = std::max<long long>(levels[k], lowest);
            const long long to = std::min<long long>(levels[k + 1], highest + 1);
            for (long long v = from; v < to; ++v) bin[static_cast<std::size_t>(v - lowest)] = k;
        }
        const std::size_t bins = static_cast<std::size_t>(nLevels) - 1;
        if constexpr (sizeof(T) == 1) {
            // 8-bit values: four counters per value (4 KiB), taken in turn, so that an
            // element costs no look-up of its bin; each value's count goes to its bin
            // at the end.
            std::vector<Ipp32s> byValue(4 * 256, 0);
            Ipp32s* v0 = byValue.data();
            Ipp32s* v1 = v0 + 256;
            Ipp32s* v2 = v1 + 256;
            Ipp32s* v3 = v2 + 256;
            for (int y = 0; y < roi.height; ++y) {
                const T* r = Row(src, step, y);
                int x = 0;
                for (; x + 4 <= roi.width; x += 4) {
                    ++v0[static_cast<int>(r[x]) - lowest];
                    ++v1[static_cast<int>(r[x + 1]) - lowest];
                    ++v2[static_cast<int>(r[x + 2]) - lowest];
                    ++v3[static_cast<int>(r[x + 3]) - lowest];
                }
                for (; x < roi.width; ++x) ++v0[static_cast<int>(r[x]) - lowest];
            }
            for (int v = 0; v < 256; ++v) {
                const int k = bin[static_cast<std::size_t>(v)];
                if (k >= 0) hist[k] += v0[v] + v1[v] + v2[v] + v3[v];
            }
            return ippStsNoErr;
        }
        // Four counters taken in turn (up to 4096 bins; one above), so that runs of
        // equal values do not wait on one counter; values without a bin count into a
        // spare slot. Added up at the end.
        const std::size_t stride = bins + 1;
        const std::size_t laneCount = bins <= 4096 ? 4 : 1;
        std::vector<Ipp32s> lanes(laneCount * stride, 0);
        for (long long v = lowest; v <= highest; ++v) {
            int& k = bin[static_cast<std::size_t>(v - lowest)];
            if (k < 0) k = static_cast<int>(bins);
        }
        const int* table = bin.data() - lowest;
        Ipp32s* l0 = lanes.data();
        Ipp32s* l1 = laneCount == 4 ? l0 + stride : l0;
        Ipp32s* l2 = laneCount == 4 ? l1 + stride : l0;
        Ipp32s* l3 = laneCount == 4 ? l2 + stride : l0;
        for (int y = 0; y < roi.height; ++y) {
            const T* r = Row(src, step, y);
            int x = 0;
            for (; x + 4 <= roi.width; x += 4) {
                ++l0[table[r[x]]];
                ++l1[table[r[x + 1]]];
                ++l2[table[r[x + 2]]];
                ++l3[table[r[x + 3]]];
            }
            for (; x < roi.width; ++x) ++l0[table[r[x]]];
        }
        for (std::size_t k = 0; k < bins; ++k)
            hist[k] = laneCount == 4 ? l0[k] + l1[k] + l2[k] + l3[k] : l0[k];
        return ippStsNoErr;
    }
    const L* end = levels + nLevels;
    for (int y = 0; y < roi.height; ++y) {
        const T* r = Row(src, step, y);
        for (int x = 0; x < roi.width; ++x) {
            const T v = r[x];
            if (stats::IsNaN(v) || v < levels[0] || !(v < levels[nLevels - 1])) continue;
            // First level above v; the bin is the one below it.
            const L* above = std::upper_bound(levels, end, v);
            ++hist[(above - levels) - 1];
        }
    }
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_HISTOGRAM_RANGE(S, T, L)                                                        \
    extern "C" IppStatus ippiHistogramRange_##S##_C1R(const T* pSrc, int srcStep,               \
                                                      IppiSize roiSize, Ipp32s* pHist,          \
                                                      const L* pLevels, int nLevels) {          \
        return krt::ipp::HistogramRange(pSrc, srcStep, roiSize, pHist, pLevels, nLevels);       \
    }
KRT_DEF_HISTOGRAM_RANGE(8u, Ipp8u, Ipp32s)
KRT_DEF_HISTOGRAM_RANGE(16s, Ipp16s, Ipp32s)
KRT_DEF_HISTOGRAM_RANGE(16u, Ipp16u, Ipp32s)
KRT_DEF_HISTOGRAM_RANGE(32f, Ipp32f, Ipp32f)

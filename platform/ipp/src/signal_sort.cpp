// ippsSortIndexAscend / ippsSortIndexDescend: sort a vector in place and write, for
// each position of the sorted order, the position the element had before. Equal
// values keep their original order (stable). NaN counts as larger than every number,
// so it goes last in ascending and first in descending order.
#include <algorithm>
#include <cmath>
#include <new>
#include <numeric>
#include <type_traits>
#include <vector>

#include "ipp_internal.h"

namespace krt::ipp {

template <class T>
inline bool Less(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a)) return false;
        if (std::isnan(b)) return true;
    }
    return a < b;
}

template <class T, bool Descending>
IppStatus SortIndex(T* values, int* index, int len) {
    if (values == nullptr || index == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    try {
        const std::vector<T> old(values, values + len);
        std::iota(index, index + len, 0);
        std::stable_sort(index, index + len, [&old](int a, int b) {
            return Descending ? Less(old[b], old[a]) : Less(old[a], old[b]);
        });
        for (int i = 0; i < len; ++i) values[i] = old[index[i]];
    } catch (const std::bad_alloc&) {
        return ippStsNoMemErr;
    }
    return ippStsNoErr;
}

// Plain ascending sort in place (no index). Integers only: the order is total.
template <class T>
IppStatus SortAscend(T* values, int len) {
    if (values == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    std::sort(values, values + len);
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_DEF_SORT_INDEX(S, T)                                                       \
    extern "C" IppStatus ippsSortIndexAscend_##S##_I(T* pSrcDst, int* pDstIdx, int len) {  \
        return krt::ipp::SortIndex<T, false>(pSrcDst, pDstIdx, len);                   \
    }                                                                                  \
    extern "C" IppStatus ippsSortIndexDescend_##S##_I(T* pSrcDst, int* pDstIdx, int len) { \
        return krt::ipp::SortIndex<T, true>(pSrcDst, pDstIdx, len);                    \
    }
KRT_DEF_SORT_INDEX(32s, Ipp32s)
KRT_DEF_SORT_INDEX(32f, Ipp32f)
KRT_DEF_SORT_INDEX(64f, Ipp64f)

extern "C" IppStatus ippsSortAscend_32s_I(Ipp32s* pSrcDst, int len) {
    return krt::ipp::SortAscend(pSrcDst, len);
}

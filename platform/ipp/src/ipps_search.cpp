// Value searches over runs (first or last element equal to a value) and the
// replacement of one value by another. The forward search is the library's
// workhorse for sparse binary images, so it runs on the C library's byte search
// for bytes; the other searches are plain loops.
#include <cstring>

#include "arith_kernels.h"
#include "ipps_search.h"

namespace krt::ipp {
namespace {

inline IppStatus CheckSearch(const void* src, int len, int* index) {
    if (index == nullptr) return ippStsNullPtrErr;
    *index = -1;
    if (len < 0) return ippStsSizeErr;
    if (len > 0 && src == nullptr) return ippStsNullPtrErr;
    return ippStsNoErr;
}

template <class T>
IppStatus Find(const T* src, int len, T value, int* index) {
    const IppStatus st = CheckSearch(src, len, index);
    if (st != ippStsNoErr || len == 0) return st;
    if constexpr (sizeof(T) == 1) {
        const void* hit = std::memchr(src, value, static_cast<std::size_t>(len));
        if (hit != nullptr) *index = static_cast<int>(static_cast<const T*>(hit) - src);
    } else {
        for (int i = 0; i < len; ++i)
            if (src[i] == value) {
                *index = i;
                break;
            }
    }
    return ippStsNoErr;
}

template <class T>
IppStatus FindRev(const T* src, int len, T value, int* index) {
    const IppStatus st = CheckSearch(src, len, index);
    if (st != ippStsNoErr) return st;
    for (int i = len - 1; i >= 0; --i)
        if (src[i] == value) {
            *index = i;
            break;
        }
    return ippStsNoErr;
}

template <class T>
IppStatus Replace(const T* src, T* dst, int len, T oldValue, T newValue) {
    return CheckedRun1(src, dst, len, [oldValue, newValue](T v) { return v == oldValue ? newValue : v; });
}

}  // namespace
}  // namespace krt::ipp

using namespace krt::ipp;

extern "C" IppStatus ippsFindC_8u(const Ipp8u* pSrc, int len, Ipp8u valFind, int* pIndex) {
    return Find(pSrc, len, valFind, pIndex);
}
extern "C" IppStatus ippsFindC_16u(const Ipp16u* pSrc, int len, Ipp16u valFind, int* pIndex) {
    return Find(pSrc, len, valFind, pIndex);
}
extern "C" IppStatus ippsFindRevC_8u(const Ipp8u* pSrc, int len, Ipp8u valFind, int* pIndex) {
    return FindRev(pSrc, len, valFind, pIndex);
}
extern "C" IppStatus ippsReplaceC_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len, Ipp8u oldVal, Ipp8u newVal) {
    return Replace(pSrc, pDst, len, oldVal, newVal);
}

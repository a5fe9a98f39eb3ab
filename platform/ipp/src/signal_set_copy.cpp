// ippsSet and ippsCopy: fill and copy runs of elements. Copies of overlapping runs
// behave as if the source were first copied to a buffer.
#include <cstring>

#include "ipp_internal.h"

namespace krt::ipp {

template <class T>
IppStatus Set(T value, T* dst, int len) {
    if (dst == nullptr) return ippStsNullPtrErr;
    if (len <= 0) return ippStsSizeErr;
    for (int i = 0; i < len; ++i) dst[i] = value;
    return ippStsNoErr;
}

template <class T>
IppStatus Copy(const T* src, T* dst, int len) {
    const IppStatus st = CheckRun(src, dst, len);
    if (st != ippStsNoErr) return st;
    std::memmove(dst, src, static_cast<std::size_t>(len) * sizeof(T));
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_DEF_SET(S, T) \
    extern "C" IppStatus ippsSet_##S(T val, T* pDst, int len) { return krt::ipp::Set<T>(val, pDst, len); }
KRT_IPP_SET_COPY_TYPES(KRT_DEF_SET)

#define KRT_DEF_COPY(S, T)                                                  \
    extern "C" IppStatus ippsCopy_##S(const T* pSrc, T* pDst, int len) {    \
        return krt::ipp::Copy<T>(pSrc, pDst, len);                          \
    }
KRT_IPP_SET_COPY_TYPES(KRT_DEF_COPY)

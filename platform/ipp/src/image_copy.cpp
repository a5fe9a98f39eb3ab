// ippiCopy: copy a region of C samples per pixel, writing the first W of them
// (W = C except AC4R, which leaves the destination's alpha sample untouched).
#include <cstring>

#include "ipp_internal.h"

namespace krt::ipp {

template <class T, int C, int W>
IppStatus CopyImage(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    for (int y = 0; y < roi.height; ++y) {
        const T* s = Row(src, srcStep, y);
        T* d = Row(dst, dstStep, y);
        if constexpr (W == C) {
            std::memmove(d, s, static_cast<std::size_t>(roi.width) * C * sizeof(T));
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < W; ++c) d[x * C + c] = s[x * C + c];
        }
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp

#define KRT_DEF_IMAGE_COPY(S, T, V, C, W)                                              \
    extern "C" IppStatus ippiCopy_##S##_##V(const T* pSrc, int srcStep, T* pDst,       \
                                            int dstStep, IppiSize roiSize) {           \
        return krt::ipp::CopyImage<T, C, W>(pSrc, srcStep, pDst, dstStep, roiSize);    \
    }
KRT_IPP_IMAGE_COPY_TYPES(KRT_DEF_IMAGE_COPY)

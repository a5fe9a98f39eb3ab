// ippiCopy: region copies, with the channel rearrangements of the copy variants.
//
//   CopyImage<T, SC, DC, W>  pixels of SC samples to pixels of DC samples, writing the
//                            first W samples of each destination pixel from the first
//                            W of the source pixel (C1R/C3R/C4R: SC = DC = W; AC4R:
//                            4, 4, 3; C3C1R: 3, 1, 1 -- the source pointer names the
//                            channel; C1C3R: 1, 3, 1 -- the destination pointer names
//                            the channel; AC4C3R: 4, 3, 3; C3AC4R: 3, 4, 3).
//   SplitImage<T, N>         N interleaved samples to N planes (C3P3R, C4P4R).
//   MergeImage<T, N>         N planes to N interleaved samples (P3C3R, P4C4R).
//                            Both row by row through the vector rows of copy_kernels.h.
//   CopyMasked<T, C, W>      like CopyImage<T, C, C, W> where the mask byte is not 0.
#include <cstring>
#include <initializer_list>

#include "copy_kernels.h"
#include "ipp_internal.h"

namespace krt::ipp {

template <class T, int SC, int DC, int W>
IppStatus CopyImage(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi) {
    const IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    for (int y = 0; y < roi.height; ++y) {
        const T* s = Row(src, srcStep, y);
        T* d = Row(dst, dstStep, y);
        if constexpr (SC == DC && DC == W) {
            std::memmove(d, s, static_cast<std::size_t>(roi.width) * SC * sizeof(T));
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < W; ++c) d[x * DC + c] = s[x * SC + c];
        }
    }
    return ippStsNoErr;
}

// Checks of a planar argument: the pointer array and every plane pointer.
template <class P, int N>
inline bool HasNullPlane(const P* const* planes) {
    if (planes == nullptr) return true;
    for (int i = 0; i < N; ++i)
        if (planes[i] == nullptr) return true;
    return false;
}

template <class T, int N>
IppStatus SplitImage(const T* src, int srcStep, T* const* dst, int dstStep, IppiSize roi) {
    if (src == nullptr || HasNullPlane<T, N>(dst)) return ippStsNullPtrErr;
    const IppStatus st = CheckRegion(src, srcStep, dst[0], dstStep, roi);
    if (st != ippStsNoErr) return st;
    for (int y = 0; y < roi.height; ++y) {
        T* d[N];
        for (int c = 0; c < N; ++c) d[c] = Row(dst[c], dstStep, y);
        SplitRowVector(Row(src, srcStep, y), d, N, static_cast<std::size_t>(roi.width));
    }
    return ippStsNoErr;
}

template <class T, int N>
IppStatus MergeImage(const T* const* src, int srcStep, T* dst, int dstStep, IppiSize roi) {
    if (dst == nullptr || HasNullPlane<T, N>(src)) return ippStsNullPtrErr;
    const IppStatus st = CheckRegion(src[0], srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    for (int y = 0; y < roi.height; ++y) {
        const T* s[N];
        for (int c = 0; c < N; ++c) s[c] = Row(src[c], srcStep, y);
        MergeRowVector(s, Row(dst, dstStep, y), N, static_cast<std::size_t>(roi.width));
    }
    return ippStsNoErr;
}

template <class T, int C, int W>
IppStatus CopyMasked(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi,
                     const Ipp8u* mask, int maskStep) {
    if (mask == nullptr) return ippStsNullPtrErr;
    IppStatus st = CheckRegion(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (maskStep <= 0) return ippStsStepErr;
    for (int y = 0; y < roi.height; ++y) {
        const T* s = Row(src, srcStep, y);
        T* d = Row(dst, dstStep, y);
        const Ipp8u* m = Row(mask, maskStep, y);
        for (int x = 0; x < roi.width; ++x)
            if (m[x] != 0)
                for (int c = 0; c < W; ++c) d[x * C + c] = s[x * C + c];
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp

// Same-layout copies (C1R, C3R, C4R, AC4R) of 8u, 16s, 32f: the shared table.
#define KRT_DEF_IMAGE_COPY(S, T, V, C, W)                                              \
    extern "C" IppStatus ippiCopy_##S##_##V(const T* pSrc, int srcStep, T* pDst,       \
                                            int dstStep, IppiSize roiSize) {           \
        return krt::ipp::CopyImage<T, C, C, W>(pSrc, srcStep, pDst, dstStep, roiSize); \
    }
KRT_IPP_IMAGE_COPY_TYPES(KRT_DEF_IMAGE_COPY)

// Channel rearrangements: X(suffix, type, variant, source samples, destination samples,
// samples written).
#define KRT_IPP_COPY_CONVERT_CHANNELS(X, S, T)                                  \
    X(S, T, C3C1R, 3, 1, 1) X(S, T, C4C1R, 4, 1, 1) X(S, T, C1C3R, 1, 3, 1)    \
    X(S, T, C1C4R, 1, 4, 1) X(S, T, AC4C3R, 4, 3, 3) X(S, T, C3AC4R, 3, 4, 3)
#define KRT_DEF_COPY_CONVERT(S, T, V, SC, DC, W)                                        \
    extern "C" IppStatus ippiCopy_##S##_##V(const T* pSrc, int srcStep, T* pDst,        \
                                            int dstStep, IppiSize roiSize) {            \
        return krt::ipp::CopyImage<T, SC, DC, W>(pSrc, srcStep, pDst, dstStep, roiSize); \
    }
KRT_IPP_COPY_CONVERT_CHANNELS(KRT_DEF_COPY_CONVERT, 8u, Ipp8u)
KRT_IPP_COPY_CONVERT_CHANNELS(KRT_DEF_COPY_CONVERT, 16s, Ipp16s)
KRT_IPP_COPY_CONVERT_CHANNELS(KRT_DEF_COPY_CONVERT, 32f, Ipp32f)
KRT_DEF_COPY_CONVERT(32s, Ipp32s, C1R, 1, 1, 1)

// Interleaved to planar and back: X(suffix, type, planes).
#define KRT_DEF_COPY_PLANAR(S, T, N)                                                      \
    extern "C" IppStatus ippiCopy_##S##_C##N##P##N##R(const T* pSrc, int srcStep,         \
                                                      T* const pDst[N], int dstStep,      \
                                                      IppiSize roiSize) {                 \
        return krt::ipp::SplitImage<T, N>(pSrc, srcStep, pDst, dstStep, roiSize);         \
    }                                                                                     \
    extern "C" IppStatus ippiCopy_##S##_P##N##C##N##R(const T* const pSrc[N], int srcStep, \
                                                      T* pDst, int dstStep,               \
                                                      IppiSize roiSize) {                 \
        return krt::ipp::MergeImage<T, N>(pSrc, srcStep, pDst, dstStep, roiSize);         \
    }
KRT_DEF_COPY_PLANAR(8u, Ipp8u, 3)
KRT_DEF_COPY_PLANAR(8u, Ipp8u, 4)
KRT_DEF_COPY_PLANAR(16s, Ipp16s, 3)
KRT_DEF_COPY_PLANAR(32f, Ipp32f, 3)
KRT_DEF_COPY_PLANAR(32s, Ipp32s, 3)

// Masked copies: X(suffix, type, variant, samples, samples written).
#define KRT_DEF_COPY_MASKED(S, T, V, C, W)                                                 \
    extern "C" IppStatus ippiCopy_##S##_##V(const T* pSrc, int srcStep, T* pDst,           \
                                            int dstStep, IppiSize roiSize,                 \
                                            const Ipp8u* pMask, int maskStep) {            \
        return krt::ipp::CopyMasked<T, C, W>(pSrc, srcStep, pDst, dstStep, roiSize, pMask, \
                                             maskStep);                                    \
    }
KRT_DEF_COPY_MASKED(8u, Ipp8u, C1MR, 1, 1)
KRT_DEF_COPY_MASKED(8u, Ipp8u, C3MR, 3, 3)
KRT_DEF_COPY_MASKED(8u, Ipp8u, C4MR, 4, 4)
KRT_DEF_COPY_MASKED(8u, Ipp8u, AC4MR, 4, 3)

// ippiSwapChannels_8u_C3IR: channel c of every pixel becomes the old channel order[c].
// An order entry outside 0..2 gives ippStsChannelErr and nothing is written.
extern "C" IppStatus ippiSwapChannels_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,
                                              const int dstOrder[3]) {
    if (pSrcDst == nullptr || dstOrder == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    if (srcDstStep <= 0) return ippStsStepErr;
    const int o0 = dstOrder[0], o1 = dstOrder[1], o2 = dstOrder[2];
    for (int c : {o0, o1, o2})
        if (c < 0 || c > 2) return ippStsChannelErr;
    for (int y = 0; y < roiSize.height; ++y) {
        Ipp8u* p = krt::ipp::Row(pSrcDst, srcDstStep, y);
        for (int x = 0; x < roiSize.width; ++x, p += 3) {
            const Ipp8u v[3] = {p[0], p[1], p[2]};
            p[0] = v[o0];
            p[1] = v[o1];
            p[2] = v[o2];
        }
    }
    return ippStsNoErr;
}

/* ippiTranspose: the region of a W x H image written as an H x W image, pixel (x, y)
 * going to (y, x); every sample of a pixel moves with it (C4R moves the fourth
 * sample too). roiSize is the source size. The in-place forms (IR) need a square
 * region. pDst must not overlap pSrc.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height <= 0, or a non-square
 * in-place region), ippStsStepErr (step <= 0); nothing is written then. */
#ifndef KRT_IPPI_TRANSPOSE_H
#define KRT_IPPI_TRANSPOSE_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KRT_IPPI_TRANSPOSE_DECL(S, T, V) \
    IppStatus ippiTranspose_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize);
#define KRT_IPPI_TRANSPOSE_DECL_TYPE(S, T) \
    KRT_IPPI_TRANSPOSE_DECL(S, T, C1R) KRT_IPPI_TRANSPOSE_DECL(S, T, C3R) KRT_IPPI_TRANSPOSE_DECL(S, T, C4R)
KRT_IPPI_TRANSPOSE_DECL_TYPE(8u, Ipp8u)
KRT_IPPI_TRANSPOSE_DECL_TYPE(16u, Ipp16u)
KRT_IPPI_TRANSPOSE_DECL_TYPE(16s, Ipp16s)
KRT_IPPI_TRANSPOSE_DECL_TYPE(32s, Ipp32s)
KRT_IPPI_TRANSPOSE_DECL_TYPE(32f, Ipp32f)
#undef KRT_IPPI_TRANSPOSE_DECL_TYPE
#undef KRT_IPPI_TRANSPOSE_DECL

#define KRT_IPPI_TRANSPOSE_IDECL(S, T, V) \
    IppStatus ippiTranspose_##S##_##V(T* pSrcDst, int srcDstStep, IppiSize roiSize);
KRT_IPPI_TRANSPOSE_IDECL(32s, Ipp32s, C1IR)
KRT_IPPI_TRANSPOSE_IDECL(32s, Ipp32s, C3IR)
KRT_IPPI_TRANSPOSE_IDECL(32s, Ipp32s, C4IR)
KRT_IPPI_TRANSPOSE_IDECL(32f, Ipp32f, C1IR)
KRT_IPPI_TRANSPOSE_IDECL(32f, Ipp32f, C3IR)
KRT_IPPI_TRANSPOSE_IDECL(32f, Ipp32f, C4IR)
#undef KRT_IPPI_TRANSPOSE_IDECL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_TRANSPOSE_H */

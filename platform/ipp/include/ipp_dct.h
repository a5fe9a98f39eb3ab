/* Orthonormal discrete cosine transforms, one-dimensional (ipps) and two-dimensional
 * (ippi). For a row of N samples:
 *   forward (DCT-II)   y[k] = c(k) sum_n x[n] cos(pi (2n + 1) k / (2N))
 *   inverse (DCT-III)  x[n] = sum_k c(k) y[k] cos(pi (2n + 1) k / (2N))
 * with c(0) = sqrt(1/N) and c(k) = sqrt(2/N) for k >= 1; the two-dimensional transform
 * applies it along the width and along the height. The inverse undoes the forward
 * transform; nothing else is scaled.
 *
 * Specifications: made for one length (ipps) or one size (ippi) by InitAlloc
 * (ippStsSizeErr below 1), released by the Free function of their kind (null
 * accepted); the hint is ignored; another kind's specification gives
 * ippStsContextMatchErr. The 16s specifications are made, sized and freed, but no
 * transform takes them. Transforms take their size from the transform setup; a null
 * buffer means memory of their own; source and destination may be the same. The
 * multi-channel image variants transform each colour channel as an image of its own;
 * AC4R leaves the destination's alpha channel untouched. Row steps must hold one row
 * (ippStsStepErr). */
#ifndef KRT_IPP_DCT_H
#define KRT_IPP_DCT_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IppsDCTFwdSpec_16s IppsDCTFwdSpec_16s;
typedef struct IppsDCTInvSpec_16s IppsDCTInvSpec_16s;
typedef struct IppsDCTFwdSpec_32f IppsDCTFwdSpec_32f;
typedef struct IppsDCTInvSpec_32f IppsDCTInvSpec_32f;
typedef struct IppsDCTFwdSpec_64f IppsDCTFwdSpec_64f;
typedef struct IppsDCTInvSpec_64f IppsDCTInvSpec_64f;
typedef struct IppiDCTFwdSpec_32f IppiDCTFwdSpec_32f;
typedef struct IppiDCTInvSpec_32f IppiDCTInvSpec_32f;

#define KRT_IPPS_DCT_SPEC_DECL(DIR, SUF)                                                                  \
    IppStatus ippsDCT##DIR##InitAlloc_##SUF(IppsDCT##DIR##Spec_##SUF** ppSpec, int len,                   \
                                            IppHintAlgorithm hint);                                       \
    IppStatus ippsDCT##DIR##Free_##SUF(IppsDCT##DIR##Spec_##SUF* pSpec);                                  \
    IppStatus ippsDCT##DIR##GetBufSize_##SUF(const IppsDCT##DIR##Spec_##SUF* pSpec, int* pSize);

KRT_IPPS_DCT_SPEC_DECL(Fwd, 16s)
KRT_IPPS_DCT_SPEC_DECL(Inv, 16s)
KRT_IPPS_DCT_SPEC_DECL(Fwd, 32f)
KRT_IPPS_DCT_SPEC_DECL(Inv, 32f)
KRT_IPPS_DCT_SPEC_DECL(Fwd, 64f)
KRT_IPPS_DCT_SPEC_DECL(Inv, 64f)
#undef KRT_IPPS_DCT_SPEC_DECL

IppStatus ippsDCTFwd_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsDCTFwdSpec_32f* pSpec, Ipp8u* pBuffer);
IppStatus ippsDCTInv_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsDCTInvSpec_32f* pSpec, Ipp8u* pBuffer);
IppStatus ippsDCTFwd_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsDCTFwdSpec_64f* pSpec, Ipp8u* pBuffer);
IppStatus ippsDCTInv_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsDCTInvSpec_64f* pSpec, Ipp8u* pBuffer);

IppStatus ippiDCTFwdInitAlloc_32f(IppiDCTFwdSpec_32f** ppSpec, IppiSize roiSize, IppHintAlgorithm hint);
IppStatus ippiDCTInvInitAlloc_32f(IppiDCTInvSpec_32f** ppSpec, IppiSize roiSize, IppHintAlgorithm hint);
IppStatus ippiDCTFwdFree_32f(IppiDCTFwdSpec_32f* pSpec);
IppStatus ippiDCTInvFree_32f(IppiDCTInvSpec_32f* pSpec);
IppStatus ippiDCTFwdGetBufSize_32f(const IppiDCTFwdSpec_32f* pSpec, int* pSize);
IppStatus ippiDCTInvGetBufSize_32f(const IppiDCTInvSpec_32f* pSpec, int* pSize);

#define KRT_IPPI_DCT_DECL(CH)                                                                             \
    IppStatus ippiDCTFwd_32f_##CH(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,             \
                                  const IppiDCTFwdSpec_32f* pSpec, Ipp8u* pBuffer);                       \
    IppStatus ippiDCTInv_32f_##CH(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,             \
                                  const IppiDCTInvSpec_32f* pSpec, Ipp8u* pBuffer);

KRT_IPPI_DCT_DECL(C1R)
KRT_IPPI_DCT_DECL(C3R)
KRT_IPPI_DCT_DECL(C4R)
KRT_IPPI_DCT_DECL(AC4R)
#undef KRT_IPPI_DCT_DECL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPP_DCT_H */

/* Two-dimensional Fourier transforms of one-channel images: the fast transform of
 * 2^orderX x 2^orderY pixels (FFT) and the general transform of any size (DFT, sized
 * by an IppiSize), real (R_32f) and complex (C_32fc).
 *
 * Definitions: forward A(fx, fy) = sum_y sum_x f(x, y) exp(-2 pi i (fx x / W + fy y / H)),
 * unscaled, x along the width; the inverse divides by W x H. The zero frequency is
 * pixel (0, 0). Real forward transforms write, and real inverse transforms read, the
 * RCPack2D layout of ipp_pack.h (a W x H real image).
 *
 * Specifications as for the one-dimensional transforms (ipps_fft.h): flag 2 only
 * (ippStsFftFlagErr), hint ignored, orders 0 .. 27 (ippStsFftOrderErr), DFT sizes
 * >= 1 (ippStsSizeErr), a specification of another kind ippStsContextMatchErr, a work
 * buffer size of 0 (the transforms use memory of their own). The transform size is the transform setup's; any row
 * step >= one row of the element type is accepted (else ippStsStepErr), and source and
 * destination may be the same image. R_32s specifications are made, sized and freed,
 * but no transform takes them. */
#ifndef KRT_IPPI_FFT_H
#define KRT_IPPI_FFT_H

#include "ipptypes.h"
#include "ipps_fft.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IppiFFTSpec_R_32f IppiFFTSpec_R_32f;
typedef struct IppiFFTSpec_C_32fc IppiFFTSpec_C_32fc;
typedef struct IppiFFTSpec_R_32s IppiFFTSpec_R_32s;
typedef struct IppiDFTSpec_R_32f IppiDFTSpec_R_32f;
typedef struct IppiDFTSpec_C_32fc IppiDFTSpec_C_32fc;
typedef struct IppiDFTSpec_R_32s IppiDFTSpec_R_32s;

#define KRT_IPPI_FFT_SPEC_DECL(SUF)                                                                       \
    IppStatus ippiFFTInitAlloc_##SUF(IppiFFTSpec_##SUF** ppSpec, int orderX, int orderY, int flag,        \
                                     IppHintAlgorithm hint);                                              \
    IppStatus ippiFFTFree_##SUF(IppiFFTSpec_##SUF* pSpec);                                                \
    IppStatus ippiFFTGetBufSize_##SUF(const IppiFFTSpec_##SUF* pSpec, int* pSize);                        \
    IppStatus ippiDFTInitAlloc_##SUF(IppiDFTSpec_##SUF** ppSpec, IppiSize roiSize, int flag,              \
                                     IppHintAlgorithm hint);                                              \
    IppStatus ippiDFTFree_##SUF(IppiDFTSpec_##SUF* pSpec);                                                \
    IppStatus ippiDFTGetBufSize_##SUF(const IppiDFTSpec_##SUF* pSpec, int* pSize);

KRT_IPPI_FFT_SPEC_DECL(R_32f)
KRT_IPPI_FFT_SPEC_DECL(C_32fc)
KRT_IPPI_FFT_SPEC_DECL(R_32s)
#undef KRT_IPPI_FFT_SPEC_DECL

#define KRT_IPPI_FFT_DECL(KIND)                                                                           \
    IppStatus ippi##KIND##Fwd_CToC_32fc_C1R(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pDst, int dstStep, \
                                           const Ippi##KIND##Spec_C_32fc* pSpec, Ipp8u* pBuffer);         \
    IppStatus ippi##KIND##Inv_CToC_32fc_C1R(const Ipp32fc* pSrc, int srcStep, Ipp32fc* pDst, int dstStep, \
                                           const Ippi##KIND##Spec_C_32fc* pSpec, Ipp8u* pBuffer);         \
    IppStatus ippi##KIND##Fwd_RToPack_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, \
                                             const Ippi##KIND##Spec_R_32f* pSpec, Ipp8u* pBuffer);        \
    IppStatus ippi##KIND##Inv_PackToR_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, \
                                             const Ippi##KIND##Spec_R_32f* pSpec, Ipp8u* pBuffer);

KRT_IPPI_FFT_DECL(FFT)
KRT_IPPI_FFT_DECL(DFT)
#undef KRT_IPPI_FFT_DECL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_FFT_H */

/* One-dimensional Fourier transforms: the fast transform of 2^order points (FFT) and
 * the general transform of any length (DFT), real (R) and complex (C), in single and
 * double precision.
 *
 * Definitions: forward X[k] = sum_t x[t] exp(-2 pi i k t / n), unscaled; inverse
 * x[t] = (1/n) sum_k X[k] exp(+2 pi i k t / n). The zero frequency is element 0.
 * Real forward transforms write, and real inverse transforms read, the "Pack" layout
 * of ipp_pack.h (n reals).
 *
 * Specifications: made by the InitAlloc functions, released by the Free function of
 * their kind (null is accepted). flag must be IPP_FFT_DIV_INV_BY_N (2), else
 * ippStsFftFlagErr; the algorithm hint is accepted and ignored. FFT orders run from 0
 * to 27 (else ippStsFftOrderErr); DFT lengths must be >= 1 (else ippStsSizeErr). A
 * specification handed to a function of another kind gives ippStsContextMatchErr.
 * Work buffers: GetBufSize reports 0 (the transforms use a scratch block per thread, kept
 * between calls, and ignore a buffer they are given). Source and destination may be the same array.
 * ippStsNullPtrErr for a null source, destination, specification or result pointer;
 * ippStsMemAllocErr when memory runs out. */
#ifndef KRT_IPPS_FFT_H
#define KRT_IPPS_FFT_H

#include "ipptypes.h"

#define IPP_FFT_DIV_FWD_BY_N 1
#define IPP_FFT_DIV_INV_BY_N 2
#define IPP_FFT_DIV_BY_SQRTN 4
#define IPP_FFT_NODIV_BY_ANY 8

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IppsFFTSpec_R_32f IppsFFTSpec_R_32f;
typedef struct IppsFFTSpec_C_32fc IppsFFTSpec_C_32fc;
typedef struct IppsFFTSpec_R_64f IppsFFTSpec_R_64f;
typedef struct IppsFFTSpec_C_64fc IppsFFTSpec_C_64fc;
typedef struct IppsDFTSpec_R_32f IppsDFTSpec_R_32f;
typedef struct IppsDFTSpec_C_32fc IppsDFTSpec_C_32fc;
typedef struct IppsDFTSpec_R_64f IppsDFTSpec_R_64f;
typedef struct IppsDFTSpec_C_64fc IppsDFTSpec_C_64fc;

#define KRT_IPPS_FFT_SPEC_DECL(KIND, SUF, SIZEARG)                                                        \
    IppStatus ipps##KIND##InitAlloc_##SUF(Ipps##KIND##Spec_##SUF** ppSpec, int SIZEARG, int flag,           \
                                          IppHintAlgorithm hint);                                          \
    IppStatus ipps##KIND##Free_##SUF(Ipps##KIND##Spec_##SUF* pSpec);                                        \
    IppStatus ipps##KIND##GetBufSize_##SUF(const Ipps##KIND##Spec_##SUF* pSpec, int* pSize);

KRT_IPPS_FFT_SPEC_DECL(FFT, R_32f, order)
KRT_IPPS_FFT_SPEC_DECL(FFT, C_32fc, order)
KRT_IPPS_FFT_SPEC_DECL(FFT, R_64f, order)
KRT_IPPS_FFT_SPEC_DECL(FFT, C_64fc, order)
KRT_IPPS_FFT_SPEC_DECL(DFT, R_32f, length)
KRT_IPPS_FFT_SPEC_DECL(DFT, C_32fc, length)
KRT_IPPS_FFT_SPEC_DECL(DFT, R_64f, length)
KRT_IPPS_FFT_SPEC_DECL(DFT, C_64fc, length)
#undef KRT_IPPS_FFT_SPEC_DECL

IppStatus ippsFFTFwd_CToC_32fc(const Ipp32fc* pSrc, Ipp32fc* pDst, const IppsFFTSpec_C_32fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsFFTInv_CToC_32fc(const Ipp32fc* pSrc, Ipp32fc* pDst, const IppsFFTSpec_C_32fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsFFTFwd_CToC_64fc(const Ipp64fc* pSrc, Ipp64fc* pDst, const IppsFFTSpec_C_64fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsFFTInv_CToC_64fc(const Ipp64fc* pSrc, Ipp64fc* pDst, const IppsFFTSpec_C_64fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsFFTFwd_RToPack_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsFFTInv_PackToR_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsFFTSpec_R_32f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsFFTFwd_RToPack_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsFFTInv_PackToR_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsFFTSpec_R_64f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsDFTFwd_CToC_32fc(const Ipp32fc* pSrc, Ipp32fc* pDst, const IppsDFTSpec_C_32fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsDFTInv_CToC_32fc(const Ipp32fc* pSrc, Ipp32fc* pDst, const IppsDFTSpec_C_32fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsDFTFwd_RToPack_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsDFTSpec_R_32f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsDFTInv_PackToR_32f(const Ipp32f* pSrc, Ipp32f* pDst, const IppsDFTSpec_R_32f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsDFTFwd_CToC_64fc(const Ipp64fc* pSrc, Ipp64fc* pDst, const IppsDFTSpec_C_64fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsDFTInv_CToC_64fc(const Ipp64fc* pSrc, Ipp64fc* pDst, const IppsDFTSpec_C_64fc* pSpec,
                               Ipp8u* pBuffer);
IppStatus ippsDFTFwd_RToPack_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsDFTSpec_R_64f* pSpec,
                                 Ipp8u* pBuffer);
IppStatus ippsDFTInv_PackToR_64f(const Ipp64f* pSrc, Ipp64f* pDst, const IppsDFTSpec_R_64f* pSpec,
                                 Ipp8u* pBuffer);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_FFT_H */

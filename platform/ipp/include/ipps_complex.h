/* Signal complex and polar math. ippStsNullPtrErr for a null pointer,
 * ippStsSizeErr for len <= 0 (nothing written); otherwise ippStsNoErr.
 * Single-precision results are computed in double and rounded once. */
#ifndef KRT_IPPS_COMPLEX_H
#define KRT_IPPS_COMPLEX_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* pDst = atan2(pSrc1, pSrc2): the first run is the ordinate; result in [-pi, pi]. */
IppStatus ippsAtan2_32f_A24(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, Ipp32s len);

/* Magnitude sqrt(re^2 + im^2) (without overflow for large finite parts) and phase
 * atan2(im, re). */
IppStatus ippsCartToPolar_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32f* pDstMagn,
                              Ipp32f* pDstPhase, int len);
IppStatus ippsCartToPolar_64f(const Ipp64f* pSrcRe, const Ipp64f* pSrcIm, Ipp64f* pDstMagn,
                              Ipp64f* pDstPhase, int len);
/* re = magn cos(phase), im = magn sin(phase). */
IppStatus ippsPolarToCart_32f(const Ipp32f* pSrcMagn, const Ipp32f* pSrcPhase, Ipp32f* pDstRe,
                              Ipp32f* pDstIm, int len);
IppStatus ippsPolarToCart_64f(const Ipp64f* pSrcMagn, const Ipp64f* pSrcPhase, Ipp64f* pDstRe,
                              Ipp64f* pDstIm, int len);

IppStatus ippsMagnitude_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32f* pDst, int len);
IppStatus ippsMagnitude_64f(const Ipp64f* pSrcRe, const Ipp64f* pSrcIm, Ipp64f* pDst, int len);
IppStatus ippsMagnitude_64fc(const Ipp64fc* pSrc, Ipp64f* pDst, int len);

/* Power spectrum re^2 + im^2. */
IppStatus ippsPowerSpectr_32f(const Ipp32f* pSrcRe, const Ipp32f* pSrcIm, Ipp32f* pDst, int len);
IppStatus ippsPowerSpectr_64f(const Ipp64f* pSrcRe, const Ipp64f* pSrcIm, Ipp64f* pDst, int len);
IppStatus ippsPowerSpectr_64fc(const Ipp64fc* pSrc, Ipp64f* pDst, int len);

/* Real and imaginary parts of a complex run into two runs. */
IppStatus ippsCplxToReal_32fc(const Ipp32fc* pSrc, Ipp32f* pDstRe, Ipp32f* pDstIm, int len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_COMPLEX_H */

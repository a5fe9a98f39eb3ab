/* Accumulation and difference of one-channel images, and the mean with the
 * standard deviation of a run of doubles.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a region width
 * or height (or a run length) <= 0, ippStsStepErr for a step <= 0; nothing is
 * written then. Otherwise ippStsNoErr. Float products and sums are rounded once
 * per operation, in the order written (no fused multiply-add). */
#ifndef KRT_IPPCV_ACCUM_H
#define KRT_IPPCV_ACCUM_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* pDst = |pSrc1 - pSrc2|, exact for the integer types. */
IppStatus ippiAbsDiff_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step,
                             Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAbsDiff_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step,
                              Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAbsDiff_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step,
                              Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* pSrcDst += pSrc1 * pSrc2. */
IppStatus ippiAddProduct_32f_C1IR(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,
                                  int src2Step, Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
/* pSrcDst += pSrc * pSrc. */
IppStatus ippiAddSquare_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                 IppiSize roiSize);

/* pSrcDst[i] += pSrc[i] * val. */
IppStatus ippsAddProductC_32f(const Ipp32f* pSrc, const Ipp32f val, Ipp32f* pSrcDst, int len);

/* Mean and sample standard deviation (divisor len - 1; a single element gives 0),
 * both accumulated in two passes over the run. */
IppStatus ippsMeanStdDev_64f(const Ipp64f* pSrc, int len, Ipp64f* pMean, Ipp64f* pStdDev);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_ACCUM_H */

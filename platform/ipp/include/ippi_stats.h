/* Image statistics: sums, means, deviations, norms, the quality index, squared
 * integral images and rectangle deviations. One-channel regions; steps are byte
 * distances between row starts.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a region width
 * or height <= 0, ippStsStepErr for a step <= 0; nothing is written then.
 * Otherwise ippStsNoErr unless a function says more. Integer sums are exact (64-bit
 * accumulation); floating-point sums accumulate in double; the hints are accepted
 * and have no effect. */
#ifndef KRT_IPPI_STATS_H
#define KRT_IPPI_STATS_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiSum_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum);
IppStatus ippiSum_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum);
IppStatus ippiSum_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pSum,
                          IppHintAlgorithm hint);

/* Sum / (width x height). */
IppStatus ippiMean_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean);
IppStatus ippiMean_16s_C1R(const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean);
IppStatus ippiMean_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean);
IppStatus ippiMean_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean,
                           IppHintAlgorithm hint);

/* Mean and population standard deviation (divisor width x height). */
IppStatus ippiMean_StdDev_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean,
                                 Ipp64f* pStdDev);
IppStatus ippiMean_StdDev_8s_C1R(const Ipp8s* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pMean,
                                 Ipp64f* pStdDev);
IppStatus ippiMean_StdDev_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize,
                                  Ipp64f* pMean, Ipp64f* pStdDev);
IppStatus ippiMean_StdDev_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize,
                                  Ipp64f* pMean, Ipp64f* pStdDev);

/* Norms of a region: Inf = largest |x|, L1 = sum |x|, L2 = sqrt(sum x^2). */
#define KRT_IPPI_NORM_DECL(S, T)                                                              \
    IppStatus ippiNorm_Inf_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize,            \
                                     Ipp64f* pValue);                                         \
    IppStatus ippiNorm_L1_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize,             \
                                    Ipp64f* pValue);                                          \
    IppStatus ippiNorm_L2_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize,             \
                                    Ipp64f* pValue);                                          \
    IppStatus ippiNormDiff_Inf_##S##_C1R(const T* pSrc1, int src1Step, const T* pSrc2,        \
                                         int src2Step, IppiSize roiSize, Ipp64f* pValue);     \
    IppStatus ippiNormDiff_L1_##S##_C1R(const T* pSrc1, int src1Step, const T* pSrc2,         \
                                        int src2Step, IppiSize roiSize, Ipp64f* pValue);      \
    IppStatus ippiNormDiff_L2_##S##_C1R(const T* pSrc1, int src1Step, const T* pSrc2,         \
                                        int src2Step, IppiSize roiSize, Ipp64f* pValue);
KRT_IPPI_NORM_DECL(8u, Ipp8u)
KRT_IPPI_NORM_DECL(16s, Ipp16s)
KRT_IPPI_NORM_DECL(16u, Ipp16u)
#undef KRT_IPPI_NORM_DECL
/* Float norms: the L1 and L2 forms take a hint, the Inf forms do not. */
IppStatus ippiNorm_Inf_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue);
IppStatus ippiNorm_L1_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue,
                              IppHintAlgorithm hint);
IppStatus ippiNorm_L2_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp64f* pValue,
                              IppHintAlgorithm hint);
IppStatus ippiNormDiff_Inf_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,
                                   int src2Step, IppiSize roiSize, Ipp64f* pValue);
IppStatus ippiNormDiff_L1_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,
                                  int src2Step, IppiSize roiSize, Ipp64f* pValue,
                                  IppHintAlgorithm hint);
IppStatus ippiNormDiff_L2_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,
                                  int src2Step, IppiSize roiSize, Ipp64f* pValue,
                                  IppHintAlgorithm hint);

/* Universal quality index of two regions (the whole region is one window):
 * Q = 4 cov(x, y) mean(x) mean(y) / ((var(x) + var(y)) (mean(x)^2 + mean(y)^2)).
 * When the denominator is 0 (both regions constant, or both all zero) Q is 1 for
 * equal regions and 0 otherwise, with ippStsNoErr. */
IppStatus ippiQualityIndex_8u32f_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2,
                                     int src2Step, IppiSize roiSize, Ipp32f* pQualityIndex);
IppStatus ippiQualityIndex_16u32f_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2,
                                      int src2Step, IppiSize roiSize, Ipp32f* pQualityIndex);
IppStatus ippiQualityIndex_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2,
                                   int src2Step, IppiSize roiSize, Ipp32f* pQualityIndex);

/* Integral and squared integral of a W x H region into (W + 1) x (H + 1) images:
 * pDst(x, y) = val + sum of src over columns < x and rows < y, pSqr likewise with
 * squares and valSqr. Sums are exact; each output is rounded once. */
IppStatus ippiSqrIntegral_8u32f64f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       Ipp64f* pSqr, int sqrStep, IppiSize roiSize, Ipp32f val,
                                       Ipp64f valSqr);

/* Standard deviation (population, divisor rect.width x rect.height) of the image
 * behind an integral (pSrc) and squared integral (pSqr) over the rectangle rect
 * moved to every destination pixel: for pDst(x, y) the rectangle covers columns
 * x + rect.x .. x + rect.x + rect.width - 1 and the rows alike. A negative
 * variance from rounding gives 0. ippStsSizeErr also for a rectangle with a
 * width or height <= 0 or a negative x or y. */
IppStatus ippiRectStdDev_32f_C1R(const Ipp32f* pSrc, int srcStep, const Ipp64f* pSqr, int sqrStep,
                                 Ipp32f* pDst, int dstStep, IppiSize roiSize, IppiRect rect);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_STATS_H */

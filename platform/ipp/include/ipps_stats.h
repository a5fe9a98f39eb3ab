/* Signal statistics: sums, means, deviation, norms and extrema of runs of
 * elements. Every function returns ippStsNullPtrErr for a null pointer and
 * ippStsSizeErr for len <= 0, writing nothing; otherwise ippStsNoErr (the scaled
 * integer sum may also return ippStsNoErr with a saturated value). Floating-point
 * sums accumulate in double. NaN elements are skipped by the minimum and maximum
 * searches; a run of NaN only gives NaN. */
#ifndef KRT_IPPS_STATS_H
#define KRT_IPPS_STATS_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Sum of the elements. The float sum is accumulated in double and rounded once;
 * the hint is accepted and has no effect. The 32s sum is exact in 64 bits, then
 * multiplied by 2^-scaleFactor (rounded to nearest, ties to even) and saturated
 * to 32 bits. */
IppStatus ippsSum_32f(const Ipp32f* pSrc, int len, Ipp32f* pSum, IppHintAlgorithm hint);
IppStatus ippsSum_64f(const Ipp64f* pSrc, int len, Ipp64f* pSum);
IppStatus ippsSum_32s_Sfs(const Ipp32s* pSrc, int len, Ipp32s* pSum, int scaleFactor);

/* Mean of the elements (sum in double / len). */
IppStatus ippsMean_32f(const Ipp32f* pSrc, int len, Ipp32f* pMean, IppHintAlgorithm hint);

/* Sample standard deviation, divisor len - 1; a single element gives 0. */
IppStatus ippsStdDev_64f(const Ipp64f* pSrc, int len, Ipp64f* pStdDev);

/* Norms: Inf = largest |x|, L1 = sum |x|, L2 = sqrt(sum x^2); the NormDiff forms
 * take x = src1 - src2. */
IppStatus ippsNorm_Inf_64f(const Ipp64f* pSrc, int len, Ipp64f* pNorm);
IppStatus ippsNorm_L1_64f(const Ipp64f* pSrc, int len, Ipp64f* pNorm);
IppStatus ippsNorm_L2_64f(const Ipp64f* pSrc, int len, Ipp64f* pNorm);
IppStatus ippsNormDiff_Inf_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, int len, Ipp64f* pNorm);
IppStatus ippsNormDiff_L1_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, int len, Ipp64f* pNorm);
IppStatus ippsNormDiff_L2_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, int len, Ipp64f* pNorm);

/* Extrema. Index outputs give the first position holding the value (0 for a run
 * of NaN). */
IppStatus ippsMin_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin);
IppStatus ippsMin_64f(const Ipp64f* pSrc, int len, Ipp64f* pMin);
IppStatus ippsMax_32s(const Ipp32s* pSrc, int len, Ipp32s* pMax);
IppStatus ippsMax_64f(const Ipp64f* pSrc, int len, Ipp64f* pMax);
IppStatus ippsMinMax_16u(const Ipp16u* pSrc, int len, Ipp16u* pMin, Ipp16u* pMax);
IppStatus ippsMinMax_32u(const Ipp32u* pSrc, int len, Ipp32u* pMin, Ipp32u* pMax);
IppStatus ippsMinMax_64f(const Ipp64f* pSrc, int len, Ipp64f* pMin, Ipp64f* pMax);
IppStatus ippsMinIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMin, int* pIndx);
IppStatus ippsMaxIndx_32f(const Ipp32f* pSrc, int len, Ipp32f* pMax, int* pIndx);
IppStatus ippsMaxIndx_64f(const Ipp64f* pSrc, int len, Ipp64f* pMax, int* pIndx);
IppStatus ippsMinMaxIndx_32s(const Ipp32s* pSrc, int len, Ipp32s* pMin, int* pMinIndx,
                             Ipp32s* pMax, int* pMaxIndx);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_STATS_H */

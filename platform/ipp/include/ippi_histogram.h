/* Histograms over given levels. pHist receives nLevels - 1 counts; count k is the
 * number of region elements v with pLevels[k] <= v < pLevels[k + 1]. Elements outside
 * [pLevels[0], pLevels[nLevels - 1]) and NaN are counted nowhere.
 * ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or height <= 0 or
 * nLevels < 2, ippStsStepErr for a step <= 0, ippStsRangeErr for levels that
 * decrease somewhere (or a NaN level); nothing is written then. */
#ifndef KRT_IPPI_HISTOGRAM_H
#define KRT_IPPI_HISTOGRAM_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiHistogramRange_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize,
                                    Ipp32s* pHist, const Ipp32s* pLevels, int nLevels);
IppStatus ippiHistogramRange_16s_C1R(const Ipp16s* pSrc, int srcStep, IppiSize roiSize,
                                     Ipp32s* pHist, const Ipp32s* pLevels, int nLevels);
IppStatus ippiHistogramRange_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize,
                                     Ipp32s* pHist, const Ipp32s* pLevels, int nLevels);
IppStatus ippiHistogramRange_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize,
                                     Ipp32s* pHist, const Ipp32f* pLevels, int nLevels);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_HISTOGRAM_H */

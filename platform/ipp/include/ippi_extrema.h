/* Image extrema: minimum, maximum and their positions over a one-channel region.
 * ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or height <= 0,
 * ippStsStepErr for a step <= 0 (nothing written); otherwise ippStsNoErr.
 * NaN elements are skipped; a region of NaN only gives NaN (position (0, 0)).
 * Positions are (x, y) from the region origin, the first in row order that holds
 * the value. */
#ifndef KRT_IPPI_EXTREMA_H
#define KRT_IPPI_EXTREMA_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiMin_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pMin);
IppStatus ippiMin_16s_C1R(const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp16s* pMin);
IppStatus ippiMin_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMin);

IppStatus ippiMax_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pMax);
IppStatus ippiMax_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp16u* pMax);
IppStatus ippiMax_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMax);

IppStatus ippiMinMax_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize roiSize, Ipp8u* pMin,
                            Ipp8u* pMax);
IppStatus ippiMinMax_16s_C1R(const Ipp16s* pSrc, int srcStep, IppiSize roiSize, Ipp16s* pMin,
                             Ipp16s* pMax);
IppStatus ippiMinMax_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize roiSize, Ipp16u* pMin,
                             Ipp16u* pMax);
IppStatus ippiMinMax_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMin,
                             Ipp32f* pMax);

IppStatus ippiMaxIndx_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMax,
                              int* pIndexX, int* pIndexY);
/* Extrema of a signed 8-bit region, returned as floats, with their positions. */
IppStatus ippiMinMaxIndx_8s_C1R(const Ipp8s* pSrc, int srcStep, IppiSize roiSize, Ipp32f* pMinVal,
                                Ipp32f* pMaxVal, IppiPoint* pMinIndex, IppiPoint* pMaxIndex);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_EXTREMA_H */

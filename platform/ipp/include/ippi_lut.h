/* Level look-up tables of 16-bit images. The levels pLevels[0 .. nLevels - 1]
 * (ascending) cut the value axis into the intervals [pLevels[k], pLevels[k + 1]),
 * k = 0 .. nLevels - 2. A pixel v in interval k becomes:
 *   ippiLUT_*         pValues[k];
 *   ippiLUT_Linear_*  pValues[k] + (v - pLevels[k]) (pValues[k + 1] - pValues[k])
 *                     / (pLevels[k + 1] - pLevels[k]);
 *   ippiLUT_Cubic_*   the cubic through the four points (pLevels[j], pValues[j]),
 *                     j = k - 1 .. k + 2, the window moved inside 0 .. nLevels - 1 at
 *                     the ends (all points, of lower degree, when nLevels < 4).
 * The plain form reads nLevels - 1 values, the linear and cubic forms nLevels.
 * Results are rounded to nearest (halves away from zero) and saturated to the type.
 * A pixel in no interval (below pLevels[0], at or above pLevels[nLevels - 1]) is
 * copied unchanged; where intervals of unordered levels overlap, the later one wins.
 * pDst may be pSrc with the same step.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height <= 0, or nLevels < 2),
 * ippStsStepErr (step <= 0), ippStsNoMemErr; nothing is written then. */
#ifndef KRT_IPPI_LUT_H
#define KRT_IPPI_LUT_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KRT_IPPI_LUT_DECL(NAME, S, T)                                                                   \
    IppStatus NAME##_##S##_C1R(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize,      \
                               const Ipp32s* pValues, const Ipp32s* pLevels, int nLevels);
KRT_IPPI_LUT_DECL(ippiLUT, 16s, Ipp16s)
KRT_IPPI_LUT_DECL(ippiLUT, 16u, Ipp16u)
KRT_IPPI_LUT_DECL(ippiLUT_Linear, 16s, Ipp16s)
KRT_IPPI_LUT_DECL(ippiLUT_Linear, 16u, Ipp16u)
KRT_IPPI_LUT_DECL(ippiLUT_Cubic, 16s, Ipp16s)
KRT_IPPI_LUT_DECL(ippiLUT_Cubic, 16u, Ipp16u)
#undef KRT_IPPI_LUT_DECL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_LUT_H */

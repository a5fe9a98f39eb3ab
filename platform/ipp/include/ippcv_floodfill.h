/* Flood fills of a one-channel region in place, from a seed (x, y) relative to the
 * region, four- or eight-connected:
 *   - plain (FloodFill_4Con / _8Con): the connected pixels whose value equals the
 *     seed's;
 *   - range (FloodFill_Range4Con / 8Con): the connected pixels v with
 *     seed - minDelta <= v <= seed + maxDelta;
 *   - gradient (FloodFill_Grad4Con / 8Con): a pixel v joins from a filled
 *     neighbour u when u - minDelta <= v <= u + maxDelta (original values).
 * Every filled pixel becomes newVal; membership is decided on the values before
 * the fill, so a newVal inside the range changes nothing in which pixels are
 * filled. pRegion receives the number of filled pixels (area), newVal in value[0]
 * (value[1] and value[2] are 0) and the bounding rectangle of the filled pixels.
 * The integer bounds are computed without wrap-around; the float bounds in double.
 *
 * Statuses: ippStsNullPtrErr (image, region or buffer null), ippStsSizeErr (width
 * or height <= 0, or a buffer that does not fit an int), ippStsStepErr (step <=
 * 0), ippStsOutOfRangeErr (seed outside the region); nothing is written then.
 * The work buffer holds the bytes that ippiFloodFillGetSize (plain and range) or
 * ippiFloodFillGetSize_Grad (gradient) reports; both report the same size. It
 * need not be aligned and may serve any number of fills of that region size. */
#ifndef KRT_IPPCV_FLOODFILL_H
#define KRT_IPPCV_FLOODFILL_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The region a flood fill has filled. */
typedef struct {
    Ipp64f area;      /* number of filled pixels */
    Ipp64f value[3];  /* the fill value, then 0, 0 */
    IppiRect rect;    /* bounding rectangle of the filled pixels, region coordinates */
} IppiConnectedComp;

IppStatus ippiFloodFillGetSize(IppiSize roiSize, int* pBufSize);
IppStatus ippiFloodFillGetSize_Grad(IppiSize roiSize, int* pBufSize);

IppStatus ippiFloodFill_4Con_8u_C1IR(Ipp8u* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,
                                     Ipp8u newVal, IppiConnectedComp* pRegion, Ipp8u* pBuffer);
IppStatus ippiFloodFill_8Con_8u_C1IR(Ipp8u* pImage, int imageStep, IppiSize roiSize, IppiPoint seed,
                                     Ipp8u newVal, IppiConnectedComp* pRegion, Ipp8u* pBuffer);
IppStatus ippiFloodFill_4Con_32f_C1IR(Ipp32f* pImage, int imageStep, IppiSize roiSize,
                                      IppiPoint seed, Ipp32f newVal, IppiConnectedComp* pRegion,
                                      Ipp8u* pBuffer);
IppStatus ippiFloodFill_8Con_32f_C1IR(Ipp32f* pImage, int imageStep, IppiSize roiSize,
                                      IppiPoint seed, Ipp32f newVal, IppiConnectedComp* pRegion,
                                      Ipp8u* pBuffer);

#define KRT_IPPCV_FLOODFILL_DELTA_DECL(K, S, T)                                                   \
    IppStatus ippiFloodFill_##K##4Con_##S##_C1IR(T* pImage, int imageStep, IppiSize roiSize,      \
                                                 IppiPoint seed, T newVal, T minDelta,            \
                                                 T maxDelta, IppiConnectedComp* pRegion,          \
                                                 Ipp8u* pBuffer);                                 \
    IppStatus ippiFloodFill_##K##8Con_##S##_C1IR(T* pImage, int imageStep, IppiSize roiSize,      \
                                                 IppiPoint seed, T newVal, T minDelta,            \
                                                 T maxDelta, IppiConnectedComp* pRegion,          \
                                                 Ipp8u* pBuffer);
KRT_IPPCV_FLOODFILL_DELTA_DECL(Grad, 8u, Ipp8u)
KRT_IPPCV_FLOODFILL_DELTA_DECL(Grad, 32f, Ipp32f)
KRT_IPPCV_FLOODFILL_DELTA_DECL(Range, 8u, Ipp8u)
KRT_IPPCV_FLOODFILL_DELTA_DECL(Range, 32f, Ipp32f)
#undef KRT_IPPCV_FLOODFILL_DELTA_DECL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_FLOODFILL_H */

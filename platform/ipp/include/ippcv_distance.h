/* Distance maps of a binary image: the distance of every pixel from the nearest
 * pixel whose source value is 0 (those pixels get 0). A region without any zero
 * pixel gives +infinity everywhere.
 *
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height <= 0, or a buffer
 * size that does not fit an int), ippStsStepErr (a step <= 0); nothing is
 * written then. Work buffers need not be aligned. */
#ifndef KRT_IPPCV_DISTANCE_H
#define KRT_IPPCV_DISTANCE_H

#include "ippcv_segment.h"
#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Exact Euclidean distance: the square root of the smallest integer
 * dx^2 + dy^2 over the zero pixels, rounded once to single precision. */
IppStatus ippiTrueDistanceTransformGetBufferSize_8u32f_C1R(IppiSize roiSize, int* pBufferSize);
IppStatus ippiTrueDistanceTransform_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst,
                                              int dstStep, IppiSize roiSize, Ipp8u* pBuffer);

/* Fast marching: the first-order upwind solution of the eikonal equation
 * |grad T| = 1 (unit speed) on the pixel grid with 4 neighbours, T = 0 on the
 * zero pixels. Along a row or a column it is exact; elsewhere it lies within a
 * fraction of a pixel above the Euclidean distance. radius must be >= 0
 * (ippStsBadArgErr otherwise); the front is the zero pixels themselves, so the
 * radius changes nothing in the result. */
IppStatus ippiFastMarchingGetBufferSize_8u32f_C1R(IppiSize roiSize, int* pBufferSize);
IppStatus ippiFastMarching_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                     IppiSize roiSize, Ipp32f radius, Ipp8u* pBuffer);

/* Chamfer distance: two raster passes (forward, then backward) over the 3 x 3 or
 * 5 x 5 neighbourhood in single precision; a pixel's distance is the smallest sum
 * of step weights along a path of mask steps to a zero pixel. pMetrics: axis and
 * diagonal step weights (3 x 3), plus the knight step (+-1, +-2) weight (5 x 5);
 * weights must be > 0 and finite (ippStsBadArgErr). Pixels outside the region are
 * not part of any path. */
IppStatus ippiDistanceTransform_3x3_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                              IppiSize roiSize, const Ipp32f* pMetrics);
IppStatus ippiDistanceTransform_5x5_8u32f_C1R(const Ipp8u* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                              IppiSize roiSize, const Ipp32f* pMetrics);
/* Step weights of a chamfer mask for a norm, exact for the mask's steps: kerSize 3
 * gives 2 weights, 5 gives 3. ippiNormL1: 1, 2 (, 3); ippiNormInf: 1, 1 (, 2).
 * ippStsMaskSizeErr for another size, ippStsNotSupportedModeErr for another norm. */
IppStatus ippiGetDistanceTransformMask_32f(int kerSize, IppiNorm norm, Ipp32f* pMetrics);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_DISTANCE_H */

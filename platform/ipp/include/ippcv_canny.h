/* Canny edge detection from given derivative images.
 *
 * ippiCanny_32f8u_C1R takes the horizontal (pSrcDx) and vertical (pSrcDy)
 * derivatives of an image and writes a 0/255 edge map:
 *   - magnitude m = sqrt(dx^2 + dy^2) (single precision); pixels outside the
 *     region count as magnitude 0;
 *   - the gradient direction is rounded to one of four axes: horizontal when
 *     |dy| <= |dx| tan(22.5 deg), vertical when |dy| > |dx| tan(67.5 deg), else
 *     the diagonal through (x-1, y-1) and (x+1, y+1) when dx and dy have the same
 *     sign (y grows downwards), the other diagonal otherwise;
 *   - non-maximum suppression keeps m when m > the neighbour before the pixel
 *     along the axis (left, above, or the upper one of the diagonal) and m >= the
 *     neighbour after it, so a plateau two pixels wide gives one edge pixel;
 *   - hysteresis: kept pixels with m > highThresh are edges; kept pixels with
 *     m > lowThresh are edges when 8-connected to an edge through such pixels.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height <= 0),
 * ippStsStepErr (a step <= 0), ippStsBadArgErr (lowThresh > highThresh or a
 * NaN threshold). pBuffer holds at least the bytes ippiCannyGetSize reports for
 * the region; it need not be aligned. */
#ifndef KRT_IPPCV_CANNY_H
#define KRT_IPPCV_CANNY_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Work-buffer bytes of ippiCanny_32f8u_C1R for a region; ippStsSizeErr for a
 * width or height <= 0 or a size that does not fit an int. */
IppStatus ippiCannyGetSize(IppiSize roiSize, int* bufferSize);

IppStatus ippiCanny_32f8u_C1R(Ipp32f* pSrcDx, int srcDxStep, Ipp32f* pSrcDy, int srcDyStep,
                              Ipp8u* pDstEdges, int dstEdgeStep, IppiSize roiSize,
                              Ipp32f lowThresh, Ipp32f highThresh, Ipp8u* pBuffer);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_CANNY_H */

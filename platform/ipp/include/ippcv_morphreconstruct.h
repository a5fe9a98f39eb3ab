/* Grey reconstruction by dilation of a one-channel region, in place.
 *
 * ippiMorphReconstructDilate_{8u,32f}_C1IR: pSrcDst holds the marker on entry and
 * the reconstruction on return: the marker dilated again and again under the mask
 * pSrc (never rising above it) until it stops changing, i.e. every pixel takes the
 * largest value m for which some path of pixels leads from a pixel whose marker is
 * at least m to it with every mask value on the path at least m, capped by its own
 * mask value. The norm gives the neighbourhood: ippiNormInf the eight neighbours,
 * ippiNormL1 the four side neighbours. Pixels outside the region take no part.
 *
 * A marker value above the mask is first lowered to the mask value. 32f: a NaN
 * marker value under a non-NaN mask value takes the mask value; a NaN mask value
 * gives NaN there and passes nothing on (a barrier); +-Inf take part as values.
 *
 * Statuses: ippStsNullPtrErr (a null pointer), ippStsSizeErr (width or height <= 0,
 * or a buffer that does not fit an int), ippStsStepErr (a step smaller than a row of
 * the region), ippStsBadArgErr (a norm other than ippiNormInf and ippiNormL1);
 * nothing is written then. The buffer holds the bytes that
 * ippiMorphReconstructGetBufferSize_{8u,32f}_C1 report for the region size; it need
 * not be aligned and may serve any number of calls of that size. */
#ifndef KRT_IPPCV_MORPHRECONSTRUCT_H
#define KRT_IPPCV_MORPHRECONSTRUCT_H

#include "ippcv_segment.h" /* IppiNorm */
#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiMorphReconstructGetBufferSize_8u_C1(IppiSize roiSize, int* pSize);
IppStatus ippiMorphReconstructGetBufferSize_32f_C1(IppiSize roiSize, int* pSize);

IppStatus ippiMorphReconstructDilate_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep,
                                             IppiSize roiSize, Ipp8u* pBuf, IppiNorm norm);
IppStatus ippiMorphReconstructDilate_32f_C1IR(const Ipp32f* pSrc, int srcStep, Ipp32f* pSrcDst, int srcDstStep,
                                              IppiSize roiSize, Ipp8u* pBuf, IppiNorm norm);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_MORPHRECONSTRUCT_H */

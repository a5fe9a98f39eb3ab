/* ippiMirror: a region copied reversed about the horizontal axis (ippAxsHorizontal:
 * row y goes to row h - 1 - y), the vertical axis (ippAxsVertical: column x goes to
 * column w - 1 - x) or both (ippAxsBoth). AC4R leaves the destination's alpha sample
 * alone. pDst may be pSrc itself with the same step; other overlaps give an
 * unspecified result. Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height
 * <= 0), ippStsStepErr (step <= 0), ippStsMirrorFlipErr (another axis value); nothing
 * is written on an error. */
#ifndef KRT_IPPI_MIRROR_H
#define KRT_IPPI_MIRROR_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiMirror_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_32s_C3R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_32s_C4R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);
IppStatus ippiMirror_32s_AC4R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize, IppiAxis flip);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_MIRROR_H */

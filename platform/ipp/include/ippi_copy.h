/* Region copies with channel rearrangement, and masked copies.
 *
 * Same-layout copies (C1R, C3R, C4R, AC4R) of 8u, 16s and 32f are declared in ippi.h.
 * Here:
 *   C3C1R, C4C1R   one channel of an interleaved image to a one-channel image; the
 *                  source pointer addresses the channel to take.
 *   C1C3R, C1C4R   a one-channel image into one channel of an interleaved image; the
 *                  destination pointer addresses the channel to write.
 *   AC4C3R         the three colour samples of each four-sample pixel to three samples.
 *   C3AC4R         three samples to the colour samples of four-sample pixels; the
 *                  destination's alpha sample is left alone.
 *   C3P3R, C4P4R   interleaved samples to planes (pDst: one pointer per plane, all
 *                  with dstStep); P3C3R, P4C4R planes to interleaved samples.
 *   C1MR, C3MR, C4MR, AC4MR  copy of the pixels whose mask byte is not 0; the others
 *                  keep their destination values (AC4MR: colour samples only).
 *   SwapChannels_8u_C3IR  in place, channel c of every pixel becomes the old channel
 *                  dstOrder[c]; an entry outside 0..2 gives ippStsChannelErr.
 * Statuses: ippStsNullPtrErr for a null pointer (a plane pointer included),
 * ippStsSizeErr for a width or height <= 0, ippStsStepErr for a step <= 0; nothing
 * is written then. Overlapping source and destination give an unspecified result
 * except for the same-layout copies of ippi.h. */
#ifndef KRT_IPPI_COPY_H
#define KRT_IPPI_COPY_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiCopy_8u_C3C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C4C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C1C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C3C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C4C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C1C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C1C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_AC4C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C3AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C3C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C4C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C1C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C1C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_AC4C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C3AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32s_C1R(const Ipp32s* pSrc, int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);

IppStatus ippiCopy_8u_C3P3R(const Ipp8u* pSrc, int srcStep, Ipp8u* const pDst[3], int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_P3C3R(const Ipp8u* const pSrc[3], int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C4P4R(const Ipp8u* pSrc, int srcStep, Ipp8u* const pDst[4], int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_P4C4R(const Ipp8u* const pSrc[4], int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C3P3R(const Ipp16s* pSrc, int srcStep, Ipp16s* const pDst[3], int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_P3C3R(const Ipp16s* const pSrc[3], int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C3P3R(const Ipp32f* pSrc, int srcStep, Ipp32f* const pDst[3], int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_P3C3R(const Ipp32f* const pSrc[3], int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32s_C3P3R(const Ipp32s* pSrc, int srcStep, Ipp32s* const pDst[3], int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32s_P3C3R(const Ipp32s* const pSrc[3], int srcStep, Ipp32s* pDst, int dstStep, IppiSize roiSize);

IppStatus ippiCopy_8u_C1MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);
IppStatus ippiCopy_8u_C3MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);
IppStatus ippiCopy_8u_C4MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);
IppStatus ippiCopy_8u_AC4MR(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);

IppStatus ippiSwapChannels_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, const int dstOrder[3]);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_COPY_H */

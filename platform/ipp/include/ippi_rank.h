/* Rank and adaptive filters over a rectangular window: minimum, maximum, median and
 * the adaptive Wiener filter. The window of the destination pixel (x, y) starts
 * anchor.x columns left of and anchor.y rows above it (the caller provides that
 * margin in the source memory). Steps are byte distances between row starts; AC4R
 * leaves the destination's alpha sample alone.
 *
 * Median: an even mask width or height is reduced by one (the anchor kept inside)
 * and ippStsEvenMedianMaskSize is returned with the filtered result.
 * Wiener: samples are taken to the [0, 1] scale (8u: v / 255, 16s: (v + 32768) /
 * 65535, 32f: unchanged); with the window mean m and variance s2 (divisor w x h) and
 * the channel's noise variance n in that scale, dst = m + max(s2 - n, 0) /
 * max(s2, n) x (src - m), mapped back rounding to nearest and saturating. A noise
 * value 0 is replaced by the mean of s2 over the region; a negative one is refused
 * with ippStsBadArgErr. pBuffer holds at least ippiFilterWienerGetBufferSize bytes.
 *
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (region), ippStsStepErr,
 * ippStsMaskSizeErr (mask width or height <= 0), ippStsAnchorErr (anchor outside the
 * mask), ippStsNumChannelsErr (buffer query with other than 1, 3 or 4 channels),
 * ippStsNoMemErr (scratch memory); nothing is written then. */
#ifndef KRT_IPPI_RANK_H
#define KRT_IPPI_RANK_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Minimum and maximum over the maskSize window placed by the anchor ---- */
IppStatus ippiFilterMin_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMin_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMax_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);

/* ---- Median over the maskSize window placed by the anchor ---- */
IppStatus ippiFilterMedian_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                  IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                  IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                  IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterMedian_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);

/* ---- Adaptive Wiener filter ---- */
IppStatus ippiFilterWiener_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                  IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                  Ipp32f noise[1], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                  IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                  Ipp32f noise[3], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                  IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                  Ipp32f noise[4], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[3], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[1], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[3], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[4], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                    Ipp32f noise[3], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[1], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[3], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                   Ipp32f noise[4], Ipp8u* pBuffer);
IppStatus ippiFilterWiener_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor,
                                    Ipp32f noise[3], Ipp8u* pBuffer);
IppStatus ippiFilterWienerGetBufferSize(IppiSize dstRoiSize, IppiSize maskSize, int channels,
                                        int* pBufferSize);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_RANK_H */

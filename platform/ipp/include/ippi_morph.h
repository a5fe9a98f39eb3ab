/* Grey morphology: dilation (maximum) and erosion (minimum) over the non-zero cells
 * of a flat mask, and the fixed 3 x 3 forms. (The fast-marching distance map that
 * the morphology wrappers also reach is in ippcv_distance.h.)
 *
 * Masks are not reflected: the destination pixel (x, y) takes the maximum (minimum)
 * of src(x - anchor.x + i, y - anchor.y + j) over the cells (i, j) with
 * pMask[j * maskSize.width + i] != 0. The caller provides the margin in the source
 * memory (one pixel on every side for the 3 x 3 forms). A mask without a non-zero
 * cell gives the smallest (dilation) or largest (erosion) value of the type, -inf /
 * +inf for 32f. AC4R leaves the destination's alpha alone.
 *
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (region), ippStsStepErr,
 * ippStsMaskSizeErr (mask width or height <= 0), ippStsAnchorErr (anchor outside the
 * mask), ippStsNoMemErr (scratch memory); nothing is written then. */
#ifndef KRT_IPPI_MORPH_H
#define KRT_IPPI_MORPH_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Grey dilation and erosion by a flat mask placed by the anchor ---- */
IppStatus ippiDilate_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiDilate_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiDilate_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiDilate_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                              IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                              IppiPoint anchor);
IppStatus ippiDilate_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiDilate_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                              IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                              IppiPoint anchor);
IppStatus ippiErode_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                           IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                           IppiPoint anchor);
IppStatus ippiErode_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                           IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                           IppiPoint anchor);
IppStatus ippiErode_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                           IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                           IppiPoint anchor);
IppStatus ippiErode_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);
IppStatus ippiErode_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                            IppiPoint anchor);
IppStatus ippiErode_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp8u* pMask, IppiSize maskSize,
                             IppiPoint anchor);

/* ---- 3 x 3 dilation and erosion, centred; in place (IR) and source to destination (R) ---- */
IppStatus ippiDilate3x3_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDilate3x3_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDilate3x3_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDilate3x3_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiDilate3x3_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize);
IppStatus ippiDilate3x3_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize);
IppStatus ippiDilate3x3_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize);
IppStatus ippiDilate3x3_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                IppiSize roiSize);
IppStatus ippiErode3x3_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiErode3x3_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiErode3x3_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiErode3x3_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiErode3x3_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                              IppiSize roiSize);
IppStatus ippiErode3x3_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                              IppiSize roiSize);
IppStatus ippiErode3x3_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                              IppiSize roiSize);
IppStatus ippiErode3x3_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize roiSize);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_MORPH_H */

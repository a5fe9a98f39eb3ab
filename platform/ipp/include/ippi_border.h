/* Border copies and the sub-pixel shifted copy.
 *
 * CopyConstBorder, CopyReplicateBorder, CopyWrapBorder: the source region (srcRoiSize)
 * is copied to column leftBorderWidth, row topBorderHeight of the destination image
 * (dstRoiSize, from pDst); every other destination pixel gets the value, the nearest
 * edge pixel of the source, or the source repeated in both directions (pixel (x, y)
 * takes source pixel ((x - left) mod w, (y - top) mod h)). AC4 forms leave the alpha
 * sample of the destination alone.
 * In place (_IR): pSrc is the region's first pixel inside an image of dstRoiSize
 * pixels that starts topBorderHeight rows and leftBorderWidth pixels before it; the
 * pixels of the image outside the region become the nearest edge pixel of the region.
 * Statuses: ippStsNullPtrErr; ippStsSizeErr for a size <= 0, a negative border, or a
 * destination smaller than the source plus its top and left borders; ippStsStepErr
 * for a step <= 0. Nothing is written on an error.
 *
 * CopySubpixIntersect: destination pixel (x, y) is the source sampled bilinearly at
 * (x + point.x - (dstW - 1) / 2, y + point.y - (dstH - 1) / 2), the source's edge
 * pixels replicated beyond it; integers round to nearest, ties to even. *pMin and
 * *pMax receive the first and last destination column and row whose sample position
 * lies inside the source. When no column or no row does: nothing is written,
 * *pMin = (0, 0), *pMax = (-1, -1), status ippStsWrongIntersectROI. */
#ifndef KRT_IPPI_BORDER_H
#define KRT_IPPI_BORDER_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KRT_IPPI_BORDER_ARGS(T)                                                            \
    const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst, int dstStep, IppiSize dstRoiSize, \
        int topBorderHeight, int leftBorderWidth
#define KRT_IPPI_BORDER_IP_ARGS(T) \
    const T* pSrc, int srcDstStep, IppiSize srcRoiSize, IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth

IppStatus ippiCopyConstBorder_8u_C1R(KRT_IPPI_BORDER_ARGS(Ipp8u), Ipp8u value);
IppStatus ippiCopyConstBorder_16s_C1R(KRT_IPPI_BORDER_ARGS(Ipp16s), Ipp16s value);
IppStatus ippiCopyConstBorder_16u_C1R(KRT_IPPI_BORDER_ARGS(Ipp16u), Ipp16u value);
IppStatus ippiCopyConstBorder_32s_C1R(KRT_IPPI_BORDER_ARGS(Ipp32s), Ipp32s value);

IppStatus ippiCopyReplicateBorder_8u_C1R(KRT_IPPI_BORDER_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_8u_C3R(KRT_IPPI_BORDER_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_8u_C4R(KRT_IPPI_BORDER_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_8u_AC4R(KRT_IPPI_BORDER_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_16s_C1R(KRT_IPPI_BORDER_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16s_C3R(KRT_IPPI_BORDER_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16s_C4R(KRT_IPPI_BORDER_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16s_AC4R(KRT_IPPI_BORDER_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16u_C1R(KRT_IPPI_BORDER_ARGS(Ipp16u));
IppStatus ippiCopyReplicateBorder_16u_C3R(KRT_IPPI_BORDER_ARGS(Ipp16u));
IppStatus ippiCopyReplicateBorder_16u_C4R(KRT_IPPI_BORDER_ARGS(Ipp16u));
IppStatus ippiCopyReplicateBorder_16u_AC4R(KRT_IPPI_BORDER_ARGS(Ipp16u));
IppStatus ippiCopyReplicateBorder_32s_C1R(KRT_IPPI_BORDER_ARGS(Ipp32s));
IppStatus ippiCopyReplicateBorder_32s_C3R(KRT_IPPI_BORDER_ARGS(Ipp32s));
IppStatus ippiCopyReplicateBorder_32s_C4R(KRT_IPPI_BORDER_ARGS(Ipp32s));
IppStatus ippiCopyReplicateBorder_32s_AC4R(KRT_IPPI_BORDER_ARGS(Ipp32s));

IppStatus ippiCopyReplicateBorder_8u_C1IR(KRT_IPPI_BORDER_IP_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_8u_C3IR(KRT_IPPI_BORDER_IP_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_8u_C4IR(KRT_IPPI_BORDER_IP_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_8u_AC4IR(KRT_IPPI_BORDER_IP_ARGS(Ipp8u));
IppStatus ippiCopyReplicateBorder_16s_C1IR(KRT_IPPI_BORDER_IP_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16s_C3IR(KRT_IPPI_BORDER_IP_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16s_C4IR(KRT_IPPI_BORDER_IP_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_16s_AC4IR(KRT_IPPI_BORDER_IP_ARGS(Ipp16s));
IppStatus ippiCopyReplicateBorder_32s_C1IR(KRT_IPPI_BORDER_IP_ARGS(Ipp32s));
IppStatus ippiCopyReplicateBorder_32s_C3IR(KRT_IPPI_BORDER_IP_ARGS(Ipp32s));
IppStatus ippiCopyReplicateBorder_32s_C4IR(KRT_IPPI_BORDER_IP_ARGS(Ipp32s));
IppStatus ippiCopyReplicateBorder_32s_AC4IR(KRT_IPPI_BORDER_IP_ARGS(Ipp32s));

IppStatus ippiCopyWrapBorder_32s_C1R(KRT_IPPI_BORDER_ARGS(Ipp32s));

IppStatus ippiCopySubpixIntersect_8u_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep, IppiSize dstRoiSize, IppiPoint_32f point, IppiPoint* pMin, IppiPoint* pMax);
IppStatus ippiCopySubpixIntersect_16u_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp16u* pDst, int dstStep, IppiSize dstRoiSize, IppiPoint_32f point, IppiPoint* pMin, IppiPoint* pMax);
IppStatus ippiCopySubpixIntersect_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize, Ipp32f* pDst, int dstStep, IppiSize dstRoiSize, IppiPoint_32f point, IppiPoint* pMin, IppiPoint* pMax);

#undef KRT_IPPI_BORDER_ARGS
#undef KRT_IPPI_BORDER_IP_ARGS

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_BORDER_H */

/* Image comparisons and thresholds of the IPP layer.
 *
 * Compare/CompareC write an 8u mask, one byte per pixel: 255 where "first
 * operand op second operand" holds for every processed channel (AC4: the three
 * colour channels), else 0. A NaN operand makes every relation false.
 * Thresholds: ippCmpLess replaces elements strictly below the threshold,
 * ippCmpGreater elements strictly above it; other relations are refused with
 * ippStsNotSupportedModeErr; NaN elements stay.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or
 * height <= 0, ippStsStepErr for a step <= 0, then ippStsNotSupportedModeErr for
 * a relation the function does not take (nothing written in all these cases). */
#ifndef KRT_IPPI_COMPARE_H
#define KRT_IPPI_COMPARE_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif


IppStatus ippiCompare_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_8u_AC4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16u_C1R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16u_C3R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16u_C4R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16u_AC4R(const Ipp16u* pSrc1, int src1Step, const Ipp16u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16s_C1R(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16s_C3R(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16s_C4R(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_16s_AC4R(const Ipp16s* pSrc1, int src1Step, const Ipp16s* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_32f_C1R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_32f_C3R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_32f_C4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompare_32f_AC4R(const Ipp32f* pSrc1, int src1Step, const Ipp32f* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);

/* Image against a constant (C3/AC4 take three values, C4 four; a null value
 * array is ippStsNullPtrErr). */
IppStatus ippiCompareC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16u_C3R(const Ipp16u* pSrc, int srcStep, const Ipp16u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16u_C4R(const Ipp16u* pSrc, int srcStep, const Ipp16u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16u_AC4R(const Ipp16u* pSrc, int srcStep, const Ipp16u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);
IppStatus ippiCompareC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep, IppiSize roiSize, IppCmpOp ippCmpOp);

/* 255 where |src - value| <= eps (never for NaN or a negative eps). */
IppStatus ippiCompareEqualEpsC_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f value, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp32f eps);

/* Elements beyond the threshold become the threshold. */
IppStatus ippiThreshold_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp8u threshold, IppCmpOp ippCmpOp);
IppStatus ippiThreshold_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f threshold, IppCmpOp ippCmpOp);

/* Elements beyond the threshold become value. */
IppStatus ippiThreshold_Val_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize, Ipp8u threshold, Ipp8u value, IppCmpOp ippCmpOp);
IppStatus ippiThreshold_Val_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep, IppiSize roiSize, Ipp16u threshold, Ipp16u value, IppCmpOp ippCmpOp);
IppStatus ippiThreshold_Val_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f threshold, Ipp32f value, IppCmpOp ippCmpOp);
IppStatus ippiThreshold_Val_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp8u threshold, Ipp8u value, IppCmpOp ippCmpOp);
IppStatus ippiThreshold_Val_16u_C1IR(Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp16u threshold, Ipp16u value, IppCmpOp ippCmpOp);
IppStatus ippiThreshold_Val_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f threshold, Ipp32f value, IppCmpOp ippCmpOp);

/* Elements below thresholdLT become valueLT, elements above thresholdGT become
 * valueGT; thresholdLT > thresholdGT is refused with ippStsThresholdErr. */
IppStatus ippiThreshold_LTValGTVal_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize, Ipp32f thresholdLT, Ipp32f valueLT, Ipp32f thresholdGT, Ipp32f valueGT);
IppStatus ippiThreshold_LTValGTVal_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize, Ipp32f thresholdLT, Ipp32f valueLT, Ipp32f thresholdGT, Ipp32f valueGT);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_COMPARE_H */

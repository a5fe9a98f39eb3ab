/* Bitwise image operations of the IPP layer. C1/C3/C4 process every sample; AC4
 * processes the first three of four and leaves the destination's alpha alone.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or
 * height <= 0, ippStsStepErr for a step <= 0 (nothing written); otherwise
 * ippStsNoErr. */
#ifndef KRT_IPPI_LOGIC_H
#define KRT_IPPI_LOGIC_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* And: Dst = Src1 & Src2; in place SrcDst = SrcDst & Src. */
IppStatus ippiAnd_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_AC4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_C4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAnd_8u_AC4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Or: Dst = Src1 | Src2; in place SrcDst = SrcDst | Src. */
IppStatus ippiOr_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiOr_8u_AC4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiOr_8u_C4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiOr_8u_AC4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Xor: Dst = Src1 ^ Src2; in place SrcDst = SrcDst ^ Src. */
IppStatus ippiXor_8u_C1R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C3R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXor_8u_AC4R(const Ipp8u* pSrc1, int src1Step, const Ipp8u* pSrc2, int src2Step, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C1IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C3IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiXor_8u_C4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiXor_8u_AC4IR(const Ipp8u* pSrc, int srcStep, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Bitwise complement. */
IppStatus ippiNot_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiNot_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiNot_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiNot_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiNot_8u_C1IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiNot_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiNot_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiNot_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);

/* XOR with a constant. */
IppStatus ippiXorC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXorC_8u_C1IR(Ipp8u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiXorC_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiXorC_16u_C1IR(Ipp16u value, Ipp16u* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Logical shifts by value bits; zeros come in, and 8 or more bits give 0. */
IppStatus ippiLShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRShiftC_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp32u value, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiRShiftC_8u_C1IR(Ipp32u value, Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Signal forms over len bytes: pDst = pSrc1 & pSrc2; pDst = ~pSrc. ippStsNullPtrErr,
 * ippStsSizeErr for len <= 0 (nothing written). */
IppStatus ippsAnd_8u(const Ipp8u* pSrc1, const Ipp8u* pSrc2, Ipp8u* pDst, int len);
IppStatus ippsNot_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len);

/* Byte runs for the bit packing of binary images: pDst = pSrc << value, pDst = pSrc >> value
 * (zeros come in, 8 or more bits give 0), pSrcDst |= pSrc, pDst = pSrc & value. Statuses as
 * for ippsAnd_8u. */
IppStatus ippsLShiftC_8u(const Ipp8u* pSrc, int value, Ipp8u* pDst, int len);
IppStatus ippsRShiftC_8u(const Ipp8u* pSrc, int value, Ipp8u* pDst, int len);
IppStatus ippsRShiftC_8u_I(int value, Ipp8u* pSrcDst, int len);
IppStatus ippsOr_8u_I(const Ipp8u* pSrc, Ipp8u* pSrcDst, int len);
IppStatus ippsAndC_8u(const Ipp8u* pSrc, Ipp8u value, Ipp8u* pDst, int len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_LOGIC_H */

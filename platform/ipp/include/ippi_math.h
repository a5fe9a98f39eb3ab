/* Image math of the IPP layer: element-wise functions of one image, in place
 * (IR) or into a destination (R). C1/C3/C4 process every sample; AC4 processes
 * the first three of four and leaves the destination's alpha as it was.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or
 * height <= 0, ippStsStepErr for a step <= 0 (nothing written); the square root
 * and logarithm warn about their arguments as stated; otherwise ippStsNoErr. */
#ifndef KRT_IPPI_MATH_H
#define KRT_IPPI_MATH_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* |x|; the 16s form saturates -32768 to 32767. */
IppStatus ippiAbs_16s_C1IR(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_16s_C3IR(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_16s_C4IR(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_16s_AC4IR(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_AC4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiAbs_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* x squared; the 16s forms square exactly, then apply the Sfs rule. */
IppStatus ippiSqr_16s_C1IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_C3IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_C4IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_AC4IRSfs(Ipp16s* pSrcDst, int srcDstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_C1RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_C3RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_C4RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_16s_AC4RSfs(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize, int scaleFactor);
IppStatus ippiSqr_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_C4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_AC4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSqr_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* Square root; negative arguments give NaN and ippStsSqrtNegArg. */
IppStatus ippiSqrt_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqrt_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqrt_32f_C4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqrt_32f_AC4IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiSqrt_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSqrt_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSqrt_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

/* e to the x. */
IppStatus ippiExp_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiExp_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);

/* Natural logarithm: ippStsLnNegArg when some argument is negative (NaN),
 * otherwise ippStsLnZeroArg when some argument is zero (-inf). */
IppStatus ippiLn_32f_C1IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiLn_32f_C3IR(Ipp32f* pSrcDst, int srcDstStep, IppiSize roiSize);
IppStatus ippiLn_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiLn_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_MATH_H */

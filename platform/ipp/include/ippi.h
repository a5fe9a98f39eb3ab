/* Image (two-dimensional) functions of the IPP layer. Steps are byte distances
 * between the starts of two rows. */
#ifndef KRT_IPPI_H
#define KRT_IPPI_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Image allocation: the block and every row start are aligned to 64 bytes; the
 * row step (bytes, a multiple of 64) is written to *pStepBytes. A width or
 * height <= 0, a null pStepBytes or a failed allocation gives null.
 * Released with ippiFree (null is accepted). */
Ipp8u*   ippiMalloc_8u_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp8u*   ippiMalloc_8u_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp8u*   ippiMalloc_8u_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp8u*   ippiMalloc_8u_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp8u*   ippiMalloc_8u_AC4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16u*  ippiMalloc_16u_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16u*  ippiMalloc_16u_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16u*  ippiMalloc_16u_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16u*  ippiMalloc_16u_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16u*  ippiMalloc_16u_AC4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16s*  ippiMalloc_16s_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16s*  ippiMalloc_16s_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16s*  ippiMalloc_16s_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16s*  ippiMalloc_16s_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp16s*  ippiMalloc_16s_AC4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32s*  ippiMalloc_32s_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32s*  ippiMalloc_32s_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32s*  ippiMalloc_32s_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32s*  ippiMalloc_32s_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32s*  ippiMalloc_32s_AC4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f*  ippiMalloc_32f_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f*  ippiMalloc_32f_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f*  ippiMalloc_32f_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f*  ippiMalloc_32f_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32f*  ippiMalloc_32f_AC4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32sc* ippiMalloc_32sc_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32sc* ippiMalloc_32sc_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32sc* ippiMalloc_32sc_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32sc* ippiMalloc_32sc_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32sc* ippiMalloc_32sc_AC4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32fc* ippiMalloc_32fc_C1(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32fc* ippiMalloc_32fc_C2(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32fc* ippiMalloc_32fc_C3(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32fc* ippiMalloc_32fc_C4(int widthPixels, int heightPixels, int* pStepBytes);
Ipp32fc* ippiMalloc_32fc_AC4(int widthPixels, int heightPixels, int* pStepBytes);
void     ippiFree(void* ptr);

/* Region copy. C1R, C3R, C4R copy 1, 3, 4 samples per pixel; AC4R copies the
 * first three of four samples and leaves the destination's fourth (alpha) alone.
 * ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width or height <= 0,
 * ippStsStepErr for a step <= 0. */
IppStatus ippiCopy_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiCopy_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep, IppiSize roiSize);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_H */

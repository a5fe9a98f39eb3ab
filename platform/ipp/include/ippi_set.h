/* Region fills. C1R writes the value into every pixel; C3R and C4R write value[c]
 * into sample c of every pixel; C1MR writes the value into the pixels whose mask byte
 * is not 0. Statuses: ippStsNullPtrErr for a null pointer (the value array
 * included), ippStsSizeErr for a width or height <= 0, ippStsStepErr for a step
 * <= 0; nothing is written then. */
#ifndef KRT_IPPI_SET_H
#define KRT_IPPI_SET_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippiSet_8u_C1R(Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_8u_C4R(const Ipp8u value[4], Ipp8u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16u_C1R(Ipp16u value, Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16u_C3R(const Ipp16u value[3], Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16u_C4R(const Ipp16u value[4], Ipp16u* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16s_C1R(Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16s_C3R(const Ipp16s value[3], Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_16s_C4R(const Ipp16s value[4], Ipp16s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32s_C1R(Ipp32s value, Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32s_C3R(const Ipp32s value[3], Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32s_C4R(const Ipp32s value[4], Ipp32s* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32f_C1R(Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32f_C3R(const Ipp32f value[3], Ipp32f* pDst, int dstStep, IppiSize roiSize);
IppStatus ippiSet_32f_C4R(const Ipp32f value[4], Ipp32f* pDst, int dstStep, IppiSize roiSize);

IppStatus ippiSet_8u_C1MR(Ipp8u value, Ipp8u* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);
IppStatus ippiSet_16s_C1MR(Ipp16s value, Ipp16s* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);
IppStatus ippiSet_32f_C1MR(Ipp32f value, Ipp32f* pDst, int dstStep, IppiSize roiSize, const Ipp8u* pMask, int maskStep);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_SET_H */

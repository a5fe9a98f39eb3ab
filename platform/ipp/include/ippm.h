/* Small-matrix functions of the IPP layer (vector arrays with byte strides). */
#ifndef KRT_IPPM_H
#define KRT_IPPM_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* count vectors of len elements: pDst = scale1 x pSrc1 + scale2 x pSrc2.
 * Stride0: bytes between vector starts; Stride2: bytes between elements.
 * ippStsNullPtrErr for a null pointer, ippStsSizeErr for len or count <= 0,
 * ippStsStrideErr for a stride <= 0 (nothing written). */
IppStatus ippmLComb_vava_32f(const Ipp32f* pSrc1, int src1Stride0, int src1Stride2, Ipp32f scale1,
                             const Ipp32f* pSrc2, int src2Stride0, int src2Stride2, Ipp32f scale2,
                             Ipp32f* pDst, int dstStride0, int dstStride2, int len, int count);
IppStatus ippmLComb_vava_64f(const Ipp64f* pSrc1, int src1Stride0, int src1Stride2, Ipp64f scale1,
                             const Ipp64f* pSrc2, int src2Stride0, int src2Stride2, Ipp64f scale2,
                             Ipp64f* pDst, int dstStride0, int dstStride2, int len, int count);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPM_H */

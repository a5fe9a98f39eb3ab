/* Signal (one-dimensional) functions of the IPP layer. */
#ifndef KRT_IPPS_H
#define KRT_IPPS_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Allocation: blocks are aligned to 64 bytes; len <= 0 or a failed allocation
 * gives null. Every block is released with ippsFree (null is accepted). */
Ipp8u*   ippsMalloc_8u(int len);
Ipp8s*   ippsMalloc_8s(int len);
Ipp16u*  ippsMalloc_16u(int len);
Ipp16s*  ippsMalloc_16s(int len);
Ipp32u*  ippsMalloc_32u(int len);
Ipp32s*  ippsMalloc_32s(int len);
Ipp32f*  ippsMalloc_32f(int len);
Ipp64u*  ippsMalloc_64u(int len);
Ipp64s*  ippsMalloc_64s(int len);
Ipp64f*  ippsMalloc_64f(int len);
Ipp8sc*  ippsMalloc_8sc(int len);
Ipp16sc* ippsMalloc_16sc(int len);
Ipp32sc* ippsMalloc_32sc(int len);
Ipp32fc* ippsMalloc_32fc(int len);
Ipp64sc* ippsMalloc_64sc(int len);
Ipp64fc* ippsMalloc_64fc(int len);
void     ippsFree(void* ptr);

/* Fill len elements with val: ippStsNullPtrErr for a null pDst,
 * ippStsSizeErr for len <= 0. */
IppStatus ippsSet_8u(Ipp8u val, Ipp8u* pDst, int len);
IppStatus ippsSet_16s(Ipp16s val, Ipp16s* pDst, int len);
IppStatus ippsSet_32s(Ipp32s val, Ipp32s* pDst, int len);
IppStatus ippsSet_32f(Ipp32f val, Ipp32f* pDst, int len);
IppStatus ippsSet_64s(Ipp64s val, Ipp64s* pDst, int len);
IppStatus ippsSet_64f(Ipp64f val, Ipp64f* pDst, int len);
IppStatus ippsSet_16sc(Ipp16sc val, Ipp16sc* pDst, int len);
IppStatus ippsSet_32sc(Ipp32sc val, Ipp32sc* pDst, int len);
IppStatus ippsSet_32fc(Ipp32fc val, Ipp32fc* pDst, int len);
IppStatus ippsSet_64fc(Ipp64fc val, Ipp64fc* pDst, int len);

/* Copy len elements (overlapping runs are copied as if through a buffer):
 * ippStsNullPtrErr for a null pointer, ippStsSizeErr for len <= 0. */
IppStatus ippsCopy_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len);
IppStatus ippsCopy_16s(const Ipp16s* pSrc, Ipp16s* pDst, int len);
IppStatus ippsCopy_32s(const Ipp32s* pSrc, Ipp32s* pDst, int len);
IppStatus ippsCopy_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
IppStatus ippsCopy_64s(const Ipp64s* pSrc, Ipp64s* pDst, int len);
IppStatus ippsCopy_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len);
IppStatus ippsCopy_16sc(const Ipp16sc* pSrc, Ipp16sc* pDst, int len);
IppStatus ippsCopy_32sc(const Ipp32sc* pSrc, Ipp32sc* pDst, int len);
IppStatus ippsCopy_32fc(const Ipp32fc* pSrc, Ipp32fc* pDst, int len);
IppStatus ippsCopy_64fc(const Ipp64fc* pSrc, Ipp64fc* pDst, int len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_H */

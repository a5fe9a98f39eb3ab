/* Value searches and replacement over runs of elements.
 *
 *   FindC     *pIndex = index of the first element equal to valFind, -1 if none
 *   FindRevC  *pIndex = index of the last such element, -1 if none
 *   ReplaceC  pDst[i] = newVal where pSrc[i] == oldVal, else pSrc[i]
 *
 * Statuses: ippStsNullPtrErr for a null pointer; a search over len 0 finds nothing
 * (*pIndex = -1, ippStsNoErr, pSrc not read); len < 0 gives ippStsSizeErr with
 * *pIndex = -1. ReplaceC refuses len <= 0 with ippStsSizeErr (nothing written);
 * pDst may be pSrc. */
#ifndef KRT_IPPS_SEARCH_H
#define KRT_IPPS_SEARCH_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsFindC_8u(const Ipp8u* pSrc, int len, Ipp8u valFind, int* pIndex);
IppStatus ippsFindC_16u(const Ipp16u* pSrc, int len, Ipp16u valFind, int* pIndex);
IppStatus ippsFindRevC_8u(const Ipp8u* pSrc, int len, Ipp8u valFind, int* pIndex);

IppStatus ippsReplaceC_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len, Ipp8u oldVal, Ipp8u newVal);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_SEARCH_H */

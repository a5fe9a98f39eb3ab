/* Dot products of two runs: sum over i of pSrc1[i] x pSrc2[i].
 *
 * Every product is formed in double (exact for floats) and the products are
 * summed in double, in eight interleaved partial sums that are added pairwise at
 * the end; the 32f result is that double sum rounded once to float.
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for len <= 0
 * (nothing written). */
#ifndef KRT_IPPS_DOTPROD_H
#define KRT_IPPS_DOTPROD_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsDotProd_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, int len, Ipp32f* pDp);
IppStatus ippsDotProd_32f64f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, int len, Ipp64f* pDp);
IppStatus ippsDotProd_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, int len, Ipp64f* pDp);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_DOTPROD_H */

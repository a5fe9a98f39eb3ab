/* Signal runs called by the pointer-level thunks of the wrapper layer.
 *   AddProduct   srcDst[i] = srcDst[i] + src1[i] * src2[i] (product rounded first)
 *   Div_32f_I    srcDst[i] = srcDst[i] / src[i]; a zero src element gives the
 *                warning ippStsDivByZero with the IEEE result
 *   Sub_32f_I    srcDst[i] = srcDst[i] - src[i]
 *   Mul, MulC    products; Floor: largest integral value not above the element
 *   Real_32fc, Real_64fc   the real parts of a complex run
 * Statuses: ippStsNullPtrErr, ippStsSizeErr for len <= 0 (nothing written). */
#ifndef KRT_IPPS_THUNKS_H
#define KRT_IPPS_THUNKS_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsAddProduct_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pSrcDst, int len);
IppStatus ippsAddProduct_64f(const Ipp64f* pSrc1, const Ipp64f* pSrc2, Ipp64f* pSrcDst, int len);
IppStatus ippsDiv_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
IppStatus ippsSub_32f_I(const Ipp32f* pSrc, Ipp32f* pSrcDst, int len);
IppStatus ippsMul_32f(const Ipp32f* pSrc1, const Ipp32f* pSrc2, Ipp32f* pDst, int len);
IppStatus ippsMulC_32f(const Ipp32f* pSrc, Ipp32f val, Ipp32f* pDst, int len);
IppStatus ippsMulC_32f_I(Ipp32f val, Ipp32f* pSrcDst, int len);
IppStatus ippsFloor_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
IppStatus ippsFloor_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len);
IppStatus ippsReal_32fc(const Ipp32fc* pSrc, Ipp32f* pDstRe, int len);
IppStatus ippsReal_64fc(const Ipp64fc* pSrc, Ipp64f* pDstRe, int len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_THUNKS_H */

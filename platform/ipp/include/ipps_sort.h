/* Index sorts: the vector is sorted in place, ascending or descending, and
 * pDstIdx[i] receives the position that the i-th element of the sorted order had
 * before. Equal values keep their order; NaN counts as larger than every number.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr for len <= 0 (nothing written),
 * ippStsNoMemErr when no scratch memory is left. */
#ifndef KRT_IPPS_SORT_H
#define KRT_IPPS_SORT_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsSortIndexAscend_32s_I(Ipp32s* pSrcDst, int* pDstIdx, int len);
/* Plain ascending sort in place, no index (same statuses, no scratch memory). */
IppStatus ippsSortAscend_32s_I(Ipp32s* pSrcDst, int len);
IppStatus ippsSortIndexDescend_32s_I(Ipp32s* pSrcDst, int* pDstIdx, int len);
IppStatus ippsSortIndexAscend_32f_I(Ipp32f* pSrcDst, int* pDstIdx, int len);
IppStatus ippsSortIndexDescend_32f_I(Ipp32f* pSrcDst, int* pDstIdx, int len);
IppStatus ippsSortIndexAscend_64f_I(Ipp64f* pSrcDst, int* pDstIdx, int len);
IppStatus ippsSortIndexDescend_64f_I(Ipp64f* pSrcDst, int* pDstIdx, int len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_SORT_H */

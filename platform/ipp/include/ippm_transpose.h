/* ippmTranspose_m_64f: the transpose of a matrix of `height` rows and `width`
 * columns. Element (i, j) of the source lies at pSrc + i srcStride1 + j srcStride2
 * bytes; it is written to element (j, i) of the destination, a matrix of `width`
 * rows and `height` columns, at pDst + j dstStride1 + i dstStride2 bytes.
 * pDst must not overlap pSrc.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (width or height <= 0), ippStsStrideErr
 * (a stride <= 0); nothing is written then. */
#ifndef KRT_IPPM_TRANSPOSE_H
#define KRT_IPPM_TRANSPOSE_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippmTranspose_m_64f(const Ipp64f* pSrc, int srcStride1, int srcStride2, int width, int height,
                              Ipp64f* pDst, int dstStride1, int dstStride2);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPM_TRANSPOSE_H */

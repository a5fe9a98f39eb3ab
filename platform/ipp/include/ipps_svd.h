/* Sorted singular-value decomposition of the IPP layer (speech-recognition domain).
 *
 * ippsSVDSort_64f_D2: A (height x width, rows `step` elements apart) = U diag(W) V^T.
 *   pDstW  width singular values in descending order; when height < width the last
 *          width - height of them are 0.
 *   pDstU  height x width, rows `step` elements apart: column j is the left singular
 *          vector of W[j] (columns beyond height, when height < width, are 0).
 *   pDstV  width x width, rows `step` elements apart: column j is the right singular
 *          vector of W[j]; V is orthogonal.
 * The decomposition is one-sided Jacobi, which always converges: nIter only has to
 * be positive. A matrix holding NaN or an infinity gives NaN in W, U and V.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr (height or width <= 0), ippStsStepErr
 * (step < width), ippStsBadArgErr (nIter <= 0); nothing is written then. */
#ifndef KRT_IPPS_SVD_H
#define KRT_IPPS_SVD_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsSVDSort_64f_D2(const Ipp64f* pSrcA, Ipp64f* pDstU, int height, Ipp64f* pDstW, Ipp64f* pDstV,
                             int width, int step, int nIter);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_SVD_H */

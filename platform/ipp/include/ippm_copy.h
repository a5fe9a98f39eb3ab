/* Small-matrix copies of the IPP layer: arrays of matrices addressed by byte strides.
 *
 * Stride0: bytes between the starts of two matrices; Stride1: bytes between the
 * starts of two rows; Stride2: bytes between two elements of a row. _SS reads and
 * writes "standard" (stride-described) layouts on both sides. Element (i, j) of
 * matrix k lies at base + k x Stride0 + i x Stride1 + j x Stride2.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a width, height
 * or count <= 0, ippStsStrideErr for a Stride1 or Stride2 <= 0 or a Stride0 < 0
 * (nothing written then); otherwise ippStsNoErr. */
#ifndef KRT_IPPM_COPY_H
#define KRT_IPPM_COPY_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* count matrices of height rows x width columns. */
IppStatus ippmCopy_ma_32f_SS(const Ipp32f* pSrc, int srcStride0, int srcStride1, int srcStride2,
                             Ipp32f* pDst, int dstStride0, int dstStride1, int dstStride2,
                             int width, int height, int count);
IppStatus ippmCopy_ma_64f_SS(const Ipp64f* pSrc, int srcStride0, int srcStride1, int srcStride2,
                             Ipp64f* pDst, int dstStride0, int dstStride1, int dstStride2,
                             int width, int height, int count);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPM_COPY_H */

/* Small-matrix algebra of the IPP layer: determinants, QR decomposition with
 * least-squares back substitution, inversion, products and the linear combination
 * of two vectors.
 *
 * Addressing (all strides are byte distances):
 *   _m    one matrix: element (i, j) at pSrc + i x Stride1 + j x Stride2
 *   _ma   count matrices: matrix k starts at pSrc + k x Stride0
 *   _L    count matrices given by a pointer list: matrix k starts at
 *         ppSrc[k] + RoiShift bytes
 *   _v/_va/_L for vectors likewise, element i at the start + i x Stride2.
 * Row i of a matrix is the i-th of its height rows; a width x height matrix has
 * width columns.
 *
 * Statuses: ippStsNullPtrErr for a null pointer (a list entry included; the
 * work buffer must be given although these functions do not need it),
 * ippStsSizeErr for a width, height, length or count <= 0 or dimensions that do
 * not fit together, ippStsStrideErr for a Stride1 or Stride2 <= 0 or a
 * Stride0 < 0; nothing is written then. ippStsDivByZeroErr for a singular matrix:
 * a zero pivot of the inversion, a zero diagonal element of R in the QR
 * decomposition (column rank below the width) or in the back substitution; a
 * batch stops at that matrix, the matrices before it are written. */
#ifndef KRT_IPPM_ALGEBRA_H
#define KRT_IPPM_ALGEBRA_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Determinants of count widthHeight x widthHeight matrices into pDst[0 .. count-1].
 * pBuffer: widthHeight x (widthHeight + 1) elements. A singular matrix gives 0. */
IppStatus ippmDet_ma_32f(const Ipp32f* pSrc, int srcStride0, int srcStride1, int srcStride2, int widthHeight,
                         Ipp32f* pBuffer, Ipp32f* pDst, int count);
IppStatus ippmDet_ma_64f(const Ipp64f* pSrc, int srcStride0, int srcStride1, int srcStride2, int widthHeight,
                         Ipp64f* pBuffer, Ipp64f* pDst, int count);

/* QR decomposition of height x width matrices (height >= width, else
 * ippStsSizeErr): Householder reflections H_k = I - tau_k v_k v_k^T with
 * v_k = (0 .. 0, 1, v_k[k+1 .. height-1]); R on and above the diagonal, the
 * entries v_k[k+1 ..] below it in column k (tau_k = 2 / (v_k^T v_k), 0 for an
 * all-zero part below the diagonal). pBuffer: height + 1 elements. pDst may be
 * pSrc. */
IppStatus ippmQRDecomp_m_64f(const Ipp64f* pSrc, int srcStride1, int srcStride2, Ipp64f* pBuffer, Ipp64f* pDst,
                             int dstStride1, int dstStride2, int width, int height);
IppStatus ippmQRDecomp_ma_32f(const Ipp32f* pSrc, int srcStride0, int srcStride1, int srcStride2,
                              Ipp32f* pBuffer, Ipp32f* pDst, int dstStride0, int dstStride1, int dstStride2,
                              int width, int height, int count);
IppStatus ippmQRDecomp_ma_64f_L(const Ipp64f** ppSrc, int srcRoiShift, int srcStride1, int srcStride2,
                                Ipp64f* pBuffer, Ipp64f** ppDst, int dstRoiShift, int dstStride1,
                                int dstStride2, int width, int height, int count);

/* Least-squares solution x (width elements) of A x = b (height elements) from the
 * decomposition above: x = R^-1 (Q^T b) restricted to the first width rows. */
IppStatus ippmQRBackSubst_mv_64f(const Ipp64f* pSrc1, int src1Stride1, int src1Stride2, Ipp64f* pBuffer,
                                 const Ipp64f* pSrc2, int src2Stride2, Ipp64f* pDst, int dstStride2, int width,
                                 int height);
IppStatus ippmQRBackSubst_mava_32f(const Ipp32f* pSrc1, int src1Stride0, int src1Stride1, int src1Stride2,
                                   Ipp32f* pBuffer, const Ipp32f* pSrc2, int src2Stride0, int src2Stride2,
                                   Ipp32f* pDst, int dstStride0, int dstStride2, int width, int height,
                                   int count);
IppStatus ippmQRBackSubst_mava_64f_L(const Ipp64f** ppSrc1, int src1RoiShift, int src1Stride1, int src1Stride2,
                                     Ipp64f* pBuffer, const Ipp64f** ppSrc2, int src2RoiShift, int src2Stride2,
                                     Ipp64f** ppDst, int dstRoiShift, int dstStride2, int width, int height,
                                     int count);

/* Inverses by LU decomposition with partial pivoting. pBuffer: widthHeight x
 * (widthHeight + 1) elements. pDst may be pSrc. */
IppStatus ippmInvert_m_64f(const Ipp64f* pSrc, int srcStride1, int srcStride2, Ipp64f* pBuffer, Ipp64f* pDst,
                           int dstStride1, int dstStride2, int widthHeight);
IppStatus ippmInvert_ma_32f_L(const Ipp32f** ppSrc, int srcRoiShift, int srcStride1, int srcStride2,
                              Ipp32f* pBuffer, Ipp32f** ppDst, int dstRoiShift, int dstStride1, int dstStride2,
                              int widthHeight, int count);

/* Products, accumulated in the element type in increasing column order; the
 * destination may share memory with a source. _mm: src1Width must equal
 * src2Height; the destination has src1Height rows of src2Width. _mva/_mava:
 * one matrix (or one per count) times count vectors of src2Len = src1Width
 * elements into vectors of src1Height elements. */
IppStatus ippmMul_mm_64f(const Ipp64f* pSrc1, int src1Stride1, int src1Stride2, int src1Width, int src1Height,
                         const Ipp64f* pSrc2, int src2Stride1, int src2Stride2, int src2Width, int src2Height,
                         Ipp64f* pDst, int dstStride1, int dstStride2);
IppStatus ippmMul_mva_64f(const Ipp64f* pSrc1, int src1Stride1, int src1Stride2, int src1Width, int src1Height,
                          const Ipp64f* pSrc2, int src2Stride0, int src2Stride2, int src2Len, Ipp64f* pDst,
                          int dstStride0, int dstStride2, int count);
IppStatus ippmMul_mava_32f_L(const Ipp32f** ppSrc1, int src1RoiShift, int src1Stride1, int src1Stride2,
                             int src1Width, int src1Height, const Ipp32f** ppSrc2, int src2RoiShift,
                             int src2Stride2, int src2Len, Ipp32f** ppDst, int dstRoiShift, int dstStride2,
                             int count);

/* One vector of len elements: pDst = scale1 x pSrc1 + scale2 x pSrc2, as
 * ippmLComb_vava with count 1. */
IppStatus ippmLComb_vv_32f(const Ipp32f* pSrc1, int src1Stride2, Ipp32f scale1, const Ipp32f* pSrc2,
                           int src2Stride2, Ipp32f scale2, Ipp32f* pDst, int dstStride2, int len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPM_ALGEBRA_H */

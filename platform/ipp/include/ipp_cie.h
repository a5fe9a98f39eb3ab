/* The vector math and the pointer-layout matrix product of the CIE colour operators.
 *
 * ippsCbrt_32f_A24, ippsCbrt_64f_A50: the real cube root of every element, within 1 ulp
 *   of the exact value (negative arguments give negative roots; +-0, +-inf and NaN
 *   come back as they are).
 * ippsSqr_32f: pDst[i] = pSrc[i] x pSrc[i], rounded once.
 *   Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for len <= 0.
 * ippmMul_mva_32f_P, ippmMul_mva_64f_P: one src1Height x src1Width matrix times count
 *   vectors of src2Len = src1Width elements, in IPP's pointer layout:
 *     matrix element (r, c) at ppSrc1[r x src1Width + c] + src1RoiShift bytes;
 *     element j of vector k at ppSrc2[j] + src2RoiShift + k x src2Stride0 bytes;
 *     element r of result k at ppDst[r] + dstRoiShift + k x dstStride0 bytes.
 *   Result r = ((M(r,0) v0 + M(r,1) v1) + M(r,2) v2) + ..., in the element type, in
 *   increasing column order; every input element of vector k is read before its
 *   results are written, so a result may share memory with its own vector.
 *   Statuses: ippStsNullPtrErr for a null table or table entry, ippStsSizeErr for a
 *   width, height, length or count <= 0 or src2Len != src1Width, ippStsStrideErr for
 *   a stride <= 0; nothing is written then. */
#ifndef KRT_IPP_CIE_H
#define KRT_IPP_CIE_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsCbrt_32f_A24(const Ipp32f* pSrc, Ipp32f* pDst, Ipp32s len);
IppStatus ippsCbrt_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len);
IppStatus ippsSqr_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);

IppStatus ippmMul_mva_32f_P(const Ipp32f** ppSrc1, int src1RoiShift, int src1Width, int src1Height,
                            const Ipp32f** ppSrc2, int src2RoiShift, int src2Stride0, int src2Len, Ipp32f** ppDst,
                            int dstRoiShift, int dstStride0, int count);
IppStatus ippmMul_mva_64f_P(const Ipp64f** ppSrc1, int src1RoiShift, int src1Width, int src1Height,
                            const Ipp64f** ppSrc2, int src2RoiShift, int src2Stride0, int src2Len, Ipp64f** ppDst,
                            int dstRoiShift, int dstStride0, int count);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPP_CIE_H */

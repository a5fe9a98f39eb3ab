/* Signal math of the IPP layer: element-wise functions of one run of len elements.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for len <= 0
 * (nothing written). The logarithms warn about their arguments: ippStsLnNegArg
 * when some argument is negative (result NaN), otherwise ippStsLnZeroArg when
 * some argument is zero (result -inf). Every other function returns ippStsNoErr
 * for valid arguments, whatever the values. */
#ifndef KRT_IPPS_MATH_H
#define KRT_IPPS_MATH_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

IppStatus ippsAbs_64f_I(Ipp64f* pSrcDst, int len);
IppStatus ippsSqr_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len);
IppStatus ippsSqr_64f_I(Ipp64f* pSrcDst, int len);
IppStatus ippsExp_64f_I(Ipp64f* pSrcDst, int len);
IppStatus ippsLn_32f(const Ipp32f* pSrc, Ipp32f* pDst, int len);
IppStatus ippsLn_32f_I(Ipp32f* pSrcDst, int len);
IppStatus ippsLn_64f(const Ipp64f* pSrc, Ipp64f* pDst, int len);

/* Exact widening of each element. */
IppStatus ippsConvert_32f64f(const Ipp32f* pSrc, Ipp64f* pDst, int len);

/* pSrc1[i] raised to ConstValue (the 32f form computes in double and rounds once). */
IppStatus ippsPowx_32f_A21(const Ipp32f* pSrc1, const Ipp32f ConstValue, Ipp32f* pDst, Ipp32s len);
IppStatus ippsPowx_32f_A24(const Ipp32f* pSrc1, const Ipp32f ConstValue, Ipp32f* pDst, Ipp32s len);
IppStatus ippsPowx_64f_A50(const Ipp64f* pSrc1, const Ipp64f ConstValue, Ipp64f* pDst, Ipp32s len);
IppStatus ippsCos_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len);
IppStatus ippsSin_64f_A50(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len);
/* Smallest integer not below the element. */
IppStatus ippsCeil_64f(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len);
/* Nearest integer; halfway cases away from zero (2.5 -> 3, -2.5 -> -3). */
IppStatus ippsRound_64f(const Ipp64f* pSrc, Ipp64f* pDst, Ipp32s len);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPS_MATH_H */

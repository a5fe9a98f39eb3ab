/* One level of the two-dimensional discrete wavelet transform of float images,
 * one channel (C1R) or three interleaved channels (C3R, each channel on its own).
 *
 * Filters. A setup holds a low-pass and a high-pass filter (taps t[0 ..
 * len - 1]) and their anchors a (0 <= a < len). Along one axis:
 *   forward   out[m] = sum_k t[k] in[2m + a - k]                (filter, keep even)
 *   inverse   out[n] = sum_k t[k] up[n + a - k], up[2m] = in[m], up[odd] = 0
 * The forward image transform filters the rows, then the columns of the source:
 *   Approx    low along x, low along y       DetailX   high along x, low along y
 *   DetailY   low along x, high along y      DetailXY  high along x, high along y
 * The inverse sums the four quarter images, each filtered with its pair of inverse
 * filters in the same roles. Sums are formed in double (along x first, then along
 * y) and rounded once to float.
 *
 * Borders. The functions read outside the region; the caller supplies those pixels
 * (by extension, wrap-around or whatever the application needs):
 *   forward, source:   left and top  max(lenLow - 1 - anchorLow, lenHigh - 1 - anchorHigh)
 *                      right and bottom  max(anchorLow, anchorHigh) - 1 (none when < 1)
 *   inverse, each quarter image:
 *                      left and top  max((lenLow - 1 - anchorLow)/2, (lenHigh - 1 - anchorHigh)/2)
 *                      right and bottom  max((anchorLow + 1)/2, (anchorHigh + 1)/2)
 * (integer division). The forward destination region is dstRoiSize; the source
 * region is twice that; the inverse alike with the roles swapped.
 *
 * Setups are created by the InitAlloc functions and released by the Free
 * function of their kind (null is accepted). A transform needs a setup of
 * its own direction and channel count (otherwise ippStsContextMatchErr) and a work
 * buffer of at least the bytes GetBufSize reports for the same filters (the
 * one-channel size serves the three-channel transform as well).
 *
 * Statuses: ippStsNullPtrErr for a null pointer; InitAlloc: ippStsSizeErr for a
 * filter length < 1, ippStsAnchorErr for an anchor outside 0 .. len - 1,
 * ippStsMemAllocErr when no memory is left (the setup pointer is then null);
 * transforms: ippStsSizeErr for a region width or height <= 0, ippStsStepErr for a
 * step <= 0 (nothing written). */
#ifndef KRT_IPPI_WAVELET_H
#define KRT_IPPI_WAVELET_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct IppiWTFwdSpec_32f_C1R IppiWTFwdSpec_32f_C1R;
typedef struct IppiWTFwdSpec_32f_C3R IppiWTFwdSpec_32f_C3R;
typedef struct IppiWTInvSpec_32f_C1R IppiWTInvSpec_32f_C1R;
typedef struct IppiWTInvSpec_32f_C3R IppiWTInvSpec_32f_C3R;

#define KRT_IPPI_WT_DECL(CH)                                                                            \
    IppStatus ippiWTFwdInitAlloc_32f_##CH(IppiWTFwdSpec_32f_##CH** pSpec, const Ipp32f* pTapsLow,       \
                                          int lenLow, int anchorLow, const Ipp32f* pTapsHigh,          \
                                          int lenHigh, int anchorHigh);                                \
    IppStatus ippiWTInvInitAlloc_32f_##CH(IppiWTInvSpec_32f_##CH** pSpec, const Ipp32f* pTapsLow,       \
                                          int lenLow, int anchorLow, const Ipp32f* pTapsHigh,          \
                                          int lenHigh, int anchorHigh);                                \
    IppStatus ippiWTFwdFree_32f_##CH(IppiWTFwdSpec_32f_##CH* pSpec);                                    \
    IppStatus ippiWTInvFree_32f_##CH(IppiWTInvSpec_32f_##CH* pSpec);                                    \
    IppStatus ippiWTFwd_32f_##CH(const Ipp32f* pSrc, int srcStep, Ipp32f* pApproxDst, int approxStep,  \
                                 Ipp32f* pDetailXDst, int detailXStep, Ipp32f* pDetailYDst,             \
                                 int detailYStep, Ipp32f* pDetailXYDst, int detailXYStep,               \
                                 IppiSize dstRoiSize, const IppiWTFwdSpec_32f_##CH* pSpec,              \
                                 Ipp8u* pBuffer);                                                       \
    IppStatus ippiWTInv_32f_##CH(const Ipp32f* pApproxSrc, int approxStep, const Ipp32f* pDetailXSrc,  \
                                 int detailXStep, const Ipp32f* pDetailYSrc, int detailYStep,           \
                                 const Ipp32f* pDetailXYSrc, int detailXYStep, IppiSize srcRoiSize,     \
                                 Ipp32f* pDst, int dstStep, const IppiWTInvSpec_32f_##CH* pSpec,        \
                                 Ipp8u* pBuffer);
KRT_IPPI_WT_DECL(C1R)
KRT_IPPI_WT_DECL(C3R)
#undef KRT_IPPI_WT_DECL

IppStatus ippiWTFwdGetBufSize_C1R(const IppiWTFwdSpec_32f_C1R* pSpec, int* pSize);
IppStatus ippiWTInvGetBufSize_C1R(const IppiWTInvSpec_32f_C1R* pSpec, int* pSize);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_WAVELET_H */

/* Image moments through a moment state, up to order 3, for up to three channels.
 *
 * Coordinates: x is the column (along the width) and y the row, both counted from
 * the region origin, so M(m, n) = sum over the region of x^m y^n I(x, y).
 *
 * The state is opaque; the caller makes it with ippiMomentInitAlloc_64f and frees it
 * with ippiMomentFree_64f (or places it in ippiMomentGetStateSize_64f bytes of its
 * own with ippiMomentInit_64f). A state holds the moments of the last image given
 * to ippiMoments64f_*; a fresh state holds none (every channel number is refused
 * with ippStsCOIErr).
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a region width or
 * height <= 0 or for orders with m < 0, n < 0 or m + n > 3, ippStsStepErr for a
 * step <= 0, ippStsCOIErr for a channel outside the channels of the last image,
 * ippStsMoment00ZeroErr when M(0, 0) is 0 and the centroid is needed (central
 * moments of order 2 and 3, Hu invariants). */
#ifndef KRT_IPPI_MOMENTS_H
#define KRT_IPPI_MOMENTS_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KrtMomentState64f IppiMomentState_64f;
typedef Ipp64f IppiHuMoment_64f[7];

IppStatus ippiMomentInitAlloc_64f(IppiMomentState_64f** pState, IppHintAlgorithm hint);
IppStatus ippiMomentFree_64f(IppiMomentState_64f* pState);
IppStatus ippiMomentGetStateSize_64f(IppHintAlgorithm hint, int* pSize);
IppStatus ippiMomentInit_64f(IppiMomentState_64f* pState, IppHintAlgorithm hint);

/* Moments of a region into the state: C1R one channel, C3R three, AC4R the first
 * three of four samples per pixel. */
#define KRT_IPPI_MOMENTS_DECL(S, T)                                                            \
    IppStatus ippiMoments64f_##S##_C1R(const T* pSrc, int srcStep, IppiSize roiSize,           \
                                       IppiMomentState_64f* pCtx);                             \
    IppStatus ippiMoments64f_##S##_C3R(const T* pSrc, int srcStep, IppiSize roiSize,           \
                                       IppiMomentState_64f* pCtx);                             \
    IppStatus ippiMoments64f_##S##_AC4R(const T* pSrc, int srcStep, IppiSize roiSize,          \
                                        IppiMomentState_64f* pCtx);
KRT_IPPI_MOMENTS_DECL(8u, Ipp8u)
KRT_IPPI_MOMENTS_DECL(16u, Ipp16u)
KRT_IPPI_MOMENTS_DECL(32f, Ipp32f)
#undef KRT_IPPI_MOMENTS_DECL

/* Spatial moment about the image origin, the region origin lying at roiOffset:
 * sum (x + roiOffset.x)^mOrd (y + roiOffset.y)^nOrd I(x, y). */
IppStatus ippiGetSpatialMoment_64f(const IppiMomentState_64f* pState, int mOrd, int nOrd,
                                   int nChannel, IppiPoint roiOffset, Ipp64f* pValue);
/* Central moment about the centroid (M(1,0)/M(0,0), M(0,1)/M(0,0)). */
IppStatus ippiGetCentralMoment_64f(const IppiMomentState_64f* pState, int mOrd, int nOrd,
                                   int nChannel, Ipp64f* pValue);
/* Hu's seven invariants phi1..phi7 of the normalised central moments
 * eta(p, q) = mu(p, q) / mu(0, 0)^(1 + (p + q) / 2), p the x-order. */
IppStatus ippiGetHuMoments_64f(const IppiMomentState_64f* pState, int nChannel,
                               IppiHuMoment_64f pHm);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_MOMENTS_H */

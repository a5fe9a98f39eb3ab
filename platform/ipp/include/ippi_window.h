/* Window functions applied to a one-channel region: pDst = w(i, j) x pSrc for the
 * pixel in row i, column j of an H x W region.
 *
 * Normalised coordinates: column j has x = (j - (W - 1)/2) / ((W - 1)/2), row i has
 * y likewise with H; both run from -1 to 1. An axis of a single sample has the
 * coordinate 0 (weight 1 along it), so a 1 x n or n x 1 region is windowed along its
 * long axis only and a 1 x 1 region is copied.
 *
 *   WinBartlett     radial: r = sqrt(x^2 + y^2); w = 1 - r, 0 where r > 1
 *   WinHamming      radial: w = 0.54 - 0.46 cos(pi r + pi), 0.08 where r > 1
 *   WinBartlettSep  w = wy(i) wx(j), wx(j) = (2/(W-1)) ((W-1)/2 - |j - (W-1)/2|)
 *   WinHammingSep   w = wy(i) wx(j), wx(j) = 0.54 - 0.46 cos(2 pi j / (W-1))
 *
 * Weights and products are computed in double (separable: (wy x src) x wx); the
 * result is rounded once: to nearest with ties to even for 8u and 16u, to the
 * nearest float for 32f.
 * Statuses: ippStsNullPtrErr, ippStsSizeErr for a width or height <= 0,
 * ippStsStepErr for a step <= 0 (nothing written); ippStsNoMemErr when the
 * separable forms find no memory for their weight rows. pDst may be pSrc. */
#ifndef KRT_IPPI_WINDOW_H
#define KRT_IPPI_WINDOW_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#define KRT_IPPI_WINDOW_DECL(NAME, S, T) \
    IppStatus ippi##NAME##_##S##_C1R(const T* pSrc, int srcStep, T* pDst, int dstStep, IppiSize roiSize);
#define KRT_IPPI_WINDOW_TYPES(NAME) \
    KRT_IPPI_WINDOW_DECL(NAME, 8u, Ipp8u) KRT_IPPI_WINDOW_DECL(NAME, 16u, Ipp16u) KRT_IPPI_WINDOW_DECL(NAME, 32f, Ipp32f)
KRT_IPPI_WINDOW_TYPES(WinBartlett)
KRT_IPPI_WINDOW_TYPES(WinBartlettSep)
KRT_IPPI_WINDOW_TYPES(WinHamming)
KRT_IPPI_WINDOW_TYPES(WinHammingSep)
#undef KRT_IPPI_WINDOW_TYPES
#undef KRT_IPPI_WINDOW_DECL

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_WINDOW_H */

/* Linear RGB (or XYZ) to CIE Lab in one pass: the colour operators' RGB -> Lab and
 * XYZ -> Lab chains (decode, matrix, white scaling, the Lab function with its cube
 * root, L a b, encode) on each pixel while it sits in cache, with no image-sized
 * intermediates. Without the matrix (twisted or multiplied 0) the decoded samples
 * are X, Y and Z themselves. The values are
 * those of the chain run step by step through this layer's own functions:
 *
 * krtCieRGBToLab_8u_P3, _16u_P3, _32f_P3 (single precision chain):
 *   r = sample x decode (single; float samples are taken as they are),
 *   X = float(((t00 r + t01 g) + t02 b) + t03) in double with the twist widened
 *     exactly (ippiColorTwist_32f_P3R), Y and Z alike,
 *   x = X x scale[0] (single), y, z alike,
 *   f(t) = ippsCbrt_32f_A24(t), or float(double(t) x 841/108 + 16/116) (in double)
 *     where double(t) < 216/24389,
 *   L = f(y) x 116 - 16, a = (f(x) - f(y)) x 500, b = (f(z) - f(y)) x -200 (single),
 *   integer results: q = (v + encodeOffset[k]) x encodeFactor[k] (single), rounded to
 *     nearest (halves to even) and saturated; NaN gives 0.
 * krtCieRGBToLab_64f_P3 (double chain):
 *   X = (m0 r + m1 g) + m2 b (ippmMul_mva_64f_P), x = X x scale[0], f(t) =
 *   ippsCbrt_64f_A50(t) or t x 841/108 + 16/116 where t < 216/24389, L a b as above.
 *
 * pSrc: three planes of len samples (r, g, b), pDst: three planes (L, a, b). Every
 * sample of a pixel is read before any result of that pixel is written, so a result
 * plane may be the source plane at the same position (in-place conversion).
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for len <= 0. */
#ifndef KRT_IPP_CIE_LAB_H
#define KRT_IPP_CIE_LAB_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
    Ipp32s twisted;         /* nonzero: the twist below; 0: the samples are X, Y, Z */
    Ipp32f decode;          /* integer samples: the factor of the decoding */
    Ipp32f twist[3][4];     /* RGB -> XYZ: three rows of three coefficients and an offset */
    Ipp32f scale[3];        /* 1 / Xn, 1 / Yn, 1 / Zn */
    Ipp32f encodeOffset[3]; /* integer results, per plane L, a, b */
    Ipp32f encodeFactor[3];
} KrtCieLabSteps32f;

typedef struct {
    Ipp32s multiplied;   /* nonzero: the matrix below; 0: the samples are X, Y, Z */
    Ipp64f matrix[3][3]; /* RGB -> XYZ */
    Ipp64f scale[3];     /* 1 / Xn, 1 / Yn, 1 / Zn */
} KrtCieLabSteps64f;

IppStatus krtCieRGBToLab_8u_P3(const Ipp8u* const pSrc[3], Ipp8u* const pDst[3], int len,
                               const KrtCieLabSteps32f* pSteps);
IppStatus krtCieRGBToLab_16u_P3(const Ipp16u* const pSrc[3], Ipp16u* const pDst[3], int len,
                                const KrtCieLabSteps32f* pSteps);
IppStatus krtCieRGBToLab_32f_P3(const Ipp32f* const pSrc[3], Ipp32f* const pDst[3], int len,
                                const KrtCieLabSteps32f* pSteps);
IppStatus krtCieRGBToLab_64f_P3(const Ipp64f* const pSrc[3], Ipp64f* const pDst[3], int len,
                                const KrtCieLabSteps64f* pSteps);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPP_CIE_LAB_H */

/* Image pyramids: one Gaussian step down or up, pyramid layers with a caller's
 * kernel and rate, and the sizes of neighbouring levels.
 *
 * Borders: every filter reads only the region; rows and columns outside it are
 * mirrored about the edge pixel (x = -1 reads x = 1, x = w reads x = w - 2), and
 * a region one pixel wide or high repeats its only pixel.
 *
 * Gaussian steps (separable 5-tap kernel [1 4 6 4 1] / 16 in each direction):
 *   - PyrDown: a w x h source region gives a ((w + 1) / 2) x ((h + 1) / 2)
 *     destination, dst(x, y) = the filtered source at (2x, 2y);
 *   - PyrUp: a w x h source region gives a 2w x 2h destination, the source with
 *     zeros between its pixels filtered by the kernel times 2 in each direction:
 *     even outputs (src(x-1) + 6 src(x) + src(x+1)) / 8, odd outputs
 *     (src(x) + src(x+1)) / 2, the last odd one repeating src(w-1).
 *   Integer results are rounded to nearest, halves upwards; float results are
 *   accumulated in double and rounded once. Constants are kept exactly.
 *   pBuffer holds at least the bytes ippiPyrDownGetBufSize_Gauss5x5 reports for
 *   a width: enough for a PyrDown of a source up to twice that width and for a
 *   PyrUp of a source up to that width (a destination up to twice it). It need
 *   not be aligned.
 *
 * Pyramid layers (rate r, 1 <= r <= 10; an odd kernel of kerSize taps,
 * normalised by the sum of its taps, which must not be 0; mode 2, linear):
 *   - LayerDown: the source filtered by the kernel along rows and columns,
 *     then sampled with linear interpolation at (x r, y r), positions clamped to
 *     the region;
 *   - LayerUp: the source sampled with linear interpolation at (x / r, y / r),
 *     clamped, then filtered by the kernel.
 *   8u results are rounded to nearest (halves upwards) and saturated.
 *   A down state is made for a source region size, an up state for a
 *   destination region size; a call with a larger region than the state's, or a
 *   state of another type or channel count, fails. The 8u kernels are Ipp16s,
 *   the 32f kernels Ipp32f.
 *
 * Sizes: ippiGetPyramidDownROI gives ceil(w / r) x ceil(h / r);
 * ippiGetPyramidUpROI gives the smallest and the largest sizes whose down size is
 * the source's: floor((w - 1) r) + 1 and floor(w r) (for r = 2: 2w - 1 and 2w).
 *
 * Pyramid record: ippiPyramidInitAlloc(ppPyr, level, roiSize, rate) makes a
 * record of `level` levels (the count asked for, not capped by the size): pRoi[0]
 * is roiSize and pRoi[i] the down size of pRoi[i - 1] (ceil(w / r)); pRate[i] is
 * 1 / r for every level; pImage and pStep have one zeroed entry per level; pState
 * is null. ippStsBadArgErr for level < 1 or a rate outside 1..10; ippStsSizeErr
 * for a width or height <= 0; ippStsMemAllocErr. ippiPyramidFree releases a
 * record (a null record gives ippStsNullPtrErr).
 *
 * Statuses: ippStsNullPtrErr; ippStsSizeErr (a width or height <= 0, a region
 * larger than the state's, a kerSize <= 0 or even, a size that does not fit an
 * int); ippStsStepErr (a step <= 0); ippStsBadArgErr (rate outside 1..10 or
 * NaN, a kernel summing to 0, a mode other than 2); ippStsDataTypeErr and
 * ippStsNumChannelsErr (buffer size of a type other than 8u, 8s, 32f or of a
 * channel count other than 1, 3); ippStsContextMatchErr (a state of another
 * variant); ippStsMemAllocErr (no memory for a state). Nothing is written on an
 * error. */
#ifndef KRT_IPPCV_PYRAMID_H
#define KRT_IPPCV_PYRAMID_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct KrtPyramidLayerDownState IppiPyramidDownState_8u_C1R;
typedef struct KrtPyramidLayerDownState IppiPyramidDownState_8u_C3R;
typedef struct KrtPyramidLayerDownState IppiPyramidDownState_32f_C1R;
typedef struct KrtPyramidLayerDownState IppiPyramidDownState_32f_C3R;
typedef struct KrtPyramidLayerUpState IppiPyramidUpState_8u_C1R;
typedef struct KrtPyramidLayerUpState IppiPyramidUpState_8u_C3R;
typedef struct KrtPyramidLayerUpState IppiPyramidUpState_32f_C1R;
typedef struct KrtPyramidLayerUpState IppiPyramidUpState_32f_C3R;

IppStatus ippiPyrDownGetBufSize_Gauss5x5(int roiWidth, IppDataType dataType, int channels,
                                         int* bufSize);

#define KRT_IPPCV_PYR_DECL(S, T, V)                                                               \
    IppStatus ippiPyrDown_Gauss5x5_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep,    \
                                             IppiSize roiSize, Ipp8u* pBuffer);                   \
    IppStatus ippiPyrUp_Gauss5x5_##S##_##V(const T* pSrc, int srcStep, T* pDst, int dstStep,      \
                                           IppiSize roiSize, Ipp8u* pBuffer);
KRT_IPPCV_PYR_DECL(8u, Ipp8u, C1R)
KRT_IPPCV_PYR_DECL(8u, Ipp8u, C3R)
KRT_IPPCV_PYR_DECL(8s, Ipp8s, C1R)
KRT_IPPCV_PYR_DECL(8s, Ipp8s, C3R)
KRT_IPPCV_PYR_DECL(32f, Ipp32f, C1R)
KRT_IPPCV_PYR_DECL(32f, Ipp32f, C3R)
#undef KRT_IPPCV_PYR_DECL

#define KRT_IPPCV_LAYER_DECL(S, T, K, V)                                                          \
    IppStatus ippiPyramidLayerDownInitAlloc_##S##_##V(IppiPyramidDownState_##S##_##V** ppState,   \
                                                      IppiSize srcRoi, Ipp32f rate,               \
                                                      const K* pKernel, int kerSize, int mode);   \
    IppStatus ippiPyramidLayerDownFree_##S##_##V(IppiPyramidDownState_##S##_##V* pState);         \
    IppStatus ippiPyramidLayerDown_##S##_##V(const T* pSrc, int srcStep, IppiSize srcRoiSize,     \
                                             T* pDst, int dstStep, IppiSize dstRoiSize,           \
                                             IppiPyramidDownState_##S##_##V* pState);             \
    IppStatus ippiPyramidLayerUpInitAlloc_##S##_##V(IppiPyramidUpState_##S##_##V** ppState,       \
                                                    IppiSize dstRoi, Ipp32f rate,                 \
                                                    const K* pKernel, int kerSize, int mode);     \
    IppStatus ippiPyramidLayerUpFree_##S##_##V(IppiPyramidUpState_##S##_##V* pState);             \
    IppStatus ippiPyramidLayerUp_##S##_##V(const T* pSrc, int srcStep, IppiSize srcRoiSize,       \
                                           T* pDst, int dstStep, IppiSize dstRoiSize,             \
                                           IppiPyramidUpState_##S##_##V* pState);
KRT_IPPCV_LAYER_DECL(8u, Ipp8u, Ipp16s, C1R)
KRT_IPPCV_LAYER_DECL(8u, Ipp8u, Ipp16s, C3R)
KRT_IPPCV_LAYER_DECL(32f, Ipp32f, Ipp32f, C1R)
KRT_IPPCV_LAYER_DECL(32f, Ipp32f, Ipp32f, C3R)
#undef KRT_IPPCV_LAYER_DECL

typedef struct _IppiPyramid {
    Ipp8u** pImage;
    int* pStep;
    IppiSize* pRoi;
    Ipp64f* pRate;
    int level;
    Ipp8u* pState;
} IppiPyramid;

IppStatus ippiPyramidInitAlloc(IppiPyramid** ppPyr, int level, IppiSize roiSize, Ipp32f rate);
IppStatus ippiPyramidFree(IppiPyramid* pPyr);

IppStatus ippiGetPyramidDownROI(IppiSize srcRoi, IppiSize* pDstRoi, Ipp32f rate);
IppStatus ippiGetPyramidUpROI(IppiSize srcRoi, IppiSize* pDstRoiMin, IppiSize* pDstRoiMax,
                              Ipp32f rate);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPCV_PYRAMID_H */

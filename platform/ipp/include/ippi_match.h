/* Template matching: a score for every placement of a template over an image,
 * written as 32f (one value per channel; the AC4R variants leave the destination's
 * alpha untouched).
 *
 *   _NormLevel     correlation coefficient: sum (T - mean T)(S - mean S) divided by
 *                  sqrt(sum (T - mean T)^2 * sum (S - mean S)^2), in [-1, 1]
 *   _Norm          sum T S / sqrt(sum T^2 * sum S^2), in [-1, 1]
 *   SqrDistance    sum (S - T)^2 / sqrt(sum T^2 * sum S^2), >= 0
 *
 * S is the source window under the template. Shapes (tw x th the template, W x H
 * the source):
 *   Valid  (W - tw + 1) x (H - th + 1): dst(x, y) covers source (x .. x + tw - 1, y ..)
 *   Full   (W + tw - 1) x (H + th - 1): dst(x, y) covers source (x - tw + 1 .., y - th + 1 ..)
 *   Same   W x H: dst(x, y) covers source (x - (tw - 1) / 2 .., y - (th - 1) / 2 ..)
 * Source pixels outside the image count as 0 (they enter the window means too).
 * A template or window without variance (_NormLevel) or without energy (_Norm)
 * scores 0; SqrDistance with a zero energy scores 0 when both energies are 0 and
 * +infinity otherwise.
 *
 * Statuses: ippStsNullPtrErr for a null pointer; ippStsSizeErr for a source or
 * template size <= 0 or a template larger than the source in either direction;
 * ippStsStepErr for a step shorter than its row; ippStsNoMemErr when the work
 * memory cannot be had. Nothing is written then. */
#ifndef KRT_IPPI_MATCH_H
#define KRT_IPPI_MATCH_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ippiCrossCorrFull_NormLevel */
IppStatus ippiCrossCorrFull_NormLevel_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Steps are in bytes, not samples, and cover whole interleaved pixels. With W = 10 and tw = 3 a C3
   float source row takes 10 * 3 * 4 = 120 bytes, a template row 36, and a Full destination row (10
   + 3 - 1) * 12 = 144. Reusing the source step for the destination would therefore end in
   ippStsStepErr. */
IppStatus ippiCrossCorrFull_NormLevel_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The fourth channel is scored like the others, so use this form only when it holds image data.
   With W = 10 and tw = 3 a destination row needs 12 * 4 * 4 = 192 bytes. */
IppStatus ippiCrossCorrFull_NormLevel_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Pixels still have four samples here, so rows and steps are sized as for C4R. The destination's
   fourth sample keeps whatever the caller had there; fill it beforehand if later code reads all
   four. */
IppStatus ippiCrossCorrFull_NormLevel_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Source and template are bytes but the scores are floats, so the destination step is unrelated to
   the source step. For W = 10 and tw = 3 a source row is 10 bytes and a destination row 12 * 4 =
   48 bytes. No destination size is passed in: the caller must provide H + th - 1 rows of that
   length. */
IppStatus ippiCrossCorrFull_NormLevel_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Windows hanging over the edge can score high on very little evidence. With a 2 x 1 template {1,
   3} and a channel starting with 5, dst(0, 0) sees {0, 5}: deviations {-1, 1} and {-2.5, 2.5} give
   5 / sqrt(2 * 12.5) = 1, a perfect match resting on one real pixel. Skip the outer tw - 1 columns
   and th - 1 rows on each side if only whole windows should count. */
IppStatus ippiCrossCorrFull_NormLevel_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Zero lies in the middle of the signed range, so the implied surround is not the darkest value as
   it is for 8u. A flat image of -100 under the template {1, 3} gives the window {0, -100} at the
   left edge and scores -1, while the same image at +100 scores +1 there. Inside the image both are
   flat and score 0. */
IppStatus ippiCrossCorrFull_NormLevel_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* A single product of two 16u samples can reach 65535 * 65535 = 4294836225, which just fits 32
   unsigned bits; a second one no longer does. Sums over a template therefore need a wider type,
   although the final ratio fits easily in a float. */
IppStatus ippiCrossCorrFull_NormLevel_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_NormLevel_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiCrossCorrFull_Norm */
IppStatus ippiCrossCorrFull_Norm_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Without the mean subtraction the score ignores a gain but not an offset. For T = {1, 2} the
   window {2, 4} gives 10 / sqrt(5 * 20) = 1, while {2, 3} gives 8 / sqrt(5 * 13), about 0.992. The
   _NormLevel form gives 1 for both. */
IppStatus ippiCrossCorrFull_Norm_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* With unsigned samples no product is negative, so the scores stay within 0 .. 1. Edge windows are
   treated differently from _NormLevel: the template {1, 3} over {0, 5} gives 15 / sqrt(10 * 25),
   about 0.949, where the coefficient would be 1. A threshold tuned for one form does not carry
   over to the other. */
IppStatus ippiCrossCorrFull_Norm_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Signed samples can bring the score below zero: T = {1, 2} over {-1, -2} gives -5 / sqrt(5 * 5) =
   -1. Code that assumes 0 .. 1, as holds for the unsigned types, must not be reused here. */
IppStatus ippiCrossCorrFull_Norm_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* A large common offset hides the pattern in this measure. T = {1001, 1002} over {1002, 1001}
   gives 2006004 / 2006005, almost 1, although the two run in opposite directions; _NormLevel gives
   -1. For 16-bit data on a high base level the scores crowd together near 1. */
IppStatus ippiCrossCorrFull_Norm_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrFull_Norm_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiCrossCorrSame_NormLevel */
IppStatus ippiCrossCorrSame_NormLevel_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The window offset (tw - 1) / 2 is an integer division, so only odd sizes are truly centred. With
   tw = 5, dst(x) covers x - 2 .. x + 2; with tw = 4 it covers x - 1 .. x + 2, one more column on
   the right than on the left. The same holds for rows. */
IppStatus ippiCrossCorrSame_NormLevel_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Same is a cut-out of Full: Same(x, y) equals Full(x + tw / 2, y + th / 2) with integer division.
   For tw = 4, Same(0) starts at source column -1, and Full(2) starts at 2 - 4 + 1 = -1 as well.
   Use this to convert positions when switching between the shapes. */
IppStatus ippiCrossCorrSame_NormLevel_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The destination has the source's width and height in pixels but not its row length: four float
   samples per pixel take 16 bytes against 4 for the source. An image 100 pixels wide needs a
   destination step of at least 1600 bytes. */
IppStatus ippiCrossCorrSame_NormLevel_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Equal dimensions do not mean that each score rests on a whole window. For W = 10 and tw = 4 only
   x = 1 .. 7 lies fully inside, which is the 10 - 4 + 1 = 7 columns of Valid; x = 0, 8 and 9 take
   in zeros from outside. */
IppStatus ippiCrossCorrSame_NormLevel_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* A 1 x 1 template has no variance, and neither does any larger flat one, so the whole destination
   becomes 0. That 0 means no decision rather than a poor match; use the _Norm or SqrDistance forms
   when flat templates must be told apart. */
IppStatus ippiCrossCorrSame_NormLevel_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_NormLevel_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiCrossCorrSame_Norm */
IppStatus ippiCrossCorrSame_Norm_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The three channels are scored independently and stored interleaved, with no combined score. The
   best position may differ from channel to channel, so the caller has to decide how to merge them,
   for instance by summing the three values before looking for the maximum. */
IppStatus ippiCrossCorrSame_Norm_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* A window of zero pixels scores 0, the same value as a window that shares no non-zero position
   with the template. With a 1 x 1 non-zero template each non-zero source pixel scores 1 whatever
   its brightness, since T S / sqrt(T^2 S^2) cancels out. */
IppStatus ippiCrossCorrSame_Norm_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Source and template rows take 2 bytes per sample and destination rows 4. The source step can
   therefore serve as the destination step only if it already carries enough padding: a width of
   100 needs 200 bytes on one side and 400 on the other. */
IppStatus ippiCrossCorrSame_Norm_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrSame_Norm_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiCrossCorrValid_NormLevel */
IppStatus ippiCrossCorrValid_NormLevel_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* No zeros from outside enter here, and the result shrinks with the template. With W = 10 and tw =
   3 a destination row holds 8 pixels, 8 * 12 = 96 bytes. The position found is directly the top
   left corner of the matched window, without any offset to undo. */
IppStatus ippiCrossCorrValid_NormLevel_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* A template may be as large as the source; then W - tw + 1 and H - th + 1 are both 1 and a single
   score is written. One column or row more gives ippStsSizeErr, a rule that also applies to Full
   and Same although their output sizes would still be positive. */
IppStatus ippiCrossCorrValid_NormLevel_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Since the means are removed and no outside zeros take part, a common shift of the samples does
   not matter: 8u data with 128 taken off each sample has the same mathematical score here. In Full
   and Same the surround stays 0 and does not shift along, so scores near the edges change. */
IppStatus ippiCrossCorrValid_NormLevel_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Gain and offset of the source both drop out as long as the gain is positive. T = {10, 20} over
   {1000, 3000} has deviations {-5, 5} and {-1000, 1000}, giving 10000 / sqrt(50 * 2000000) = 1.
   Template and image may thus differ widely in exposure. */
IppStatus ippiCrossCorrValid_NormLevel_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_NormLevel_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiCrossCorrValid_Norm */
IppStatus ippiCrossCorrValid_Norm_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Valid(x, y) equals Same(x + (tw - 1) / 2, y + (th - 1) / 2) and Full(x + tw - 1, y + th - 1).
   With tw = 4, Valid(0) is Same(1) and Full(3), each of them covering source columns 0 .. 3. */
IppStatus ippiCrossCorrValid_Norm_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiCrossCorrValid_Norm_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiSqrDistanceFull_Norm */
IppStatus ippiSqrDistanceFull_Norm_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The sense is reversed against the correlations: 0 is a perfect match, so callers look for the
   minimum. A gain is penalised too: T = {1, 2} over {2, 4} gives (1 + 4) / sqrt(5 * 20) = 0.5,
   where the _Norm correlation gives 1. */
IppStatus ippiSqrDistanceFull_Norm_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Dark image borders easily produce +infinity here. A window that meets only zero pixels has no
   energy, and with the template {1, 2} the score is 5 / 0. A minimum search is not disturbed by
   it, but a maximum, a mean or a scaling to a display range over the destination is. */
IppStatus ippiSqrDistanceFull_Norm_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* With signed data opposite signs raise the distance instead of cancelling out: T = {1, 2} over
   {-1, -2} gives (4 + 16) / sqrt(5 * 5) = 4. There is no upper limit, so a fixed range such as 0
   .. 1 must not be assumed. */
IppStatus ippiSqrDistanceFull_Norm_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Expanding the square links this to the _Norm correlation c: the score is (Et + Es) / sqrt(Et *
   Es) - 2 c, with Et and Es the energies of template and window. For T = {1, 2} and S = {2, 4}
   that is 25 / 10 - 2 = 0.5. The first term is at least 2 and reaches 2 only for equal energies. */
IppStatus ippiSqrDistanceFull_Norm_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceFull_Norm_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiSqrDistanceSame_Norm */
IppStatus ippiSqrDistanceSame_Norm_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Edge windows lose energy to the outside zeros, so even a correct but clipped match moves away
   from 0. T = {1, 2} over {0, 2} gives 1 / sqrt(5 * 4), about 0.22, instead of 0 for the whole
   pattern. */
IppStatus ippiSqrDistanceSame_Norm_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The value does not tell which side is the stronger, as T and S enter the formula symmetrically.
   T = {1, 2} over {2, 4} and T = {2, 4} over {1, 2} both give 0.5. */
IppStatus ippiSqrDistanceSame_Norm_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceSame_Norm_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

/* ippiSqrDistanceValid_Norm */
IppStatus ippiSqrDistanceValid_Norm_32f_C1R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Only whole windows are compared, so an exact copy of the template gives 0 in each channel at its
   own top left corner. The channels are normalised by their own energies; a weak channel can weigh
   as much as a strong one when the caller adds them up. */
IppStatus ippiSqrDistanceValid_Norm_32f_C3R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_32f_C4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_32f_AC4R(const Ipp32f* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp32f* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Zero windows inside the image still give +infinity against a non-zero template, so leaving out
   the edges does not remove that case. An all-zero template turns it round: zero windows score 0
   and any other window +infinity. */
IppStatus ippiSqrDistanceValid_Norm_8u32f_C1R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8u32f_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8u32f_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8u32f_AC4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8s32f_C1R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8s32f_C3R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8s32f_C4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_8s32f_AC4R(const Ipp8s* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp8s* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* Brightness differences grow without bound in this measure: T = {1, 2} over {10, 20} gives (81 +
   324) / sqrt(5 * 500) = 8.1. A pattern that is merely brighter can thus score worse than an
   unrelated one of similar energy. */
IppStatus ippiSqrDistanceValid_Norm_16u32f_C1R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_16u32f_C3R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
IppStatus ippiSqrDistanceValid_Norm_16u32f_C4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);
/* The alpha sample left in the destination is not a score. A minimum search over all four samples
   could pick it up, for example a 0 from a cleared buffer, which would look like a perfect match;
   search the first three only. */
IppStatus ippiSqrDistanceValid_Norm_16u32f_AC4R(const Ipp16u* pSrc, int srcStep, IppiSize srcRoiSize,
    const Ipp16u* pTpl, int tplStep, IppiSize tplRoiSize, Ipp32f* pDst, int dstStep);

#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_MATCH_H */

/* Linear neighbourhood filters: the general kernel filter, the row filter, the box
 * filter, the fixed-kernel filters (high-pass, low-pass, Prewitt, Scharr, Sobel,
 * Roberts) and the full and valid convolution of two images. Steps are byte
 * distances between row starts; C3R, C4R and AC4R are interleaved pixels of 3, 4
 * and 4 samples, AC4R leaving the destination's fourth (alpha) sample alone.
 *
 * Placement. For the destination pixel (x, y) of its region a filter reads the
 * source window whose first element lies anchor.x columns left of and anchor.y rows
 * above (x, y). The caller provides that margin in the source memory.
 *
 * Orientation. The kernel filters apply their kernel reversed (a convolution):
 *   dst(x, y) = sum over i < w, j < h of
 *               kernel(w - 1 - i, h - 1 - j) * src(x - anchor.x + i, y - anchor.y + j)
 * kernel(i, j) being element j * w + i (rows top to bottom). The row filter is the
 * same with h = 1 and anchor.y = 0. The fixed-kernel filters apply their kernels
 * (README.md) in the same orientation with the centre anchor.
 *
 * Integer results are rounded to nearest (halves to even) and saturated to the
 * destination type; the integer-kernel forms divide the exact sum by the divisor.
 *
 * Statuses: ippStsNullPtrErr for a null pointer, ippStsSizeErr for a region or
 * kernel width or height <= 0, ippStsStepErr for a step <= 0, ippStsAnchorErr for
 * an anchor outside the kernel, ippStsMaskSizeErr for a mask the filter does not
 * have, ippStsDivByZeroErr for a divisor 0, ippStsNoMemErr when scratch memory is
 * not available; nothing is written then. */
#ifndef KRT_IPPI_FILTER_H
#define KRT_IPPI_FILTER_H

#include "ipptypes.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- General kernel filter: integer kernel and divisor ---- */
IppStatus ippiFilter_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                            IppiPoint anchor, int divisor);
/* Region widths, kernel positions and the anchor count whole pixels, while steps count bytes. With
   8u C3 data a region 100 pixels wide spans 300 bytes per row, and anchor.x = 1 moves the window 3
   bytes to the left. One kernel serves all three channels, and channels are never mixed. */
IppStatus ippiFilter_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                            IppiPoint anchor, int divisor);
/* The fourth sample is filtered here like the other three and its result is written. Use the AC4R
   form when that sample must keep its destination value. */
IppStatus ippiFilter_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                            IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                            IppiPoint anchor, int divisor);
/* Since the fourth destination sample is not written, it keeps whatever the memory held before the
   call. A freshly allocated destination therefore needs its alpha set by the caller, before or
   after filtering. */
IppStatus ippiFilter_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                             IppiPoint anchor, int divisor);
/* Both images hold two-byte samples but steps stay in bytes, so a row of 100 pixels takes 200
   bytes. The divisor is applied once, to the finished sum: a sum of 5 with divisor 2 is 2.5 and
   gives 2, a sum of 7 is 3.5 and gives 4, and a quotient of 40000 is stored as 32767. */
IppStatus ippiFilter_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                             IppiPoint anchor, int divisor);
/* The margin the caller must provide follows from kernel size and anchor. For a W x H region it is
   anchor.x columns on the left, kernelSize.width - 1 - anchor.x on the right, anchor.y rows above
   and kernelSize.height - 1 - anchor.y below. A 3 x 3 kernel anchored at (1, 1) reads columns -1
   to W and rows -1 to H. */
IppStatus ippiFilter_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                             IppiPoint anchor, int divisor);
/* The reversal matters as soon as a kernel is not symmetric. A 3 x 1 kernel {1, 2, 3} anchored at
   (1, 0) gives 3 * src(x - 1) + 2 * src(x) + 1 * src(x + 1) before the division. To get a plain
   correlation, the caller passes the elements in reverse order and leaves the anchor as it is. */
IppStatus ippiFilter_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                             IppiPoint anchor, int divisor);
/* The one divisor applies to all three colour channels. To keep the brightness of a flat area it
   has to equal the sum of the kernel elements, for example 16 for {1, 2, 1, 2, 4, 2, 1, 2, 1}. */
IppStatus ippiFilter_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                              IppiSize dstRoiSize, const Ipp32s* pKernel, IppiSize kernelSize,
                              IppiPoint anchor, int divisor);

/* ---- General kernel filter: float kernel ---- */
IppStatus ippiFilter_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                             IppiPoint anchor);
/* The float kernel forms take no divisor, so any scaling has to be part of the kernel itself: a 3
   x 3 mean needs nine elements of 1/9. The result is Ipp32f, so neither the integer rounding nor
   the saturation applies. */
IppStatus ippiFilter_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                             IppiPoint anchor);
/* A pixel is four floats, 16 bytes, so a region 100 pixels wide needs rows of at least 1600 bytes
   in the destination. The source row must also hold the margin pixels on both sides. */
IppStatus ippiFilter_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                             IppiPoint anchor);
/* The kernel is still stored as one value per position, not four. The element at column i and row
   j is pKernel[j * kernelSize.width + i], and it weights the three colour samples alike. */
IppStatus ippiFilter_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                              IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                              IppiPoint anchor);
/* The 32f in the name is the kernel's type and 8u is the type of both images. Results are rounded
   and then saturated to 0..255: 2.5 becomes 2, 3.5 becomes 4, 300.2 becomes 255 and -4.0 becomes
   0. A kernel with negative elements thus loses its negative results in this type. */
IppStatus ippiFilter32f_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                               IppiPoint anchor);
/* Fractional weights can be given directly here, where the Ipp32s kernel form needs them scaled up
   to integers with a matching divisor. Weights {0.25, 0.5, 0.25} correspond to {1, 2, 1} with
   divisor 4. */
IppStatus ippiFilter32f_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                               IppiPoint anchor);
IppStatus ippiFilter32f_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                               IppiPoint anchor);
IppStatus ippiFilter32f_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                                IppiPoint anchor);
/* Signed 16-bit output keeps negative results, which the 8u forms clamp to 0. The limits are
   -32768 and 32767, so a sum of -40000.0 is stored as -32768. */
IppStatus ippiFilter32f_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                                IppiPoint anchor);
IppStatus ippiFilter32f_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                                IppiPoint anchor);
IppStatus ippiFilter32f_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                                IppiPoint anchor);
/* The same kernel and anchor rules hold as for the other forms. Only the type of the samples and
   the width of a pixel, here 8 bytes, change the step and the margin in bytes. */
IppStatus ippiFilter32f_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                 IppiSize dstRoiSize, const Ipp32f* pKernel, IppiSize kernelSize,
                                 IppiPoint anchor);
/* Double precision; pBuffer holds at least the bytes that ippiFilterGetBufSize_64f_C1R
 * gives for the kernel size and the region width. */
IppStatus ippiFilter_64f_C1R(const Ipp64f* pSrc, int srcStep, Ipp64f* pDst, int dstStep,
                             IppiSize dstRoiSize, const Ipp64f* pKernel, IppiSize kernelSize,
                             IppiPoint anchor, Ipp8u* pBuffer);
/* Call this before ippiFilter_64f_C1R, with the same kernelSize and with dstRoiSize.width as
   roiWidth, then allocate *pSize bytes for pBuffer. The region height is not an input, so one
   buffer size serves regions of different heights as long as kernel and width stay the same. */
IppStatus ippiFilterGetBufSize_64f_C1R(IppiSize kernelSize, int roiWidth, int* pSize);

/* ---- Row filter: kernelSize taps in one row, anchored at xAnchor ---- */
IppStatus ippiFilterRow_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                int xAnchor);
/* Taps step from pixel to pixel, so neighbouring taps of one channel are three floats apart. The
   margin is horizontal only: xAnchor pixels on the left and kernelSize - 1 - xAnchor on the right.
   Five taps with xAnchor 2 read two extra pixels at either end of a row and no extra rows. */
IppStatus ippiFilterRow_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                int xAnchor);
/* The taps are applied reversed. With three taps and xAnchor 2 the result is k[2] * src(x - 2) +
   k[1] * src(x - 1) + k[0] * src(x), which uses only the current pixel and those to its left. With
   xAnchor 0 the same taps cover x to x + 2. */
IppStatus ippiFilterRow_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                int xAnchor);
/* kernelSize is a plain tap count here, not an IppiSize, and xAnchor has to lie in 0..kernelSize -
   1. The result matches ippiFilter_32f_AC4R with a kernel of height 1 and anchor (xAnchor, 0),
   apart from possible float rounding differences. */
IppStatus ippiFilterRow_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                 IppiSize dstRoiSize, const Ipp32f* pKernel, int kernelSize,
                                 int xAnchor);

/* ---- Box filter: the mean of the maskSize window placed by the anchor ---- */
IppStatus ippiFilterBox_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* All weights are equal, so the kernel reversal has no effect here, but the anchor still decides
   which pixels are averaged. A 2 x 2 mask with anchor (0, 0) takes the pixels at x and x + 1 in
   rows y and y + 1; with anchor (1, 1) it takes x - 1 and x in rows y - 1 and y. */
IppStatus ippiFilterBox_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* The mean is rounded with halves to even. Four samples 1, 2, 3, 4 sum to 10, the mean is 2.5 and
   the result is 2; samples 2, 3, 4, 5 give 3.5 and the result is 4. */
IppStatus ippiFilterBox_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                               IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* Alpha takes no part in the mean, not even as a weight, so colours of fully transparent pixels
   count as much as those of opaque ones. */
IppStatus ippiFilterBox_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* A mean never leaves the range of its inputs, so saturation has no effect in the box filters. The
   sum does outgrow the sample type: nine samples of 65535 add up to 589815, which any change to
   the summing has to hold before it divides. */
IppStatus ippiFilterBox_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_16u_C4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* Halves go to the even neighbour for negative means too: -1.5 becomes -2 and -2.5 also becomes
   -2. Rounding by adding one half and truncating would give other results. */
IppStatus ippiFilterBox_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* An even mask has no centre pixel, so the anchor picks the side that gets the extra column or
   row. A mask 4 pixels wide with anchor.x = 1 reads x - 1 to x + 2, which needs one margin column
   on the left and two on the right. */
IppStatus ippiFilterBox_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
/* The float mean is stored unrounded, so samples 1, 2, 3, 4 give 2.5 where the integer forms give
   2. */
IppStatus ippiFilterBox_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);
IppStatus ippiFilterBox_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                 IppiSize dstRoiSize, IppiSize maskSize, IppiPoint anchor);

/* ---- High-pass and low-pass filters (ippMskSize3x3 or ippMskSize5x5) ---- */
IppStatus ippiFilterHipass_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
/* The mask argument is an enumeration code and not a width. With the centre anchor, ippMskSize3x3
   needs a margin of one pixel on each side of the region and ippMskSize5x5 needs two. Switching to
   the larger mask therefore means checking the source margin at the call as well. */
IppStatus ippiFilterHipass_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterHipass_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterHipass_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
/* No saturation takes place in the float form, so a result of 40000 stays 40000 here, while the
   16s form stores 32767. */
IppStatus ippiFilterHipass_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterHipass_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterHipass_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterHipass_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
/* The low-pass filters come in C1, C3 and AC4 layouts. For four channels that are all to be
   smoothed, ippiFilterBox with a C4R form is the nearest declared choice. */
IppStatus ippiFilterLowpass_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                   IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_8u_AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
/* Steps count bytes for this two-byte type as well: a C1 row of 640 pixels takes 1280 bytes, plus
   the margin in the source. */
IppStatus ippiFilterLowpass_16u_C1R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_16u_C3R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_16u_AC4R(const Ipp16u* pSrc, int srcStep, Ipp16u* pDst, int dstStep,
                                     IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                     IppiSize dstRoiSize, IppiMaskSize mask);
/* Apart from the sample type the call is the same as for the integer forms, but results keep their
   fraction and are not limited to an integer range. */
IppStatus ippiFilterLowpass_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                    IppiSize dstRoiSize, IppiMaskSize mask);
IppStatus ippiFilterLowpass_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                     IppiSize dstRoiSize, IppiMaskSize mask);

/* ---- Prewitt, Sobel (3 x 3) and Roberts filters ---- */
IppStatus ippiFilterPrewittVert_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize dstRoiSize);
/* There is no mask or anchor argument: the kernel is 3 x 3 and centred, so the source needs
   exactly one margin pixel on each side. For a region of 4 x 3 pixels that means columns -1 to 4
   and rows -1 to 3. */
IppStatus ippiFilterPrewittVert_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterPrewittVert_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterPrewittVert_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize dstRoiSize);
/* Here results that exceed the Ipp16s range are kept, where the 16s forms clamp them. Choose this
   type when large differences must stay distinguishable. */
IppStatus ippiFilterPrewittVert_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterPrewittVert_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterPrewittVert_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterPrewittVert_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                         IppiSize dstRoiSize);
/* The Vert and Horiz functions have identical parameter lists, so the compiler does not notice
   when one is called in place of the other. */
IppStatus ippiFilterPrewittHoriz_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_16s_C4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst,
                                          int dstStep, IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterPrewittHoriz_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                          int dstStep, IppiSize dstRoiSize);
/* This Sobel group has a fixed 3 x 3 kernel. The variant with a selectable mask for the same type
   is ippiFilterSobelVertMask_32f_C1R. */
IppStatus ippiFilterSobelVert_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterSobelVert_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterSobelVert_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterSobelVert_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize dstRoiSize);
IppStatus ippiFilterSobelHoriz_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize dstRoiSize);
IppStatus ippiFilterSobelHoriz_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize dstRoiSize);
IppStatus ippiFilterSobelHoriz_32f_C4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize dstRoiSize);
IppStatus ippiFilterSobelHoriz_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize dstRoiSize);
/* The Roberts filters are declared for C1, C3 and AC4. Up and Down take the same arguments, so
   only the function name selects the kernel. */
IppStatus ippiFilterRobertsUp_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterRobertsUp_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterRobertsUp_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                       IppiSize dstRoiSize);
IppStatus ippiFilterRobertsUp_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterRobertsUp_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                      IppiSize dstRoiSize);
IppStatus ippiFilterRobertsUp_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize dstRoiSize);
/* Like the other 16s filters this one saturates its result to -32768..32767. The 32f forms below
   do not. */
IppStatus ippiFilterRobertsDown_16s_C1R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterRobertsDown_16s_C3R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterRobertsDown_16s_AC4R(const Ipp16s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize dstRoiSize);
IppStatus ippiFilterRobertsDown_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterRobertsDown_32f_C3R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize dstRoiSize);
IppStatus ippiFilterRobertsDown_32f_AC4R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                         IppiSize dstRoiSize);

/* ---- Scharr filters, one channel ---- */
IppStatus ippiFilterScharrVert_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize roiSize);
/* Source and destination samples differ in size, so the two steps differ as well: for a region 100
   pixels wide a destination row takes 200 bytes, while a source row takes 100 bytes plus its
   margin. The signed destination keeps negative results, which an 8u image could not hold. */
IppStatus ippiFilterScharrVert_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize roiSize);
IppStatus ippiFilterScharrHoriz_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                        IppiSize roiSize);
IppStatus ippiFilterScharrHoriz_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                          IppiSize roiSize);

/* ---- Sobel filters with a mask code (ippMskSize3x3 or ippMskSize5x5), one channel ---- */
IppStatus ippiFilterSobelVert_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize roiSize, IppiMaskSize mask);
/* The source bytes are read as signed, -128..127. A byte with the bit pattern of 200 counts as -56
   here, so the 8u and 8s forms are not interchangeable for the same memory. */
IppStatus ippiFilterSobelVert_8s16s_C1R(const Ipp8s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                        IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelHoriz_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelHoriz_8s16s_C1R(const Ipp8s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize roiSize, IppiMaskSize mask);
/* The argument list matches that of ippiFilterSobelVert_8u16s_C1R, so a wrong choice between the
   two compiles without a message. The margin rule is also the same: one pixel per side for the 3 x
   3 mask, two for 5 x 5. */
IppStatus ippiFilterSobelVertSecond_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst,
                                              int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelVertSecond_8s16s_C1R(const Ipp8s* pSrc, int srcStep, Ipp16s* pDst,
                                              int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelHorizSecond_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst,
                                               int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelHorizSecond_8s16s_C1R(const Ipp8s* pSrc, int srcStep, Ipp16s* pDst,
                                               int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelCross_8u16s_C1R(const Ipp8u* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelCross_8s16s_C1R(const Ipp8s* pSrc, int srcStep, Ipp16s* pDst, int dstStep,
                                         IppiSize roiSize, IppiMaskSize mask);
/* The word Mask in the name is needed because the functions have C linkage, which rules out
   overloading, and ippiFilterSobelVert_32f_C1R already names the form without a mask argument. */
IppStatus ippiFilterSobelVertMask_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                          int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelHorizMask_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                           int dstStep, IppiSize roiSize, IppiMaskSize mask);
/* No form without a mask argument is declared under this name, so it carries no Mask suffix
   although it takes a mask code like the function above. */
IppStatus ippiFilterSobelVertSecond_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                            int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelHorizSecond_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst,
                                             int dstStep, IppiSize roiSize, IppiMaskSize mask);
IppStatus ippiFilterSobelCross_32f_C1R(const Ipp32f* pSrc, int srcStep, Ipp32f* pDst, int dstStep,
                                       IppiSize roiSize, IppiMaskSize mask);

/* Convolution of two whole images. Full gives (w1 + w2 - 1) x (h1 + h2 - 1) results,
 *   dst(x, y) = sum of src1(i, j) * src2(x - i, y - j) over the terms inside both;
 * valid gives (w1 - w2 + 1) x (h1 - h2 + 1) results, dst(x, y) = full(x + w2 - 1,
 * y + h2 - 1), and ippStsSizeErr unless w2 <= w1 and h2 <= h1. Channels are
 * convolved separately. */
IppStatus ippiConvFull_32f_C1R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size,
                               const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, Ipp32f* pDst,
                               int dstStep);
/* Terms outside either image are dropped, so unlike the filters this needs no source margin. The
   destination is larger than both sources: widths 5 and 3 give 7 pixels, or 84 bytes per C3 row.
   The second image is interleaved too, so every channel has its own weights, whereas
   ippiFilter_32f_C3R uses one kernel for all channels. */
IppStatus ippiConvFull_32f_C3R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size,
                               const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, Ipp32f* pDst,
                               int dstStep);
/* In one row, {1, 2} with {3, 4, 5} gives 3, 1 * 4 + 2 * 3 = 10, 1 * 5 + 2 * 4 = 13 and 2 * 5 =
   10. Exchanging the two images gives the same values in the full form. */
IppStatus ippiConvFull_32f_AC4R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size,
                                const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, Ipp32f* pDst,
                                int dstStep);
/* Only positions where the second image lies wholly inside the first are kept. {1, 2, 3, 4} with
   {1, 10} has the full result 1, 12, 23, 34, 40, and the valid part is 12, 23, 34. This equals
   ippiFilter_32f_C1R with the second image as kernel and anchor (0, 0), apart from float rounding. */
IppStatus ippiConvValid_32f_C1R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size,
                                const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, Ipp32f* pDst,
                                int dstStep);
/* The order of the images matters here: the second must not be larger than the first in either
   direction. Two images of equal size are accepted and give a single pixel. */
IppStatus ippiConvValid_32f_C3R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size,
                                const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, Ipp32f* pDst,
                                int dstStep);
/* The alpha samples of both sources are ignored and the destination's alpha is left as it was, so
   the caller has to fill it when the result is used as a complete four-channel image. */
IppStatus ippiConvValid_32f_AC4R(const Ipp32f* pSrc1, int src1Step, IppiSize src1Size,
                                 const Ipp32f* pSrc2, int src2Step, IppiSize src2Size, Ipp32f* pDst,
                                 int dstStep);


#ifdef __cplusplus
}
#endif

#endif /* KRT_IPPI_FILTER_H */

// Linear filters on the ROIs of arrays: a kernel held in an array (ippiFilter,
// ippiFilterRow), the box filter, the fixed-kernel filters (high-pass, low-pass,
// Prewitt, Scharr, Sobel, Roberts) and the convolution of two whole images (ippiConv).
//
// Steps of a kernel or mask wrapper:
//   1. "Sizes mismatch: Src, Dst" (equal ROIs, or both empty);
//   2. the border check: ArrayN::isFilterable of the source with the kernel size and
//      anchor below, else "Filter kernel exceeding image borders" (the filters read the
//      source's memory around its ROI; they never make that margin);
//        ippiFilter                kernel ROI size, the given anchor
//        ippiFilterRow             kernel ROI size, (xAnchor, 0)
//        ippiFilterBox             the given mask size and anchor
//        Hipass, Lowpass, Sobel    GetMaskSize(mask), GetAnchor of it
//        Prewitt, Scharr, Roberts  3 x 3, (1, 1)
//   3. ippiFilter and ippiFilterRow: "Kernel should be defined as continuous memory
//      region" unless the kernel's ROI rows follow each other without a gap;
//   4. the layout pair of (source, destination): C1R, C3R, C4R, AC4R as each function
//      lists, else "Illegal input value";
//   5. one IPP call on the ROIs; its status is returned for Exception::VerifyIPP.
//
// The filters apply their kernel as a convolution: with kernel size (w, h) and anchor
// (ax, ay), dst(x, y) = sum of kernel(w - 1 - i, h - 1 - j) * src(x - ax + i, y - ay + j).
//
// Directions of the derivative filters: 1 vertical, 2 horizontal second, 3 vertical
// second, 4 horizontal, 5 cross. Prewitt and Scharr take 1 and 4 only.
#ifndef KRT_NIPPI_NIPPIFILTER_H
#define KRT_NIPPI_NIPPIFILTER_H

#include "ArrayNT.h"
#include "Point2d.h"
#include "Size2d.h"
#include "Vector2.h"
#include "ipptypes.h"

// ---- Kernel in an array (C1R, C3R, C4R, AC4R; double: C1R only) ----
// Integer kernel and divisor: results divided, rounded and saturated.
IppStatus ippiFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<int>& kernel,
                     const Point2d<int>& anchor, int divisor);
IppStatus ippiFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                     const Array2dT<int>& kernel, const Point2d<int>& anchor, int divisor);
IppStatus ippiFilter(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel,
                     const Point2d<int>& anchor);
IppStatus ippiFilter(const Array2dT<short>& src, Array2dT<short>& dst, const Array2dT<float>& kernel,
                     const Point2d<int>& anchor);
IppStatus ippiFilter(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                     const Array2dT<float>& kernel, const Point2d<int>& anchor);
// The work buffer is sized by the caller with ippiFilterGetBufSize_64f_C1R (kernel
// size, ROI width); a smaller buffer gives ippStsMemAllocErr and nothing is written.
IppStatus ippiFilter(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<double>& kernel,
                     const Point2d<int>& anchor, CVector2<unsigned char>& buffer);

// One kernel row (its ROI width taps) anchored at xAnchor.
IppStatus ippiFilterRow(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<float>& kernel,
                        int xAnchor);

// ---- Box filter: the mean of the mask placed by the anchor (C1R, C3R, C4R, AC4R) ----
IppStatus ippiFilterBox(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor);
IppStatus ippiFilterBox(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const Size2d<int>& mask, const Point2d<int>& anchor);
IppStatus ippiFilterBox(const Array2dT<short>& src, Array2dT<short>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor);
IppStatus ippiFilterBox(const Array2dT<float>& src, Array2dT<float>& dst, const Size2d<int>& mask,
                        const Point2d<int>& anchor);

// ---- High-pass (C1R, C3R, C4R, AC4R) ----
IppStatus ippiFilterHipass(const Array2dT<short>& src, Array2dT<short>& dst, IppiMaskSize mask);
IppStatus ippiFilterHipass(const Array2dT<float>& src, Array2dT<float>& dst, IppiMaskSize mask);
// unsigned char source: the ROI and its margin of ((w - 1) / 2, (h - 1) / 2) pixels are
// converted to a short work image first (that conversion's status is verified here),
// then filtered by the short high-pass filter into the destination.
IppStatus ippiFilterHipass(const Array2dT<unsigned char>& src, Array2dT<short>& dst, IppiMaskSize mask);

// ---- Low-pass (C1R, C3R, AC4R; no C4R) ----
IppStatus ippiFilterLowpass(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                            IppiMaskSize mask);
IppStatus ippiFilterLowpass(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                            IppiMaskSize mask);
IppStatus ippiFilterLowpass(const Array2dT<short>& src, Array2dT<short>& dst, IppiMaskSize mask);
IppStatus ippiFilterLowpass(const Array2dT<float>& src, Array2dT<float>& dst, IppiMaskSize mask);

// ---- Prewitt: direction 1 or 4 (C1R, C3R, C4R, AC4R) ----
IppStatus ippiFilterPrewitt(const Array2dT<short>& src, Array2dT<short>& dst, int direction);
IppStatus ippiFilterPrewitt(const Array2dT<float>& src, Array2dT<float>& dst, int direction);

// ---- Scharr: direction 1 or 4; the one-channel variant on the ROI, no layout check ----
IppStatus ippiFilterScharr(const Array2dT<float>& src, Array2dT<float>& dst, int direction);
IppStatus ippiFilterScharr(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int direction);

// ---- Sobel: direction 1 to 5 and a mask code ----
// float: directions 1 and 4 by layout pair (C1R, C3R, C4R, AC4R; the 3 x 3 filters,
// the mask only sizes the border check); 2, 3 and 5 C1R only, with the mask.
IppStatus ippiFilterSobel(const Array2dT<float>& src, Array2dT<float>& dst, int direction, IppiMaskSize mask);
// signed and unsigned char to short: the one-channel variants with the mask, no layout check.
IppStatus ippiFilterSobel(const Array2dT<signed char>& src, Array2dT<short>& dst, int direction,
                          IppiMaskSize mask);
IppStatus ippiFilterSobel(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int direction,
                          IppiMaskSize mask);

// ---- Roberts (C1R, C3R, AC4R; no C4R) ----
IppStatus ippiFilterRobertsUp(const Array2dT<short>& src, Array2dT<short>& dst);
IppStatus ippiFilterRobertsUp(const Array2dT<float>& src, Array2dT<float>& dst);
IppStatus ippiFilterRobertsDown(const Array2dT<short>& src, Array2dT<short>& dst);
IppStatus ippiFilterRobertsDown(const Array2dT<float>& src, Array2dT<float>& dst);

// ---- Convolution of two whole images ----
// shape 1 valid: dst (w1 - w2 + 1) x (h1 - h2 + 1); shape 2 full: (w1 + w2 - 1) x
// (h1 + h2 - 1); both C1R, C3R, AC4R. shape 0 same: dst w1 x h1, C1R only: the full
// convolution into a work image, whose region from (w2 / 2, h2 / 2) is copied into dst
// (the copy's status is verified here; the full convolution's status is returned, and
// a failed full convolution copies nothing).
// "Sizes mismatch: Src1,Src2, Dst" when dst has the wrong size; any other shape:
// "Illegal input value".
IppStatus ippiConv(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst, int shape);

#endif  // KRT_NIPPI_NIPPIFILTER_H

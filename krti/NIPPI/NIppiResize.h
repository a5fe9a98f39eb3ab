// Resizing of two-dimensional images.
//
// The source goes to IPP as its whole memory (start, one plane's width and height,
// row step) with its ROI inside; the output goes into the destination's ROI:
//   ippiResize, ippiResizeShift   ROI data pointer and ROI size of the destination
//   ippiResizeSqrPixel            memory start and ROI rectangle of the destination
// Sizes are not compared (the factors relate them). The layout pair of (src, dst)
// picks the variant: C1R, C3R, C4R, AC4R, and P3R / P4R in one call with plane
// pointers k plane steps apart; any other pair fails with "Illegal input value".
// Interpolation codes go to IPP unchanged (1 nearest, 2 linear, 4 cubic, 8
// super-sampling, 16 Lanczos). The IPP status comes back unchanged.
//
// ippiResizeSqrPixel works in the caller's buffer, sized by ippiResizeGetBufSize
// for the same ROIs, channel count (GetChannelsNum of the destination layout) and
// interpolation; a buffer shorter than that size is not handed over, and IPP then
// works in memory of its own instead of writing past the buffer.
#ifndef KRT_NIPPI_NIPPIRESIZE_H
#define KRT_NIPPI_NIPPIRESIZE_H

#include "ArrayNT.h"
#include "Roi2d.h"
#include "Vector2.h"
#include "ipptypes.h"

IppStatus ippiResize(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double xFactor,
                     double yFactor, int interpolation);
IppStatus ippiResize(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double xFactor,
                     double yFactor, int interpolation);
IppStatus ippiResize(const Array2dT<float>& src, Array2dT<float>& dst, double xFactor, double yFactor,
                     int interpolation);

IppStatus ippiResizeShift(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double xFraction,
                          double yFraction, double xShift, double yShift, int interpolation);
IppStatus ippiResizeShift(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double xFraction,
                          double yFraction, double xShift, double yShift, int interpolation);
IppStatus ippiResizeShift(const Array2dT<float>& src, Array2dT<float>& dst, double xFraction, double yFraction,
                          double xShift, double yShift, int interpolation);

IppStatus ippiResizeSqrPixel(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double xFactor,
                             double yFactor, double xShift, double yShift, int interpolation,
                             CVector2<unsigned char>& buffer);
IppStatus ippiResizeSqrPixel(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double xFactor,
                             double yFactor, double xShift, double yShift, int interpolation,
                             CVector2<unsigned char>& buffer);
IppStatus ippiResizeSqrPixel(const Array2dT<short>& src, Array2dT<short>& dst, double xFactor, double yFactor,
                             double xShift, double yShift, int interpolation, CVector2<unsigned char>& buffer);
IppStatus ippiResizeSqrPixel(const Array2dT<float>& src, Array2dT<float>& dst, double xFactor, double yFactor,
                             double xShift, double yShift, int interpolation, CVector2<unsigned char>& buffer);

// The work-buffer size of ippiResizeSqrPixel (bytes, into *bufferSize).
IppStatus ippiResizeGetBufSize(const Roi2d<int>& srcRoi, const Roi2d<int>& dstRoi, int channels, int interpolation,
                               int* bufferSize);

#endif  // KRT_NIPPI_NIPPIRESIZE_H

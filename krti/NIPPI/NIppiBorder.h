// Copies that write beyond a region of interest. The destination's ROI marks where
// the source region goes; every other pixel of the destination's allocated image
// (its memory start, first two dimension sizes and row step) is border.
//
// ippiCopyConstBorder (src, dst, value): "Sizes mismatch: Src, Dst"; the border gets
//   the value (float: its bit pattern through the 32-bit integer variant). One-channel
//   images.
// ippiCopyReplicateBorder (src, dst): "Sizes mismatch: Src, Dst"; layouts C1, C3, C4,
//   AC4 ("Illegal input value" otherwise); the border repeats the nearest edge pixel.
// ippiCopyReplicateBorder (image): in place, the ROI's edge pixels repeated over the
//   whole allocation; layouts C1, C3, C4, AC4.
// ippiCopyWrapBorder (src, dst): "Sizes mismatch: Src, Dst"; the border is the source
//   repeated periodically. One-channel images.
// ippiCopySubpixIntersect (src, dst, point, minimum, maximum): plane by plane for C1,
//   P3, P4 (the status -9999 without an exception for any other pair); the source
//   sampled at a sub-pixel shift so that the destination's centre lies at `point`.
//   minimum and maximum receive the destination rectangle computed from inside the
//   source.
#ifndef KRT_NIPPI_NIPPIBORDER_H
#define KRT_NIPPI_NIPPIBORDER_H

#include "ArrayNT.h"
#include "Point2d.h"
#include "ipptypes.h"

IppStatus ippiCopyConstBorder(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, unsigned char value);
IppStatus ippiCopyConstBorder(const Array2dT<signed char>& src, Array2dT<signed char>& dst, signed char value);
IppStatus ippiCopyConstBorder(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                              unsigned short value);
IppStatus ippiCopyConstBorder(const Array2dT<short>& src, Array2dT<short>& dst, short value);
IppStatus ippiCopyConstBorder(const Array2dT<int>& src, Array2dT<int>& dst, int value);
IppStatus ippiCopyConstBorder(const Array2dT<float>& src, Array2dT<float>& dst, float value);

IppStatus ippiCopyReplicateBorder(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst);
IppStatus ippiCopyReplicateBorder(const Array2dT<signed char>& src, Array2dT<signed char>& dst);
IppStatus ippiCopyReplicateBorder(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst);
IppStatus ippiCopyReplicateBorder(const Array2dT<short>& src, Array2dT<short>& dst);
IppStatus ippiCopyReplicateBorder(const Array2dT<int>& src, Array2dT<int>& dst);
IppStatus ippiCopyReplicateBorder(const Array2dT<float>& src, Array2dT<float>& dst);

IppStatus ippiCopyReplicateBorder(Array2dT<unsigned char>& image);
IppStatus ippiCopyReplicateBorder(Array2dT<signed char>& image);
IppStatus ippiCopyReplicateBorder(Array2dT<unsigned short>& image);
IppStatus ippiCopyReplicateBorder(Array2dT<short>& image);
IppStatus ippiCopyReplicateBorder(Array2dT<float>& image);

IppStatus ippiCopyWrapBorder(const Array2dT<int>& src, Array2dT<int>& dst);
IppStatus ippiCopyWrapBorder(const Array2dT<float>& src, Array2dT<float>& dst);

IppStatus ippiCopySubpixIntersect(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                                  const Point2d<float>& point, Point2d<int>& minimum, Point2d<int>& maximum);
IppStatus ippiCopySubpixIntersect(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                                  const Point2d<float>& point, Point2d<int>& minimum, Point2d<int>& maximum);
IppStatus ippiCopySubpixIntersect(const Array2dT<float>& src, Array2dT<float>& dst, const Point2d<float>& point,
                                  Point2d<int>& minimum, Point2d<int>& maximum);

#endif  // KRT_NIPPI_NIPPIBORDER_H

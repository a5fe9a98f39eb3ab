// The vector rows of the 8u colour conversions from interleaved RGB (ippcc_color_hwy.cpp),
// used by the C3R and C3C1R forms of ippcc_color.cpp, and their three-plane twins used
// by the P3R forms.
#ifndef KRT_IPPCC_COLOR_ROWS_H
#define KRT_IPPCC_COLOR_ROWS_H

#include "ipptypes.h"

namespace krt::ipp {

// The conversions with a vector row.
enum class ColorRowKind { Gray, YCbCr, Yuv, Xyz, Hsv, Hls, Luv };

// RGB to YCbCr of 8u samples in thousandths: sample k is (t[k][0] R + t[k][1] G +
// t[k][2] B + t[k][3]) / 1000. The element form's matrix is this table over 1000; the
// vector row works on the integers.
inline constexpr int kYCbCrThousandths[3][4] = {
    {257, 504, 98, 16000}, {-148, -291, 439, 128000}, {439, -368, -71, 128000}};

// The element form of a conversion on `count` pixels (3 samples in, `outs` out): the
// reference of the vector row, which calls it for its tail and for every pixel whose
// vector result might differ from it.
using ColorPixels8u = void (*)(const Ipp8u* src, Ipp8u* dst, int count);

// One row of `width` interleaved RGB pixels into `outs` samples a pixel (3, or 1 for
// gray); dst may be src (same layout). Bit-identical to `exact` on every pixel.
void ColorRow8u(ColorRowKind kind, const Ipp8u* src, Ipp8u* dst, int width, int outs, ColorPixels8u exact);

// The element form of a three-plane conversion on `count` pixels: src[c] and dst[c]
// point at the first pixel of plane c.
using ColorPlanePixels8u = void (*)(const Ipp8u* const src[3], Ipp8u* const dst[3], int count);

// One row of `width` pixels of three planes into three planes (every kind but gray);
// the destination planes may be the source planes. Bit-identical to `exact` on every
// pixel.
void ColorPlaneRow8u(ColorRowKind kind, const Ipp8u* const src[3], Ipp8u* const dst[3], int width,
                     ColorPlanePixels8u exact);

// Gray of one single-precision pixel: the products and sums in this order, in single
// precision (the element form and the vector row alike).
inline Ipp32f ColorGray32f(Ipp32f r, Ipp32f g, Ipp32f b) { return (0.299f * r + 0.587f * g) + 0.114f * b; }

// One row of `width` interleaved single-precision RGB pixels to gray.
void GrayRow32f(const Ipp32f* src, Ipp32f* dst, int width);

}  // namespace krt::ipp

#endif  // KRT_IPPCC_COLOR_ROWS_H

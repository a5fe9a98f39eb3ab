// The vector rows of the 8u colour conversions from interleaved RGB (ippcc_color_hwy.cpp),
// used by the C3R and C3C1R forms of ippcc_color.cpp.
#ifndef KRT_IPPCC_COLOR_ROWS_H
#define KRT_IPPCC_COLOR_ROWS_H

#include "ipptypes.h"

namespace krt::ipp {

// The conversions with a vector row.
enum class ColorRowKind { Gray, YCbCr, Yuv, Xyz, Hsv, Hls, Luv };

// The element form of a conversion on `count` pixels (3 samples in, `outs` out): the
// reference of the vector row, which calls it for its tail and for every pixel whose
// vector result might differ from it.
using ColorPixels8u = void (*)(const Ipp8u* src, Ipp8u* dst, int count);

// One row of `width` interleaved RGB pixels into `outs` samples a pixel (3, or 1 for
// gray); dst may be src (same layout). Bit-identical to `exact` on every pixel.
void ColorRow8u(ColorRowKind kind, const Ipp8u* src, Ipp8u* dst, int width, int outs, ColorPixels8u exact);

}  // namespace krt::ipp

#endif  // KRT_IPPCC_COLOR_ROWS_H

// The row kernels of ippiCanny_32f8u_C1R (ippcv_canny.cpp) on the widest vector unit
// present (ippcv_canny_hwy.cpp). They compute what the element forms in their comments
// compute, with the same single-precision operations, lane by lane.
//
// Bit rows: pixel x of a row is bit x % 64 of word x / 64; the bits from the row's width
// on are 0. Seen as bytes (the words are little-endian), byte k holds pixels 8 k to
// 8 k + 7.
#ifndef KRT_IPP_CANNY_KERNELS_H
#define KRT_IPP_CANNY_KERNELS_H

#include <cstdint>

#include "ipptypes.h"

namespace krt::ipp {

// The gradient directions' tangents that split the four axes.
constexpr float kCannyTan22 = 0.41421356237309503f;  // tan(22.5 deg)
constexpr float kCannyTan67 = 2.4142135623730949f;   // tan(67.5 deg)

// m[x] = sqrt(dx[x] dx[x] + dy[x] dy[x]) for x < w.
void CannyMagnitudeRow(const Ipp32f* dx, const Ipp32f* dy, Ipp32f* m, int w);

// Non-maximum suppression of one row: above, row and below point at pixel 0 of three
// consecutive rows of the magnitude, each readable one pixel to the left and right.
// Pixel x < w is kept when m = row[x] > low and m is greater than its neighbour before
// and not less than its neighbour after along the gradient rounded to four axes
// (|dy| <= |dx| tan 22.5: left and right; else |dy| > |dx| tan 67.5: above and below;
// else dx > 0 and dy > 0 alike: above left and below right; else above right and below
// left). Writes the bit rows (ceil(w / 64) words each) of the kept pixels (candidates)
// and of the kept pixels with m > high (edges).
void CannySuppressRow(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, const Ipp32f* dx,
                      const Ipp32f* dy, int w, Ipp32f low, Ipp32f high, std::uint64_t* candidates,
                      std::uint64_t* edges);

// out[x] = 255 where bit x of the bit row edges is set, else 0, for x < w.
void CannyEdgeBytesRow(const std::uint64_t* edges, Ipp8u* out, int w);

}  // namespace krt::ipp

#endif  // KRT_IPP_CANNY_KERNELS_H

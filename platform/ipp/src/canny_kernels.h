// The row kernels of ippiCanny_32f8u_C1R (ippcv_canny.cpp) on the widest vector unit
// present (ippcv_canny_hwy.cpp). They compute what the element forms in their comments
// compute, with the same single-precision operations, lane by lane.
#ifndef KRT_IPP_CANNY_KERNELS_H
#define KRT_IPP_CANNY_KERNELS_H

#include "ipptypes.h"

namespace krt::ipp {

// The gradient directions' tangents that split the four axes.
constexpr float kCannyTan22 = 0.41421356237309503f;  // tan(22.5 deg)
constexpr float kCannyTan67 = 2.4142135623730949f;   // tan(67.5 deg)

// m[x] = sqrt(dx[x] dx[x] + dy[x] dy[x]) for x < w.
void CannyMagnitudeRow(const Ipp32f* dx, const Ipp32f* dy, Ipp32f* m, int w);

// Non-maximum suppression of one row: above, row and below point at pixel 0 of three
// consecutive rows of the magnitude, each readable one pixel to the left and right.
// For x < w: state[x] = 0 unless m = row[x] > low and m is greater than its neighbour
// before and not less than its neighbour after along the gradient rounded to four axes
// (|dy| <= |dx| tan 22.5: left and right; else |dy| > |dx| tan 67.5: above and below;
// else dx > 0 and dy > 0 alike: above left and below right; else above right and below
// left); then 2 when m > high, else 1. The pixels set to 2 are appended to the stack
// from stack[top] on, in the order of x, as base + x; returns the new top.
int CannySuppressRow(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, const Ipp32f* dx,
                     const Ipp32f* dy, int w, Ipp32f low, Ipp32f high, Ipp8u* state, int* stack, int top, int base);

}  // namespace krt::ipp

#endif  // KRT_IPP_CANNY_KERNELS_H

// The Gaussian reduction of a plane of doubles through single precision, both passes of
// a destination row at once, in the widest vectors the processor offers (chosen at run
// time): what converting the plane to float, taking the float step down and widening the
// level back gives, bit for bit, without the float plane.
//
// Destination pixel (xd, yd) of the ((w + 1) / 2) x ((h + 1) / 2) level: every source
// sample s rounded to the nearest float (then exact in double); down the columns the
// sums c = (s(y - 2) + s(y + 2)) + 4 (s(y - 1) + s(y + 1)) + 6 s(y) at y = 2 yd, in
// double; along the row (c(x - 2) + c(x + 2)) + 4 (c(x - 1) + c(x + 1)) + 6 c(x) at
// x = 2 xd; divided by 256, rounded to the nearest float and widened. Rows and columns
// outside the plane are mirrored about its end pixels (-1 reads 1, w reads w - 2); a
// line of one pixel repeats it. Separate multiplies and adds in that order, so every
// lane gives the bits of the scalar road.
//
// ReduceRowsThroughSingle (src, srcStep, w, h, dst, dstStep, y0, y1, scratch): the
//   destination rows [y0, y1); steps in bytes; scratch holds ReduceScratchDoubles(w)
//   doubles. Each row depends on the source alone, so bands of rows give the values of
//   the whole plane.
#ifndef KRT_MEX_PYRSAMPLE_REDUCEROWS_H
#define KRT_MEX_PYRSAMPLE_REDUCEROWS_H

#include <cstddef>

namespace krt::pyramid {

std::size_t ReduceScratchDoubles(int w);
void ReduceRowsThroughSingle(const double* src, std::ptrdiff_t srcStep, int w, int h, double* dst,
                             std::ptrdiff_t dstStep, int y0, int y1, double* scratch);

}  // namespace krt::pyramid

#endif  // KRT_MEX_PYRSAMPLE_REDUCEROWS_H

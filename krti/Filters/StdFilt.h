// Local standard deviation (normalised by S - 1, S the number of set mask elements).
// The source is the bordered single-precision image (its region is the image, its
// memory the margins the mask needs); the destination has the region's size. Mask
// element (i, j) of a w x h mask lies over source pixel (x + i - w / 2, y + j - h / 2):
// for an even size the pixel sits under the later of the two middle elements.
//
// out = sqrt(max(0, (sum of v^2 - (sum of v)^2 / S) / (S - 1))), the sums taken in
// double over each window and the result stored in single precision; a constant
// window gives exactly 0. A mask with fewer than two set elements is refused with
// "Mask must contain more than one element"; "Filter kernel exceeding image borders"
// when the margins do not hold the mask. Rows are shared out over the thread pool;
// every pixel is computed on its own, so the result does not depend on the pool size.
#ifndef KRT_FILTERS_STDFILT_H
#define KRT_FILTERS_STDFILT_H

#include "ArrayNT.h"

void StdFilt(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask);

#endif  // KRT_FILTERS_STDFILT_H

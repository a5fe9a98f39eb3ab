// Local standard deviation (normalised by S - 1, S the number of set mask elements).
// The source is the bordered single-precision image (its region is the image, its
// memory the margins the mask needs); the destination has the region's size. Mask
// element (i, j) of a w x h mask lies over source pixel (x + i - w / 2, y + j - h / 2):
// for an even size the pixel sits under the later of the two middle elements.
//
// In single precision, with a the anchor (w / 2, h / 2) and S set elements of N = w h:
//   all-ones mask: B = (box mean of the source)^2 x (float)(N^2 / (S (S - 1))),
//                  D = (box mean of the squares) x (float)(N / (S - 1));
//   otherwise:     B = (the source filtered by the mask x (float)sqrt(1 / (S (S - 1))))^2,
//                  D = the squares filtered by the mask x (float)(1 / (S - 1));
//   out = sqrt(D - B, values below 0 made 0)
// (box means window by window: each window's sum in double, divided by N, rounded to
// single precision; the platform's general filter, square, product, difference,
// threshold and square root; the squares include those of the margins the windows
// reach). A window holding NaN or an infinity gives NaN, and no other does. A mask with
// fewer than two set elements is refused with "Mask must contain more than one
// element"; "Filter kernel exceeding image borders" when the margins do not hold the
// mask. Rows run in bands shared out over the thread pool; every pixel is computed on
// its own, so the result does not depend on the pool size.
#ifndef KRT_FILTERS_STDFILT_H
#define KRT_FILTERS_STDFILT_H

#include "ArrayNT.h"

void StdFilt(const Array2dT<float>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask);

#endif  // KRT_FILTERS_STDFILT_H

// Image gradients by differences.
//
// ImageGradient (src, gx, gy), T = double or float: gx(x, y) = (s(x + 1, y) - s(x - 1, y)) / 2
// inside, s(1, y) - s(0, y) on the first column and s(w - 1, y) - s(w - 2, y) on the last;
// gy the same along y. Only the source's region is read (no border needed). gx and gy
// must have the source's region size ("Sizes mismatch"); a non-empty source narrower or
// lower than 3 pixels is refused with "Filter kernel exceeding image borders".
// Arithmetic in T: 0.5 * s(x + 1) - 0.5 * s(x - 1).
#ifndef KRT_FILTERS_GRADIENTMODULUS_H
#define KRT_FILTERS_GRADIENTMODULUS_H

#include "ArrayNT.h"

void ImageGradient(const Array2dT<double>& src, Array2dT<double>& gx, Array2dT<double>& gy);
void ImageGradient(const Array2dT<float>& src, Array2dT<float>& gx, Array2dT<float>& gy);

#endif  // KRT_FILTERS_GRADIENTMODULUS_H

// Image gradients by differences.
//
// ImageGradient (src, gx, gy), T = double or float: gx(x, y) = (s(x + 1, y) - s(x - 1, y)) / 2
// inside, s(1, y) - s(0, y) on the first column and s(w - 1, y) - s(w - 2, y) on the last;
// gy the same along y. Only the source's region is read (no border needed). gx and gy
// must have the source's region size ("Sizes mismatch"); a non-empty source narrower or
// lower than 3 pixels is refused with "Filter kernel exceeding image borders".
// Arithmetic in T: 0.5 * s(x + 1) - 0.5 * s(x - 1).
//
// GradientModulus: the squared gradient magnitude of a bordered source by a fixed
// derivative operator (DerivativeFilter: one pixel of margin on every side for the 3 x 3
// operators, two at the bottom and right for Roberts). operator 0 Sobel (3 x 3), 1 Roberts,
// 2 Prewitt, else "Illegal Value"; gx = the vertical operator (Roberts up), gy = the
// horizontal one (Roberts down), with a row shift of 1 for Roberts up. norm 0 gx^2 + gy^2,
// 1 gx^2, 2 gy^2, else "Illegal value". The four-output forms fill gx and gy whatever the
// norm. The short modulus divides each square by 2^scale (rounded to nearest, halves to
// even) and saturates, and so does the sum.
#ifndef KRT_FILTERS_GRADIENTMODULUS_H
#define KRT_FILTERS_GRADIENTMODULUS_H

#include "ArrayNT.h"

void ImageGradient(const Array2dT<double>& src, Array2dT<double>& gx, Array2dT<double>& gy);
void ImageGradient(const Array2dT<float>& src, Array2dT<float>& gx, Array2dT<float>& gy);

void GradientModulus(const Array2dT<float>& src, Array2dT<float>& modulus, Array2dT<float>& gx, Array2dT<float>& gy,
                     int op, int norm);
void GradientModulus(const Array2dT<float>& src, Array2dT<float>& modulus, int op, int norm);
void GradientModulus(const Array2dT<unsigned char>& src, Array2dT<float>& modulus, Array2dT<short>& gx,
                     Array2dT<short>& gy, int op, int unused, int norm);
void GradientModulus(const Array2dT<unsigned char>& src, Array2dT<short>& modulus, int op, int scale, int norm);

#endif  // KRT_FILTERS_GRADIENTMODULUS_H

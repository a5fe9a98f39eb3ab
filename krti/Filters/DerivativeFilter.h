// DerivativeFilter (src, dst, kind, type, mask, rowShift): one of the platform's fixed
// derivative operators on the region of interest of a bordered source (the operator's
// window must lie in src's memory: "Filter kernel exceeding image borders").
//   kind  0 Prewitt, 1 Roberts, 2 Scharr, 3 Sobel ("Illegal value" otherwise)
//   type  1 vertical (Roberts: up), 4 horizontal (Roberts: down); Sobel also
//         2 horizontal second, 3 vertical second, 5 cross derivative
//   mask  Sobel's mask code, 33 (3 x 3) or 55 (5 x 5)
//   rowShift  short and float Roberts up: the source window moved down by 0 or 1 rows
// Roberts down writes at (x, y) the operator's value at source pixel (x + 1, y + 1), so
// it needs margins of 2 on the right and bottom only. Overloads: unsigned char to short
// (Prewitt and Roberts through a short working copy), short (Prewitt and Roberts only:
// other kinds "Illegal value"), float. "Sizes mismatch" unless the regions agree;
// "Illegal derivative type" for Roberts with a type other than 1 and 4.
#ifndef KRT_FILTERS_DERIVATIVEFILTER_H
#define KRT_FILTERS_DERIVATIVEFILTER_H

#include "ArrayNT.h"

void DerivativeFilter(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int kind, int type, int mask,
                      unsigned char rowShift);
void DerivativeFilter(const Array2dT<short>& src, Array2dT<short>& dst, int kind, int type, int mask,
                      unsigned char rowShift);
void DerivativeFilter(const Array2dT<float>& src, Array2dT<float>& dst, int kind, int type, int mask,
                      unsigned char rowShift);

#endif  // KRT_FILTERS_DERIVATIVEFILTER_H

// Ind2Gray (index, output, map): output[i] = the luminance of the colour-map row that
// index[i] selects. map is N x 3 (an Array2dT<double> of width N and height 3: row c
// holds channel c of all N colours); a row's luminance is (0.299 r + 0.587 g) + 0.114 b
// in double precision.
//   unsigned char, unsigned short: value v selects row v (0-based), values at or past
//     N select the last row; the luminance times 255 or 65535, rounded half up.
//   float, double: value v selects row trunc(v) (1-based) after clamping to [1, N];
//     NaN selects row 1; the luminance as float or double.
// Refusals, before anything is written: "Second input argument, \"ColorMap\" must have
// at least one row" (N = 0), "ColorMap values should be between 0 to 1" (a value below
// 0, above 1 or NaN), "Sizes mismatch" (index and output of different lengths).
#ifndef KRT_MEX_IND2GRAY_IND2GRAY_H
#define KRT_MEX_IND2GRAY_IND2GRAY_H

#include "ArrayNT.h"
#include "VectorNT.h"

template <class T>
void Ind2Gray(const VectorNT<T>& index, VectorNT<T>& output, const Array2dT<double>& map);

#endif  // KRT_MEX_IND2GRAY_IND2GRAY_H

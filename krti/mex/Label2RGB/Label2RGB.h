// The pixel side of label colouring.
//
// ConvertColorTable (source, destination): a double table (0 .. 255 scale) into bytes:
//   NaN and values below 0 give 0, values above 255 give 255, others floor(x + 0.5).
//   Source and destination must have one size, or both be empty ("Sizes mismatch").
// MapLabelsToRGB (labels, red, green, blue, table): with E = the table's width (entry 0
//   the background, entry k colour k; rows red, green, blue), every pixel takes entry
//   min(label, E - 1) for unsigned char and unsigned short labels, and for float and
//   double labels entry 0 below 0 or NaN, E - 1 above E - 1, else entry trunc(label).
//   The planes must have the labels' size and the table 3 rows ("Sizes mismatch").
//   Strips of rows are mapped over the pool.
// LabelMaximum (labels, n): the largest of n > 0 labels, compared with >, over the pool
//   in fixed blocks whose maxima are folded in block order.
#ifndef KRT_MEX_LABEL2RGB_LABEL2RGB_H
#define KRT_MEX_LABEL2RGB_LABEL2RGB_H

#include "ArrayNT.h"

void ConvertColorTable(const Array2dT<double>& source, Array2dT<unsigned char>& destination);

template <class T>
void MapLabelsToRGB(const Array2dT<T>& labels, Array2dT<unsigned char>& red, Array2dT<unsigned char>& green,
                    Array2dT<unsigned char>& blue, const Array2dT<unsigned char>& table);

template <class T>
T LabelMaximum(const T* labels, int n);

#endif  // KRT_MEX_LABEL2RGB_LABEL2RGB_H

// The bordered copy of the neighbourhood filters: the image (seen in place as an
// M x N Array2dT) copied into a buffer whose margins are given, the margins filled by
// the border mode (Borders.h) with the value already converted to the element type.
//
// NhoodMargins gives margins of w / 2 + 1 columns left and right and h / 2 + 1 rows
// above and below a w x h window - one more than the window reaches with either
// anchor - and refuses, before anything is allocated, a bordered copy whose row,
// height or bytes do not fit the array layout (2^31 - 1 bytes): "Neighbourhood is too
// large for the image" where the window's margins would not fit around a single pixel,
// else "Memory allocation failed" (a 3 x 3 window on a uint8 image of 46,337 x 46,337).
#ifndef KRT_FILTERS_NHOODBORDER_H
#define KRT_FILTERS_NHOODBORDER_H

#include "ArrayNT.h"
#include "Borders/Borders.h"
#include "Margins2d.h"

Margins2d NhoodMargins(int imageWidth, int imageHeight, long long w, long long h, int elementSize);
// Exact margins: left/right, top/bottom as given, with the same size check.
Margins2d NhoodExactMargins(int imageWidth, int imageHeight, long long left, long long right, long long top,
                            long long bottom, int elementSize);

// T = the ten element types of CopyWithBorders.
template <class T>
void NhoodBorderedCopy(const Array2dT<T>& image, Array2dT<T>& bordered, const Margins2d& margins, BorderType mode,
                       T value);

#endif  // KRT_FILTERS_NHOODBORDER_H

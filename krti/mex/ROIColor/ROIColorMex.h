// The typed workers of ROIColor over all elements of an image seen as one vector; the
// mask (the result's bytes, all 0 on entry) receives 1 at the marked elements.
//
// ROIColorRange<T> (image, mask, low, high): marks low <= x <= high. Integer classes
//   take the bounds clamped to the class range and rounded inwards (uint64 up to
//   18446744073709551615, the 64-bit classes in extended precision, so every value
//   compares exactly); single compares with the bounds rounded to single precision,
//   double with the bounds as they are. A NaN bound marks nothing; NaN elements are
//   never marked.
// ROIColorValues<T> (image, mask, values): marks the elements equal to one of the
//   values: exactly for the integer classes, against the value rounded to single
//   precision for single, as it is for double. NaN values mark nothing.
// T = unsigned char (uint8 and logical), signed char, unsigned short, short,
// unsigned int, int, float, std::uint64_t, std::int64_t, double.
#ifndef KRT_MEX_ROICOLOR_ROICOLORMEX_H
#define KRT_MEX_ROICOLOR_ROICOLORMEX_H

#include "VectorNT.h"

template <class T>
void ROIColorRange(const VectorNT<T>& image, VectorNT<unsigned char>& mask, double low, double high);

template <class T>
void ROIColorValues(const VectorNT<T>& image, VectorNT<unsigned char>& mask, const VectorNT<double>& values);

#endif  // KRT_MEX_ROICOLOR_ROICOLORMEX_H

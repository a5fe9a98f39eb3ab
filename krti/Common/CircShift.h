// Circular shifts and crops of N-dimensional double arrays, as the conversions
// between point-spread and optical transfer functions need them.
//
// CircShift (source, shift, destination): destination(j0, j1, ...) =
//     source((j0 - s0) mod n0, (j1 - s1) mod n1, ...), remainders in [0, n); a
//     positive shift moves the content towards higher indices. shift has one entry
//     per source dimension and destination the source's sizes ("Sizes mismatch").
// CircShiftCenter (array, centreSizes, resultSizes): replaces the array by its
//     circular shift by -(c / 2) (truncated) per dimension, c the centre size, so the
//     centre of a kernel of the centre sizes lands at index 0. resultSizes must equal
//     the array's sizes and centreSizes have one entry per dimension ("Sizes
//     mismatch"; the array is then left unchanged). The pair form shifts a real and
//     an imaginary part by the same amounts.
// CropToSize (real, imaginary, dimensionCount, sizes): replaces each array by a new
//     array of the given sizes holding its leading block. "Dimension mismatch" when a
//     size is negative or exceeds the array's, or when the vector's length differs
//     from dimensionCount; the real array is cropped before the imaginary one is
//     examined.
//
// CircShift2d (source, shift, destination): two-dimensional form on the regions of
//     single-precision images of one size ("Sizes Mismatch"): destination((x + sx) mod
//     W, (y + sy) mod H) = source(x, y). Every shift component is reduced modulo the
//     size, so shifts of any sign and length are accepted.
//
// The N-dimensional arrays are taken whole from the start of their memory. Failures throw Exception
// ("Error Message: <text>").
#ifndef KRT_COMMON_CIRCSHIFT_H
#define KRT_COMMON_CIRCSHIFT_H

#include "ArrayNT.h"
#include "Point2d.h"
#include "Vector2.h"

void CircShift(const ArrayNT<double>& source, const CVector2<int>& shift, ArrayNT<double>& destination);

void CircShiftCenter(ArrayNT<double>& array, const CVector2<int>& centreSizes, const CVector2<int>& resultSizes);
void CircShiftCenter(ArrayNT<double>& real, ArrayNT<double>& imaginary, const CVector2<int>& centreSizes,
                     const CVector2<int>& resultSizes);

void CropToSize(ArrayNT<double>& real, ArrayNT<double>& imaginary, int dimensionCount, const CVector2<int>& sizes);

void CircShift2d(const Array2dT<float>& source, const Point2d<int>& shift, Array2dT<float>& destination);

#endif  // KRT_COMMON_CIRCSHIFT_H

// The region fill system of ROIFill: the region's perimeter pixels keep their values
// and every interior pixel (a region pixel whose four neighbours all lie in the
// region) becomes the mean of its four neighbours, the five-point Laplace system
// solved by the host function "smldivide" in one call.
//
// Pixels are numbered by their linear index p = r + c * M (M rows); the unknowns are
// the interior pixels in ascending order. Neighbours: left p - M, up p - 1, down
// p + 1, right p + M.
//
// AssembleFillSystem (mask, perimeter, interior, rows, columns, values): the mask (width
//   M, height N, 0/1) gives the perimeter (4-connected) and interior lists and the
//   matrix entries: (k, k, 4) for every unknown, then for each unknown and each of its
//   neighbours in the order above that is interior, (k, m, -1) with m its number.
//   Row and column numbers are zero-based, stored as doubles.
// BuildFillRhs<T> (image, interior, perimeter, b): b[k] = the sum of the image values of
//   those neighbours of unknown k that are perimeter pixels (left, up, down, right
//   added in that order), in double.
// FillRegion<T> (image, interior, perimeter, rows, columns, values, J): J (the image's
//   class and size) receives the image with every unknown replaced by its solution
//   converted into T: uint8 and uint16 clamp to the class range and round half up,
//   int16 clamps and rounds half away from zero, NaN stores 0; single rounds to
//   nearest; double keeps the value. Without unknowns J is a copy of the image and
//   "smldivide" is not called. A result of another class than double: "Types
//   Mismatch"; of another length: "Sizes mismatch". T = unsigned char, unsigned short,
//   short, float, double.
#ifndef KRT_MEX_ROIFILL_ROIFILLMEX_H
#define KRT_MEX_ROIFILL_ROIFILLMEX_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "DynamicVector2.h"
#include "MatLink.h"
#include "Vector2.h"

void AssembleFillSystem(const Array2dT<unsigned char>& mask, CDynamicVector2<int>& perimeter,
                        CDynamicVector2<int>& interior, CDynamicVector2<double>& rows,
                        CDynamicVector2<double>& columns, CDynamicVector2<double>& values);

template <class T>
void BuildFillRhs(const Array2dT<T>& image, const CDynamicVector2<int>& interior, const CDynamicVector2<int>& perimeter,
                  CVector2<double>& b);

template <class T>
void FillRegion(const AutoPtr<myArray>& image, const CDynamicVector2<int>& interior,
                const CDynamicVector2<int>& perimeter, const CDynamicVector2<double>& rows,
                const CDynamicVector2<double>& columns, const CDynamicVector2<double>& values,
                AutoPtr<myArray>& result);

#endif  // KRT_MEX_ROIFILL_ROIFILLMEX_H

// Arguments shared by ImPixel and ImProfile: the named inputs of their call forms,
// checked against one table per form, and the mapping of axis coordinates to pixels.
//   X, Y    numeric, non-empty, vector, real, finite: axis positions of the columns
//           and rows; only their smallest and largest elements count, so an axis
//           without elements of any shape is refused as not non-empty
//   Image   numeric or logical, non-empty, real
//   Map     numeric, non-empty, 2-d, real (ImPixel)
//   Xi, Yi  numeric, vector, real, finite (ImProfile: also non-empty)
//   N       numeric, scalar, real, integer, positive, finite (ImProfile)
#ifndef KRT_MEX_IMPIXEL_POINTARGUMENTS_H
#define KRT_MEX_IMPIXEL_POINTARGUMENTS_H

#include "AutoPtr.h"
#include "CheckInput/CheckInput.h"
#include "MatLink.h"
#include "VectorNT.h"

enum PointArg { paX = 0, paY, paImage, paMap, paXi, paYi, paN, paCount };

// Checks the list against the names of its form (order[i] names slot i) and moves
// every input into the holder of its name.
void TakePointArguments(MexArgs& args, const PointArg* order, int count, bool nonEmptyPoints,
                        AutoPtr<myArray> holders[paCount]);

// All elements as doubles, by value.
void ToDoubles(const AutoPtr<myArray>& array, VectorNT<double>& values);

// The smallest and largest element.
void AxisExtent(const AutoPtr<myArray>& axis, double& lo, double& hi);

// The image's planes (third dimension of a three-dimensional array, else 1), rows M
// and columns N of one plane.
void PointImageGeometry(const AutoPtr<myArray>& image, int& channels, int& M, int& N);

#endif  // KRT_MEX_IMPIXEL_POINTARGUMENTS_H

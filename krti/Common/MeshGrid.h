// Coordinate grids: the points of an integer box, the coordinate planes of two
// vectors or of two stepped ranges, the outer product of two vectors, and the
// mapping of axis coordinates to 1-based pixel coordinates.
//
// A ZORARU matrix of M rows and N columns is an array of width M and height N, so
// "column k" below is position k along a row and "row r" is the r-th row of the
// array. Every routine reads and writes the regions of interest of its arrays.
//
//   GridPoints (lo, hi, points)  the integer points p with lo[i] <= p[i] < hi[i], one
//       per column of points (width = point count, height = dimension count), the
//       first coordinate varying fastest. points is re-initialised. The count is
//       formed in 64 bits; a box whose points cannot be held in one array fails with
//       "Grid has too many points" and leaves points untouched. lo and hi of
//       different sizes fail with "Sizes mismatch".
//   MeshGrid (x, y, X, Y)  X row r = x, Y row r = y[r] in every column. X and Y are
//       not re-initialised: their regions must be length(x) wide and length(y) high
//       ("Sizes mismatch"); an empty region passes when that product is 0.
//   MeshGrid (x0, dx, x1, y0, dy, y1, X, Y)  the same for the ranges x0:dx:x1 and
//       y0:dy:y1, whose values are made by repeated addition in T. X and Y are
//       re-initialised; an empty range (a count below 1, a NaN or infinite count, or
//       2^31 values or more) makes both 0 x 0. A zero step fails with "Step must be
//       different from 0".
//   OuterProduct (x, y, M)  M row i = x * y[i]; M's region must be length(x) wide and
//       length(y) high ("Sizes mismatch").
//   Axes2Pix (n, first, last, values)  v -> (v - first) * (n - 1) / (last - first) + 1,
//       or v - first + 1 when last equals first; the values are left alone when
//       that mapping is the identity.
//
// Failures throw Exception ("Error Message: <text>").
#ifndef KRT_COMMON_MESHGRID_H
#define KRT_COMMON_MESHGRID_H

#include "ArrayNT.h"
#include "Vector2.h"
#include "VectorNT.h"

void GridPoints(const CVector2<int>& lo, const CVector2<int>& hi, ArrayNT<double>& points);

// T = double, float.
template <class T>
void MeshGrid(const VectorNT<T>& x, const VectorNT<T>& y, Array2dT<T>& X, Array2dT<T>& Y);
template <class T>
void MeshGrid(T xStart, T xStep, T xStop, T yStart, T yStep, T yStop, ArrayNT<T>& X, ArrayNT<T>& Y);

void OuterProduct(const VectorNT<float>& x, const VectorNT<float>& y, ArrayNT<float>& M);

void Axes2Pix(const int& n, const double& first, const double& last, VectorNT<double>& values);

#endif  // KRT_COMMON_MESHGRID_H

// Convex hull of a point list by a monotone-chain scan.
//
// Point i is (X[i], Y[i]). Hulls are closed index lists: the first vertex is repeated
// at the end, so k distinct vertices give k + 1 entries. Points inside a hull edge are
// not reported; of identical points only one can be a vertex.
//
// ChainHull (X, Y, HX, HY, HI) -> h: the scan over the n = length(X) points in the order
//   given, which must be by x, then y (leading and trailing runs of equal x are the
//   hull's vertical sides). HX, HY, HI must hold exactly n + 1 elements ("sizes
//   mismatch", as for Y not of n elements); their first h entries receive the hull's
//   coordinates and input positions, counter-clockwise with y up. Points out of that
//   order (or with NaN coordinates) can make the chain longer than n + 1 entries:
//   that raises "Index out of range" rather than writing past the lists.
// ConvexHull (X, Y, I): the hull of points in any order; they are sorted by x, then y
//   with CSortXY<double> (whose (y, x) order would leave reflex vertices in the chain),
//   and I becomes the h 0-based input positions of the hull in hull order.
// ConvexHullSorted (X, Y, I): the same for points the caller has already ordered.
// Both check that X and Y have one length ("sizes mismatch", I untouched). An empty
// list gives an empty hull.
#ifndef KRT_REGIONPROPERTIES_CONVEXHULL_H
#define KRT_REGIONPROPERTIES_CONVEXHULL_H

#include "VectorNT.h"

int ChainHull(const VectorNT<double>& X, const VectorNT<double>& Y, VectorNT<double>& HX, VectorNT<double>& HY,
              VectorNT<int>& HI);
// The same scan on n points at x and y into hx, hy and hi, which hold n + 1 elements
// (for callers that keep their points in plain buffers).
int ChainHull(const double* x, const double* y, int n, double* hx, double* hy, int* hi);

void ConvexHull(const VectorNT<double>& X, const VectorNT<double>& Y, VectorNT<int>& I);

void ConvexHullSorted(const VectorNT<double>& X, const VectorNT<double>& Y, VectorNT<int>& I);

#endif  // KRT_REGIONPROPERTIES_CONVEXHULL_H

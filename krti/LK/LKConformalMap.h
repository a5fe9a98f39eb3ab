// The linear conformal map and fit shared by the linear conformal and similarity
// models (not part of their interface).
// LKConformalMap: xOut = a x + b y + tx, yOut = c x + d y + ty in T (the
//   coefficients rounded to T first); the four arrays of one size ("Sizes mismatch").
// LKConformalFit: the least-squares (angle, scale, tx, ty) of the point pairs,
//   weighted when weights are given; the rank test when checkRank is set.
#ifndef KRT_LK_LKCONFORMALMAP_H
#define KRT_LK_LKCONFORMALMAP_H

#include "ArrayNT.h"
#include "VectorNT.h"

template <class T>
void LKConformalMap(const Array2dT<T>& x, const Array2dT<T>& y, Array2dT<T>& xOut, Array2dT<T>& yOut, double a,
                    double b, double c, double d, double tx, double ty);
template <class T>
void LKConformalFit(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                    const VectorNT<double>* weights, bool checkRank, VectorNT<double>& params);

#endif  // KRT_LK_LKCONFORMALMAP_H

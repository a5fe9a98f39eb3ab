// Interpolating cubic spline with not-a-knot end conditions.
//
// CSpline<T> (T = float or double) is built once from sample positions X and values
// Y (any order; the pairs are sorted by X on the spline's own copies) and evaluated
// at any number of query points. Piece k, k = 0 ... n - 2, is
//     S_k(x) = ((c3_k u + c2_k) u + c1_k) u + c0_k,   u = x - X_k,
// and outside [X_0, X_{n-1}] the first and the last piece are simply extended.
//
// Construction fails (and leaves nothing behind) with
//     "Sizes mismatch: Src, Dst"                     Y and X differ in length
//     "length('X') must have >= 2"                   fewer than two points
//     "All 'X' values are expected to be distinct"   two equal positions
//     "Not enough points for spline interpolation"   two or three points
// Evaluate fails with "Sizes mismatch" when Xq and Yq differ in length, before it
// writes anything. A query that is not a number gives NaN; +inf and -inf evaluate
// the end pieces. The spline is immutable: several threads may evaluate it at once.
#ifndef KRT_COMMON_SPLINE_H
#define KRT_COMMON_SPLINE_H

#include "VectorNT.h"

template <class T>
class CSpline {
public:
    CSpline(const VectorNT<T>& X, const VectorNT<T>& Y);
    ~CSpline();
    CSpline(const CSpline&) = delete;
    CSpline& operator=(const CSpline&) = delete;

    void Evaluate(const VectorNT<T>& Xq, VectorNT<T>& Yq) const;

    // The sorted sample positions.
    const VectorNT<T>& GetKnots() const { return knots; }

private:
    VectorNT<T> knots;   // X sorted ascending (n)
    VectorNT<T> breaks;  // -inf, X_1 ... X_{n-2}, +inf (n): the bounds of the search
    VectorNT<T> c3;      // cubic coefficients (n - 1)
    VectorNT<T> c2;      // quadratic coefficients (n - 1)
    VectorNT<T> c1;      // knot slopes (n - 1)
    VectorNT<T> c0;      // sample values (n - 1)
};

#endif  // KRT_COMMON_SPLINE_H

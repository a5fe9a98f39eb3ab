// Helpers shared by the model classes of this folder (not part of their interface).
#ifndef KRT_LK_LKSHARED_H
#define KRT_LK_LKSHARED_H

#include "ArrayNT.h"
#include "Exception.h"
#include "LK/JacobianImages.h"
#include "Size2d.h"
#include "VectorNT.h"
#include "ipp.h"


constexpr double kLKDegree = 0.017453292519943295;           // pi / 180
constexpr double kLKFloatEpsilon = 1.1920928955078125e-07;   // 2^-23

inline void LKRequire(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}
inline void LKCheckIpp(IppStatus status) { Exception::VerifyIPP(status, __FILE__, __LINE__); }

// The four arrays of a point mapping or a per-row fit have one region size.
template <class T>
void LKRequireSameSize(const Array2dT<T>& x, const Array2dT<T>& y, const Array2dT<T>& xOut, const Array2dT<T>& yOut,
                       const char* message = "Sizes mismatch") {
    const Size2d<int> s = x.GetRoiSize();
    LKRequire(y.GetRoiSize() == s && xOut.GetRoiSize() == s && yOut.GetRoiSize() == s, message);
}

// The point vectors of a fit are one row of n = length(x1) values each
// ("Sizes mismatch: Src, Dst"); weights, when given, as well.
template <class T>
void LKRequireFitVectors(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2) {
    const int n = x1.GetLength();
    LKRequire(x1.GetHeight() == 1 && y1.GetHeight() == 1 && x2.GetHeight() == 1 && y2.GetHeight() == 1 &&
                y1.GetLength() == n && x2.GetLength() == n && y2.GetLength() == n,
            "Sizes mismatch: Src, Dst");
}

// The parameter vector holds at least `count` elements ("Input sizes mismatch").
inline void LKRequireParams(const VectorNT<double>& p, int count) {
    LKRequire(p.GetLength() >= count, "Input sizes mismatch");
}

// Least-squares solution of A q = b (A rows = equations) into q, after the rank
// test when asked for: rank(A) must reach A's column count, else `message`.
void LKSolveDesign(const Array2dT<double>& A, const VectorNT<double>& b, VectorNT<double>& q, bool checkRank,
                 const char* message);

// Cell (r, k) of the table made a one-channel float image of the size and filled
// with f(x, y) at every pixel (x along the width, y along the height, 0-based).
void LKFillJacobianCell(JacobianImages& jacobian, int row, int column, const Size2d<int>& size,
                      float (*f)(float x, float y));
// The same with f(x_j, y_i) from two coordinate tables.
void LKFillJacobianCell(JacobianImages& jacobian, int row, int column, const Size2d<int>& size, const float* xs,
                      const float* ys, float (*f)(float x, float y));


#endif  // KRT_LK_LKSHARED_H

// TFormArrayByFunction: resampling by a resampler struct's own function. The
// coordinate map M of the output points is computed and the function in field 2
// ("resamp_fcn") of element 0 of R is called with one output and the eight inputs
// A, M, tdimsA, tdimsB, fsize_A, fsize_B, F, R; its first output is the result.
//   M: with a map tmapB and no transform, tmapB itself. Otherwise the points are the
//   map's (its last dimension the coordinates) or the grid 1 .. tsizeB[i] along output
//   transform dimension i, the entries of tsizeB in tdimsB's order, first fastest; with a
//   transform they are mapped through its inverse. M is [n_0, ..., n_(k-1), c], c the
//   number of coordinates of a point.
//   fsize_A, fsize_B: 1 x n double rows of fsizeA and fsizeB; F: fillValues, or a 0 x 0
//   double when it holds no array.
// Failures: "Either 'Output Size' or 'Coordinates Map' must be provided", "Types
// Mismatch" for a size that is not double, "Internal Error: Dynamic cast faild" when
// "resamp_fcn" is not a function, "Sizes mismatch" when the points' coordinates do not
// fit the transform, "Grid has too many points", and the function's own error.
// Every array made here dies with the call; result owns the function's output.
#ifndef KRT_TFORMARRAY_TFORMARRAYBYFUNCTION_H
#define KRT_TFORMARRAY_TFORMARRAYBYFUNCTION_H

#include "AutoPtr.h"
#include "Common/TForm/TForm.h"
#include "MatLink.h"
#include "Vector2.h"

void TFormArrayByFunction(AutoPtr<myA>& result, const AutoPtr<myArray>& A, const AutoPtr<myStructArray>& R,
                          const AutoPtr<myArray>& tdimsA, const AutoPtr<myArray>& tdimsB,
                          const AutoPtr<myArray>& tsizeB, const AutoPtr<myArray>& tmapB,
                          const AutoPtr<myArray>& fillValues, const CVector2<int>& fsizeA,
                          const CVector2<int>& fsizeB, const AutoPtr<CTForm>& tform);

#endif  // KRT_TFORMARRAY_TFORMARRAYBYFUNCTION_H

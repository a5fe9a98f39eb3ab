// Small dense linear algebra in double precision, and two point-coordinate maps in
// single precision.
//
// A matrix is the region of interest of an Array2dT<double>: region height = rows,
// region width = columns, rows one row step apart. A matrix seen from ZORARU without
// a copy is the transpose of the ZORARU matrix (Transpose converts where needed).
// Every routine makes and releases its own work arrays; failures raise Exception
// (IPP statuses through Exception::VerifyIPP, so a rank-deficient or singular
// system fails with IPP's division-by-zero text).
//
//   SolveLeastSquares  x minimises |A x - b| (QR); A m x n with m >= n, b of m, x of n
//                      ("Input sizes mismatch")
//   InvertMatrix       Ainv = A^-1; A square ("matrix must be square"), Ainv of the
//                      same size ("sizes mismatch")
//   MultiplyMatrices   C = A B ("sizes mismatch")
//   ScaleRows          row i of M times v[i] ("sizes mismatch")
//   MatrixRank         the number of singular values strictly above the tolerance;
//                      a NaN tolerance asks for |s_max| x 2^-52 x max(m, n); rows must
//                      follow each other without gaps ("inputs must have continuous
//                      memory"); 0 for a matrix without rows or columns
//   AffineTransformPoints      (a, b, c, d, e, f): x' = a x + b y + c, y' = d x + e y + f
//   ProjectiveTransformPoints  (a .. h): w = g x + h y + 1, x' = (a x + b y + c) / w,
//                              y' = (d x + e y + f) / w
//                      coefficients rounded to single precision; x, y, xOut, yOut of
//                      one length and at least 6 (8) coefficients ("sizes mismatch")
#ifndef KRT_COMMON_LINEARSOLVER_H
#define KRT_COMMON_LINEARSOLVER_H

#include "ArrayNT.h"
#include "VectorNT.h"

void SolveLeastSquares(const Array2dT<double>& A, const VectorNT<double>& b, VectorNT<double>& x);
void InvertMatrix(const Array2dT<double>& A, Array2dT<double>& Ainv);
void MultiplyMatrices(const Array2dT<double>& A, const Array2dT<double>& B, Array2dT<double>& C);
void ScaleRows(Array2dT<double>& M, const VectorNT<double>& v);
int MatrixRank(const Array2dT<double>& A, double tolerance);
void AffineTransformPoints(const VectorNT<double>& p, const VectorNT<float>& x, const VectorNT<float>& y,
                           VectorNT<float>& xOut, VectorNT<float>& yOut);
void ProjectiveTransformPoints(const VectorNT<double>& p, const VectorNT<float>& x, const VectorNT<float>& y,
                               VectorNT<float>& xOut, VectorNT<float>& yOut);

#endif  // KRT_COMMON_LINEARSOLVER_H

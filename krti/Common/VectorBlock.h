// Small-matrix algebra over batches of small matrices, each batch one IPP call.
//
// Block array: an Array2dT<T> whose region holds `count` = region width small
// matrices of w columns and h rows, one matrix per column: element (r, c) of matrix
// j is region row r x w + c of column j (the region height is w x h).
// Vector array: an Array2dT<T> whose columns are the vectors (length = region height).
// Mask: `count` bytes; on entry a non-zero byte selects a system, on return 255
// marks the systems that were solved and 0 the others.
//
//   BlockDeterminants      det[j] = determinant of matrix j
//   SolveBlocks            X column j solves A_j x = B column j (QR); a singular
//                          system fails with IPP's division-by-zero text
//   SolveBlocksMasked      the same for the selected systems whose |determinant| is
//                          not below 2^-23 (double; float: not within 2^-23 of 0);
//                          every other column of X becomes 0. Square double systems
//                          of 4 to 8 unknowns are solved one by one in a fixed-size
//                          LU with partial pivoting (QR for a non-finite determinant)
//   MultiplyMatrixVectors  Out column j = M x V column j
//
// Texts: "Works only for square matricesSizes mismatch" (the float masked solver:
// "Woks only for square matricesSizes mismatch") for w != h, "Sizes mismatch" for
// arrays that do not fit the block size or each other, "Sizes mismatch: Src,
// SrcDst" for a mask of another length. An empty batch does nothing.
#ifndef KRT_COMMON_VECTORBLOCK_H
#define KRT_COMMON_VECTORBLOCK_H

#include "ArrayNT.h"
#include "Size2d.h"
#include "VectorNT.h"

void BlockDeterminants(const Size2d<int>& size, const Array2dT<double>& A, VectorNT<double>& det);
void BlockDeterminants(const Size2d<int>& size, const Array2dT<float>& A, VectorNT<float>& det);
void SolveBlocks(const Size2d<int>& size, const Array2dT<float>& A, const Array2dT<float>& B, Array2dT<float>& X);
void SolveBlocksMasked(const Size2d<int>& size, const Array2dT<double>& A, const Array2dT<double>& B,
                       Array2dT<double>& X, VectorNT<unsigned char>& mask);
void SolveBlocksMasked(const Size2d<int>& size, const Array2dT<float>& A, const Array2dT<float>& B,
                       Array2dT<float>& X, VectorNT<unsigned char>& mask);
void MultiplyMatrixVectors(const Array2dT<double>& M, const Array2dT<double>& V, Array2dT<double>& Out);

#endif  // KRT_COMMON_VECTORBLOCK_H

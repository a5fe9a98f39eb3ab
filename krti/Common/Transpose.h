// Transposition and flipping of two-dimensional arrays (regions of interest).
//
// Transpose (src, dst): dst = the transpose of src; dst's region must be src's
//   height wide and src's width high ("Sizes mismatch"; two empty regions pass and
//   nothing is written). The layouts of src and dst must form C1R, C3R, C4R or AC4R
//   (C1R only for double), else "Illegal input value"; C4R and AC4R move all four
//   samples of a pixel, alpha included.
// Transpose (A): A replaced by its transpose; A must be square ("Sizes mismatch" for
//   double, "Sizes of image must be square" for float and int). double goes through
//   a work matrix, float and int through the in-place IPP primitives.
// Flip (src, dst, code): dst = src with its rows reversed (code 0), the elements of
//   each row reversed (code 1) or both (code 2); any other code copies. Reversal
//   along an axis of length 1 is a copy. "Sizes mismatch: Src, Dst" unless the
//   regions agree.
// One-sample regions of 2^16 elements and more are transposed in blocks of rows on the
// thread pool. IPP errors raise their status text. The destination must not share memory with
// the source.
#ifndef KRT_COMMON_TRANSPOSE_H
#define KRT_COMMON_TRANSPOSE_H

#include "ArrayNT.h"

void Transpose(const Array2dT<double>& src, Array2dT<double>& dst);
void Transpose(const Array2dT<float>& src, Array2dT<float>& dst);
void Transpose(const Array2dT<unsigned int>& src, Array2dT<unsigned int>& dst);
void Transpose(const Array2dT<int>& src, Array2dT<int>& dst);
void Transpose(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst);
void Transpose(const Array2dT<short>& src, Array2dT<short>& dst);
void Transpose(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst);
void Transpose(const Array2dT<signed char>& src, Array2dT<signed char>& dst);

void Transpose(Array2dT<double>& a);
void Transpose(Array2dT<float>& a);
void Transpose(Array2dT<int>& a);

void Flip(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int code);
void Flip(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, int code);
void Flip(const Array2dT<short>& src, Array2dT<short>& dst, int code);
void Flip(const Array2dT<float>& src, Array2dT<float>& dst, int code);
void Flip(const Array2dT<double>& src, Array2dT<double>& dst, int code);

#endif  // KRT_COMMON_TRANSPOSE_H

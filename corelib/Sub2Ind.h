// Conversion between linear element indices of an N-dimensional array and
// subscripts (0-based, dimension 0 fastest). Sub2Ind takes subscripts relative to
// the array's region of interest; Ind2Sub gives subscripts of the whole array.
#ifndef KRT_SUB2IND_H
#define KRT_SUB2IND_H

#include "ArrayN.h"
#include "Vector2.h"

template <class T> class ArrayNT;
template <class T> class VectorNT;

// Fills as many subscripts as `subscripts` already holds.
void Ind2Sub(const ArrayN& array, const int& index, CVector2<int>& subscripts);
// Row r of the subscript matrix's region = subscripts of indices[r].
void Ind2Sub(const ArrayN& array, const VectorNT<int>& indices, ArrayNT<int>& subscripts);
// Sum over i < subscripts.GetSize() of (subscripts[i] + offsets[i]) * steps[i]; no checks.
int Sub2Ind(const CVector2<int>& steps, const CVector2<int>& offsets, const CVector2<int>& subscripts);
// "Number of sub-indices must match the array dimensions." for a length other than dimsNum.
int Sub2Ind(const ArrayN& array, const CVector2<int>& subscripts);
int Sub2Ind(const ArrayN& array, const VectorNT<int>& subscripts);
// indices[r] = index of row r of the subscript matrix's region; "Sub, Ind sizes
// mismatch." when the row count differs from the indices' length.
void Sub2Ind(const ArrayN& array, const ArrayNT<int>& subscripts, VectorNT<int>& indices);

#endif  // KRT_SUB2IND_H

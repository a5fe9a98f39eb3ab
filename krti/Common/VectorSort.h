// Reordering of vectors by a permutation: out[i] = in[index[i]] for i = 0 .. n - 1.
// The input, output and index must have the same length ("sizes mismatch"
// otherwise), and every index entry must lie in 0 .. n - 1 ("index is out of range"
// otherwise); nothing is written when a check fails. in and out may be one vector.
#ifndef KRT_COMMON_VECTORSORT_H
#define KRT_COMMON_VECTORSORT_H

#include "Vector2.h"
#include "VectorNT.h"

void ReorderByIndex(const CVector2<int>& in, CVector2<int>& out, const CVector2<int>& index);
void ReorderByIndex(const VectorNT<float>& in, VectorNT<float>& out, const CVector2<int>& index);
void ReorderByIndex(const VectorNT<double>& in, VectorNT<double>& out, const CVector2<int>& index);

#endif  // KRT_COMMON_VECTORSORT_H

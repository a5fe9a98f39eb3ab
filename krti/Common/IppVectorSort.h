// Index sorts of one-dimensional vectors. index[i] receives the position that the
// i-th element of the sorted order had before the sort. The index is written through
// its data pointer and never resized; it must hold at least as many entries as there
// are values ("sizes mismatch" otherwise, before anything is written). IPP errors,
// such as the length 0 that an empty vector hands IPP, throw through
// Exception::VerifyIPP.
//
// SortIndex sorts the values in place; GetSortIndex leaves them unchanged and sorts a
// scratch copy (an empty float vector returns at once, leaving the index untouched).
#ifndef KRT_COMMON_IPPVECTORSORT_H
#define KRT_COMMON_IPPVECTORSORT_H

#include "Vector2.h"
#include "VectorNT.h"

void SortIndex(CVector2<int>& values, CVector2<int>& index, bool descending);
void SortIndex(VectorNT<double>& values, CVector2<int>& index, bool descending);
void GetSortIndex(const VectorNT<float>& values, CVector2<int>& index, bool descending);
void GetSortIndex(const VectorNT<double>& values, CVector2<int>& index, bool descending);

#endif  // KRT_COMMON_IPPVECTORSORT_H

// Copies through an index list between two float vectors.
//
// GatherByIndex (source, destination, index): destination[i] = source[index[i]] for
//     every i; returns the count. "Sizes mismatch" unless destination and index have
//     the same length.
// ScatterByIndex (source, destination, index): destination[index[i]] = source[i] for
//     every i; returns the count. "Sizes mismatch" unless source and index have the
//     same length.
// Both refuse an index outside the vector it addresses ("index is out of range")
// before anything is written.
#ifndef KRT_COMMON_GATHERBYINDEX_H
#define KRT_COMMON_GATHERBYINDEX_H

#include "VectorNT.h"

int GatherByIndex(const VectorNT<float>& source, VectorNT<float>& destination, const VectorNT<int>& index);
int ScatterByIndex(const VectorNT<float>& source, VectorNT<float>& destination, const VectorNT<int>& index);

#endif  // KRT_COMMON_GATHERBYINDEX_H

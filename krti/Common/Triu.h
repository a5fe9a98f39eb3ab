// Triu (source, destination, k): destination holds the elements of source on and
// above diagonal k (column j, row i with j >= i + k) and 0 elsewhere; k = 0 keeps the
// diagonal, k = 1 only what lies strictly above it. Single-precision images of one
// region size ("Sizes mismatch"; two empty images are equal).
#ifndef KRT_COMMON_TRIU_H
#define KRT_COMMON_TRIU_H

#include "ArrayNT.h"

void Triu(const Array2dT<float>& source, Array2dT<float>& destination, int k);

#endif  // KRT_COMMON_TRIU_H

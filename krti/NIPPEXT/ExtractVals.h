// ExtractVals: out[k] = the image element at column xs[k], row ys[k], counted from
// the memory start of the image (its ROI offset is not added), copied bit for bit.
// xs, ys and out must have one length ("Sizes mismatch"); every position must lie
// inside the image memory ("Index out of range"); nothing is written on a refusal.
#ifndef KRT_NIPPEXT_EXTRACTVALS_H
#define KRT_NIPPEXT_EXTRACTVALS_H

#include "ArrayNT.h"
#include "VectorNT.h"
#include "ipptypes.h"

// True when element column x of memory row y lies in the image memory (x counts
// elements of a row, interleaved samples included); the test of every
// memory-relative position list.
bool IsInMemory(const ArrayN& image, int x, int y);

void ExtractVals(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<float>& image, VectorNT<float>& out);
void ExtractVals(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<double>& image,
                 VectorNT<double>& out);
void ExtractVals(const VectorNT<int>& xs, const VectorNT<int>& ys, const Array2dT<Ipp32fc>& image,
                 VectorNT<Ipp32fc>& out);

#endif  // KRT_NIPPEXT_EXTRACTVALS_H

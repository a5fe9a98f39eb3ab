// Neighbourhood index images of 0/1 images (a neighbour outside the region is 0).
//
// ComputeNhoodIndex9 (source, destination, transposeKernel): the 3 x 3 pattern index,
//     0 .. 511: the neighbour (dx, dy) weighs 2^(3(dx+1) + (dy+1)) (down each column
//     first), or 2^((dx+1) + 3(dy+1)) with transposeKernel (along each row first).
// ComputeNhoodIndex8 (source, destination, transposeKernel): the same index with the
//     centre's weight 16 left out and the weights above it halved, 0 .. 255.
// Regions of equal sizes ("Sizes mismatch"); two empty regions pass.
#ifndef KRT_MORPHOLOGY_NHOODINDEX_H
#define KRT_MORPHOLOGY_NHOODINDEX_H

#include "ArrayNT.h"

void ComputeNhoodIndex8(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                        bool transposeKernel);
void ComputeNhoodIndex9(const Array2dT<unsigned char>& source, Array2dT<short>& destination, bool transposeKernel);

#endif  // KRT_MORPHOLOGY_NHOODINDEX_H

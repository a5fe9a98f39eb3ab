// Neighbourhood index images of binary images (an element not 0 is set; a neighbour
// outside the region is clear).
//
// ComputeNhoodIndex9 (source, destination, transposeKernel): the 3 x 3 pattern index,
//     0 .. 511: the neighbour (dx, dy) weighs 2^(3(dx+1) + (dy+1)) (down each column
//     first), or 2^((dx+1) + 3(dy+1)) with transposeKernel (along each row first).
// ComputeNhoodIndex8 (source, destination, transposeKernel): the same index with the
//     centre's weight 16 left out and the weights above it halved, 0 .. 255.
// Regions of equal sizes ("Sizes mismatch"); two empty regions pass.
// ComputeNhoodIndexAt (source, xs, ys, result): the 3 x 3 index (down each column
//     first, as ComputeNhoodIndex9) of each listed pixel (xs[i], ys[i]), 0-based in the
//     source region, with every element not 0 counting as set. Nothing is copied: the
//     one-pixel margin around the region is read from memory as it stands ("Filter
//     kernel exceeding image borders" when the source has none), so a caller keeps it 0
//     when outside pixels are to count as clear. Lists and result of one length
//     ("Sizes mismatch"); a listed pixel outside the region is refused ("Position is
//     out of range") before anything is written.
#ifndef KRT_MORPHOLOGY_NHOODINDEX_H
#define KRT_MORPHOLOGY_NHOODINDEX_H

#include "ArrayNT.h"
#include "VectorNT.h"

void ComputeNhoodIndex8(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination,
                        bool transposeKernel);
void ComputeNhoodIndex9(const Array2dT<unsigned char>& source, Array2dT<short>& destination, bool transposeKernel);
void ComputeNhoodIndexAt(const Array2dT<unsigned char>& source, const VectorNT<int>& xs, const VectorNT<int>& ys,
                         VectorNT<short>& result);

#endif  // KRT_MORPHOLOGY_NHOODINDEX_H

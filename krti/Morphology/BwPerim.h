// Perimeter pixels of a binary image (0 background, any other value foreground): a
// foreground pixel is on the perimeter when one of its neighbours under the
// connectivity is background or lies outside the image. The destination receives
// the source value at perimeter pixels and 0 elsewhere (0/1 for a 0/1 source).
//
// BwPerim (source, destination, connectivity): the two-dimensional regions of both
// arrays; connectivity 4 (edge neighbours) or 8 (all eight). "Sizes mismatch: Src,
// Dst" for regions of different width or height (two empty regions pass and leave
// the destination as it is), "Illegal Value" for another connectivity.
// BwPerim (source, destination, conn): every dimension; the neighbours are the cells
// of the connectivity's mask around the centre. The regions have equal sizes
// ("Sizes mismatch: Src, Dst"); a mask with more dimensions than the image is
// refused by the erosion ("Sizes mismatch").
// The destination must not share storage with the source.
#ifndef KRT_MORPHOLOGY_BWPERIM_H
#define KRT_MORPHOLOGY_BWPERIM_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

void BwPerim(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, int connectivity);
void BwPerim(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, CConnectivity conn);

#endif  // KRT_MORPHOLOGY_BWPERIM_H

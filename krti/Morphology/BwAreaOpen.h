// Area opening of an N-dimensional binary image: every connected object (under the
// connectivity's mask) of elements equal to `foreground` with fewer than minArea
// elements is cleared; every other element keeps its value. minArea of 1 or less
// removes nothing. The destination's
// region has the source's region sizes ("Sizes mismatch") and its own storage; a mask
// with more dimensions than the image fails with "Dimension mismatch".
#ifndef KRT_MORPHOLOGY_BWAREAOPEN_H
#define KRT_MORPHOLOGY_BWAREAOPEN_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

void BwAreaOpen(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, int minArea,
                unsigned char foreground, const CConnectivity& conn);

#endif  // KRT_MORPHOLOGY_BWAREAOPEN_H

// Hole filling and filling from seed points.
//
// ImFill (src, dst, conn), T in uint8, int8, uint16, int16, float, double: grey hole
// filling. Every element receives the lowest level L such that a chain of neighbours
// (the cells of conn's mask) whose values are all at most L joins it to an element
// with a neighbour outside the image: regional minima that do not reach the border
// are raised to the rim around them, nothing else changes. Computed by
// reconstruction of the exactly complemented image from a frame around it, so float
// and double values come back unchanged. "Dimensions mismatch" when dst's dimensions
// differ from src's.
//
// Binary images (uint8, 0 background, any other value foreground; v the fill value):
//   ImFillHoles (src, dst, v, conn): dst = src with every hole (background that no
//       chain of background neighbours joins to an element next to the outside) set
//       to v. Every element next to the outside seeds, whatever cells the mask has.
//   ImFillLocations (src, dst, locations, v, conn): dst = src with the background
//       region of every seed set to v; a seed on foreground changes nothing.
//       locations: one row per seed (height = seed count, width = src's dimension
//       count, "Sizes mismatch" otherwise), zero-based subscripts, each inside the
//       image ("The 'locations' data must lie inside the image").
//   FillHoles2d (image, v, code) / FillLocations2d (image, locations, v, code): the
//       same in place on a two-dimensional region with the 4- (code 4) or
//       8-neighbourhood (code 8; "Illegal value" for another code).
// Common failures: "Sizes mismatch" (src and dst regions), "Dimension mismatch" (a
// mask of more dimensions than the image), "Memory allocation failed".
//
// Under the 4- or 8-neighbourhood of the planes of the first two dimensions, hole
// filling (grey, and binary as a reconstruction of bytes whose frame is the marker)
// goes through the strip engine of ReconStrips.h: in strips of rows over the pool when
// a plane pays for it, with the same result on every pool size.
#ifndef KRT_MORPHOLOGY_IMFILL_H
#define KRT_MORPHOLOGY_IMFILL_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

template <class T>
void ImFill(const ArrayNT<T>& src, ArrayNT<T>& dst, const CConnectivity& conn);

void ImFillHoles(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, unsigned char v,
                 const CConnectivity& conn);
void ImFillLocations(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const ArrayNT<int>& locations,
                     unsigned char v, const CConnectivity& conn);
void FillHoles2d(ArrayNT<unsigned char>& image, unsigned char v, int code);
void FillLocations2d(ArrayNT<unsigned char>& image, const ArrayNT<int>& locations, unsigned char v, int code);

#endif  // KRT_MORPHOLOGY_IMFILL_H

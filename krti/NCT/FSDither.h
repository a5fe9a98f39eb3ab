// Floyd-Steinberg dithering of an 8-bit RGB image onto a colour map.
//
// CFSDither::Dither (image, map, a, d, labels):
//   image   one plane (grey, used as R = G = B) or three planes (red, green, blue) of
//           W x H bytes, walked row by row through its row step
//   map     W = N entries, 3 rows (red, green, blue), values in [0, 1]
//   a       cube bits of the inverse colour map (5)
//   d       depth: 8 dithers with error diffusion; d < a maps every pixel to the entry
//           of its cell on its own, with no error spread (the cube is then built at a)
//   labels  W x H 0-based entry indices
// The map is scaled by 2^M - 1 (M = max(a, d)), rounded to nearest (halves to even)
// and clamped to 0 ... 2^M - 1 (NaN to 0), so entries above 1 act as 1. The nearest
// entry of every pixel is the one the inverse colour-map cube stores for its cell.
// Errors are spread with the weights 7/16 (right), 3/16 (below left), 5/16 (below) and
// 1/16 (below right), left to right on every row, from integer tables; shares past the
// image edges are dropped, and the part of a value cut off by the clamp to 0 ... n - 1
// is not spread.
// Refusals, before anything is written: "Color map is empty", "Color map has more than
// 65536 entries", "Sizes mismatch: Src, Dst" (map height not 3), "Sizes mismatch"
// (labels not of the image's size), "Unsupported dithering depth" (a outside 1 ... 8 or
// d outside 1 ... 2a, where the cell arithmetic does not hold).
#ifndef KRT_NCT_FSDITHER_H
#define KRT_NCT_FSDITHER_H

#include "ArrayNT.h"

class CFSDither {
public:
    void Dither(const Array2dT<unsigned char>& image, const Array2dT<double>& map, unsigned cubeBits,
                unsigned depth, Array2dT<unsigned short>& labels);
    // intMap: N x 3 integer map (rows red, green, blue) of depth max(a, d); changed in place.
    void DiffuseErrors(const Array2dT<unsigned char>& red, const Array2dT<unsigned char>& green,
                       const Array2dT<unsigned char>& blue, Array2dT<int>& intMap, const int* indexCube,
                       Array2dT<unsigned short>& labels, unsigned cubeBits, unsigned depth);
};

#endif  // KRT_NCT_FSDITHER_H

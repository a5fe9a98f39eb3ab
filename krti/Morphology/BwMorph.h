// Named binary operations on a two-dimensional 0/1 image (x along a row, the first host
// dimension). op: 0 "bothat", 1 "bridge", 2 "clean", 3 "close", 4 "diag", 5 "dilate",
// 6 "erode", 7 "fatten", 8 "fill", 9 "hbreak", 10 "majority", 11 "open", 12
// "perim4", 13 "perim8", 14 "remove", 15 "shrink", 16 "skel", 17 "spur", 18
// "thicken", 19 "thin", 20 "tophat" ("Illegal Value" otherwise). count: how often an
// iterated operation is applied; below 1 it counts as 1. Every iterated operation
// stops as soon as a step leaves the image unchanged or brings back the image of two
// steps before (a cycle of two, as "majority" and "bothat" can make), so the front
// end's 2147483647 for an infinite count ends.
// 3 x 3 square operations: "dilate" reads outside clear, "erode" outside set, "close"
// dilates (outside clear) then erodes (outside set), "open" erodes and dilates with the
// outside clear, "tophat" (once) is the image minus its opening (erosion outside set),
// "bothat" the closing minus the image (BwBotHat, the packed-bit bottom-hat).
// The destination has the source's region size ("Sizes mismatch") and its own storage.
#ifndef KRT_MORPHOLOGY_BWMORPH_H
#define KRT_MORPHOLOGY_BWMORPH_H

#include "ArrayNT.h"

void BwMorph(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int op, int count);

#endif  // KRT_MORPHOLOGY_BWMORPH_H

// Object selection: the objects (4- or 8-connected pixels of `value`) of a binary image
// that contain at least one seed (x list[i], y list[i], 0-based in the image's region)
// keep `value`; every other pixel of `value` becomes 0; other values pass through.
// Seeds outside the image or off an object select nothing. Regions of equal sizes and
// lists of equal lengths ("Sizes mismatch"); connectivity 4 or 8 ("Illegal value").
#ifndef KRT_MORPHOLOGY_BWSELECT_H
#define KRT_MORPHOLOGY_BWSELECT_H

#include "ArrayNT.h"
#include "VectorNT.h"

void BwSelect(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, const VectorNT<int>& xs,
              const VectorNT<int>& ys, unsigned char value, int connectivity);

#endif  // KRT_MORPHOLOGY_BWSELECT_H

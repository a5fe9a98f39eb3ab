// Euler number of a binary image (an element not 0 is set): objects minus holes, objects
// taken under connectivity 4 or 8 and holes under the other one, counted from the 2 x 2
// patterns (bit quads) of the image framed by background. An empty image gives 0 for any
// connectivity; another connectivity than 4 or 8 fails with "Illegal value: conType".
#ifndef KRT_MORPHOLOGY_BWEULER_H
#define KRT_MORPHOLOGY_BWEULER_H

#include "ArrayNT.h"

int BwEuler(const Array2dT<unsigned char>& source, int connectivity);

// The image framed by a one-pixel border of 0, and the sum of the 16-entry table looked
// up at every 2 x 2 window of that frame (the shared pass of the area and the Euler number);
// the table's entries are at most 8.
double BwQuadTableSum(const Array2dT<unsigned char>& image, const unsigned char* table);

#endif  // KRT_MORPHOLOGY_BWEULER_H

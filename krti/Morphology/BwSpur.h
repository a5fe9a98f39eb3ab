// Spur removal: each cycle removes the end points of the objects of a 0/1 image (an
// object pixel with one object neighbour, an edge neighbour with a corner beside it,
// or one whole side of its window), one pixel per free end, in four sub-passes by the
// parity of x and y so that no two removals of a sub-pass are neighbours. Only pixels
// that were end points when the cycle began are removed in it. Pixels outside the
// image are background. Cycles run until one removes nothing or `iterations` have run
// (below 1 counts as 1).
#ifndef KRT_MORPHOLOGY_BWSPUR_H
#define KRT_MORPHOLOGY_BWSPUR_H

#include "ArrayNT.h"

void BwSpur(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, int iterations);

#endif  // KRT_MORPHOLOGY_BWSPUR_H

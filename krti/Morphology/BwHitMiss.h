// Binary hit-or-miss of an N-dimensional image (an element not 0 is foreground) by a
// hit and a miss element, each applied as stored with its origin at the leading
// half-size: the destination is set where every set cell of the hit element finds
// foreground and every set cell of the miss element finds background; positions
// outside the image never prevent a hit. For a 0/1 source the destination holds 0/1.
// The destination's region has the source's region sizes ("Sizes mismatch: Src, Dst")
// and its own storage.
#ifndef KRT_MORPHOLOGY_BWHITMISS_H
#define KRT_MORPHOLOGY_BWHITMISS_H

#include "ArrayNT.h"
#include "Strel/Strel.h"

void BwHitMiss(const ArrayNT<unsigned char>& source, ArrayNT<unsigned char>& destination, const CStrel& hit,
               const CStrel& miss);

#endif  // KRT_MORPHOLOGY_BWHITMISS_H

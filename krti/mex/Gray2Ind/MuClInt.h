// MuClInt (source, destination, m, top): destination[i] = source[i] times m, rounded
// to the nearest integer (ties to even) and clipped to [0, top]; NaN gives 0. The
// product is formed in single precision for unsigned char, unsigned short and float
// sources (m rounded to single), and in double, then rounded to single, for double
// sources. Destinations are unsigned char or unsigned short; source and destination
// must have one length ("Sizes mismatch: Src, Dst").
#ifndef KRT_MEX_GRAY2IND_MUCLINT_H
#define KRT_MEX_GRAY2IND_MUCLINT_H

#include "VectorNT.h"

template <class Tin, class Tout>
void MuClInt(const VectorNT<Tin>& source, VectorNT<Tout>& destination, double m, int top);

#endif  // KRT_MEX_GRAY2IND_MUCLINT_H

// The neighbourhood argument of the local filters (entropy, range, standard
// deviation): an empty array gives the side x side square of ones, any other array
// its 0/1 copy (1 where the element is not zero, NaN included), in its own
// orientation.
#ifndef KRT_FILTERS_NHOODMASK_H
#define KRT_FILTERS_NHOODMASK_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"

void GetNhoodMask(const AutoPtr<myArray>& nhood, int side, Array2dT<unsigned char>& mask);

#endif  // KRT_FILTERS_NHOODMASK_H

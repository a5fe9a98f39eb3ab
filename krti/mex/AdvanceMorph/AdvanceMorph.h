// AdvanceMorph<T> (op, image, output, h, conn): the typed step of AdvanceMorphMex.
// op 0 "HMin", 1 "HMax", 2 "ClearBorder" write an output of T; 3 "RegionalMin",
// 4 "RegionalMax", 5 "ExtendedMin", 6 "ExtendedMax" a logical output of 0 and 1.
// h must be >= 0 for ops 0, 1, 5, 6 ("ImHMin "h" parameter is expected to be >=0",
// and the same for ImHMax, ImExtendedMin, ImExtendedMax); "unknown operation type"
// for another op. Instantiated for the six image element types in AdvanceMorph.cpp.
#ifndef KRT_MEX_ADVANCEMORPH_ADVANCEMORPH_H
#define KRT_MEX_ADVANCEMORPH_ADVANCEMORPH_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "Strel/Connectivity.h"

template <class T>
void AdvanceMorph(int opType, const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, double h,
                  const CConnectivity& conn);

#endif  // KRT_MEX_ADVANCEMORPH_ADVANCEMORPH_H

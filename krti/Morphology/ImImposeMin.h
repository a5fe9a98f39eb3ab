// Minima imposition: changes a grey image so that its regional minima lie exactly at
// the set elements of a binary marker.
//
// ImImposeMin (image, marker, result, conn), T in uint8, int8, uint16, int16, float,
// double: marker elements (non-zero) receive the type's floor (minus infinity for
// float and double); every other element receives the smallest, over the paths of
// neighbours joining it to a marker element, of the largest value of image + h on the
// path (the element itself included), or the type's ceiling (plus infinity) when no
// path reaches a marker. h is 1 for the integer types (image + h saturates); for
// float and double it is 0.1 when the image's range is below 1e-6 (in single
// precision), else a thousandth of the range. Computed by reconstruction of exact
// complements, so float and double values are not rounded. The core overload takes h.
// Failures: "Sizes mismatch" (marker or result region), those of ImReconstruct.
#ifndef KRT_MORPHOLOGY_IMIMPOSEMIN_H
#define KRT_MORPHOLOGY_IMIMPOSEMIN_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

template <class T>
void ImImposeMin(const ArrayNT<T>& image, const ArrayNT<unsigned char>& marker, ArrayNT<T>& result,
                 const CConnectivity& conn);
template <class T>
void ImImposeMin(const ArrayNT<T>& image, const ArrayNT<unsigned char>& marker, ArrayNT<T>& result, T h,
                 const CConnectivity& conn);

#endif  // KRT_MORPHOLOGY_IMIMPOSEMIN_H

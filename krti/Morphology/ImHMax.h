// H-maxima and H-minima transforms and the image complement, for uint8, int8,
// uint16, int16, float and double arrays of any number of dimensions.
//
// ImHMax (src, dst, h, conn): dst = reconstruction by dilation of src - h under src
// (maxima of height h or less are flattened). h above the type's largest value, or
// NaN, fails with "H value exceed the maximum for this type." before dst is written;
// h is truncated towards zero for the integer types (2.9 acts as 2) and rounded to
// float for float; src - h saturates for the integer types. h = 0 returns src.
// ImHMin (src, dst, h, conn): the same for minima, computed on the exact complement
// (bitwise for the integer types, -x for float and double), so h = 0 returns src for
// every type. Checks: "Dimension mismatch" (plane route, dimension counts),
// "Sizes mismatch" (regions), then those of ImReconstruct.
// ImComplement (src, dst) / ImComplement (srcDst): the image complement users see:
// 1 - x for float and double, the bitwise complement (255 - x, 65535 - x, -1 - x)
// for the integer types; "Sizes mismatch: Src, Dst" for regions of other sizes.
#ifndef KRT_MORPHOLOGY_IMHMAX_H
#define KRT_MORPHOLOGY_IMHMAX_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

template <class T>
void ImHMax(const ArrayNT<T>& src, ArrayNT<T>& dst, double h, const CConnectivity& conn);
template <class T>
void ImHMin(const ArrayNT<T>& src, ArrayNT<T>& dst, double h, const CConnectivity& conn);
template <class T>
void ImComplement(const ArrayNT<T>& src, ArrayNT<T>& dst);
template <class T>
void ImComplement(ArrayNT<T>& srcDst);

#endif  // KRT_MORPHOLOGY_IMHMAX_H

// Regional and extended extrema, and the typed entry functions of the
// reconstruction family.
//
// ImRegionalMax (src, dst, conn): dst (uint8, src's region sizes) receives 1 on every
// element of a regional maximum (a plateau, connected under conn, all of whose outside
// neighbours are lower) and 0 elsewhere. Outside the image counts as minus infinity
// for float and double and as the type's lowest value for the integer types, so a
// plateau touching the edge is judged by its neighbours inside the image alone. A
// NaN element is never rejected and never rejects or passes a rejection.
// ImRegionalMin: the same for minima (outside counts as plus infinity / the largest
// value). A 4- or 8-neighbourhood mask (Conn2dCode) on a two-dimensional source
// works plane by plane; any other mask by its own cells. Failures: "Sizes mismatch"
// (dst's region), "Connectivity array must have equal or lower dimension than the
// image dimension.", "Memory allocation failed".
//
// ImExtendedMax / ImExtendedMin (src, dst, h, conn): the regional maxima (minima) of
// the H-maxima (H-minima) transform of src.
//
// Typed entry functions: every operation below exists for T = double, float, short,
// unsigned short, signed char and unsigned char as an explicit instantiation in this
// library (48 functions): ImExtendedMax, ImExtendedMin, ImRegionalMax,
// ImRegionalMin, ImClearBorder, ImHMax, ImHMin, ImReconstruct.
#ifndef KRT_MORPHOLOGY_IMREGIONALMAX_H
#define KRT_MORPHOLOGY_IMREGIONALMAX_H

#include "ArrayNT.h"
#include "Morphology/ImClearBorder.h"
#include "Morphology/ImHMax.h"
#include "Morphology/ImReconstruct.h"
#include "Strel/Connectivity.h"

template <class T>
void ImRegionalMax(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, const CConnectivity& conn);
template <class T>
void ImRegionalMin(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, const CConnectivity& conn);
template <class T>
void ImExtendedMax(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, double h, const CConnectivity& conn);
template <class T>
void ImExtendedMin(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, double h, const CConnectivity& conn);

#endif  // KRT_MORPHOLOGY_IMREGIONALMAX_H

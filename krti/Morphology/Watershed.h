// Marker-controlled watershed of an N-dimensional grey image by priority flooding.
//
// Watershed (image, labels, output, conn), T in uint8, int8, uint16, int16, float,
// double: every non-zero label (negative ones included) is a marker; the markers grow
// over the image in order of rising level (first in, first out among equal levels;
// a level never falls along a flooding path). An element whose neighbours carry two
// different labels when it is served is a watershed element and stays 0, as does an
// element no flood reaches. labels may be the output itself (it is copied first).
// NaN image values are queued at the current flooding level (at seeding: minus
// infinity), so the queue's order stays a strict order. conn: any symmetric mask of
// at most the labels' dimensions. Failures: "Sizes mismatch" (image, labels and
// output regions), "Connectivity array must have equal or lower dimension than the
// image dimension.", "Memory allocation failed".
#ifndef KRT_MORPHOLOGY_WATERSHED_H
#define KRT_MORPHOLOGY_WATERSHED_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

template <class T>
void Watershed(const ArrayNT<T>& image, const ArrayNT<int>& labels, ArrayNT<int>& output, const CConnectivity& conn);

#endif  // KRT_MORPHOLOGY_WATERSHED_H

// Grey and binary morphological reconstruction by dilation.
//
// ImReconstruct (marker, mask, dst, conn), T in uint8, int8, uint16, int16, float,
// double: dst's region receives the limit of J(p) = min(mask(p), max(J(p), J(q) for
// the neighbours q of p)), starting from the marker: the marker dilated under the mask
// until it stops changing. dst may be the marker itself. Route: a connectivity whose
// mask is the two-dimensional 4- or 8-neighbourhood (Conn2dCode) reconstructs plane by
// plane (planes of the first two dimensions, independent of each other; uint8 and single
// through the platform's reconstruction, the same values as the own engine); any other
// connectivity runs the N-dimensional engine over its own cells. Neither route lets a
// marker lie above the mask: "Marker is greater Than Mask" (8-neighbourhood),
// "marker Greater Than Mask" (4-neighbourhood), "Marker is greater than Mask"
// (N-dimensional), before anything is written; a NaN on either side never counts as
// greater. Frames and neutral values are minus infinity for float and double, so
// genuine -FLT_MAX/-DBL_MAX pixels take part like any other. Plane route checks:
// "Dimension mismatch" (marker and mask dimension counts), "Sizes mismatch" (regions).
//
// NaN (float, double): a NaN marker element under a non-NaN mask takes the mask
// value; a NaN mask element gives NaN there and passes nothing on.
//
// Planes under the 4- or 8-neighbourhood (the plane route, the binary route, and
// ReconstructFramed given exactly those offsets on a frame of border 1) go through the
// strip engine of ReconStrips.h: in strips of rows over the pool when a plane pays for
// it, the strips' boundaries exchanged until nothing changes, with the same result on
// every pool size (a float or double plane holding zeros of both signs goes as one
// strip on every pool size, since the order of the updates decides which zero a pixel
// keeps). Copies in and out go in bands of rows over the pool.
//
// ImReconstructN (marker, mask, dst, connMask): the N-dimensional engine on framed
// copies; ImReconstructNInPlace (J, I, connMask), also named ImReconstructInPlace:
// the engine on caller arrays that already carry a frame: J's region is replaced by
// the reconstruction under I; both need equal dimensions and regions ("Dimensions
// mismatch"), dense memory, a region at least one element inside the memory on every
// side, and equal non-NaN values in J and I outside the region (the frame may hold a
// value that feeds the region, as hole filling does).
//
// ImReconstructLogical (marker, mask, dst, conn): binary reconstruction of 0/255 (any
// non-zero is set) images: dst is 255 on every object of the mask that holds a pixel
// set in both marker and mask, 0 elsewhere. A two-dimensional marker with the 4- or
// 8-neighbourhood floods (marker pixels outside the mask are simply not seeds);
// otherwise the uint8 N-dimensional engine, which refuses a marker above the mask.
#ifndef KRT_MORPHOLOGY_IMRECONSTRUCT_H
#define KRT_MORPHOLOGY_IMRECONSTRUCT_H

#include <vector>

#include "ArrayNT.h"
#include "Morphology/MorphFrame.h"
#include "Strel/Connectivity.h"

template <class T>
void ImReconstruct(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst, const CConnectivity& conn);
template <class T>
void ImReconstructN(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst,
                    const ArrayNT<unsigned char>& connMask);
template <class T>
void ImReconstructNInPlace(ArrayNT<T>& marker, const ArrayNT<T>& mask, const ArrayNT<unsigned char>& connMask);
template <class T>
inline void ImReconstructInPlace(ArrayNT<T>& marker, const ArrayNT<T>& mask, const ArrayNT<unsigned char>& connMask) {
    ImReconstructNInPlace(marker, mask, connMask);
}
// One plane (two-dimensional regions), code 4 or 8 ("illegal value" otherwise).
template <class T>
void ImReconstruct2d(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst, int code);

void ImReconstructLogical(const ArrayNT<unsigned char>& marker, const ArrayNT<unsigned char>& mask,
                          ArrayNT<unsigned char>& dst, const CConnectivity& conn);

// The engine on a framed buffer pair (J interior of the frame updated in place under
// I), with the neighbour offsets `full`. `aboveMessage`: the refusal text when some
// interior J exceeds I (null: no check). Used by every operation built on
// reconstruction.
template <class T>
void ReconstructFramed(T* J, const T* I, const MorphFrame& frame, const std::vector<int>& full,
                       const char* aboveMessage);

#endif  // KRT_MORPHOLOGY_IMRECONSTRUCT_H

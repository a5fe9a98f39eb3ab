// Border clearing: removes from an image the structures connected to its border.
//
// ImClearBorderT (src, dst, conn), T in uint8, int8, uint16, int16, float, double:
// a marker equal to src on the border positions and to the type's floor elsewhere
// (minus infinity for float and double, the lowest value for the integer types) is
// reconstructed under src, and dst = src - reconstruction (saturated for the integer
// types). Border positions: the first and last index of every dimension below the
// connectivity mask's dimension count whose extent is 2 or more (both indices of an
// extent-2 dimension); a dimension of extent 1, or at or beyond the mask's dimension
// count, has no border. Where nothing reaches an element from the border (a mask
// without cells), the reconstruction stays at the floor and the element keeps its
// value. ImClearBorder: the typed entry functions, forwarding unchanged.
// Failures: "Sizes mismatch" (dst's region), those of ImReconstruct.
#ifndef KRT_MORPHOLOGY_IMCLEARBORDER_H
#define KRT_MORPHOLOGY_IMCLEARBORDER_H

#include "ArrayNT.h"
#include "Strel/Connectivity.h"

template <class T>
void ImClearBorderT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CConnectivity& conn);
template <class T>
void ImClearBorder(const ArrayNT<T>& src, ArrayNT<T>& dst, const CConnectivity& conn);

#endif  // KRT_MORPHOLOGY_IMCLEARBORDER_H

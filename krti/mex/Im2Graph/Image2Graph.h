// The weighted neighbourhood graph of an image size: one node per pixel, one edge
// per pair of neighbouring pixels weighted by the distance of their centres (1 for
// face neighbours, sqrt(2) in a plane, sqrt(3) across a cube). Node numbers are the
// pixels' linear indices (first dimension fastest) plus indexBase.
//
//   CountGraphEdges2d (w, h, conn)  undirected edges of a w x h image under 4 or 8
//       neighbours, in 64 bits; "Illegal value" for another connectivity.
//   CImage2Graph::FillGraphEdges2d  writes those edges once each (one direction)
//       into three arrays of exactly that length ("Sizes mismatch" otherwise).
//   CImage2Graph::BuildGraphEdgesNd  every edge in both directions for any number
//       of dimensions, pixels in linear order and within a pixel the mask's
//       neighbours in storage order; the mask must be at most 3 wide in every
//       dimension and have no more dimensions than the image ("Mask must have
//       enough border pixels").
//   Image2Graph (sizes, conn, outputs)  creates the three result vectors (from, to,
//       weight) and assigns them to outputs 0..2: one or two sizes take the
//       two-dimensional builder, where the outputs are [from; to], [to; from],
//       [w; w]; a graph whose vectors would hold more than 2^31 - 1 elements is
//       refused before anything is allocated: "Graph is too large".
#ifndef KRT_MEX_IM2GRAPH_IMAGE2GRAPH_H
#define KRT_MEX_IM2GRAPH_IMAGE2GRAPH_H

#include <cstdint>

#include "MatLink.h"
#include "Strel/Connectivity.h"
#include "Vector2.h"
#include "VectorNT.h"

std::int64_t CountGraphEdges2d(std::int64_t width, std::int64_t height, int connectivity);

// Number of directed entries (2 per edge) that BuildGraphEdgesNd writes, computed in
// double so that no size overflows.
double CountGraphEntriesNd(const CVector2<int>& sizes, const CConnectivity& conn);

class CImage2Graph {
public:
    explicit CImage2Graph(int base = 0) : indexBase(base) {}

    void FillGraphEdges2d(int width, int height, VectorNT<double>& from, VectorNT<double>& to,
                          VectorNT<double>& weight, int connectivity) const;
    void BuildGraphEdgesNd(const CVector2<int>& sizes, VectorNT<double>& from, VectorNT<double>& to,
                           VectorNT<double>& weight, const CConnectivity& conn) const;

    int indexBase;
};

void Image2Graph(const CVector2<int>& sizes, const CConnectivity& conn, CSafeVector<mxArray*>& outputs);

#endif  // KRT_MEX_IM2GRAPH_IMAGE2GRAPH_H

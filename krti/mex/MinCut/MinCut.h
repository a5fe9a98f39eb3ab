// Minimum cut of a sparse graph: CMinCut turns an n x n compressed-column matrix
// (stored element at row i, column j with value v: the arc i -> j of capacity v, its
// reverse of capacity 0) and two terminal-capacity vectors into a CMaxFlowGraph,
// computes the maximum flow and reads each node's side of the cut.
//
//   CMinCut (n, rows, columnStarts, values, source, sink)  checks, in this order:
//       "Sizes mismatch" (last column start or value count not the number of row
//       indices), "Size of s-terminals vector must match the size of the graph"
//       (source), "Size of t-terminals vector must match the size of the graph"
//       (sink), "Graph capacities must be finite and non-negative", "Terminal
//       capacities must not be NaN or -Inf" (+Inf ties a node to its terminal).
//   GetMaxFlow ()  the maximum flow, in double precision.
//   GetSegmentation (labels)  0 for a node of the source tree, else 1; "Size
//       mismatch" unless labels has one element per node.
#ifndef KRT_MEX_MINCUT_MINCUT_H
#define KRT_MEX_MINCUT_MINCUT_H

#include <memory>

#include "Vector2.h"
#include "VectorNT.h"
#include "mex/MinCut/MaxFlowGraph.h"

class CMinCut {
public:
    CMinCut(int n, const VectorNT<unsigned int>& rows, const VectorNT<unsigned int>& columnStarts,
            const VectorNT<double>& values, const VectorNT<double>& source, const VectorNT<double>& sink);
    ~CMinCut();

    double GetMaxFlow();
    void GetSegmentation(VectorNT<unsigned char>& labels) const;

private:
    std::unique_ptr<CMaxFlowGraph> graph;
    CVector2<void*> nodes;
};

#endif  // KRT_MEX_MINCUT_MINCUT_H

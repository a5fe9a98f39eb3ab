// The best path through a layered graph: N stages of the same k candidate nodes, one
// node chosen per stage; a path's value is the sum of its nodes' values and of the
// N - 1 transitions between consecutive choices. One k x k transition matrix serves
// every pair of stages, full (every transition exists; 0 is a transition of value 0)
// or sparse (only the stored elements are transitions).
//
// Layout: Nodes (ZORARU k x N) is an image of width k and height N, row t = stage t;
// Edges (k x k) is an image whose row j holds the values of the transitions into
// node j (element m: from node m). Indices in the results count from 0.
//
//   CMaximalPath<T> (Size2d (k, N))  the score table S (k x N): best value of a path
//       over stages 0..t ending at node j; the back-pointer table B (k x N-1): the
//       node of stage t the best path into node j of stage t + 1 comes from.
//   FillTables (full / sparse)  the forward pass. Ties keep the lowest index. In the
//       sparse pass a column without a stored element (a node that cannot be
//       reached) gets S = lowest finite value + node value and B = 0, the value of a
//       column whose candidates never win, so every entry is defined.
//   FindMaximalPath<T> (nodes, edges, path, tables, backOut, nlhs)  views or converts
//       the arguments, fills the tables, back-tracks the path from the first largest
//       entry of the last stage and returns that value; the back-pointer table is
//       copied into backOut when nlhs > 2.
// Messages: "Sizes mismatch", "Edges must be k x k size matrix", "Types Mismatch"
// (sparse Edges without doubles), "Internal Error: Dynamic cast faild".
#ifndef KRT_COMMON_MAXIMALPATH_H
#define KRT_COMMON_MAXIMALPATH_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"
#include "Size2d.h"
#include "VectorNT.h"

template <class T>
class CMaximalPath {
public:
    explicit CMaximalPath(const Size2d<int>& size);
    virtual ~CMaximalPath() {}

    void FillTables(const Array2dT<T>& nodes, const Array2dT<T>& edges, Array2dT<T>& score,
                    Array2dT<int>& back);
    void FillTables(const Array2dT<T>& nodes, const VectorNT<unsigned int>& rowIndices,
                    const VectorNT<unsigned int>& columnStarts, const VectorNT<double>& values,
                    Array2dT<T>& score, Array2dT<int>& back);

    Array2dT<T> score;
    Array2dT<int> back;
};

template <class T>
T FindMaximalPath(const AutoPtr<myArray>& nodes, const AutoPtr<myA>& edges, VectorNT<int>& path,
                  CMaximalPath<T>& tables, Array2dT<int>& backOut, int nlhs);

#endif  // KRT_COMMON_MAXIMALPATH_H

// Maximal path: forward dynamic programme over the score and back-pointer tables,
// then back-tracking from the best final node.
#include "Common/MaximalPath.h"

#include <cstring>
#include <type_traits>

#include "Exception.h"
#include "IppUtils.h"
#include "MexArrays.h"
#include "NIPPI/NIppsThunks.h"
#include "TypesConversion/ConvertMyArray.h"

namespace {

// Both forward passes call this before they take row pointers, since they index all three tables
// by the score's k and h. The back table has one row less than the score because stage 0 has no
// predecessor; when it has no rows at all, its width is not compared.
template <class T>
void MaximalPathCheckTables(const Array2dT<T>& nodes, const Array2dT<T>& score, const Array2dT<int>& back) {
    const bool bothEmpty = nodes.GetNumRoiEl() == 0 && score.GetNumRoiEl() == 0;
    Require(bothEmpty || (nodes.GetWidth() == score.GetWidth() && nodes.GetHeight() == score.GetHeight()),
            "Sizes mismatch");
    Require(score.GetHeight() == back.GetHeight() + 1, "Sizes mismatch");
    Require(back.GetWidth() == score.GetWidth() || back.GetHeight() == 0, "Sizes mismatch");
}

// No transition leads into stage 0, so its scores are the node values alone. Both passes need this
// row in place before they start at t = 1.
template <class T>
void MaximalPathFirstStage(const Array2dT<T>& nodes, Array2dT<T>& score) {
    const int k = score.GetWidth();
    if (k > 0) std::memcpy(score.GetRowData(0), nodes.GetRowData(0), static_cast<size_t>(k) * sizeof(T));
}

}  // namespace

template <class T>
CMaximalPath<T>::CMaximalPath(const Size2d<int>& size) {
    score.Init(size, C1);
    // Five stages of three nodes give a score of width 3 and height 5 and a back table of width 3
    // and height 4. The test keeps the height from becoming -1 for a size without stages.
    back.Init(Size2d<int>(size.width, size.height > 0 ? size.height - 1 : 0), C1);
}

// The parameters score and back hide the members of the same names, so the pass fills the tables
// it is given; FindMaximalPath hands in the object's own. Each stage reads just the row before it.
// With previous {1, 4} and edge row j {5, 1} the sums are {6, 5}, so node j comes from node 0 and,
// with node value 2, scores 8.
template <class T>
void CMaximalPath<T>::FillTables(const Array2dT<T>& nodes, const Array2dT<T>& edges, Array2dT<T>& score,
                                 Array2dT<int>& back) {
    Require(nodes.GetWidth() == edges.GetWidth(), "Sizes mismatch");
    Require(edges.GetHeight() == edges.GetWidth(), "Edges must be k x k size matrix");
    MaximalPathCheckTables(nodes, score, back);
    const int k = score.GetWidth();
    const int h = score.GetHeight();
    if (h == 0) return;
    MaximalPathFirstStage(nodes, score);
    VectorNT<T> sum(k);
    for (int t = 1; t < h; ++t) {
        const T* previous = score.GetRowData(t - 1);
        const T* node = nodes.GetRowData(t);
        T* current = score.GetRowData(t);
        // Row t - 1 of back belongs to the step from stage t - 1 into stage t, hence the shift
        // against the score row.
        int* from = back.GetRowData(t - 1);
        for (int j = 0; j < k; ++j) {
            CheckIpp(ippsAdd(previous, edges.GetRowData(j), sum.GetData(), k));
            T best = 0;
            int at = 0;
            CheckIpp(ippsMaxIndx(sum.GetData(), k, &best, &at));
            current[j] = best + node[j];
            from[j] = at;
        }
    }
}

// Here the transitions come as compressed columns: those into node j sit at positions starts[j] up
// to, but not including, starts[j + 1], which is why k + 1 starts are required. Starts {0, 2, 2,
// 3} give node 0 two transitions, node 1 none and node 2 one. The row indices are used directly as
// source nodes and must lie below k.
template <class T>
void CMaximalPath<T>::FillTables(const Array2dT<T>& nodes, const VectorNT<unsigned int>& rowIndices,
                                 const VectorNT<unsigned int>& columnStarts, const VectorNT<double>& values,
                                 Array2dT<T>& score, Array2dT<int>& back) {
    MaximalPathCheckTables(nodes, score, back);
    const int k = score.GetWidth();
    const int h = score.GetHeight();
    Require(columnStarts.GetLength() == k + 1, "Sizes mismatch");
    if (h == 0) return;
    MaximalPathFirstStage(nodes, score);
    const unsigned int* rows = rowIndices.GetData();
    const unsigned int* starts = columnStarts.GetData();
    const double* v = values.GetData();
    const T lowest = GetMinValue(T(), false);
    for (int t = 1; t < h; ++t) {
        const T* previous = score.GetRowData(t - 1);
        const T* node = nodes.GetRowData(t);
        T* current = score.GetRowData(t);
        int* from = back.GetRowData(t - 1);
        for (int j = 0; j < k; ++j) {
            // A column without stored elements is treated as one whose candidates
            // never win: lowest + node value, predecessor 0.
            T best = lowest;
            int at = 0;
            for (unsigned int pos = starts[j]; pos < starts[j + 1]; ++pos) {
                const unsigned int m = rows[pos];
                T candidate;
                // The stored values are doubles, so the float case adds in double and rounds once,
                // instead of rounding the edge value first and then the sum.
                if constexpr (std::is_same_v<T, float>)
                    candidate = static_cast<float>(static_cast<double>(previous[m]) + v[pos]);
                else
                    candidate = previous[m] + v[pos];
                // The strict comparison keeps the earlier stored element on a tie, and a NaN
                // candidate can't win.
                if (candidate > best) {
                    best = candidate;
                    at = static_cast<int>(m);
                }
            }
            current[j] = best + node[j];
            from[j] = at;
        }
    }
}

// The caller sizes the tables and the path beforehand: the score must match the nodes, and the
// path needs one entry per stage. Whichever form the edges have, the forward pass leaves its
// result in tables, and the back-tracking below is shared.
template <class T>
T FindMaximalPath(const AutoPtr<myArray>& nodes, const AutoPtr<myA>& edges, VectorNT<int>& path,
                  CMaximalPath<T>& tables, Array2dT<int>& backOut, int nlhs) {
    Array2dT<T> nodeView;
    GetArray2dT(nodes, nodeView, true);
    const int k = nodeView.GetWidth();
    if (edges->GetClassSet() == csSparse) {
        AutoPtr<mySparseArray> sparse(edges);
        // The sparse pass receives only the column arrays and can't see how many rows the matrix
        // has, so its shape is compared with k here.
        Require(sparse->GetM() == k, "Sizes mismatch");
        Require(sparse->GetN() == sparse->GetM(), "Edges must be k x k size matrix");
        VectorNT<double> values;
        VectorNT<unsigned int> rows, starts;
        GetSparseArray(sparse, values, rows, starts, true);
        Require(path.GetLength() == tables.score.GetHeight(), "Sizes mismatch");
        tables.FillTables(nodeView, rows, starts, values, tables.score, tables.back);
    } else {
        AutoPtr<myArray> full(edges);
        Array2dT<T> edgeView;
        // Edges that already have element type T are used directly; other types are converted into
        // a T image first, because the full pass adds them to T scores.
        if (full->GetIppDataType() == ArrayNT<T>::TypeCode()) {
            GetArray2dT(full, edgeView, true);
        } else {
            // The row count M becomes the image width, so image row j holds column j of the
            // argument, the transitions into node j.
            edgeView.Init(Size2d<int>(full->GetM(), full->GetN()), C1);
            ConvertMyArray(full, edgeView, false);
        }
        Require(path.GetLength() == tables.score.GetHeight(), "Sizes mismatch");
        tables.FillTables(nodeView, edgeView, tables.score, tables.back);
    }
    const int h = tables.score.GetHeight();
    T best = 0;
    int at = 0;
    CheckIpp(ippsMaxIndx(tables.score.GetRowData(h - 1), k, &best, &at));
    int* p = path.GetData();
    p[h - 1] = at;
    // Runs backwards because back row t is looked up by the node chosen at stage t + 1. With p[2]
    // = 1 and back row 1 = {0, 2, 1}, p[1] is 2; back row 0 = {1, 0, 0} then gives p[0] = 0.
    for (int t = h - 2; t >= 0; --t) p[t] = tables.back.GetRowData(t)[p[t + 1]];
    // With a single stage there are no back-pointers, so backOut is neither checked nor written.
    // The copy goes row by row, since the row steps of the two arrays may differ.
    if (nlhs > 2 && h > 1) {
        Require(backOut.GetWidth() == k && backOut.GetHeight() == h - 1, "Sizes mismatch");
        for (int t = 0; t < h - 1; ++t)
            std::memcpy(backOut.GetRowData(t), tables.back.GetRowData(t), static_cast<size_t>(k) * sizeof(int));
    }
    return best;
}

template class CMaximalPath<float>;
template class CMaximalPath<double>;
template float FindMaximalPath<float>(const AutoPtr<myArray>&, const AutoPtr<myA>&, VectorNT<int>&,
                                      CMaximalPath<float>&, Array2dT<int>&, int);
template double FindMaximalPath<double>(const AutoPtr<myArray>&, const AutoPtr<myA>&, VectorNT<int>&,
                                        CMaximalPath<double>&, Array2dT<int>&, int);

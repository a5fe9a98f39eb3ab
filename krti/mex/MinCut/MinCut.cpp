// Minimum cut of a sparse graph through the max-flow graph.
#include "mex/MinCut/MinCut.h"

#include <algorithm>
#include <cmath>

#include "Exception.h"

CMinCut::CMinCut(int n, const VectorNT<unsigned int>& rows, const VectorNT<unsigned int>& columnStarts,
                 const VectorNT<double>& values, const VectorNT<double>& source, const VectorNT<double>& sink)
    : graph(), nodes() {
    const int nnz = rows.GetLength();
    const int columns = columnStarts.GetLength() - 1;
    Require(columns >= 0 && static_cast<int>(columnStarts.GetData()[columns]) == nnz, "Sizes mismatch");
    Require(values.GetLength() == nnz, "Sizes mismatch");
    Require(source.GetLength() == n, "Size of s-terminals vector must match the size of the graph");
    Require(sink.GetLength() == n, "Size of t-terminals vector must match the size of the graph");
    // Negative, NaN or infinite arc capacities can keep the augmentation from ending.
    const double* v = values.GetData();
    for (int k = 0; k < nnz; ++k)
        Require(std::isfinite(v[k]) && v[k] >= 0.0, "Graph capacities must be finite and non-negative");
    const double* s = source.GetData();
    const double* t = sink.GetData();
    for (int i = 0; i < n; ++i)
        Require(!std::isnan(s[i]) && !std::isnan(t[i]) && s[i] != -INFINITY && t[i] != -INFINITY,
                "Terminal capacities must not be NaN or -Inf");
    const unsigned int* r = rows.GetData();
    const unsigned int* starts = columnStarts.GetData();
    for (int k = 0; k < nnz; ++k) Require(static_cast<int>(r[k]) < n, "Sizes mismatch");
    Require(columns <= n, "Sizes mismatch");

    graph = std::make_unique<CMaxFlowGraph>(nullptr);
    nodes.Resize(n);
    for (int i = 0; i < n; ++i) {
        CMaxFlowGraph::Node* node = graph->AddNode();
        nodes[i] = node;
        graph->SetTerminalCapacities(node, s[i], t[i]);
    }
    // A stored element (r, c) is the arc r -> c with a reverse arc of capacity 0. When
    // (c, r) is stored as well, the two share one arc pair (capacities v(r, c) and
    // v(c, r)), made at the element above the diagonal: the same residual graph with
    // half the arcs. Which minimum cut the labels show does not change: the source
    // side is the set of nodes the source still reaches, the same for every maximum flow.
    auto partner = [&](unsigned int row, int column) -> long {
        const unsigned int* b = r + starts[row];
        const unsigned int* e = r + starts[row + 1];
        const unsigned int* at = std::lower_bound(b, e, static_cast<unsigned int>(column));
        return at != e && *at == static_cast<unsigned int>(column) ? static_cast<long>(at - r) : -1;
    };
    for (int c = 0; c < columns; ++c)
        for (unsigned int k = starts[c]; k < starts[c + 1]; ++k) {
            const unsigned int row = r[k];
            double reverse = 0.0;
            if (row != static_cast<unsigned int>(c)) {
                const long other = partner(row, c);
                if (other >= 0 && row > static_cast<unsigned int>(c)) continue;  // made with its partner
                if (other >= 0) reverse = v[other];
            }
            graph->AddEdge(static_cast<CMaxFlowGraph::Node*>(nodes[static_cast<int>(row)]),
                           static_cast<CMaxFlowGraph::Node*>(nodes[c]), v[k], reverse);
        }
}

CMinCut::~CMinCut() {
    graph.reset();
}

double CMinCut::GetMaxFlow() {
    Require(graph != nullptr, "Null pointer");
    return graph->ComputeMaxFlow();
}

void CMinCut::GetSegmentation(VectorNT<unsigned char>& labels) const {
    Require(labels.GetLength() == nodes.GetSize(), "Size mismatch");
    unsigned char* out = labels.GetData();
    for (int i = 0; i < nodes.GetSize(); ++i)
        out[i] = static_cast<unsigned char>(graph->GetSegment(static_cast<const CMaxFlowGraph::Node*>(nodes[i])));
}

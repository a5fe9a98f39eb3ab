// Minimum cut of a sparse graph through the max-flow graph.
#include "mex/MinCut/MinCut.h"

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
    for (int c = 0; c < columns; ++c)
        for (unsigned int k = starts[c]; k < starts[c + 1]; ++k)
            graph->AddEdge(static_cast<CMaxFlowGraph::Node*>(nodes[static_cast<int>(r[k])]),
                           static_cast<CMaxFlowGraph::Node*>(nodes[c]), v[k], 0.0);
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

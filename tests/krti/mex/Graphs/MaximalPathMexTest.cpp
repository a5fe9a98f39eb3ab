// MaximalPathMex end to end: the two worked examples, brute force over every path of
// small layered graphs (full and sparse transitions, both precisions), the tie rule,
// degenerate sizes, converted Edges classes, unreachable nodes and refusals.
#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

struct MaximalPathResult {
    std::vector<int> path;
    double value = 0;
    std::vector<int> back;
    std::vector<unsigned> backDims;
};

class MaximalPathMexTest : public EntryPointTest {
protected:
    MaximalPathResult Run(const Array& nodes, const Array& edges) {
        zoraru::Result r = Call("MaximalPathMex", 3, {nodes.get(), edges.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        MaximalPathResult out;
        if (!r.ok()) return out;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kInt32Class);
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[2].get()), zoraru::kInt32Class);
        out.path = zoraru::Real<int>(r.outputs[0].get());
        out.value = zoraru::Real<double>(r.outputs[1].get())[0];
        out.back = zoraru::Real<int>(r.outputs[2].get());
        out.backDims = DimsOf(r.outputs[2]);
        return out;
    }
    std::string Refused(const Array& nodes, const Array& edges) {
        return ErrorOf("MaximalPathMex", 1, {nodes.get(), edges.get()});
    }
};

// Every stored element of a k x k matrix in compressed columns.
Array FullySparse(int k, const std::vector<double>& colMajor) {
    std::vector<int> ir, jc = {0};
    for (int j = 0; j < k; ++j) {
        for (int i = 0; i < k; ++i) ir.push_back(i);
        jc.push_back(static_cast<int>(ir.size()));
    }
    return zoraru::MakeSparse(k, k, ir, jc, colMajor);
}

// The best of all k^N paths by enumeration; among equal values the one whose last
// node is lowest, then the one whose node before it is lowest, and so on.
std::pair<double, std::vector<int>> BrutePath(int k, int n, const std::vector<double>& nodes,
                                              const std::vector<double>& edges) {
    std::vector<int> path(n, 0), best;
    double bestValue = -INFINITY;
    for (;;) {
        double v = nodes[path[0]];
        for (int t = 1; t < n; ++t) v += edges[path[t - 1] + k * path[t]] + nodes[path[t] + k * t];
        bool better = v > bestValue;
        if (v == bestValue) {
            for (int t = n - 1; t >= 0; --t)
                if (path[t] != best[t]) {
                    better = path[t] < best[t];
                    break;
                }
        }
        if (better) {
            bestValue = v;
            best = path;
        }
        int t = 0;
        while (t < n && ++path[t] == k) path[t++] = 0;
        if (t == n) break;
    }
    return {bestValue, best};
}

TEST_F(MaximalPathMexTest, WorkedExamples) {
    const Array nodes = zoraru::MakeNumeric<double>({1, 0, 0, 2}, {2, 2});
    MaximalPathResult full = Run(nodes, zoraru::MakeNumeric<double>({0, 3, -5, 0}, {2, 2}));
    EXPECT_EQ(full.path, (std::vector<int>{1, 0}));
    EXPECT_EQ(full.value, 3);
    EXPECT_EQ(full.back, (std::vector<int>{1, 1}));
    EXPECT_EQ(full.backDims, (std::vector<unsigned>{2, 1}));
    // As a sparse matrix only -5 (1 -> 2) and 3 (2 -> 1) are transitions.
    MaximalPathResult sparse = Run(nodes, zoraru::MakeSparse(2, 2, {1, 0}, {0, 1, 2}, {3, -5}));
    EXPECT_EQ(sparse.path, (std::vector<int>{1, 0}));
    EXPECT_EQ(sparse.value, 3);
    EXPECT_EQ(sparse.back, (std::vector<int>{1, 0}));
}

TEST_F(MaximalPathMexTest, BruteForceOverAllPaths) {
    std::mt19937 rng(106);
    std::uniform_int_distribution<int> small(-3, 3);  // integers: sums are exact, ties frequent
    for (int k = 1; k <= 3; ++k)
        for (int n = 1; n <= 6; ++n)
            for (int trial = 0; trial < 2; ++trial) {
                std::vector<double> nodes(static_cast<size_t>(k * n)), edges(static_cast<size_t>(k * k));
                for (double& v : nodes) v = small(rng);
                for (double& v : edges) v = small(rng);
                const auto expected = BrutePath(k, n, nodes, edges);
                const unsigned uk = static_cast<unsigned>(k), un = static_cast<unsigned>(n);
                std::vector<float> nodesF(nodes.begin(), nodes.end()), edgesF(edges.begin(), edges.end());
                const Array nd = zoraru::MakeNumeric<double>(nodes, {uk, un});
                const Array ns = zoraru::MakeNumeric<float>(nodesF, {uk, un});
                const Array ed = zoraru::MakeNumeric<double>(edges, {uk, uk});
                const Array es = zoraru::MakeNumeric<float>(edgesF, {uk, uk});
                const Array sparse = FullySparse(k, edges);
                const Array* forms[4][2] = {{&nd, &ed}, {&nd, &sparse}, {&ns, &es}, {&ns, &sparse}};
                for (int f = 0; f < 4; ++f) {
                    const MaximalPathResult r = Run(*forms[f][0], *forms[f][1]);
                    EXPECT_EQ(r.value, expected.first) << "k " << k << " N " << n << " form " << f;
                    EXPECT_EQ(r.path, expected.second) << "k " << k << " N " << n << " form " << f;
                    EXPECT_EQ(r.backDims, (std::vector<unsigned>{uk, un - 1}));
                }
            }
}

TEST_F(MaximalPathMexTest, DegenerateSizesAndTies) {
    // One stage: the first largest node; the back-pointer table is k x 0.
    MaximalPathResult one = Run(zoraru::MakeNumeric<double>({2, 7, 7}, {3, 1}), zoraru::MakeNumeric<double>(
                                                                                    std::vector<double>(9, 0), {3, 3}));
    EXPECT_EQ(one.path, (std::vector<int>{1}));
    EXPECT_EQ(one.value, 7);
    EXPECT_TRUE(one.back.empty());
    EXPECT_EQ(one.backDims, (std::vector<unsigned>{3, 0}));
    // One node per stage: nodes plus (N - 1) transitions.
    MaximalPathResult chain =
        Run(zoraru::MakeNumeric<double>({1, 2, 3, 4}, {1, 4}), zoraru::MakeNumeric<double>({0.5}, {1, 1}));
    EXPECT_EQ(chain.path, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(chain.value, 11.5);
    // All equal: the all-zero path.
    MaximalPathResult flat = Run(zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {3, 4}),
                                 zoraru::MakeNumeric<double>(std::vector<double>(9, 0), {3, 3}));
    EXPECT_EQ(flat.path, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(flat.back, std::vector<int>(9, 0));

    // Fewer outputs: the path alone, then with the value.
    const Array nodes = zoraru::MakeNumeric<double>({1, 0, 0, 2}, {2, 2});
    const Array edges = zoraru::MakeNumeric<double>({0, 3, -5, 0}, {2, 2});
    zoraru::Result r = Call("MaximalPathMex", 1, {nodes.get(), edges.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<int>(r.outputs[0].get()), (std::vector<int>{1, 0}));
    r = Call("MaximalPathMex", 2, {nodes.get(), edges.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get())[0], 3);
}

TEST_F(MaximalPathMexTest, ConvertedEdgesKeepTheirValues) {
    // int16 300 stays 300 in single precision (no range scaling); logical gives 0 and 1.
    const Array nodes = zoraru::MakeNumeric<float>({0, 0, 0, 0}, {2, 2});
    MaximalPathResult r = Run(nodes, zoraru::MakeNumeric<short>({0, 0, 300, 0}, {2, 2}));
    EXPECT_EQ(r.value, 300);
    EXPECT_EQ(r.path, (std::vector<int>{0, 1}));
    r = Run(nodes, zoraru::MakeLogical({false, true, false, false}, {2, 2}));
    EXPECT_EQ(r.value, 1);
    EXPECT_EQ(r.path, (std::vector<int>{1, 0}));
    // Single Nodes with double Edges: the score is single precision.
    r = Run(zoraru::MakeNumeric<float>({0, 0}, {1, 2}), zoraru::MakeNumeric<double>({0.1}, {1, 1}));
    EXPECT_EQ(r.value, static_cast<double>(0.1f));
}

TEST_F(MaximalPathMexTest, UnreachableNodesInSparseEdges) {
    // Column 2 stores nothing: node 1 cannot be entered from the previous stage. Its
    // entries are the lowest finite value plus its node value with predecessor 0, so
    // the path never passes through it, however large its node values.
    const Array nodes = zoraru::MakeNumeric<double>({1, 100, 2, 100, 3, 100}, {2, 3});
    const Array edges = zoraru::MakeSparse(2, 2, {0, 1}, {0, 2, 2}, {1, 5});
    MaximalPathResult r = Run(nodes, edges);
    // Stage 0 node 1 (100) -> node 0 (+5 + 2) -> node 0 (+1 + 3).
    EXPECT_EQ(r.path, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(r.value, 111);
    EXPECT_EQ(r.back, (std::vector<int>{1, 0, 0, 0}));
    // Nothing stored: every later entry is lowest + node value, every predecessor 0.
    const Array none = zoraru::MakeSparse(2, 2, {}, {0, 0, 0}, {});
    r = Run(zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2}), none);
    EXPECT_EQ(r.path, (std::vector<int>{0, 0}));
    EXPECT_EQ(r.value, -DBL_MAX);
    EXPECT_EQ(r.back, (std::vector<int>{0, 0}));
    r = Run(zoraru::MakeNumeric<float>({1, 2, 3, 4}, {2, 2}), none);
    EXPECT_EQ(r.value, static_cast<double>(-FLT_MAX));
}

TEST_F(MaximalPathMexTest, Refusals) {
    const Array edges2 = zoraru::MakeNumeric<double>({0, 0, 0, 0}, {2, 2});
    EXPECT_EQ(Refused(zoraru::MakeNumeric<int>({1, 2}, {2, 1}), edges2), Msg("Unsupported type"));
    EXPECT_EQ(Refused(zoraru::MakeNumeric<unsigned char>({1, 2}, {2, 1}), edges2), Msg("Unsupported type"));
    EXPECT_NE(Refused(zoraru::MakeLogical({true, false}, {2, 1}), edges2).find("\"Nodes\""), std::string::npos);
    EXPECT_EQ(Refused(zoraru::MakeNumeric<double>({}, {2, 0}), edges2), Msg("Nodes must have at least one column"));
    // 0 x N Nodes: no Edges can match it (0 x 0 counts as empty).
    EXPECT_EQ(Refused(zoraru::MakeNumeric<double>({}, {0, 3}), zoraru::MakeNumeric<double>({}, {0, 3})),
              Msg("Edges must be k x k size matrix"));
    const Array nodes = zoraru::MakeNumeric<double>({1, 2, 3, 4}, {2, 2});
    EXPECT_EQ(Refused(nodes, zoraru::MakeNumeric<double>(std::vector<double>(9, 0), {3, 3})), Msg("Sizes mismatch"));
    EXPECT_EQ(Refused(nodes, zoraru::MakeNumeric<double>(std::vector<double>(6, 0), {2, 3})),
              Msg("Edges must be k x k size matrix"));
    EXPECT_EQ(Refused(nodes, zoraru::MakeSparse(3, 3, {}, {0, 0, 0, 0}, {})), Msg("Sizes mismatch"));
    EXPECT_EQ(Refused(nodes, zoraru::MakeSparse(2, 3, {}, {0, 0, 0, 0}, {})), Msg("Edges must be k x k size matrix"));
    EXPECT_EQ(Refused(nodes, zoraru::MakeSparseLogical(2, 2, {0}, {0, 1, 1}, {true})), Msg("Types Mismatch"));
    EXPECT_EQ(ErrorOf("MaximalPathMex", 1, {nodes.get()}),
              Msg("Maximal Path: number of input arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("MaximalPathMex", 4, {nodes.get(), edges2.get()}),
              Msg("Maximal Path: number of output arguments must be at most 3."));
}

}  // namespace

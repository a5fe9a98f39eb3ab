// MinCutMex end to end: the flow against an augmenting-path max flow written here,
// the labels' cut cost equal to the flow, degenerate graphs, exact large flows,
// converted terminal classes and refusals.
#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

// A graph as the test writes it: n nodes, arcs (from, to, capacity) with at most one
// arc per ordered pair, and the two terminal vectors.
struct MinCutCase {
    int n = 0;
    std::vector<int> from, to;
    std::vector<double> capacity;
    std::vector<double> s, t;  // S-Terminal, T-Terminal
};

// Compressed columns of the arcs (row = from, column = to).
Array MinCutSparse(const MinCutCase& g) {
    std::vector<int> order(g.from.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return g.to[a] != g.to[b] ? g.to[a] < g.to[b] : g.from[a] < g.from[b];
    });
    std::vector<int> ir, jc(static_cast<size_t>(g.n) + 1, 0);
    std::vector<double> pr;
    for (int k : order) {
        ir.push_back(g.from[k]);
        pr.push_back(g.capacity[k]);
        ++jc[static_cast<size_t>(g.to[k]) + 1];
    }
    for (int j = 0; j < g.n; ++j) jc[j + 1] += jc[j];
    return zoraru::MakeSparse(g.n, g.n, ir, jc, pr);
}

// Max flow by shortest augmenting paths on a dense residual matrix: the source feeds
// node i with T-Terminal(i), node i drains into the sink with S-Terminal(i).
double AugmentingPathFlow(const MinCutCase& g) {
    const int n = g.n + 2, src = g.n, snk = g.n + 1;
    std::vector<std::vector<double>> r(n, std::vector<double>(n, 0.0));
    for (size_t k = 0; k < g.from.size(); ++k)
        if (g.from[k] != g.to[k]) r[g.from[k]][g.to[k]] += g.capacity[k];
    for (int i = 0; i < g.n; ++i) {
        r[src][i] += g.t[i];
        r[i][snk] += g.s[i];
    }
    double flow = 0;
    for (;;) {
        std::vector<int> prev(n, -1);
        prev[src] = src;
        std::deque<int> queue = {src};
        while (!queue.empty() && prev[snk] < 0) {
            const int u = queue.front();
            queue.pop_front();
            for (int v = 0; v < n; ++v)
                if (prev[v] < 0 && r[u][v] > 0) {
                    prev[v] = u;
                    queue.push_back(v);
                }
        }
        if (prev[snk] < 0) return flow;
        double b = INFINITY;
        for (int v = snk; v != src; v = prev[v]) b = std::min(b, r[prev[v]][v]);
        for (int v = snk; v != src; v = prev[v]) {
            r[prev[v]][v] -= b;
            r[v][prev[v]] += b;
        }
        flow += b;
    }
}

// The cost of a labelling: a label-0 node pays its S-Terminal value, a label-1 node
// its T-Terminal value, and every arc from a label-0 node to a label-1 node its capacity.
double CutCost(const MinCutCase& g, const std::vector<unsigned char>& labels) {
    double cost = 0;
    for (int i = 0; i < g.n; ++i) cost += labels[i] == 0 ? g.s[i] : g.t[i];
    for (size_t k = 0; k < g.from.size(); ++k)
        if (labels[g.from[k]] == 0 && labels[g.to[k]] == 1) cost += g.capacity[k];
    return cost;
}

MinCutCase RandomCase(std::mt19937& rng, int n, double density, int maxCapacity) {
    MinCutCase g;
    g.n = n;
    std::uniform_real_distribution<double> coin(0, 1);
    std::uniform_int_distribution<int> cap(0, maxCapacity);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            if (coin(rng) < density) {
                g.from.push_back(i);
                g.to.push_back(j);
                g.capacity.push_back(cap(rng));
            }
    for (int i = 0; i < n; ++i) {
        g.s.push_back(coin(rng) < 0.5 ? cap(rng) : 0);
        g.t.push_back(coin(rng) < 0.5 ? cap(rng) : 0);
    }
    return g;
}

class MinCutMexTest : public EntryPointTest {
protected:
    // Labels and flow of a graph; the flow is NaN when the call fails.
    double Cut(const Array& graph, const Array& s, const Array& t, std::vector<unsigned char>* labels = nullptr) {
        zoraru::Result r = Call("MinCutMex", 2, {graph.get(), s.get(), t.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return NAN;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint8Class);
        if (labels != nullptr) *labels = zoraru::Real<unsigned char>(r.outputs[0].get());
        return zoraru::Real<double>(r.outputs[1].get())[0];
    }
    double Cut(const MinCutCase& g, std::vector<unsigned char>* labels) {
        const unsigned n = static_cast<unsigned>(g.n);
        return Cut(MinCutSparse(g), zoraru::MakeNumeric<double>(g.s, {n, 1}), zoraru::MakeNumeric<double>(g.t, {n, 1}),
                   labels);
    }
    std::string Refused(const Array& graph, const Array& s, const Array& t) {
        return ErrorOf("MinCutMex", 2, {graph.get(), s.get(), t.get()});
    }
};

Array MinCutColumn(const std::vector<double>& v) {
    return zoraru::MakeNumeric<double>(v, {static_cast<unsigned>(v.size()), 1});
}

TEST_F(MinCutMexTest, FlowMatchesAugmentingPathsAndTheCutCostsIt) {
    std::mt19937 rng(110);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 2 + trial % 9;
        const MinCutCase g = RandomCase(rng, n, trial % 2 == 0 ? 0.3 : 0.7, 9);
        std::vector<unsigned char> labels;
        const double flow = Cut(g, &labels);
        EXPECT_EQ(flow, AugmentingPathFlow(g)) << "trial " << trial;
        ASSERT_EQ(labels.size(), static_cast<size_t>(n));
        for (unsigned char l : labels) EXPECT_LE(l, 1);
        EXPECT_EQ(CutCost(g, labels), flow) << "trial " << trial;
    }
    // A larger sparse graph, where trees are rebuilt after many augmentations.
    const MinCutCase big = RandomCase(rng, 120, 0.05, 20);
    std::vector<unsigned char> labels;
    const double flow = Cut(big, &labels);
    EXPECT_EQ(flow, AugmentingPathFlow(big));
    EXPECT_EQ(CutCost(big, labels), flow);
}

TEST_F(MinCutMexTest, NegativeFiniteTerminalsShiftTheFlow) {
    // Lowering both terminal values of a node by c lowers every cut, and the flow, by c.
    std::mt19937 rng(39);
    for (int trial = 0; trial < 6; ++trial) {
        MinCutCase g = RandomCase(rng, 6, 0.4, 9);
        const double base = AugmentingPathFlow(g);
        double shift = 0;
        for (int i = 0; i < g.n; ++i) {
            const double c = 10.0 + i;
            g.s[i] -= c;
            g.t[i] -= c;
            shift += c;
        }
        std::vector<unsigned char> labels;
        const double flow = Cut(g, &labels);
        EXPECT_EQ(flow, base - shift);
        EXPECT_EQ(CutCost(g, labels), flow);
    }
}

TEST_F(MinCutMexTest, DegenerateGraphs) {
    // No stored elements: each node on its own, label 0 where T-Terminal exceeds S-Terminal.
    std::vector<unsigned char> labels;
    double flow = Cut(zoraru::MakeSparse(4, 4, {}, {0, 0, 0, 0, 0}, {}), MinCutColumn({1, 5, 2, 0}),
                      MinCutColumn({3, 2, 2, 0}), &labels);
    EXPECT_EQ(flow, 1 + 2 + 2 + 0);
    EXPECT_EQ(labels, (std::vector<unsigned char>{0, 1, 1, 1}));
    // 0 x 0: an empty uint8 label vector and flow 0.
    zoraru::Result r = Call("MinCutMex", 2,
                            {zoraru::MakeSparse(0, 0, {}, {0}, {}).get(), Row<double>({}).get(), Row<double>({}).get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<unsigned char>(r.outputs[0].get()).size(), 0u);
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint8Class);
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get())[0], 0);
    // Two nodes, G(1, 2) = c, T = [t 0], S = [0 s]: min(t, c, s); the node cut off
    // by the bottleneck tells the side.
    const double cases[3][3] = {{5, 3, 7}, {2, 9, 4}, {8, 6, 1}};
    for (const auto& c : cases) {
        const Array graph = zoraru::MakeSparse(2, 2, {0}, {0, 0, 1}, {c[1]});
        EXPECT_EQ(Cut(graph, MinCutColumn({0, c[2]}), MinCutColumn({c[0], 0}), &labels),
                  std::min({c[0], c[1], c[2]}));
    }
    // A self-loop carries nothing; a complex graph uses its real parts.
    EXPECT_EQ(Cut(zoraru::MakeSparse(1, 1, {0}, {0, 1}, {9}), MinCutColumn({0}), MinCutColumn({4})), 0);
    const Array complexGraph = zoraru::MakeSparse(2, 2, {0}, {0, 0, 1}, {3}, {100});
    EXPECT_EQ(Cut(complexGraph, MinCutColumn({0, 10}), MinCutColumn({10, 0})), 3);
}

TEST_F(MinCutMexTest, LargeFlowsAndInfiniteSeeds) {
    // 2^24 + 1 is not a single-precision number: the flow keeps double precision.
    const double big = 16777217.0;
    const Array graph = zoraru::MakeSparse(2, 2, {0}, {0, 0, 1}, {big});
    EXPECT_EQ(Cut(graph, MinCutColumn({0, big + 2}), MinCutColumn({big + 4, 0})), big);
    EXPECT_EQ(Cut(graph, MinCutColumn({0, 3e15}), MinCutColumn({3e15 + 1, 0})), big);
    // +Inf terminal values tie nodes to their side.
    std::vector<unsigned char> labels;
    const Array chain = zoraru::MakeSparse(3, 3, {0, 1}, {0, 0, 1, 2}, {4, 2});
    EXPECT_EQ(Cut(chain, MinCutColumn({0, 0, INFINITY}), MinCutColumn({INFINITY, 0, 0}), &labels), 2);
    EXPECT_EQ(labels, (std::vector<unsigned char>{0, 0, 1}));
}

TEST_F(MinCutMexTest, LongChainOverManyChunks) {
    // 100000 nodes and arcs run over several allocation chunks; the one weakest link
    // decides the flow and the side of every node.
    const int n = 100000, weakest = 70000;
    std::vector<int> ir, jc = {0, 0};
    std::vector<double> pr;
    for (int j = 1; j < n; ++j) {
        ir.push_back(j - 1);
        pr.push_back(j - 1 == weakest ? 2.0 : 5.0 + (j % 7));
        jc.push_back(j);
    }
    std::vector<double> s(n, 0.0), t(n, 0.0);
    t[0] = INFINITY;
    s[n - 1] = INFINITY;
    std::vector<unsigned char> labels;
    EXPECT_EQ(Cut(zoraru::MakeSparse(n, n, ir, jc, pr), MinCutColumn(s), MinCutColumn(t), &labels), 2.0);
    ASSERT_EQ(labels.size(), static_cast<size_t>(n));
    EXPECT_EQ(std::count(labels.begin(), labels.begin() + weakest + 1, 0), weakest + 1);
    EXPECT_EQ(std::count(labels.begin() + weakest + 1, labels.end(), 1), n - weakest - 1);
}

TEST_F(MinCutMexTest, TerminalClasses) {
    // Other classes are converted with their values kept.
    const Array graph = zoraru::MakeSparse(2, 2, {0}, {0, 0, 1}, {6});
    std::vector<unsigned char> labels;
    EXPECT_EQ(Cut(graph, zoraru::MakeNumeric<unsigned char>({0, 200}, {1, 2}),
                  zoraru::MakeNumeric<short>({300, 0}, {2, 1}), &labels),
              6);
    EXPECT_EQ(labels, (std::vector<unsigned char>{0, 1}));
    EXPECT_EQ(Cut(graph, zoraru::MakeLogical({false, true}, {2, 1}), zoraru::MakeNumeric<float>({5.5f, 0}, {2, 1})), 1);
}

TEST_F(MinCutMexTest, Refusals) {
    const Array two = MinCutColumn({1, 1}), three = MinCutColumn({1, 1, 1});
    const Array graph = zoraru::MakeSparse(2, 2, {0}, {0, 0, 1}, {1});
    EXPECT_EQ(Refused(zoraru::MakeSparse(2, 3, {}, {0, 0, 0, 0}, {}), two, two), Msg("Sparse matrix must be square"));
    EXPECT_EQ(Refused(zoraru::MakeSparseLogical(2, 2, {0}, {0, 0, 1}, {true}), two, two), Msg("Types Mismatch"));
    EXPECT_NE(Refused(zoraru::MakeNumeric<double>({0, 1, 0, 0}, {2, 2}), two, two).find("\"Graph\""),
              std::string::npos);
    // The T-Terminal vector feeds the graph's source capacities: the messages are swapped.
    EXPECT_EQ(Refused(graph, two, three), Msg("Size of s-terminals vector must match the size of the graph"));
    EXPECT_EQ(Refused(graph, three, two), Msg("Size of t-terminals vector must match the size of the graph"));
    EXPECT_EQ(Refused(graph, zoraru::MakeNumeric<float>({1, 1, 1}, {3, 1}), two), Msg("Sizes mismatch"));
    for (double bad : {-1.0, double(NAN), double(INFINITY)})
        EXPECT_EQ(Refused(zoraru::MakeSparse(2, 2, {0}, {0, 0, 1}, {bad}), two, two),
                  Msg("Graph capacities must be finite and non-negative"))
            << bad;
    for (double bad : {double(NAN), -double(INFINITY)}) {
        EXPECT_EQ(Refused(graph, MinCutColumn({1, bad}), two), Msg("Terminal capacities must not be NaN or -Inf"));
        EXPECT_EQ(Refused(graph, two, MinCutColumn({bad, 1})), Msg("Terminal capacities must not be NaN or -Inf"));
    }
    EXPECT_EQ(ErrorOf("MinCutMex", 1, {graph.get(), two.get(), two.get()}),
              Msg("MinCut: number of output arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("MinCutMex", 2, {graph.get(), two.get()}),
              Msg("MinCut: number of input arguments must be at least 3."));
}

}  // namespace

// Im2GraphMex end to end: the hand-worked tables, edge sets against a direct
// enumeration of neighbouring pixel pairs, one-element sizes and refusals.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "MexTestSupport.h"

using zoraru::Array;

namespace {

typedef std::tuple<double, double, double> Im2GraphEntry;

class Im2GraphMexTest : public EntryPointTest {
protected:
    // The three outputs; an empty vector each when the call fails.
    std::vector<std::vector<double>> Graph(const std::vector<double>& size, double conn) {
        const Array s = Row<double>(size), c = zoraru::MakeScalar(conn);
        zoraru::Result r = Call("Im2GraphMex", 3, {s.get(), c.get()});
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) return {{}, {}, {}};
        std::vector<std::vector<double>> out;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[i].get()), zoraru::kDoubleClass);
            out.push_back(zoraru::Real<double>(r.outputs[i].get()));
        }
        EXPECT_EQ(out[0].size(), out[1].size());
        EXPECT_EQ(out[0].size(), out[2].size());
        return out;
    }
    std::string Refused(const std::vector<double>& size, double conn) {
        const Array s = Row<double>(size), c = zoraru::MakeScalar(conn);
        return ErrorOf("Im2GraphMex", 3, {s.get(), c.get()});
    }
};

std::vector<Im2GraphEntry> SortedEntries(const std::vector<std::vector<double>>& g) {
    std::vector<Im2GraphEntry> e;
    for (size_t k = 0; k < g[0].size(); ++k) e.emplace_back(g[0][k], g[1][k], g[2][k]);
    std::sort(e.begin(), e.end());
    return e;
}

// Every ordered pair of pixels that the connectivity joins, by its definition: the
// pixels differ by at most one in each of the first three coordinates; 4 and 6 join
// face neighbours only, 18 pixels differing in at most two coordinates, 8 and 26 all
// such pixels; 4 and 8 only within the plane of the first two dimensions. Node
// numbers are 1-based column-major indices, weights sqrt(#differing coordinates).
std::vector<Im2GraphEntry> EnumerateEdges(std::vector<int> size, int conn) {
    while (size.size() < 3) size.push_back(1);
    const int w = size[0], h = size[1], d = size[2];
    std::vector<Im2GraphEntry> e;
    for (int z = 0; z < d; ++z)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int moved = (dx != 0) + (dy != 0) + (dz != 0);
                            if (moved == 0) continue;
                            if ((conn == 4 || conn == 6) && moved > 1) continue;
                            if (conn == 18 && moved > 2) continue;
                            if ((conn == 4 || conn == 8) && dz != 0) continue;
                            const int a = x + dx, b = y + dy, c = z + dz;
                            if (a < 0 || b < 0 || c < 0 || a >= w || b >= h || c >= d) continue;
                            e.emplace_back(1.0 + x + w * (y + static_cast<double>(h) * z),
                                           1.0 + a + w * (b + static_cast<double>(h) * c), std::sqrt(double(moved)));
                        }
    std::sort(e.begin(), e.end());
    return e;
}

TEST_F(Im2GraphMexTest, HandWorkedTables) {
    std::vector<std::vector<double>> g = Graph({3, 2}, 4);
    EXPECT_EQ(g[0], (std::vector<double>{1, 1, 2, 2, 3, 4, 5, 2, 4, 3, 5, 6, 5, 6}));
    EXPECT_EQ(g[1], (std::vector<double>{2, 4, 3, 5, 6, 5, 6, 1, 1, 2, 2, 3, 4, 5}));
    EXPECT_EQ(g[2], std::vector<double>(14, 1.0));

    const double r2 = std::sqrt(2.0);
    g = Graph({2, 2}, 8);
    ASSERT_EQ(g[0].size(), 12u);
    const std::vector<double> from = {1, 1, 1, 2, 2, 3}, to = {2, 4, 3, 4, 3, 4}, wt = {1, r2, 1, 1, r2, 1};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(g[0][k], from[k]) << k;
        EXPECT_EQ(g[1][k], to[k]) << k;
        EXPECT_EQ(g[2][k], wt[k]) << k;
        EXPECT_EQ(g[0][k + 6], to[k]) << k;
        EXPECT_EQ(g[1][k + 6], from[k]) << k;
        EXPECT_EQ(g[2][k + 6], wt[k]) << k;
    }

    g = Graph({2, 2, 2}, 6);
    EXPECT_EQ(g[0].size(), 24u);
    EXPECT_EQ(std::count(g[2].begin(), g[2].end(), 1.0), 24);
    g = Graph({2, 2, 2}, 26);
    EXPECT_EQ(g[0].size(), 56u);
    EXPECT_EQ(std::count(g[2].begin(), g[2].end(), 1.0), 24);
    EXPECT_EQ(std::count(g[2].begin(), g[2].end(), r2), 24);
    EXPECT_EQ(std::count(g[2].begin(), g[2].end(), std::sqrt(3.0)), 8);
    // The general builder lists each pixel's neighbours as the pixels come.
    EXPECT_TRUE(std::is_sorted(g[0].begin(), g[0].end()));

    for (double conn : {4.0, 8.0}) {
        g = Graph({1, 1}, conn);
        EXPECT_TRUE(g[0].empty() && g[1].empty() && g[2].empty());
    }
}

TEST_F(Im2GraphMexTest, RowsColumnsAndOneElementSize) {
    const std::vector<Im2GraphEntry> chain = EnumerateEdges({5, 1}, 4);
    ASSERT_EQ(chain.size(), 8u);
    for (double conn : {4.0, 8.0}) {
        const std::vector<std::vector<double>> column = Graph({5, 1}, conn);
        EXPECT_EQ(SortedEntries(column), chain) << conn;
        // One size stands for a single column: the same outputs, order included.
        EXPECT_EQ(Graph({5}, conn), column) << conn;
        EXPECT_EQ(SortedEntries(Graph({1, 5}, conn)), chain) << conn;
        EXPECT_TRUE(Graph({1}, conn)[0].empty());
    }
    // 2^31 - 1 pixels without a neighbour in the plane of 4 neighbours: no edges, no
    // walk over the pixels.
    EXPECT_TRUE(Graph({1, 1, 2147483647}, 4)[0].empty());
}

TEST_F(Im2GraphMexTest, EdgeSetsMatchTheEnumeration) {
    std::mt19937 rng(38);
    std::uniform_int_distribution<int> side(1, 5);
    for (int trial = 0; trial < 6; ++trial) {
        const std::vector<int> s2 = {side(rng), side(rng)};
        const std::vector<int> s3 = {side(rng), side(rng), side(rng)};
        for (int conn : {4, 6, 8, 18, 26}) {
            // In two dimensions 6 counts as 4, 18 and 26 as 8.
            const int planar = conn == 6 ? 4 : (conn > 8 ? 8 : conn);
            EXPECT_EQ(SortedEntries(Graph({double(s2[0]), double(s2[1])}, conn)), EnumerateEdges(s2, planar))
                << s2[0] << "x" << s2[1] << " conn " << conn;
            EXPECT_EQ(SortedEntries(Graph({double(s3[0]), double(s3[1]), double(s3[2])}, conn)),
                      EnumerateEdges(s3, conn))
                << s3[0] << "x" << s3[1] << "x" << s3[2] << " conn " << conn;
        }
    }
    // A fourth dimension of extent 1 changes nothing; other classes of ImSize read alike.
    EXPECT_EQ(SortedEntries(Graph({3, 2, 2, 1}, 18)), EnumerateEdges({3, 2, 2}, 18));
    const Array s = zoraru::MakeNumeric<int>({3, 4}, {1, 2});
    const Array c = zoraru::MakeNumeric<unsigned char>({8}, {1, 1});
    zoraru::Result r = Call("Im2GraphMex", 3, {s.get(), c.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[0].get()).size(), EnumerateEdges({3, 4}, 8).size());
}

TEST_F(Im2GraphMexTest, Refusals) {
    // Sizes whose vectors would pass 2^31 - 1 elements are refused before allocating.
    EXPECT_EQ(Refused({100000, 100000}, 4), Msg("Graph is too large"));
    EXPECT_EQ(Refused({46341, 46341}, 8), Msg("Graph is too large"));
    EXPECT_EQ(Refused({2147483647}, 4), Msg("Graph is too large"));
    EXPECT_EQ(Refused({2000, 2000, 2000}, 6), Msg("Graph is too large"));
    // 2 x 2 x 2^29 under 6 neighbours: 2^33 - 8 directed entries, beyond 32 bits.
    EXPECT_EQ(Refused({2, 2, 536870912}, 6), Msg("Graph is too large"));

    for (double conn : {5.0, 1.0, 27.0})
        EXPECT_EQ(Refused({3, 3}, conn), Msg("Scalar connectivity must be one of the following values: 4,6,8,18,26"));
    EXPECT_EQ(Refused({}, 4), Msg("ImSize must have at least one element"));
    EXPECT_NE(Refused({0, 3}, 4).find("ImSize"), std::string::npos);
    EXPECT_NE(Refused({2.5, 3}, 4).find("ImSize"), std::string::npos);
    EXPECT_NE(Refused({3, 3}, 4.5).find("Connectivity"), std::string::npos);
    const Array s = Row<double>({3, 3}), c = zoraru::MakeScalar(4);
    EXPECT_EQ(ErrorOf("Im2GraphMex", 2, {s.get(), c.get()}),
              Msg("Im2Graph: number of output arguments must be at least 3."));
    EXPECT_EQ(ErrorOf("Im2GraphMex", 3, {s.get()}), Msg("Im2Graph: number of input arguments must be at least 2."));
}

}  // namespace

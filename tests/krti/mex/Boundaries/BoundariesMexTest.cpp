// BoundariesMex end to end: the hand-worked outlines (single pixel, 3 x 3 block, ring
// and its hole, nested objects) with all four outputs, "Holes"/"NoHoles" anywhere and
// in any case, 4 against 8 connectivity, empty images, and properties of random images
// checked against components counted here (closed outlines of object pixels, one
// outline per component, labels that follow the components), on 1 and 4 threads.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MexTestSupport.h"
#include "MorphTestSupport.h"

using zoraru::Array;

namespace {

typedef std::vector<std::vector<double>> Outline;  // rows of [row, column]

struct BoundaryResult {
    std::vector<Outline> B;
    std::vector<float> L;
    double K = -1;
    std::vector<std::int32_t> P;
};

// An m x n logical image with the listed (row, column) pixels set, 1-based.
Array BoundaryPixels(unsigned m, unsigned n, const std::vector<std::pair<int, int>>& set) {
    std::vector<bool> v(m * n, false);
    for (const auto& p : set) v[(p.first - 1) + m * (p.second - 1)] = true;
    return zoraru::MakeLogical(v, {m, n});
}

std::vector<std::pair<int, int>> Block(int r0, int r1, int c0, int c1) {
    std::vector<std::pair<int, int>> v;
    for (int c = c0; c <= c1; ++c)
        for (int r = r0; r <= r1; ++r) v.push_back({r, c});
    return v;
}

std::vector<std::pair<int, int>> Without(std::vector<std::pair<int, int>> v, const std::pair<int, int>& p) {
    std::vector<std::pair<int, int>> out;
    for (const auto& q : v)
        if (q != p) out.push_back(q);
    return out;
}

class BoundariesMexTest : public EntryPointTest {
protected:
    BoundaryResult Trace(int nlhs, const std::vector<const mxArray*>& in) {
        BoundaryResult out;
        // The host holds afterwards what it held before plus the outputs and the
        // cell array's matrices.
        const long before = zoraru::LiveArrays();
        zoraru::Result r = zoraru::Call("BoundariesMex", nlhs, in);
        EXPECT_TRUE(r.ok()) << r.error;
        if (!r.ok()) {
            EXPECT_EQ(zoraru::LiveArrays(), before);
            return out;
        }
        long held = static_cast<long>(r.outputs.size());
        for (unsigned i = 0; i < zoraru::Dims(r.outputs[0].get())[0]; ++i) held += 1;
        EXPECT_EQ(zoraru::LiveArrays(), before + held);
        const mxArray* cell = r.outputs[0].get();
        EXPECT_EQ(_mx2qv_GetClassID(cell), zoraru::kCellClass);
        const std::vector<unsigned> dims = zoraru::Dims(cell);
        EXPECT_EQ(dims.size(), 2u);
        EXPECT_EQ(dims[1], 1u);
        for (unsigned i = 0; i < dims[0]; ++i) {
            const mxArray* m = _mx2qv_GetCell(cell, i);
            const std::vector<unsigned> md = zoraru::Dims(m);
            const std::vector<double> v = zoraru::Real<double>(m);
            Outline o;
            for (unsigned k = 0; k < md[0]; ++k) o.push_back({v[k], v[k + md[0]]});
            EXPECT_EQ(md[1], 2u);
            out.B.push_back(o);
        }
        if (nlhs >= 2) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[1].get()), zoraru::kSingleClass);
            out.L = zoraru::Real<float>(r.outputs[1].get());
        }
        if (nlhs >= 3) out.K = zoraru::Real<double>(r.outputs[2].get()).at(0);
        if (nlhs >= 4) {
            EXPECT_EQ(_mx2qv_GetClassID(r.outputs[3].get()), zoraru::kInt32Class);
            out.P = zoraru::Real<std::int32_t>(r.outputs[3].get());
        }
        return out;
    }
};

}  // namespace

TEST_F(BoundariesMexTest, HandWorkedOutlines) {
    for (int threads : {1, 4}) {
        SetThreads(threads);
        // A single pixel at row 2, column 3.
        Array single = BoundaryPixels(4, 5, {{2, 3}});
        BoundaryResult s = Trace(4, {single.get()});
        ASSERT_EQ(s.B.size(), 1u);
        EXPECT_EQ(s.B[0], (Outline{{2, 3}, {2, 3}}));
        std::vector<float> l(20, 0);
        l[1 + 4 * 2] = 1;
        EXPECT_EQ(s.L, l);
        EXPECT_EQ(s.K, 1);
        EXPECT_EQ(s.P, (std::vector<std::int32_t>{0, 0}));
        // A filled block: clockwise, closed.
        Array block = BoundaryPixels(5, 5, Block(2, 4, 2, 4));
        const Outline square = {{2, 2}, {2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {3, 2}, {2, 2}};
        EXPECT_EQ(Trace(1, {block.get()}).B, std::vector<Outline>{square});
        // The ring and its hole; without holes only the ring.
        Array ring = BoundaryPixels(5, 5, Without(Block(2, 4, 2, 4), {3, 3}));
        BoundaryResult r = Trace(4, {ring.get()});
        EXPECT_EQ(r.B, (std::vector<Outline>{square, Outline{{3, 3}, {3, 3}}}));
        std::vector<float> rl(25, 0);
        for (const auto& p : Without(Block(2, 4, 2, 4), {3, 3})) rl[(p.first - 1) + 5 * (p.second - 1)] = 1;
        rl[2 + 5 * 2] = 2;
        EXPECT_EQ(r.L, rl);
        EXPECT_EQ(r.K, 1);
        EXPECT_EQ(r.P, (std::vector<std::int32_t>{0, 0, 1}));
        Array noHoles = zoraru::MakeChar("noholes");
        BoundaryResult n = Trace(4, {ring.get(), noHoles.get()});
        EXPECT_EQ(n.B, std::vector<Outline>{square});
        rl[2 + 5 * 2] = 0;
        EXPECT_EQ(n.L, rl);
        EXPECT_EQ(n.P, (std::vector<std::int32_t>{0, 0}));
    }
    SetThreads(4);
    // The option first, in capitals, and the connectivity after the image.
    Array ring = BoundaryPixels(5, 5, Without(Block(2, 4, 2, 4), {3, 3}));
    Array holes = zoraru::MakeChar("HOLES"), four = zoraru::MakeScalar(4);
    EXPECT_EQ(Trace(1, {holes.get(), ring.get(), four.get()}).B.size(), 2u);
    // With connectivity 4 the centre is a hole too; with a corner missing as well it
    // reaches the outside under 8-connectivity and is no hole.
    Array open = BoundaryPixels(5, 5, Without(Without(Block(2, 4, 2, 4), {3, 3}), {4, 4}));
    Array eight = zoraru::MakeScalar(8);
    EXPECT_EQ(Trace(1, {open.get(), eight.get()}).B.size(), 2u);
    EXPECT_EQ(Trace(1, {open.get(), four.get()}).B.size(), 1u);
    // Two pixels touching at a corner: one object under 8, two under 4.
    Array corner = BoundaryPixels(3, 3, {{1, 1}, {2, 2}});
    EXPECT_EQ(Trace(3, {corner.get(), eight.get()}).K, 1);
    EXPECT_EQ(Trace(3, {corner.get(), four.get()}).K, 2);
}

TEST_F(BoundariesMexTest, NestingAndEmptyImages) {
    // A ring (rows and columns 1..7 of 9 x 9) around an object at its centre, and a
    // separate pixel beside it.
    std::vector<std::pair<int, int>> pixels;
    for (const auto& p : Block(1, 7, 1, 7))
        if (p.first == 1 || p.first == 7 || p.second == 1 || p.second == 7) pixels.push_back(p);
    for (const auto& p : Block(3, 5, 3, 5)) pixels.push_back(p);
    pixels.push_back({3, 9});
    Array nested = BoundaryPixels(9, 9, pixels);
    // Objects in column order of their first pixel: ring 1, inner block 2, pixel 3;
    // then the hole between ring and block (4) and the block has none.
    BoundaryResult h = Trace(4, {nested.get()});
    EXPECT_EQ(h.K, 3);
    EXPECT_EQ(h.B.size(), 4u);
    EXPECT_EQ(h.P, (std::vector<std::int32_t>{0, 0, 4, 0, 1}));
    Array no = zoraru::MakeChar("NoHoles");
    BoundaryResult o = Trace(4, {nested.get(), no.get()});
    EXPECT_EQ(o.P, (std::vector<std::int32_t>{0, 0, 1, 0}));
    // Three levels without holes; an 8-connected ring whose pieces touch diagonally
    // keeps parent 0 with holes (it is erased whole).
    std::vector<std::pair<int, int>> levels;
    for (const auto& p : Block(1, 9, 1, 9))
        if (p.first == 1 || p.first == 9 || p.second == 1 || p.second == 9) levels.push_back(p);
    for (const auto& p : Block(3, 7, 3, 7))
        if (p.first == 3 || p.first == 7 || p.second == 3 || p.second == 7) levels.push_back(p);
    levels.push_back({5, 5});
    Array three = BoundaryPixels(9, 9, levels);
    EXPECT_EQ(Trace(4, {three.get(), no.get()}).P, (std::vector<std::int32_t>{0, 0, 1, 2}));
    Array diamond = BoundaryPixels(7, 7, {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {5, 2}, {6, 3}, {7, 4}, {6, 5}, {5, 6},
                                          {4, 7}, {3, 6}, {2, 5}, {4, 4}});
    BoundaryResult d = Trace(4, {diamond.get()});
    EXPECT_EQ(d.K, 2);
    // Ring 1, centre pixel 2, the hole 3 around the centre.
    EXPECT_EQ(d.P, (std::vector<std::int32_t>{0, 0, 3, 1}));
    // Empty and blank images.
    Array zeros = zoraru::MakeLogical(std::vector<bool>(12, false), {3, 4});
    BoundaryResult z = Trace(4, {zeros.get()});
    EXPECT_TRUE(z.B.empty());
    EXPECT_EQ(z.L, std::vector<float>(12, 0));
    EXPECT_EQ(z.K, 0);
    EXPECT_EQ(z.P, std::vector<std::int32_t>{0});
    Array empty = zoraru::MakeNumeric<double>({}, {0, 3});
    for (int nlhs = 1; nlhs <= 4; ++nlhs) {
        BoundaryResult e = Trace(nlhs, {empty.get()});
        EXPECT_TRUE(e.B.empty()) << nlhs;
        if (nlhs >= 3) {
            EXPECT_EQ(e.K, 0);
        }
        if (nlhs == 4) {
            EXPECT_EQ(e.P, std::vector<std::int32_t>{0});
        }
    }
}

TEST_F(BoundariesMexTest, RandomImagesAgainstTheirComponents) {
    const unsigned m = 12, n = 10;
    std::uint32_t state = 11;
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<bool> bw(m * n);
        for (size_t i = 0; i < bw.size(); ++i) bw[i] = NextRandom(state) % 5 < 2;
        // Non-logical classes are binarised: every non-zero element, negatives too.
        std::vector<double> values(bw.size());
        for (size_t i = 0; i < bw.size(); ++i) values[i] = bw[i] ? (i % 2 ? -1.5 : 3.0) : 0.0;
        Array image = trial % 2 ? zoraru::MakeLogical(bw, {m, n}) : zoraru::MakeNumeric<double>(values, {m, n});
        for (int conn : {4, 8}) {
            Array c = zoraru::MakeScalar(conn), no = zoraru::MakeChar("NoHoles");
            const auto cells = MaskCells(conn == 4 ? Conn4() : Conn8());
            // Components by a breadth-first walk, numbered in column order.
            std::vector<int> comp(bw.size(), 0);
            int count = 0;
            for (size_t s = 0; s < bw.size(); ++s) {
                if (!bw[s] || comp[s]) continue;
                comp[s] = ++count;
                std::vector<size_t> q = {s};
                for (size_t k = 0; k < q.size(); ++k) {
                    const int r = static_cast<int>(q[k] % m), col = static_cast<int>(q[k] / m);
                    for (const auto& d : cells) {
                        const int a = r + d[0], b = col + d[1];
                        if (a < 0 || b < 0 || a >= static_cast<int>(m) || b >= static_cast<int>(n)) continue;
                        const size_t t = a + m * b;
                        if (bw[t] && !comp[t]) {
                            comp[t] = count;
                            q.push_back(t);
                        }
                    }
                }
            }
            BoundaryResult res = Trace(3, {image.get(), c.get(), no.get()});
            ASSERT_EQ(res.K, count);
            ASSERT_EQ(res.B.size(), static_cast<size_t>(count));
            for (size_t i = 0; i < bw.size(); ++i) EXPECT_EQ(res.L[i], static_cast<float>(comp[i])) << i;
            for (int k = 0; k < count; ++k) {
                const Outline& o = res.B[k];
                ASSERT_GE(o.size(), 2u);
                EXPECT_EQ(o.front(), o.back());
                for (size_t j = 0; j < o.size(); ++j) {
                    const int r = static_cast<int>(o[j][0]) - 1, col = static_cast<int>(o[j][1]) - 1;
                    EXPECT_EQ(comp[r + m * col], k + 1);
                    if (j > 0 && o.size() > 2) {
                        const int dr = std::abs(r - static_cast<int>(o[j - 1][0]) + 1);
                        const int dc = std::abs(col - static_cast<int>(o[j - 1][1]) + 1);
                        EXPECT_TRUE(conn == 8 ? (dr <= 1 && dc <= 1 && dr + dc > 0) : dr + dc == 1);
                    }
                }
            }
        }
    }
}

TEST_F(BoundariesMexTest, RefusedArguments) {
    Array image = BoundaryPixels(3, 3, {{2, 2}});
    Array six = zoraru::MakeScalar(6), holes = zoraru::MakeChar("Holes"), eight = zoraru::MakeScalar(8);
    EXPECT_EQ(ErrorOf("BoundariesMex", 1, {image.get(), six.get()}),
              Msg("Unsupported connectivity type, \nconnectivity must be 4 or 8"));
    EXPECT_NE(ErrorOf("BoundariesMex", 1, {image.get(), holes.get(), holes.get()}).find("\"Connectivity\""),
              std::string::npos);
    EXPECT_EQ(ErrorOf("BoundariesMex", 1, {image.get(), eight.get(), eight.get()}), Msg("Too many input arguments"));
    Array pair = Row<double>({4, 8});
    EXPECT_EQ(ErrorOf("BoundariesMex", 1, {image.get(), pair.get()}),
              Msg("Error while checking input argument #2, \"Connectivity\"\nExpecting scalar."));
    Array volume = zoraru::MakeLogical(std::vector<bool>(8, true), {2, 2, 2});
    EXPECT_EQ(ErrorOf("BoundariesMex", 1, {volume.get()}),
              Msg("Error while checking input argument #1, \"bwImage\"\nExpecting 2d array."));
    EXPECT_EQ(ErrorOf("BoundariesMex", 1, {holes.get()}), Msg("pointer was not initialized."));
    EXPECT_EQ(ErrorOf("BoundariesMex", 5, {image.get()}),
              Msg("BwBoundaries: number of output arguments must be at most 4."));
    EXPECT_EQ(ErrorOf("BoundariesMex", 0, {image.get()}),
              Msg("BwBoundaries: number of output arguments must be at least 1."));
}

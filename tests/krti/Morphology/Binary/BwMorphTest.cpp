// The named binary operations, the skeleton and spur removal on the engine's own
// arrays: the hand-worked fixtures of thinning, shrinking, skeletons and spurs, the
// square operations at the image edge, "thicken" of a lone pixel, infinite counts that
// stop, the table operations against direct neighbour counts written here, and the
// passes split over the pool against per-pixel references.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "Exception.h"
#include "MatLink.h"
#include "Morphology/BwMorph.h"
#include "Morphology/BwMorphTables.h"
#include "Morphology/BwSkeleton.h"
#include "Morphology/BwSpur.h"
#include "VectorNT.h"

namespace {

typedef std::set<std::pair<int, int>> MorphPixels;  // (x, y)

Array2dT<unsigned char> MorphFixture(int w, int h, const MorphPixels& set) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = set.count({x, y}) ? 1 : 0;
    return a;
}

MorphPixels MorphSetOf(const Array2dT<unsigned char>& a) {
    MorphPixels s;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetRowData(y)[x]) s.insert({x, y});
    return s;
}

MorphPixels MorphBlock(int x0, int x1, int y0, int y1) {
    MorphPixels s;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) s.insert({x, y});
    return s;
}

const int kMorphInf = 2147483647;

MorphPixels Morph(int w, int h, const MorphPixels& set, int op, int count) {
    Array2dT<unsigned char> src = MorphFixture(w, h, set), dst(Size2d<int>(w, h), C1);
    BwMorph(src, dst, op, count);
    return MorphSetOf(dst);
}

std::vector<unsigned char> MorphRandom(int w, int h, std::uint32_t seed, int oneIn) {
    std::vector<unsigned char> v(static_cast<size_t>(w * h));
    for (auto& e : v) e = ((seed = seed * 1664525u + 1013904223u) >> 8) % oneIn == 0;
    return v;
}

Array2dT<unsigned char> MorphFromVector(int w, int h, const std::vector<unsigned char>& v) {
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = v[x + w * y];
    return a;
}

}  // namespace

TEST(BwMorph, ThinShrinkAndThicken) {
    for (int count : {1, 5, kMorphInf}) {
        EXPECT_EQ(Morph(6, 6, MorphBlock(2, 3, 2, 3), 19, count), (MorphPixels{{3, 2}})) << count;
        EXPECT_EQ(Morph(8, 6, MorphBlock(1, 6, 2, 3), 19, count), MorphBlock(2, 6, 2, 2)) << count;
        EXPECT_EQ(Morph(6, 8, MorphBlock(2, 3, 1, 6), 19, count), MorphBlock(3, 3, 1, 5)) << count;
    }
    EXPECT_EQ(Morph(6, 6, MorphBlock(2, 3, 2, 3), 15, kMorphInf), (MorphPixels{{2, 3}}));
    EXPECT_EQ(Morph(7, 7, MorphBlock(2, 4, 2, 4), 15, kMorphInf), (MorphPixels{{3, 3}}));
    EXPECT_EQ(Morph(7, 5, MorphBlock(2, 4, 2, 2), 15, kMorphInf), (MorphPixels{{3, 2}}));
    EXPECT_EQ(Morph(5, 5, {{2, 2}}, 15, kMorphInf), (MorphPixels{{2, 2}}));
    // A lone pixel at the centre of 9 x 9: count 1 gives the 5 x 5 square without its
    // corners; an infinite count fills the image.
    MorphPixels plus = MorphBlock(2, 6, 2, 6);
    for (auto c : {std::pair{2, 2}, std::pair{6, 2}, std::pair{2, 6}, std::pair{6, 6}}) plus.erase(c);
    EXPECT_EQ(Morph(9, 9, {{4, 4}}, 18, 1), plus);
    EXPECT_EQ(Morph(9, 9, {{4, 4}}, 18, kMorphInf), MorphBlock(0, 8, 0, 8));
}

TEST(BwMorph, SkeletonAndSpur) {
    MorphPixels twice = {{1, 1}, {5, 1}, {2, 2}, {4, 2}, {2, 3}, {3, 3}, {4, 3}, {2, 4}, {4, 4}, {1, 5}, {5, 5}};
    MorphPixels once = MorphBlock(2, 4, 2, 4);
    once.insert({{1, 1}, {2, 1}, {5, 1}, {1, 5}, {5, 5}});
    EXPECT_EQ(Morph(7, 7, MorphBlock(1, 5, 1, 5), 16, 1), once);
    EXPECT_EQ(Morph(7, 7, MorphBlock(1, 5, 1, 5), 16, 2), twice);
    EXPECT_EQ(Morph(7, 7, MorphBlock(1, 5, 1, 5), 16, kMorphInf), twice);
    EXPECT_EQ(Morph(4, 4, MorphBlock(1, 2, 1, 2), 16, kMorphInf), (MorphPixels{{1, 1}, {2, 2}}));
    MorphPixels l = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}};
    EXPECT_EQ(Morph(6, 6, l, 16, kMorphInf), (MorphPixels{{1, 1}, {1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 4}}));
    MorphPixels bar = MorphBlock(1, 8, 2, 2);
    bar.insert({{1, 1}, {1, 3}, {9, 3}});
    EXPECT_EQ(Morph(11, 5, MorphBlock(1, 9, 1, 3), 16, kMorphInf), bar);
    // Spurs: a line shortens by one pixel per end and cycle.
    EXPECT_EQ(Morph(7, 3, MorphBlock(1, 5, 1, 1), 17, 1), MorphBlock(2, 4, 1, 1));
    EXPECT_EQ(Morph(7, 3, MorphBlock(1, 5, 1, 1), 17, kMorphInf), (MorphPixels{{3, 1}}));
    MorphPixels stem = MorphBlock(1, 7, 3, 3);
    stem.insert({{4, 4}, {4, 5}});
    MorphPixels stemOnce = MorphBlock(2, 6, 3, 3);
    stemOnce.insert({4, 4});
    EXPECT_EQ(Morph(9, 7, stem, 17, 1), stemOnce);
    EXPECT_EQ(Morph(9, 7, stem, 17, kMorphInf), (MorphPixels{{4, 3}}));
    EXPECT_EQ(Morph(5, 3, {{1, 1}, {2, 1}}, 17, 1), (MorphPixels{{1, 1}}));
    // Outside is background: an isolated pixel on the edge stays, a line to the edge
    // shortens at both ends.
    EXPECT_EQ(Morph(5, 5, {{0, 2}}, 17, kMorphInf), (MorphPixels{{0, 2}}));
    EXPECT_EQ(Morph(7, 5, MorphBlock(0, 4, 2, 2), 17, 1), MorphBlock(1, 3, 2, 2));
    // "skel" and "spur" through their own classes give the same.
    Array2dT<unsigned char> src = MorphFixture(7, 7, MorphBlock(1, 5, 1, 5)), a(Size2d<int>(7, 7), C1);
    CBwSkeleton skeleton;
    skeleton.Skeletonize(src, a, 0);
    EXPECT_EQ(MorphSetOf(a), once);
    BwSpur(MorphFixture(7, 3, MorphBlock(1, 5, 1, 1)), a = Array2dT<unsigned char>(Size2d<int>(7, 3), C1), -2);
    EXPECT_EQ(MorphSetOf(a), MorphBlock(2, 4, 1, 1));
}

TEST(BwMorph, SquaresAtTheEdgeAndInfiniteCounts) {
    // Rows y = 0 and 1 set in a 5 x 4 image.
    const MorphPixels rows = MorphBlock(0, 4, 0, 1);
    EXPECT_EQ(Morph(5, 4, rows, 6, 1), MorphBlock(0, 4, 0, 0));
    EXPECT_EQ(Morph(5, 4, rows, 11, 1), MorphPixels{});
    EXPECT_EQ(Morph(5, 4, rows, 20, 1), MorphPixels{});
    EXPECT_EQ(Morph(5, 4, rows, 5, 1), MorphBlock(0, 4, 0, 2));
    EXPECT_EQ(Morph(5, 4, rows, 5, kMorphInf), MorphBlock(0, 4, 0, 3));
    EXPECT_EQ(Morph(5, 4, rows, 3, 1), rows);
    for (int op = 0; op <= 20; ++op) {
        EXPECT_EQ(Morph(6, 5, {}, op, kMorphInf), MorphPixels{}) << op;
    }
    EXPECT_EQ(Morph(6, 5, MorphBlock(0, 5, 0, 4), 6, kMorphInf), MorphBlock(0, 5, 0, 4));
    // A pixel in a hole: the bottom-hat marks it; repeated, it alternates and stops.
    // (The closing dilates with the outside clear and erodes with it set.)
    MorphPixels ring = MorphBlock(2, 4, 2, 4);
    ring.erase({3, 3});
    EXPECT_EQ(Morph(7, 7, ring, 0, 1), (MorphPixels{{3, 3}}));
    const MorphPixels near = MorphBlock(0, 1, 0, 1);
    EXPECT_EQ(Morph(5, 5, near, 0, 3), Morph(5, 5, Morph(5, 5, Morph(5, 5, near, 0, 1), 0, 1), 0, 1));
    const MorphPixels settled = Morph(5, 5, near, 0, kMorphInf);
    const MorphPixels after = Morph(5, 5, settled, 0, 1);
    EXPECT_TRUE(after == settled || Morph(5, 5, after, 0, 1) == settled);
    // Majority may cycle with period two; an infinite count still ends, on a state
    // that one more step keeps or sends back.
    const int w = 17, h = 13;
    const std::vector<unsigned char> v = MorphRandom(w, h, 77, 2);
    Array2dT<unsigned char> src = MorphFromVector(w, h, v), r(Size2d<int>(w, h), C1), r1(Size2d<int>(w, h), C1),
                            r2(Size2d<int>(w, h), C1);
    BwMorph(src, r, 10, kMorphInf);
    BwMorph(r, r1, 10, 1);
    BwMorph(r1, r2, 10, 1);
    EXPECT_TRUE(MorphSetOf(r1) == MorphSetOf(r) || MorphSetOf(r2) == MorphSetOf(r));
}

TEST(BwMorph, TablesAgainstNeighbourCounts) {
    const int w = 15, h = 11;
    const std::vector<unsigned char> v = MorphRandom(w, h, 5, 2);
    Array2dT<unsigned char> src = MorphFromVector(w, h, v);
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : v[x + w * y]; };
    std::vector<MorphPixels> expect(15);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int n8 = 0, n4 = at(x - 1, y) + at(x + 1, y) + at(x, y - 1) + at(x, y + 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) n8 += (dx || dy) ? at(x + dx, y + dy) : 0;
            const int c = at(x, y);
            if (c && n8 > 0) expect[2].insert({x, y});                  // clean
            if (c || n4 == 4) expect[8].insert({x, y});                 // fill
            if (c + n8 >= 5) expect[10].insert({x, y});                 // majority
            if (c && n4 < 4) expect[12].insert({x, y});                 // perim4
            if (c && n8 < 8) expect[13].insert({x, y});                 // perim8
        }
    for (int op : {2, 8, 10, 12, 13}) {
        Array2dT<unsigned char> dst(Size2d<int>(w, h), C1);
        BwMorph(src, dst, op, 1);
        EXPECT_EQ(MorphSetOf(dst), expect[op]) << op;
    }
    Array2dT<unsigned char> a(Size2d<int>(w, h), C1), b(Size2d<int>(w, h), C1);
    BwMorph(src, a, 14, 3);
    BwMorph(src, b, 12, 3);
    EXPECT_EQ(MorphSetOf(a), MorphSetOf(b));
    // A 1 x 1 image: clean clears it, majority too, fill keeps a clear pixel clear.
    EXPECT_EQ(Morph(1, 1, {{0, 0}}, 2, 1), MorphPixels{});
    EXPECT_EQ(Morph(1, 1, {{0, 0}}, 10, 1), MorphPixels{});
    EXPECT_EQ(Morph(1, 1, {}, 8, 1), MorphPixels{});
    for (int op : {-1, 21}) {
        try {
            Morph(3, 3, {}, op, 1);
            ADD_FAILURE() << op;
        } catch (const Exception& e) {
            EXPECT_EQ(e.GetErrMessage(), "Error Message: Illegal Value");
        }
    }
}

namespace {

// Plain per-pixel references of the passes, on a copy framed by one pixel of the value
// the outside reads as (the test programs are not optimised: nine explicit reads).
struct MorphPlain {
    int w, h;
    std::vector<unsigned char> v;
    std::vector<unsigned char> Framed(unsigned char outside, bool binary) const {
        const size_t fw = static_cast<size_t>(w) + 2;
        std::vector<unsigned char> f(fw * (h + 2), outside);
        for (int y = 0; y < h; ++y) {
            const unsigned char* r = v.data() + static_cast<size_t>(w) * y;
            unsigned char* o = f.data() + fw * (y + 1) + 1;
            for (int x = 0; x < w; ++x) o[x] = binary ? r[x] != 0 : r[x];
        }
        return f;
    }
    // table[index], neighbour (dx, dy) weighing 2^(3(dx+1) + (dy+1)), or with columnFirst
    // 2^((dx+1) + 3(dy+1)).
    MorphPlain Table(const unsigned char* table, bool columnFirst) const {
        const std::vector<unsigned char> f = Framed(0, true);
        const long fw = w + 2;
        int k[9];  // (dx, dy) at 3 (dy + 1) + (dx + 1)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                k[3 * (dy + 1) + dx + 1] = 1 << (columnFirst ? (dx + 1) + 3 * (dy + 1) : 3 * (dx + 1) + (dy + 1));
        MorphPlain r{w, h, std::vector<unsigned char>(v.size())};
        unsigned char* o = r.v.data();
        for (int y = 0; y < h; ++y) {
            const unsigned char* c = f.data() + fw * (y + 1) + 1;
            const unsigned char* u = c - fw;
            const unsigned char* d = c + fw;
            for (int x = 0; x < w; ++x, ++c, ++u, ++d, ++o)
                *o = table[u[-1] * k[0] + u[0] * k[1] + u[1] * k[2] + c[-1] * k[3] + c[0] * k[4] + c[1] * k[5] +
                           d[-1] * k[6] + d[0] * k[7] + d[1] * k[8]];
        }
        return r;
    }
    // Maximum (dilate) or minimum with 1 (erode) over the 3 x 3 square.
    MorphPlain Square(bool dilate, unsigned char outside) const {
        const std::vector<unsigned char> f = Framed(outside, false);
        const long fw = w + 2;
        MorphPlain r{w, h, std::vector<unsigned char>(v.size())};
        unsigned char* o = r.v.data();
        for (int y = 0; y < h; ++y) {
            const unsigned char* c = f.data() + fw * (y + 1) + 1;
            for (int x = 0; x < w; ++x, ++c, ++o) {
                const unsigned char p[9] = {c[-fw - 1], c[-fw], c[-fw + 1], c[-1], c[0], c[1], c[fw - 1], c[fw], c[fw + 1]};
                unsigned char e = dilate ? 0 : 1;
                for (int i = 0; i < 9; ++i) e = dilate ? (p[i] > e ? p[i] : e) : (p[i] < e ? p[i] : e);
                *o = e;
            }
        }
        return r;
    }
    Array2dT<unsigned char> Image() const {
        Array2dT<unsigned char> a(Size2d<int>(w, h), C1);
        for (int y = 0; y < h; ++y) std::memcpy(a.GetRowData(y), v.data() + static_cast<size_t>(w) * y, static_cast<size_t>(w));
        return a;
    }
};

std::vector<unsigned char> MorphValues(const Array2dT<unsigned char>& a) {
    std::vector<unsigned char> v(static_cast<size_t>(a.GetWidth()) * a.GetHeight());
    for (int y = 0; y < a.GetHeight(); ++y)
        std::memcpy(v.data() + static_cast<size_t>(a.GetWidth()) * y, a.GetRowData(y), static_cast<size_t>(a.GetWidth()));
    return v;
}

// About half the pixels set, from a hash of the place (no pattern along the rows, which
// thinning would take hundreds of steps to wear down).
std::vector<unsigned char> MorphNoise(int w, int h, std::uint32_t seed) {
    std::vector<unsigned char> v(static_cast<size_t>(w) * h);
    unsigned char* e = v.data();
    for (std::uint32_t i = 0, n = static_cast<std::uint32_t>(v.size()); i < n; ++i) {
        std::uint32_t k = (i + seed) * 2654435761u;
        k ^= k >> 16;
        k *= 0x7feb352du;
        k ^= k >> 15;
        e[i] = (k >> 20) & 1;
    }
    return v;
}

// BwMorph of the plain image on a pool of `threads`.
std::vector<unsigned char> MorphOnPool(const MorphPlain& p, int op, int count, int threads) {
    SetThreadPoolSize(threads);
    Array2dT<unsigned char> src = p.Image(), dst(Size2d<int>(p.w, p.h), C1);
    BwMorph(src, dst, op, count);
    return MorphValues(dst);
}

}  // namespace

// The table passes, the 3 x 3 squares and the steps built on them, on images the pool
// splits into strips (about 4 M pixels, odd widths) and on thin ones, on 1 and 4
// threads, against per-pixel references.
TEST(BwMorph, PoolStripsAgainstPlainReferences) {
    const int saved = GetThreadPoolSize();
    const std::vector<std::pair<int, int>> sizes = {{2047, 2001}, {997, 31}, {31, 997}};
    std::uint32_t seed = 11;
    for (const auto& [w, h] : sizes) {
        MorphPlain p{w, h, MorphNoise(w, h, seed++)};
        const std::string at = std::to_string(w) + " x " + std::to_string(h);
        // One pass of several tables in both numberings: the named operations' two-valued
        // tables (shrink's of 0 and 255) and a table of many values; the pass tells
        // whether it changed the image.
        VectorNT<unsigned char> tables[5];
        MakeMajorityLut(tables[0]);
        MakeBridgeLut(tables[1]);
        MakeThinLut(1, tables[2]);
        MakeShrinkLut(tables[3]);
        tables[4].Init(512);
        for (int i = 0; i < 512; ++i) tables[4].GetData()[i] = static_cast<unsigned char>((i * 37) % 11);
        for (int t = 0; t < 5; ++t)
            for (bool columnFirst : {false, true}) {
                const MorphPlain expect = p.Table(tables[t].GetData(), columnFirst);
                for (int threads : {1, 4}) {
                    SetThreadPoolSize(threads);
                    Array2dT<unsigned char> src = p.Image(), dst(Size2d<int>(w, h), C1);
                    const bool changed = ApplyNhoodLutPass(src, dst, tables[t], columnFirst);
                    EXPECT_EQ(MorphValues(dst), expect.v) << at << ", table " << t << ", " << threads;
                    EXPECT_EQ(changed, expect.v != p.v) << at << ", table " << t << ", " << threads;
                }
            }
        // Thin to the end: both sub-iterations per step until a step changes nothing.
        VectorNT<unsigned char> t1, t2;
        MakeThinLut(1, t1);
        MakeThinLut(2, t2);
        MorphPlain thin = p;
        for (bool changed = true; changed;) {
            const MorphPlain next = thin.Table(t1.GetData(), true).Table(t2.GetData(), true);
            changed = next.v != thin.v;
            thin = next;
        }
        // Shrink, three steps: four sub-lattice passes each, clearing the marked pixels
        // of the lattice only.
        VectorNT<unsigned char> st;
        MakeShrinkLut(st);
        MorphPlain shrink = p;
        for (int step = 0; step < 3; ++step) {
            const int starts[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
            for (const auto& s : starts) {
                const MorphPlain marks = shrink.Table(st.GetData(), false);
                unsigned char* o = shrink.v.data();
                const unsigned char* m = marks.v.data();
                for (int y = s[1]; y < h; y += 2)
                    for (int x = s[0]; x < w; x += 2) {
                        const size_t i = static_cast<size_t>(x) + static_cast<size_t>(w) * y;
                        o[i] = static_cast<unsigned char>(o[i] & ~m[i]);
                    }
            }
        }
        // The squares: dilate (outside clear), erode (outside set), close, open, tophat.
        const MorphPlain dilated = p.Square(true, 0), eroded = p.Square(false, 1);
        const MorphPlain closed = dilated.Square(false, 1), opened = p.Square(false, 0).Square(true, 0);
        MorphPlain tophat = p;
        const MorphPlain tophatOpen = eroded.Square(true, 0);
        for (size_t i = 0, n = tophat.v.size(); i < n; ++i)
            tophat.v.data()[i] = static_cast<unsigned char>(p.v.data()[i] & (tophatOpen.v.data()[i] ^ 1));
        const MorphPlain dilated2 = dilated.Square(true, 0);
        const std::vector<std::tuple<int, int, const MorphPlain*>> cases = {
            {19, kMorphInf, &thin}, {15, 3, &shrink}, {5, 1, &dilated},  {5, 2, &dilated2},
            {6, 1, &eroded},        {3, 1, &closed},  {11, 1, &opened}, {20, 1, &tophat}};
        for (const auto& [op, count, expect] : cases)
            for (int threads : {1, 4})
                EXPECT_EQ(MorphOnPool(p, op, count, threads), expect->v) << at << ", op " << op << ", " << threads;
        // The named table operations on the pool equal those on one thread, to the end.
        for (int op : {1, 2, 4, 7, 8, 9, 10, 13, 18})
            EXPECT_EQ(MorphOnPool(p, op, kMorphInf, 4), MorphOnPool(p, op, kMorphInf, 1)) << at << ", op " << op;
    }
    SetThreadPoolSize(saved);
}

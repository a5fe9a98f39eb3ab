// Convex hull by the monotone chain: the hand-worked cases, the refused sizes, and
// random sets against a gift-wrapping hull written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../Common/CommonTestUtil.h"
#include "RegionProperties/ConvexHull.h"

using common_test::ErrorOf;
using common_test::Msg;
using common_test::Values;
using common_test::Vec;

namespace {

using Pt = std::pair<double, double>;

// Runs the unsorted entry point on a fresh index list. The result holds zero-based positions in x
// and y, counter-clockwise, with the first one repeated at the end.
std::vector<int> Hull(const std::vector<double>& x, const std::vector<double>& y) {
    VectorNT<int> I;
    ConvexHull(Vec<double>(x), Vec<double>(y), I);
    return Values(I);
}

// Same as Hull, but for the variant that does no ordering itself: the caller must pass points
// already ordered by x, then y.
std::vector<int> HullSorted(const std::vector<double>& x, const std::vector<double>& y) {
    VectorNT<int> I;
    ConvexHullSorted(Vec<double>(x), Vec<double>(y), I);
    return Values(I);
}

// Twice the signed area of the triangle o, a, b: positive for a left turn, zero for collinear
// points. With o (0, 0), a (1, 0), b (0, 1) it gives 1 * 1 - 0 * 0 = 1. The coordinates are
// widened before the subtraction so that the differences are taken in long double too.
long double Cross(const Pt& o, const Pt& a, const Pt& b) {
    return (static_cast<long double>(a.first) - o.first) * (static_cast<long double>(b.second) - o.second) -
           (static_cast<long double>(b.first) - o.first) * (static_cast<long double>(a.second) - o.second);
}

// The squared distance is enough, since it only ranks collinear candidates in WrapHull.
long double Dist2(const Pt& a, const Pt& b) {
    const long double dx = static_cast<long double>(a.first) - b.first, dy = static_cast<long double>(a.second) - b.second;
    return dx * dx + dy * dy;
}

// Gift wrapping: the corners of the hull counter-clockwise, starting at the lowest
// leftmost point; of collinear candidates the farthest is taken.
std::vector<Pt> WrapHull(std::vector<Pt> p) {
    std::sort(p.begin(), p.end());
    // Duplicates must go before the walk, which compares points by value; unique removes
    // neighbours only, hence the sort first.
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 2) return p;
    std::vector<Pt> hull;
    Pt cur = p.front();
    do {
        hull.push_back(cur);
        // Any point other than cur will do as the first candidate.
        Pt next = p[0] == cur ? p[1] : p[0];
        for (const Pt& q : p) {
            if (q == cur) continue;
            const long double c = Cross(cur, next, q);
            // A negative cross product puts q to the right of cur -> next, so q replaces it; after
            // the scan nothing lies to the right, which makes the edge counter-clockwise. The tie
            // on distance skips points inside an edge: from (0, 0), with (1, 0) and (2, 0) on one
            // line, (2, 0) wins.
            if (c < 0 || (c == 0 && Dist2(cur, q) > Dist2(cur, next))) next = q;
        }
        cur = next;
    } while (cur != hull.front() && hull.size() <= p.size());
    return hull;
}

// Shoelace sum, signed: positive for counter-clockwise corners. The list must not repeat its first
// corner, as the modulo closes it. One or two corners give 0.
long double Area(const std::vector<Pt>& poly) {
    long double a = 0;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const Pt& p = poly[k];
        const Pt& q = poly[(k + 1) % poly.size()];
        a += static_cast<long double>(p.first) * q.second - static_cast<long double>(q.first) * p.second;
    }
    return a / 2;
}

}  // namespace

TEST(ConvexHull, HandWorkedCases) {
    struct Case {
        std::vector<double> x, y;
        // Closed list of positions; its start and direction are part of the expectation, because
        // the lists are compared element by element.
        std::vector<int> hull;
    } cases[] = {
        {{4}, {7}, {0, 0}},                                        // one point
        {{0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 3, 2, 0}},             // unit square
        {{0, 1, 2, 1}, {0, 0, 0, 2}, {0, 2, 3, 0}},                // (1, 0) inside an edge
        {{0, 0, 0, 1}, {0, 1, 2, 3}, {0, 3, 2, 0}},                // leading run of equal x
        {{-1, 1, 0, 0}, {0, 0, 2, 3}, {0, 1, 3, 0}},               // (0, 2) is inside
        {{2, 2, 2}, {5, 1, 3}, {1, 0, 1}},                         // one x: lowest, highest
        {{3, 1, 3, 1, 2}, {0, 0, 2, 2, 1}, {1, 0, 2, 3, 1}},       // square with its centre
        {{}, {}, {}},                                              // nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x.size());
        EXPECT_EQ(Hull(c.x, c.y), c.hull);
    }
    // Identical points: one of them, closed.
    const std::vector<int> same = Hull({3, 3, 3}, {-1, -1, -1});
    ASSERT_EQ(same.size(), 2u);
    // Which of the three equal points is reported is left open; only the closing is checked.
    EXPECT_EQ(same[0], same[1]);
}

TEST(ConvexHull, SortedVariantTakesTheGivenOrder) {
    // One x: first, last and first again, in the order given.
    EXPECT_EQ(HullSorted({2, 2, 2}, {5, 1, 3}), (std::vector<int>{0, 2, 0}));
    // Two equal points still give a closed pair, not a single entry.
    EXPECT_EQ(HullSorted({2, 2}, {5, 5}), (std::vector<int>{0, 0}));
    // Points already ordered by x, then y: positions in that order.
    EXPECT_EQ(HullSorted({0, 0, 1, 1}, {0, 1, 0, 1}), (std::vector<int>{0, 2, 3, 1, 0}));

    VectorNT<double> x = Vec<double>({0, 1, 0}), y = Vec<double>({0, 0, 1});
    // Three points need 3 + 1 entries in each output list, the last for the repeated first corner;
    // the returned count includes it.
    VectorNT<double> hx(4), hy(4);
    VectorNT<int> hi(4);
    ASSERT_EQ(ChainHull(x, y, hx, hy, hi), 4);
    EXPECT_EQ(Values(hi), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Values(hx), (std::vector<double>{0, 1, 0, 0}));
    EXPECT_EQ(Values(hy), (std::vector<double>{0, 0, 1, 0}));
}

TEST(ConvexHull, MismatchedSizesAreRefusedWithTheOutputUntouched) {
    // Two recognisable values, so that a refused call that resized or wrote the output would show
    // in the last check on I.
    VectorNT<int> I = Vec<int>({9, 9});
    EXPECT_EQ(ErrorOf([&] { ConvexHull(Vec<double>({1, 2, 3}), Vec<double>({1, 2}), I); }), Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { ConvexHullSorted(Vec<double>({1}), Vec<double>({1, 2}), I); }), Msg("sizes mismatch"));
    EXPECT_EQ(Values(I), (std::vector<int>{9, 9}));

    VectorNT<double> x = Vec<double>({0, 1, 0}), y = Vec<double>({0, 0, 1});
    // For three points the lists must have exactly 4 entries: 3 is refused, and so is the index
    // list of 5, although it would have room. Each call below has one wrong list, so each check is
    // exercised by itself.
    VectorNT<double> ok(4), shortList(3);
    VectorNT<int> hi(4), shortIndex(5);
    EXPECT_EQ(ErrorOf([&] { ChainHull(x, y, shortList, ok, hi); }), Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { ChainHull(x, y, ok, shortList, hi); }), Msg("sizes mismatch"));
    EXPECT_EQ(ErrorOf([&] { ChainHull(x, y, ok, ok, shortIndex); }), Msg("sizes mismatch"));
}

TEST(ConvexHull, UnorderedOrNaNInputNeverWritesPastTheLists) {
    // A zigzag handed to the sorted variant, and NaN coordinates: either a closed list
    // within the n + 1 entries or the refusal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // x jumps between the two ends, 0, 9.9, 0.2, 9.7 and so on, which breaks the order the sorted
    // variant relies on. NaN breaks it in the other sets: every ordered comparison with it is
    // false.
    std::vector<double> zx, zy;
    for (int k = 0; k < 40; ++k) {
        zx.push_back(k % 2 ? 10.0 - k * 0.1 : k * 0.1);
        zy.push_back(k % 3 ? k : -k);
    }
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> sets = {
        {zx, zy}, {{0, nan, 1, 2, nan}, {0, 1, nan, 2, 3}}, {{nan, nan}, {nan, 1}}};
    for (const auto& s : sets) {
        for (bool sorted : {false, true}) {
            VectorNT<int> I;
            const std::string error = ErrorOf([&] {
                if (sorted)
                    ConvexHullSorted(Vec<double>(s.first), Vec<double>(s.second), I);
                else
                    ConvexHull(Vec<double>(s.first), Vec<double>(s.second), I);
            });
            // ErrorOf gives this text when nothing was thrown. The hull itself is not checked, as
            // it has no defined answer here; only its length and its positions are.
            if (error == "no exception") {
                EXPECT_LE(I.GetLength(), static_cast<int>(s.first.size()) + 1);
                for (int v : Values(I)) {
                    EXPECT_GE(v, 0);
                    EXPECT_LT(v, static_cast<int>(s.first.size()));
                }
            } else {
                // A refusal must be this one; another message fails the test.
                EXPECT_EQ(error, Msg("Index out of range"));
            }
        }
    }
}

TEST(ConvexHull, RandomSetsMatchAGiftWrappingHull) {
    std::mt19937 gen(39101);
    for (int trial = 0; trial < 600; ++trial) {
        // The first 400 trials use 1 to 8 points, where degenerate sets are frequent; the last 200
        // use 1 to 200.
        const int n = 1 + static_cast<int>(gen() % (trial < 400 ? 8 : 200));
        // Small integer grids give duplicates, collinear runs and equal x; reals do not.
        const bool grid = trial % 2 == 0;
        std::vector<double> x(n), y(n);
        std::vector<Pt> pts(n);
        for (int k = 0; k < n; ++k) {
            if (grid) {
                // The cast comes before the subtraction because gen() is unsigned: 0 - 2 would
                // wrap round instead of giving -2. The grid has 25 distinct points, so larger sets
                // must contain duplicates.
                x[k] = static_cast<double>(gen() % 5) - 2;
                y[k] = static_cast<double>(gen() % 5) - 2;
            } else {
                // Scaling by 2^-32 maps the 32-bit draw into [0, 1), so x falls in [-5, 5) and y
                // in [-1, 3).
                x[k] = std::ldexp(static_cast<double>(gen()), -32) * 10 - 5;
                y[k] = std::ldexp(static_cast<double>(gen()), -32) * 4 - 1;
            }
            pts[k] = {x[k], y[k]};
        }
        SCOPED_TRACE(::testing::Message() << "trial " << trial << " n " << n);
        const std::vector<int> hull = Hull(x, y);
        const std::vector<Pt> expect = WrapHull(pts);

        // Closed, within range, no vertex twice.
        ASSERT_GE(hull.size(), 2u);
        EXPECT_EQ(hull.front(), hull.back());
        std::vector<Pt> poly;
        // Stops before the closing entry, so that poly holds each corner once, as Area and the
        // turn check need. The range assertions guard the lookup in pts.
        for (std::size_t k = 0; k + 1 < hull.size(); ++k) {
            ASSERT_GE(hull[k], 0);
            ASSERT_LT(hull[k], n);
            poly.push_back(pts[hull[k]]);
        }
        // Compares coordinates, not positions: two different positions of duplicate points would
        // shrink the set.
        EXPECT_EQ(std::set<Pt>(poly.begin(), poly.end()).size(), poly.size());
        // Same corners, same area, counter-clockwise with strict left turns.
        EXPECT_EQ(std::set<Pt>(poly.begin(), poly.end()), std::set<Pt>(expect.begin(), expect.end()));
        // The sets above ignore order, so the signed area catches a reversed or crossing list.
        EXPECT_NEAR(static_cast<double>(Area(poly)), static_cast<double>(Area(expect)), 1e-12);
        // One point or a collinear set leaves fewer than three corners and has no turn to test.
        // Otherwise the modulo covers the turns across the end of the list, and a zero would mean
        // a point left inside an edge.
        if (poly.size() >= 3) {
            for (std::size_t k = 0; k < poly.size(); ++k)
                EXPECT_GT(Cross(poly[k], poly[(k + 1) % poly.size()], poly[(k + 2) % poly.size()]), 0);
        }
    }
}

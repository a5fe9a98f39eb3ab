// Delaunay triangulation: hand-worked tables, the failure codes with their printed
// lines, and random sets checked against the triangulation's defining properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Exception.h"
#include "Triangulation/DTRIS2.h"

namespace {

// Everything written to a stream while the object lives.
class Capture {
public:
    // Calling rdbuf with an argument installs the new buffer and returns the previous one, so
    // redirecting the stream and remembering its old target happen in one step.
    explicit Capture(std::ostream& s) : stream(s), old(s.rdbuf(buffer.rdbuf())) {}
    // Restoring in the destructor also covers an exception in the captured call. Otherwise the
    // stream would keep pointing at a buffer that no longer exists.
    ~Capture() { stream.rdbuf(old); }
    std::string Text() const { return buffer.str(); }

private:
    // The declaration order matters: members are built in this order, and the initializer of old
    // already uses both stream and buffer.
    std::ostream& stream;
    std::ostringstream buffer;
    std::streambuf* old;
};

// Stores the pairs interleaved as x1, y1, x2, y2, ..., so point k (from 0) sits at elements 2k and
// 2k + 1.
CVector2<double> Points(const std::vector<std::pair<double, double>>& xy) {
    CVector2<double> p(static_cast<int>(2 * xy.size()));
    for (std::size_t k = 0; k < xy.size(); ++k) {
        p[static_cast<int>(2 * k)] = xy[k].first;
        p[static_cast<int>(2 * k + 1)] = xy[k].second;
    }
    return p;
}

std::vector<double> Values(const CVector2<double>& p) { return std::vector<double>(p.GetData(), p.GetData() + p.GetSize()); }

// Copies the leading count entries, because the triangle tables are allocated larger than the part
// that gets filled.
std::vector<int> Values(const CVector2<int>& v, int count) { return std::vector<int>(v.GetData(), v.GetData() + count); }

// Outcome of one run. The -1 values show up if a call leaves code or count unset, and both tables
// stay empty unless the code is 0.
struct Result {
    int code = -1;
    int count = -1;
    std::vector<int> vertices, neighbours;
    std::string out;
    std::vector<double> pointsAfter;
};

Result Triangulate(const std::vector<std::pair<double, double>>& xy) {
    const int n = static_cast<int>(xy.size());
    CVector2<double> p = Points(xy);
    // Three entries for each of up to 2n triangles. With h hull edges there are 2n - 2 - h
    // triangles, so this leaves room to spare.
    CVector2<int> vert(6 * n), nabe(6 * n);
    Result r;
    {
        // The inner block ends the capture right after the call, so that output from later checks
        // reaches the real std::cout. The text must be copied before the block closes.
        Capture capture(std::cout);
        r.code = DTRIS2(n, p, r.count, vert, nabe);
        r.out = capture.Text();
    }
    // After a failure the tables are not read, so a caller sees empty vectors rather than partial
    // contents.
    if (r.code == 0) {
        r.vertices = Values(vert, 3 * r.count);
        r.neighbours = Values(nabe, 3 * r.count);
    }
    // Taken on failure too: the tests require the points to be back in the caller's order whatever
    // the code.
    r.pointsAfter = Values(p);
    return r;
}

// Twice the signed area of a, b, c: positive when they turn counter-clockwise, 0 when collinear.
// For (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 = 1. Widening before the subtraction keeps the
// differences from being rounded to double first.
long double Orient(const std::pair<double, double>& a, const std::pair<double, double>& b,
                   const std::pair<double, double>& c) {
    return (static_cast<long double>(b.first) - a.first) * (static_cast<long double>(c.second) - a.second) -
           (static_cast<long double>(c.first) - a.first) * (static_cast<long double>(b.second) - a.second);
}

// Positive when d lies inside the circle through the counter-clockwise a, b, c.
long double InCircle(const std::pair<double, double>& a, const std::pair<double, double>& b,
                     const std::pair<double, double>& c, const std::pair<double, double>& d) {
    // All three corners are moved so that d is the origin, which reduces the circle test to a 3 x
    // 3 determinant of x, y and squared length.
    const long double adx = a.first - static_cast<long double>(d.first), ady = a.second - static_cast<long double>(d.second);
    const long double bdx = b.first - static_cast<long double>(d.first), bdy = b.second - static_cast<long double>(d.second);
    const long double cdx = c.first - static_cast<long double>(d.first), cdy = c.second - static_cast<long double>(d.second);
    const long double ad = adx * adx + ady * ady, bd = bdx * bdx + bdy * bdy, cd = cdx * cdx + cdy * cdy;
    // Example: (1,0), (0,1), (-1,0) with d at the centre gives 1 - 0 + 1 = 2, so d is inside. A
    // clockwise triangle would flip the sign, which is why orientation is checked before this is
    // used.
    return adx * (bdy * cd - bd * cdy) - ady * (bdx * cd - bd * cdx) + ad * (bdx * cdy - bdy * cdx);
}

// Checks every property of a triangulation of the points; returns the number of hull
// edges (the points on the hull's boundary).
int CheckTriangulation(const std::vector<std::pair<double, double>>& xy, const Result& r, long double circleTol) {
    const int n = static_cast<int>(xy.size());
    const int T = r.count;
    // The checks are the EXPECT kind because the function returns a value, and gtest's ASSERT
    // macros need a void function. Where a bad number would lead to a read outside a table, the
    // code returns -1 itself.
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(r.out.empty()) << r.out;
    // Triangles, corners and points count from 1, the vectors from 0: corner 1 of triangle 2 is
    // entry 3.
    auto V = [&](int t, int k) { return r.vertices[3 * (t - 1) + k - 1]; };
    // Entry k belongs to the edge from corner k to the next corner. A positive value is the
    // triangle across it; a negative one is a hull link, decoded below.
    auto N = [&](int t, int k) { return r.neighbours[3 * (t - 1) + k - 1]; };
    auto P = [&](int v) { return xy[v - 1]; };

    std::vector<int> used(n + 1, 0);
    int hullEdges = 0;
    for (int t = 1; t <= T; ++t) {
        for (int k = 1; k <= 3; ++k) {
            EXPECT_GE(V(t, k), 1);
            EXPECT_LE(V(t, k), n);
            // The number is about to index used and xy, so an impossible one ends the whole check.
            if (V(t, k) < 1 || V(t, k) > n) return -1;
            used[V(t, k)] = 1;
        }
        // Strictly positive, so flat triangles are rejected as well as clockwise ones.
        EXPECT_GT(Orient(P(V(t, 1)), P(V(t, 2)), P(V(t, 3))), 0) << "triangle " << t;
        for (int e = 1; e <= 3; ++e) {
            // The modulo wraps the last corner round: edge 3 runs from corner 3 to corner 1.
            const int a = V(t, e), b = V(t, e % 3 + 1);
            const int u = N(t, e);
            if (u > 0) {
                // The neighbour holds the same edge the other way round and names t.
                EXPECT_LE(u, T);
                if (u > T) return -1;
                int back = 0;
                for (int f = 1; f <= 3; ++f)
                    if (V(u, f) == b && V(u, f % 3 + 1) == a) back = f;
                // Two counter-clockwise triangles run along their shared edge in opposite
                // directions, so the neighbour must hold b followed by a.
                EXPECT_NE(back, 0) << "edge " << t << "." << e;
                // With no matching edge, back is 0 and would address an entry outside triangle u,
                // so the return link is compared just for a found edge.
                if (back != 0) {
                    EXPECT_EQ(N(u, back), t);
                }
            } else {
                // A hull edge: every point on its left or on it; its link names the
                // hull edge that starts at its end.
                ++hullEdges;
                // The small negative allowance lets points lying on the hull edge pass despite
                // rounding.
                for (int v = 1; v <= n; ++v) EXPECT_GE(Orient(P(a), P(b), P(v)), -1e-12L) << "hull edge " << a << "-" << b;
                // A link holds 3 * triangle + edge - 1, negated: -5 gives 5 / 3 = 1 and 5 % 3 + 1
                // = 3, edge 3 of triangle 1. An entry of 0 also lands in this branch, decodes to
                // triangle 0 and is rejected by the range check.
                const int l = -u;
                const int lu = l / 3, lf = l % 3 + 1;
                EXPECT_GE(lu, 1);
                EXPECT_LE(lu, T);
                if (lu < 1 || lu > T) return -1;
                // The linked edge must start where this one ends and be a hull edge itself, so
                // following links walks round the hull counter-clockwise.
                EXPECT_EQ(V(lu, lf), b);
                EXPECT_LT(N(lu, lf), 0);
            }
        }
    }
    for (int v = 1; v <= n; ++v) EXPECT_EQ(used[v], 1) << "point " << v << " is no vertex";

    // The hull links form one cycle over all hull edges.
    int t0 = 0, e0 = 0;
    // Finds some hull edge to start from. The break leaves just the inner loop; the t0 == 0
    // condition then stops the outer one.
    for (int t = 1; t <= T && t0 == 0; ++t)
        for (int e = 1; e <= 3; ++e)
            if (N(t, e) < 0) {
                t0 = t;
                e0 = e;
                break;
            }
    // Follows the links until the start comes back. Fewer steps than hull edges means the links
    // form several cycles; a walk that misses its start is cut off at hullEdges + 1. Equality
    // therefore proves one cycle through all of them.
    int steps = 0, t = t0, e = e0;
    do {
        const int l = -N(t, e);
        t = l / 3;
        e = l % 3 + 1;
        ++steps;
    } while ((t != t0 || e != e0) && steps <= hullEdges);
    EXPECT_EQ(steps, hullEdges);

    // Empty circumcircles, by brute force.
    for (int tt = 1; tt <= T; ++tt)
        for (int v = 1; v <= n; ++v) {
            // A triangle's own corners lie on its circle, where the determinant is 0 up to
            // rounding, so they say nothing here.
            if (v == V(tt, 1) || v == V(tt, 2) || v == V(tt, 3)) continue;
            // The tolerance is absolute and chosen by the caller, so that cocircular points are
            // accepted despite rounding.
            EXPECT_LE(InCircle(P(V(tt, 1)), P(V(tt, 2)), P(V(tt, 3)), P(v)), circleTol) << "triangle " << tt << " point " << v;
        }
    // Euler's formula for n points that are all vertices, with h hull edges: 2n - 2 - h triangles.
    // The unit square gives 8 - 2 - 4 = 2.
    EXPECT_EQ(T, 2 * n - 2 - hullEdges);
    return hullEdges;
}

// Points that are corners of the convex hull (no other point on the far side of, or
// beyond the end of, some supporting line), by brute force.
int HullCorners(const std::vector<std::pair<double, double>>& xy) {
    // Point i counts if some j leaves all other points strictly left of the line from i to j,
    // which makes that line a counter-clockwise hull edge. Each such edge has one start, so for
    // sets without collinear hull points the count equals the number of hull edges.
    const int n = static_cast<int>(xy.size());
    int corners = 0;
    for (int i = 0; i < n; ++i) {
        bool corner = false;
        for (int j = 0; j < n && !corner; ++j) {
            if (j == i) continue;
            bool allLeft = true;
            for (int k = 0; k < n && allLeft; ++k)
                if (k != i && k != j && Orient(xy[i], xy[j], xy[k]) <= 0) allLeft = false;
            corner = allLeft;
        }
        corners += corner;
    }
    return corners;
}

}  // namespace

TEST(DTRIS2, ThreePointsGiveOneTriangleLinkedToItself) {
    const Result r = Triangulate({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(r.vertices, (std::vector<int>{3, 1, 2}));
    // The links decode to edges 2, 3 and 1 of triangle 1: 4 is 3 * 1 + 1, 5 is 3 * 1 + 2, 3 is 3 *
    // 1 + 0. The triangle's three edges are thus a hull cycle of their own.
    EXPECT_EQ(r.neighbours, (std::vector<int>{-4, -5, -3}));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.pointsAfter, (std::vector<double>{0, 0, 1, 0, 0, 1}));
}

TEST(DTRIS2, UnitSquareGivesTwoTrianglesSharingADiagonal) {
    const std::vector<std::pair<double, double>> xy = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Result r = Triangulate(xy);
    ASSERT_EQ(r.code, 0);
    ASSERT_EQ(r.count, 2);
    // Exactly one entry of each triangle is the other one; the other four are links.
    int shared = 0, links = 0;
    for (int t = 0; t < 2; ++t)
        for (int e = 0; e < 3; ++e) {
            const int u = r.neighbours[3 * t + e];
            if (u > 0) {
                // With t counted from 0, the other triangle's number from 1 is 2 - t: triangle 1
                // must name 2 and triangle 2 must name 1.
                EXPECT_EQ(u, 2 - t);
                ++shared;
            } else {
                ++links;
            }
        }
    EXPECT_EQ(shared, 2);
    EXPECT_EQ(links, 4);
    // The four corners are cocircular, so either diagonal is Delaunay. That is why the properties
    // are checked here and not a fixed vertex table.
    EXPECT_EQ(CheckTriangulation(xy, r, 1e-15L), 4);
    EXPECT_EQ(r.pointsAfter, (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
}

TEST(DTRIS2, FansOverCollinearStartsOnEitherSide) {
    // The first points in (x, y) order lie on one line and the next one lies left of
    // it (above a rightward line, left of an upward one) or right of it; later points
    // are then inserted through the fan's hull links.
    const std::vector<std::vector<std::pair<double, double>>> sets = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {3, -1}},
        {{3, 1}, {2, 0}, {0, 0}, {1, 0}, {4, 0.5}, {5, -2}, {6, 3}, {4.5, 7}},
        {{3, -1}, {2, 0}, {0, 0}, {1, 0}, {4, 0.5}, {5, -2}, {6, 3}, {4.5, 7}},
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 5}, {2, -1}, {2.5, 2}},
        {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, -5}, {2, 6}, {3, 2}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 1}, {5, -1}, {6, 0}},
    };
    for (const auto& xy : sets) {
        SCOPED_TRACE(xy.size());
        const Result r = Triangulate(xy);
        ASSERT_EQ(r.code, 0) << r.out;
        CheckTriangulation(xy, r, 1e-12L);
        EXPECT_EQ(r.pointsAfter, Values(Points(xy)));
    }
    // Four collinear points and one off the line: a fan of three triangles.
    const Result r = Triangulate({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5, 2}});
    ASSERT_EQ(r.code, 0);
    // The four points on the line all lie on the hull: three edges along it plus two to the apex
    // make h = 5, and 2 * 5 - 2 - 5 = 3.
    EXPECT_EQ(r.count, 3);
}

TEST(DTRIS2, EqualPointsGive224WithTheirPrintedBlock) {
    const std::vector<std::pair<double, double>> xy = {{0, 0}, {1, 1}, {2, 0}, {1, 1}};
    const Result r = Triangulate(xy);
    // The printed numbers are positions in (x, y) order, not input numbers. The equal points are 2
    // and 4 in the input but 2 and 3 once sorted.
    EXPECT_EQ(r.code, 224);
    EXPECT_EQ(r.out,
              "\nDTRIS2 - Fatal error!\n"
              "  Fails for point number I = 3\n"
              "  M =  2\n"
              "  M1 = 3\n"
              "  X,Y(M)  = 1  1\n"
              "  X,Y(M1) = 1  1\n");
    EXPECT_EQ(r.pointsAfter, Values(Points(xy)));  // the caller's order is back

    // Within tol (|value| + 1) in both coordinates counts as equal; just beyond does not.
    const double tol = 100 * std::numeric_limits<double>::epsilon();
    // At x = 1 the limit is 2 tol and at y = 3 it is 4 tol; 0.9 of each stays within both. The
    // next two cases exceed one limit at a time by half, and a single differing coordinate is
    // enough to make the points distinct.
    EXPECT_EQ(Triangulate({{0, 0}, {1, 3}, {1 + 0.9 * 2 * tol, 3 + 0.9 * 4 * tol}, {2, 0}}).code, 224);
    EXPECT_EQ(Triangulate({{0, 0}, {1, 3}, {1 + 1.5 * 2 * tol, 3}, {2, 0}}).code, 0);
    EXPECT_EQ(Triangulate({{0, 0}, {1, 3}, {1, 3 + 1.5 * 4 * tol}, {2, 0}}).code, 0);
    // Two points alone would give 225, so this shows that the comparison for equal points takes
    // precedence.
    EXPECT_EQ(Triangulate({{5, 5}, {5, 5}}).code, 224);
}

TEST(DTRIS2, NonFinitePointsGive224) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::vector<std::pair<double, double>>> sets = {
        {{0, 0}, {1, 0}, {0, 1}, {nan, 0.5}},
        {{nan, 7}, {0, 0}, {1, 0}, {0, 1}},
        {{0, 0}, {1, 0}, {0, 1}, {0.5, nan}},
        {{0, 0}, {1, 0}, {inf, 1}, {0, 1}},
        {{0, 0}, {1, 0}, {0, -inf}, {0, 1}},
    };
    for (const auto& xy : sets) {
        const Result r = Triangulate(xy);
        EXPECT_EQ(r.code, 224);
        // Matches just the start of the text, since the point number that follows depends on where
        // the non-finite point lands in the sorted order. Calling rfind with position 0 tests for
        // a prefix.
        EXPECT_EQ(r.out.rfind("\nDTRIS2 - Fatal error!\n  Fails for point number I = ", 0), 0u) << r.out;
        // Restored: compare bit patterns so that NaN matches NaN.
        const std::vector<double> before = Values(Points(xy));
        // ASSERT, so that memcmp below cannot run over vectors of different lengths.
        ASSERT_EQ(r.pointsAfter.size(), before.size());
        EXPECT_EQ(std::memcmp(r.pointsAfter.data(), before.data(), before.size() * sizeof(double)), 0);
    }
}

TEST(DTRIS2, TooFewOrCollinearPointsGive225) {
    const std::vector<std::vector<std::pair<double, double>>> sets = {
        {}, {{1, 2}}, {{0, 0}, {1, 0}}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {{3, 3}, {0, 0}, {2, 2}, {1, 1}},
        {{0, 5}, {0, 1}, {0, 3}},
    };
    for (const auto& xy : sets) {
        const Result r = Triangulate(xy);
        EXPECT_EQ(r.code, 225);
        // For this code the header line stands alone, with no point number or coordinates, unlike
        // the block for 224.
        EXPECT_EQ(r.out, "\nDTRIS2 - Fatal error!\n");
        EXPECT_EQ(r.pointsAfter, Values(Points(xy)));
    }
}

TEST(DTRIS2, TablesOrPointsTooSmallAreRefused) {
    CVector2<double> p = Points({{0, 0}, {1, 0}, {0, 1}});
    // Three points need 6 * 3 = 18 entries per table, so 17 is one short. The first two calls
    // below shorten one table each to show that both are tested.
    CVector2<int> small(17), room(18);
    int count = 0;
    // The explicit return type lets the exception's message and the plain literal come back as the
    // same type.
    auto error = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const Exception& e) {
            return e.GetErrMessage();
        }
        return "no exception";
    };
    EXPECT_EQ(error([&] { DTRIS2(3, p, count, small, room); }), "Error Message: sizes mismatch");
    EXPECT_EQ(error([&] { DTRIS2(3, p, count, room, small); }), "Error Message: sizes mismatch");
    // Asking for four points with room for three: the coordinates number 6 instead of 8, and the
    // tables are too short as well.
    EXPECT_EQ(error([&] { DTRIS2(4, p, count, room, room); }), "Error Message: sizes mismatch");
}

TEST(DTRIS2, RandomSetsAreDelaunayTriangulations) {
    std::mt19937 gen(2107);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 4; ++trial) {
        std::vector<std::pair<double, double>> xy(300);
        // The x range widens with the trial, from [-0.5, 0.5) to [-0.5, 3.5), while y stays in
        // [-1, 2), so the shape of the cloud changes between trials.
        for (auto& q : xy) q = {unit(gen) * (trial + 1) - 0.5, unit(gen) * 3.0 - 1.0};
        SCOPED_TRACE(trial);
        const Result r = Triangulate(xy);
        ASSERT_EQ(r.code, 0) << r.out;
        const int hull = CheckTriangulation(xy, r, 1e-13L);
        // Compares the hull found by following the triangulation with one computed from the points
        // alone. This relies on random points having no three in line on the hull.
        EXPECT_EQ(hull, HullCorners(xy));
        EXPECT_EQ(r.pointsAfter, Values(Points(xy)));
    }
}

TEST(DTRIS2, ShuffledGridWithCocircularAndCollinearPoints) {
    // Every four neighbours are cocircular and the boundary points collinear: any
    // diagonal is Delaunay, and every boundary point is a hull vertex.
    const int k = 12;
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j) xy.push_back({0.5 * i, 0.25 * j});
    std::mt19937 gen(7);
    // Shuffled so that the input order differs from the sorted order and the points have to be put
    // back afterwards.
    std::shuffle(xy.begin(), xy.end(), gen);
    const Result r = Triangulate(xy);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(CheckTriangulation(xy, r, 1e-12L), 4 * (k - 1));
    // Two triangles for each of the 11 * 11 cells, 242 in all. This agrees with 2 * 144 - 2 - 44
    // for the 44 boundary edges.
    EXPECT_EQ(r.count, 2 * (k - 1) * (k - 1));
}

// The arguments are the tested point, the line's start and end, and an offset. The result is 1 for
// right of the line, -1 for left and 0 for on it within the tolerance.
TEST(LINE_SIDE, SideOfADirectedLineWithARelativeTolerance) {
    EXPECT_EQ(LINE_SIDE(0.5, -1, 0, 0, 1, 0, 0), 1);   // below a rightward line: right
    EXPECT_EQ(LINE_SIDE(0.5, 1, 0, 0, 1, 0, 0), -1);
    EXPECT_EQ(LINE_SIDE(3, 3, 0, 0, 1, 1, 0), 0);
    // The tolerance grows with the size of the coordinates: 1e-12 counts as on the line beside
    // 1e6, whereas 1e-6 beside 1 in the next check does not.
    EXPECT_EQ(LINE_SIDE(1e6, 1e-12, 0, 0, 1, 0, 0), 0);  // within tol * 1e6
    EXPECT_EQ(LINE_SIDE(1, 1e-6, 0, 0, 1, 0, 0), -1);
    // The point lies on the original line. A positive offset shifts the line to its left, which
    // leaves the point on the right.
    EXPECT_EQ(LINE_SIDE(0.5, 0, 0, 0, 1, 0, 2), 1);     // the offset moves the line
}

TEST(SORT_INDEX_XY, IndexListsPointsByXThenY) {
    // The starting size of 2 is deliberately unrelated to the counts used below: each call has to
    // resize the list to its own n, down to 0.
    CVector2<int> index(2);
    const CVector2<double> p = Points({{2, 1}, {0, 5}, {2, 0}, {0, 3}, {-1, 9}});
    SORT_INDEX_XY(5, p, index);
    // The entries are point numbers from 1. Points 4 and 2 share x = 0 and are ordered by y, 3
    // before 5; points 3 and 1 share x = 2 likewise.
    EXPECT_EQ(Values(index, index.GetSize()), (std::vector<int>{5, 4, 2, 3, 1}));
    SORT_INDEX_XY(1, p, index);
    EXPECT_EQ(Values(index, index.GetSize()), (std::vector<int>{1}));
    SORT_INDEX_XY(0, p, index);
    EXPECT_EQ(index.GetSize(), 0);

    // Many points with repeated x: the listed order is non-decreasing and complete.
    std::mt19937 gen(3);
    std::vector<std::pair<double, double>> xy(999);
    // Ten values of x over 999 points force many ties, so that the comparison by y decides often.
    for (auto& q : xy) q = {static_cast<double>(gen() % 10), static_cast<double>(gen() % 1000)};
    const CVector2<double> many = Points(xy);
    SORT_INDEX_XY(999, many, index);
    std::vector<int> seen(999, 0);
    for (int k = 0; k < 999; ++k) {
        seen[index[k] - 1]++;
        if (k > 0) {
            // Pairs compare by first and then second, exactly the order wanted. Less-or-equal
            // leaves the order of identical points open.
            EXPECT_LE(xy[index[k - 1] - 1], xy[index[k] - 1]);
        }
    }
    // All 999 counters at 1 means that each point is listed once, with none lost or repeated.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 999);
}

TEST(R82VEC_PERMUTE, PointJTakesPointPj) {
    CVector2<double> p = Points({{10, 11}, {20, 21}, {30, 31}, {40, 41}, {50, 51}});
    CVector2<int> perm(5);
    // Read as "new point j is old point p(j)": p(1) = 3 puts (30, 31) first. The inverse reading
    // would put (20, 21) there, so the cycle of three tells the two apart.
    const int values[] = {3, 1, 2, 4, 5};
    std::copy(values, values + 5, perm.GetData());
    R82VEC_PERMUTE(5, p, perm);
    EXPECT_EQ(Values(p), (std::vector<double>{30, 31, 10, 11, 20, 21, 40, 41, 50, 51}));
    EXPECT_EQ(Values(perm, 5), (std::vector<int>{3, 1, 2, 4, 5}));  // marks undone

    // Not a permutation: its lines, and nothing moved.
    for (const std::vector<int>& bad : {std::vector<int>{1, 1, 2, 4, 5}, std::vector<int>{0, 1, 2, 3, 4},
                                        std::vector<int>{2, 3, 4, 5, 6}}) {
        std::copy(bad.begin(), bad.end(), perm.GetData());
        CVector2<double> q = Points({{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}});
        Capture capture(std::cout);
        R82VEC_PERMUTE(5, q, perm);
        EXPECT_EQ(capture.Text(),
                  "\nR82VEC_PERMUTE - Fatal error!\n"
                  "  The input array does not represent\n"
                  "  a proper permutation.\n");
        // The list is tested before any point moves, so a refused call leaves the points as they
        // were. The refusal is printed, not thrown.
        EXPECT_EQ(Values(q), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}

TEST(PERM_INVERSE, InverseAtTheGivenBase) {
    struct Case {
        std::vector<int> p, inverse;
    } cases[] = {
        {{3, 1, 2}, {2, 3, 1}},
        {{1, 2, 3, 4}, {1, 2, 3, 4}},
        {{4, 3, 1, 2, 6, 5}, {3, 4, 2, 1, 6, 5}},
        {{2, 0, 1}, {1, 2, 0}},           // base 0
        {{-1, 1, 0}, {-1, 1, 0}},         // base -1: (1, 3, 2) is its own inverse
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.p.size());
        CVector2<int> p(n);
        std::copy(c.p.begin(), c.p.end(), p.GetData());
        // The result replaces the input. In the first row value 1 stands at place 2, value 2 at
        // place 3 and value 3 at place 1, giving {2, 3, 1}. The base is not passed in; the last
        // two rows show that the routine takes it from the values.
        PERM_INVERSE(n, p);
        EXPECT_EQ(Values(p, n), c.inverse);
    }

    CVector2<int> bad(3);
    // 3 appears twice and 2 is absent, so no inverse exists.
    const int values[] = {1, 3, 3};
    std::copy(values, values + 3, bad.GetData());
    {
        // This message goes to std::cerr, while the one for N = 0 below goes to std::cout, so each
        // case captures a different stream.
        Capture err(std::cerr);
        PERM_INVERSE(3, bad);
        EXPECT_EQ(err.Text(), "\nPERM_INVERSE - Fatal error!\n  PERM_CHECK rejects this permutation.\n");
    }
    // A rejected list comes back unchanged.
    EXPECT_EQ(Values(bad, 3), (std::vector<int>{1, 3, 3}));
    {
        Capture out(std::cout);
        PERM_INVERSE(0, bad);
        EXPECT_EQ(out.Text(), "\nPERM_INVERSE - Fatal error!\n  Input value of N = 0\n");
    }
}

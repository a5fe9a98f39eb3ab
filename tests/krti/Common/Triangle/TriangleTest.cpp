// Triangle search, affine coefficients of triangles, chain collinearity and
// flipped-triangle flags.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "../KernelTestUtil.h"
#include "Common/Triangle.h"

namespace {

using namespace kernel_test;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A mesh: vertex coordinates, triangle table and neighbour table (3 x m each).
struct Mesh {
    VectorNT<double> x, y;
    Array2dT<int> tri, nb;
};

// The neighbour table from the triangle table: the triangle across edge k of t is
// the other triangle holding the same pair of vertices.
Mesh MakeMesh(const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<std::vector<int>>& t) {
    const int m = static_cast<int>(t.size());
    Mesh mesh{Vec(xs), Vec(ys), Array2dT<int>(Size2d<int>(m, 3), C1), Array2dT<int>(Size2d<int>(m, 3), C1)};
    std::map<std::pair<int, int>, std::vector<int>> owners;
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < 3; ++k) {
            RowOf<int>(mesh.tri, k)[i] = t[i][k];
            const int a = t[i][k], b = t[i][(k + 1) % 3];
            owners[{std::min(a, b), std::max(a, b)}].push_back(i);
        }
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < 3; ++k) {
            const int a = t[i][k], b = t[i][(k + 1) % 3];
            int other = -1;
            for (int o : owners[{std::min(a, b), std::max(a, b)}])
                if (o != i) other = o;
            RowOf<int>(mesh.nb, k)[i] = other;
        }
    return mesh;
}

int Find(const Mesh& m, double px, double py, int start) { return FindTriangle(px, py, m.x, m.y, m.tri, m.nb, start); }

TEST(FindTriangle, OneTriangle) {
    const Mesh m = MakeMesh({0, 1, 0}, {0, 0, 1}, {{0, 1, 2}});
    EXPECT_EQ(Find(m, 0.2, 0.2, 0), 0);
    EXPECT_EQ(Find(m, 0.5, 0.5, 0), 0);  // on the edge P1-P2
    EXPECT_EQ(Find(m, 0, 0, 0), 0);      // a vertex
    EXPECT_EQ(Find(m, 2, 2, 0), -1);     // beyond P1-P2, a boundary edge
    EXPECT_EQ(Find(m, -1, 0.5, 0), -1);
}

TEST(FindTriangle, WalksAcrossSharedEdges) {
    // The unit square split along its diagonal (0,0)-(1,1).
    const Mesh m = MakeMesh({0, 1, 1, 0}, {0, 0, 1, 1}, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_EQ(Find(m, 0.2, 0.8, 0), 1);
    EXPECT_EQ(Find(m, 0.8, 0.2, 1), 0);
    EXPECT_EQ(Find(m, 0.2, 0.8, 1), 1);
    EXPECT_EQ(Find(m, 1.5, 0.5, 1), -1);
}

TEST(FindTriangle, GridAgreesWithContainment) {
    // 6 x 6 squares, each split along its diagonal: 72 triangles. Every walk, from
    // any start, must end in a triangle that contains the point.
    const int n = 6;
    std::vector<double> xs, ys;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            xs.push_back(i);
            ys.push_back(j);
        }
    std::vector<std::vector<int>> t;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            t.push_back({a, b, c});
            t.push_back({a, c, d});
        }
    const Mesh m = MakeMesh(xs, ys, t);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, n);
    std::uniform_int_distribution<int> start(0, static_cast<int>(t.size()) - 1);
    for (int q = 0; q < 300; ++q) {
        const double px = coord(rng), py = coord(rng);
        const int found = Find(m, px, py, start(rng));
        ASSERT_GE(found, 0);
        // Barycentric containment of the point in the triangle found.
        const auto& v = t[found];
        const double x0 = xs[v[0]], y0 = ys[v[0]], x1 = xs[v[1]], y1 = ys[v[1]], x2 = xs[v[2]], y2 = ys[v[2]];
        const double d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2);
        const double l0 = ((y1 - y2) * (px - x2) + (x2 - x1) * (py - y2)) / d;
        const double l1 = ((y2 - y0) * (px - x2) + (x0 - x2) * (py - y2)) / d;
        EXPECT_GE(l0, -1e-12);
        EXPECT_GE(l1, -1e-12);
        EXPECT_GE(1 - l0 - l1, -1e-12);
    }
    EXPECT_EQ(Find(m, -0.5, 3, 40), -1);
    EXPECT_EQ(Find(m, 3, n + 0.5, 0), -1);
}

TEST(FindTriangle, WalksThatCannotEndAreBounded) {
    // A NaN point is in no triangle.
    const Mesh square = MakeMesh({0, 1, 1, 0}, {0, 0, 1, 1}, {{0, 1, 2}, {0, 2, 3}});
    EXPECT_EQ(Find(square, kNaN, 0.5, 0), -1);
    EXPECT_EQ(Find(square, 0.5, kNaN, 1), -1);
    // Inconsistent neighbours: two copies of one triangle that each name the other
    // across every edge; a point outside would go back and forth for ever.
    Mesh loop = MakeMesh({0, 1, 0}, {0, 0, 1}, {{0, 1, 2}, {0, 1, 2}});
    for (int k = 0; k < 3; ++k) {
        RowOf<int>(loop.nb, k)[0] = 1;
        RowOf<int>(loop.nb, k)[1] = 0;
    }
    EXPECT_EQ(Find(loop, 2, 2, 0), -1);
    EXPECT_EQ(Find(loop, 0.1, 0.1, 1), 1);
    // A NaN vertex shared by both triangles makes every test separate.
    Mesh nanMesh = MakeMesh({0, 1, kNaN, 0}, {0, 0, 1, 1}, {{0, 1, 2}, {0, 2, 3}});
    RowOf<int>(nanMesh.nb, 1)[0] = 1;
    RowOf<int>(nanMesh.nb, 1)[1] = 0;
    EXPECT_EQ(Find(nanMesh, 0.5, 0.5, 0), -1);
}

TEST(FindTriangle, IndicesOutsideTheTablesAreRefused) {
    Mesh m = MakeMesh({0, 1, 0}, {0, 0, 1}, {{0, 1, 2}});
    EXPECT_EQ(ErrorOf([&] { Find(m, 0.2, 0.2, 1); }), Msg("index is out of range"));
    EXPECT_EQ(ErrorOf([&] { Find(m, 0.2, 0.2, -1); }), Msg("index is out of range"));
    RowOf<int>(m.nb, 1)[0] = 5;  // a neighbour that does not exist
    EXPECT_EQ(ErrorOf([&] { Find(m, 2, 2, 0); }), Msg("index is out of range"));
    RowOf<int>(m.tri, 2)[0] = 3;  // a vertex that does not exist
    EXPECT_EQ(ErrorOf([&] { Find(m, 0.2, 0.2, 0); }), Msg("index is out of range"));
    // No triangles: nothing holds the point.
    const Mesh empty{Vec<double>({0}), Vec<double>({0}), Array2dT<int>(Size2d<int>(0, 3), C1),
                     Array2dT<int>(Size2d<int>(0, 3), C1)};
    EXPECT_EQ(Find(empty, 0, 0, 0), -1);
}

TEST(TriangleAffineCoeffs, HandWorked) {
    struct Case {
        double p[3], q[3];
        std::vector<double> expected;
    };
    const double x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
    const Case cases[] = {
        {{5, 6, 5}, {-2, -2, -1}, {1, 0, 5, 0, 1, -2}},  // a shift
        {{0, 0, 1}, {0, 1, 0}, {0, 1, 0, 1, 0, 0}},      // x and y exchanged
    };
    for (const Case& c : cases) {
        double out[6];
        TriangleAffineCoeffs(c.p, c.q, x, y, out);
        EXPECT_EQ(std::vector<double>(out, out + 6), c.expected);
    }
}

TEST(TriangleAffineCoeffs, MapsTheVertices) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-10, 10);
    for (int r = 0; r < 50; ++r) {
        double x[3], y[3], p[3], q[3], c[6];
        for (int k = 0; k < 3; ++k) {
            x[k] = u(rng);
            y[k] = u(rng);
            p[k] = u(rng);
            q[k] = u(rng);
        }
        TriangleAffineCoeffs(p, q, x, y, c);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(c[0] * x[k] + c[1] * y[k] + c[2], p[k], 1e-9);
            EXPECT_NEAR(c[3] * x[k] + c[4] * y[k] + c[5], q[k], 1e-9);
        }
    }
}

TEST(TriangleAffineCoeffs, Refusals) {
    const double p[3] = {1, 2, 3}, q[3] = {4, 5, 6};
    double out[6] = {7, 7, 7, 7, 7, 7};
    const double lx[3] = {0, 1, 2}, ly[3] = {0, 1, 2};
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(p, q, lx, ly, out); }), Msg("Input points cannot be colinear"));
    // Twice the area 1e-8: below the threshold whatever the shape.
    const double sx[3] = {0, 1e-4, 0}, sy[3] = {0, 0, 1e-4};
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(p, q, sx, sy, out); }), Msg("Input points cannot be colinear"));
    EXPECT_EQ(std::vector<double>(out, out + 6), std::vector<double>(6, 7));
    // Twice the area 1e-6: accepted.
    const double bx[3] = {0, 1e-3, 0}, by[3] = {0, 0, 1e-3};
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(p, q, bx, by, out); }), "no exception");
}

TEST(TriangleAffineCoeffs, ArrayForm) {
    const Array2dT<double> target = Image<double>(3, 2, {5, 6, 5, -2, -2, -1});
    const Array2dT<double> source = Image<double>(3, 2, {0, 1, 0, 0, 0, 1});
    Array2dT<double> out = Filled<double>(3, 2, 0.0);
    TriangleAffineCoeffs(target, source, out);
    EXPECT_EQ(Read<double>(out), (std::vector<double>{1, 0, 5, 0, 1, -2}));
    Array2dT<double> column = Filled<double>(1, 6, 0.0);
    TriangleAffineCoeffs(target, source, column);
    EXPECT_EQ(Read<double>(column), (std::vector<double>{1, 0, 5, 0, 1, -2}));

    // A region narrower than its rows is not one run of memory.
    Array2dT<double> wide = Filled<double>(4, 2, 0.0);
    Array2dT<double> view;
    wide.GetRoiView(Roi2d<int>(0, 0, 3, 2), view);
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(target, source, view); }),
              Msg("Output must be a continuous memory region"));
    EXPECT_EQ(Read<double>(wide), std::vector<double>(8, 0.0));
    Array2dT<double> five = Filled<double>(5, 1, 0.0);
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(target, source, five); }), Msg("Sizes mismatch"));
    const Array2dT<double> narrow = Image<double>(2, 2, {0, 1, 0, 0});
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(target, narrow, out); }), Msg("Sizes mismatch"));
    const Array2dT<double> line = Image<double>(3, 2, {0, 1, 2, 0, 1, 2});
    EXPECT_EQ(ErrorOf([&] { TriangleAffineCoeffs(target, line, out); }), Msg("Input points cannot be colinear"));
}

TEST(IsCollinearWithChain, LinesOfConsecutivePairs) {
    CVector2<double> xs(3), ys(3);
    const double cx[3] = {0, 10, 10}, cy[3] = {0, 0, 10};
    for (int i = 0; i < 3; ++i) {
        xs[i] = cx[i];
        ys[i] = cy[i];
    }
    struct Case {
        double px, py;
        bool expected;
    };
    const Case cases[] = {
        {5, 0, true},    // on the first segment
        {20, 0, true},   // on its line beyond the segment
        {10, 5, true},   // on the second segment
        {0, 5, false},
        {5, 5, false},   // only on the closing pair, which is not tested
        {5, 1e-9, true}, // within the threshold
        {kNaN, 0, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsCollinearWithChain(xs, ys, c.px, c.py), c.expected) << c.px << "," << c.py;
    CVector2<double> one(1), none;
    one[0] = 0;
    EXPECT_FALSE(IsCollinearWithChain(one, one, 0.0, 0.0));
    EXPECT_FALSE(IsCollinearWithChain(none, none, 0.0, 0.0));
    EXPECT_EQ(ErrorOf([&] { IsCollinearWithChain(xs, one, 0.0, 0.0); }), Msg("sizes mismatch"));
}

TEST(FindFlippedTriangles, OrientationChanges) {
    // Triangle 0 = (0, 1, 2); triangle 1 = (3, 4, 5).
    const Mesh m = MakeMesh({0, 1, 0, 5, 6, 5}, {0, 0, 1, 5, 5, 6}, {{0, 1, 2}, {3, 4, 5}});
    struct Case {
        const char* what;
        std::vector<double> bx, by;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"mirrored first", {0, -1, 0, 5, 6, 5}, {0, 0, 1, 5, 5, 6}, {true, false}},
        {"shifted and scaled", {3, 5, 3, 15, 18, 15}, {3, 3, 5, 15, 15, 18}, {false, false}},
        {"rotated", {0, 0, -1, -5, -5, -6}, {0, 1, 0, 5, 6, 5}, {false, false}},
        {"second degenerate", {0, 1, 0, 5, 6, 7}, {0, 0, 1, 5, 5, 5}, {false, false}},
        {"second mirrored", {0, 1, 0, 5, 5, 6}, {0, 0, 1, 5, 6, 5}, {false, true}},
    };
    for (const Case& c : cases) {
        CVector2<bool> flags(2);
        flags[0] = flags[1] = true;
        FindFlippedTriangles(m.x, m.y, Vec(c.bx), Vec(c.by), m.tri, flags);
        EXPECT_EQ(flags[0], c.expected[0]) << c.what;
        EXPECT_EQ(flags[1], c.expected[1]) << c.what;
    }
    CVector2<bool> small(1);
    EXPECT_EQ(ErrorOf([&] { FindFlippedTriangles(m.x, m.y, m.x, m.y, m.tri, small); }), Msg("Sizes mismatch"));
    const VectorNT<double> few = Vec<double>({0, 1, 0});
    CVector2<bool> flags(2);
    EXPECT_EQ(ErrorOf([&] { FindFlippedTriangles(few, few, few, few, m.tri, flags); }), Msg("index is out of range"));
}

}  // namespace

// Piecewise-affine model: the hand-worked triangulations, the affine map of every
// triangle, the hull flags, the neighbour symmetry and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>

#include "../LK/LKTestSupport.h"
#include "PModel/PModel.h"

using namespace lktest;

namespace {

// Silences the triangulation's diagnostics while a failing fit runs.
class QuietStdout {
public:
    // Members are initialised in the order of their declaration, so sink already exists when its
    // buffer is handed to std::cout. The call returns the previous buffer, which is kept for the
    // destructor.
    QuietStdout() : old(std::cout.rdbuf(sink.rdbuf())) {}
    // The body runs before sink is destroyed, so std::cout does not keep pointing at a dead
    // buffer, even if the scope is left by an exception.
    ~QuietStdout() { std::cout.rdbuf(old); }

private:
    // Must stay above old, whose initialiser uses it.
    std::ostringstream sink;
    std::streambuf* old;
};

void FitModel(LKPicewiseAffine& m, const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& u, const std::vector<double>& v) {
    // 30 is the parameter count a newly made model reports.
    VectorNT<double> p(30);
    m.Fit(Vec<double>(x), Vec<double>(y), Vec<double>(u), Vec<double>(v), p);
}

// Every triangle's map carries its three control points onto their source points.
void ExpectMapsVertices(const LKPicewiseAffine& m, const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& u, const std::vector<double>& v) {
    for (int t = 0; t < m.TriangleCount(); ++t) {
        // Row t of the coefficients holds the map of triangle t: c[0] to c[2] give x and c[3] to
        // c[5] give y, both from (u, v). The triangle table is laid out the other way, with a row
        // per corner and a column per triangle.
        const double* c = m.AffineCoeffs().GetRowData(t);
        for (int k = 0; k < 3; ++k) {
            const int i = m.Triangles().GetRowData(k)[t];
            EXPECT_NEAR(c[0] * u[i] + c[1] * v[i] + c[2], x[i], 1e-9);
            EXPECT_NEAR(c[3] * u[i] + c[4] * v[i] + c[5], y[i], 1e-9);
        }
    }
}

void ExpectSymmetricNeighbours(const LKPicewiseAffine& m) {
    const int T = m.TriangleCount();
    for (int t = 0; t < T; ++t)
        for (int k = 0; k < 3; ++k) {
            // A negative entry marks an edge with no triangle behind it.
            const int s = m.TriangleNeigh().GetRowData(k)[t];
            if (s < 0) continue;
            ASSERT_LT(s, T);
            int back = 0;
            // Each comparison adds 0 or 1. The neighbour must point back exactly once: 0 would be
            // a one-sided link, 2 a duplicated one.
            for (int r = 0; r < 3; ++r) back += m.TriangleNeigh().GetRowData(r)[s] == t;
            EXPECT_EQ(back, 1) << t << " " << k;
        }
}

TEST(LKPicewiseAffine, ThreePointsMakeOneTriangle) {
    LKPicewiseAffine m;
    EXPECT_EQ(m.TriangleCount(), 0);
    EXPECT_EQ(m.GetNumberOfParameters(), 30);
    const std::vector<double> x = {1, 5, 2}, y = {1, 2, 6}, u = {0, 4, 0}, v = {0, 0, 3};
    FitModel(m, x, y, u, v);
    ASSERT_EQ(m.TriangleCount(), 1);
    EXPECT_EQ(m.Triangles().GetWidth(), 1);
    EXPECT_EQ(m.Triangles().GetHeight(), 3);
    std::set<int> vertices;
    for (int k = 0; k < 3; ++k) {
        vertices.insert(m.Triangles().GetRowData(k)[0]);
        EXPECT_LT(m.TriangleNeigh().GetRowData(k)[0], 0);
    }
    EXPECT_EQ(vertices, (std::set<int>{0, 1, 2}));
    // The hull is stored as a closed ring, with the first vertex repeated at the end, so three
    // points need four entries.
    EXPECT_EQ(m.HullVertices().GetLength(), 4);
    EXPECT_EQ(m.HullVertices().GetData()[0], m.HullVertices().GetData()[3]);
    EXPECT_EQ(Values(m.OnHull()), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(Values(m.ControlX()), u);
    EXPECT_EQ(Values(m.ControlY()), v);
    ExpectMapsVertices(m, x, y, u, v);
    // The map of the triangle: x = u + 1 + ..., by hand: x = u + v/3 + 1, y = u/4 + 5v/3 + 1.
    const double* c = m.AffineCoeffs().GetRowData(0);
    // Check by hand: (4, 0) goes to x = 4 + 1 = 5, y = 1 + 1 = 2, and (0, 3) goes to x = 1 + 1 =
    // 2, y = 5 + 1 = 6.
    EXPECT_NEAR(c[0], 1.0, 1e-12);
    EXPECT_NEAR(c[1], 1.0 / 3, 1e-12);
    EXPECT_NEAR(c[2], 1.0, 1e-12);
    EXPECT_NEAR(c[3], 0.25, 1e-12);
    EXPECT_NEAR(c[4], 5.0 / 3, 1e-12);
    EXPECT_NEAR(c[5], 1.0, 1e-12);
}

TEST(LKPicewiseAffine, SquareWithCentreAndIdentity) {
    LKPicewiseAffine m;
    const std::vector<double> u = {0, 2, 2, 0, 1, 1}, v = {0, 0, 2, 2, 1, 0};  // the last point on the hull edge
    FitModel(m, u, v, u, v);
    // A triangulation of n points with h of them on the boundary has 2n - 2 - h triangles, here 5.
    // The point (1, 0) counts towards h although it is no corner of the square.
    EXPECT_EQ(m.TriangleCount(), 2 * 6 - 2 - 5);  // five points on the hull boundary
    for (int t = 0; t < m.TriangleCount(); ++t) {
        const double* c = m.AffineCoeffs().GetRowData(t);
        const double identity[6] = {1, 0, 0, 0, 1, 0};
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(c[k], identity[k], 1e-12);
    }
    EXPECT_EQ(Values(m.OnHull()), (std::vector<double>{1, 1, 1, 1, 0, 1}));
    ExpectSymmetricNeighbours(m);

    // The plain square with its centre: four triangles, the centre inside.
    LKPicewiseAffine s;
    const std::vector<double> su = {0, 2, 2, 0, 1}, sv = {0, 0, 2, 2, 1};
    // The corners do not form a parallelogram, since 10 + 15 differs from 14 + 9, so no single
    // affine map fits them and the triangles need maps of their own.
    const std::vector<double> sx = {10, 14, 15, 9, 12}, sy = {1, 0, 5, 4, 2.5};
    FitModel(s, sx, sy, su, sv);
    EXPECT_EQ(s.TriangleCount(), 4);
    EXPECT_EQ(Values(s.OnHull()), (std::vector<double>{1, 1, 1, 1, 0}));
    ExpectMapsVertices(s, sx, sy, su, sv);
    ExpectSymmetricNeighbours(s);
}

TEST(LKPicewiseAffine, RandomSetsAndRefits) {
    // The fixed seed makes the run repeatable. The expected count is derived from the hull the
    // model reports, so it does not depend on which points are drawn.
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> d(0, 100);
    std::vector<double> x, y, u, v;
    for (int i = 0; i < 60; ++i) {
        u.push_back(d(rng));
        v.push_back(d(rng));
        // The added term, between 0 and 1, keeps the targets from following one affine map for the
        // whole set.
        x.push_back(0.5 * u.back() + 3 + 0.01 * d(rng));
        y.push_back(v.back() - 1 + 0.01 * d(rng));
    }
    // The model comes from the factory and goes back through the matching delete function, also
    // when a check leaves the test early.
    std::unique_ptr<ParametrizedModel, void (*)(ParametrizedModel*)> owner(CreateParametrizedModel(12, 0),
                                                                           DeleteParametrizedModel);
    // A cast to a reference throws std::bad_cast if the factory returns another type, so the test
    // cannot go on with the wrong model.
    auto& m = dynamic_cast<LKPicewiseAffine&>(*owner);
    FitModel(m, x, y, u, v);
    // Without the repeated closing vertex this is the number of boundary points, which the flags
    // are counted against further down.
    const int hull = m.HullVertices().GetLength() - 1;
    EXPECT_EQ(m.TriangleCount(), 2 * 60 - 2 - hull);
    ExpectMapsVertices(m, x, y, u, v);
    ExpectSymmetricNeighbours(m);
    int flagged = 0;
    for (int i = 0; i < 60; ++i) flagged += m.OnHull().GetData()[i];
    EXPECT_EQ(flagged, hull);
    // A second fit replaces every member.
    FitModel(m, {1, 5, 2}, {1, 2, 6}, {0, 4, 0}, {0, 0, 3});
    EXPECT_EQ(m.TriangleCount(), 1);
    EXPECT_EQ(m.AffineCoeffs().GetHeight(), 1);
    EXPECT_EQ(m.OnHull().GetLength(), 3);
}

TEST(LKPicewiseAffine, FailuresAndEmptyOperations) {
    LKPicewiseAffine m;
    {
        // The inner scope limits the silence to the fits that fail in the triangulation; output is
        // back to normal after it.
        QuietStdout quiet;
        // Three points on one line span no area. The next two calls fail alike: one has a repeated
        // point, the other just two points.
        EXPECT_EQ(ErrorOf([&] { FitModel(m, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}); }),
                  Msg("Error while triangulating"));
        EXPECT_EQ(ErrorOf([&] { FitModel(m, {0, 1, 2}, {0, 1, 2}, {0, 1, 1}, {0, 1, 1}); }),
                  Msg("Error while triangulating"));
        EXPECT_EQ(ErrorOf([&] { FitModel(m, {0, 1}, {0, 1}, {0, 1}, {0, 2}); }), Msg("Error while triangulating"));
    }
    // The first call has the target x shorter than y, the second the control v shorter than u, so
    // both pairs of vectors are covered.
    EXPECT_EQ(ErrorOf([&] { FitModel(m, {0, 1}, {0, 1, 2}, {0, 1, 0}, {0, 0, 1}); }),
              Msg("Sizes mismatch: Src, Dst"));
    EXPECT_EQ(ErrorOf([&] { FitModel(m, {0, 1, 2}, {0, 1, 2}, {0, 1, 0}, {0, 0}); }),
              Msg("Sizes mismatch: Src, Dst"));

    VectorNT<double> p = Vec<double>({1, 2});
    // Rescaling leaves the parameters as they were, and TransformPoints below leaves its outputs
    // at 7. Callers get no error from either.
    m.RescaleParameters(p, 3);
    EXPECT_EQ(Values(p), (std::vector<double>{1, 2}));
    Array2dT<float> x = Img<float>(2, 1, {1, 2}), u = Img<float>(2, 1, {7, 7});
    m.TransformPoints(x, x, u, u, p);
    EXPECT_EQ(Values(u), (std::vector<double>{7, 7}));
    // These points would make a valid triangle, but the float overload fits nothing. The count of
    // 0 also shows that the failed fits above left no triangles behind.
    m.Fit(Vec<float>({0, 1, 0}), Vec<float>({0, 0, 1}), Vec<float>({0, 1, 0}), Vec<float>({0, 0, 1}), p);
    EXPECT_EQ(m.TriangleCount(), 0);
}

}  // namespace

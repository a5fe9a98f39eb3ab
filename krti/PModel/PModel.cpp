// PHomography (the projective model's bodies) and the piecewise-affine model.
#include "PModel/PModel.h"

#include "Common/Transpose.h"
#include "Common/Triangle.h"
#include "Exception.h"
#include "RegionProperties/ConvexHull.h"
#include "Triangulation/DTRIS2.h"

namespace {

}  // namespace

// ---- PHomography --------------------------------------------------------------------------

void PHomography::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                  Array2dT<float>& yOut, const VectorNT<double>& params) const {
    // Like the other PHomography bodies, this keeps no state: the mapping depends only on the
    // arguments, so one object can serve several parameter vectors.
    HomographyTransformPoints(x, y, xOut, yOut, params);
}
void PHomography::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                              const VectorNT<float>& y2, const VectorNT<double>& weights,
                              VectorNT<double>& params) const {
    // Passing the address of the weights selects the weighted form of the shared fit; the
    // unweighted overloads below pass a null pointer in the same place.
    HomographyFitPoints(x1, y1, x2, y2, &weights, CheckRank, params);
}
void PHomography::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                      const VectorNT<double>& y2, VectorNT<double>& params) const {
    HomographyFitPoints(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void PHomography::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                      const VectorNT<float>& y2, VectorNT<double>& params) const {
    HomographyFitPoints(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void PHomography::RescaleParameters(VectorNT<double>& params, double factor) const {
    HomographyRescale(params, factor);
}
void PHomography::FitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                          const Array2dT<float>& V, Array2dT<float>& P, VectorNT<unsigned char>& M) const {
    HomographyFitRows(X, Y, U, V, P, M);
}

// ---- LKPicewiseAffine -------------------------------------------------------------------

LKPicewiseAffine::LKPicewiseAffine()
    : triangles(Size2d<int>(0, 0), C1),
      triangleNeigh(Size2d<int>(0, 0), C1),
      hullVertices(0),
      onHull(0),
      affineCoeffs(Size2d<int>(0, 0), C1),
      controlX(0),
      controlY(0),
      triangleCount(0) {}

LKPicewiseAffine::~LKPicewiseAffine() {}

// Leaves xOut and yOut exactly as they were. Points are mapped by whoever reads the triangles and
// coefficients through the accessors.
void LKPicewiseAffine::TransformPoints(const Array2dT<float>&, const Array2dT<float>&, Array2dT<float>&,
                                       Array2dT<float>&, const VectorNT<double>&) const {}
void LKPicewiseAffine::FitWeighted(const VectorNT<float>&, const VectorNT<float>&, const VectorNT<float>&,
                                   const VectorNT<float>&, const VectorNT<double>&, VectorNT<double>&) const {}
// Only the double overload builds the model. A call with float points lands here and leaves the
// members of any earlier fit in place.
void LKPicewiseAffine::Fit(const VectorNT<float>&, const VectorNT<float>&, const VectorNT<float>&,
                           const VectorNT<float>&, VectorNT<double>&) const {}
void LKPicewiseAffine::RescaleParameters(VectorNT<double>&, double) const {}

// Needs V to be at least as long as U, which Fit checks beforehand. Both output tables are
// replaced only after the triangulation has succeeded.
int LKPicewiseAffine::Triangulate(const VectorNT<double>& U, const VectorNT<double>& V, Array2dT<int>& tri,
                                  Array2dT<int>& neigh) {
    const int n = U.GetLength();
    // DTRIS2 reads the points interleaved: U {5, 7} and V {1, 2} become {5, 1, 7, 2}.
    CVector2<double> points(2 * n);
    for (int i = 0; i < n; ++i) {
        points[2 * i] = U.GetData()[i];
        points[2 * i + 1] = V.GetData()[i];
    }
    // A triangulation of n points has at most 2n - 5 triangles of three entries each, so 6n is
    // always enough: four points give at most 3 triangles, 9 entries of the 24.
    CVector2<int> vertices(6 * n), neighbours(6 * n);
    int count = 0;
    Require(DTRIS2(n, points, count, vertices, neighbours) == 0, "Error while triangulating");
    // Three entries per triangle: a T-high, 3-wide table, transposed.
    Array2dT<int> byRow(Size2d<int>(3, count), C1), neighByRow(Size2d<int>(3, count), C1);
    for (int t = 0; t < count; ++t)
        for (int k = 0; k < 3; ++k) {
            // DTRIS2 numbers points and triangles from 1, the tables from 0.
            byRow.GetRowData(t)[k] = vertices[3 * t + k] - 1;
            // The same shift leaves a negative boundary entry negative, so a sign test still finds
            // the boundary.
            neighByRow.GetRowData(t)[k] = neighbours[3 * t + k] - 1;
        }
    // Size2d takes the width first, so these are count wide and 3 high, the shape Transpose fills.
    // Afterwards row k holds vertex k of all triangles.
    tri.Init(Size2d<int>(count, 3), C1);
    neigh.Init(Size2d<int>(count, 3), C1);
    Transpose(byRow, tri);
    Transpose(neighByRow, neigh);
    return count;
}

// U and V are triangulated and X and Y are only carried along, so each map leads from (U, V) back
// to (X, Y).
void LKPicewiseAffine::Fit(const VectorNT<double>& X, const VectorNT<double>& Y, const VectorNT<double>& U,
                           const VectorNT<double>& V, VectorNT<double>&) const {
    const int n = U.GetLength();
    // The source points are read at vertex indices: they must match the control points.
    Require(V.GetLength() == n && X.GetLength() == n && Y.GetLength() == n, "Sizes mismatch: Src, Dst");
    // The model keeps its own copies, so the control points stay available after the caller's
    // vectors are gone.
    controlX.Init(n);
    controlY.Init(n);
    for (int i = 0; i < n; ++i) {
        controlX.GetData()[i] = U.GetData()[i];
        controlY.GetData()[i] = V.GetData()[i];
    }
    // This has to come before the coefficients, whose table is sized by the triangle count and
    // filled through the vertex indices.
    triangleCount = Triangulate(U, V, triangles, triangleNeigh);

    affineCoeffs.Init(Size2d<int>(6, triangleCount), C1);
    const double* x = X.GetData();
    const double* y = Y.GetData();
    const double* u = U.GetData();
    const double* v = V.GetData();
    for (int t = 0; t < triangleCount; ++t) {
        // The three corners sit in three rows of the table at the same column t. Their values
        // index all four input vectors, hence the length check at the top.
        const int i0 = triangles.GetRowData(0)[t], i1 = triangles.GetRowData(1)[t], i2 = triangles.GetRowData(2)[t];
        const double px[3] = {x[i0], x[i1], x[i2]};
        const double py[3] = {y[i0], y[i1], y[i2]};
        const double pu[3] = {u[i0], u[i1], u[i2]};
        const double pv[3] = {v[i0], v[i1], v[i2]};
        // Row t receives the map of triangle t. If the sources are the control points shifted by
        // 10 in x, each row is (1, 0, 10, 0, 1, 0) up to rounding.
        TriangleAffineCoeffs(px, py, pu, pv, affineCoeffs.GetRowData(t));
    }

    // Yields indices into U and V, not coordinates, so the outline is looked up below before the
    // line test.
    ConvexHull(U, V, hullVertices);
    const int L = hullVertices.GetLength();
    CVector2<double> hx(L), hy(L);
    for (int j = 0; j < L; ++j) {
        hx[j] = u[hullVertices.GetData()[j]];
        hy[j] = v[hullVertices.GetData()[j]];
    }
    onHull.Init(n);
    // All control points are tested, not just the hull's vertices: with corners (0,0), (4,0),
    // (4,4), (0,4), the extra point (2,0) lies on an edge and gets 1, while (2,1) gets 0.
    for (int i = 0; i < n; ++i) onHull.GetData()[i] = IsCollinearWithChain(hx, hy, u[i], v[i]) ? 1 : 0;
}

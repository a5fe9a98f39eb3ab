// Point-fitted models without alignment operations.
//
// PHomography: the eight-parameter projective model of LKHomography (same mapping,
//   fits, rescaling and per-row fit) as a plain ParametrizedModel.
//   FitRows (X, Y, U, V, P, M): one homography per row of four float images of one
//   size (w points per row); P (8 wide, h high) row k receives p0 .. p7 of row k; M
//   (h entries, 255 = fit the row) is cleared for rows not selected or whose normal
//   matrix has |det| < 2^-23, whose parameters are then 0.
//
// LKPicewiseAffine: the piecewise-affine model. Fit (double) triangulates the target
//   points (the control points, U and V) by Delaunay triangulation and keeps, per
//   triangle, the affine map from control-point coordinates (u, v) to source
//   coordinates (x, y), with the triangles' neighbour table, the convex hull of the
//   control points and a flag per control point telling whether it lies on the
//   line of a hull edge (within 2^-23). The parameter vector is neither read nor
//   written; the other fits, the transform and the rescaling do nothing.
//   Members (0-based indices, read by the spatial transform that stores the model):
//     Triangles()        int, width = triangle count, height 3: (t, k) = vertex k of t
//     TriangleNeigh()    int, same shape: (t, k) = the triangle across the edge from
//                        vertex k to vertex k + 1 (mod 3), negative on the boundary
//     HullVertices()     int vector, the hull's vertex indices as a closed list
//     OnHull()           int vector of n flags
//     AffineCoeffs()     double, width 6, height = triangle count: row t = (a, b, c,
//                        d, e, f) with x = a u + b v + c, y = d u + e v + f
//     ControlX(), ControlY()  copies of U and V
//     TriangleCount()
//   Failures: "Error while triangulating" (fewer than three points, two equal
//   points, all on one line, NaN), "Input points cannot be colinear", "Sizes
//   mismatch: Src, Dst" when Y, U or V does not have X's length. A failed fit leaves
//   the members partly replaced; fit again or destroy the model.
#ifndef KRT_PMODEL_PMODEL_H
#define KRT_PMODEL_PMODEL_H

#include "LK/LKModel.h"

class PHomography : public ParametrizedModel {
public:
    using ParametrizedModel::Fit;
    int GetNumberOfParameters() const override { return 8; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;
    virtual void FitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                         const Array2dT<float>& V, Array2dT<float>& P, VectorNT<unsigned char>& M) const;
};

class LKPicewiseAffine : public ParametrizedModel {
public:
    using ParametrizedModel::Fit;
    LKPicewiseAffine();
    ~LKPicewiseAffine() override;
    int GetNumberOfParameters() const override { return 30; }
    void TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                         Array2dT<float>& yOut, const VectorNT<double>& params) const override;
    void FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                     const VectorNT<float>& y2, const VectorNT<double>& weights,
                     VectorNT<double>& params) const override;
    // Fills the members (mutable: the interface keeps its fits const).
    void Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
             const VectorNT<double>& y2, VectorNT<double>& params) const override;
    void Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
             const VectorNT<float>& y2, VectorNT<double>& params) const override;
    void RescaleParameters(VectorNT<double>& params, double factor) const override;

    const Array2dT<int>& Triangles() const { return triangles; }
    const Array2dT<int>& TriangleNeigh() const { return triangleNeigh; }
    const VectorNT<int>& HullVertices() const { return hullVertices; }
    const VectorNT<int>& OnHull() const { return onHull; }
    const Array2dT<double>& AffineCoeffs() const { return affineCoeffs; }
    const VectorNT<double>& ControlX() const { return controlX; }
    const VectorNT<double>& ControlY() const { return controlY; }
    int TriangleCount() const { return triangleCount; }

private:
    // Triangulates (U, V) into the two tables; returns the triangle count.
    static int Triangulate(const VectorNT<double>& U, const VectorNT<double>& V, Array2dT<int>& triangles,
                           Array2dT<int>& triangleNeigh);

    mutable Array2dT<int> triangles;
    mutable Array2dT<int> triangleNeigh;
    mutable VectorNT<int> hullVertices;
    mutable VectorNT<int> onHull;
    mutable Array2dT<double> affineCoeffs;
    mutable VectorNT<double> controlX;
    mutable VectorNT<double> controlY;
    mutable int triangleCount;
};

#endif  // KRT_PMODEL_PMODEL_H

// CPiecewiseAffineTForm: the plane mapped through a triangulation of control points;
// each triangle carries its own affine map and a point outside every triangle (or with
// a NaN coordinate) maps to (NaN, NaN). Kind 7.
//
// Fields: controlX, controlY (V vertices); triangles and neighbours (int, width T,
// height 3, zero-based; neighbour row k lies across the edge from vertex k to vertex
// k + 1 mod 3, negative for none); affineData (width 6, height T: row t maps (p, q)
// to (p a0 + q a1 + a2, p a3 + q a4 + a5)); isForward: the direction the triangulation
// defines. The other direction fails with "Function handler is empty".
//
// The constructor checks that the tables fit ("Sizes mismatch", "Triangle list must
// match the number of vertices", "Triangle neighbours must match the number of
// triangles", "Wrong size"), so a mapping never fails half-way; the search is the
// bounded walk of FindTriangle, starting at the triangle of the last point found.
// WriteTForm writes nothing (fitted models write this kind's struct).
#ifndef KRT_COMMON_TFORM_PIECEWISEAFFINETFORM_H
#define KRT_COMMON_TFORM_PIECEWISEAFFINETFORM_H

#include "ArrayNT.h"
#include "Common/TForm/TForm.h"
#include "VectorNT.h"

class CPiecewiseAffineTForm : public CTForm {
public:
    CPiecewiseAffineTForm(const VectorNT<double>& controlX, const VectorNT<double>& controlY,
                          const Array2dT<int>& triangles, const Array2dT<int>& neighbours,
                          const Array2dT<double>& affineData, bool isForward);
    void SetParameters() const;
    void Forward(const double* source, double* destination, int count) const override;
    void Inverse(const double* source, double* destination, int count) const override;
    void CreateInverse(AutoPtr<CTForm>& result) const override;
    bool HasForward() const override { return isForward; }
    bool HasInverse() const override { return !isForward; }
    void WriteTForm(AutoPtr<myStructArray>&) const override {}
    void ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                     int inDims, int outDims) const override;

private:
    VectorNT<double> controlX;
    VectorNT<double> controlY;
    Array2dT<int> triangles;
    Array2dT<int> neighbours;
    Array2dT<double> affineData;
    bool isForward;
};

#endif  // KRT_COMMON_TFORM_PIECEWISEAFFINETFORM_H

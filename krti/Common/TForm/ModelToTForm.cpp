/*
 * Writes the parameters of a fitted two-dimensional model into a tform struct: counts in fields 0
 * and 1, function names in 2 and 3, tdata in 4. ModelToTForm fills in the counts, checks the
 * parameter length and chooses a writer by model code. Matrix models store T and its inverse,
 * polynomial models one coefficient matrix, and the piecewise model a struct of tables. The
 * inverse names written here are the ones ParseTForm looks up to choose a transform class, so the
 * two have to stay in step.
 */
#include "Common/TForm/ModelToTForm.h"

#include <cmath>
#include <cstring>

#include "Common/TForm/AffineTForm.h"
#include "Exception.h"
#include "PModel/PModel.h"
#include "TypesConversion/CreateMyNdArray.h"
#include "TypesConversion/GetValue.h"

namespace {

// values must hold rows * cols doubles in column order, as they are copied without rearranging.
AutoPtr<myArray> ModelToTFormMatrix(int rows, int cols, const double* values) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(rows, cols), MyType(mtDouble), false);
    const size_t n = static_cast<size_t>(rows) * cols;
    if (n > 0) std::memcpy(a->GetPr(), values, sizeof(double) * n);
    return a;
}

void ModelToTFormMatrixKind(int code, const double* p, AutoPtr<myStructArray>& tform) {
    // T column-major: T(i, j) at [j * 3 + i], [u v 1] = [x y 1] * T.
    std::vector<double> T(9, 0.0);
    if (code == 4 || code == 5) {
        // The factor is pi / 180, so p[0] is an angle in degrees. Example for code 4 with p = {90,
        // 2, 5, 7}: sc is about 0 and ss is 2, which gives u = 2y + 5 and v = -2x + 7, so (3, 1)
        // maps to (7, 1).
        const double theta = p[0] * 0.017453292519943295;
        const double s = p[1];
        // b multiplies the x row of T only, so a value of -1 mirrors x before the rotation. Code 4
        // has just four parameters, so p[4] must not be read for it.
        const double b = code == 5 ? p[4] : 1.0;
        const double sc = s * std::cos(theta), ss = s * std::sin(theta);
        T[0] = b * sc;   // T(1,1)
        T[3] = -b * ss;  // T(1,2)
        T[1] = ss;       // T(2,1)
        T[4] = sc;       // T(2,2)
        T[2] = p[2];     // T(3,1)
        T[5] = p[3];     // T(3,2)
        T[8] = 1.0;
    } else {
        // The parameters fill T column by column: u = x * p[0] + y * p[1] + p[2], and v uses p[3]
        // to p[5] in the same way.
        for (int i = 0; i < 3; ++i) {
            T[i] = p[i];
            T[3 + i] = p[3 + i];
        }
        // The third column gives the divisor x * p[6] + y * p[7] + 1 of a projective map; for an
        // affine one it stays 0, 0, 1.
        T[6] = code == 7 ? p[6] : 0.0;
        T[7] = code == 7 ? p[7] : 0.0;
        T[8] = 1.0;
    }
    std::vector<double> inverse;
    InvertTFormMatrix(T, 3, inverse);
    unsigned dims[2] = {1u, 1u};
    const char* names[2] = {"T", "Tinv"};
    AutoPtr<myStructArray> tdata = CreateMyStructArray(2, dims, 2, names);
    tform->SetField(0, 4, tdata);
    tdata->SetField(0, 0, ModelToTFormMatrix(3, 3, T.data()));
    tdata->SetField(0, 1, ModelToTFormMatrix(3, 3, inverse.data()));
    const bool projective = code == 7;
    tform->SetField(0, 2, CreateMyString(projective ? "fwd_projective" : "fwd_affine"));
    tform->SetField(0, 3, CreateMyString(projective ? "inv_projective" : "inv_affine"));
}

// An int table (width = entries of a column, height = columns) as a double matrix plus
// an offset. A negative index (no neighbour, whatever code the triangulation gave it)
// is written as 0, the one-based "none".
AutoPtr<myArray> ModelToTFormIndexMatrix(const Array2dT<int>& table, int rows, int cols, double offset) {
    AutoPtr<myArray> a = CreateMyMatrix(Size2d<int>(rows, cols), MyType(mtDouble), false);
    double* d = static_cast<double*>(a->GetPr());
    for (int c = 0; c < cols; ++c) {
        const int* row = table.GetRowData(c);
        // With offset 1, index 0 becomes 1 and index 4 becomes 5, while -1 becomes 0.
        for (int r = 0; r < rows; ++r) d[static_cast<size_t>(c) * rows + r] = row[r] < 0 ? 0.0 : row[r] + offset;
    }
    return a;
}

void ModelToTFormPiecewise(const AutoPtr<ParametrizedModel>& model, AutoPtr<myStructArray>& tform) {
    // The order fixes the field numbers used below, and ParseTFormPiecewise expects the same six
    // names in the same order.
    static const char* names[6] = {"Triangles",    "ControlPoints", "OnHull", "ConvexHullVertices",
                                   "TriangleNeigh", "PiecewiseLinearTData"};
    unsigned dims[2] = {1u, 1u};
    AutoPtr<myStructArray> tdata = CreateMyStructArray(2, dims, 6, names);
    tform->SetField(0, 4, tdata);
    AutoPtr<LKPicewiseAffine> pw(model);
    // The width of the table is the number of triangles, and each of its three rows holds one
    // corner of all of them.
    const int m = pw->Triangles().roiWidth;
    const int n = pw->ControlX().GetLength();
    tdata->SetField(0, 0, ModelToTFormIndexMatrix(pw->Triangles(), m, 3, 1.0));
    AutoPtr<myArray> points = CreateMyMatrix(Size2d<int>(n, 2), MyType(mtDouble), false);
    if (n > 0) {
        double* d = static_cast<double*>(points->GetPr());
        // All x values fill the first column and all y values the second: with n = 4, y starts at
        // element 4.
        std::memcpy(d, pw->ControlX().GetData(), sizeof(double) * n);
        std::memcpy(d + n, pw->ControlY().GetData(), sizeof(double) * n);
    }
    tdata->SetField(0, 1, points);
    // Offset 0 keeps these values as they are, while the vertex and triangle indices around them
    // get 1 to become one-based.
    tdata->SetField(0, 2, ModelToTFormIndexMatrix(pw->OnHull(), pw->OnHull().GetLength(), 1, 0.0));
    tdata->SetField(0, 3, ModelToTFormIndexMatrix(pw->HullVertices(), pw->HullVertices().GetLength(), 1, 1.0));
    tdata->SetField(0, 4, ModelToTFormIndexMatrix(pw->TriangleNeigh(), m, 3, 1.0));
    CVector2<int> blockDims(3);
    blockDims[0] = 3;
    blockDims[1] = 2;
    blockDims[2] = m;
    AutoPtr<myArray> blocks = CreateMyNdArray(blockDims, MyType(mtDouble), false);
    double* b = static_cast<double*>(blocks->GetPr());
    // A page of the 3 x 2 x m array is six consecutive doubles, so triangle t starts at t * 6; its
    // first three coefficients form column one and the next three column two.
    for (int t = 0; t < m; ++t) std::memcpy(b + static_cast<size_t>(t) * 6, pw->AffineCoeffs().GetRowData(t), sizeof(double) * 6);
    tdata->SetField(0, 5, blocks);
    tform->SetField(0, 3, CreateMyString("inv_piecewiselinear"));
}

}  // namespace

void ModelToTForm(const AutoPtr<ParametrizedModel>& model, int modelType, const VectorNT<double>& parameters,
                  AutoPtr<myStructArray>& tform) {
    Require(tform.Get() != nullptr, "pointer was not initialized.");
    for (int f = 0; f < 2; ++f) {
        AutoPtr<myArray> two = CreateMyVector(1, MyType(mtDouble), false);
        SetValue<double>(two, 2.0, 0);
        tform->SetField(0, f, two);
    }
    const double* p = parameters.GetData();
    switch (modelType) {
        case 4:
        case 5:
        case 6:
        case 7: {
            static const int needed[4] = {4, 5, 6, 8};
            // Checked before p is read. Code 7, for example, looks up needed[3] and asks for 8
            // values; longer vectors are accepted and the rest is ignored.
            Require(parameters.GetLength() >= needed[modelType - 4], "Sizes mismatch");
            ModelToTFormMatrixKind(modelType, p, tform);
            return;
        }
        case 9:
        case 10:
        case 11: {
            // K is the number of terms of a polynomial in two variables of degree 2, 3 or 4. Code
            // 9 needs 12 values: the first 6 become column one and the next 6 column two.
            const int K = modelType == 9 ? 6 : (modelType == 10 ? 10 : 15);
            Require(parameters.GetLength() >= 2 * K, "Sizes mismatch");
            tform->SetField(0, 4, ModelToTFormMatrix(K, 2, p));
            tform->SetField(0, 3, CreateMyString("inv_polynomial"));
            return;
        }
        case 12: ModelToTFormPiecewise(model, tform); return;
        default: Fail("Unsupported value");
    }
}

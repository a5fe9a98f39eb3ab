// Affine model: u = a x + b y + c, v = d x + e y + f, P = (a, b, c, d, e, f).
// Point fits solve the 2n x 6 system by QR; the per-row fits assemble the 6 x 6
// normal equations of every row from per-row sums and solve them in one batch.
#include <cstring>

#include "Common/LinearSolver.h"
#include "Common/Transpose.h"
#include "Common/VectorBlock.h"
#include "GeoTrans/GeoTrans.h"
#include "LK/LKModel.h"
#include "LK/LKShared.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiStats.h"

namespace {

// Shared body of FitWeighted and of both Fit overloads; a null weights pointer means weight 1 for
// every point. Point i fills two rows of the design matrix, row i for u and row n + i for v, so
// the first n entries of b are x targets and the last n are y targets. The result is in absolute
// form, where the identity is (1, 0, 0, 0, 1, 0), while Warp and UpdateParameters read the
// relative form that MakeRelative makes.
template <class T>
void AffineFitAny(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                  const VectorNT<double>* weights, bool checkRank, VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequire(params.GetLength() == 6, "Input sizes mismatch");
    const int n = x1.GetLength();
    if (weights) LKRequire(weights->GetLength() == n, "Sizes mismatch: Src, Dst");
    // The width comes first: 6 columns by 2n rows. Three points that are not on one line already
    // give the six equations needed.
    Array2dT<double> A(Size2d<int>(6, 2 * n), C1);
    VectorNT<double> b(2 * n);
    for (int i = 0; i < n; ++i) {
        const double x = x1.GetData()[i], y = y1.GetData()[i];
        const double w = weights ? weights->GetData()[i] : 1.0;
        double* ru = A.GetRowData(i);
        double* rv = A.GetRowData(n + i);
        // The weight multiplies a design row and its target alike, so the squared residual counts
        // w * w times: weight 2 makes a point count four times, and weight 0 turns both of its
        // rows into zeros.
        ru[0] = x * w; ru[1] = y * w; ru[2] = w; ru[3] = 0.0; ru[4] = 0.0; ru[5] = 0.0;
        rv[0] = 0.0; rv[1] = 0.0; rv[2] = 0.0; rv[3] = x * w; rv[4] = y * w; rv[5] = w;
        b.GetData()[i] = static_cast<double>(x2.GetData()[i]) * w;
        b.GetData()[n + i] = static_cast<double>(y2.GetData()[i]) * w;
    }
    LKSolveDesign(A, b, params, checkRank, "At least 6 linearly-independent point are needed.");
}

// Expects p in relative form and adds the 1 back on the diagonal itself, so passing the direct
// result of a fit would count the identity twice.
template <class T>
void AffineWarp(const LKModel& model, const Array2dT<T>& src, Array2dT<T>& dst, const double* p) {
    const double cx = model.OffsetX, cy = model.OffsetY;
    // Pixel (i, j) stands for the point (i + cx, j + cy), so the linear part applied to the offset
    // moves into the shift. With p all zero and offsets (10, 20), m is {1, 0, 10, 0, 1, 20} and
    // pixel (0, 0) maps to (10, 20).
    const double m[6] = {1.0 + p[0], p[1], (1.0 + p[0]) * cx + p[1] * cy + p[2],
                         p[3],       1.0 + p[4], p[3] * cx + (1.0 + p[4]) * cy + p[5]};
    double inverse[6];
    InvertAffineCoeffs(m, inverse);
    const double zero[2] = {0.0, 0.0};
    WarpAffineImage(src, dst, inverse, zero, 2);
}

// Row r of a table as a vector view.
VectorNT<float> AffineTableRow(const Array2dT<float>& table, int r) {
    // The row fits write their sums through this view, so it has to refer to the table's own
    // memory, not to a copy.
    VectorNT<float> view;
    table.GetRoiView(Roi2d<int>(0, r, table.GetWidth(), 1), view);
    return view;
}

// A table row holds one matrix entry for the whole batch, one column per system, so a single copy
// sets that entry in all h systems.
void AffineCopyRow(Array2dT<float>& table, int to, int from) {
    std::memcpy(table.GetRowData(to), table.GetRowData(from), sizeof(float) * table.GetWidth());
}

// The repeated entries of the block-diagonal normal matrices.
void AffineCompleteNormals(Array2dT<float>& N) {
    // Table row 6 * i + j is entry (i, j). These three mirror the upper triangle of the first 3 x
    // 3 block: 13 = (2, 1) comes from 8 = (1, 2). They must precede the block copy below, which
    // reads rows 6, 12 and 13.
    AffineCopyRow(N, 6, 1);
    AffineCopyRow(N, 12, 2);
    AffineCopyRow(N, 13, 8);
    const int copies[9][2] = {{21, 0}, {22, 1}, {23, 2}, {27, 6}, {28, 7}, {29, 8}, {33, 12}, {34, 13}, {35, 14}};
    // Entry (i + 3, j + 3) equals (i, j), because u and v share the same x, y, 1 columns: 21 = (3,
    // 3) comes from 0. The two off-diagonal blocks are not touched and keep the zeros the caller
    // has set.
    for (const auto& c : copies) AffineCopyRow(N, c[0], c[1]);
}

}  // namespace

void LKAffine::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                               Array2dT<float>& yOut, const VectorNT<double>& params) const {
    LKRequireSameSize(x, y, xOut, yOut);
    for (int i = 0; i < x.GetHeight(); ++i) {
        VectorNT<float> xi, yi, ui, vi;
        const Roi2d<int> row(0, i, x.GetWidth(), 1);
        x.GetRoiView(row, xi);
        y.GetRoiView(row, yi);
        xOut.GetRoiView(row, ui);
        yOut.GetRoiView(row, vi);
        AffineTransformPoints(params, xi, yi, ui, vi);
    }
}

void LKAffine::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                           const VectorNT<float>& y2, const VectorNT<double>& weights,
                           VectorNT<double>& params) const {
    AffineFitAny(x1, y1, x2, y2, &weights, CheckRank, params);
}
void LKAffine::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                   const VectorNT<double>& y2, VectorNT<double>& params) const {
    AffineFitAny(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void LKAffine::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                   const VectorNT<float>& y2, VectorNT<double>& params) const {
    AffineFitAny(x1, y1, x2, y2, nullptr, CheckRank, params);
}

// When coordinates grow by the factor, the linear part stays and the shifts grow with them: c = 3
// with factor 2 becomes 6. The diagonal is not touched, so this works for the absolute and the
// relative form.
void LKAffine::RescaleParameters(VectorNT<double>& params, double factor) const {
    LKRequireParams(params, 6);
    params.GetData()[2] *= factor;
    params.GetData()[5] *= factor;
}

// The new model is default-constructed, so the CheckRank, OffsetX and OffsetY values of this one
// do not carry over. The caller owns the returned object.
LKModel* LKAffine::CreateNew() const { return new LKAffine(); }

// The columns run down the matrix, not along it as the parameters do: they belong to a, d, b, e,
// c, f. UpdateParameters reads its increment in this order, so the two must change together.
void LKAffine::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    LKFillJacobianCell(jacobian, 0, 0, size, [](float x, float) { return x; });
    LKFillJacobianCell(jacobian, 1, 0, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 1, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 1, size, [](float x, float) { return x; });
    LKFillJacobianCell(jacobian, 0, 2, size, [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 1, 2, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 3, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 3, size, [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 0, 4, size, [](float, float) { return 1.0f; });
    LKFillJacobianCell(jacobian, 1, 4, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 5, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 5, size, [](float, float) { return 1.0f; });
}

void LKAffine::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                    const VectorNT<double>& params) const {
    LKRequireParams(params, 6);
    AffineWarp(*this, src, dst, params.GetData());
}
void LKAffine::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                    const VectorNT<double>& params) const {
    LKRequireParams(params, 6);
    AffineWarp(*this, src, dst, params.GetData());
}
void LKAffine::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const {
    AffineWarp(*this, src, dst, params);
}

// Composes the current mapping with the inverse of the increment's mapping, M(p) * M(d)^-1. For
// pure shifts this subtracts: p[2] = 5 and d[4] = 2 give p[2] = 3. The increment's matrix must be
// invertible. Both inputs are copied into matrices before p is written.
void LKAffine::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    LKRequireParams(params, 6);
    LKRequire(increment.GetLength() >= 6, "Input sizes mismatch");
    const double* d = increment.GetData();
    double* p = params.GetData();
    Array2dT<double> M(Size2d<int>(3, 3), C1), Mi(Size2d<int>(3, 3), C1), B(Size2d<int>(3, 3), C1),
        C(Size2d<int>(3, 3), C1);
    // The increment arrives in Jacobian column order, hence d[2] at (0, 1) and d[1] at (1, 0);
    // params below are in row order.
    const double m[9] = {1.0 + d[0], d[2], d[4], d[1], 1.0 + d[3], d[5], 0.0, 0.0, 1.0};
    const double b[9] = {1.0 + p[0], p[1], p[2], p[3], 1.0 + p[4], p[5], 0.0, 0.0, 1.0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            M.GetRowData(r)[c] = m[3 * r + c];
            B.GetRowData(r)[c] = b[3 * r + c];
        }
    InvertMatrix(M, Mi);
    MultiplyMatrices(B, Mi, C);
    // The last row of the product of two affine matrices is 0, 0, 1, so the first two rows hold
    // everything: k = 5 reads row 1, column 2.
    for (int k = 0; k < 6; ++k) p[k] = C.GetRowData(k / 3)[k % 3];
    p[0] -= 1.0;
    p[4] -= 1.0;
}

// Turns the absolute form of the fits into the relative form of the alignment, where the identity
// is all zeros. It keeps no record of the form, so a second call subtracts 1 again; MakeAbsolute
// undoes one call.
void LKAffine::MakeRelative(VectorNT<double>& params) const {
    LKRequireParams(params, 6);
    params.GetData()[0] -= 1.0;
    params.GetData()[4] -= 1.0;
}
void LKAffine::MakeAbsolute(VectorNT<double>& params) const {
    LKRequireParams(params, 6);
    params.GetData()[0] += 1.0;
    params.GetData()[4] += 1.0;
}

// Each image row is a separate fit with its own six parameters, in absolute form. X, Y hold the
// source points and U, V the targets.
void LKAffine::FitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                       const Array2dT<float>& V, Array2dT<float>& R, VectorNT<unsigned char>& M) const {
    LKRequireSameSize(X, Y, U, V, "sizes mismatch");
    const int h = X.GetHeight();
    Array2dT<float> N(Size2d<int>(h, 36), C1), b(Size2d<int>(h, 6), C1), S(Size2d<int>(h, 6), C1);
    // The entries that couple (a, b, c) with (d, e, f) are never written below, so they depend on
    // this fill.
    N.Set(0.0f);
    VectorNT<float> row;
    row = AffineTableRow(N, 0); DotProdRows(X, X, row);
    row = AffineTableRow(N, 1); DotProdRows(X, Y, row);
    row = AffineTableRow(N, 2); LKCheckIpp(ippiSumRows(X, row));
    row = AffineTableRow(N, 7); DotProdRows(Y, Y, row);
    row = AffineTableRow(N, 8); LKCheckIpp(ippiSumRows(Y, row));
    // Entry (2, 2) sums 1 * 1 over the row, which is the number of points.
    row = AffineTableRow(N, 14); row.Set(static_cast<float>(X.GetWidth()));
    AffineCompleteNormals(N);
    row = AffineTableRow(b, 0); DotProdRows(X, U, row);
    row = AffineTableRow(b, 1); DotProdRows(Y, U, row);
    row = AffineTableRow(b, 2); LKCheckIpp(ippiSumRows(U, row));
    row = AffineTableRow(b, 3); DotProdRows(X, V, row);
    row = AffineTableRow(b, 4); DotProdRows(Y, V, row);
    row = AffineTableRow(b, 5); LKCheckIpp(ippiSumRows(V, row));
    SolveBlocksMasked(Size2d<int>(6, 6), N, b, S, M);
    // The solver's table has one column per system; the transpose gives R one row per image row.
    Transpose(S, R);
}

// Same layout as FitRows, with Q as a factor in every sum. Q enters once, so a weight of 2 counts
// a point twice here, while in FitWeighted it counts four times. The last argument is not read,
// and no mask is reported.
void LKAffine::FitRowsWeighted(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                               const Array2dT<float>& V, const Array2dT<float>& Q, Array2dT<float>& R,
                               const Array2dT<float>&) const {
    LKRequireSameSize(X, Y, U, V, "sizes mismatch");
    LKRequire(Q.GetRoiSize() == X.GetRoiSize(), "sizes mismatch");
    const int h = X.GetHeight();
    Array2dT<float> N(Size2d<int>(h, 36), C1), b(Size2d<int>(h, 6), C1), S(Size2d<int>(h, 6), C1);
    N.Set(0.0f);
    VectorNT<float> row;
    row = AffineTableRow(N, 0); DotProdRows(Q, X, X, row);
    row = AffineTableRow(N, 1); DotProdRows(Q, X, Y, row);
    row = AffineTableRow(N, 2); DotProdRows(Q, X, row);
    row = AffineTableRow(N, 7); DotProdRows(Q, Y, Y, row);
    row = AffineTableRow(N, 8); DotProdRows(Q, Y, row);
    // The sum of the weights takes the place of the point count.
    row = AffineTableRow(N, 14); LKCheckIpp(ippiSumRows(Q, row));
    AffineCompleteNormals(N);
    row = AffineTableRow(b, 0); DotProdRows(Q, X, U, row);
    row = AffineTableRow(b, 1); DotProdRows(Q, Y, U, row);
    row = AffineTableRow(b, 2); DotProdRows(Q, U, row);
    row = AffineTableRow(b, 3); DotProdRows(Q, X, V, row);
    row = AffineTableRow(b, 4); DotProdRows(Q, Y, V, row);
    row = AffineTableRow(b, 5); DotProdRows(Q, V, row);
    SolveBlocks(Size2d<int>(6, 6), N, b, S);
    Transpose(S, R);
}

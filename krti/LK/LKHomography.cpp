// Projective model: H = [p0 p1 p2; p3 p4 p5; p6 p7 1], u = (p0 x + p1 y + p2) / w,
// v = (p3 x + p4 y + p5) / w, w = p6 x + p7 y + 1. The point fits are the direct
// linear method with the ninth entry fixed at 1 (no normalisation), solved by QR;
// the per-row fit assembles the 8 x 8 normal equations of every row from per-row
// sums (products in single precision, sums in double) and solves them in one
// masked batch. PHomography shares these bodies.
#include <cstring>

#include "Common/LinearSolver.h"
#include "Common/Transpose.h"
#include "Common/VectorBlock.h"
#include "GeoTrans/GeoTrans.h"
#include "LK/LKModel.h"
#include "LK/LKShared.h"
#include "NIPPEXT/NIppExt.h"
#include "NIPPI/NIppiArithC.h"
#include "NIPPI/NIppiConvert.h"
#include "NIPPI/NIppiStats.h"

// Multiplying u = (p0 x + p1 y + p2) / w by w makes the problem linear: p0 x + p1 y + p2 - u x p6
// - u y p7 = u, and likewise for v. Row i holds the u equation of point i and row n + i its v
// equation. What is minimised is therefore the residual times w, not the distance in the image.
// The result is in absolute form, with 1 on the diagonal for the identity.
template <class T>
void HomographyFitPoints(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                         const VectorNT<double>* weights, bool checkRank, VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequire(params.GetLength() == 8, "Input sizes mismatch");
    const int n = x1.GetLength();
    if (weights) LKRequire(weights->GetLength() == n, "Sizes mismatch: Src, Dst");
    // Eight columns by 2n rows; four points in general position give the eight equations needed.
    Array2dT<double> A(Size2d<int>(8, 2 * n), C1);
    VectorNT<double> b(2 * n);
    for (int i = 0; i < n; ++i) {
        const double x = x1.GetData()[i], y = y1.GetData()[i];
        const double u = x2.GetData()[i], v = y2.GetData()[i];
        const double w = weights ? weights->GetData()[i] : 1.0;
        const double ru[8] = {x, y, 1.0, 0.0, 0.0, 0.0, x * (0.0 - u), y * (0.0 - u)};
        const double rv[8] = {0.0, 0.0, 0.0, x, y, 1.0, x * (0.0 - v), y * (0.0 - v)};
        for (int k = 0; k < 8; ++k) {
            // The weight scales the row and its target together, so the squared residual counts w
            // * w times. Without weights the values are stored unmultiplied.
            A.GetRowData(i)[k] = weights ? ru[k] * w : ru[k];
            A.GetRowData(n + i)[k] = weights ? rv[k] * w : rv[k];
        }
        b.GetData()[i] = weights ? u * w : u;
        b.GetData()[n + i] = weights ? v * w : v;
    }
    LKSolveDesign(A, b, params, checkRank, "At least 8 linearly-independent point are needed.");
}
// The template body lives in this source file, so other sources can link only against the types
// instantiated here, float and double.
template void HomographyFitPoints<float>(const VectorNT<float>&, const VectorNT<float>&, const VectorNT<float>&,
                                         const VectorNT<float>&, const VectorNT<double>*, bool, VectorNT<double>&);
template void HomographyFitPoints<double>(const VectorNT<double>&, const VectorNT<double>&, const VectorNT<double>&,
                                          const VectorNT<double>&, const VectorNT<double>*, bool,
                                          VectorNT<double>&);

void HomographyTransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                               Array2dT<float>& yOut, const VectorNT<double>& params) {
    LKRequireSameSize(x, y, xOut, yOut);
    // Each image row is handed on as four vector views, so the results land directly in xOut and
    // yOut.
    for (int i = 0; i < x.GetHeight(); ++i) {
        VectorNT<float> xi, yi, ui, vi;
        const Roi2d<int> row(0, i, x.GetWidth(), 1);
        x.GetRoiView(row, xi);
        y.GetRoiView(row, yi);
        xOut.GetRoiView(row, ui);
        yOut.GetRoiView(row, vi);
        ProjectiveTransformPoints(params, xi, yi, ui, vi);
    }
}

// The same mapping for coordinates multiplied by the factor: the shifts scale by
// it, the perspective row by its inverse.
void HomographyRescale(VectorNT<double>& params, double factor) {
    LKRequireParams(params, 8);
    double* p = params.GetData();
    p[2] *= factor;
    p[5] *= factor;
    // The product p6 x has to stay the same for w to stay the same: if x doubles, p6 halves. The
    // factor must not be 0.
    p[6] /= factor;
    p[7] /= factor;
}

namespace {

// The row fit writes its sums through this view, and later code adds to the same rows through
// GetRowData, so the view has to share the table's memory.
VectorNT<double> HomographyTableRow(const Array2dT<double>& table, int r) {
    VectorNT<double> view;
    table.GetRoiView(Roi2d<int>(0, r, table.GetWidth(), 1), view);
    return view;
}

// One table row is one matrix entry for all systems of the batch, so this copies the entry in
// every system at once.
void HomographyCopyRow(Array2dT<double>& table, int to, int from) {
    std::memcpy(table.GetRowData(to), table.GetRowData(from), sizeof(double) * table.GetWidth());
}

// row r += the per-row sum of a b c d (scratch holds h doubles).
void HomographyAddRows4(Array2dT<double>& table, int r, const Array2dT<float>& a, const Array2dT<float>& b,
                        const Array2dT<float>& c, const Array2dT<float>& d, VectorNT<double>& scratch) {
    // The scratch vector is overwritten by this call and then added, so the table row must already
    // hold its first term.
    DotProdRows(a, b, c, d, scratch);
    double* out = table.GetRowData(r);
    for (int k = 0; k < table.GetWidth(); ++k) out[k] += scratch.GetData()[k];
}

// Expects p in relative form and adds the 1 back to p[0] and p[4] itself. A raw pointer carries no
// length, so the caller has to supply eight values.
template <class T>
void HomographyWarp(const LKModel& model, const Array2dT<T>& src, Array2dT<T>& dst, const double* p) {
    const double cx = model.OffsetX, cy = model.OffsetY;
    const double m[9] = {1.0 + p[0], p[1], (1.0 + p[0]) * cx + p[1] * cy + p[2],
                         p[3], 1.0 + p[4], p[3] * cx + (1.0 + p[4]) * cy + p[5],
                         p[6], p[7], 1.0};
    double inverse[9];
    InvertPerspectiveCoeffs(m, inverse);
    const double zero[2] = {0.0, 0.0};
    WarpPerspectiveImage(src, dst, inverse, zero, 2);
}

}  // namespace

// Fits one homography per image row, taking X, Y to U, V. The 8 x 8 matrices lie in N with the
// entry as table row, 8 * i + j for entry (i, j), and the system as table column. The upper
// triangle is computed, the rest is copied, and the batch is solved in double and rounded to float
// at the end. P gets one row of eight absolute parameters per image row.
void HomographyFitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                       const Array2dT<float>& V, Array2dT<float>& P, VectorNT<unsigned char>& M) {
    LKRequireSameSize(X, Y, U, V, "sizes mismatch");
    const int h = X.GetHeight();
    LKRequire(M.GetWidth() == h && M.GetHeight() == 1, "Sizes mismatch: Src, SrcDst");
    LKRequire(P.GetWidth() == 8 && P.GetHeight() == h, "Sizes mismatch");
    // With no rows there is nothing to fit; the sizes of M and P have been checked by then.
    if (h == 0) return;
    Array2dT<double> N(Size2d<int>(h, 64), C1), R(Size2d<int>(h, 8), C1), S(Size2d<int>(h, 8), C1);
    Array2dT<float> Un(X.GetRoiSize(), C1), Vn(X.GetRoiSize(), C1), Sf(Size2d<int>(h, 8), C1);
    // The blocks that couple (p0, p1, p2) with (p3, p4, p5) are not written below and rely on this
    // fill.
    N.Set(0.0);
    // The last two design columns hold -x u, -y u in the u rows and -x v, -y v in the v rows, so
    // the negated targets are prepared once for the sums.
    LKCheckIpp(ippiSubCRev(U, Un, 0.0f));
    LKCheckIpp(ippiSubCRev(V, Vn, 0.0f));
    VectorNT<double> row, scratch(h);
    // The helpers write table row r of N and overwrite what was there; r is the flat entry index.
    auto dot2 = [&](int r, const Array2dT<float>& a, const Array2dT<float>& b) {
        row = HomographyTableRow(N, r);
        DotProdRows(a, b, row);
    };
    auto dot3 = [&](int r, const Array2dT<float>& a, const Array2dT<float>& b, const Array2dT<float>& c) {
        row = HomographyTableRow(N, r);
        DotProdRows(a, b, c, row);
    };
    auto sum1 = [&](int r, const Array2dT<float>& a) {
        row = HomographyTableRow(N, r);
        LKCheckIpp(ippiSumRows(a, row));
    };
    // Entry 6 is (0, 6), the product of the columns x and -x u, hence the sum of X * X * Un; entry
    // 14 is (1, 6), y times -x u.
    dot2(0, X, X); dot2(1, X, Y); sum1(2, X); dot3(6, X, X, Un); dot3(7, X, Y, Un);
    dot2(9, Y, Y); sum1(10, Y); dot3(14, Y, X, Un); dot3(15, Y, Y, Un);
    // Entry 18 is (2, 2), the sum of 1 over the row, so it equals the number of points.
    row = HomographyTableRow(N, 18); row.Set(static_cast<double>(X.GetWidth()));
    dot2(22, X, Un); dot2(23, Y, Un);
    dot3(30, X, X, Vn); dot3(31, X, Y, Vn); dot3(38, Y, X, Vn); dot3(39, Y, Y, Vn);
    dot2(46, X, Vn); dot2(47, Y, Vn);
    // Entries (6, 6), (6, 7) and (7, 7) get a term from both the u rows and the v rows. The first
    // term is stored and the second added, so the order of each pair matters. A point with x = 2,
    // u = 3, v = 1 adds 36 + 4 = 40 to entry 54.
    row = HomographyTableRow(N, 54); DotProdRows(X, Un, X, Un, row);
    HomographyAddRows4(N, 54, X, Vn, X, Vn, scratch);
    row = HomographyTableRow(N, 55); DotProdRows(X, Y, Un, Un, row);
    HomographyAddRows4(N, 55, X, Y, Vn, Vn, scratch);
    row = HomographyTableRow(N, 63); DotProdRows(Y, Un, Y, Un, row);
    HomographyAddRows4(N, 63, Y, Vn, Y, Vn, scratch);
    // The lower triangle mirrors the upper one, then the block (3..5, 3..5) repeats
    // the block (0..2, 0..2).
    const int mirror[16][2] = {{8, 1},   {16, 2},  {17, 10}, {48, 6},  {49, 14}, {50, 22}, {51, 30}, {52, 38},
                               {53, 46}, {56, 7},  {57, 15}, {58, 23}, {59, 31}, {60, 39}, {61, 47}, {62, 55}};
    // This must run before the block copy, which reads rows 8, 16 and 17, and those are filled
    // here.
    for (const auto& c : mirror) HomographyCopyRow(N, c[0], c[1]);
    const int block[9][2] = {{27, 0}, {28, 1}, {29, 2}, {35, 8}, {36, 9}, {37, 10}, {43, 16}, {44, 17}, {45, 18}};
    // The x, y, 1 columns are the same for u and v, so entry (i + 3, j + 3) equals (i, j): 35 =
    // (4, 3) comes from 8 = (1, 0).
    for (const auto& c : block) HomographyCopyRow(N, c[0], c[1]);

    VectorNT<double> rrow;
    // The right side is the design matrix transposed times the targets, one table row per
    // parameter.
    auto rhs2 = [&](int r, const Array2dT<float>& a, const Array2dT<float>& b) {
        rrow = HomographyTableRow(R, r);
        DotProdRows(a, b, rrow);
    };
    rhs2(0, X, U); rhs2(1, Y, U);
    rrow = HomographyTableRow(R, 2); LKCheckIpp(ippiSumRows(U, rrow));
    rhs2(3, X, V); rhs2(4, Y, V);
    rrow = HomographyTableRow(R, 5); LKCheckIpp(ippiSumRows(V, rrow));
    // Parameters p6 and p7 appear in the equations of both coordinates, so their right sides are
    // sums of two terms: -x u * u plus -x v * v for p6. The second term is added after the view
    // has received the first.
    rrow = HomographyTableRow(R, 6); DotProdRows(X, Un, U, rrow);
    DotProdRows(X, Vn, V, scratch);
    for (int k = 0; k < h; ++k) R.GetRowData(6)[k] += scratch.GetData()[k];
    rrow = HomographyTableRow(R, 7); DotProdRows(Y, Un, U, rrow);
    DotProdRows(Y, Vn, V, scratch);
    for (int k = 0; k < h; ++k) R.GetRowData(7)[k] += scratch.GetData()[k];

    SolveBlocksMasked(Size2d<int>(8, 8), N, R, S, M);
    // The element type changes first and the layout second: S has one column per system, P one row
    // per system.
    LKCheckIpp(ippiConvert(S, Sf));
    Transpose(Sf, P);
}

// ---- LKHomography ------------------------------------------------------------------------

void LKHomography::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                   Array2dT<float>& yOut, const VectorNT<double>& params) const {
    HomographyTransformPoints(x, y, xOut, yOut, params);
}
void LKHomography::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                               const VectorNT<float>& y2, const VectorNT<double>& weights,
                               VectorNT<double>& params) const {
    HomographyFitPoints(x1, y1, x2, y2, &weights, CheckRank, params);
}
void LKHomography::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                       const VectorNT<double>& y2, VectorNT<double>& params) const {
    HomographyFitPoints(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void LKHomography::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                       const VectorNT<float>& y2, VectorNT<double>& params) const {
    HomographyFitPoints(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void LKHomography::RescaleParameters(VectorNT<double>& params, double factor) const {
    HomographyRescale(params, factor);
}

// A default-constructed model: the CheckRank, OffsetX and OffsetY values of this one are not
// passed on. The caller owns it.
LKModel* LKHomography::CreateNew() const { return new LKHomography(); }

// Goes from the absolute form that the fits return to the relative form that Warp and
// UpdateParameters read. The vector does not record its form, so the calls must be paired with
// AddIdentity.
void LKHomography::SubtractIdentity(VectorNT<double>& params) const {
    LKRequireParams(params, 8);
    params.GetData()[0] -= 1.0;
    params.GetData()[4] -= 1.0;
}
void LKHomography::AddIdentity(VectorNT<double>& params) const {
    LKRequireParams(params, 8);
    params.GetData()[0] += 1.0;
    params.GetData()[4] += 1.0;
}

// The columns follow the matrix column by column: p0, p3, p6, p1, p4, p7, p2, p5. UpdateParameters
// unpacks its increment in the same order, so a change here needs the matching change there.
void LKHomography::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    LKFillJacobianCell(jacobian, 0, 0, size, [](float x, float) { return x; });
    LKFillJacobianCell(jacobian, 1, 0, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 1, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 1, size, [](float x, float) { return x; });
    LKFillJacobianCell(jacobian, 0, 2, size, [](float x, float) { return x * -(x + 1.0f); });
    LKFillJacobianCell(jacobian, 1, 2, size, [](float x, float y) { return x * -(y + 1.0f); });
    LKFillJacobianCell(jacobian, 0, 3, size, [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 1, 3, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 4, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 4, size, [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 0, 5, size, [](float x, float y) { return y * -(x + 1.0f); });
    LKFillJacobianCell(jacobian, 1, 5, size, [](float, float y) { return y * -(y + 1.0f); });
    LKFillJacobianCell(jacobian, 0, 6, size, [](float, float) { return 1.0f; });
    LKFillJacobianCell(jacobian, 1, 6, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 7, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 7, size, [](float, float) { return 1.0f; });
}

void LKHomography::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const VectorNT<double>& params) const {
    LKRequireParams(params, 8);
    HomographyWarp(*this, src, dst, params.GetData());
}
void LKHomography::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                        const VectorNT<double>& params) const {
    LKRequireParams(params, 8);
    HomographyWarp(*this, src, dst, params.GetData());
}
void LKHomography::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const {
    HomographyWarp(*this, src, dst, params);
}

// Replaces p by the parameters of H(p) * H(d)^-1, so the increment's matrix must be invertible.
// Both vectors are in relative form, and both are copied into matrices before p is written.
void LKHomography::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    LKRequireParams(params, 8);
    LKRequire(increment.GetLength() >= 8, "Input sizes mismatch");
    const double* d = increment.GetData();
    double* p = params.GetData();
    Array2dT<double> D(Size2d<int>(3, 3), C1), Di(Size2d<int>(3, 3), C1), Q(Size2d<int>(3, 3), C1),
        R(Size2d<int>(3, 3), C1);
    // The increment is laid out in Jacobian column order, so d[3] is entry (0, 1) and d[2] entry
    // (2, 0); params in the next matrix are in row order.
    const double dm[9] = {1.0 + d[0], d[3], d[6], d[1], 1.0 + d[4], d[7], d[2], d[5], 1.0};
    const double qm[9] = {1.0 + p[0], p[1], p[2], p[3], 1.0 + p[4], p[5], p[6], p[7], 1.0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            D.GetRowData(r)[c] = dm[3 * r + c];
            Q.GetRowData(r)[c] = qm[3 * r + c];
        }
    InvertMatrix(D, Di);
    MultiplyMatrices(Q, Di, R);
    // The composed matrix scaled so that its last entry is 1, as the layout needs.
    const double last = R.GetRowData(2)[2];
    // The ninth entry is not stored, so the division has to come before the identity is taken off:
    // an entry (0, 0) of 2.2 with last = 2 gives 1.1 and then 0.1. The last entry must not be 0.
    for (int k = 0; k < 8; ++k) p[k] = R.GetRowData(k / 3)[k % 3] / last;
    SubtractIdentity(params);
}

void LKHomography::FitRows(const Array2dT<float>& X, const Array2dT<float>& Y, const Array2dT<float>& U,
                           const Array2dT<float>& V, Array2dT<float>& P, VectorNT<unsigned char>& M) const {
    HomographyFitRows(X, Y, U, V, P, M);
}

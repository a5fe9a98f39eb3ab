/*
 * Maps points through a square homogeneous matrix, dividing each result by its last homogeneous
 * coordinate. SetMatrix is where a matrix enters: it validates, stores the forward matrix and
 * derives the inverse from it, and SetFromPoints ends there after fitting four point pairs.
 * CreateInverse only exchanges the two stored matrices. ApplyMatrix serves both directions, since
 * the base class passes it the matrix to use.
 */
#include "Common/TForm/ProjectiveTForm.h"

#include <cmath>

#include "Common/TForm/AffineTForm.h"
#include "Common/TForm/TFormStruct.h"
#include "Exception.h"
#include "PModel/PModel.h"
#include "VectorNT.h"

void CProjectiveTForm::SetMatrix(const double* T, int rows, int cols) {
    const int N = rows - 1;
    ndimsIn = ndimsOut = N;
    Require(N >= 2, "Input matrix must be at least of size 2 x 2");
    Require(cols == rows, "Input matrix must be square");
    const int R = rows;
    // Column-major index of the bottom right element, 8 for a 3 x 3 matrix. Only its magnitude is
    // compared, so a negative value passes.
    Require(!(std::fabs(T[N * R + N]) < 1.1920928955078125e-7), "Matrix last element must be > 0");
    forwardData.assign(T, T + static_cast<size_t>(R) * R);
    InvertTFormMatrix(forwardData, R, inverseData);
}

namespace {
// P holds four x values, then four y values. For each choice of three corners, c is twice the
// signed area of their triangle: (0,0), (1,1), (2,2) give 1 * 2 - 1 * 2 = 0, and repeated points
// give 0 as well. The limit is absolute, so a very small quad also counts as collinear: legs of
// 0.0003 give 9e-8.
bool ProjectiveQuadHasCollinearTriple(const double* P) {
    static const int triples[4][3] = {{0, 1, 2}, {1, 2, 3}, {2, 3, 0}, {1, 3, 0}};
    for (const auto& t : triples) {
        const int i = t[0], j = t[1], k = t[2];
        const double c = (P[j] - P[i]) * (P[4 + k] - P[4 + i]) - (P[4 + j] - P[4 + i]) * (P[k] - P[i]);
        if (std::fabs(c) < 1.1920928955078125e-7) return true;
    }
    return false;
}
}  // namespace

void CProjectiveTForm::SetFromPoints(const double* U, int uRows, int uCols, const double* X, int xRows,
                                     int xCols) {
    Require(uRows == 4 && uCols == 2, "Expecting first transfomation parameter to be 2 by 4 matrix");
    Require(xRows == 4 && xCols == 2, "Expecting second transfomation parameter to be 2 by 4 matrix");
    Require(!ProjectiveQuadHasCollinearTriple(U), "Input points cannot be colinear");
    Require(!ProjectiveQuadHasCollinearTriple(X), "Input points cannot be colinear");
    VectorNT<double> u(4), v(4), x(4), y(4), h(8);
    for (int k = 0; k < 4; ++k) {
        u.GetData()[k] = U[k];
        v.GetData()[k] = U[4 + k];
        x.GetData()[k] = X[k];
        y.GetData()[k] = X[4 + k];
    }
    PHomography model;
    model.Fit(u, v, x, y, h);
    const double* p = h.GetData();
    // The eight fitted values fill the matrix column by column with the last element fixed at 1,
    // so x = (p0 u + p1 v + p2) / (p6 u + p7 v + 1). That 1 also meets the last element check in
    // SetMatrix.
    const double B[9] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 1.0};
    SetMatrix(B, 3, 3);
}

void CProjectiveTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    CProjectiveTForm* inverse = new CProjectiveTForm();
    // The holder takes ownership before the vector copies, so the new object is released if one of
    // them throws. No matrix is inverted again, so inverting twice returns the same stored values.
    AutoPtr<CTForm> holder = HoldTForm(inverse);
    inverse->ndimsIn = ndimsOut;
    inverse->ndimsOut = ndimsIn;
    inverse->forwardData = inverseData;
    inverse->inverseData = forwardData;
    result = holder;
}

void CProjectiveTForm::WriteTForm(AutoPtr<myStructArray>& tform) const {
    Require(tform.Get() != nullptr, "pointer was not initialized.");
    WriteTFormDimensions(*this, tform);
    WriteMatrixTData(*this, tform);
    tform->SetField(0, 2, CreateMyString("fwd_projective"));
    tform->SetField(0, 3, CreateMyString("inv_projective"));
}

void CProjectiveTForm::ApplyMatrix(const double* source, double* destination, int count,
                                   const std::vector<double>& m, int inDims, int outDims) const {
    const int R = inDims + 1;
    Require(inDims == outDims && m.size() == static_cast<size_t>(R) * R, "Sizes mismatch");
    // Output coordinates are written one whole column at a time while the source is still needed
    // for the next, so mapping in place would read overwritten values.
    Require(source != destination, "Src and Dst are the same object");
    const size_t P = static_cast<size_t>(count);
    // Piece by piece over the pool, and within a piece in blocks of points: the
    // denominators' reciprocals first, then each coordinate times its own.
    const int N = inDims;
    ForEachTFormPointBlock(count, [&](size_t first, size_t length) {
        constexpr size_t kBlock = 512;
        // Local to the piece, so pieces running in parallel share no scratch space.
        double w[kBlock];
        for (size_t b = first; b < first + length; b += kBlock) {
            const size_t n = first + length - b < kBlock ? first + length - b : kBlock;
            // The last column goes first because w must hold the reciprocals before the other
            // coordinates are scaled by them. If the last column is (0, 0, 2) and the first is (1,
            // 0, 1), the point (3, 4) gives w = 0.5 and x = (3 + 1) * 0.5 = 2.
            for (int j = N; j >= 0; --j) {
                double* out = j == N ? w : destination + j * P + b;
                const double* column = &m[static_cast<size_t>(j) * R];
                const double* x0 = source + b;
                const double a0 = column[0];
                const double shift = column[N];
                // The planar case does in one pass what the general loops below do in several,
                // adding the terms in the same order.
                if (N == 2) {
                    const double* x1 = source + P + b;
                    const double a1 = column[1];
                    if (j == N)
                        for (size_t p = 0; p < n; ++p) w[p] = 1.0 / ((x0[p] * a0 + x1[p] * a1) + shift);
                    else
                        for (size_t p = 0; p < n; ++p) out[p] = ((x0[p] * a0 + x1[p] * a1) + shift) * w[p];
                    continue;
                }
                for (size_t p = 0; p < n; ++p) out[p] = x0[p] * a0;
                for (int i = 1; i < N; ++i) {
                    const double* xi = source + i * P + b;
                    const double ai = column[i];
                    for (size_t p = 0; p < n; ++p) out[p] = out[p] + xi[p] * ai;
                }
                for (size_t p = 0; p < n; ++p) out[p] = out[p] + shift;
                // Here out is w itself, so the finished denominators are replaced by their
                // reciprocals in place.
                if (j == N)
                    for (size_t p = 0; p < n; ++p) w[p] = 1.0 / w[p];
                else
                    for (size_t p = 0; p < n; ++p) out[p] = out[p] * w[p];
            }
        }
    });
}

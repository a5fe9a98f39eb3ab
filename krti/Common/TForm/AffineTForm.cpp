/*
 * Maps points by an affine matrix that is stored next to its inverse, so reversing a transform
 * later costs a swap and no second inversion. Three point pairs are first turned into a matrix,
 * and SetMatrix then checks it, completes it to a square one and inverts it. ApplyMatrix gets the
 * matrix as an argument, so one routine can serve both directions. Point arrays hold one
 * coordinate after the other: coordinate i of point p is at i * count + p.
 */
#include "Common/TForm/AffineTForm.h"

#include "ArrayNT.h"
#include "Common/LinearSolver.h"
#include "Common/TForm/TFormStruct.h"
#include "Common/Triangle.h"
#include "Exception.h"

void InvertTFormMatrix(const std::vector<double>& matrix, int n, std::vector<double>& inverse) {
    // Row j of the array holds column j of the matrix: the array is the transpose,
    // whose inverse is the transpose of the inverse, read back the same way.
    Array2dT<double> a(Size2d<int>(n, n), C1), b(Size2d<int>(n, n), C1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) a.GetRowData(j)[i] = matrix[j * n + i];
    InvertMatrix(a, b);
    inverse.assign(static_cast<size_t>(n) * n, 0.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) inverse[j * n + i] = b.GetRowData(j)[i];
}

void CAffineTForm::SetMatrix(const double* T, int rows, int cols) {
    const int N = rows - 1;
    ndimsIn = ndimsOut = N;
    Require(N >= 2, "Input matrix must be at least of size 2 x 2");
    Require(cols == rows || cols == rows - 1, "Input matrix must be square or N x (N-1)");
    const int R = N + 1;
    forwardData.assign(static_cast<size_t>(R) * R, 0.0);
    // Copies the columns that were given; in the N-column form the last column keeps the zeros
    // from assign.
    for (int j = 0; j < cols; ++j)
        for (int i = 0; i < R; ++i) forwardData[j * R + i] = T[j * rows + i];
    if (cols == rows) {
        // The comparison is exact because ApplyMatrix never divides by a homogeneous coordinate:
        // any other last column would be ignored there and give wrong points.
        bool lastColumn = forwardData[N * R + N] == 1.0;
        for (int i = 0; i < N; ++i) lastColumn = lastColumn && forwardData[N * R + i] == 0.0;
        Require(lastColumn, "Matrix last column must be of the form [0;0;...;0;1]");
    } else {
        forwardData[N * R + N] = 1.0;
    }
    InvertTFormMatrix(forwardData, R, inverseData);
    // Inversion in floating point can leave small residues in this column. Exact values let the
    // inverse serve as a forward matrix under the same rule as the input.
    for (int i = 0; i < N; ++i) inverseData[N * R + i] = 0.0;
    inverseData[N * R + N] = 1.0;
}

void CAffineTForm::SetFromPoints(const double* U, int uRows, int uCols, const double* X, int xRows, int xCols) {
    Require(uRows == 3 && uCols == 2, "Expecting first transfomation parameter to be 2 by 3 matrix");
    Require(xRows == 3 && xCols == 2, "Expecting second transfomation parameter to be 2 by 3 matrix");
    double coeffs[6];
    // Both point lists are column-major, so X + 3 and U + 3 are the second coordinates. X comes
    // first because the coefficients express X in terms of U.
    TriangleAffineCoeffs(X, X + 3, U, U + 3, coeffs);
    // x = a u + b v + c, y = d u + e v + f as the 3 x 2 matrix [a d; b e; c f].
    const double A[6] = {coeffs[0], coeffs[1], coeffs[2], coeffs[3], coeffs[4], coeffs[5]};
    SetMatrix(A, 3, 2);
}

void CAffineTForm::CreateInverse(AutoPtr<CTForm>& result) const {
    CAffineTForm* inverse = new CAffineTForm();
    // Held before the vector copies, which can throw when memory runs out; result is assigned last
    // and so keeps its old value in that case.
    AutoPtr<CTForm> holder = HoldTForm(inverse);
    inverse->ndimsIn = ndimsOut;
    inverse->ndimsOut = ndimsIn;
    inverse->forwardData = inverseData;
    inverse->inverseData = forwardData;
    result = holder;
}

void CAffineTForm::WriteTForm(AutoPtr<myStructArray>& tform) const {
    Require(tform.Get() != nullptr, "pointer was not initialized.");
    WriteTFormDimensions(*this, tform);
    WriteMatrixTData(*this, tform);
    tform->SetField(0, 2, CreateMyString("fwd_affine"));
    tform->SetField(0, 3, CreateMyString("inv_affine"));
}

void CAffineTForm::ApplyMatrix(const double* source, double* destination, int count, const std::vector<double>& m,
                               int inDims, int outDims) const {
    const int R = inDims + 1;
    Require(inDims == outDims && m.size() == static_cast<size_t>(R) * R, "Sizes mismatch");
    // The first output coordinate is written before the second is computed from the same inputs,
    // so working in place would feed transformed values into later sums.
    Require(source != destination, "Src and Dst are the same object");
    const size_t P = static_cast<size_t>(count);
    // Piece by piece over the pool; each point's sums in the same order whatever the
    // split (in two dimensions in one pass, else coordinate after coordinate).
    ForEachTFormPointBlock(count, [&](size_t first, size_t n) {
        for (int j = 0; j < outDims; ++j) {
            double* out = destination + j * P + first;
            // Column j holds the weights of output coordinate j, with the shift as its last entry:
            // [2, 0, 5] takes the point (3, 7) to 3 * 2 + 7 * 0 + 5 = 11.
            const double* column = &m[static_cast<size_t>(j) * R];
            const double* x0 = source + first;
            const double a0 = column[0];
            const double shift = column[inDims];
            // Adds in the same order as the general path below, but reads and writes each point
            // once.
            if (inDims == 2) {
                const double* x1 = source + P + first;
                const double a1 = column[1];
                for (size_t p = 0; p < n; ++p) out[p] = (x0[p] * a0 + x1[p] * a1) + shift;
                continue;
            }
            // The first term assigns instead of adding, so the destination needs no clearing
            // beforehand.
            for (size_t p = 0; p < n; ++p) out[p] = x0[p] * a0;
            for (int i = 1; i < inDims; ++i) {
                const double* xi = source + i * P + first;
                const double ai = column[i];
                for (size_t p = 0; p < n; ++p) out[p] = out[p] + xi[p] * ai;
            }
            for (size_t p = 0; p < n; ++p) out[p] = out[p] + shift;
        }
    });
}

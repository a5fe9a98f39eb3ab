// Dense solvers on the IPP layer's small-matrix functions: each matrix goes to IPP
// whole as (first element, row step, element size, columns, rows).
#include "Common/LinearSolver.h"

#include <algorithm>
#include <cmath>

#include "Exception.h"
#include "ipp.h"

namespace {

constexpr int kDouble = sizeof(double);
constexpr int kFloat = sizeof(float);

// The three coordinate vectors agree with x in length; p holds `count` coefficients.
void CheckPoints(const VectorNT<double>& p, int count, const VectorNT<float>& x, const VectorNT<float>& y,
                 const VectorNT<float>& xOut, const VectorNT<float>& yOut) {
    const int n = x.GetLength();
    Require(y.GetLength() == n, "sizes mismatch");
    Require(xOut.GetLength() == n, "sizes mismatch");
    Require(yOut.GetLength() == n, "sizes mismatch");
    Require(p.GetLength() >= count, "sizes mismatch");
}

// out = a x + b y + c over n points.
void Combine(const VectorNT<float>& x, float a, const VectorNT<float>& y, float b, float c, float* out, int n) {
    CheckIpp(ippmLComb_vv_32f(x.GetData(), kFloat, a, y.GetData(), kFloat, b, out, kFloat, n));
    CheckIpp(ippsAddC_32f_I(c, out, n));
}

}  // namespace

void SolveLeastSquares(const Array2dT<double>& A, const VectorNT<double>& b, VectorNT<double>& x) {
    const int m = A.GetHeight();
    const int n = A.GetWidth();
    Require(m == b.GetLength() && n == x.GetLength(), "Input sizes mismatch");
    VectorNT<double> buffer(m + 1);
    Array2dT<double> qr(Size2d<int>(n, m), C1);
    CheckIpp(ippmQRDecomp_m_64f(A.GetData(), A.GetRowStep(), kDouble, buffer.GetData(), qr.GetData(), qr.GetRowStep(),
                             kDouble, n, m));
    CheckIpp(ippmQRBackSubst_mv_64f(qr.GetData(), qr.GetRowStep(), kDouble, buffer.GetData(), b.GetData(), kDouble,
                                 x.GetData(), kDouble, n, m));
}

void InvertMatrix(const Array2dT<double>& A, Array2dT<double>& Ainv) {
    const int n = A.GetWidth();
    Require(n == A.GetHeight(), "matrix must be square");
    // A smaller destination would be written past its end.
    Require(Ainv.GetWidth() == n && Ainv.GetHeight() == n, "sizes mismatch");
    VectorNT<double> buffer(n * n + n);
    CheckIpp(ippmInvert_m_64f(A.GetData(), A.GetRowStep(), kDouble, buffer.GetData(), Ainv.GetData(), Ainv.GetRowStep(),
                           kDouble, n));
}

void MultiplyMatrices(const Array2dT<double>& A, const Array2dT<double>& B, Array2dT<double>& C) {
    Require(A.GetWidth() == B.GetHeight(), "sizes mismatch");
    Require(C.GetWidth() == B.GetWidth(), "sizes mismatch");
    Require(C.GetHeight() == A.GetHeight(), "sizes mismatch");
    CheckIpp(ippmMul_mm_64f(A.GetData(), A.GetRowStep(), kDouble, A.GetWidth(), A.GetHeight(), B.GetData(),
                         B.GetRowStep(), kDouble, B.GetWidth(), B.GetHeight(), C.GetData(), C.GetRowStep(), kDouble));
}

void ScaleRows(Array2dT<double>& M, const VectorNT<double>& v) {
    const int m = M.GetHeight();
    const int n = M.GetWidth();
    Require(m == v.GetLength(), "sizes mismatch");
    const double* factor = v.GetData();
    // A zero-width matrix makes IPP refuse every row: nothing to scale, not an error.
    for (int i = 0; i < m; ++i) ippsMulC_64f_I(factor[i], M.GetRowData(i), n);
}

int MatrixRank(const Array2dT<double>& A, double tolerance) {
    const int m = A.GetHeight();
    const int n = A.GetWidth();
    // No singular value, hence no default tolerance either: rank 0.
    if (m == 0 || n == 0) return 0;
    Require(A.isContinuousRowsMemory(), "inputs must have continuous memory");
    Array2dT<double> U(Size2d<int>(n, m), C1);
    Array2dT<double> V(Size2d<int>(n, n), C1);
    VectorNT<double> S(n);
    // The decomposition takes one step for all three matrices: the column count.
    CheckIpp(ippsSVDSort_64f_D2(A.GetData(), U.GetData(), m, S.GetData(), V.GetData(), n, n, std::max({10, m, n})));
    const double* s = S.GetData();
    if (std::isnan(tolerance)) tolerance = std::fabs(s[0]) * 2.220446049250313e-16 * std::max(m, n);
    // Singular values equal to the tolerance are not counted: a zero matrix has
    // rank 0 under its default tolerance 0. NaN values end the count.
    int rank = 0;
    while (rank < n && s[rank] > tolerance) ++rank;
    return rank;
}

void AffineTransformPoints(const VectorNT<double>& p, const VectorNT<float>& x, const VectorNT<float>& y,
                           VectorNT<float>& xOut, VectorNT<float>& yOut) {
    CheckPoints(p, 6, x, y, xOut, yOut);
    const int n = x.GetLength();
    if (n == 0) return;
    const double* c = p.GetData();
    Combine(x, static_cast<float>(c[0]), y, static_cast<float>(c[1]), static_cast<float>(c[2]), xOut.GetData(), n);
    Combine(x, static_cast<float>(c[3]), y, static_cast<float>(c[4]), static_cast<float>(c[5]), yOut.GetData(), n);
}

void ProjectiveTransformPoints(const VectorNT<double>& p, const VectorNT<float>& x, const VectorNT<float>& y,
                               VectorNT<float>& xOut, VectorNT<float>& yOut) {
    CheckPoints(p, 8, x, y, xOut, yOut);
    const int n = x.GetLength();
    if (n == 0) return;
    const double* c = p.GetData();
    VectorNT<float> w(n);
    Combine(x, static_cast<float>(c[6]), y, static_cast<float>(c[7]), 1.0f, w.GetData(), n);
    Combine(x, static_cast<float>(c[0]), y, static_cast<float>(c[1]), static_cast<float>(c[2]), xOut.GetData(), n);
    CheckIpp(ippsDiv_32f_I(w.GetData(), xOut.GetData(), n));
    Combine(x, static_cast<float>(c[3]), y, static_cast<float>(c[4]), static_cast<float>(c[5]), yOut.GetData(), n);
    CheckIpp(ippsDiv_32f_I(w.GetData(), yOut.GetData(), n));
}

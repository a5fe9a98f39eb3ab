// Polynomial models of total degree 2, 3 and 4 (LKQuadratic, LKCubic, LKQuartic):
// u = sum P[k] m_k(x, y), v = sum P[T + k] m_k(x, y) over the first T monomials of
// 1, x, y, xy, x^2, y^2, x^2y, xy^2, x^3, y^3, x^3y, x^2y^2, xy^3, x^4, y^4.
// Both coordinates are fitted by QR against one n x T system matrix.
#include <cmath>

#include "LK/LKModel.h"
#include "LK/LKShared.h"

namespace {

// Fits and evaluates two polynomials that share one list of monomials. PolynomialMonomials builds
// that list for a point, and TransformPoints, FitAny and RescaleParameters rely on its order:
// coefficient k of u sits at k, that of v at terms + k. The public fits forward to FitAny, which
// fills the design matrix and solves it once per coordinate. This table must follow the same
// order, since RescaleParameters takes its exponents from it.
const int kPolynomialDegreeOfTerm[15] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4};

// The first `terms` monomials of (x, y), each formed from earlier ones.
void PolynomialMonomials(double x, double y, int terms, double* m) {
    // Whole degrees are written at a time, so terms has to be 3, 6, 10 or 15. FitAny passes a
    // matrix row of exactly terms entries, which a count of 4 would overrun by filling up to m[5].
    m[0] = 1.0;
    m[1] = x;
    m[2] = y;
    if (terms <= 3) return;
    m[3] = m[1] * m[2];
    m[4] = m[1] * m[1];
    m[5] = m[2] * m[2];
    if (terms <= 6) return;
    m[6] = m[4] * m[2];
    m[7] = m[5] * m[1];
    m[8] = m[1] * m[4];
    m[9] = m[2] * m[5];
    if (terms <= 10) return;
    m[10] = m[8] * m[2];
    m[11] = m[4] * m[5];
    m[12] = m[1] * m[9];
    m[13] = m[4] * m[4];
    m[14] = m[5] * m[5];
}

const char* PolynomialRankMessage(int degree) {
    switch (degree) {
        case 2: return "At least 6 linearly-independent point are needed.";
        case 3: return "At least 10 linearly-independent point are needed.";
        default: return "At least 15 linearly-independent points are needed.";
    }
}

}  // namespace

// Degree 2 gives 3 * 4 / 2 = 6 terms; degree 4 gives 15, the most that the monomial buffer and the
// degree table hold.
LKPolynomial::LKPolynomial(int d) : degree(d), terms((d + 1) * (d + 2) / 2) {}

void LKPolynomial::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                   Array2dT<float>& yOut, const VectorNT<double>& params) const {
    const Size2d<int> size = x.GetRoiSize();
    LKRequire(y.GetRoiSize() == size && xOut.GetRoiSize() == size && yOut.GetRoiSize() == size, "sizes mismatch");
    LKRequire(params.GetLength() >= 2 * terms, "Region Size Error");
    const double* p = params.GetData();
    double m[15];
    for (int i = 0; i < size.height; ++i)
        for (int j = 0; j < size.width; ++j) {
            // Both coordinates are read before either output is written, so the outputs may be the
            // input arrays themselves.
            PolynomialMonomials(x.GetRowData(i)[j], y.GetRowData(i)[j], terms, m);
            double u = 0.0, v = 0.0;
            for (int k = 0; k < terms; ++k) {
                u += p[k] * m[k];
                v += p[terms + k] * m[k];
            }
            xOut.GetRowData(i)[j] = static_cast<float>(u);
            yOut.GetRowData(i)[j] = static_cast<float>(v);
        }
}

template <class T>
void LKPolynomial::FitAny(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                          const VectorNT<double>* weights, VectorNT<double>& params) const {
    LKRequireFitVectors(x1, y1, x2, y2);
    const int n = x1.GetLength();
    if (weights) LKRequire(weights->GetLength() == n && weights->GetHeight() == 1, "Sizes mismatch: Src2, Dst");
    LKRequire(params.GetLength() >= 2 * terms, "Region Size Error");
    Array2dT<double> A(Size2d<int>(terms, n), C1);
    VectorNT<double> bu(n), bv(n);
    for (int i = 0; i < n; ++i) {
        double* row = A.GetRowData(i);
        PolynomialMonomials(x1.GetData()[i], y1.GetData()[i], terms, row);
        const double w = weights ? weights->GetData()[i] : 1.0;
        bu.GetData()[i] = weights ? static_cast<double>(x2.GetData()[i]) * w : static_cast<double>(x2.GetData()[i]);
        bv.GetData()[i] = weights ? static_cast<double>(y2.GetData()[i]) * w : static_cast<double>(y2.GetData()[i]);
        // Row and targets carry the same factor w, so a residual r counts as (w r)^2: weight 2
        // makes a point count four times. A zero weight blanks the row, which then adds nothing to
        // the rank.
        if (weights)
            for (int k = 0; k < terms; ++k) row[k] *= w;
    }
    VectorNT<double> pu, pv;
    params.GetRoiView(Roi2d<int>(0, 0, terms, 1), pu);
    params.GetRoiView(Roi2d<int>(terms, 0, terms, 1), pv);
    LKSolveDesign(A, bu, pu, CheckRank, PolynomialRankMessage(degree));
    // Rank depends on the matrix alone, so a check requested through CheckRank goes with the first
    // solve and is not repeated here.
    LKSolveDesign(A, bv, pv, false, "");
}

void LKPolynomial::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                               const VectorNT<float>& y2, const VectorNT<double>& weights,
                               VectorNT<double>& params) const {
    FitAny(x1, y1, x2, y2, &weights, params);
}
void LKPolynomial::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                       const VectorNT<double>& y2, VectorNT<double>& params) const {
    FitAny(x1, y1, x2, y2, nullptr, params);
}
void LKPolynomial::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                       const VectorNT<float>& y2, VectorNT<double>& params) const {
    FitAny(x1, y1, x2, y2, nullptr, params);
}

// Coefficients of degree d times factor^(1 - d): the model then maps factor (x, y)
// to factor times what it mapped (x, y) to.
void LKPolynomial::RescaleParameters(VectorNT<double>& params, double factor) const {
    LKRequire(params.GetLength() >= 2 * terms, "Region Size Error");
    double* p = params.GetData();
    for (int k = 0; k < terms; ++k) {
        // The constant is multiplied by factor, linear terms stay, quadratic ones are divided by
        // it. With factor 2, u = 3 + 0.5 x^2 becomes 6 + 0.25 x^2: x = 1 gave 3.5, and x = 2 now
        // gives 7. The factor must not be zero, as the powers for degree 2 and up would be
        // infinite.
        const double scale = std::pow(factor, 1 - kPolynomialDegreeOfTerm[k]);
        p[k] *= scale;
        p[terms + k] *= scale;
    }
}

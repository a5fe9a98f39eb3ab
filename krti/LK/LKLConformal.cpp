// Linear conformal model: rotation, one scale and a shift,
// x' = s (cos t x + sin t y) + tx, y' = s (-sin t x + cos t y) + ty, angle in degrees.
// The fit solves the 2n x 4 system in (s cos t, s sin t, tx, ty) by QR.
#include <cmath>

#include "Common/LinearSolver.h"
#include "GeoTrans/GeoTrans.h"
#include "LK/LKConformalMap.h"
#include "LK/LKModel.h"
#include "LK/LKShared.h"

// Applies one 2 x 2 matrix and shift to the whole image in the precision of T.
template <class T>
void LKConformalMap(const Array2dT<T>& x, const Array2dT<T>& y, Array2dT<T>& xOut, Array2dT<T>& yOut, double a,
                    double b, double c, double d, double tx, double ty) {
    LKRequireSameSize(x, y, xOut, yOut);
    const T ca = static_cast<T>(a), cb = static_cast<T>(b), cc = static_cast<T>(c), cd = static_cast<T>(d);
    const T sx = static_cast<T>(tx), sy = static_cast<T>(ty);
    for (int i = 0; i < x.GetHeight(); ++i) {
        const T* xi = x.GetRowData(i);
        const T* yi = y.GetRowData(i);
        T* u = xOut.GetRowData(i);
        T* v = yOut.GetRowData(i);
        for (int j = 0; j < x.GetWidth(); ++j) {
            // The four products are taken before either output is stored, so xOut and yOut may be
            // the same images as x and y.
            const T u1 = ca * xi[j];
            const T u2 = cb * yi[j];
            const T v1 = cc * xi[j];
            const T v2 = cd * yi[j];
            u[j] = (u1 + u2) + sx;
            v[j] = (v1 + v2) + sy;
        }
    }
}
// The header only declares the template, so these instantiations are what other sources link
// against; a further element type needs its own line.
template void LKConformalMap<float>(const Array2dT<float>&, const Array2dT<float>&, Array2dT<float>&,
                                    Array2dT<float>&, double, double, double, double, double, double);
template void LKConformalMap<double>(const Array2dT<double>&, const Array2dT<double>&, Array2dT<double>&,
                                     Array2dT<double>&, double, double, double, double, double, double);

// Angle and scale enter the mapping nonlinearly, but a = s cos t and s sin t enter linearly, so
// those are solved for together with the shifts and converted afterwards. Row i holds the x'
// equation of point i and row n + i its y' equation. A null weights pointer means weight 1.
template <class T>
void LKConformalFit(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                    const VectorNT<double>* weights, bool checkRank, VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 4);
    const int n = x1.GetLength();
    if (weights) LKRequire(weights->GetLength() == n, "Sizes mismatch: Src, Dst");
    // Four columns by 2n rows; two distinct points already give four equations.
    Array2dT<double> A(Size2d<int>(4, 2 * n), C1);
    VectorNT<double> b(2 * n);
    for (int i = 0; i < n; ++i) {
        const double x = x1.GetData()[i], y = y1.GetData()[i];
        const double w = weights ? weights->GetData()[i] : 1.0;
        double* ru = A.GetRowData(i);
        double* rv = A.GetRowData(n + i);
        // The two rows share the first two unknowns: x' = x a + y s + tx and y' = y a - x s + ty.
        // The weight scales row and target, so the squared residual counts w * w times.
        ru[0] = x * w; ru[1] = y * w; ru[2] = w; ru[3] = 0.0;
        rv[0] = y * w; rv[1] = (0.0 - x) * w; rv[2] = 0.0; rv[3] = w;
        b.GetData()[i] = static_cast<double>(x2.GetData()[i]) * w;
        b.GetData()[n + i] = static_cast<double>(y2.GetData()[i]) * w;
    }
    // The solution goes to a separate vector because its first two entries are not yet the
    // parameters.
    VectorNT<double> q(4);
    LKSolveDesign(A, b, q, checkRank, "At least 4 linearly-independent point are needed.");
    const double a = q.GetData()[0], s = q.GetData()[1];
    double* p = params.GetData();
    // For a = 0 and s = 2 this gives an angle of 90 degrees and a scale of 2. atan2 keeps the
    // quadrant that s / a would lose, and the scale is never negative.
    p[0] = std::atan2(s, a) / kLKDegree;
    p[1] = std::sqrt(a * a + s * s);
    p[2] = q.GetData()[2];
    p[3] = q.GetData()[3];
}
template void LKConformalFit<float>(const VectorNT<float>&, const VectorNT<float>&, const VectorNT<float>&,
                                    const VectorNT<float>&, const VectorNT<double>*, bool, VectorNT<double>&);
template void LKConformalFit<double>(const VectorNT<double>&, const VectorNT<double>&, const VectorNT<double>&,
                                     const VectorNT<double>&, const VectorNT<double>*, bool, VectorNT<double>&);

namespace {

// Here p[1] is the scale minus 1, and p[0] goes to cos and sin without a degree conversion.
template <class T>
void ConformalWarp(const LKModel& model, const Array2dT<T>& src, Array2dT<T>& dst, const double* p) {
    const double s = 1.0 + p[1];
    const double c00 = s * std::cos(p[0]);
    const double c01 = s * std::sin(-p[0]);
    const double c10 = -c01;
    const double c11 = c00;
    // The offset is added to the pixel position before the mapping, so its image under the linear
    // part moves into the shift. With p all zero and offsets (10, 20), the shifts are 10 and 20.
    const double m[6] = {c00, c01, c00 * model.OffsetX + c01 * model.OffsetY + p[2],
                         c10, c11, c10 * model.OffsetX + c11 * model.OffsetY + p[3]};
    double inverse[6];
    InvertAffineCoeffs(m, inverse);
    const double zero[2] = {0.0, 0.0};
    WarpAffineImage(src, dst, inverse, zero, 2);
}

// M(q) of the alignment convention.
void ConformalMatrix(const double* q, Array2dT<double>& M) {
    // The angle is taken in radians and the scale as its distance from 1, unlike in
    // TransformPoints. For q = (0, 0.5, 3, 4) the rows are 1.5, 0, 3 and 0, 1.5, 4 and 0, 0, 1.
    const double S = 1.0 + q[1];
    const double m[9] = {S * std::cos(q[0]), S * std::sin(q[0]), q[2], -S * std::sin(q[0]), S * std::cos(q[0]), q[3],
                         0.0, 0.0, 1.0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) M.GetRowData(r)[c] = m[3 * r + c];
}

}  // namespace

// Reads the form that Fit returns: degrees and the full scale. With params (90, 2, 5, 0), a is
// about 0 and b is 2, so the point (1, 0) goes to about (5, -2).
void LKLConformal::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                                   Array2dT<float>& yOut, const VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    const double* p = params.GetData();
    const double a = p[1] * std::cos(p[0] * kLKDegree), b = p[1] * std::sin(p[0] * kLKDegree);
    LKConformalMap(x, y, xOut, yOut, a, b, -b, a, p[2], p[3]);
}

// The same mapping, with coefficients and sums kept in double.
void LKLConformal::TransformPoints(const Array2dT<double>& x, const Array2dT<double>& y, Array2dT<double>& xOut,
                                   Array2dT<double>& yOut, const VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    const double* p = params.GetData();
    const double a = p[1] * std::cos(p[0] * kLKDegree), b = p[1] * std::sin(p[0] * kLKDegree);
    LKConformalMap(x, y, xOut, yOut, a, b, -b, a, p[2], p[3]);
}

void LKLConformal::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                               const VectorNT<float>& y2, const VectorNT<double>& weights,
                               VectorNT<double>& params) const {
    LKConformalFit(x1, y1, x2, y2, &weights, CheckRank, params);
}
void LKLConformal::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                       const VectorNT<double>& y2, VectorNT<double>& params) const {
    LKConformalFit(x1, y1, x2, y2, nullptr, CheckRank, params);
}
void LKLConformal::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                       const VectorNT<float>& y2, VectorNT<double>& params) const {
    LKConformalFit(x1, y1, x2, y2, nullptr, CheckRank, params);
}

// A change of coordinate unit leaves angle and scale as they are; the shifts are lengths and grow
// with it.
void LKLConformal::RescaleParameters(VectorNT<double>& params, double factor) const {
    LKRequireParams(params, 4);
    params.GetData()[2] *= factor;
    params.GetData()[3] *= factor;
}

// Default-constructed: the settings of this model are not copied. The caller owns the result.
LKModel* LKLConformal::CreateNew() const { return new LKLConformal(); }

// Derivatives at the identity of the mapping in ConformalMatrix. Turning by a small angle q0 moves
// x' by y q0 and y' by -x q0, so the first column is y and -x, per radian. The columns are in
// parameter order, so UpdateParameters can use the increment without reordering.
void LKLConformal::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    LKFillJacobianCell(jacobian, 0, 0, size, [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 1, 0, size, [](float x, float) { return -x; });
    LKFillJacobianCell(jacobian, 0, 1, size, [](float x, float) { return x; });
    LKFillJacobianCell(jacobian, 1, 1, size, [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 0, 2, size, [](float, float) { return 1.0f; });
    LKFillJacobianCell(jacobian, 1, 2, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 3, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 3, size, [](float, float) { return 1.0f; });
}

void LKLConformal::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                        const VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    ConformalWarp(*this, src, dst, params.GetData());
}
void LKLConformal::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                        const VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    ConformalWarp(*this, src, dst, params.GetData());
}
// The raw pointer has no length to check; four values in relative form are read from it.
void LKLConformal::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const {
    ConformalWarp(*this, src, dst, params);
}

void LKLConformal::UpdateParameters(const CVector2<const double*>&, CVector2<double*>&) const {
    LKRequire(false, "TBD");
}

// Sets params to those of M(p) * M(d)^-1, both in the convention of ConformalMatrix. An increment
// of d[1] = -1 means scale 0 and has no inverse.
void LKLConformal::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    LKRequire(increment.GetLength() >= 4, "Input sizes mismatch");
    Array2dT<double> M(Size2d<int>(3, 3), C1), D(Size2d<int>(3, 3), C1), Di(Size2d<int>(3, 3), C1),
        P(Size2d<int>(3, 3), C1);
    // Both matrices are built before params is overwritten below.
    ConformalMatrix(params.GetData(), M);
    ConformalMatrix(increment.GetData(), D);
    InvertMatrix(D, Di);
    MultiplyMatrices(M, Di, P);
    double* p = params.GetData();
    const double p00 = P.GetRowData(0)[0], p01 = P.GetRowData(0)[1], p10 = P.GetRowData(1)[0],
                 p11 = P.GetRowData(1)[1];
    // The product of two rotations with scale is again one, so four values describe it fully. The
    // first row is S cos, S sin, which gives the angle in radians.
    p[0] = std::atan2(p01, p00);
    // The determinant is the square of the scale, since cos and sin squared add to 1: a scale of
    // 1.5 gives 2.25, and the stored value is 0.5.
    p[1] = std::sqrt(p00 * p11 - p10 * p01) - 1.0;
    p[2] = P.GetRowData(0)[2];
    p[3] = P.GetRowData(1)[2];
}

// The scale is the one parameter whose identity value is 1, so it is the one shifted; the others
// are 0 at the identity. A second call would subtract 1 again.
void LKLConformal::MakeRelative(VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    params.GetData()[1] -= 1.0;
}
void LKLConformal::MakeAbsolute(VectorNT<double>& params) const {
    LKRequireParams(params, 4);
    params.GetData()[1] += 1.0;
}

// Rigid model: a rotation about the origin (degrees), then a shift (tx, ty). The
// fit centres both sets at their (weighted) centroids, fits the angle of the
// centred sets as the rotation model does, and carries the source centroid onto the
// target centroid. Alignment convention: the angle in radians; the warps turn the
// image about its centre with the shifts added to the offsets.
#include <cmath>

#include "LK/LKModel.h"
#include "LK/LKRotationFit.h"
#include "LK/LKShared.h"

namespace {

// Centroids (weighted when weights are given), the angle of the centred sets, then
// the shifts that carry the source centroid onto the target centroid.
template <class T>
void RigidFitAny(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                 const VectorNT<double>* weights, VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 3);
    const int n = x1.GetLength();
    if (weights) LKRequire(weights->GetLength() == n, "sizes mismatch");
    double total = 0.0;
    double m[4] = {0, 0, 0, 0};
    const T* v[4] = {x1.GetData(), y1.GetData(), x2.GetData(), y2.GetData()};
    for (int i = 0; i < n; ++i) {
        const double q = weights ? weights->GetData()[i] : 1.0;
        total += q;
        for (int k = 0; k < 4; ++k) m[k] += weights ? static_cast<double>(v[k][i]) * q : static_cast<double>(v[k][i]);
    }
    const double count = weights ? total : (n > 1 ? n : 1);
    VectorNT<T> centred[4] = {VectorNT<T>(n), VectorNT<T>(n), VectorNT<T>(n), VectorNT<T>(n)};
    for (int k = 0; k < 4; ++k) {
        m[k] /= count;
        const T mean = static_cast<T>(m[k]);
        for (int i = 0; i < n; ++i) centred[k].GetData()[i] = v[k][i] - mean;
    }
    VectorNT<double> angle(1);
    LKRotationFitAngle(centred[0], centred[1], centred[2], centred[3], weights, angle);
    const double t = angle.GetData()[0] * kLKDegree;
    double* p = params.GetData();
    p[0] = angle.GetData()[0];
    p[1] = m[2] - (std::cos(t) * m[0] + std::sin(t) * m[1]);
    p[2] = m[3] - (-std::sin(t) * m[0] + std::cos(t) * m[1]);
}

}  // namespace

void LKRigid::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                              Array2dT<float>& yOut, const VectorNT<double>& params) const {
    LKRequireParams(params, 3);
    LKRotate().TransformPoints(x, y, xOut, yOut, params);
    const float tx = static_cast<float>(params.GetData()[1]);
    const float ty = static_cast<float>(params.GetData()[2]);
    for (int i = 0; i < xOut.GetHeight(); ++i)
        for (int j = 0; j < xOut.GetWidth(); ++j) {
            xOut.GetRowData(i)[j] += tx;
            yOut.GetRowData(i)[j] += ty;
        }
}

void LKRigid::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                          const VectorNT<float>& y2, const VectorNT<double>& weights,
                          VectorNT<double>& params) const {
    RigidFitAny(x1, y1, x2, y2, &weights, params);
}
void LKRigid::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                  const VectorNT<double>& y2, VectorNT<double>& params) const {
    RigidFitAny(x1, y1, x2, y2, nullptr, params);
}
void LKRigid::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                  const VectorNT<float>& y2, VectorNT<double>& params) const {
    RigidFitAny(x1, y1, x2, y2, nullptr, params);
}

void LKRigid::RescaleParameters(VectorNT<double>& params, double factor) const {
    LKRequireParams(params, 3);
    params.GetData()[1] *= factor;
    params.GetData()[2] *= factor;
}

LKModel* LKRigid::CreateNew() const { return new LKRigid(); }

void LKRigid::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    LKRotate().GetJacobian(jacobian, size);
    LKFillJacobianCell(jacobian, 0, 1, size, [](float, float) { return 1.0f; });
    LKFillJacobianCell(jacobian, 1, 1, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 0, 2, size, [](float, float) { return 0.0f; });
    LKFillJacobianCell(jacobian, 1, 2, size, [](float, float) { return 1.0f; });
}

void LKRigid::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                   const VectorNT<double>& params) const {
    LKRequireParams(params, 3);
    const double* p = params.GetData();
    LKRotationWarp(*this, src, dst, p[0], p[1], p[2]);
}
void LKRigid::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const VectorNT<double>& params) const {
    LKRequireParams(params, 3);
    const double* p = params.GetData();
    LKRotationWarp(*this, src, dst, p[0], p[1], p[2]);
}
void LKRigid::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* p) const {
    LKRotationWarp(*this, src, dst, p[0], p[1], p[2]);
}

// Every parameter set follows the single-vector rule: the angle adds, the shifts
// subtract.
void LKRigid::UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const {
    LKRequire(params.GetSize() >= increments.GetSize(), "Sizes mismatch");
    for (int i = 0; i < increments.GetSize(); ++i) {
        params[i][0] += increments[i][0];
        params[i][1] -= increments[i][1];
        params[i][2] -= increments[i][2];
    }
}

void LKRigid::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    LKRequireParams(params, 3);
    LKRequire(increment.GetLength() >= 3, "Sizes mismatch");
    const double* d = increment.GetData();
    double* p = params.GetData();
    p[0] += d[0];
    p[1] -= d[1];
    p[2] -= d[2];
}

// Rotation model: one angle in degrees, x' = c x + s y, y' = -s x + c y about the
// origin. The fit is the direction of the summed unit angle vectors of the point
// pairs; pairs whose magnitude product is below 2^-23 take no part.
#include <cmath>

#include "Common/LinSpace.h"
#include "GeoTrans/Rotation.h"
#include "LK/LKModel.h"
#include "LK/LKShared.h"
#include "LK/LKRotationFit.h"

// Estimates one rotation angle from point pairs and applies it to points or images.
// LKRotationTerms turns each pair into a cosine and a sine, LKRotationAngle sums them into an
// angle, and LKRotationFitAngle chains the two for both LKRotate and LKRigid; the row-wise fit
// shares the terms but does its own summing in float. Units depend on the path: the fits and
// TransformPoints work in degrees, while Warp takes radians, in line with the derivatives from
// GetJacobian. Image warps also add the model's OffsetX and OffsetY, which ShiftOffset
// accumulates.
double LKRotationAngle(const double* cosines, const double* sines, const double* weights, int n) {
    double C = 0.0, S = 0.0;
    for (int i = 0; i < n; ++i) {
        C += weights ? weights[i] * cosines[i] : cosines[i];
        S += weights ? weights[i] * sines[i] : sines[i];
    }
    // The sign flips because the model maps (1, 0) to (0, -1) at 90 degrees: that pair gives
    // cosine 0 and sine -1, atan2 yields -90, and the result is 90. Subtracting from 0.0 instead
    // of negating keeps a zero angle from becoming -0.0. Empty sums give angle 0.
    return (0.0 - std::atan2(S, C)) / kLKDegree;
}

// Dot and cross product of each pair over the product of the magnitudes, so a pair far from the
// origin counts no more than a near one. For (3, 4) and (4, 3) the products are 24 and 9 - 16 = -7
// over 25, giving 0.96 and -0.28, an angle of about 16.26 degrees.
template <class T>
void LKRotationTerms(const T* x1, const T* y1, const T* x2, const T* y2, int n, double* cosines, double* sines) {
    for (int i = 0; i < n; ++i) {
        const T m1 = std::sqrt(x1[i] * x1[i] + y1[i] * y1[i]);
        const T m2 = std::sqrt(x2[i] * x2[i] + y2[i] * y2[i]);
        T c = x1[i] * x2[i] + y1[i] * y2[i];
        const T t1 = y1[i] * x2[i];
        T s = x1[i] * y2[i] - t1;
        T t = m1 * m2;
        // The test is on the product, so a short vector still counts if its partner is long
        // enough. Zero terms over a divisor of 1 leave the sums unchanged, where 0 / 0 would turn
        // the whole fit into NaN.
        if (t < static_cast<T>(kLKFloatEpsilon)) {
            t = 1;
            c = 0;
            s = 0;
        }
        cosines[i] = c / t;
        sines[i] = s / t;
    }
}
template void LKRotationTerms<float>(const float*, const float*, const float*, const float*, int, double*, double*);
template void LKRotationTerms<double>(const double*, const double*, const double*, const double*, int, double*,
                                      double*);

// Weights scale the unit vectors linearly. If every pair is dropped the angle comes out as 0. Only
// params[0] is written.
template <class T>
void LKRotationFitAngle(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                    const VectorNT<double>* weights, VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 1);
    const int n = x1.GetLength();
    if (weights) LKRequire(weights->GetLength() == n, "sizes mismatch");
    VectorNT<double> c(n), s(n);
    LKRotationTerms(x1.GetData(), y1.GetData(), x2.GetData(), y2.GetData(), n, c.GetData(), s.GetData());
    params.GetData()[0] = LKRotationAngle(c.GetData(), s.GetData(), weights ? weights->GetData() : nullptr, n);
}

// The angle arrives in radians and is turned into degrees for RotateImage, so 0.01 becomes about
// 0.573. The centre is in pixel indices: a width of 5 gives 2, a width of 4 gives 1.5.
template <class T>
void LKRotationWarp(const LKModel& model, const Array2dT<T>& src, Array2dT<T>& dst, double angle, double dx, double dy) {
    const double offset[2] = {model.OffsetX + dx, model.OffsetY + dy};
    const double centre[2] = {(src.GetWidth() - 1) * 0.5, (src.GetHeight() - 1) * 0.5};
    RotateImage(src, dst, angle / kLKDegree, offset, centre, 2);
}
// LKRigid's fits and warps link against these instantiations, because the template bodies are in
// this source file; another element type needs its own line.
template void LKRotationFitAngle<float>(const VectorNT<float>&, const VectorNT<float>&, const VectorNT<float>&,
                                        const VectorNT<float>&, const VectorNT<double>*, VectorNT<double>&);
template void LKRotationFitAngle<double>(const VectorNT<double>&, const VectorNT<double>&, const VectorNT<double>&,
                                         const VectorNT<double>&, const VectorNT<double>*, VectorNT<double>&);
template void LKRotationWarp<unsigned char>(const LKModel&, const Array2dT<unsigned char>&,
                                            Array2dT<unsigned char>&, double, double, double);
template void LKRotationWarp<unsigned short>(const LKModel&, const Array2dT<unsigned short>&,
                                             Array2dT<unsigned short>&, double, double, double);
template void LKRotationWarp<float>(const LKModel&, const Array2dT<float>&, Array2dT<float>&, double, double,
                                    double);

namespace {

// Per-row angles in single precision; weights may be null.
void RotateFitRowsAny(const Array2dT<float>& x1, const Array2dT<float>& y1, const Array2dT<float>& x2,
                      const Array2dT<float>& y2, const Array2dT<float>* weights, Array2dT<float>& angles) {
    LKRequireSameSize(x1, y1, x2, y2);
    if (weights) LKRequire(weights->GetRoiSize() == x1.GetRoiSize(), "sizes mismatch");
    const int w = x1.GetWidth();
    const int h = x1.GetHeight();
    LKRequire(angles.GetWidth() == 1 && angles.GetHeight() == h, "Sizes mismatch");
    // One pair of buffers serves all rows, as LKRotationTerms overwrites all w entries each time.
    VectorNT<double> c(w), s(w);
    for (int j = 0; j < h; ++j) {
        LKRotationTerms(x1.GetRowData(j), y1.GetRowData(j), x2.GetRowData(j), y2.GetRowData(j), w, c.GetData(),
                        s.GetData());
        float C = 0.0f, S = 0.0f;
        for (int i = 0; i < w; ++i) {
            const float q = weights ? weights->GetRowData(j)[i] : 1.0f;
            C += weights ? q * static_cast<float>(c.GetData()[i]) : static_cast<float>(c.GetData()[i]);
            S += weights ? q * static_cast<float>(s.GetData()[i]) : static_cast<float>(s.GetData()[i]);
        }
        // Same sign flip and degree conversion as LKRotationAngle, in float. A row whose pairs all
        // drop out gives a zero angle.
        angles.GetRowData(j)[0] = std::atan2(S, C) * -57.29578f;
    }
}

}  // namespace

// ---- LKRotate ----------------------------------------------------------------------------

void LKRotate::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                               Array2dT<float>& yOut, const VectorNT<double>& params) const {
    LKRequireSameSize(x, y, xOut, yOut);
    LKRequireParams(params, 1);
    const double t = params.GetData()[0] * kLKDegree;
    const float c = static_cast<float>(std::cos(t));
    const float s = static_cast<float>(std::sin(t));
    for (int i = 0; i < x.GetHeight(); ++i) {
        const float* xi = x.GetRowData(i);
        const float* yi = y.GetRowData(i);
        float* u = xOut.GetRowData(i);
        float* v = yOut.GetRowData(i);
        for (int j = 0; j < x.GetWidth(); ++j) {
            // All four products are formed before u[j] and v[j] are stored, so the points can be
            // transformed in place.
            const float a = c * xi[j];
            const float b = s * yi[j];
            const float d = -s * xi[j];
            const float e = c * yi[j];
            u[j] = a + b;
            v[j] = d + e;
        }
    }
}

void LKRotate::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                           const VectorNT<float>& y2, const VectorNT<double>& weights,
                           VectorNT<double>& params) const {
    LKRotationFitAngle(x1, y1, x2, y2, &weights, params);
}
void LKRotate::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                   const VectorNT<double>& y2, VectorNT<double>& params) const {
    LKRotationFitAngle(x1, y1, x2, y2, nullptr, params);
}
void LKRotate::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                   const VectorNT<float>& y2, VectorNT<double>& params) const {
    LKRotationFitAngle(x1, y1, x2, y2, nullptr, params);
}

// Scaling all coordinates by one factor commutes with a rotation about the origin, so the angle
// needs no change.
void LKRotate::RescaleParameters(VectorNT<double>&, double) const {}

// The caller owns the new object, which is default-constructed: this model's offsets are not
// carried over.
LKModel* LKRotate::CreateNew() const { return new LKRotate(); }

// Places the origin at the image centre, with one sample per column and per row; a width of 640
// spans -320 to 320.
void LKRotateCentredAxes(const Size2d<int>& size, VectorNT<float>& xs, VectorNT<float>& ys) {
    xs.Init(size.width);
    ys.Init(size.height);
    LinSpace(-size.width * 0.5, size.width * 0.5, size.width, xs);
    LinSpace(-size.height * 0.5, size.height * 0.5, size.height, ys);
}

// Derivatives of x' and y' by the angle, taken at angle zero and per radian: a point 10 right of
// the centre has -10 for y', so 0.01 radians moves it by -0.1. LKRigid calls this for column 0 and
// fills columns 1 and 2 itself.
void LKRotate::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    VectorNT<float> xs, ys;
    LKRotateCentredAxes(size, xs, ys);
    LKFillJacobianCell(jacobian, 0, 0, size, xs.GetData(), ys.GetData(), [](float, float y) { return y; });
    LKFillJacobianCell(jacobian, 1, 0, size, xs.GetData(), ys.GetData(), [](float x, float) { return -x; });
}

void LKRotate::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                    const VectorNT<double>& params) const {
    LKRequireParams(params, 1);
    LKRotationWarp(*this, src, dst, params.GetData()[0], 0.0, 0.0);
}
void LKRotate::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                    const VectorNT<double>& params) const {
    LKRequireParams(params, 1);
    LKRotationWarp(*this, src, dst, params.GetData()[0], 0.0, 0.0);
}
// No length is known for a raw pointer, so it must point to at least one value, the angle in
// radians.
void LKRotate::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const {
    LKRotationWarp(*this, src, dst, params[0], 0.0, 0.0);
}

// Adds to the angle of each set; parameter sets beyond the number of increments stay as they are.
void LKRotate::UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const {
    LKRequire(params.GetSize() >= increments.GetSize(), "Sizes mismatch");
    for (int i = 0; i < increments.GetSize(); ++i) params[i][0] += increments[i][0];
}

// Unlike the multi-set overload, this adds every entry and needs equal lengths.
void LKRotate::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    LKRequire(increment.GetLength() == params.GetLength(), "Sizes mismatch");
    for (int i = 0; i < params.GetLength(); ++i) params.GetData()[i] += increment.GetData()[i];
}

// Adds half the size difference, the distance between the two image centres: 100 x 80 against 50 x
// 40 adds 25 and 20. Calls accumulate, and a call with a and b swapped undoes one.
void LKRotate::ShiftOffset(const Size2d<int>& a, const Size2d<int>& b) {
    OffsetX += (a.width - b.width) * 0.5;
    OffsetY += (a.height - b.height) * 0.5;
}

// Fits each row on its own and writes its angle to a one-column array of the same height.
void LKRotate::FitRowsWeighted(const Array2dT<float>& x1, const Array2dT<float>& y1, const Array2dT<float>& x2,
                               const Array2dT<float>& y2, const Array2dT<float>& weights,
                               Array2dT<float>& angles) const {
    RotateFitRowsAny(x1, y1, x2, y2, &weights, angles);
}
void LKRotate::FitRows(const Array2dT<float>& x1, const Array2dT<float>& y1, const Array2dT<float>& x2,
                       const Array2dT<float>& y2, Array2dT<float>& angles) const {
    RotateFitRowsAny(x1, y1, x2, y2, nullptr, angles);
}


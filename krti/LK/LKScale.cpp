// Scale model: x' = s x, y' = s y about the origin. The fit is the mean ratio of the
// target and source distances from the origin over the pairs whose source point is
// farther than 2^-23 from it. Alignment convention: p0 = 1/s - 1; the warps resize
// by 1/(p0 + 1) about the template centre.
#include <cmath>

#include "GeoTrans/Resize.h"
#include "LK/LKModel.h"
#include "LK/LKRotationFit.h"
#include "LK/LKShared.h"

namespace {

// r = |target| / |source| with the left-out pairs at 0; returns their count.
template <class T>
int ScaleRatios(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                VectorNT<T>& r, VectorNT<int>& list) {
    // r must already hold n values, because it is only written by index here; both callers
    // allocate it at the length of x1.
    const int n = x1.GetLength();
    VectorNT<T> m1(n);
    for (int i = 0; i < n; ++i) {
        const T a = x1.GetData()[i], b = y1.GetData()[i];
        m1.GetData()[i] = std::sqrt(a * a + b * b);
    }
    // The list receives the indices of the source points too close to the origin for a usable
    // ratio. Their distance becomes 1 so that the division below stays finite, and the meaningless
    // quotient is then replaced by 0.
    const int k = FindIndices(m1, list, static_cast<T>(kLKFloatEpsilon));
    for (int i = 0; i < k; ++i) m1.GetData()[list.GetData()[i]] = 1;
    for (int i = 0; i < n; ++i) {
        const T a = x2.GetData()[i], b = y2.GetData()[i];
        const T m2 = std::sqrt(a * a + b * b);
        r.GetData()[i] = m2 / m1.GetData()[i];
    }
    for (int i = 0; i < k; ++i) r.GetData()[list.GetData()[i]] = 0;
    return k;
}

// Unweighted mean of the distance ratios. Left-out pairs add 0 to the sum and are taken off the
// count: sources (3, 4) and (0, 0) with targets (6, 8) and (1, 1) give ratios 2 and 0, so s = 2 /
// (2 - 1) = 2. Only distances enter, so a target of (-6, -8) gives the same 2. If no pair is kept,
// the result is 0 / 0, a NaN.
template <class T>
void ScaleFitAny(const VectorNT<T>& x1, const VectorNT<T>& y1, const VectorNT<T>& x2, const VectorNT<T>& y2,
                 VectorNT<double>& params) {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 1);
    const int n = x1.GetLength();
    VectorNT<T> r(n);
    VectorNT<int> list;
    const int k = ScaleRatios(x1, y1, x2, y2, r, list);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += r.GetData()[i];
    params.GetData()[0] = sum / static_cast<double>(n - k);
}

template <class T>
void ScaleWarp(const LKModel& model, const Array2dT<T>& src, Array2dT<T>& dst, double p0) {
    // p0 = 0 keeps the size, p0 = 1 halves it and p0 = -0.5 doubles it; p0 must not be -1.
    const double s = 1.0 / (p0 + 1.0);
    const double factors[2] = {s, s};
    // The template centre stays on the source centre, moved by the offsets.
    const double shifts[2] = {(dst.GetWidth() - s * src.GetWidth()) * 0.5 - model.OffsetX,
                              (dst.GetHeight() - s * src.GetHeight()) * 0.5 - model.OffsetY};
    // With s = 1, a source 100 wide and a template 60 wide, the x shift is (60 - 100) * 0.5 = -20
    // before the offset is subtracted. The offset is not multiplied by s.
    ResizeImage(src, dst, factors, shifts, 2);
}

// Since p + 1 is 1/s, the division composes the current scale with the inverse of the increment's.
// For p = 0.5 and an increment of 0.2 the result is 1.5 / 1.2 - 1 = 0.25; an increment of 0
// changes nothing.
double ScaleUpdate(double p, double increment) { return (p + 1.0) / (increment + 1.0) - 1.0; }

}  // namespace

// The parameter here is the factor s itself, as the fits return it, not the p0 of the warps: 1 is
// the identity here, 0 is the identity there.
void LKScale::TransformPoints(const Array2dT<float>& x, const Array2dT<float>& y, Array2dT<float>& xOut,
                              Array2dT<float>& yOut, const VectorNT<double>& params) const {
    LKRequireSameSize(x, y, xOut, yOut);
    LKRequireParams(params, 1);
    const float s = static_cast<float>(params.GetData()[0]);
    for (int i = 0; i < x.GetHeight(); ++i)
        for (int j = 0; j < x.GetWidth(); ++j) {
            xOut.GetRowData(i)[j] = s * x.GetRowData(i)[j];
            yOut.GetRowData(i)[j] = s * y.GetRowData(i)[j];
        }
}

void LKScale::FitWeighted(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                          const VectorNT<float>& y2, const VectorNT<double>& weights,
                          VectorNT<double>& params) const {
    LKRequireFitVectors(x1, y1, x2, y2);
    LKRequireParams(params, 1);
    const int n = x1.GetLength();
    LKRequire(weights.GetLength() == n, "Sizes mismatch: Src, Dst");
    VectorNT<float> r(n), wf(n);
    VectorNT<int> list;
    const int k = ScaleRatios(x1, y1, x2, y2, r, list);
    for (int i = 0; i < n; ++i) wf.GetData()[i] = static_cast<float>(weights.GetData()[i]);
    // The ratio of a left-out pair is already 0, but its weight would still count in the total and
    // pull s down. With ratios 2 and 0 (left out) and weights 1 and 3, the result is 2 / 1 = 2
    // instead of 2 / 4 = 0.5.
    for (int i = 0; i < k; ++i) wf.GetData()[list.GetData()[i]] = 0.0f;
    double total = 0.0, dot = 0.0;
    for (int i = 0; i < n; ++i) {
        total += wf.GetData()[i];
        dot += static_cast<double>(r.GetData()[i]) * wf.GetData()[i];
    }
    params.GetData()[0] = dot / total;
}

void LKScale::Fit(const VectorNT<double>& x1, const VectorNT<double>& y1, const VectorNT<double>& x2,
                  const VectorNT<double>& y2, VectorNT<double>& params) const {
    ScaleFitAny(x1, y1, x2, y2, params);
}
void LKScale::Fit(const VectorNT<float>& x1, const VectorNT<float>& y1, const VectorNT<float>& x2,
                  const VectorNT<float>& y2, VectorNT<double>& params) const {
    ScaleFitAny(x1, y1, x2, y2, params);
}

// Multiplying source and target coordinates by one factor leaves the ratio of their distances
// unchanged, so there is nothing to rescale.
void LKScale::RescaleParameters(VectorNT<double>&, double) const {}

LKModel* LKScale::CreateNew() const { return new LKScale(); }

// The warp reads the source at (p0 + 1) times the centred template position, so the derivative by
// p0 is that position: x in row 0, y in row 1. The axes must be centred because the warp scales
// about the centre.
void LKScale::GetJacobian(JacobianImages& jacobian, const Size2d<int>& size) const {
    VectorNT<float> xs, ys;
    LKRotateCentredAxes(size, xs, ys);
    LKFillJacobianCell(jacobian, 0, 0, size, xs.GetData(), ys.GetData(), [](float x, float) { return x; });
    LKFillJacobianCell(jacobian, 1, 0, size, xs.GetData(), ys.GetData(), [](float, float y) { return y; });
}

void LKScale::Warp(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                   const VectorNT<double>& params) const {
    LKRequireParams(params, 1);
    ScaleWarp(*this, src, dst, params.GetData()[0]);
}
void LKScale::Warp(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const VectorNT<double>& params) const {
    LKRequireParams(params, 1);
    ScaleWarp(*this, src, dst, params.GetData()[0]);
}
// The raw pointer carries no length to check; it must point to at least one value.
void LKScale::Warp(const Array2dT<float>& src, Array2dT<float>& dst, const double* params) const {
    ScaleWarp(*this, src, dst, params[0]);
}

// Every parameter set follows the single-vector rule.
void LKScale::UpdateParameters(const CVector2<const double*>& increments, CVector2<double*>& params) const {
    // There may be more parameter sets than increments; the surplus sets stay as they are.
    LKRequire(params.GetSize() >= increments.GetSize(), "Sizes mismatch");
    for (int i = 0; i < increments.GetSize(); ++i) params[i][0] = ScaleUpdate(params[i][0], increments[i][0]);
}

void LKScale::UpdateParameters(const VectorNT<double>& increment, VectorNT<double>& params) const {
    LKRequireParams(params, 1);
    LKRequire(increment.GetLength() >= 1, "Sizes mismatch");
    params.GetData()[0] = ScaleUpdate(params.GetData()[0], increment.GetData()[0]);
}

// Adds half the size difference to the offsets: widths 100 and 60 move OffsetX by +20, and an odd
// difference gives a half pixel. Calls accumulate, and a call with a and b swapped undoes the
// first.
void LKScale::ShiftOffset(const Size2d<int>& a, const Size2d<int>& b) {
    OffsetX += (a.width - b.width) * 0.5;
    OffsetY += (a.height - b.height) * 0.5;
}

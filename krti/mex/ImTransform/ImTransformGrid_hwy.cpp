// The element-wise maps of ImTransform's output grid (ImTransformGridVector.h), compiled
// for every vector target and chosen at run time: separate multiplies and adds.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/ImTransform/ImTransformGrid_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "mex/ImTransform/ImTransformGridVector.h"

HWY_BEFORE_NAMESPACE();
namespace krt::imtransform::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void GridScaleShiftTarget(const double* in, double* out, int n, double f, double o) {
    const hn::ScalableTag<double> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto vf = hn::Set(d, f), vo = hn::Set(d, o);
    int p = 0;
    for (; p + lanes <= n; p += lanes) hn::StoreU(hn::Add(hn::Mul(hn::LoadU(d, in + p), vf), vo), d, out + p);
    for (; p < n; ++p) out[p] = in[p] * f + o;
}

void GridAffineOfYTarget(double u, const double* y, double* out, int n, double a, double s) {
    const hn::ScalableTag<double> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto vu = hn::Set(d, u), va = hn::Set(d, a), vs = hn::Set(d, s);
    int p = 0;
    for (; p + lanes <= n; p += lanes)
        hn::StoreU(hn::Add(hn::Add(vu, hn::Mul(hn::LoadU(d, y + p), va)), vs), d, out + p);
    for (; p < n; ++p) out[p] = (u + y[p] * a) + s;
}

void GridAffineTarget(const double* x, const double* y, double* out, int n, double a0, double a1, double s) {
    const hn::ScalableTag<double> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto v0 = hn::Set(d, a0), v1 = hn::Set(d, a1), vs = hn::Set(d, s);
    int p = 0;
    for (; p + lanes <= n; p += lanes) {
        const auto sum = hn::Add(hn::Mul(hn::LoadU(d, x + p), v0), hn::Mul(hn::LoadU(d, y + p), v1));
        hn::StoreU(hn::Add(sum, vs), d, out + p);
    }
    for (; p < n; ++p) out[p] = (x[p] * a0 + y[p] * a1) + s;
}

}  // namespace krt::imtransform::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::imtransform {
HWY_EXPORT(GridScaleShiftTarget);
HWY_EXPORT(GridAffineOfYTarget);
HWY_EXPORT(GridAffineTarget);

void GridScaleShiftVector(const double* in, double* out, int n, double f, double o) {
    HWY_DYNAMIC_DISPATCH(GridScaleShiftTarget)(in, out, n, f, o);
}
void GridAffineOfYVector(double u, const double* y, double* out, int n, double a, double s) {
    HWY_DYNAMIC_DISPATCH(GridAffineOfYTarget)(u, y, out, n, a, s);
}
void GridAffineVector(const double* x, const double* y, double* out, int n, double a0, double a1, double s) {
    HWY_DYNAMIC_DISPATCH(GridAffineTarget)(x, y, out, n, a0, a1, s);
}
}  // namespace krt::imtransform
#endif

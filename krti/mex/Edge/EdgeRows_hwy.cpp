// The edge detector's row kernels (EdgeRows.h), compiled for every instruction set
// Highway offers and chosen at run time; a row's last pixels, fewer than a vector, take
// the element forms.
#include <cmath>
#include <cstdint>

#include "mex/Edge/EdgeRows.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "mex/Edge/EdgeRows_hwy.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace krt::edge {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void MagnitudeRow(const float* a, const float* b, float* m, int w) {
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    int x = 0;
    for (; x + n <= w; x += n) {
        const auto va = hn::LoadU(d, a + x), vb = hn::LoadU(d, b + x);
        hn::StoreU(hn::Sqrt(hn::Add(hn::Mul(va, va), hn::Mul(vb, vb))), d, m + x);
    }
    for (; x < w; ++x) {
        const float s = a[x] * a[x];
        const float t = b[x] * b[x];
        m[x] = std::sqrt(s + t);
    }
}

void ThinRow(const float* m, const float* left, const float* right, const float* up, const float* down,
             const float* a, const float* b, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV) {
    int x = x0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const hn::Rebind<std::int32_t, decltype(d)> di;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto all = hn::Set(di, 255);
    for (; x + n <= x1; x += n) {
        const auto c = hn::LoadU(d, m + x);
        auto h = hn::And(hn::Ge(c, hn::LoadU(d, left + x)), hn::Gt(c, hn::LoadU(d, right + x)));
        auto v = hn::And(hn::Ge(c, hn::LoadU(d, up + x)), hn::Gt(c, hn::LoadU(d, down + x)));
        if (restrictH || restrictV) {
            const auto va = hn::LoadU(d, a + x), vb = hn::LoadU(d, b + x);
            if (restrictH) h = hn::And(h, hn::Ge(va, vb));
            if (restrictV) v = hn::And(v, hn::Ge(vb, va));
        }
        const auto keep = hn::DemoteTo(d8, hn::IfThenElseZero(hn::RebindMask(di, hn::Or(h, v)), all));
        hn::StoreU(hn::And(hn::LoadU(d8, e + x), keep), d8, e + x);
    }
#endif
    for (; x < x1; ++x) {
        if (e[x] == 0) continue;
        const float c = m[x];
        bool h = c >= left[x] && c > right[x];
        bool v = c >= up[x] && c > down[x];
        if (restrictH) h = h && a[x] >= b[x];
        if (restrictV) v = v && b[x] >= a[x];
        if (!h && !v) e[x] = 0;
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace krt::edge
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::edge {
HWY_EXPORT(MagnitudeRow);
HWY_EXPORT(ThinRow);
}  // namespace krt::edge

void EdgeMagnitudeRow(const float* a, const float* b, float* m, int w) {
    HWY_DYNAMIC_DISPATCH(krt::edge::MagnitudeRow)(a, b, m, w);
}
void EdgeThinRow(const float* m, const float* left, const float* right, const float* up, const float* down,
                 const float* a, const float* b, unsigned char* e, int x0, int x1, bool restrictH, bool restrictV) {
    HWY_DYNAMIC_DISPATCH(krt::edge::ThinRow)(m, left, right, up, down, a, b, e, x0, x1, restrictH, restrictV);
}
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE

// The row kernels of the Canny operator (canny_kernels.h), compiled for every vector
// target the processor may offer and chosen at run time. The direction of a pixel is
// chosen by masks from the same products and comparisons as the element form, and its
// two neighbours picked from the eight loaded around it; a row's last pixels, fewer
// than a vector, take the element form.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "ippcv_canny_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cmath>
#include <cstdint>

#include "canny_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void MagnitudeRowTarget(const Ipp32f* dx, const Ipp32f* dy, Ipp32f* m, int w) {
    const hn::ScalableTag<float> d;
    const int n = static_cast<int>(hn::Lanes(d));
    int x = 0;
    for (; x + n <= w; x += n) {
        const auto a = hn::LoadU(d, dx + x), b = hn::LoadU(d, dy + x);
        hn::StoreU(hn::Sqrt(hn::Add(hn::Mul(a, a), hn::Mul(b, b))), d, m + x);
    }
    for (; x < w; ++x) {
        const float gx2 = dx[x] * dx[x];
        const float gy2 = dy[x] * dy[x];
        m[x] = std::sqrt(gx2 + gy2);
    }
}

// The element form of one pixel.
inline Ipp8u SuppressOne(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, float gx, float gy, int x,
                         float low, float high) {
    const float m = row[x];
    if (!(m > low)) return 0;
    const float ax = std::fabs(gx), ay = std::fabs(gy);
    float before, after;
    if (ay <= ax * kCannyTan22) {
        before = row[x - 1];
        after = row[x + 1];
    } else if (ay > ax * kCannyTan67) {
        before = above[x];
        after = below[x];
    } else if ((gx > 0) == (gy > 0)) {
        before = above[x - 1];
        after = below[x + 1];
    } else {
        before = above[x + 1];
        after = below[x - 1];
    }
    if (!(m > before && m >= after)) return 0;
    return m > high ? 2 : 1;
}

int SuppressRowTarget(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, const Ipp32f* dx,
                      const Ipp32f* dy, int w, Ipp32f low, Ipp32f high, Ipp8u* state, int* stack, int top, int base) {
    int x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<float> d;
    const hn::Rebind<std::int32_t, decltype(d)> di;
    const hn::Rebind<std::uint8_t, decltype(d)> d8;
    const int n = static_cast<int>(hn::Lanes(d));
    const auto zero = hn::Zero(d), tan22 = hn::Set(d, kCannyTan22), tan67 = hn::Set(d, kCannyTan67);
    const auto vlow = hn::Set(d, low), vhigh = hn::Set(d, high);
    for (; x + n <= w; x += n) {
        const auto m = hn::LoadU(d, row + x);
        const auto gx = hn::LoadU(d, dx + x), gy = hn::LoadU(d, dy + x);
        const auto ax = hn::Abs(gx), ay = hn::Abs(gy);
        const auto horizontal = hn::Le(ay, hn::Mul(ax, tan22));
        const auto vertical = hn::AndNot(horizontal, hn::Gt(ay, hn::Mul(ax, tan67)));
        const auto axis = hn::Or(horizontal, vertical);
        const auto alike = hn::Not(hn::Xor(hn::Gt(gx, zero), hn::Gt(gy, zero)));
        const auto leading = hn::AndNot(axis, alike);  // above left, below right
        auto before = hn::LoadU(d, above + x + 1), after = hn::LoadU(d, below + x - 1);  // the other diagonal
        before = hn::IfThenElse(leading, hn::LoadU(d, above + x - 1), before);
        after = hn::IfThenElse(leading, hn::LoadU(d, below + x + 1), after);
        before = hn::IfThenElse(vertical, hn::LoadU(d, above + x), before);
        after = hn::IfThenElse(vertical, hn::LoadU(d, below + x), after);
        before = hn::IfThenElse(horizontal, hn::LoadU(d, row + x - 1), before);
        after = hn::IfThenElse(horizontal, hn::LoadU(d, row + x + 1), after);
        const auto kept = hn::And(hn::Gt(m, vlow), hn::And(hn::Gt(m, before), hn::Ge(m, after)));
        const auto strong = hn::And(kept, hn::Gt(m, vhigh));
        const auto one = hn::Set(di, 1);
        const auto s = hn::Add(hn::IfThenElseZero(hn::RebindMask(di, kept), one),
                               hn::IfThenElseZero(hn::RebindMask(di, strong), one));
        hn::StoreU(hn::DemoteTo(d8, s), d8, state + x);
        if (!hn::AllFalse(d, strong)) {
            std::uint8_t bits[8] = {};
            hn::StoreMaskBits(d, strong, bits);
            for (int i = 0; i < n; ++i)
                if ((bits[i / 8] >> (i % 8)) & 1) stack[top++] = base + x + i;
        }
    }
#endif
    for (; x < w; ++x) {
        state[x] = SuppressOne(above, row, below, dx[x], dy[x], x, low, high);
        if (state[x] == 2) stack[top++] = base + x;
    }
    return top;
}

}  // namespace krt::ipp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {
HWY_EXPORT(MagnitudeRowTarget);
HWY_EXPORT(SuppressRowTarget);

void CannyMagnitudeRow(const Ipp32f* dx, const Ipp32f* dy, Ipp32f* m, int w) {
    HWY_DYNAMIC_DISPATCH(MagnitudeRowTarget)(dx, dy, m, w);
}
int CannySuppressRow(const Ipp32f* above, const Ipp32f* row, const Ipp32f* below, const Ipp32f* dx,
                     const Ipp32f* dy, int w, Ipp32f low, Ipp32f high, Ipp8u* state, int* stack, int top, int base) {
    return HWY_DYNAMIC_DISPATCH(SuppressRowTarget)(above, row, below, dx, dy, w, low, high, state, stack, top, base);
}
}  // namespace krt::ipp
#undef HWY_TARGET_INCLUDE
#endif  // HWY_ONCE

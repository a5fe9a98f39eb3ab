// The linear two-dimensional resampling of 8-bit images (ResampleLinearVector.h),
// compiled for every vector target and chosen at run time. Separate multiplies and adds
// (no fused multiply-add), so every lane gives the bits of the per-point road.
#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each enabled target, so it must name this very
// file and be defined before that include.
#define HWY_TARGET_INCLUDE "TFormArray/ResampleLinear_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "TFormArray/ResampleLinearVector.h"

HWY_BEFORE_NAMESPACE();
namespace krt::resample::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// W = float: a combination rounded to float.
template <class DD, class DF, class V>
HWY_INLINE V ResampleLinearToFloat(DD dd, DF df, V v) {
    // The round trip through float drops the extra double bits after a combination; without it,
    // later sums could differ in the last bit from the per-point result.
    return hn::PromoteTo(dd, hn::DemoteTo(df, v));
}

void ResampleLinear8uTarget(const Linear8uBlock& block, const double* xs, const double* ys, int n,
                            unsigned char* values, unsigned char* inside) {
    const hn::ScalableTag<double> dd;
    // Rebind keeps the lane count of the double vector, so lane i of the indices, floats and bytes
    // belongs to the same point.
    const hn::Rebind<std::int32_t, decltype(dd)> di;
    const hn::Rebind<float, decltype(dd)> df;
    const hn::Rebind<std::uint8_t, decltype(dd)> du8;
    const int lanes = static_cast<int>(hn::Lanes(dd));
    const auto lo0 = hn::Set(dd, block.lo0), hi0 = hn::Set(dd, block.hi0);
    const auto lo1 = hn::Set(dd, block.lo1), hi1 = hn::Set(dd, block.hi1);
    const auto step1 = hn::Set(dd, block.step1), q0 = hn::Set(dd, block.q0), q2 = hn::Set(dd, block.q2);
    const auto lastWord = hn::Set(dd, block.lastWord);
    const auto one = hn::Set(dd, 1.0), zero = hn::Zero(dd), top = hn::Set(dd, 255.0), half = hn::Set(dd, 0.5);
    const auto byteMask = hn::Set(di, 0xFF);
    const std::int32_t* words = reinterpret_cast<const std::int32_t*>(block.in);
    int j = 0;
    for (; j + lanes <= n; j += lanes) {
        const auto x = hn::LoadU(dd, xs + j), y = hn::LoadU(dd, ys + j);
        // Floor equals ResampleFloor inside the interior; NaN fails every comparison.
        const auto fx = hn::Floor(x), fy = hn::Floor(y);
        auto ok = hn::And(hn::And(hn::Ge(fx, lo0), hn::Lt(fx, hi0)), hn::And(hn::Ge(fy, lo1), hn::Lt(fy, hi1)));
        const auto base = hn::Add(fx, hn::Mul(fy, step1));  // exact: the image has fewer than 2^31 elements
        const auto first = hn::Add(base, q0), second = hn::Add(base, q2);
        // Only the second row's offset is tested, which covers the first row as long as q0 <= q2.
        ok = hn::And(ok, hn::Le(second, lastWord));
        // The gather reads memory for failing lanes too, so their offset is replaced by 0; the
        // first four bytes of the image must therefore be readable. Offsets count bytes, which
        // here equal elements.
        const auto w01 = hn::GatherOffset(di, words, hn::DemoteTo(di, hn::IfThenElse(ok, first, zero)));
        const auto w23 = hn::GatherOffset(di, words, hn::DemoteTo(di, hn::IfThenElse(ok, second, zero)));
        const auto g0 = hn::PromoteTo(dd, hn::And(w01, byteMask));
        // On a little-endian word the right-hand neighbour is the second byte. The shift copies
        // the sign bit, and the mask removes it along with the two unused bytes.
        const auto g1 = hn::PromoteTo(dd, hn::And(hn::ShiftRight<8>(w01), byteMask));
        const auto g2 = hn::PromoteTo(dd, hn::And(w23, byteMask));
        const auto g3 = hn::PromoteTo(dd, hn::And(hn::ShiftRight<8>(w23), byteMask));
        const auto t0 = hn::Sub(x, fx), t1 = hn::Sub(y, fy);
        const auto u0 = hn::Sub(one, t0), u1 = hn::Sub(one, t1);
        const auto r0 = ResampleLinearToFloat(dd, df, hn::Add(hn::Mul(g0, u0), hn::Mul(g1, t0)));
        const auto r1 = ResampleLinearToFloat(dd, df, hn::Add(hn::Mul(g2, u0), hn::Mul(g3, t0)));
        const auto v = ResampleLinearToFloat(dd, df, hn::Add(hn::Mul(r0, u1), hn::Mul(r1, t1)));
        // Conversion to int32 truncates, so the added half rounds. Taps 10, 20, 30, 40 with
        // fractions 0.25 and 0.5 give rows 12.5 and 32.5, then 22.5, stored as 23.
        const auto stored = hn::DemoteTo(di, hn::Add(hn::Min(hn::Max(v, zero), top), half));
        hn::StoreU(hn::DemoteTo(du8, stored), du8, values + j);
        // Failing lanes had a byte written to values as well, so a value counts only where inside
        // is 1.
        hn::StoreU(hn::DemoteTo(du8, hn::DemoteTo(di, hn::IfThenElseZero(ok, one))), du8, inside + j);
    }
    // The tail leaves values untouched; with n below the lane count this covers every point.
    for (; j < n; ++j) inside[j] = 0;
}

}  // namespace krt::resample::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::resample {
// The table of per-target functions must be defined once, hence the HWY_ONCE guard.
HWY_EXPORT(ResampleLinear8uTarget);

void ResampleLinear8uBlock(const Linear8uBlock& block, const double* xs, const double* ys, int n,
                           unsigned char* values, unsigned char* inside) {
    HWY_DYNAMIC_DISPATCH(ResampleLinear8uTarget)(block, xs, ys, n, values, inside);
}
}  // namespace krt::resample
#endif

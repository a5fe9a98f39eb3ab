// The bilinear remap of double images at interior positions (RemapRows.h), compiled for
// every vector target and chosen at run time. Separate multiplies and adds (no fused
// multiply-add), so every lane gives the bits of the per-pixel road.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "GeoTrans/RemapRows_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/cache_control.h>
#include <hwy/highway.h>

#include <cstdint>
#include <cstring>

#include "GeoTrans/RemapRows.h"

HWY_BEFORE_NAMESPACE();
namespace krt::remap::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

constexpr int kMaxLanes = 64;  // lanes of the widest vector of doubles, and more

// Lane k of p0 and p1: the two doubles at byte offset at[k] from base. Each pair is one
// 16-byte read, the pairs then sorted into lanes (a gather costs more than its loads on
// some processors); other widths gather.
template <class D, class V>
HWY_INLINE void RowPairs(D d, const unsigned char* base, const std::int32_t* at, V& p0, V& p1) {
    constexpr std::size_t lanes = hn::MaxLanes(D());
    const auto pair = [&](int k) HWY_ATTR { return reinterpret_cast<const double*>(base + at[k]); };
#if HWY_TARGET == HWY_SCALAR
    (void)lanes;
    p0 = hn::Set(d, pair(0)[0]);
    p1 = hn::Set(d, pair(0)[1]);
#else
    if constexpr (lanes == 2) {
        const V a = hn::LoadU(d, pair(0)), b = hn::LoadU(d, pair(1));
        p0 = hn::InterleaveLower(d, a, b);
        p1 = hn::InterleaveUpper(d, a, b);
    } else if constexpr (lanes == 4) {
        const hn::Half<D> dh;
        // Blocks (pair 0 | pair 2) and (pair 1 | pair 3): interleaving within the blocks
        // gives the lanes in order.
        const V a = hn::Combine(d, hn::LoadU(dh, pair(2)), hn::LoadU(dh, pair(0)));
        const V b = hn::Combine(d, hn::LoadU(dh, pair(3)), hn::LoadU(dh, pair(1)));
        p0 = hn::InterleaveLower(d, a, b);
        p1 = hn::InterleaveUpper(d, a, b);
    } else {
        const hn::RebindToSigned<D> dl;
        const hn::Rebind<std::int32_t, D> di;
        const auto offsets = hn::PromoteTo(dl, hn::LoadU(di, at));
        const double* first = reinterpret_cast<const double*>(base);
        p0 = hn::GatherOffset(d, first, offsets);
        p1 = hn::GatherOffset(d, first + 1, offsets);
    }
#endif
}

int RemapLinearInterior64fTarget(const LinearSource64f& source, const double* xs, const double* ys, int n,
                                 double* out) {
    const hn::ScalableTag<double> dd;
    const hn::Rebind<std::int32_t, decltype(dd)> di;
    using V = hn::Vec<decltype(dd)>;
    const int lanes = static_cast<int>(hn::Lanes(dd));
    const auto ox = hn::Set(dd, source.ox), oy = hn::Set(dd, source.oy);
    const auto zero = hn::Zero(dd), one = hn::Set(dd, 1.0);
    const auto xEnd = hn::Set(dd, static_cast<double>(source.width - 1));
    const auto yEnd = hn::Set(dd, static_cast<double>(source.height - 1));
    const auto step = hn::Set(di, source.step), eight = hn::Set(di, 8);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(source.base);
    alignas(64) std::int32_t at[kMaxLanes];
    int j = 0;
    for (; j + lanes <= n; j += lanes) {
        const auto x = hn::Add(hn::LoadU(dd, xs + j), ox);
        const auto y = hn::Add(hn::LoadU(dd, ys + j), oy);
        const auto inside = hn::And(hn::And(hn::Ge(x, zero), hn::Ge(y, zero)), hn::And(hn::Lt(x, xEnd), hn::Lt(y, yEnd)));
        if (!hn::AllTrue(dd, inside)) break;
        // Inside, the positions are at least 0: truncation is the floor.
        const auto u = hn::DemoteTo(di, x), v = hn::DemoteTo(di, y);
        const auto fx = hn::Sub(x, hn::PromoteTo(dd, u)), fy = hn::Sub(y, hn::PromoteTo(dd, v));
        hn::StoreU(hn::Add(hn::Mul(v, step), hn::Mul(u, eight)), di, at);
        V p00, p01, p10, p11;
        RowPairs(dd, bytes, at, p00, p01);
        RowPairs(dd, bytes + source.step, at, p10, p11);
        const auto gx = hn::Sub(one, fx);
        const auto alone = hn::Eq(fx, zero);
        const auto upper = hn::IfThenElse(alone, p00, hn::Add(hn::Mul(p00, gx), hn::Mul(p01, fx)));
        const auto lower = hn::IfThenElse(alone, p10, hn::Add(hn::Mul(p10, gx), hn::Mul(p11, fx)));
        const auto value = hn::IfThenElse(hn::Eq(fy, zero), upper, hn::Add(hn::Mul(hn::Sub(one, fy), upper), hn::Mul(fy, lower)));
        if (source.stream && reinterpret_cast<std::uintptr_t>(out + j) % (sizeof(double) * lanes) == 0)
            hn::Stream(value, dd, out + j);
        else
            hn::StoreU(value, dd, out + j);
    }
    if (source.stream) hwy::FlushStream();
    return j;
}

}  // namespace krt::remap::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::remap {
HWY_EXPORT(RemapLinearInterior64fTarget);

int RemapLinearInterior64f(const LinearSource64f& source, const double* xs, const double* ys, int n, double* out) {
    return HWY_DYNAMIC_DISPATCH(RemapLinearInterior64fTarget)(source, xs, ys, n, out);
}
}  // namespace krt::remap
#endif  // HWY_ONCE

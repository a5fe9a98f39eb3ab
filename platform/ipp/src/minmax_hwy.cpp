// Element-wise minimum and maximum of two rows for the window extremes, and the
// whole 3 x 3 window of integers in one pass (minmax_kernels.h), compiled for every vector target the processor may offer and
// chosen at run time. The comparisons are the scalar ones (minimum: b < a ? b : a,
// maximum: a < b ? b : a), so NaN and signed zeros come out as they do there.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "minmax_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>

#include "minmax_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::flt::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// out[i] = op(a[i], b[i]); out may be a, or b's row read ahead of it (b = out + shift).
template <class T>
void RankRowsTarget(bool isMax, const T* a, const T* b, T* out, std::size_t n) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    if (isMax) {
        for (; i + N <= n; i += N) {
            const auto u = hn::LoadU(d, a + i), v = hn::LoadU(d, b + i);
            hn::StoreU(hn::IfThenElse(hn::Lt(u, v), v, u), d, out + i);
        }
        for (; i < n; ++i) out[i] = MaxOp()(a[i], b[i]);
    } else {
        for (; i + N <= n; i += N) {
            const auto u = hn::LoadU(d, a + i), v = hn::LoadU(d, b + i);
            hn::StoreU(hn::IfThenElse(hn::Lt(v, u), v, u), d, out + i);
        }
        for (; i < n; ++i) out[i] = MinOp()(a[i], b[i]);
    }
}

// out[i] = op over the nine samples rj[i + s], j < 3, s in {0, c, 2c}: the 3 x 3 window
// of integer samples in one pass (integer extremes do not depend on the order).
template <class T>
void Rank3x3RowTarget(bool isMax, const T* r0, const T* r1, const T* r2, T* out, std::size_t n, std::size_t c) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    auto column = [&](std::size_t at) {
        const auto u = hn::LoadU(d, r0 + at), v = hn::LoadU(d, r1 + at), w = hn::LoadU(d, r2 + at);
        return isMax ? hn::Max(hn::Max(u, v), w) : hn::Min(hn::Min(u, v), w);
    };
    for (; i + N <= n; i += N) {
        const auto a = column(i), b = column(i + c), e = column(i + 2 * c);
        hn::StoreU(isMax ? hn::Max(hn::Max(a, b), e) : hn::Min(hn::Min(a, b), e), d, out + i);
    }
    for (; i < n; ++i) {
        T m = r0[i];
        for (const T* r : {r0, r1, r2})
            for (std::size_t s = 0; s <= 2 * c; s += c) m = isMax ? std::max(m, r[i + s]) : std::min(m, r[i + s]);
        out[i] = m;
    }
}

void Rank3x3Row8uTarget(bool isMax, const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, Ipp8u* out, std::size_t n,
                        std::size_t c) {
    Rank3x3RowTarget(isMax, r0, r1, r2, out, n, c);
}
void Rank3x3Row16uTarget(bool isMax, const Ipp16u* r0, const Ipp16u* r1, const Ipp16u* r2, Ipp16u* out,
                         std::size_t n, std::size_t c) {
    Rank3x3RowTarget(isMax, r0, r1, r2, out, n, c);
}

void RankRows8uTarget(bool isMax, const Ipp8u* a, const Ipp8u* b, Ipp8u* out, std::size_t n) {
    RankRowsTarget(isMax, a, b, out, n);
}
void RankRows16uTarget(bool isMax, const Ipp16u* a, const Ipp16u* b, Ipp16u* out, std::size_t n) {
    RankRowsTarget(isMax, a, b, out, n);
}
void RankRows32fTarget(bool isMax, const Ipp32f* a, const Ipp32f* b, Ipp32f* out, std::size_t n) {
    RankRowsTarget(isMax, a, b, out, n);
}

}  // namespace krt::ipp::flt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp::flt {
HWY_EXPORT(RankRows8uTarget);
HWY_EXPORT(RankRows16uTarget);
HWY_EXPORT(RankRows32fTarget);
HWY_EXPORT(Rank3x3Row8uTarget);
HWY_EXPORT(Rank3x3Row16uTarget);

void Rank3x3RowVector(bool isMax, const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, Ipp8u* out, std::size_t n,
                      std::size_t c) {
    HWY_DYNAMIC_DISPATCH(Rank3x3Row8uTarget)(isMax, r0, r1, r2, out, n, c);
}
void Rank3x3RowVector(bool isMax, const Ipp16u* r0, const Ipp16u* r1, const Ipp16u* r2, Ipp16u* out, std::size_t n,
                      std::size_t c) {
    HWY_DYNAMIC_DISPATCH(Rank3x3Row16uTarget)(isMax, r0, r1, r2, out, n, c);
}

void RankRowsVector(bool isMax, const Ipp8u* a, const Ipp8u* b, Ipp8u* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(RankRows8uTarget)(isMax, a, b, out, n);
}
void RankRowsVector(bool isMax, const Ipp16u* a, const Ipp16u* b, Ipp16u* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(RankRows16uTarget)(isMax, a, b, out, n);
}
void RankRowsVector(bool isMax, const Ipp32f* a, const Ipp32f* b, Ipp32f* out, std::size_t n) {
    HWY_DYNAMIC_DISPATCH(RankRows32fTarget)(isMax, a, b, out, n);
}
}  // namespace krt::ipp::flt
#endif

// Element-wise minimum and maximum of two rows for the window extremes, the whole
// 3 x 3 window of integers in one pass, and the float windows of three rows or three
// taps in the block method's order, and that method along the rows of a transposed
// band (minmax_kernels.h), compiled for every vector
// target the processor may offer and chosen at run time. The comparisons are the scalar ones (minimum: b < a ? b : a,
// maximum: a < b ? b : a), so NaN and signed zeros come out as they do there.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "minmax_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>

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

// The float windows of three rows or three taps, each in the order the block method
// combines it (minmax_kernels.h): leftFirst gives op(op(a, b), c), otherwise
// op(a, op(b, c)). The comparisons are the scalar ones, lane by lane.
template <class D, class V>
HWY_INLINE V RankOp32f(D, bool isMax, V a, V b) {
    return isMax ? hn::IfThenElse(hn::Lt(a, b), b, a) : hn::IfThenElse(hn::Lt(b, a), b, a);
}

// out[i] = the window of r0[i], r1[i], r2[i] in one order for the whole row.
void Rank3Rows32fTarget(bool isMax, bool leftFirst, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2,
                        Ipp32f* out, std::size_t n) {
    const hn::ScalableTag<Ipp32f> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + N <= n; i += N) {
        const auto a = hn::LoadU(d, r0 + i), b = hn::LoadU(d, r1 + i), c = hn::LoadU(d, r2 + i);
        hn::StoreU(leftFirst ? RankOp32f(d, isMax, RankOp32f(d, isMax, a, b), c)
                             : RankOp32f(d, isMax, a, RankOp32f(d, isMax, b, c)),
                   d, out + i);
    }
    for (; i < n; ++i) {
        const Ipp32f a = r0[i], b = r1[i], c = r2[i];
        out[i] = isMax ? (leftFirst ? MaxOp()(MaxOp()(a, b), c) : MaxOp()(a, MaxOp()(b, c)))
                       : (leftFirst ? MinOp()(MinOp()(a, b), c) : MinOp()(a, MinOp()(b, c)));
    }
}

// out[i] = the window of v[i], v[i + c], v[i + 2c], combined left first where
// leftFirst[i] is all ones and right first where it is zero.
void Rank3Taps32fTarget(bool isMax, const Ipp32f* v, const std::uint32_t* leftFirst, Ipp32f* out, std::size_t n,
                        std::size_t c) {
    const hn::ScalableTag<Ipp32f> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + N <= n; i += N) {
        const auto a = hn::LoadU(d, v + i), b = hn::LoadU(d, v + i + c), e = hn::LoadU(d, v + i + 2 * c);
        const auto left = RankOp32f(d, isMax, RankOp32f(d, isMax, a, b), e);
        const auto right = RankOp32f(d, isMax, a, RankOp32f(d, isMax, b, e));
        const auto sel = hn::MaskFromVec(hn::BitCast(d, hn::LoadU(du, leftFirst + i)));
        hn::StoreU(hn::IfThenElse(sel, left, right), d, out + i);
    }
    for (; i < n; ++i) {
        const Ipp32f a = v[i], b = v[i + c], e = v[i + 2 * c];
        if (leftFirst[i] != 0)
            out[i] = isMax ? MaxOp()(MaxOp()(a, b), e) : MinOp()(MinOp()(a, b), e);
        else
            out[i] = isMax ? MaxOp()(a, MaxOp()(b, e)) : MinOp()(a, MinOp()(b, e));
    }
}

// The block method along rows for a band of kRankBand rows held transposed: sample i
// of every row of the band at v + i * kRankBand, one row per lane, so each lane runs
// the scalar method's own sequence of comparisons. wext pixels of c samples in v; hs
// and hp hold the suffixes and prefixes (as many samples as v); out gets the nOut
// samples of the band's output rows, transposed alike.
void RankBlocksBand32fTarget(bool isMax, const Ipp32f* v, Ipp32f* hs, Ipp32f* hp, Ipp32f* out, std::size_t wext,
                             std::size_t kw, std::size_t c, std::size_t nOut) {
    const hn::CappedTag<Ipp32f, kRankBand> d;
    const std::size_t N = hn::Lanes(d);
    constexpr std::size_t R = kRankBand;
    for (std::size_t b = 0; b < wext; b += kw) {
        const std::size_t first = b * c, last = (std::min(b + kw, wext) - 1) * c;
        for (std::size_t ch = 0; ch < c; ++ch)
            for (std::size_t j = 0; j < R; j += N) {
                hn::StoreU(hn::LoadU(d, v + (last + ch) * R + j), d, hs + (last + ch) * R + j);
                hn::StoreU(hn::LoadU(d, v + (first + ch) * R + j), d, hp + (first + ch) * R + j);
            }
        for (std::size_t i = last; i-- > first;)
            for (std::size_t j = 0; j < R; j += N)
                hn::StoreU(RankOp32f(d, isMax, hn::LoadU(d, v + i * R + j), hn::LoadU(d, hs + (i + c) * R + j)), d,
                           hs + i * R + j);
        for (std::size_t i = first + c; i < last + c; ++i)
            for (std::size_t j = 0; j < R; j += N)
                hn::StoreU(RankOp32f(d, isMax, hn::LoadU(d, hp + (i - c) * R + j), hn::LoadU(d, v + i * R + j)), d,
                           hp + i * R + j);
    }
    const std::size_t reach = (kw - 1) * c;
    std::size_t phase = 0;
    for (std::size_t x = 0; x * c < nOut; ++x) {
        for (std::size_t ch = 0; ch < c; ++ch) {
            const std::size_t i = x * c + ch;
            for (std::size_t j = 0; j < R; j += N) {
                const auto s = hn::LoadU(d, hs + i * R + j);
                hn::StoreU(phase == 0 ? s : RankOp32f(d, isMax, s, hn::LoadU(d, hp + (i + reach) * R + j)), d,
                           out + i * R + j);
            }
        }
        phase = phase + 1 == kw ? 0 : phase + 1;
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
HWY_EXPORT(Rank3Rows32fTarget);
HWY_EXPORT(Rank3Taps32fTarget);
HWY_EXPORT(RankBlocksBand32fTarget);

void RankBlocksBandVector(bool isMax, const Ipp32f* v, Ipp32f* hs, Ipp32f* hp, Ipp32f* out, std::size_t wext,
                          std::size_t kw, std::size_t c, std::size_t nOut) {
    HWY_DYNAMIC_DISPATCH(RankBlocksBand32fTarget)(isMax, v, hs, hp, out, wext, kw, c, nOut);
}

void Rank3RowsVector(bool isMax, bool leftFirst, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2, Ipp32f* out,
                     std::size_t n) {
    HWY_DYNAMIC_DISPATCH(Rank3Rows32fTarget)(isMax, leftFirst, r0, r1, r2, out, n);
}
void Rank3TapsVector(bool isMax, const Ipp32f* v, const std::uint32_t* leftFirst, Ipp32f* out, std::size_t n,
                     std::size_t c) {
    HWY_DYNAMIC_DISPATCH(Rank3Taps32fTarget)(isMax, v, leftFirst, out, n, c);
}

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

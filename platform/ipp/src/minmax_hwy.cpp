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

// The scalar comparisons lane by lane: minimum b < a ? b : a, maximum a < b ? b : a.
// The x86 units' own minimum and maximum return their second operand unless the first
// wins strictly (so on NaN and on equal zeros), which with the operands swapped is
// exactly that; other targets select on the comparison. Integer extremes are exact.
template <bool kMax, class D, class V>
HWY_INLINE V RankOp(D, V a, V b) {
#if HWY_ARCH_X86 && HWY_TARGET != HWY_SCALAR && HWY_TARGET != HWY_EMU128
    return kMax ? hn::Max(b, a) : hn::Min(b, a);
#else
    if constexpr (hwy::IsFloat<hn::TFromD<D>>())
        return kMax ? hn::IfThenElse(hn::Lt(a, b), b, a) : hn::IfThenElse(hn::Lt(b, a), b, a);
    else
        return kMax ? hn::Max(a, b) : hn::Min(a, b);
#endif
}

// out[i] = op(a[i], b[i]); out may be a, or b's row read ahead of it (b = out + shift).
template <bool kMax, class T>
void RankRowsOp(const T* a, const T* b, T* out, std::size_t n) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + N <= n; i += N) hn::StoreU(RankOp<kMax>(d, hn::LoadU(d, a + i), hn::LoadU(d, b + i)), d, out + i);
    for (; i < n; ++i) out[i] = kMax ? MaxOp()(a[i], b[i]) : MinOp()(a[i], b[i]);
}

template <class T>
void RankRowsTarget(bool isMax, const T* a, const T* b, T* out, std::size_t n) {
    if (isMax)
        RankRowsOp<true>(a, b, out, n);
    else
        RankRowsOp<false>(a, b, out, n);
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
// op(a, op(b, c)).
template <bool kMax>
Ipp32f Rank3Scalar(bool leftFirst, Ipp32f a, Ipp32f b, Ipp32f c) {
    if (kMax) return leftFirst ? MaxOp()(MaxOp()(a, b), c) : MaxOp()(a, MaxOp()(b, c));
    return leftFirst ? MinOp()(MinOp()(a, b), c) : MinOp()(a, MinOp()(b, c));
}

// out[i] = the window of r0[i], r1[i], r2[i] in one order for the whole row.
template <bool kMax>
void Rank3RowsOp(bool leftFirst, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2, Ipp32f* out, std::size_t n) {
    const hn::ScalableTag<Ipp32f> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    if (leftFirst) {
        for (; i + N <= n; i += N)
            hn::StoreU(RankOp<kMax>(d, RankOp<kMax>(d, hn::LoadU(d, r0 + i), hn::LoadU(d, r1 + i)), hn::LoadU(d, r2 + i)),
                       d, out + i);
    } else {
        for (; i + N <= n; i += N)
            hn::StoreU(RankOp<kMax>(d, hn::LoadU(d, r0 + i), RankOp<kMax>(d, hn::LoadU(d, r1 + i), hn::LoadU(d, r2 + i))),
                       d, out + i);
    }
    for (; i < n; ++i) out[i] = Rank3Scalar<kMax>(leftFirst, r0[i], r1[i], r2[i]);
}

void Rank3Rows32fTarget(bool isMax, bool leftFirst, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2,
                        Ipp32f* out, std::size_t n) {
    if (isMax)
        Rank3RowsOp<true>(leftFirst, r0, r1, r2, out, n);
    else
        Rank3RowsOp<false>(leftFirst, r0, r1, r2, out, n);
}

// out[i] = the window of v[i], v[i + c], v[i + 2c], combined left first where
// leftFirst[i] is all ones and right first where it is zero.
template <bool kMax>
void Rank3TapsOp(const Ipp32f* v, const std::uint32_t* leftFirst, Ipp32f* out, std::size_t n, std::size_t c) {
    const hn::ScalableTag<Ipp32f> d;
    const hn::RebindToUnsigned<decltype(d)> du;
    const std::size_t N = hn::Lanes(d);
    std::size_t i = 0;
    for (; i + N <= n; i += N) {
        const auto a = hn::LoadU(d, v + i), b = hn::LoadU(d, v + i + c), e = hn::LoadU(d, v + i + 2 * c);
        const auto left = RankOp<kMax>(d, RankOp<kMax>(d, a, b), e);
        const auto right = RankOp<kMax>(d, a, RankOp<kMax>(d, b, e));
        const auto sel = hn::MaskFromVec(hn::BitCast(d, hn::LoadU(du, leftFirst + i)));
        hn::StoreU(hn::IfThenElse(sel, left, right), d, out + i);
    }
    for (; i < n; ++i) out[i] = Rank3Scalar<kMax>(leftFirst[i] != 0, v[i], v[i + c], v[i + 2 * c]);
}

void Rank3Taps32fTarget(bool isMax, const Ipp32f* v, const std::uint32_t* leftFirst, Ipp32f* out, std::size_t n,
                        std::size_t c) {
    if (isMax)
        Rank3TapsOp<true>(v, leftFirst, out, n, c);
    else
        Rank3TapsOp<false>(v, leftFirst, out, n, c);
}

// The whole float 3 x 3 window of one output row: the three rows combined (leftRows:
// op(op(a, b), c)) in strips that stay in the first-level cache, then the taps of each
// strip by leftFirst (Rank3TapsOp). nOut output samples, c per pixel.
template <bool kMax>
void Rank3x3FloatOp(bool leftRows, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2,
                    const std::uint32_t* leftFirst, Ipp32f* out, std::size_t nOut, std::size_t c) {
    constexpr std::size_t kStrip = 1024;
    HWY_ALIGN Ipp32f v[kStrip + 8];
    for (std::size_t x0 = 0; x0 < nOut; x0 += kStrip) {
        const std::size_t len = std::min(kStrip, nOut - x0);
        Rank3RowsOp<kMax>(leftRows, r0 + x0, r1 + x0, r2 + x0, v, len + 2 * c);
        Rank3TapsOp<kMax>(v, leftFirst + x0, out + x0, len, c);
    }
}

void Rank3x3Float32fTarget(bool isMax, bool leftRows, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2,
                           const std::uint32_t* leftFirst, Ipp32f* out, std::size_t nOut, std::size_t c) {
    if (isMax)
        Rank3x3FloatOp<true>(leftRows, r0, r1, r2, leftFirst, out, nOut, c);
    else
        Rank3x3FloatOp<false>(leftRows, r0, r1, r2, leftFirst, out, nOut, c);
}

// The block method along rows for a band of kRankBand rows held transposed: sample i
// of every row of the band at v + i * kRankBand, one row per lane, so each lane runs
// the scalar method's own sequence of comparisons. wext pixels of c samples in v; hs
// and hp hold the suffixes and prefixes (as many samples as v); out gets the nOut
// samples of the band's output rows, transposed alike.
template <bool kMax>
void RankBlocksBandOp(const Ipp32f* v, Ipp32f* hs, Ipp32f* hp, Ipp32f* out, std::size_t wext, std::size_t kw,
                      std::size_t c, std::size_t nOut) {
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
                hn::StoreU(RankOp<kMax>(d, hn::LoadU(d, v + i * R + j), hn::LoadU(d, hs + (i + c) * R + j)), d,
                           hs + i * R + j);
        for (std::size_t i = first + c; i < last + c; ++i)
            for (std::size_t j = 0; j < R; j += N)
                hn::StoreU(RankOp<kMax>(d, hn::LoadU(d, hp + (i - c) * R + j), hn::LoadU(d, v + i * R + j)), d,
                           hp + i * R + j);
    }
    const std::size_t reach = (kw - 1) * c;
    std::size_t phase = 0;
    for (std::size_t x = 0; x * c < nOut; ++x) {
        for (std::size_t ch = 0; ch < c; ++ch) {
            const std::size_t i = x * c + ch;
            for (std::size_t j = 0; j < R; j += N) {
                const auto s = hn::LoadU(d, hs + i * R + j);
                hn::StoreU(phase == 0 ? s : RankOp<kMax>(d, s, hn::LoadU(d, hp + (i + reach) * R + j)), d,
                           out + i * R + j);
            }
        }
        phase = phase + 1 == kw ? 0 : phase + 1;
    }
}

void RankBlocksBand32fTarget(bool isMax, const Ipp32f* v, Ipp32f* hs, Ipp32f* hp, Ipp32f* out, std::size_t wext,
                             std::size_t kw, std::size_t c, std::size_t nOut) {
    if (isMax)
        RankBlocksBandOp<true>(v, hs, hp, out, wext, kw, c, nOut);
    else
        RankBlocksBandOp<false>(v, hs, hp, out, wext, kw, c, nOut);
}

// True when no sample of v[0 .. n) is NaN or a zero of either sign: then no two
// samples compare equal unless their bits are equal, and every order of comparison
// gives the same extreme.
bool RankPlain32fTarget(const Ipp32f* v, std::size_t n) {
    const hn::ScalableTag<Ipp32f> d;
    const std::size_t N = hn::Lanes(d);
    const auto zero = hn::Zero(d);
    auto odd = hn::Zero(d);
    std::size_t i = 0;
    for (; i + N <= n; i += N) {
        const auto x = hn::LoadU(d, v + i);
        odd = hn::Or(odd, hn::VecFromMask(d, hn::Or(hn::IsNaN(x), hn::Eq(x, zero))));
    }
    if (!hn::AllFalse(d, hn::MaskFromVec(odd))) return false;
    for (; i < n; ++i)
        if (!(v[i] == v[i]) || v[i] == 0.0f) return false;
    return true;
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
HWY_EXPORT(RankPlain32fTarget);
HWY_EXPORT(Rank3x3Float32fTarget);

void Rank3x3FloatVector(bool isMax, bool leftRows, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2,
                        const std::uint32_t* leftFirst, Ipp32f* out, std::size_t nOut, std::size_t c) {
    HWY_DYNAMIC_DISPATCH(Rank3x3Float32fTarget)(isMax, leftRows, r0, r1, r2, leftFirst, out, nOut, c);
}

bool RankPlainVector(const Ipp32f* v, std::size_t n) { return HWY_DYNAMIC_DISPATCH(RankPlain32fTarget)(v, n); }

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

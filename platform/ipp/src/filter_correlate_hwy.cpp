// The single-precision rows of the correlation engine, compiled for every vector target
// the processor may offer and chosen at run time. Each sum takes its terms in tap order
// with a separate multiply and add, exactly as the portable loop does, so the results
// do not depend on the target; and the rounding of sums into integer samples.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "filter_correlate_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <limits>

#include "filter_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::flt::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void CorrelateRowF32Target(const float* const* rows, const float* weights, std::size_t taps, std::size_t n,
                           float* sums) {
    const hn::ScalableTag<float> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t k = 0;
    // Four vectors of sums stay in registers across all taps.
    for (; k + 4 * N <= n; k += 4 * N) {
        auto r0 = hn::Zero(d), r1 = hn::Zero(d), r2 = hn::Zero(d), r3 = hn::Zero(d);
        for (std::size_t t = 0; t < taps; ++t) {
            const float* s = rows[t] + k;
            const auto w = hn::Set(d, weights[t]);
            r0 = hn::Add(r0, hn::Mul(w, hn::LoadU(d, s)));
            r1 = hn::Add(r1, hn::Mul(w, hn::LoadU(d, s + N)));
            r2 = hn::Add(r2, hn::Mul(w, hn::LoadU(d, s + 2 * N)));
            r3 = hn::Add(r3, hn::Mul(w, hn::LoadU(d, s + 3 * N)));
        }
        hn::StoreU(r0, d, sums + k);
        hn::StoreU(r1, d, sums + k + N);
        hn::StoreU(r2, d, sums + k + 2 * N);
        hn::StoreU(r3, d, sums + k + 3 * N);
    }
    for (; k + N <= n; k += N) {
        auto r = hn::Zero(d);
        for (std::size_t t = 0; t < taps; ++t) r = hn::Add(r, hn::Mul(hn::Set(d, weights[t]), hn::LoadU(d, rows[t] + k)));
        hn::StoreU(r, d, sums + k);
    }
    for (; k < n; ++k) {
        float r = 0.0f;
        for (std::size_t t = 0; t < taps; ++t) r += weights[t] * rows[t][k];
        sums[k] = r;
    }
}

// Source row i of a strip (k: the strip's first sample) into the sums of output rows
// Q0 .. Q1, which take kernel row i - q of it: each source vector is loaded once for
// all of them.
template <int R, int V, int Q0, int Q1, class D, class Vec>
HWY_INLINE void AddSourceRow(D d, const float* s, const float* weights, const std::ptrdiff_t* offsets, int kw, int i,
                             Vec (&acc)[R][V]) {
    const std::size_t N = hn::Lanes(d);
    for (int c = 0; c < kw; ++c) {
        const float* sc = s + offsets[c];
        Vec w[R];
        for (int q = Q0; q <= Q1; ++q) w[q] = hn::Set(d, weights[static_cast<std::size_t>(i - q) * kw + c]);
        for (int v = 0; v < V; ++v) {
            const Vec x = hn::LoadU(d, sc + v * N);
            for (int q = Q0; q <= Q1; ++q) acc[q][v] = hn::Add(acc[q][v], hn::Mul(w[q], x));
        }
    }
}

// The first R - 1 source rows of a strip (row I reaches output rows 0 .. I) ...
template <int R, int V, int I, class D, class Vec>
HWY_INLINE void TopRows(D d, const float* const* src, std::size_t k, const float* weights,
                        const std::ptrdiff_t* offsets, int kw, Vec (&acc)[R][V]) {
    if constexpr (I < R - 1) {
        AddSourceRow<R, V, 0, I>(d, src[I] + k, weights, offsets, kw, I, acc);
        TopRows<R, V, I + 1>(d, src, k, weights, offsets, kw, acc);
    }
}
// ... and the last R - 1 (row kh - 1 + T reaches output rows T .. R - 1).
template <int R, int V, int T, class D, class Vec>
HWY_INLINE void BottomRows(D d, const float* const* src, std::size_t k, const float* weights,
                           const std::ptrdiff_t* offsets, int kw, int kh, Vec (&acc)[R][V]) {
    if constexpr (T < R) {
        AddSourceRow<R, V, T, R - 1>(d, src[kh - 1 + T] + k, weights, offsets, kw, kh - 1 + T, acc);
        BottomRows<R, V, T + 1>(d, src, k, weights, offsets, kw, kh, acc);
    }
}

// Strips of V vectors of sums for R output rows at once (R <= kh): source rows in order,
// each row's taps in order, so each sum takes its terms in tap order (kernel rows, then
// taps along a row). Returns the first sample no strip reached.
template <int R, int V>
HWY_INLINE std::size_t GridStrips(const float* const* src, const float* weights, const std::ptrdiff_t* offsets,
                                  int kw, int kh, std::size_t n, float* const* sums, std::size_t k) {
    const hn::ScalableTag<float> d;
    using Vec = hn::Vec<decltype(d)>;
    const std::size_t N = hn::Lanes(d);
    for (; k + V * N <= n; k += V * N) {
        Vec acc[R][V];
        for (int q = 0; q < R; ++q)
            for (int v = 0; v < V; ++v) acc[q][v] = hn::Zero(d);
        TopRows<R, V, 0>(d, src, k, weights, offsets, kw, acc);
        for (int i = R - 1; i < kh; ++i) AddSourceRow<R, V, 0, R - 1>(d, src[i] + k, weights, offsets, kw, i, acc);
        BottomRows<R, V, 1>(d, src, k, weights, offsets, kw, kh, acc);
        for (int q = 0; q < R; ++q)
            for (int v = 0; v < V; ++v) hn::StoreU(acc[q][v], d, sums[q] + k + v * N);
    }
    return k;
}

template <int R, int V>
HWY_INLINE void GridRows(const float* const* src, const float* weights, const std::ptrdiff_t* offsets, int kw, int kh,
                         std::size_t n, float* const* sums) {
    std::size_t k = GridStrips<R, V>(src, weights, offsets, kw, kh, n, sums, 0);
    k = GridStrips<R, 1>(src, weights, offsets, kw, kh, n, sums, k);
    for (; k < n; ++k)
        for (int q = 0; q < R; ++q) {
            float r = 0.0f;
            for (int j = 0; j < kh; ++j)
                for (int c = 0; c < kw; ++c)
                    r += weights[static_cast<std::size_t>(j) * kw + c] * src[q + j][k + offsets[c]];
            sums[q][k] = r;
        }
}

// Groups of at most min(4, kh) output rows.
void CorrelateGridF32Target(const float* const* src, const float* weights, const std::ptrdiff_t* offsets, int kw,
                            int kh, int rows, std::size_t n, float* const* sums) {
    while (rows > 0) {
        const int r = std::min(rows, std::min(kh, 4));
        switch (r) {
            case 1: GridRows<1, 4>(src, weights, offsets, kw, kh, n, sums); break;
            case 2: GridRows<2, 4>(src, weights, offsets, kw, kh, n, sums); break;
            case 3: GridRows<3, 2>(src, weights, offsets, kw, kh, n, sums); break;
            default: GridRows<4, 2>(src, weights, offsets, kw, kh, n, sums); break;
        }
        rows -= r;
        src += r;
        sums += r;
    }
}

// Sums stored into integer samples (bytes or 16-bit signed): NaN gives 0, the rest is
// clamped to the type's range and rounded to nearest with halves to even (the clamp
// bounds are integers, so clamping first gives what rounding first would).
template <typename T>
void RoundRowInto(const float* sums, std::size_t n, T* dst) {
    const hn::ScalableTag<float> d;
    const hn::Rebind<T, decltype(d)> dt;
    const std::size_t N = hn::Lanes(d);
    const auto lo = hn::Set(d, static_cast<float>(std::numeric_limits<T>::min()));
    const auto hi = hn::Set(d, static_cast<float>(std::numeric_limits<T>::max()));
    std::size_t k = 0;
    for (; k + N <= n; k += N) {
        auto v = hn::LoadU(d, sums + k);
        v = hn::IfThenElseZero(hn::Eq(v, v), v);
        v = hn::Min(hn::Max(v, lo), hi);
        hn::StoreU(hn::DemoteTo(dt, hn::NearestInt(v)), dt, dst + k);
    }
    for (; k < n; ++k) dst[k] = RoundSat<T>(sums[k]);
}

void RoundRowU8Target(const float* sums, std::size_t n, std::uint8_t* dst) { RoundRowInto(sums, n, dst); }
void RoundRowS16Target(const float* sums, std::size_t n, std::int16_t* dst) { RoundRowInto(sums, n, dst); }

}  // namespace krt::ipp::flt::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp::flt {
HWY_EXPORT(CorrelateRowF32Target);

void CorrelateRowF32(const float* const* rows, const float* weights, std::size_t taps, std::size_t n, float* sums) {
    HWY_DYNAMIC_DISPATCH(CorrelateRowF32Target)(rows, weights, taps, n, sums);
}
HWY_EXPORT(CorrelateGridF32Target);
HWY_EXPORT(RoundRowU8Target);
HWY_EXPORT(RoundRowS16Target);

void CorrelateGridF32(const float* const* src, const float* weights, const std::ptrdiff_t* offsets, int kw, int kh,
                      int rows, std::size_t n, float* const* sums) {
    HWY_DYNAMIC_DISPATCH(CorrelateGridF32Target)(src, weights, offsets, kw, kh, rows, n, sums);
}
void RoundRow(const float* sums, std::size_t n, std::uint8_t* dst) {
    HWY_DYNAMIC_DISPATCH(RoundRowU8Target)(sums, n, dst);
}
void RoundRow(const float* sums, std::size_t n, std::int16_t* dst) {
    HWY_DYNAMIC_DISPATCH(RoundRowS16Target)(sums, n, dst);
}
}  // namespace krt::ipp::flt
#endif

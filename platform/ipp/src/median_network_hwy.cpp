// The rows of the 3 x 3 and 5 x 5 medians and the steps of the small-mask median
// network over rows of samples, compiled for every
// vector target the processor may offer and chosen at run time. Minimum and maximum
// of integers are exact, so every target gives the same rows.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "median_network_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <utility>

#include "median_network.h"

#ifndef KRT_MEDIAN_NETWORK_25_ONCE
#define KRT_MEDIAN_NETWORK_25_ONCE
namespace krt::ipp {

// The selection network of the 5 x 5 median, fixed when compiling so that its 25
// samples stay in registers: Batcher's odd-even merge sort on 32 wires, the 7 extra
// inputs fixed at the lowest (3) and highest (4) values and the steps they decide
// folded away, then every step that does not lead to the middle sample dropped.
struct MedianNetwork25 {
    MedianStep steps[256];
    int count;
    int out;
};

constexpr MedianNetwork25 MakeMedianNetwork25() {
    constexpr int kCount = 25, kWires = 32, kLows = (kWires - kCount) / 2;
    int kind[kWires] = {};  // 0: a sample, 1: lowest, 2: highest
    int slot[kWires] = {};
    for (int w = 0; w < kWires; ++w) {
        slot[w] = w < kCount ? w : -1;
        kind[w] = w < kCount ? 0 : (w - kCount < kLows ? 1 : 2);
    }
    MedianStep all[256] = {};
    int total = 0;
    for (int p = 1; p < kWires; p <<= 1)
        for (int k = p; k >= 1; k >>= 1)
            for (int j = k % p; j + k < kWires; j += 2 * k)
                for (int i = 0; i < std::min(k, kWires - j - k); ++i) {
                    const int a = i + j, b = i + j + k;
                    if ((a) / (2 * p) != (b) / (2 * p)) continue;
                    if (kind[a] == 0 && kind[b] == 0) {
                        all[total++] = MedianStep{slot[a], slot[b], true, true};
                    } else if ((kind[a] == 2 || kind[b] == 1) && !(kind[a] == 1 || kind[b] == 2)) {
                        std::swap(kind[a], kind[b]);
                        std::swap(slot[a], slot[b]);
                    }
                }
    MedianNetwork25 net{};
    net.out = slot[kLows + (kCount - 1) / 2];
    bool needed[kCount] = {};
    needed[net.out] = true;
    MedianStep kept[256] = {};
    int count = 0;
    for (int s = total - 1; s >= 0; --s) {
        MedianStep st = all[s];
        st.keepMin = needed[st.a];
        st.keepMax = needed[st.b];
        if (!st.keepMin && !st.keepMax) continue;
        needed[st.a] = needed[st.b] = true;
        kept[count++] = st;
    }
    for (int s = 0; s < count; ++s) net.steps[s] = kept[count - 1 - s];
    net.count = count;
    return net;
}

inline constexpr MedianNetwork25 kMedianNetwork25 = MakeMedianNetwork25();

}  // namespace krt::ipp
#endif

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

template <class T>
void MedianRunStepsTarget(const MedianStep* steps, std::size_t count, T* rows, std::size_t stride, std::size_t len) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    for (std::size_t s = 0; s < count; ++s) {
        const MedianStep& st = steps[s];
        T* a = rows + static_cast<std::size_t>(st.a) * stride;
        T* b = rows + static_cast<std::size_t>(st.b) * stride;
        std::size_t x = 0;
        if (st.keepMin && st.keepMax) {
            for (; x + N <= len; x += N) {
                const auto u = hn::LoadU(d, a + x), v = hn::LoadU(d, b + x);
                hn::StoreU(hn::Min(u, v), d, a + x);
                hn::StoreU(hn::Max(u, v), d, b + x);
            }
            for (; x < len; ++x) {
                const T u = a[x], v = b[x];
                a[x] = std::min(u, v);
                b[x] = std::max(u, v);
            }
        } else if (st.keepMin) {
            for (; x + N <= len; x += N) hn::StoreU(hn::Min(hn::LoadU(d, a + x), hn::LoadU(d, b + x)), d, a + x);
            for (; x < len; ++x) a[x] = std::min(a[x], b[x]);
        } else {
            for (; x + N <= len; x += N) hn::StoreU(hn::Max(hn::LoadU(d, a + x), hn::LoadU(d, b + x)), d, b + x);
            for (; x < len; ++x) b[x] = std::max(a[x], b[x]);
        }
    }
}

template <class T>
void Median3x3WindowTarget(const T* lo, const T* mid, const T* hi, T* dst, std::size_t width);

// One output row of the 3 x 3 median: each widened column's three samples sorted
// (lo <= mid <= hi), then the median of the largest lo, the median mid and the
// smallest hi of a window's three columns.
template <class T>
void Median3x3RowTarget(const T* r0, const T* r1, const T* r2, T* lo, T* mid, T* hi, T* dst, std::size_t width) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    const std::size_t wext = width + 2;
    std::size_t x = 0;
    for (; x + N <= wext; x += N) {
        const auto u = hn::LoadU(d, r0 + x), v = hn::LoadU(d, r1 + x), w = hn::LoadU(d, r2 + x);
        const auto l = hn::Min(u, v), h = hn::Max(u, v);
        const auto m = hn::Max(l, w);
        hn::StoreU(hn::Min(l, w), d, lo + x);
        hn::StoreU(hn::Min(h, m), d, mid + x);
        hn::StoreU(hn::Max(h, m), d, hi + x);
    }
    for (; x < wext; ++x) {
        const T u = r0[x], v = r1[x], w = r2[x];
        const T l = std::min(u, v), h = std::max(u, v);
        const T m = std::max(l, w);
        lo[x] = std::min(l, w);
        mid[x] = std::min(h, m);
        hi[x] = std::max(h, m);
    }
    Median3x3WindowTarget(lo, mid, hi, dst, width);
}

// The window stage of the 3 x 3 median: the median of the largest lo, the median mid
// and the smallest hi of the window's three sorted columns.
template <class T>
void Median3x3WindowTarget(const T* lo, const T* mid, const T* hi, T* dst, std::size_t width) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    std::size_t x = 0;
    for (; x + N <= width; x += N) {
        const auto l = hn::Max(hn::Max(hn::LoadU(d, lo + x), hn::LoadU(d, lo + x + 1)), hn::LoadU(d, lo + x + 2));
        const auto h = hn::Min(hn::Min(hn::LoadU(d, hi + x), hn::LoadU(d, hi + x + 1)), hn::LoadU(d, hi + x + 2));
        const auto m0 = hn::LoadU(d, mid + x), m1 = hn::LoadU(d, mid + x + 1), m2 = hn::LoadU(d, mid + x + 2);
        const auto m = hn::Max(hn::Min(m0, m1), hn::Min(hn::Max(m0, m1), m2));
        hn::StoreU(hn::Max(hn::Min(l, m), hn::Min(hn::Max(l, m), h)), d, dst + x);
    }
    for (; x < width; ++x) {
        const T l = std::max(std::max(lo[x], lo[x + 1]), lo[x + 2]);
        const T h = std::min(std::min(hi[x], hi[x + 1]), hi[x + 2]);
        const T m0 = mid[x], m1 = mid[x + 1], m2 = mid[x + 2];
        const T m = std::max(std::min(m0, m1), std::min(std::max(m0, m1), m2));
        dst[x] = std::max(std::min(l, m), std::min(std::max(l, m), h));
    }
}

// One step of the fixed network on vectors held in registers.
template <int A, int B, bool KeepMin, bool KeepMax, class V>
HWY_INLINE void Median25Step(V* v) {
    if constexpr (KeepMin && KeepMax) {
        const V lo = hn::Min(v[A], v[B]);
        v[B] = hn::Max(v[A], v[B]);
        v[A] = lo;
    } else if constexpr (KeepMin) {
        v[A] = hn::Min(v[A], v[B]);
    } else {
        v[B] = hn::Max(v[A], v[B]);
    }
}

template <class V, std::size_t... I>
HWY_INLINE void Median25Network(V* v, std::index_sequence<I...>) {
    (Median25Step<kMedianNetwork25.steps[I].a, kMedianNetwork25.steps[I].b, kMedianNetwork25.steps[I].keepMin,
                  kMedianNetwork25.steps[I].keepMax>(v),
     ...);
}

// One output row of the 5 x 5 median: rows[j] is source row j of the windows, from the
// window's left edge. Each vector of outputs loads its 25 samples and runs the network
// in registers; a row narrower than a vector runs it sample by sample.
template <class T>
void Median5x5RowTarget(const T* const* rows, T* dst, std::size_t width) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    using V = decltype(hn::Zero(d));
    auto block = [&](std::size_t x) HWY_ATTR {
        V v[25];
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) v[j * 5 + i] = hn::LoadU(d, rows[j] + x + i);
        Median25Network(v, std::make_index_sequence<kMedianNetwork25.count>());
        hn::StoreU(v[kMedianNetwork25.out], d, dst + x);
    };
    std::size_t x = 0;
    for (; x + N <= width; x += N) block(x);
    if (x == width) return;
    if (width >= N) {
        block(width - N);  // the last vector again, overlapping: the same values
        return;
    }
    for (; x < width; ++x) {
        T v[25];
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i) v[j * 5 + i] = rows[j][x + i];
        for (int s = 0; s < kMedianNetwork25.count; ++s) {
            const MedianStep& st = kMedianNetwork25.steps[s];
            const T lo = std::min(v[st.a], v[st.b]), hi = std::max(v[st.a], v[st.b]);
            if (st.keepMin) v[st.a] = lo;
            if (st.keepMax) v[st.b] = hi;
        }
        dst[x] = v[kMedianNetwork25.out];
    }
}

void Median5x5Row8uTarget(const Ipp8u* const* rows, Ipp8u* dst, std::size_t width) {
    Median5x5RowTarget(rows, dst, width);
}
void Median5x5Row16sTarget(const Ipp16s* const* rows, Ipp16s* dst, std::size_t width) {
    Median5x5RowTarget(rows, dst, width);
}

// Two output rows of the 3 x 3 median from the four source rows r0..r3: the middle
// pair of each column sorted once and shared, merged with r0 for the upper row and with
// r3 for the lower (the three sorted samples of each column, as Median3x3RowTarget has
// them), then the window stage of each row. Rows of at least one vector keep all of it
// in registers; narrower ones go through cols, six scratch rows of width + 2.
template <class T>
void Median3x3TwoRowsTarget(const T* r0, const T* r1, const T* r2, const T* r3, T* cols, T* d0, T* d1,
                            std::size_t width) {
    const hn::ScalableTag<T> d;
    const std::size_t N = hn::Lanes(d);
    const std::size_t wext = width + 2;
    if (width >= N) {
        // In registers: for each of the window's three columns the shared pair, then
        // each row's sorted column; the last vector overlaps the one before it.
        auto block = [&](std::size_t x) HWY_ATTR {
            decltype(hn::Zero(d)) lo[2][3], mid[2][3], hi[2][3];
            for (std::size_t o = 0; o < 3; ++o) {
                const auto b = hn::LoadU(d, r1 + x + o), c = hn::LoadU(d, r2 + x + o);
                const auto l = hn::Min(b, c), h = hn::Max(b, c);
                const auto u = hn::LoadU(d, r0 + x + o), w = hn::LoadU(d, r3 + x + o);
                const auto mu = hn::Max(l, u), mw = hn::Max(l, w);
                lo[0][o] = hn::Min(l, u);
                mid[0][o] = hn::Min(h, mu);
                hi[0][o] = hn::Max(h, mu);
                lo[1][o] = hn::Min(l, w);
                mid[1][o] = hn::Min(h, mw);
                hi[1][o] = hn::Max(h, mw);
            }
            for (int r = 0; r < 2; ++r) {
                const auto L = hn::Max(hn::Max(lo[r][0], lo[r][1]), lo[r][2]);
                const auto H = hn::Min(hn::Min(hi[r][0], hi[r][1]), hi[r][2]);
                const auto M = hn::Max(hn::Min(mid[r][0], mid[r][1]), hn::Min(hn::Max(mid[r][0], mid[r][1]), mid[r][2]));
                hn::StoreU(hn::Max(hn::Min(L, M), hn::Min(hn::Max(L, M), H)), d, (r == 0 ? d0 : d1) + x);
            }
        };
        std::size_t x = 0;
        for (; x + N <= width; x += N) block(x);
        if (x < width) block(width - N);
        return;
    }
    T* lo0 = cols;
    T* mid0 = lo0 + wext;
    T* hi0 = mid0 + wext;
    T* lo1 = hi0 + wext;
    T* mid1 = lo1 + wext;
    T* hi1 = mid1 + wext;
    std::size_t x = 0;
    for (; x + N <= wext; x += N) {
        const auto b = hn::LoadU(d, r1 + x), c = hn::LoadU(d, r2 + x);
        const auto l = hn::Min(b, c), h = hn::Max(b, c);
        const auto u = hn::LoadU(d, r0 + x), w = hn::LoadU(d, r3 + x);
        const auto mu = hn::Max(l, u), mw = hn::Max(l, w);
        hn::StoreU(hn::Min(l, u), d, lo0 + x);
        hn::StoreU(hn::Min(h, mu), d, mid0 + x);
        hn::StoreU(hn::Max(h, mu), d, hi0 + x);
        hn::StoreU(hn::Min(l, w), d, lo1 + x);
        hn::StoreU(hn::Min(h, mw), d, mid1 + x);
        hn::StoreU(hn::Max(h, mw), d, hi1 + x);
    }
    for (; x < wext; ++x) {
        const T l = std::min(r1[x], r2[x]), h = std::max(r1[x], r2[x]);
        const T mu = std::max(l, r0[x]), mw = std::max(l, r3[x]);
        lo0[x] = std::min(l, r0[x]);
        mid0[x] = std::min(h, mu);
        hi0[x] = std::max(h, mu);
        lo1[x] = std::min(l, r3[x]);
        mid1[x] = std::min(h, mw);
        hi1[x] = std::max(h, mw);
    }
    Median3x3WindowTarget(lo0, mid0, hi0, d0, width);
    Median3x3WindowTarget(lo1, mid1, hi1, d1, width);
}

void Median3x3TwoRows8uTarget(const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, const Ipp8u* r3, Ipp8u* cols,
                              Ipp8u* d0, Ipp8u* d1, std::size_t width) {
    Median3x3TwoRowsTarget(r0, r1, r2, r3, cols, d0, d1, width);
}
void Median3x3TwoRows16sTarget(const Ipp16s* r0, const Ipp16s* r1, const Ipp16s* r2, const Ipp16s* r3, Ipp16s* cols,
                               Ipp16s* d0, Ipp16s* d1, std::size_t width) {
    Median3x3TwoRowsTarget(r0, r1, r2, r3, cols, d0, d1, width);
}

void Median3x3Row8uTarget(const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, Ipp8u* lo, Ipp8u* mid, Ipp8u* hi,
                          Ipp8u* dst, std::size_t width) {
    Median3x3RowTarget(r0, r1, r2, lo, mid, hi, dst, width);
}
void Median3x3Row16sTarget(const Ipp16s* r0, const Ipp16s* r1, const Ipp16s* r2, Ipp16s* lo, Ipp16s* mid,
                           Ipp16s* hi, Ipp16s* dst, std::size_t width) {
    Median3x3RowTarget(r0, r1, r2, lo, mid, hi, dst, width);
}

void MedianRunSteps8uTarget(const MedianStep* steps, std::size_t count, Ipp8u* rows, std::size_t stride,
                            std::size_t len) {
    MedianRunStepsTarget(steps, count, rows, stride, len);
}
void MedianRunSteps16sTarget(const MedianStep* steps, std::size_t count, Ipp16s* rows, std::size_t stride,
                             std::size_t len) {
    MedianRunStepsTarget(steps, count, rows, stride, len);
}

}  // namespace krt::ipp::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp {
HWY_EXPORT(MedianRunSteps8uTarget);
HWY_EXPORT(MedianRunSteps16sTarget);
HWY_EXPORT(Median3x3Row8uTarget);
HWY_EXPORT(Median3x3Row16sTarget);
HWY_EXPORT(Median5x5Row8uTarget);
HWY_EXPORT(Median3x3TwoRows8uTarget);
HWY_EXPORT(Median3x3TwoRows16sTarget);

void Median3x3TwoRows(const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, const Ipp8u* r3, Ipp8u* cols, Ipp8u* d0,
                      Ipp8u* d1, std::size_t width) {
    HWY_DYNAMIC_DISPATCH(Median3x3TwoRows8uTarget)(r0, r1, r2, r3, cols, d0, d1, width);
}
void Median3x3TwoRows(const Ipp16s* r0, const Ipp16s* r1, const Ipp16s* r2, const Ipp16s* r3, Ipp16s* cols,
                      Ipp16s* d0, Ipp16s* d1, std::size_t width) {
    HWY_DYNAMIC_DISPATCH(Median3x3TwoRows16sTarget)(r0, r1, r2, r3, cols, d0, d1, width);
}
HWY_EXPORT(Median5x5Row16sTarget);

void Median5x5Row(const Ipp8u* const* rows, Ipp8u* dst, std::size_t width) {
    HWY_DYNAMIC_DISPATCH(Median5x5Row8uTarget)(rows, dst, width);
}
void Median5x5Row(const Ipp16s* const* rows, Ipp16s* dst, std::size_t width) {
    HWY_DYNAMIC_DISPATCH(Median5x5Row16sTarget)(rows, dst, width);
}

void Median3x3Row(const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, Ipp8u* lo, Ipp8u* mid, Ipp8u* hi, Ipp8u* dst,
                  std::size_t width) {
    HWY_DYNAMIC_DISPATCH(Median3x3Row8uTarget)(r0, r1, r2, lo, mid, hi, dst, width);
}
void Median3x3Row(const Ipp16s* r0, const Ipp16s* r1, const Ipp16s* r2, Ipp16s* lo, Ipp16s* mid, Ipp16s* hi,
                  Ipp16s* dst, std::size_t width) {
    HWY_DYNAMIC_DISPATCH(Median3x3Row16sTarget)(r0, r1, r2, lo, mid, hi, dst, width);
}

void MedianRunSteps(const MedianStep* steps, std::size_t count, Ipp8u* rows, std::size_t stride, std::size_t len) {
    HWY_DYNAMIC_DISPATCH(MedianRunSteps8uTarget)(steps, count, rows, stride, len);
}
void MedianRunSteps(const MedianStep* steps, std::size_t count, Ipp16s* rows, std::size_t stride, std::size_t len) {
    HWY_DYNAMIC_DISPATCH(MedianRunSteps16sTarget)(steps, count, rows, stride, len);
}
}  // namespace krt::ipp
#endif

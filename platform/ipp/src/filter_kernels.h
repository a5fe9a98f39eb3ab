// Shared machinery of the neighbourhood filters: argument checks, rounding and
// saturation of filter results, scratch memory, and the correlation engine that
// every linear filter with an explicit list of taps runs on.
//
// The engine works a row at a time: a row of accumulators (one per sample of the
// destination row) receives weight x source row, shifted by the tap's offset, for
// every tap in turn. Each tap is one pass over contiguous memory, which the
// compiler vectorises; the cost is (taps) multiply-adds per sample.
#ifndef KRT_IPP_FILTER_KERNELS_H
#define KRT_IPP_FILTER_KERNELS_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "ipp_internal.h"

namespace krt::ipp::flt {

// ---- Checks ----------------------------------------------------------------------

// Pointers, region and steps of a filter with one source and one destination.
inline IppStatus CheckFilter(const void* src, int srcStep, const void* dst, int dstStep,
                             IppiSize roi) {
    return CheckRegion(src, srcStep, dst, dstStep, roi);
}

// A window of size k with the anchor inside it; sizeErr for an empty window.
inline IppStatus CheckWindow(IppiSize k, IppiPoint anchor, IppStatus sizeErr) {
    if (k.width <= 0 || k.height <= 0) return sizeErr;
    if (anchor.x < 0 || anchor.x >= k.width || anchor.y < 0 || anchor.y >= k.height)
        return ippStsAnchorErr;
    return ippStsNoErr;
}

// Width and height of a fixed mask code accepted by the high-pass, low-pass and
// Sobel filters (3 x 3 and 5 x 5); 0 for any other code.
inline int SquareMaskSide(IppiMaskSize mask) {
    if (mask == ippMskSize3x3) return 3;
    if (mask == ippMskSize5x5) return 5;
    return 0;
}

// Runs f, turning an allocation failure inside it into ippStsNoMemErr (nothing
// may leave a C entry point).
template <class F>
IppStatus Guarded(F&& f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return ippStsNoMemErr;
    } catch (...) {
        return ippStsErr;
    }
}

// ---- Results ---------------------------------------------------------------------

// v rounded to the nearest integer, halves to even, as nearbyint does in the default
// rounding mode, without a library call: below 2^23 (2^52 for double) in magnitude,
// adding and taking away that power of two leaves the rounded value; from there on
// every value is an integer already (as are infinities; NaN stays NaN).
template <class F>
inline F RoundHalfEven(F v) {
    constexpr F big = std::is_same_v<F, float> ? F(8388608.0f) : F(4503599627370496.0);
    if (!(v < big && v > -big)) return v;
    return v >= F(0) ? (v + big) - big : (v - big) + big;
}

// A floating-point result stored into T: integers are rounded to nearest with
// halves to even (the default rounding mode) and saturated; NaN gives 0.
template <class T, class F>
inline T RoundSat(F v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        constexpr F lo = static_cast<F>(std::numeric_limits<T>::min());
        constexpr F hi = static_cast<F>(std::numeric_limits<T>::max());
        if (!(v == v)) return T(0);
        if (v <= lo) return std::numeric_limits<T>::min();
        if (v >= hi) return std::numeric_limits<T>::max();
        return static_cast<T>(RoundHalfEven(v));
    }
}

// An exact integer value saturated to T.
template <class T, class I>
inline T Saturate(I v) {
    if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(v);
    } else {
        if (v < static_cast<I>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
        if (v > static_cast<I>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

// Stores of the engine.
template <class T>
struct StoreRound {  // floating sum -> T (rounded and saturated for integers)
    template <class F>
    T operator()(F v) const { return RoundSat<T>(v); }
};
template <class T>
struct StoreSat {  // exact integer sum -> T, saturated
    template <class I>
    T operator()(I v) const { return Saturate<T>(v); }
};
template <class T>
struct StoreDiv {  // exact integer sum / divisor -> T, rounded and saturated
    double divisor;
    template <class I>
    T operator()(I v) const { return RoundSat<T>(static_cast<double>(v) / divisor); }
};

// ---- Scratch memory --------------------------------------------------------------

// An aligned block of n elements of T that lives for one call; ok() is false when
// no memory was available.
template <class T>
class Scratch {
public:
    explicit Scratch(std::size_t n)
        : p_(static_cast<T*>(AlignedAlloc((n == 0 ? 1 : n) * sizeof(T)))) {}
    ~Scratch() { AlignedFree(p_); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    bool ok() const { return p_ != nullptr; }
    T* get() const { return p_; }
    T& operator[](std::size_t i) const { return p_[i]; }

private:
    T* p_;
};

// ---- Taps ------------------------------------------------------------------------

// One weight of a correlation: dst(x, y) += weight * src(x + dx, y + dy).
template <class W>
struct Tap {
    int dx;
    int dy;
    W weight;
};

// The taps of a kernel of size k applied reversed with its anchor (the orientation
// of the general filter): kernel(w - 1 - i, h - 1 - j) weighs src(x - ax + i, y - ay + j).
// With skipZeros, zero weights are left out (fixed kernels only).
template <class W, class K>
std::vector<Tap<W>> ReversedTaps(const K* kernel, IppiSize k, IppiPoint anchor,
                                 bool skipZeros = false) {
    std::vector<Tap<W>> taps;
    taps.reserve(static_cast<std::size_t>(k.width) * k.height);
    for (int j = 0; j < k.height; ++j)
        for (int i = 0; i < k.width; ++i) {
            const K v = kernel[static_cast<std::size_t>(k.height - 1 - j) * k.width + (k.width - 1 - i)];
            if (skipZeros && v == K(0)) continue;
            taps.push_back(Tap<W>{i - anchor.x, j - anchor.y, static_cast<W>(v)});
        }
    return taps;
}

// The taps of a fixed kernel given in correlation form, rows top to bottom, centred:
// weight c(i, j) multiplies src(x + i - side / 2, y + j - side / 2). Zeros left out.
template <class W>
std::vector<Tap<W>> CenteredTaps(const int* c, int width, int height) {
    std::vector<Tap<W>> taps;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            if (c[j * width + i] != 0)
                taps.push_back(Tap<W>{i - width / 2, j - height / 2, static_cast<W>(c[j * width + i])});
    return taps;
}

// ---- Correlation engine ----------------------------------------------------------

// sums[k] = sum over t of weights[t] * rows[t][k] for k < n, terms in tap order, one
// multiply and one add each: the single-precision row of the engine on the widest
// vector unit present (filter_correlate_hwy.cpp).
void CorrelateRowF32(const float* const* rows, const float* weights, std::size_t taps, std::size_t n, float* sums);

// sums[q][k] for q < rows and k < n: the sum over kernel rows j < kh and taps c < kw, in
// that order, of weights[j * kw + c] * src[q + j][k + offsets[c]], one multiply and one
// add each (src holds rows + kh - 1 rows): several output rows of a kernel whose taps
// form a grid at once, each source vector loaded once for all of them, each sum with
// the terms and order of CorrelateRowF32 (filter_correlate_hwy.cpp). rows is 1 .. 4.
void CorrelateGridF32(const float* const* src, const float* weights, const std::ptrdiff_t* offsets, int kw, int kh,
                      int rows, std::size_t n, float* const* sums);

// dst[k] = RoundSat(sums[k]) for k < n, in vectors.
void RoundRow(const float* sums, std::size_t n, std::uint8_t* dst);
void RoundRow(const float* sums, std::size_t n, std::int16_t* dst);

// The row of sums in portable code: strips of kStrip samples, every tap in turn, so
// each sum gets its terms in tap order, as a tap-by-tap pass over the whole row would
// give them, without reading and writing the row of sums once per tap.
template <class Acc, class TS>
void CorrelateRow(const TS* const* rows, const std::vector<Tap<Acc>>& taps, std::size_t n, Acc* a) {
    constexpr std::size_t kStrip = 16;  // sums kept in registers across all taps
    std::size_t k0 = 0;
    for (; k0 + kStrip <= n; k0 += kStrip) {
        Acc r[kStrip] = {};
        for (std::size_t t = 0; t < taps.size(); ++t) {
            const TS* s = rows[t] + k0;
            const Acc w = taps[t].weight;
            for (std::size_t j = 0; j < kStrip; ++j) r[j] += w * static_cast<Acc>(s[j]);
        }
        for (std::size_t j = 0; j < kStrip; ++j) a[k0 + j] = r[j];
    }
    for (std::size_t k = k0; k < n; ++k) {
        Acc r = Acc(0);
        for (std::size_t t = 0; t < taps.size(); ++t) r += taps[t].weight * static_cast<Acc>(rows[t][k]);
        a[k] = r;
    }
}

// Taps that form a grid: kh rows of kw taps, tap j * kw + c at (dx[c], dy0 + step * j)
// with step 1 or -1 (the order of the general filter's reversed kernel, and of the
// convolution's weights).
struct TapGrid {
    int kw = 0, kh = 0, dy0 = 0, step = 1;
};

template <class Acc>
bool FindGrid(const std::vector<Tap<Acc>>& taps, TapGrid& g) {
    const std::size_t n = taps.size();
    if (n == 0) return false;
    std::size_t kw = 1;
    while (kw < n && taps[kw].dy == taps[0].dy) ++kw;
    if (n % kw != 0) return false;
    g.kw = static_cast<int>(kw);
    g.kh = static_cast<int>(n / kw);
    g.dy0 = taps[0].dy;
    g.step = g.kh > 1 && taps[kw].dy < taps[0].dy ? -1 : 1;
    for (std::size_t t = 0; t < n; ++t) {
        const int j = static_cast<int>(t / kw), c = static_cast<int>(t % kw);
        if (taps[t].dx != taps[static_cast<std::size_t>(c)].dx || taps[t].dy != g.dy0 + g.step * j) return false;
    }
    return true;
}

// dst row y = store(sum over taps of weight * src row (y + dy) shifted by dx pixels), for
// taps forming a grid (FindGrid), in single precision: up to kGridRows output rows at a
// time through CorrelateGridF32. Integer sources are widened to float (exactly) once per
// row into a ring of float rows, which every window over that row reads; sums stored
// into bytes or 16-bit samples are rounded in vectors (RoundRow, the same values as
// store). The same terms in the same order as the row-by-row engine below.
constexpr int kGridRows = 4;

template <int C, int Wr, class TS, class TD, class Store>
IppStatus CorrelateGrid(const TS* src, int srcStep, TD* dst, int dstStep, IppiSize roi,
                        const std::vector<Tap<float>>& taps, const TapGrid& g, Store store) {
    constexpr bool kFloatSource = std::is_same_v<TS, float>;
    const std::size_t n = static_cast<std::size_t>(roi.width) * C;
    const int kw = g.kw, kh = g.kh;
    std::vector<float> weights(taps.size());
    for (std::size_t t = 0; t < taps.size(); ++t) weights[t] = taps[t].weight;
    // Sample offsets of the taps along a row, and their span.
    std::vector<std::ptrdiff_t> offsets(static_cast<std::size_t>(kw));
    std::ptrdiff_t lo = 0, hi = 0;
    for (int c = 0; c < kw; ++c) {
        offsets[static_cast<std::size_t>(c)] = static_cast<std::ptrdiff_t>(taps[static_cast<std::size_t>(c)].dx) * C;
        lo = std::min(lo, offsets[static_cast<std::size_t>(c)]);
        hi = std::max(hi, offsets[static_cast<std::size_t>(c)]);
    }
    const std::size_t span = n + static_cast<std::size_t>(hi - lo);
    // The float rows of an integer source: row r of the source (relative to the output's
    // first row) in slot (r - first) mod ringRows, samples lo .. n + hi - 1 of it.
    const int ringRows = kFloatSource ? 0 : kh + kGridRows - 1;
    std::vector<std::ptrdiff_t> ringOffsets(offsets);
    for (std::ptrdiff_t& o : ringOffsets) o -= lo;
    Scratch<float> ring(kFloatSource ? 1 : span * static_cast<std::size_t>(ringRows));
    Scratch<float> sumRows(n * kGridRows);
    if (!ring.ok() || !sumRows.ok()) return ippStsNoMemErr;
    // Source rows needed by output rows y .. y + R - 1 run from y + first(R) upwards.
    const int reachUp = g.step > 0 ? g.dy0 : g.dy0 - (kh - 1);
    int converted = reachUp - 1;  // the last source row widened into the ring
    std::vector<const float*> srcRows(static_cast<std::size_t>(kh + kGridRows - 1));
    float* outSums[kGridRows];
    // Single-precision sums stored as they are go straight into the destination rows,
    // unless the destination shares memory with the source rows still to be read.
    constexpr bool kDirectStore = Wr == C && std::is_same_v<TD, float> && std::is_same_v<Store, StoreRound<float>>;
    bool direct = false;
    if constexpr (kDirectStore) {
        const auto* s0 = reinterpret_cast<const unsigned char*>(Row(src, srcStep, reachUp) + lo);
        const auto* s1 = reinterpret_cast<const unsigned char*>(Row(src, srcStep, roi.height - 1 + reachUp + kh - 1) + n + hi);
        const auto* d0 = reinterpret_cast<const unsigned char*>(dst);
        const auto* d1 = reinterpret_cast<const unsigned char*>(Row(dst, dstStep, roi.height - 1) + n);
        direct = s1 <= d0 || d1 <= s0;
    }
    for (int y = 0; y < roi.height; y += kGridRows) {
        const int R = std::min(kGridRows, roi.height - y);
        const int count = kh + R - 1;
        if constexpr (!kFloatSource) {
            for (int r = std::max(converted + 1, y + reachUp); r <= y + reachUp + count - 1; ++r) {
                const TS* s = Row(src, srcStep, r) + lo;
                float* f = ring.get() + span * static_cast<std::size_t>((r - reachUp) % ringRows);
                for (std::size_t k = 0; k < span; ++k) f[k] = static_cast<float>(s[k]);
                converted = r;
            }
        }
        // Source row p of the call: in tap order for every output row (reversed, with the
        // output rows, when the kernel rows go upwards).
        for (int p = 0; p < count; ++p) {
            const int r = g.step > 0 ? y + reachUp + p : y + reachUp + (count - 1 - p);
            if constexpr (kFloatSource)
                srcRows[static_cast<std::size_t>(p)] = Row(src, srcStep, r);
            else
                srcRows[static_cast<std::size_t>(p)] = ring.get() + span * static_cast<std::size_t>((r - reachUp) % ringRows);
        }
        for (int q = 0; q < R; ++q) {
            const int row = g.step > 0 ? q : R - 1 - q;
            if constexpr (kDirectStore) {
                if (direct) {
                    outSums[q] = reinterpret_cast<float*>(Row(dst, dstStep, y + row));
                    continue;
                }
            }
            outSums[q] = sumRows.get() + n * static_cast<std::size_t>(row);
        }
        CorrelateGridF32(srcRows.data(), weights.data(), kFloatSource ? offsets.data() : ringOffsets.data(), kw, kh, R,
                         n, outSums);
        if (direct) continue;
        for (int q = 0; q < R; ++q) {
            const float* a = sumRows.get() + n * static_cast<std::size_t>(q);
            TD* d = Row(dst, dstStep, y + q);
            if constexpr (Wr == C && (std::is_same_v<Store, StoreRound<std::uint8_t>> ||
                                      std::is_same_v<Store, StoreRound<std::int16_t>>)) {
                RoundRow(a, n, d);
            } else if constexpr (Wr == C) {
                for (std::size_t k = 0; k < n; ++k) d[k] = store(a[k]);
            } else {
                for (int x = 0; x < roi.width; ++x)
                    for (int c = 0; c < Wr; ++c) d[x * C + c] = store(a[x * C + c]);
            }
        }
    }
    return ippStsNoErr;
}

// dst row y = store(sum over taps of weight * src row (y + dy) shifted by dx pixels),
// C samples per pixel, Wr of them written (Wr < C for AC4: alpha left alone).
// Acc is the accumulator type; store(acc) gives the destination sample. Single-precision
// sums of taps forming a grid take CorrelateGrid; other single-precision sums of
// single-precision rows the vector row (the same terms in the same order).
template <class Acc, int C, int Wr, class TS, class TD, class Store>
IppStatus Correlate(const TS* src, int srcStep, TD* dst, int dstStep, IppiSize roi,
                    const std::vector<Tap<Acc>>& taps, Store store) {
    if constexpr (std::is_same_v<Acc, float>) {
        TapGrid g;
        if (FindGrid(taps, g)) return CorrelateGrid<C, Wr>(src, srcStep, dst, dstStep, roi, taps, g, store);
    }
    constexpr bool kVectorRow = std::is_same_v<Acc, float> && std::is_same_v<TS, float>;
    const std::size_t n = static_cast<std::size_t>(roi.width) * C;
    Scratch<Acc> acc(n);
    if (!acc.ok()) return ippStsNoMemErr;
    Acc* a = acc.get();
    // The taps' source rows of the current output row.
    std::vector<const TS*> rows(taps.size());
    std::vector<Acc> weights(taps.size());
    for (std::size_t t = 0; t < taps.size(); ++t) weights[t] = taps[t].weight;
    for (int y = 0; y < roi.height; ++y) {
        for (std::size_t t = 0; t < taps.size(); ++t)
            rows[t] = Row(src, srcStep, y + taps[t].dy) + static_cast<std::ptrdiff_t>(taps[t].dx) * C;
        if constexpr (kVectorRow)
            CorrelateRowF32(rows.data(), weights.data(), taps.size(), n, a);
        else
            CorrelateRow(rows.data(), taps, n, a);
        TD* d = Row(dst, dstStep, y);
        if constexpr (Wr == C) {
            for (std::size_t k = 0; k < n; ++k) d[k] = store(a[k]);
        } else {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < Wr; ++c) d[x * C + c] = store(a[x * C + c]);
        }
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp::flt

// Layout tables of the filter families: X(arguments..., variant, samples per pixel,
// samples written).
#define KRT_IPP_FILTER_LAYOUTS4(X, ...) \
    X(__VA_ARGS__, C1R, 1, 1) X(__VA_ARGS__, C3R, 3, 3) X(__VA_ARGS__, C4R, 4, 4) X(__VA_ARGS__, AC4R, 4, 3)
#define KRT_IPP_FILTER_LAYOUTS3(X, ...) \
    X(__VA_ARGS__, C1R, 1, 1) X(__VA_ARGS__, C3R, 3, 3) X(__VA_ARGS__, AC4R, 4, 3)

#endif  // KRT_IPP_FILTER_KERNELS_H

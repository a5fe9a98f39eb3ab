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

#include <cmath>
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
        return static_cast<T>(std::nearbyint(v));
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

// dst row y = store(sum over taps of weight * src row (y + dy) shifted by dx pixels),
// C samples per pixel, Wr of them written (Wr < C for AC4: alpha left alone).
// Acc is the accumulator type; store(acc) gives the destination sample. Single-precision
// sums of single-precision rows take the vector row (the same terms in the same order).
template <class Acc, int C, int Wr, class TS, class TD, class Store>
IppStatus Correlate(const TS* src, int srcStep, TD* dst, int dstStep, IppiSize roi,
                    const std::vector<Tap<Acc>>& taps, Store store) {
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

}  // namespace krt::ipp::flt

// Layout tables of the filter families: X(arguments..., variant, samples per pixel,
// samples written).
#define KRT_IPP_FILTER_LAYOUTS4(X, ...) \
    X(__VA_ARGS__, C1R, 1, 1) X(__VA_ARGS__, C3R, 3, 3) X(__VA_ARGS__, C4R, 4, 4) X(__VA_ARGS__, AC4R, 4, 3)
#define KRT_IPP_FILTER_LAYOUTS3(X, ...) \
    X(__VA_ARGS__, C1R, 1, 1) X(__VA_ARGS__, C3R, 3, 3) X(__VA_ARGS__, AC4R, 4, 3)

#endif  // KRT_IPP_FILTER_KERNELS_H

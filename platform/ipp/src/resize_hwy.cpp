// The float resize passes (resize_kernels.h), compiled for every vector target and
// chosen at run time: separate multiplies and adds, in the order of the scalar loops.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "resize_hwy.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstdint>

#if HWY_ARCH_X86
#include <immintrin.h>
#endif

#include "resize_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace krt::ipp::geo::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One sample the scalar way.
HWY_INLINE void ResizeSample(const float* src, const int32_t* start, const float* weights, int K, int n, int i,
                             float* out) {
    const float* p = src + start[i];
    const float p0 = p[0];
    float sum = 0.0f;
    for (int k = 1; k < K; ++k) sum += (p[k] - p0) * weights[static_cast<std::ptrdiff_t>(k) * n + i];
    out[i] = p0 + sum;
}

// KT: taps known at compile time (0: taps). A group of one vector of samples whose
// first taps lie within two vectors of the source from the group's first tap takes
// tap k of every sample out of the two vectors loaded at that tap plus k (lane
// permutations, no gathers); any other group is done sample by sample.
template <int KT>
void ResizeRowOf(const float* src, int limit, const int32_t* start, const float* weights, int taps, int n,
                 float* out) {
    const hn::ScalableTag<float> d;
    const hn::RebindToSigned<decltype(d)> di;
    const int K = KT > 0 ? KT : taps;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const auto laneMask = hn::Set(di, lanes - 1);
    const auto span = hn::Set(di, 2 * lanes);
    const auto half = hn::Set(di, lanes);
#if HWY_TARGET != HWY_SCALAR
    // Two taps at every other source sample (a halving): the taps are the even and the
    // odd lanes of the two vectors at the group's first tap. Looked for only in a row
    // whose last first tap lies where a halving puts it.
    const bool halving = KT == 2 && n > 0 && start[n - 1] - start[0] == 2 * (n - 1);
    const auto pairs = hn::Mul(hn::Iota(di, 0), hn::Set(di, 2));
    // Two taps moving on every other sample (a doubling): samples 2 j and 2 j + 1 of a
    // group of two vectors take the taps (f + j, f + j + 1) and (f + j + 1, f + j + 2), so
    // the even samples' taps are the vectors at f and f + 1, the odd ones' those at f + 1
    // and f + 2, and the samples are stored interleaved. Looked for only in a row whose
    // first taps advance by about half a sample.
    const bool doubling = KT == 2 && n >= 2 * lanes && 2 * (start[n - 1] - start[0]) >= n - 6 &&
                          2 * (start[n - 1] - start[0]) <= n + 4;
    const auto ramp = hn::Iota(di, 0);
    const auto one = hn::Set(di, 1);
#endif
    int i = 0;
    while (i + lanes <= n) {
        const int first = start[i];
#if HWY_TARGET != HWY_SCALAR
        if (doubling && i + 2 * lanes <= n && first >= 0 && first + lanes + 2 <= limit) {
            hn::Vec<decltype(di)> evenStart, oddStart;
            hn::LoadInterleaved2(di, start + i, evenStart, oddStart);
            const auto from = hn::Add(ramp, hn::Set(di, first));
            if (hn::AllTrue(di, hn::And(hn::Eq(evenStart, from), hn::Eq(oddStart, hn::Add(from, one))))) {
                const auto a = hn::LoadU(d, src + first);
                const auto b = hn::LoadU(d, src + first + 1);
                const auto c = hn::LoadU(d, src + first + 2);
                hn::Vec<decltype(d)> evenW, oddW;
                hn::LoadInterleaved2(d, weights + n + i, evenW, oddW);
                const auto even = hn::Add(a, hn::Add(hn::Zero(d), hn::Mul(hn::Sub(b, a), evenW)));
                const auto odd = hn::Add(b, hn::Add(hn::Zero(d), hn::Mul(hn::Sub(c, b), oddW)));
                hn::StoreInterleaved2(even, odd, d, out + i);
                i += 2 * lanes;
                continue;
            }
        }
#endif
        const auto at = hn::Sub(hn::LoadU(di, start + i), hn::Set(di, first));
#if HWY_TARGET != HWY_SCALAR
        if (halving && start[i + lanes - 1] - first == 2 * (lanes - 1) && first >= 0 && first + 2 * lanes <= limit &&
            hn::AllTrue(di, hn::Eq(at, pairs))) {
            const auto lo = hn::LoadU(d, src + first);
            const auto hi = hn::LoadU(d, src + first + lanes);
            const auto p0 = hn::ConcatEven(d, hi, lo);
            const auto p1 = hn::ConcatOdd(d, hi, lo);
            const auto sum = hn::Add(hn::Zero(d), hn::Mul(hn::Sub(p1, p0), hn::LoadU(d, weights + n + i)));
            hn::StoreU(hn::Add(p0, sum), d, out + i);
            i += lanes;
            continue;
        }
#endif
        const bool window = first >= 0 && first + K - 1 + 2 * lanes <= limit &&
                            hn::AllTrue(di, hn::And(hn::Gt(at, hn::Set(di, -1)), hn::Lt(at, span)));
        if (!window) {
            for (int j = i; j < i + lanes; ++j) ResizeSample(src, start, weights, K, n, j, out);
            i += lanes;
            continue;
        }
        const auto index = hn::IndicesFromVec(d, hn::And(at, laneMask));
        const auto low = hn::RebindMask(d, hn::Lt(at, half));
        auto tap = [&](int k) HWY_ATTR {
            const float* w = src + first + k;
            return hn::IfThenElse(low, hn::TableLookupLanes(hn::LoadU(d, w), index),
                                  hn::TableLookupLanes(hn::LoadU(d, w + lanes), index));
        };
        const auto p0 = tap(0);
        auto sum = hn::Zero(d);
        for (int k = 1; k < K; ++k)
            sum = hn::Add(sum, hn::Mul(hn::Sub(tap(k), p0), hn::LoadU(d, weights + static_cast<std::ptrdiff_t>(k) * n + i)));
        hn::StoreU(hn::Add(p0, sum), d, out + i);
        i += lanes;
    }
    for (; i < n; ++i) ResizeSample(src, start, weights, K, n, i, out);
}

void ResizeRow32fTarget(const float* src, int limit, const int32_t* start, const float* weights, int taps, int n,
                        float* out) {
    switch (taps) {
        case 2: ResizeRowOf<2>(src, limit, start, weights, taps, n, out); break;
        case 4: ResizeRowOf<4>(src, limit, start, weights, taps, n, out); break;
        default: ResizeRowOf<0>(src, limit, start, weights, taps, n, out); break;
    }
}

// Stores one vector: streamed past the caches when asked (out aligned to the vector).
template <class D, class V>
HWY_INLINE void ResizePut(D d, V v, float* out, bool stream) {
    if (stream)
        hn::Stream(v, d, out);
    else
        hn::StoreU(v, d, out);
}

int ResizeColumns32fTarget(const float* const* rows, const float* w, int taps, int n, float* out, bool stream) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    const float* r0 = rows[0];
    stream = stream && reinterpret_cast<std::uintptr_t>(out) % (sizeof(float) * lanes) == 0;
    int i = 0;
    if (taps == 1) {
        for (; i + lanes <= n; i += lanes) ResizePut(d, hn::LoadU(d, r0 + i), out + i, stream);
    } else if (taps == 2) {
        const float* r1 = rows[1];
        const auto w1 = hn::Set(d, w[1]);
        for (; i + lanes <= n; i += lanes) {
            const auto a = hn::LoadU(d, r0 + i);
            ResizePut(d, hn::Add(a, hn::Mul(hn::Sub(hn::LoadU(d, r1 + i), a), w1)), out + i, stream);
        }
    } else if (taps == 4) {
        const float *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
        const auto w1 = hn::Set(d, w[1]), w2 = hn::Set(d, w[2]), w3 = hn::Set(d, w[3]);
        for (; i + lanes <= n; i += lanes) {
            const auto a = hn::LoadU(d, r0 + i);
            const auto s = hn::Add(hn::Add(hn::Mul(hn::Sub(hn::LoadU(d, r1 + i), a), w1),
                                           hn::Mul(hn::Sub(hn::LoadU(d, r2 + i), a), w2)),
                                   hn::Mul(hn::Sub(hn::LoadU(d, r3 + i), a), w3));
            ResizePut(d, hn::Add(a, s), out + i, stream);
        }
    } else {
        for (; i + lanes <= n; i += lanes) {
            const auto a = hn::LoadU(d, r0 + i);
            auto s = hn::Zero(d);
            for (int k = 1; k < taps; ++k) s = hn::Add(s, hn::Mul(hn::Sub(hn::LoadU(d, rows[k] + i), a), hn::Set(d, w[k])));
            ResizePut(d, hn::Add(a, s), out + i, stream);
        }
    }
#if HWY_ARCH_X86
    if (stream) _mm_sfence();  // the streamed stores are seen before the row is reported done
#endif
    return i;
}

#if HWY_TARGET != HWY_SCALAR
int ResizePairs32fTarget(const float* a, const float* b, const float* wx, float wy, int n, float* out, bool stream) {
    const hn::ScalableTag<float> d;
    const int lanes = static_cast<int>(hn::Lanes(d));
    stream = stream && reinterpret_cast<std::uintptr_t>(out) % (sizeof(float) * lanes) == 0;
    const auto w1 = hn::Set(d, wy);
    // The horizontal pass of one row of the pair, as ResizeRowOf's halving groups.
    auto row = [&](const float* s, int i, decltype(hn::Zero(d)) w) HWY_ATTR {
        const auto lo = hn::LoadU(d, s + 2 * i);
        const auto hi = hn::LoadU(d, s + 2 * i + lanes);
        const auto p0 = hn::ConcatEven(d, hi, lo);
        const auto p1 = hn::ConcatOdd(d, hi, lo);
        return hn::Add(p0, hn::Add(hn::Zero(d), hn::Mul(hn::Sub(p1, p0), w)));
    };
    int i = 0;
    auto run = [&](auto weightAt) HWY_ATTR {
        for (; i + lanes <= n; i += lanes) {
            const auto w = weightAt(i);
            const auto r0 = row(a, i, w);
            const auto r1 = row(b, i, w);
            ResizePut(d, hn::Add(r0, hn::Mul(hn::Sub(r1, r0), w1)), out + i, stream);
        }
    };
    if (wx != nullptr) {
        run([&](int at) HWY_ATTR { return hn::LoadU(d, wx + at); });
    } else {
        const auto half = hn::Set(d, 0.5f);
        run([&](int) HWY_ATTR { return half; });
    }
#if HWY_ARCH_X86
    if (stream) _mm_sfence();
#endif
    return i;
}
#else
int ResizePairs32fTarget(const float*, const float*, const float*, float, int, float*, bool) { return 0; }
#endif

}  // namespace krt::ipp::geo::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace krt::ipp::geo {
HWY_EXPORT(ResizeRow32fTarget);
HWY_EXPORT(ResizeColumns32fTarget);
HWY_EXPORT(ResizePairs32fTarget);

void ResizeRow32f(const float* src, int limit, const int32_t* start, const float* weights, int taps, int n,
                  float* out) {
    HWY_DYNAMIC_DISPATCH(ResizeRow32fTarget)(src, limit, start, weights, taps, n, out);
}
int ResizeColumns32f(const float* const* rows, const float* w, int taps, int n, float* out, bool stream) {
    return HWY_DYNAMIC_DISPATCH(ResizeColumns32fTarget)(rows, w, taps, n, out, stream);
}
int ResizePairs32f(const float* a, const float* b, const float* wx, float wy, int n, float* out, bool stream) {
    return HWY_DYNAMIC_DISPATCH(ResizePairs32fTarget)(a, b, wx, wy, n, out, stream);
}
}  // namespace krt::ipp::geo
#endif

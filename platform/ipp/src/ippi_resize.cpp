// Resizing: ippiResize_*, ippiResizeShift_*, ippiResizeSqrPixel_*, ippiResizeGetBufSize.
//
// One separable engine serves the three forms. Each axis maps a destination
// coordinate d to the source coordinate scale * (d + 0.5) + offset (pixel i covers
// [i, i + 1)); the destination pixels whose square overlaps the clipped source ROI
// are written, the others keep their values. Per axis a table holds,
// for every written index, the first of K contiguous source taps and their K
// weights (taps that fall outside the ROI are folded onto its edge pixels). Each
// needed source row is resampled horizontally once into a ring of K rows; every
// destination row is then one weighted sum of K ring rows.
//
// 8-bit images run in fixed point: horizontal weights Q14 into 16-bit rows in Q6,
// vertical weights Q14, result rounded from Q20 (the error stays far below half a
// grey level). Other types run in float; float images of one sample per pixel (and
// each plane of the planar forms) run both passes in the widest vectors the processor
// has (resize_hwy.cpp: taps by lane permutations, destinations of a megabyte or more
// stored past the caches), to the bit what the plain loops give. The 8-bit passes run
// in SSSE3 or AVX2 vectors where the processor has them, each equal to the plain loops
// to the bit, so results never depend on the CPU: the taps of eight or sixteen ring samples are
// shuffled out of 16-byte windows of the source row; two taps whose weights sum to
// one run as a base and a scaled difference in 16-bit lanes, four taps by 16-bit
// multiply-adds; the vertical pass blends two rows the same way, or multiply-adds
// pairs of rows. The identities that make the short forms exact are given with them.
// Halvings take shorter roads to the same bits: 8-bit ones as the 2 x 2 mean the two
// passes then reduce to, float ones with both passes of a destination row at once (and,
// like the 8-bit ones, without tables when every tap falls inside). The tables are built
// once per call; the destination rows then run in bands over the layer's threads
// (bands.h), each band that uses a ring with a ring of its own, each band going first to
// the thread that ran it in the calling thread's last resize (whose data its caches
// may still hold).
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "bands.h"
#include "geometry_common.h"
#include "resize_kernels.h"

namespace {

using namespace krt::ipp;
using namespace krt::ipp::geo;

constexpr int kQ = 14;                 // weight fraction bits (8-bit path)
constexpr int kOne = 1 << kQ;
constexpr int kMidShift = 8;           // Q14 sum of 8-bit samples -> Q6 row values
constexpr int kOutShift = 20;          // Q6 rows x Q14 weights -> sample

// Element traits of the engine: weight and ring-row types.
template <class T>
struct Engine {
    using W = float;    // weights
    using Acc = float;  // ring rows and sums
};
template <>
struct Engine<Ipp8u> {
    using W = int32_t;
    using Acc = int16_t;
};

// One axis: source coordinate of destination index d is scale * (d + 0.5) + offset.
struct AxisMap {
    double scale;
    double offset;
};

// The written range of one axis and its taps.
template <class W>
struct Axis {
    int d0 = 0, d1 = 0;  // written destination indices [d0, d1)
    int taps = 1;        // K
    int* start = nullptr;
    W* w = nullptr;      // K weights per written index
    // 0: the weights of index i at w[i * K ...]; else weight k of index i at
    // w[k * planes + i] (one plane per tap, for the vector passes).
    int planes = 0;
    W& Weight(int i, int k) const {
        return planes > 0 ? w[static_cast<std::ptrdiff_t>(k) * planes + i] : w[static_cast<std::ptrdiff_t>(i) * taps + k];
    }
};

// Support of a kernel in taps (super-sampling: footprint of `scale` pixels).
int SupportOf(const KernelSpec& k, double scale) {
    switch (k.kind) {
        case Kernel::kNearest: return 1;
        case Kernel::kLinear: return 2;
        case Kernel::kCubic: return 4;
        case Kernel::kLanczos: return 6;
        case Kernel::kSuper: {
            const double t = std::ceil(scale) + 1.0;
            return t > 1e9 ? 1000000000 : static_cast<int>(t);
        }
    }
    return 1;
}

int TapsOf(const KernelSpec& k, double scale, int srcLen) { return std::max(1, std::min(SupportOf(k, scale), srcLen)); }

// The destination indices of [D0, D0 + n) whose square [d, d + 1) maps onto a
// stretch that overlaps [s0, s1); the stretch is measured as the super-sampling
// footprint is. An overlap within a billionth of a destination pixel is the
// rounding of the mapping (1 / factor is rarely exact), not coverage.
void WrittenRange(const AxisMap& m, int D0, int n, int s0, int s1, int* d0, int* d1) {
    const double sliver = 1e-9 * m.scale;
    auto overlaps = [&](long long d) {
        const double lo = std::max<double>(s0, m.scale * static_cast<double>(d) + m.offset);
        const double hi = std::min<double>(s1, m.scale * (static_cast<double>(d) + 1.0) + m.offset);
        return hi - lo > sliver;
    };
    const long long lo = D0, hi = static_cast<long long>(D0) + n;
    // First guesses from the inverse mapping, a pixel before the edges, then settled
    // by the test itself (the covered indices form one run).
    auto guess = [&](double g) {
        if (!(g > static_cast<double>(lo))) return lo;
        if (g >= static_cast<double>(hi)) return hi;
        return static_cast<long long>(g);
    };
    long long a = guess(std::floor((s0 - m.offset) / m.scale) - 2.0);
    while (a < hi && !overlaps(a)) ++a;
    while (a > lo && overlaps(a - 1)) --a;
    if (a >= hi) {
        *d0 = *d1 = D0;
        return;
    }
    long long b = std::max(a + 1, guess(std::floor((s1 - m.offset) / m.scale) - 1.0));
    while (b > a + 1 && !overlaps(b - 1)) --b;
    while (b < hi && overlaps(b)) ++b;
    *d0 = static_cast<int>(a);
    *d1 = static_cast<int>(b);
}

// std::lround without the library call: v - trunc(v) is exact, so the halves are
// decided exactly as there.
inline long RoundHalfAway(double v) {
    if (!(std::fabs(v) < 1e15)) return std::lround(v);
    long t = static_cast<long>(v);
    const double f = v - static_cast<double>(t);
    t += (f >= 0.5) - (f <= -0.5);
    return t;
}

// floor(u) as an int for |u| < 2^30 (what the fast paths below take), without the
// library call; any other u gives INT_MIN, which no fast path accepts.
inline int FloorInside(double u) {
    if (!(u > -1073741824.0 && u < 1073741824.0)) return INT_MIN;
    int b = static_cast<int>(u);
    if (static_cast<double>(b) > u) --b;
    return b;
}

// Fills the taps of one axis. scratch holds at least `taps` doubles. KT: taps known
// at compile time (0: runtime), which keeps the sums of two or four taps in registers.
template <class W, int KT>
void BuildAxisK(const KernelSpec& k, const AxisMap& m, int s0, int s1, Axis<W>& a, double* scratch) {
    const int K = KT > 0 ? KT : a.taps;
    double local[KT > 0 ? KT : 1];
    // Linear halving with a whole offset: u below is 2 d + offset + 1/2 exactly, so the
    // inside taps are (2 d + offset, 2 d + offset + 1) with the weights 1/2 and 1/2
    // (2^13 and 2^13 in Q14), what the steps below give, without their arithmetic.
    const bool halving = KT == 2 && k.kind == Kernel::kLinear && m.scale == 2.0 && m.offset == std::floor(m.offset) &&
                         std::fabs(m.offset) < 1073741824.0;
    for (int d = a.d0; d < a.d1; ++d) {
        const int i = d - a.d0;
        const double xs = m.scale * (d + 0.5) + m.offset;
        if constexpr (KT == 2 && (std::is_same_v<W, float> || std::is_same_v<W, int32_t>)) {
            if (halving) {
                const double u = xs - 0.5;
                if (u > -1073741824.0 && u < 1073741824.0) {
                    const int base = static_cast<int>(2LL * d + static_cast<long long>(m.offset));
                    if (base >= s0 && base + 1 < s1) {
                        if constexpr (std::is_same_v<W, float>) {
                            a.Weight(i, 0) = 0.5f;
                            a.Weight(i, 1) = 0.5f;
                        } else {
                            a.Weight(i, 0) = kOne / 2;
                            a.Weight(i, 1) = kOne / 2;
                        }
                        a.start[i] = base;
                        continue;
                    }
                }
            }
            // Linear with both taps inside: the steps below without the folding (the
            // two weights are positive, so their sum is never 0).
            if (k.kind == Kernel::kLinear) {
                const double u = xs - 0.5;
                const int base = FloorInside(u);
                if (base >= s0 && base + 1 < s1) {
                    const double t = u - base;
                    double w0 = 1.0 - t, w1 = t;
                    const double sum = w0 + w1;
                    if (sum != 1.0) {
                        w0 /= sum;
                        w1 /= sum;
                    }
                    if constexpr (std::is_same_v<W, float>) {
                        a.Weight(i, 0) = static_cast<float>(w0);
                        a.Weight(i, 1) = static_cast<float>(w1);
                    } else {
                        int32_t& q0 = a.Weight(i, 0);
                        int32_t& q1 = a.Weight(i, 1);
                        q0 = static_cast<int32_t>(RoundHalfAway(w0 * kOne));
                        q1 = static_cast<int32_t>(RoundHalfAway(w1 * kOne));
                        (std::fabs(w1) > std::fabs(w0) ? q1 : q0) += kOne - (q0 + q1);
                    }
                    a.start[i] = base;
                    continue;
                }
            }
        }
        if constexpr (KT == 4 && std::is_same_v<W, float>) {
            // Cubic with its four taps inside: the steps below without the folding.
            if (k.kind == Kernel::kCubic) {
                const double u = xs - 0.5;
                const int base = FloorInside(u);
                const int first = base - 1;
                if (base != INT_MIN && first >= s0 && first + 3 < s1) {
                    double acc[4];
                    for (int j = 0; j < 4; ++j) acc[j] = 0.0 + CubicBC(u - (first + j), k.b, k.c);
                    double sum = 0.0;
                    for (int j = 0; j < 4; ++j) sum += acc[j];
                    if (sum != 0.0 && sum != 1.0)
                        for (int j = 0; j < 4; ++j) acc[j] /= sum;
                    for (int j = 0; j < 4; ++j) a.Weight(i, j) = static_cast<float>(acc[j]);
                    a.start[i] = first;
                    continue;
                }
            }
        }
        double* acc = KT > 0 ? local : scratch;
        std::fill(acc, acc + K, 0.0);
        int first = 0;  // first raw tap
        int start = 0;
        auto place = [&](int p, double wt) {
            int slot = std::clamp(p, s0, s1 - 1) - start;
            slot = std::clamp(slot, 0, K - 1);
            acc[slot] += wt;
        };
        if (k.kind == Kernel::kSuper) {
            const double lo = std::max<double>(s0, m.scale * d + m.offset);
            const double hi = std::min<double>(s1, m.scale * (d + 1.0) + m.offset);
            first = static_cast<int>(std::floor(lo));
            const int last = std::max(first, static_cast<int>(std::ceil(hi)) - 1);
            start = std::clamp(first, s0, s1 - K);
            const double len = hi - lo;
            for (int p = first; p <= last; ++p) {
                const double ov = std::min<double>(p + 1.0, hi) - std::max<double>(p, lo);
                if (ov > 0.0) place(p, len > 0.0 ? ov / len : 1.0);
            }
        } else {
            const double u = xs - 0.5;  // index coordinate: pixel centres at integers
            const int base = static_cast<int>(std::floor(u));
            switch (k.kind) {
                case Kernel::kNearest:
                    first = static_cast<int>(std::floor(xs));
                    start = std::clamp(first, s0, s1 - K);
                    place(first, 1.0);
                    break;
                case Kernel::kLinear: {
                    first = base;
                    start = std::clamp(first, s0, s1 - K);
                    const double t = u - base;
                    place(base, 1.0 - t);
                    place(base + 1, t);
                    break;
                }
                case Kernel::kCubic:
                    first = base - 1;
                    start = std::clamp(first, s0, s1 - K);
                    for (int j = 0; j < 4; ++j) place(first + j, CubicBC(u - (first + j), k.b, k.c));
                    break;
                case Kernel::kLanczos:
                    first = base - 2;
                    start = std::clamp(first, s0, s1 - K);
                    for (int j = 0; j < 6; ++j) place(first + j, Lanczos3(u - (first + j)));
                    break;
                case Kernel::kSuper: break;
            }
        }
        double sum = 0.0;
        for (int j = 0; j < K; ++j) sum += acc[j];
        if (sum != 0.0 && sum != 1.0)  // x / 1 is x
            for (int j = 0; j < K; ++j) acc[j] /= sum;
        a.start[i] = start;
        if constexpr (std::is_same_v<W, float>) {
            for (int j = 0; j < K; ++j) a.Weight(i, j) = static_cast<float>(acc[j]);
        } else {
            // Q14 weights summing exactly to one, so flat regions stay flat.
            int total = 0, big = 0;
            for (int j = 0; j < K; ++j) {
                W& w = a.Weight(i, j);
                w = static_cast<W>(RoundHalfAway(acc[j] * kOne));
                total += w;
                if (std::fabs(acc[j]) > std::fabs(acc[big])) big = j;
            }
            a.Weight(i, big) += kOne - total;
        }
    }
}

template <class W>
void BuildAxis(const KernelSpec& k, const AxisMap& m, int s0, int s1, Axis<W>& a, double* scratch) {
    switch (a.taps) {
        case 2: BuildAxisK<W, 2>(k, m, s0, s1, a, scratch); break;
        case 4: BuildAxisK<W, 4>(k, m, s0, s1, a, scratch); break;
        default: BuildAxisK<W, 0>(k, m, s0, s1, a, scratch); break;
    }
}

// ---- Work memory -------------------------------------------------------------------

struct Layout {
    std::size_t xStart, xW, yStart, yW, scratch, ring, tags, rows, groups, total;
};

Layout LayoutOf(long long nx, long long ny, long long kx, long long ky, long long cs) {
    Layout l{};
    std::size_t at = 0;
    auto take = [&](long long bytes) {
        const std::size_t here = at;
        at += AlignUp(static_cast<std::size_t>(std::max(0LL, bytes)));
        return here;
    };
    l.xStart = take(nx * 4);
    l.xW = take(nx * kx * 4);
    l.yStart = take(ny * 4);
    l.yW = take(ny * ky * 4);
    l.scratch = take(std::max(kx, ky) * 8);
    l.ring = take(ky * nx * cs * 4);
    l.tags = take(ky * 4);
    l.rows = take(ky * static_cast<long long>(sizeof(void*)));
    l.groups = take(32 + (nx * cs) / 8 * (160 + 8));  // pairs, then the list of plain groups
    l.total = at + kAlignment;  // room to align the start
    return l;
}

// The work memory of one call: the caller's buffer when it is large enough, else
// an own block released on return.
class Work {
public:
    Work(Ipp8u* given, std::size_t givenBytes, std::size_t need) {
        if (given != nullptr && need <= givenBytes) {
            base_ = given;
        } else {
            own_ = static_cast<Ipp8u*>(AlignedAlloc(need));
            base_ = own_;
        }
        if (base_ != nullptr) {
            const auto p = reinterpret_cast<std::uintptr_t>(base_);
            base_ += (kAlignment - p % kAlignment) % kAlignment;
        }
    }
    ~Work() { AlignedFree(own_); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    bool Ok() const { return base_ != nullptr; }
    template <class U>
    U* At(std::size_t offset) const {
        return reinterpret_cast<U*>(base_ + offset);
    }

private:
    Ipp8u* base_ = nullptr;
    Ipp8u* own_ = nullptr;
};

// ---- Passes ------------------------------------------------------------------------

// Horizontal pass of one source row into a ring row of (d1 - d0) * CS values.
// KX: taps known at compile time (0: runtime).
template <class T, int CS, int CP, int KX>
void Horizontal(const T* s, const Axis<typename Engine<T>::W>& ax, typename Engine<T>::Acc* out) {
    using W = typename Engine<T>::W;
    using Acc = typename Engine<T>::Acc;
    const int n = ax.d1 - ax.d0;
    const int K = KX > 0 ? KX : ax.taps;
    for (int i = 0; i < n; ++i) {
        const T* p = s + static_cast<std::ptrdiff_t>(ax.start[i]) * CP;
        const W* w = ax.w + static_cast<std::ptrdiff_t>(i) * K;  // interleaved weights (planes 0)
        for (int c = 0; c < CS; ++c) {
            if constexpr (std::is_same_v<T, Ipp8u>) {
                int32_t sum = 0;
                for (int k = 0; k < K; ++k) sum += static_cast<int32_t>(p[k * CP + c]) * w[k];
                out[i * CS + c] = static_cast<Acc>((sum + (1 << (kMidShift - 1))) >> kMidShift);
            } else {
                // p0 + sum of w_k (p_k - p0): flat regions stay exactly flat.
                const float p0 = static_cast<float>(p[c]);
                float sum = 0.0f;
                for (int k = 1; k < K; ++k) sum += (static_cast<float>(p[k * CP + c]) - p0) * w[k];
                out[i * CS + c] = p0 + sum;
            }
        }
    }
}

template <class T>
inline T Finish(int32_t sum) {
    const int32_t v = (sum + (1 << (kOutShift - 1))) >> kOutShift;
    return static_cast<T>(std::clamp<int32_t>(v, 0, 255));
}

// ---- 8-bit vertical pass in vectors ------------------------------------------------------
//
// Two forms, each equal to the plain loop to the bit:
//  - multiply-add: rows interleaved in pairs and multiplied-added with pairs of Q14
//    weights into 32-bit sums, rounded from Q20 and saturated by the packs (the plain
//    loop's own integer arithmetic);
//  - difference, for two rows within [0, 255 << 6] (what the horizontal pass gives
//    when its weights are >= 0) whose Q14 weights are >= 0 and sum to one: with rb the
//    row of the larger weight and ro the other (weight wo <= 2^13),
//    r0 w0 + r1 w1 = rb 2^14 + (ro - rb) wo, so
//        (r0 w0 + r1 w1 + 2^19) >> 20 = (rb + floor((ro - rb) wo / 2^14) + 32) >> 6
//    (the fraction the floor drops cannot carry the integer before it past a multiple
//    of 2^6). The floor is the high half of the 16-bit product (rb - ro) (-4 wo), and
//    (x + 32) >> 6 the rounded high product of x and 2^9: two multiplies for sixteen
//    samples instead of four 32-bit multiply-adds.

constexpr int kMaxVerticalPairs = 16;

// The form chosen for one destination row and what it needs.
struct VerticalPlan8u {
    bool difference = false;
    const int16_t* base = nullptr;  // difference: the row with the larger weight
    const int16_t* other = nullptr;
    int16_t wn4 = 0;                // difference: -4 wo
    int pairs = 0;                  // multiply-add: row pairs; 0: the plain loop only
    const int16_t* a[kMaxVerticalPairs];
    const int16_t* b[kMaxVerticalPairs];
    int32_t w[kMaxVerticalPairs];   // (weight of b << 16) | weight of a, as 16-bit halves
};

// narrowRows: every ring row lies within [0, 255 << 6].
inline void PlanVertical8u(int16_t* const* rows, const int32_t* w, int K, bool narrowRows, VerticalPlan8u* v) {
    v->difference = false;
    v->pairs = 0;
    if (K == 2 && narrowRows && w[0] >= 0 && w[1] >= 0 && w[0] + w[1] == kOne) {
        const bool firstIsBase = w[1] <= kOne / 2;
        v->difference = true;
        v->base = firstIsBase ? rows[0] : rows[1];
        v->other = firstIsBase ? rows[1] : rows[0];
        v->wn4 = static_cast<int16_t>(-4 * (firstIsBase ? w[1] : w[0]));
        return;
    }
    if (K > 2 * kMaxVerticalPairs) return;
    for (int k = 0; k < K; ++k)
        if (w[k] < INT16_MIN || w[k] > INT16_MAX) return;
    const int pairs = (K + 1) / 2;
    for (int p = 0; p < pairs; ++p) {
        const bool lone = 2 * p + 1 == K;  // an odd last row, paired with itself at weight 0
        v->a[p] = rows[2 * p];
        v->b[p] = lone ? rows[2 * p] : rows[2 * p + 1];
        const uint32_t wa = static_cast<uint16_t>(w[2 * p]);
        const uint32_t wb = lone ? 0u : static_cast<uint16_t>(w[2 * p + 1]);
        v->w[p] = static_cast<int32_t>((wb << 16) | wa);
    }
    v->pairs = pairs;
}

// Sixteen samples of the difference form (AVX2) as 16-bit values in [0, 255].
__attribute__((target("avx2"), always_inline)) inline __m256i DifferenceAvx2(const VerticalPlan8u& v, __m256i wn4,
                                                                            int i) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.base + i));
    const __m256i d = _mm256_sub_epi16(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.other + i)));
    return _mm256_mulhrs_epi16(_mm256_add_epi16(b, _mm256_mulhi_epi16(d, wn4)), _mm256_set1_epi16(1 << 9));
}

// Sixteen samples of the multiply-add form (AVX2), saturated to 16 bits. P: pairs
// known at compile time (0: runtime).
template <int P>
__attribute__((target("avx2"), always_inline)) inline __m256i MaddAvx2(const VerticalPlan8u& v, int i) {
    const __m256i round = _mm256_set1_epi32(1 << (kOutShift - 1));
    __m256i lo = round, hi = round;
    const int pairs = P > 0 ? P : v.pairs;
    for (int p = 0; p < pairs; ++p) {
        const __m256i w = _mm256_set1_epi32(v.w[p]);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.a[p] + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v.b[p] + i));
        lo = _mm256_add_epi32(lo, _mm256_madd_epi16(_mm256_unpacklo_epi16(a, b), w));
        hi = _mm256_add_epi32(hi, _mm256_madd_epi16(_mm256_unpackhi_epi16(a, b), w));
    }
    // Lanes hold samples 0-3, 8-11 (lo) and 4-7, 12-15 (hi): the pack restores the order.
    return _mm256_packs_epi32(_mm256_srai_epi32(lo, kOutShift), _mm256_srai_epi32(hi, kOutShift));
}

// 32 samples from two halves of sixteen: packed to bytes with saturation, in order.
__attribute__((target("avx2"), always_inline)) inline void Store32Avx2(Ipp8u* dst, __m256i a, __m256i b) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
}

template <int P>
__attribute__((target("avx2"))) void MaddRowAvx2(const VerticalPlan8u& v, int n, Ipp8u* dst) {
    int i = 0;
    for (; i + 32 <= n; i += 32) Store32Avx2(dst + i, MaddAvx2<P>(v, i), MaddAvx2<P>(v, i + 16));
    if (i < n) Store32Avx2(dst + n - 32, MaddAvx2<P>(v, n - 32), MaddAvx2<P>(v, n - 16));
}

// The row of n samples in vectors, the last block overlapping the one before; returns
// how many samples it wrote (0: too short or neither form applies).
__attribute__((target("avx2"))) int VerticalAvx2(const VerticalPlan8u& v, int n, Ipp8u* dst) {
    if (n < 32) return 0;
    if (v.difference) {
        const __m256i wn4 = _mm256_set1_epi16(v.wn4);
        int i = 0;
        for (; i + 32 <= n; i += 32)
            Store32Avx2(dst + i, DifferenceAvx2(v, wn4, i), DifferenceAvx2(v, wn4, i + 16));
        if (i < n) Store32Avx2(dst + n - 32, DifferenceAvx2(v, wn4, n - 32), DifferenceAvx2(v, wn4, n - 16));
        return n;
    }
    switch (v.pairs) {
        case 0: return 0;
        case 1: MaddRowAvx2<1>(v, n, dst); break;
        case 2: MaddRowAvx2<2>(v, n, dst); break;
        default: MaddRowAvx2<0>(v, n, dst); break;
    }
    return n;
}

// The same with 128-bit vectors (SSE2, present on every x86-64).
inline __m128i DifferenceSse2(const VerticalPlan8u& v, __m128i wn4, int i) {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.base + i));
    const __m128i d = _mm_sub_epi16(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.other + i)));
    // SSE2 has no rounded high product: (x + 32) >> 6 as it stands.
    return _mm_srai_epi16(_mm_add_epi16(_mm_add_epi16(b, _mm_mulhi_epi16(d, wn4)), _mm_set1_epi16(32)), 6);
}

inline __m128i MaddSse2(const VerticalPlan8u& v, int i) {
    const __m128i round = _mm_set1_epi32(1 << (kOutShift - 1));
    __m128i lo = round, hi = round;
    for (int p = 0; p < v.pairs; ++p) {
        const __m128i w = _mm_set1_epi32(v.w[p]);
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.a[p] + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.b[p] + i));
        lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
        hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
    }
    return _mm_packs_epi32(_mm_srai_epi32(lo, kOutShift), _mm_srai_epi32(hi, kOutShift));
}

inline int VerticalSse2(const VerticalPlan8u& v, int n, Ipp8u* dst) {
    if (n < 16 || (!v.difference && v.pairs == 0)) return 0;
    const __m128i wn4 = _mm_set1_epi16(v.wn4);
    auto sixteen = [&](int i) {
        const __m128i lo = v.difference ? DifferenceSse2(v, wn4, i) : MaddSse2(v, i);
        const __m128i hi = v.difference ? DifferenceSse2(v, wn4, i + 8) : MaddSse2(v, i + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
    };
    int i = 0;
    for (; i + 16 <= n; i += 16) sixteen(i);
    if (i < n) sixteen(n - 16);
    return n;
}

using VerticalFn8u = int (*)(const VerticalPlan8u&, int, Ipp8u*);

// Vertical pass: dst[i] = sum over k of rows[k][i] * w[k], i over n samples from i0
// on (those before were written by a vector form), stored with CS of every CP samples.
template <class T, int CS, int CP>
void Vertical(typename Engine<T>::Acc* const* rows, const typename Engine<T>::W* w, int K, int pixels, int i0,
              T* dst) {
    const int n = pixels * CS;
    auto put = [&](int i, auto v) {
        if constexpr (CS == CP) {
            if constexpr (std::is_same_v<T, Ipp8u>)
                dst[i] = Finish<T>(v);
            else
                dst[i] = Store<T>(v);
        } else {
            const int j = i / CS * CP + i % CS;
            if constexpr (std::is_same_v<T, Ipp8u>)
                dst[j] = Finish<T>(v);
            else
                dst[j] = Store<T>(v);
        }
    };
    if constexpr (std::is_same_v<T, Ipp8u>) {
        const int16_t* r0 = rows[0];
        const int16_t w0 = static_cast<int16_t>(w[0]);
        if (K == 1) {
            for (int i = i0; i < n; ++i) put(i, static_cast<int32_t>(r0[i]) * w0);
        } else if (K == 2) {
            const int16_t* r1 = rows[1];
            const int16_t w1 = static_cast<int16_t>(w[1]);
            for (int i = i0; i < n; ++i) put(i, static_cast<int32_t>(r0[i]) * w0 + static_cast<int32_t>(r1[i]) * w1);
        } else if (K == 4) {
            const int16_t *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
            const int16_t w1 = static_cast<int16_t>(w[1]), w2 = static_cast<int16_t>(w[2]),
                          w3 = static_cast<int16_t>(w[3]);
            for (int i = i0; i < n; ++i)
                put(i, static_cast<int32_t>(r0[i]) * w0 + static_cast<int32_t>(r1[i]) * w1 +
                           static_cast<int32_t>(r2[i]) * w2 + static_cast<int32_t>(r3[i]) * w3);
        } else {
            for (int i = i0; i < n; ++i) {
                int32_t sum = 0;
                for (int k = 0; k < K; ++k) sum += static_cast<int32_t>(rows[k][i]) * w[k];
                put(i, sum);
            }
        }
    } else {
        // r0 + sum of w_k (r_k - r0), as in the horizontal pass.
        const float* r0 = rows[0];
        if (K == 1) {
            for (int i = i0; i < n; ++i) put(i, r0[i]);
        } else if (K == 2) {
            const float* r1 = rows[1];
            const float w1 = w[1];
            for (int i = i0; i < n; ++i) put(i, r0[i] + (r1[i] - r0[i]) * w1);
        } else if (K == 4) {
            const float *r1 = rows[1], *r2 = rows[2], *r3 = rows[3];
            const float w1 = w[1], w2 = w[2], w3 = w[3];
            for (int i = i0; i < n; ++i)
                put(i, r0[i] + ((r1[i] - r0[i]) * w1 + (r2[i] - r0[i]) * w2 + (r3[i] - r0[i]) * w3));
        } else {
            for (int i = i0; i < n; ++i) {
                float sum = 0.0f;
                for (int k = 1; k < K; ++k) sum += (rows[k][i] - r0[i]) * w[k];
                put(i, r0[i] + sum);
            }
        }
    }
}

// ---- 8-bit horizontal pass in groups of four samples ----------------------------------

// Two groups of four ring samples each; a group's 2 or 4 taps per sample lie in one
// 16-byte window of the source row starting at base (the same window for both groups
// when every pair's taps fit one). Per pair of taps, a byte shuffle puts each sample's
// two tap bytes into two 16-bit lanes (lane half 0: the first group, half 1: the
// second), and the matching Q14 weights follow. A group whose taps do not fit gets
// zero masks and weights over window 0 and is redone the plain way afterwards.
struct alignas(32) GroupPair8u {
    uint8_t mask[2][32];
    int16_t w[2][16];
    int32_t base[2];
    int32_t pad[6];
};
static_assert(sizeof(GroupPair8u) == 160, "the layout reserves 160 bytes per pair");

// Samples [j0, j0 + len) of a ring row: the start of a 16-byte window that holds all
// their taps, or -1. The window starts at the first tap, or earlier at the row's end.
template <int CS, int CP>
int TapWindow(const Axis<int32_t>& ax, int j0, int len, int rowBytes) {
    int lo = INT_MAX, hi = INT_MIN;
    for (int j = j0; j < j0 + len; ++j) {
        const int i = j / CS, c = j % CS;
        lo = std::min(lo, ax.start[i] * CP + c);
        hi = std::max(hi, (ax.start[i] + ax.taps - 1) * CP + c);
    }
    const int at = std::min(lo, rowBytes - 16);
    return hi - at < 16 ? at : -1;
}

// Whether one window serves each step of `len` samples of a ring row of n >= len
// samples, the last step ending at the row's end.
template <int CS, int CP>
bool SharedWindows(const Axis<int32_t>& ax, int len, int rowBytes) {
    const int n = (ax.d1 - ax.d0) * CS;
    for (int j = 0;; j += len) {
        const int j0 = std::min(j, n - len);
        if (TapWindow<CS, CP>(ax, j0, len, rowBytes) < 0) return false;
        if (j0 + len >= n) return true;
    }
}

// The pair of samples [j00, j00 + 8); returns the groups (bit 0, bit 1) left to the
// plain way.
template <int CS, int CP>
int BuildPair(const Axis<int32_t>& ax, int rowBytes, bool shared, int j00, GroupPair8u& P) {
    const int K = ax.taps;
    std::memset(&P, 0, sizeof(P));
    const int both = shared ? TapWindow<CS, CP>(ax, j00, 8, rowBytes) : -1;
    int plain = 0;
    for (int h = 0; h < 2; ++h) {
        const int j0 = j00 + 4 * h;
        const int at = shared ? both : TapWindow<CS, CP>(ax, j0, 4, rowBytes);
        if (at < 0) {
            plain |= 1 << h;
            continue;
        }
        P.base[h] = at;
        for (int pr = 0; pr < K / 2; ++pr)
            for (int l = 0; l < 4; ++l) {
                const int i = (j0 + l) / CS, c = (j0 + l) % CS;
                uint8_t* m = P.mask[pr] + 16 * h + 4 * l;
                m[0] = static_cast<uint8_t>((ax.start[i] + 2 * pr) * CP + c - at);
                m[1] = 0x80;
                m[2] = static_cast<uint8_t>((ax.start[i] + 2 * pr + 1) * CP + c - at);
                m[3] = 0x80;
                P.w[pr][8 * h + 2 * l + 0] = static_cast<int16_t>(ax.w[i * K + 2 * pr]);
                P.w[pr][8 * h + 2 * l + 1] = static_cast<int16_t>(ax.w[i * K + 2 * pr + 1]);
            }
    }
    return plain;
}

template <bool kFour, bool kShared>
__attribute__((target("avx2"))) void PairsAvx2(const Ipp8u* s, const GroupPair8u* g, int count, int16_t* out) {
    const __m256i round = _mm256_set1_epi32(1 << (kMidShift - 1));
    for (int pi = 0; pi < count; ++pi) {
        const GroupPair8u& P = g[pi];
        __m256i win;
        if constexpr (kShared)
            win = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[0])));
        else
            win = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[0]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[1])), 1);
        __m256i acc = _mm256_madd_epi16(_mm256_shuffle_epi8(win, _mm256_load_si256(reinterpret_cast<const __m256i*>(P.mask[0]))),
                                        _mm256_load_si256(reinterpret_cast<const __m256i*>(P.w[0])));
        if constexpr (kFour)
            acc = _mm256_add_epi32(
                acc, _mm256_madd_epi16(_mm256_shuffle_epi8(win, _mm256_load_si256(reinterpret_cast<const __m256i*>(P.mask[1]))),
                                       _mm256_load_si256(reinterpret_cast<const __m256i*>(P.w[1]))));
        acc = _mm256_srai_epi32(_mm256_add_epi32(acc, round), kMidShift);
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(acc, acc), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * pi), _mm256_castsi256_si128(packed));
    }
}

template <bool kFour>
__attribute__((target("ssse3"))) void PairsSsse3(const Ipp8u* s, const GroupPair8u* g, int count, int16_t* out) {
    const __m128i round = _mm_set1_epi32(1 << (kMidShift - 1));
    for (int pi = 0; pi < count; ++pi) {
        const GroupPair8u& P = g[pi];
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const __m128i win = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[h]));
            __m128i acc = _mm_madd_epi16(_mm_shuffle_epi8(win, _mm_load_si128(reinterpret_cast<const __m128i*>(P.mask[0] + 16 * h))),
                                         _mm_load_si128(reinterpret_cast<const __m128i*>(P.w[0] + 8 * h)));
            if constexpr (kFour)
                acc = _mm_add_epi32(acc, _mm_madd_epi16(_mm_shuffle_epi8(win, _mm_load_si128(reinterpret_cast<const __m128i*>(P.mask[1] + 16 * h))),
                                                        _mm_load_si128(reinterpret_cast<const __m128i*>(P.w[1] + 8 * h))));
            half[h] = _mm_srai_epi32(_mm_add_epi32(acc, round), kMidShift);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * pi), _mm_packs_epi32(half[0], half[1]));
    }
}

// One ring sample the plain way.
template <int CS, int CP>
inline int16_t Sample8u(const Ipp8u* s, const Axis<int32_t>& ax, int j) {
    const int i = j / CS, c = j % CS, K = ax.taps;
    const Ipp8u* p = s + ax.start[i] * CP + c;
    const int32_t* w = ax.w + static_cast<std::ptrdiff_t>(i) * K;
    int32_t sum = 0;
    for (int k = 0; k < K; ++k) sum += static_cast<int32_t>(p[k * CP]) * w[k];
    return static_cast<int16_t>((sum + (1 << (kMidShift - 1))) >> kMidShift);
}

using PairsFn = void (*)(const Ipp8u*, const GroupPair8u*, int, int16_t*);

PairsFn PickPairs(int taps, bool shared) {
    if (HasAvx2()) {
        if (taps == 4) return shared ? PairsAvx2<true, true> : PairsAvx2<true, false>;
        return shared ? PairsAvx2<false, true> : PairsAvx2<false, false>;
    }
    return taps == 4 ? PairsSsse3<true> : PairsSsse3<false>;
}

// The grouped horizontal pass of a ring row of n >= 8 samples: n / 8 pairs in the
// work memory, followed by the list of the first samples of the groups left to the
// plain way; the row's last eight samples (when n is no multiple of 8) as one more
// pair, overlapping the one before.
struct Grouped8u {
    GroupPair8u* pairs = nullptr;
    int plainCount = 0;
    PairsFn fn = nullptr;
    GroupPair8u last;
    int lastPlain = 0;  // bits: groups of the last pair left to the plain way
};

template <int CS, int CP>
void BuildGroups(const Axis<int32_t>& ax, int rowBytes, GroupPair8u* pairs, Grouped8u* g) {
    const int n = (ax.d1 - ax.d0) * CS;
    const int count = n / 8;
    const bool shared = SharedWindows<CS, CP>(ax, 8, rowBytes);
    int* plain = reinterpret_cast<int*>(pairs + count);
    g->pairs = pairs;
    g->plainCount = 0;
    for (int pi = 0; pi < count; ++pi) {
        const int bits = BuildPair<CS, CP>(ax, rowBytes, shared, 8 * pi, pairs[pi]);
        for (int h = 0; h < 2; ++h)
            if (bits & (1 << h)) plain[g->plainCount++] = 8 * pi + 4 * h;
    }
    g->lastPlain = n % 8 != 0 ? BuildPair<CS, CP>(ax, rowBytes, shared, n - 8, g->last) : 0;
    g->fn = PickPairs(ax.taps, shared);
}

template <int CS, int CP>
void HorizontalGrouped(const Ipp8u* s, const Axis<int32_t>& ax, const Grouped8u& g, int16_t* out) {
    const int n = (ax.d1 - ax.d0) * CS;
    const int count = n / 8;
    g.fn(s, g.pairs, count, out);
    if (n % 8 != 0) g.fn(s, &g.last, 1, out + n - 8);
    const int* plain = reinterpret_cast<const int*>(g.pairs + count);
    for (int q = 0; q < g.plainCount; ++q)
        for (int j = plain[q]; j < plain[q] + 4; ++j) out[j] = Sample8u<CS, CP>(s, ax, j);
    for (int h = 0; h < 2; ++h)
        if (g.lastPlain & (1 << h))
            for (int j = n - 8 + 4 * h; j < n - 4 + 4 * h; ++j) out[j] = Sample8u<CS, CP>(s, ax, j);
}

bool HasSsse3() {
    static const bool has = __builtin_cpu_supports("ssse3");
    return has;
}

// ---- 8-bit horizontal pass, two taps as a difference ------------------------------------
//
// When a sample's two Q14 weights sum to one, take b the tap of the larger weight and o
// the other (weight wo <= 2^13): s0 w0 + s1 w1 = sb 2^14 + (so - sb) wo, and as sb 2^14
// is a multiple of 2^8,
//     (s0 w0 + s1 w1 + 2^7) >> 8 = (sb << 6) + (((so - sb) wo + 2^7) >> 8),
// whose last term is the rounded high product of 64 (so - sb) and 2 wo in 16-bit lanes
// (the sum wraps to 16 bits as the plain loop's conversion does). A byte shuffle puts
// each sample's (sb, so) into one 16-bit lane and two byte multiply-adds give 64 sb and
// 64 (so - sb): eight samples per 128-bit lane. The taps come out of one 16-byte window
// of the source row per step of sixteen samples when every step's taps fit one, else
// out of one window per lane; a group of eight whose taps fit no window gets zero
// masks and weights and is redone the plain way afterwards.
struct alignas(32) LerpStep8u {
    uint8_t mask[32];  // lane h: the (b, o) byte pairs of samples 8 h .. 8 h + 7
    int16_t w[16];     // 2 wo
    int32_t base[2];   // window start per lane (the same twice when shared)
    int32_t pad[6];
};
static_assert(sizeof(LerpStep8u) == 96, "the layout's group area holds the steps");

// The tap of the larger weight of two-tap sample i (0 or 1) and twice the other weight.
inline int LerpBase(const Axis<int32_t>& ax, int i) { return ax.w[2 * i + 1] <= kOne / 2 ? 0 : 1; }
inline int32_t LerpWeight2(const Axis<int32_t>& ax, int i) { return 2 * ax.w[2 * i + 1 - LerpBase(ax, i)]; }

// Whether every sample of a two-tap axis can run as a difference.
inline bool LerpWeights(const Axis<int32_t>& ax) {
    for (int i = 0; i < ax.d1 - ax.d0; ++i) {
        const int32_t w0 = ax.w[2 * i], w1 = ax.w[2 * i + 1];
        if (w0 + w1 != kOne) return false;
        const int32_t w2 = LerpWeight2(ax, i);
        if (w2 < INT16_MIN || w2 > INT16_MAX) return false;
    }
    return true;
}

// The steps of a ring row of n >= 16 samples: n / 16 of them, then one for the last
// sixteen samples (overlapping the one before), then the list of the first samples of
// the groups of eight left to the plain way; returns how many those are. rowBytes >= 16.
template <int CS, int CP>
int BuildLerp(const Axis<int32_t>& ax, int rowBytes, bool shared, LerpStep8u* steps) {
    const int n = (ax.d1 - ax.d0) * CS;
    const int count = n / 16 + 1;
    int* plain = reinterpret_cast<int*>(steps + count);
    int plainCount = 0;
    for (int pi = 0; pi < count; ++pi) {
        LerpStep8u& P = steps[pi];
        std::memset(&P, 0, sizeof(P));
        const int j00 = pi + 1 < count ? 16 * pi : n - 16;
        const int both = shared ? TapWindow<CS, CP>(ax, j00, 16, rowBytes) : -1;
        for (int h = 0; h < 2; ++h) {
            const int j0 = j00 + 8 * h;
            const int at = shared ? both : TapWindow<CS, CP>(ax, j0, 8, rowBytes);
            if (at < 0) {
                plain[plainCount++] = j0;
                continue;
            }
            P.base[h] = at;
            for (int l = 0; l < 8; ++l) {
                const int i = (j0 + l) / CS, c = (j0 + l) % CS;
                const int b = LerpBase(ax, i);
                P.mask[16 * h + 2 * l] = static_cast<uint8_t>((ax.start[i] + b) * CP + c - at);
                P.mask[16 * h + 2 * l + 1] = static_cast<uint8_t>((ax.start[i] + 1 - b) * CP + c - at);
                P.w[8 * h + l] = static_cast<int16_t>(LerpWeight2(ax, i));
            }
        }
    }
    return plainCount;
}

template <bool kShared>
__attribute__((target("avx2"))) void LerpAvx2(const Ipp8u* s, const LerpStep8u* g, int count, int16_t* out) {
    const __m256i base64 = _mm256_set1_epi16(64);                            // bytes (64, 0)
    const __m256i diff64 = _mm256_set1_epi16(static_cast<int16_t>(0x40C0));  // bytes (-64, 64)
    for (int pi = 0; pi < count; ++pi) {
        const LerpStep8u& P = g[pi];
        __m256i win;
        if constexpr (kShared)
            win = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[0])));
        else
            win = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[0]))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[1])), 1);
        const __m256i pairs = _mm256_shuffle_epi8(win, _mm256_load_si256(reinterpret_cast<const __m256i*>(P.mask)));
        const __m256i d = _mm256_mulhrs_epi16(_mm256_maddubs_epi16(pairs, diff64),
                                              _mm256_load_si256(reinterpret_cast<const __m256i*>(P.w)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 16 * pi),
                            _mm256_add_epi16(_mm256_maddubs_epi16(pairs, base64), d));
    }
}

__attribute__((target("ssse3"))) void LerpSsse3(const Ipp8u* s, const LerpStep8u* g, int count, int16_t* out) {
    const __m128i base64 = _mm_set1_epi16(64);
    const __m128i diff64 = _mm_set1_epi16(static_cast<int16_t>(0x40C0));
    for (int pi = 0; pi < count; ++pi) {
        const LerpStep8u& P = g[pi];
        for (int h = 0; h < 2; ++h) {
            const __m128i win = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + P.base[h]));
            const __m128i pairs =
                _mm_shuffle_epi8(win, _mm_load_si128(reinterpret_cast<const __m128i*>(P.mask + 16 * h)));
            const __m128i d = _mm_mulhrs_epi16(_mm_maddubs_epi16(pairs, diff64),
                                               _mm_load_si128(reinterpret_cast<const __m128i*>(P.w + 8 * h)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16 * pi + 8 * h),
                             _mm_add_epi16(_mm_maddubs_epi16(pairs, base64), d));
        }
    }
}

using LerpFn = void (*)(const Ipp8u*, const LerpStep8u*, int, int16_t*);

template <int CS, int CP>
void HorizontalLerp(const Ipp8u* s, const Axis<int32_t>& ax, const LerpStep8u* g, int plainCount, LerpFn lerp,
                    int16_t* out) {
    const int n = (ax.d1 - ax.d0) * CS;
    const int count = n / 16;
    lerp(s, g, count, out);
    if (n % 16 != 0) lerp(s, g + count, 1, out + (n - 16));
    const int* plain = reinterpret_cast<const int*>(g + count + 1);
    for (int q = 0; q < plainCount; ++q)
        for (int j = plain[q]; j < plain[q] + 8; ++j) out[j] = Sample8u<CS, CP>(s, ax, j);
}

// Whether the horizontal pass keeps ring rows within [0, 255 << 6]: every sample's
// weights are >= 0 and sum to one.
inline bool NarrowRows(const Axis<int32_t>& ax) {
    const int K = ax.taps;
    for (int i = 0; i < ax.d1 - ax.d0; ++i) {
        int32_t sum = 0;
        for (int k = 0; k < K; ++k) {
            const int32_t w = ax.w[static_cast<std::ptrdiff_t>(i) * K + k];
            if (w < 0) return false;
            sum += w;
        }
        if (sum != kOne) return false;
    }
    return true;
}

// ---- 8-bit halving --------------------------------------------------------------------
//
// When every sample of both axes takes two neighbouring taps at every other source
// sample with the Q14 weights 2^13 and 2^13, the two passes reduce to a 2 x 2 mean: the
// horizontal pass gives (s0 2^13 + s1 2^13 + 2^7) >> 8 = 32 (s0 + s1) (the 2^7 is lost
// below the shift), and the vertical pass (32 S 2^13 + 32 S' 2^13 + 2^19) >> 20 of two
// such values, S + S' = A being the sum of the four samples, = (A 2^18 + 2^19) >> 20
// = (A + 2) >> 2 (at most 255, so the clamp never acts). The rows are read once, with no
// ring. A linear halving (scale 2, a whole offset) whose taps all fall inside has these
// axes, so it is known from the mapping alone.

// Sixteen destination samples (16-bit lanes) from 32 samples of each of the rows a, b.
__attribute__((target("avx2"), always_inline)) inline __m256i HalveAvx2(const Ipp8u* a, const Ipp8u* b) {
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
    const __m256i rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
    const __m256i sum = _mm256_add_epi16(_mm256_maddubs_epi16(ra, ones), _mm256_maddubs_epi16(rb, ones));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(2)), 2);
}

// n destination samples from the pairs of rows a and b (2 n samples each), the last
// block overlapping the one before; returns how many it wrote (0: too short).
__attribute__((target("avx2"))) int HalveRowAvx2(const Ipp8u* a, const Ipp8u* b, int n, Ipp8u* dst) {
    if (n < 32) return 0;
    for (int i = 0;; i += 32) {
        if (i + 32 > n) i = n - 32;
        Store32Avx2(dst + i, HalveAvx2(a + 2 * i, b + 2 * i), HalveAvx2(a + 2 * i + 32, b + 2 * i + 32));
        if (i + 32 == n) return n;
    }
}

// The first tap of every written index of a linear halving axis (scale 2, a whole offset)
// whose taps all fall inside [s0, s1): the axis the tables would hold (2 d + offset,
// 2 d + offset + 1 with the weights 2^13 and 2^13 for every d), known without them;
// INT_MIN when some tap falls outside or the mapping is another.
int HalvingFirstTap(const AxisMap& m, int d0, int d1, int s0, int s1) {
    if (m.scale != 2.0 || m.offset != std::floor(m.offset) || !(std::fabs(m.offset) < 1073741824.0)) return INT_MIN;
    const long long first = 2LL * d0 + static_cast<long long>(m.offset);
    const long long last = 2LL * (d1 - 1) + static_cast<long long>(m.offset) + 1;
    if (d1 <= d0 || first < s0 || last >= s1) return INT_MIN;
    return static_cast<int>(first);
}

// The halving of destination rows [y0, y1) and columns [x0, x0 + nx): destination row
// y0 + j from the source rows y + 2 j and y + 2 j + 1 from column x on.
void HalvePlane(const Ipp8u* src, int srcStep, Ipp8u* dstOrigin, int dstStep, int x0, int nx, int x, int y0,
                int y1, int y) {
    const bool avx2 = HasAvx2();
    for (int j = 0; j < y1 - y0; ++j) {
        const Ipp8u* a = Row(src, srcStep, y + 2 * j) + x;
        const Ipp8u* b = Row(src, srcStep, y + 2 * j + 1) + x;
        Ipp8u* d = Row(dstOrigin, dstStep, y0 + j) + x0;
        const int done = avx2 ? HalveRowAvx2(a, b, nx, d) : 0;
        for (int i = done; i < nx; ++i)
            d[i] = static_cast<Ipp8u>((a[2 * i] + a[2 * i + 1] + b[2 * i] + b[2 * i + 1] + 2) >> 2);
    }
}

// Float rows of one sample whose horizontal taps are the pairs (2 i, 2 i + 1) from the
// first and whose destination rows each take two source rows of their own (a halving, or
// more, of both axes): each source row serves one destination row, so the two passes run
// together without the ring.
inline bool PairedRows(const Axis<float>& x, const Axis<float>& y) {
    if (x.taps != 2 || y.taps != 2 || x.planes <= 0 || y.planes != 0) return false;
    for (int i = 0; i < x.d1 - x.d0; ++i)
        if (x.start[i] != x.start[0] + 2 * i) return false;
    for (int j = 1; j < y.d1 - y.d0; ++j)
        if (y.start[j] < y.start[j - 1] + 2) return false;
    return true;
}

// One destination row of paired float rows: the vectors, then the samples after them as
// the plain loops do them. wx null: every second horizontal weight is 1/2 (a halving).
inline void PairsRow32f(const float* a, const float* b, const float* wx, float wy, int nx, float* d, bool stream) {
    for (int i = ResizePairs32f(a, b, wx, wy, nx, d, stream); i < nx; ++i) {
        const float w = wx != nullptr ? wx[i] : 0.5f;
        const float h0 = a[2 * i] + (0.0f + (a[2 * i + 1] - a[2 * i]) * w);
        const float h1 = b[2 * i] + (0.0f + (b[2 * i + 1] - b[2 * i]) * w);
        d[i] = h0 + (h1 - h0) * wy;
    }
}

// The float form of HalvePlane: the paired rows whose weights are all 1/2, what the
// tables of a linear halving with every tap inside hold (BuildAxisK), known without them.
void HalvePlane32f(const Ipp32f* src, int srcStep, Ipp32f* dstOrigin, int dstStep, int x0, int nx, int x, int y0,
                   int y1, int y, bool stream) {
    for (int j = 0; j < y1 - y0; ++j)
        PairsRow32f(Row(src, srcStep, y + 2 * j) + x, Row(src, srcStep, y + 2 * j + 1) + x, nullptr, 0.5f, nx,
                    Row(dstOrigin, dstStep, y0 + j) + x0, stream);
}

// ---- Bands ------------------------------------------------------------------------------

// The work of a call in nanoseconds per destination sample, rough figures of the passes
// here on one thread (a float linear halving about 0.9 ns, a doubling 0.5 ns): the
// vertical taps and the horizontal taps of the source rows a destination row brings in.
// They choose the bands alone, never a value.
constexpr double kHalvingSampleNs = 0.1;
double ResizeSampleNs(const KernelSpec& k, int kx, int ky, double rowsPerRow) {
    if (k.kind == Kernel::kNearest) return 0.1;
    return 0.15 * (ky + kx * std::min<double>(ky, std::max(rowsPerRow, 0.0)));
}

// Destination rows per band for `rows` rows of rowNs nanoseconds each: bands of some
// bandNs (worth handing to another thread), all rows in one band on the calling thread
// when the call's work stays below some 60 us (waking workers would cost more). A band
// with a ring resamples the first rows of its ring anew, so those bands are longer
// (some 25 us); rows without a ring (halvings, nearest) go in bands of some 6 us, which
// lets more threads share a call of a fraction of a millisecond.
constexpr double kRingBandNs = 25000, kShortBandNs = 6000;
int ResizeBandRows(int rows, double rowNs, double bandNs) {
    constexpr double kPaysNs = 60000;
    if (rows <= 1 || !(rowNs * rows >= kPaysNs)) return std::max(rows, 1);
    const double r = std::ceil(bandNs / std::max(rowNs, 1.0));
    return static_cast<int>(std::clamp(r, 1.0, static_cast<double>(rows)));
}

// Nearest on one-sample 8-bit rows, 16 destination samples at a time: the source
// samples they copy lie in a window of 16 or 32 bytes from base, and byte shuffles of
// the window put them in place (mask entries 0x80 give 0, so the two halves are or-ed).
// A group whose window is wider, or would reach past the row, is copied one sample
// at a time.
struct NearestGroup8u {
    alignas(16) Ipp8u lo[16];
    alignas(16) Ipp8u hi[16];
    int at = 0;     // its first destination sample
    int base = 0;   // the window's first source sample
    int loads = 0;  // 1 or 2 windows of 16 bytes; 0: sample by sample
};

// A float destination is stored past the caches where each thread's part of it is a
// megabyte or more, which no core's caches hold: one thread halving a 2048 x 2048 image
// takes about 0.8 of the time with its 4 MB streamed. Smaller parts stay in the caches,
// as do a pool of 15's parts of the same output (there streaming took about 1.2 times as
// long).
constexpr long long kStreamFromBytes = 1LL << 20;
bool StreamedDestination(long long bytes, int bands) { return bytes >= kStreamFromBytes * BandThreads(bands); }

// Everything one call needs after the checks.
template <class T>
struct Plan {
    using W = typename Engine<T>::W;
    using Acc = typename Engine<T>::Acc;
    KernelSpec kernel;
    Axis<W> x, y;
    Clip clip;
    Grouped8u grouped;              // 8-bit grouped horizontal pass, when grouped.pairs is set
    LerpStep8u* lerp = nullptr;  // 8-bit two-tap horizontal pass as differences, when used
    int lerpPlain = 0;
    LerpFn lerpFn = nullptr;
    bool narrowRows = false;     // 8-bit ring rows within [0, 255 << 6]
    VerticalFn8u vertical = nullptr;  // 8-bit vector vertical pass
    int rowLimit = 0;                 // samples of a source row that may be read
    bool stream = false;              // float rows stored past the caches
    bool pairs = false;               // float halving rows in one pass (ResizePairs32f)
    std::vector<NearestGroup8u> nearestGroups;  // one-byte nearest rows by byte shuffles
};

// The ring of one band of destination rows: K horizontally resampled source rows and
// their source row numbers, and the K rows of the current destination row.
template <class T>
struct Ring {
    using Acc = typename Engine<T>::Acc;
    Acc* ring = nullptr;
    int* tags = nullptr;
    Acc** rows = nullptr;
};

template <class T, int CS, int CP>
using HorizontalFn = void (*)(const T*, const Axis<typename Engine<T>::W>&, typename Engine<T>::Acc*);

template <class T, int CS, int CP>
HorizontalFn<T, CS, CP> PickHorizontal(int K) {
    switch (K) {
        case 1: return Horizontal<T, CS, CP, 1>;
        case 2: return Horizontal<T, CS, CP, 2>;
        case 4: return Horizontal<T, CS, CP, 4>;
        case 6: return Horizontal<T, CS, CP, 6>;
        default: return Horizontal<T, CS, CP, 0>;
    }
}

std::vector<NearestGroup8u> NearestGroups8u(const int* start, int n, int rowLimit) {
    std::vector<NearestGroup8u> groups;
    if (n < 16) return groups;
    groups.resize(static_cast<std::size_t>(n / 16 + (n % 16 != 0 ? 1 : 0)));
    for (std::size_t k = 0; k < groups.size(); ++k) {
        NearestGroup8u& g = groups[k];
        // The last group ends at the row's end (overlapping the one before it).
        g.at = std::min(static_cast<int>(16 * k), n - 16);
        g.base = start[g.at];
        const int span = start[g.at + 15] - g.base;
        g.loads = span < 16 ? 1 : span < 32 ? 2 : 0;
        if (g.base < 0 || g.base + 16 * g.loads > rowLimit) g.loads = 0;
        for (int i = 0; i < 16; ++i) {
            const int off = start[g.at + i] - g.base;
            g.lo[i] = off < 16 ? static_cast<Ipp8u>(off) : 0x80;
            g.hi[i] = off >= 16 ? static_cast<Ipp8u>(off - 16) : 0x80;
        }
    }
    return groups;
}

__attribute__((target("ssse3"))) void NearestRowSsse3(const Ipp8u* s, const int* start, const NearestGroup8u* g,
                                                      std::size_t groups, Ipp8u* d) {
    for (std::size_t k = 0; k < groups; ++k) {
        const NearestGroup8u& G = g[k];
        if (G.loads == 0) {
            for (int i = G.at; i < G.at + 16; ++i) d[i] = s[start[i]];
            continue;
        }
        __m128i r = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + G.base)),
                                     _mm_load_si128(reinterpret_cast<const __m128i*>(G.lo)));
        if (G.loads == 2)
            r = _mm_or_si128(r, _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + G.base + 16)),
                                                 _mm_load_si128(reinterpret_cast<const __m128i*>(G.hi))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + G.at), r);
    }
}

// Nearest: every destination sample is a copy of one source sample. A destination row
// that copies the same source row as the row before it (an enlargement) is a copy of
// that row, where it holds all its channels.
template <class T, int CS, int CP>
void RunNearest(const T* src, int srcStep, T* dstOrigin, int dstStep, const Plan<T>& p, int j0, int j1,
                const std::vector<NearestGroup8u>& groups) {
    const int nx = p.x.d1 - p.x.d0;
    constexpr bool kOneByteSample = std::is_same_v<T, Ipp8u> && CS == 1 && CP == 1;
    auto destinationRow = [&](int j) {
        return Row(dstOrigin, dstStep, p.y.d0 + j) + static_cast<std::ptrdiff_t>(p.x.d0) * CP;
    };
    for (int j = j0; j < j1; ++j) {
        T* d = destinationRow(j);
        if (CS == CP && j > j0 && p.y.start[j] == p.y.start[j - 1]) {
            std::memcpy(d, destinationRow(j - 1), static_cast<std::size_t>(nx) * CP * sizeof(T));
            continue;
        }
        const T* s = Row(src, srcStep, p.y.start[j]);
        if constexpr (kOneByteSample) {
            if (!groups.empty()) {
                NearestRowSsse3(s, p.x.start, groups.data(), groups.size(), d);
                continue;
            }
        }
        for (int i = 0; i < nx; ++i) {
            const T* q = s + static_cast<std::ptrdiff_t>(p.x.start[i]) * CP;
            for (int c = 0; c < CS; ++c) d[i * CP + c] = q[c];
        }
    }
}

// Destination rows [y.d0 + j0, y.d0 + j1) of one plane (or one interleaved image):
// dstOrigin is destination pixel (0, 0) of the destination coordinates. Every row is
// computed from the source and the tables alone, so a band gives its rows the values
// of one run over all rows.
template <class T, int CS, int CP>
void RunPlane(const T* src, int srcStep, T* dstOrigin, int dstStep, const Plan<T>& p, int j0, int j1,
              const Ring<T>& q) {
    const int nx = p.x.d1 - p.x.d0;
    if (p.kernel.kind == Kernel::kNearest) {
        RunNearest<T, CS, CP>(src, srcStep, dstOrigin, dstStep, p, j0, j1, p.nearestGroups);
        return;
    }
    if constexpr (std::is_same_v<T, Ipp32f> && CS == 1 && CP == 1) {
        if (p.pairs) {
            // Each destination row from its own two source rows, both passes at once; the
            // samples after the vectors as the plain loops do them.
            const float* wx = p.x.w + nx;  // the second weights (one plane per tap)
            for (int j = j0; j < j1; ++j)
                PairsRow32f(Row(src, srcStep, p.y.start[j]) + p.x.start[0],
                            Row(src, srcStep, p.y.start[j] + 1) + p.x.start[0], wx, p.y.w[2 * j + 1], nx,
                            Row(dstOrigin, dstStep, p.y.d0 + j) + p.x.d0, p.stream);
            return;
        }
    }
    using Acc = typename Engine<T>::Acc;
    const int K = p.y.taps;
    const std::ptrdiff_t rowLen = static_cast<std::ptrdiff_t>(nx) * CS;
    std::fill(q.tags, q.tags + K, INT_MIN);
    const HorizontalFn<T, CS, CP> horizontal = PickHorizontal<T, CS, CP>(p.x.taps);
    for (int j = j0; j < j1; ++j) {
        const int first = p.y.start[j];
        for (int k = 0; k < K; ++k) {
            const int r = first + k;
            const int slot = r % K;  // K consecutive rows never share a slot
            Acc* row = q.ring + slot * rowLen;
            if (q.tags[slot] != r) {
                if constexpr (std::is_same_v<T, Ipp8u>) {
                    if (p.lerp != nullptr)
                        HorizontalLerp<CS, CP>(Row(src, srcStep, r), p.x, p.lerp, p.lerpPlain, p.lerpFn, row);
                    else if (p.grouped.pairs != nullptr)
                        HorizontalGrouped<CS, CP>(Row(src, srcStep, r), p.x, p.grouped, row);
                    else
                        horizontal(Row(src, srcStep, r), p.x, row);
                } else if constexpr (std::is_same_v<T, Ipp32f> && CS == 1 && CP == 1) {
                    if (p.x.planes > 0)
                        ResizeRow32f(Row(src, srcStep, r), p.rowLimit, p.x.start, p.x.w, p.x.taps, nx, row);
                    else
                        horizontal(Row(src, srcStep, r), p.x, row);
                } else {
                    horizontal(Row(src, srcStep, r), p.x, row);
                }
                q.tags[slot] = r;
            }
            q.rows[k] = row;
        }
        T* d = Row(dstOrigin, dstStep, p.y.d0 + j) + static_cast<std::ptrdiff_t>(p.x.d0) * CP;
        const typename Plan<T>::W* w = p.y.w + static_cast<std::ptrdiff_t>(j) * K;
        int done = 0;
        if constexpr (std::is_same_v<T, Ipp8u> && CS == CP) {
            VerticalPlan8u v;
            PlanVertical8u(q.rows, w, K, p.narrowRows, &v);
            done = p.vertical(v, static_cast<int>(rowLen), d);
        }
        if constexpr (std::is_same_v<T, Ipp32f> && CS == 1 && CP == 1) done = ResizeColumns32f(q.rows, w, K, nx, d, p.stream);
        Vertical<T, CS, CP>(q.rows, w, K, nx, done, d);
    }
}

// The form-independent part of a call: sizes of the work memory, then the run.
struct Request {
    IppiSize srcSize;
    int srcStep;
    IppiRect srcRoi;
    int dstStep;
    IppiRect dstRect;  // destination indices [x, x + width) x [y, y + height)
    AxisMap mx, my;
    int interpolation;
    unsigned kernels;  // accepted codes
    Ipp8u* buffer;     // caller's work memory or null
    std::size_t bufferBytes;
};

// Buffer size for the given ROIs (shared by ippiResizeGetBufSize and the check of
// a caller's buffer).
long long BufferBytesFor(IppiRect srcRoi, IppiRect dstRoi, int channels, const KernelSpec& k) {
    const double sx = static_cast<double>(srcRoi.width) / dstRoi.width;
    const double sy = static_cast<double>(srcRoi.height) / dstRoi.height;
    const int kx = TapsOf(k, sx + 1.0, srcRoi.width);
    const int ky = TapsOf(k, sy + 1.0, srcRoi.height);
    return static_cast<long long>(LayoutOf(dstRoi.width, dstRoi.height, kx, ky, channels).total);
}

template <class T, int CS, int CP>
IppStatus Resize(const T* const* src, T* const* dst, int planes, const Request& q) {
    if (CheckPlanes(reinterpret_cast<const void* const*>(src), planes) != ippStsNoErr ||
        CheckPlanes(reinterpret_cast<const void* const*>(dst), planes) != ippStsNoErr)
        return ippStsNullPtrErr;
    if (q.srcSize.width <= 0 || q.srcSize.height <= 0 || q.srcRoi.width <= 0 || q.srcRoi.height <= 0 ||
        q.dstRect.width <= 0 || q.dstRect.height <= 0 || q.dstRect.x < 0 || q.dstRect.y < 0)
        return ippStsSizeErr;
    if (q.srcStep <= 0 || q.dstStep <= 0) return ippStsStepErr;
    Plan<T> p;
    if (!KernelOf(q.interpolation, q.kernels, &p.kernel)) return ippStsInterpolationErr;
    if (!(q.mx.scale > 0.0) || !(q.my.scale > 0.0) || !std::isfinite(q.mx.scale) || !std::isfinite(q.my.scale))
        return ippStsResizeFactorErr;
    if (!std::isfinite(q.mx.offset) || !std::isfinite(q.my.offset)) return ippStsBadArgErr;
    p.clip = ClipRoi(q.srcSize, q.srcRoi);
    if (p.clip.Empty()) return ippStsWrongIntersectROI;
    WrittenRange(q.mx, q.dstRect.x, q.dstRect.width, p.clip.x0, p.clip.x1, &p.x.d0, &p.x.d1);
    WrittenRange(q.my, q.dstRect.y, q.dstRect.height, p.clip.y0, p.clip.y1, &p.y.d0, &p.y.d1);
    if (p.x.d1 <= p.x.d0 || p.y.d1 <= p.y.d0) return ippStsWrongIntersectROI;
    p.x.taps = TapsOf(p.kernel, q.mx.scale, p.clip.x1 - p.clip.x0);
    p.y.taps = TapsOf(p.kernel, q.my.scale, p.clip.y1 - p.clip.y0);

    if constexpr ((std::is_same_v<T, Ipp8u> || std::is_same_v<T, Ipp32f>) && CS == 1 && CP == 1) {
        // A linear halving with every tap inside, without the tables and the work memory:
        // 8-bit as the 2 x 2 means, float as the paired rows with the weights 1/2.
        if (p.kernel.kind == Kernel::kLinear && p.x.taps == 2 && p.y.taps == 2) {
            const int x = HalvingFirstTap(q.mx, p.x.d0, p.x.d1, p.clip.x0, p.clip.x1);
            const int y = HalvingFirstTap(q.my, p.y.d0, p.y.d1, p.clip.y0, p.clip.y1);
            if (x != INT_MIN && y != INT_MIN) {
                const int nx = p.x.d1 - p.x.d0, ny = p.y.d1 - p.y.d0;
                constexpr bool kBytes = std::is_same_v<T, Ipp8u>;
                const double sampleNs = kBytes ? kHalvingSampleNs : ResizeSampleNs(p.kernel, 2, 2, q.my.scale);
                const int bandRows = ResizeBandRows(ny, static_cast<double>(nx) * planes * sampleNs, kShortBandNs);
                const int bands = (ny + bandRows - 1) / bandRows;
                const bool stream = StreamedDestination(static_cast<long long>(nx) * ny * planes * sizeof(T), bands);
                RunKeptBands(bands, [&](int b) {
                    const int j0 = b * bandRows, j1 = std::min(ny, j0 + bandRows);
                    for (int i = 0; i < planes; ++i) {
                        if constexpr (kBytes)
                            HalvePlane(src[i], q.srcStep, dst[i], q.dstStep, p.x.d0, nx, x, p.y.d0 + j0,
                                       p.y.d0 + j1, y + 2 * j0);
                        else
                            HalvePlane32f(src[i], q.srcStep, dst[i], q.dstStep, p.x.d0, nx, x, p.y.d0 + j0,
                                          p.y.d0 + j1, y + 2 * j0, stream);
                    }
                });
                return ippStsNoErr;
            }
        }
    }
    const Layout l = LayoutOf(q.dstRect.width, q.dstRect.height, p.x.taps, p.y.taps, CS);
    Work work(q.buffer, q.bufferBytes, l.total);
    if (!work.Ok()) return ippStsNoMemErr;
    using W = typename Engine<T>::W;
    p.x.start = work.At<int>(l.xStart);
    p.x.w = work.At<W>(l.xW);
    p.y.start = work.At<int>(l.yStart);
    p.y.w = work.At<W>(l.yW);
    // One-sample float rows: the weights of the horizontal pass one plane per tap, for
    // its vector form.
    if constexpr (std::is_same_v<T, Ipp32f> && CS == 1 && CP == 1) p.x.planes = p.x.d1 - p.x.d0;
    p.rowLimit = q.srcSize.width * CP;
    double* scratch = work.At<double>(l.scratch);
    BuildAxis(p.kernel, q.mx, p.clip.x0, p.clip.x1, p.x, scratch);
    BuildAxis(p.kernel, q.my, p.clip.y0, p.clip.y1, p.y, scratch);
    if constexpr (std::is_same_v<T, Ipp32f> && CS == 1 && CP == 1) p.pairs = PairedRows(p.x, p.y);
    if constexpr (std::is_same_v<T, Ipp8u>) {
        p.narrowRows = NarrowRows(p.x);
        p.vertical = HasAvx2() ? VerticalAvx2 : VerticalSse2;
        const int n = (p.x.d1 - p.x.d0) * CS;
        if ((p.x.taps == 2 || p.x.taps == 4) && p.kernel.kind != Kernel::kNearest && p.clip.x1 * CP >= 16 &&
            HasSsse3()) {
            if (p.x.taps == 2 && n >= 16 && LerpWeights(p.x)) {
                // Groups of eight fit one window up to about halving; beyond that
                // the groups of four do.
                const bool shared = SharedWindows<CS, CP>(p.x, 16, p.clip.x1 * CP);
                p.lerp = work.At<LerpStep8u>(l.groups);
                p.lerpPlain = BuildLerp<CS, CP>(p.x, p.clip.x1 * CP, shared, p.lerp);
                p.lerpFn = !HasAvx2() ? LerpSsse3 : shared ? LerpAvx2<true> : LerpAvx2<false>;
                if (p.lerpPlain * 64 > n) p.lerp = nullptr;
            }
            if (p.lerp == nullptr && n >= 8)
                BuildGroups<CS, CP>(p.x, p.clip.x1 * CP, work.At<GroupPair8u>(l.groups), &p.grouped);
        }
    }
    if constexpr (std::is_same_v<T, Ipp8u> && CS == 1 && CP == 1)
        if (p.kernel.kind == Kernel::kNearest && HasSsse3())
            p.nearestGroups = NearestGroups8u(p.x.start, p.x.d1 - p.x.d0, p.rowLimit);
    // The destination rows in bands over the layer's threads, the tables shared; each band
    // that resamples through a ring has one of its own (the work memory's for a call of one
    // band).
    using Acc = typename Engine<T>::Acc;
    const int ny = p.y.d1 - p.y.d0;
    const double sampleNs = ResizeSampleNs(p.kernel, p.x.taps, p.y.taps, q.my.scale);
    const bool ringless = p.pairs || p.kernel.kind == Kernel::kNearest;
    const int bandRows = ResizeBandRows(ny, static_cast<double>(p.x.d1 - p.x.d0) * CS * planes * sampleNs,
                                        ringless ? kShortBandNs : kRingBandNs);
    const int bands = (ny + bandRows - 1) / bandRows;
    // A destination that no cache holds is written without reading it first.
    p.stream = StreamedDestination(static_cast<long long>(p.x.d1 - p.x.d0) * ny * planes * sizeof(T), bands);
    auto runBand = [&](int b, const Ring<T>& ring) {
        const int j0 = b * bandRows, j1 = std::min(ny, j0 + bandRows);
        for (int i = 0; i < planes; ++i) RunPlane<T, CS, CP>(src[i], q.srcStep, dst[i], q.dstStep, p, j0, j1, ring);
    };
    if (bands == 1) {
        runBand(0, Ring<T>{work.At<Acc>(l.ring), work.At<int>(l.tags), work.At<Acc*>(l.rows)});
        return ippStsNoErr;
    }
    if (ringless) {
        RunKeptBands(bands, [&](int b) { runBand(b, Ring<T>{}); });
        return ippStsNoErr;
    }
    const std::size_t ringBytes = AlignUp(static_cast<std::size_t>(l.tags - l.ring));
    const std::size_t bandBytes = ringBytes + AlignUp(static_cast<std::size_t>(l.rows - l.tags)) +
                                  AlignUp(static_cast<std::size_t>(p.y.taps) * sizeof(Acc*));
    std::atomic<bool> failed{false};
    RunKeptBands(bands, [&](int b) {
        Ipp8u* own = static_cast<Ipp8u*>(AlignedAlloc(bandBytes));
        if (own == nullptr) {
            failed.store(true, std::memory_order_relaxed);
            return;
        }
        const Ring<T> ring{reinterpret_cast<Acc*>(own), reinterpret_cast<int*>(own + ringBytes),
                           reinterpret_cast<Acc**>(own + bandBytes - AlignUp(static_cast<std::size_t>(p.y.taps) *
                                                                             sizeof(Acc*)))};
        runBand(b, ring);
        AlignedFree(own);
    });
    return failed.load() ? ippStsNoMemErr : ippStsNoErr;
}

// ---- The three forms ----------------------------------------------------------------

// ippiResize: source ROI-relative coordinates, destination from pDst with its ROI size.
Request PlainRequest(IppiSize srcSize, int srcStep, IppiRect srcRoi, int dstStep, IppiSize dstRoiSize,
                     double xFactor, double yFactor, int interpolation) {
    Request q{};
    q.srcSize = srcSize;
    q.srcStep = srcStep;
    q.srcRoi = srcRoi;
    q.dstStep = dstStep;
    q.dstRect = IppiRect{0, 0, dstRoiSize.width, dstRoiSize.height};
    q.mx = AxisMap{1.0 / xFactor, static_cast<double>(srcRoi.x)};
    q.my = AxisMap{1.0 / yFactor, static_cast<double>(srcRoi.y)};
    if (!(xFactor > 0.0)) q.mx.scale = -1.0;
    if (!(yFactor > 0.0)) q.my.scale = -1.0;
    q.interpolation = interpolation;
    q.kernels = kAllowSuperLanczos;
    return q;
}

// ippiResizeShift: destination = fraction * source + shift, both from their ROIs.
Request ShiftRequest(IppiSize srcSize, int srcStep, IppiRect srcRoi, int dstStep, IppiSize dstRoiSize,
                     double xFr, double yFr, double xShift, double yShift, int interpolation) {
    Request q = PlainRequest(srcSize, srcStep, srcRoi, dstStep, dstRoiSize, xFr, yFr, interpolation);
    if (q.mx.scale > 0.0) q.mx.offset = srcRoi.x - xShift / xFr;
    if (q.my.scale > 0.0) q.my.offset = srcRoi.y - yShift / yFr;
    if (!std::isfinite(xShift) || !std::isfinite(yShift)) q.mx.offset = NAN;
    return q;
}

// ippiResizeSqrPixel: destination = factor * source + shift in image coordinates.
Request SqrPixelRequest(IppiSize srcSize, int srcStep, IppiRect srcRoi, int dstStep, IppiRect dstRoi,
                        double xFactor, double yFactor, double xShift, double yShift, int interpolation,
                        Ipp8u* buffer, int channels) {
    Request q{};
    q.srcSize = srcSize;
    q.srcStep = srcStep;
    q.srcRoi = srcRoi;
    q.dstStep = dstStep;
    q.dstRect = dstRoi;
    q.mx = AxisMap{xFactor > 0.0 ? 1.0 / xFactor : -1.0, xFactor > 0.0 ? -xShift / xFactor : 0.0};
    q.my = AxisMap{yFactor > 0.0 ? 1.0 / yFactor : -1.0, yFactor > 0.0 ? -yShift / yFactor : 0.0};
    if (!std::isfinite(xShift) || !std::isfinite(yShift)) q.mx.offset = NAN;
    q.interpolation = interpolation;
    q.kernels = kAllowSuperLanczos | kAllowCubicBC;
    q.buffer = buffer;
    q.bufferBytes = 0;
    KernelSpec k;
    if (buffer != nullptr && srcRoi.width > 0 && srcRoi.height > 0 && dstRoi.width > 0 && dstRoi.height > 0 &&
        KernelOf(interpolation, q.kernels, &k))
        q.bufferBytes = static_cast<std::size_t>(BufferBytesFor(srcRoi, dstRoi, channels, k));
    return q;
}

}  // namespace

extern "C" IppStatus ippiResizeGetBufSize(IppiRect srcRoi, IppiRect dstRoi, int nChannel, int interpolation,
                                          int* pBufferSize) {
    if (pBufferSize == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0 || dstRoi.width <= 0 || dstRoi.height <= 0) return ippStsSizeErr;
    if (nChannel != 1 && nChannel != 3 && nChannel != 4) return ippStsNumChannelsErr;
    KernelSpec k;
    if (!KernelOf(interpolation, kAllowSuperLanczos | kAllowCubicBC, &k)) return ippStsInterpolationErr;
    const long long bytes = BufferBytesFor(srcRoi, dstRoi, nChannel, k);
    if (bytes > INT_MAX) return ippStsNoMemErr;
    *pBufferSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

// ---- Named functions: X(suffix, element type, variant, samples computed, samples per pixel, planes)

#define KRT_RESIZE_INTERLEAVED(X, S, T) \
    X(S, T, C1R, 1, 1, 1) X(S, T, C3R, 3, 3, 1) X(S, T, C4R, 4, 4, 1) X(S, T, AC4R, 3, 4, 1)

// Channel count the caller gives ippiResizeGetBufSize for a variant.
#define KRT_RESIZE_CHANNELS(CS, CP, PL) ((PL) > 1 ? (PL) : (CP))

#define KRT_DEF_RESIZE(S, T, V, CS, CP, PL)                                                                 \
    extern "C" IppStatus ippiResize_##S##_##V(const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi,  \
                                              T* pDst, int dstStep, IppiSize dstRoiSize, double xFactor,     \
                                              double yFactor, int interpolation) {                           \
        return Resize<T, CS, CP>(&pSrc, &pDst, 1,                                                           \
                                 PlainRequest(srcSize, srcStep, srcRoi, dstStep, dstRoiSize, xFactor,       \
                                              yFactor, interpolation));                                     \
    }                                                                                                       \
    extern "C" IppStatus ippiResizeShift_##S##_##V(const T* pSrc, IppiSize srcSize, int srcStep,            \
                                                   IppiRect srcRoi, T* pDst, int dstStep,                   \
                                                   IppiSize dstRoiSize, double xFr, double yFr,             \
                                                   double xShift, double yShift, int interpolation) {       \
        return Resize<T, CS, CP>(&pSrc, &pDst, 1,                                                           \
                                 ShiftRequest(srcSize, srcStep, srcRoi, dstStep, dstRoiSize, xFr, yFr,      \
                                              xShift, yShift, interpolation));                              \
    }
#define KRT_DEF_RESIZE_PLANAR(S, T, PL)                                                                     \
    extern "C" IppStatus ippiResize_##S##_P##PL##R(const T* const pSrc[PL], IppiSize srcSize, int srcStep,  \
                                                   IppiRect srcRoi, T* const pDst[PL], int dstStep,         \
                                                   IppiSize dstRoiSize, double xFactor, double yFactor,     \
                                                   int interpolation) {                                     \
        if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;                                    \
        return Resize<T, 1, 1>(pSrc, pDst, PL,                                                              \
                               PlainRequest(srcSize, srcStep, srcRoi, dstStep, dstRoiSize, xFactor,         \
                                            yFactor, interpolation));                                       \
    }                                                                                                       \
    extern "C" IppStatus ippiResizeShift_##S##_P##PL##R(                                                    \
        const T* const pSrc[PL], IppiSize srcSize, int srcStep, IppiRect srcRoi, T* const pDst[PL],         \
        int dstStep, IppiSize dstRoiSize, double xFr, double yFr, double xShift, double yShift,             \
        int interpolation) {                                                                                \
        if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;                                    \
        return Resize<T, 1, 1>(pSrc, pDst, PL,                                                              \
                               ShiftRequest(srcSize, srcStep, srcRoi, dstStep, dstRoiSize, xFr, yFr,        \
                                            xShift, yShift, interpolation));                                \
    }
#define KRT_DEF_SQRPIXEL(S, T, V, CS, CP, PL)                                                               \
    extern "C" IppStatus ippiResizeSqrPixel_##S##_##V(                                                      \
        const T* pSrc, IppiSize srcSize, int srcStep, IppiRect srcRoi, T* pDst, int dstStep,                \
        IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift, int interpolation,   \
        Ipp8u* pBuffer) {                                                                                   \
        return Resize<T, CS, CP>(&pSrc, &pDst, 1,                                                           \
                                 SqrPixelRequest(srcSize, srcStep, srcRoi, dstStep, dstRoi, xFactor,        \
                                                 yFactor, xShift, yShift, interpolation, pBuffer,           \
                                                 KRT_RESIZE_CHANNELS(CS, CP, PL)));                         \
    }
#define KRT_DEF_SQRPIXEL_PLANAR(S, T, PL)                                                                   \
    extern "C" IppStatus ippiResizeSqrPixel_##S##_P##PL##R(                                                 \
        const T* const pSrc[PL], IppiSize srcSize, int srcStep, IppiRect srcRoi, T* const pDst[PL],         \
        int dstStep, IppiRect dstRoi, double xFactor, double yFactor, double xShift, double yShift,         \
        int interpolation, Ipp8u* pBuffer) {                                                                \
        if (pSrc == nullptr || pDst == nullptr) return ippStsNullPtrErr;                                    \
        return Resize<T, 1, 1>(pSrc, pDst, PL,                                                              \
                               SqrPixelRequest(srcSize, srcStep, srcRoi, dstStep, dstRoi, xFactor,          \
                                               yFactor, xShift, yShift, interpolation, pBuffer, PL));       \
    }

#define KRT_RESIZE_TYPE(S, T)                       \
    KRT_RESIZE_INTERLEAVED(KRT_DEF_RESIZE, S, T)    \
    KRT_DEF_RESIZE_PLANAR(S, T, 3)                  \
    KRT_DEF_RESIZE_PLANAR(S, T, 4)
#define KRT_SQRPIXEL_TYPE(S, T)                     \
    KRT_RESIZE_INTERLEAVED(KRT_DEF_SQRPIXEL, S, T)  \
    KRT_DEF_SQRPIXEL_PLANAR(S, T, 3)                \
    KRT_DEF_SQRPIXEL_PLANAR(S, T, 4)

KRT_RESIZE_TYPE(8u, Ipp8u)
KRT_RESIZE_TYPE(16u, Ipp16u)
KRT_RESIZE_TYPE(32f, Ipp32f)
KRT_SQRPIXEL_TYPE(8u, Ipp8u)
KRT_SQRPIXEL_TYPE(16u, Ipp16u)
KRT_SQRPIXEL_TYPE(16s, Ipp16s)
KRT_SQRPIXEL_TYPE(32f, Ipp32f)

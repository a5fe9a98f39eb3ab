// The resampling pass and its one-time preparation.
#include "TFormArray/ResampleArray.h"

#include <algorithm>
#include <climits>
#include <emmintrin.h>
#include <limits>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>
#include <numeric>
#include <type_traits>

#include "Exception.h"
#include "TFormArray/ExpandFillValues.h"
#include "TFormArray/ResampleVector.h"
#include "TFormArray/SaturateRound.h"
#include "MatLink.h"
#include "TOperation.h"

namespace {

// Positions beyond this magnitude are clamped before the floor, so that base indices,
// base - 1 and every tap sum stay far inside the int range.
const double kResampleCoordinateLimit = 1073741824.0;  // 2^30
// Points mapped and resampled together.
const int kResampleTile = 2048;
// Bands of lines: lines per band, points per strip, and strips per piece of a band (the
// unit the pool shares out: a band cut across its lines, so that the last units of a
// call are small enough for the threads to finish together). Samples wider than a byte
// go in narrower bands: their strips' input spans four times the cache lines, and an
// image whose columns lie a power of two apart maps them onto few cache sets.
const int kResampleBandLines = 16;
const int kResampleWideBandLines = 4;
const int kResampleStripPoints = 256;
const int kResamplePieceStrips = 2;

// Dense element step of dimension d of an array (1 beyond its last dimension is never
// needed: such a dimension has size 1).
std::int64_t ResampleStepOf(const ArrayN& a, int d) {
    std::int64_t step = 1;
    const int nd = a.GetDimsNum();
    for (int e = 0; e < d && e < nd; ++e) step *= a.GetDim(e);
    return step;
}

int ResampleSizeOf(const ArrayN& a, int d) { return d < a.GetDimsNum() ? a.GetDim(d) : 1; }

// Positions of box sub-index vectors: sizes of the box enumerated (first fastest), and
// the weights that turn a sub-index vector into a position.
void ResampleBoxPositions(const std::vector<int>& sizes, const std::vector<std::int64_t>& weights,
                          std::vector<std::int64_t>& out) {
    const std::size_t n = sizes.size();
    std::int64_t total = 1;
    for (int s : sizes) total *= s;
    out.assign(static_cast<std::size_t>(total), 0);
    std::vector<int> sub(n, 0);
    for (std::int64_t e = 0; e < total; ++e) {
        std::int64_t at = 0;
        for (std::size_t d = 0; d < n; ++d) at += sub[d] * weights[d];
        out[static_cast<std::size_t>(e)] = at;
        for (std::size_t d = 0; d < n; ++d) {
            if (++sub[d] < sizes[d]) break;
            sub[d] = 0;
        }
    }
}

template <class T, class W>
inline T ResampleStoreValue(W v) {
    if constexpr (std::is_floating_point_v<T>)
        return static_cast<T>(v);
    else
        return resample::SaturateRound<T>(static_cast<double>(v));
}

}  // namespace

void CMatrixCoordinates::Map(std::int64_t begin, int count, double* destination) const {
    const int k = coords.GetHeight();
    for (int c = 0; c < k; ++c) {
        const double* row = coords.GetRowData(c) + begin;
        std::copy(row, row + count, destination + static_cast<std::size_t>(c) * count);
    }
}

void CPointCoordinates::Map(std::int64_t begin, int count, double* destination) const {
    for (int c = 0; c < k; ++c) {
        const double* row = values + c * n + begin;
        std::copy(row, row + count, destination + static_cast<std::size_t>(c) * count);
    }
}

template <class T, class W>
void PrepareSampling(const ArrayNT<T>& input, const CSeparableResampler<W>& resampler,
                     const std::vector<int>& sortedA, const ArrayNT<double>& fillValues, SamplingPlan<T, W>& plan) {
    const int d = resampler.dimsNum;
    Require(input.GetDimsNum() == d, "Number of sub-indices must match the array dimensions.");
    const std::vector<int>& spans = resampler.GetSpans();
    const std::vector<int>& flags = resampler.GetNonSampledFlags();
    const std::vector<int>& nss = resampler.GetNonSampledSizes();
    const std::vector<int>& widths = resampler.GetKernelWidths();
    const int r = static_cast<int>(sortedA.size());

    std::vector<int> order(sortedA);
    for (int i = 0; i < d; ++i)
        if (flags[i] != 0) order.push_back(i);
    Require(static_cast<int>(order.size()) == d, "Sizes mismatch");
    plan.gatherSpans.resize(d);
    for (int i = 0; i < d; ++i) plan.gatherSpans[i] = spans[order[i]];

    plan.lo.resize(r);
    plan.hi.resize(r);
    plan.fillLo.resize(r);
    plan.fillHi.resize(r);
    plan.inSteps.resize(r);
    plan.inSizes.resize(r);
    plan.centreOffset = 0;
    for (int i = 0; i < r; ++i) {
        const int dim = sortedA[i];
        Require(flags[dim] == 0, "Sizes mismatch");
        const std::int64_t s = spans[dim], h = s / 2, size = ResampleSizeOf(input, dim);
        plan.lo[i] = h;
        plan.hi[i] = size + h - s + 1;
        plan.fillLo[i] = -h;
        plan.fillHi[i] = size + h + s - 1;
        plan.inSteps[i] = ResampleStepOf(input, dim);
        plan.inSizes[i] = size;
        plan.centreOffset += h * plan.inSteps[i];
    }

    std::int64_t subs = 1, taps = 1;
    for (int i = 0; i < d; ++i) {
        subs *= nss[i];
        taps *= widths[i];
    }
    plan.nonSampledCount = static_cast<int>(subs);  // the resampler keeps its box within int
    plan.tapCount = static_cast<int>(taps);

    std::vector<std::int64_t> natural(d), gather(d);
    for (int i = 0; i < d; ++i) natural[i] = ResampleStepOf(input, i);
    std::int64_t g = 1;
    for (int i = 0; i < d; ++i) {
        gather[i] = g;
        g *= plan.gatherSpans[i];
    }
    std::vector<int> orderedNss(d), orderedWidths(d);
    std::vector<std::int64_t> orderedNatural(d);
    for (int i = 0; i < d; ++i) {
        orderedNss[i] = nss[order[i]];
        orderedWidths[i] = widths[order[i]];
        orderedNatural[i] = natural[order[i]];
    }
    std::vector<std::int64_t> positions;
    ResampleBoxPositions(nss, natural, plan.srcSubOffsets);
    ResampleBoxPositions(orderedNss, gather, positions);
    plan.bufSubOffsets.assign(positions.begin(), positions.end());
    ResampleBoxPositions(widths, natural, plan.srcTapOffsets);
    ResampleBoxPositions(orderedWidths, gather, positions);
    plan.bufTapOffsets.assign(positions.begin(), positions.end());

    plan.padDims.clear();
    for (int i = 0; i < d; ++i)
        if (flags[i] == 0) plan.padDims.push_back(i);
    // Rows of tap offsets from the centre tap, first transform dimension fastest.
    plan.tapOffsets.assign(static_cast<std::size_t>(taps) * r, 0);
    std::vector<int> sub(r, 0);
    for (std::int64_t t = 0; t < taps; ++t) {
        for (int i = 0; i < r; ++i) plan.tapOffsets[t * r + i] = sub[i] - spans[sortedA[i]] / 2;
        for (int i = 0; i < r; ++i) {
            if (++sub[i] < spans[sortedA[i]]) break;
            sub[i] = 0;
        }
    }

    plan.sampleOffsets.resize(static_cast<std::size_t>(taps * subs));
    for (std::int64_t c = 0; c < subs; ++c)
        for (std::int64_t k = 0; k < taps; ++k)
            plan.sampleOffsets[c * taps + k] = plan.srcTapOffsets[k] - plan.centreOffset + plan.srcSubOffsets[c];

    // Fill values: natural layout, then the gather layout (the two differ when a carried
    // dimension comes before a transform dimension).
    std::vector<W> expanded;
    ExpandFillValues<W>(fillValues, nss, spans, expanded);
    std::vector<std::int64_t> naturalBox(d), gatherOfNatural(d);
    std::int64_t nb = 1;
    for (int i = 0; i < d; ++i) {
        naturalBox[i] = nb;
        nb *= spans[i];
    }
    for (int i = 0; i < d; ++i) gatherOfNatural[order[i]] = gather[i];
    std::vector<std::int64_t> target;
    ResampleBoxPositions(spans, gatherOfNatural, target);
    plan.fillBlock.assign(expanded.size(), W(0));
    for (std::size_t e = 0; e < expanded.size(); ++e) plan.fillBlock[target[e]] = expanded[e];
    plan.subFill.resize(plan.nonSampledCount);
    plan.fill.resize(plan.nonSampledCount);
    for (int c = 0; c < plan.nonSampledCount; ++c) {
        plan.subFill[c] = plan.fillBlock[plan.bufSubOffsets[c]];
        plan.fill[c] = ResampleStoreValue<T, W>(plan.subFill[c]);
    }

    plan.padder.reset();
    CreatePadder<W, double, T>(resampler.padMethod, input, plan.tapOffsets, plan.padDims, plan.srcSubOffsets,
                               plan.bufSubOffsets, plan.bufTapOffsets, plan.subFill, plan.padder);
}

namespace {

// Everything the points of one pass share, read only.
template <class T, class W>
struct ResamplePassShared {
    const T* in = nullptr;
    std::int64_t inCount = 0;  // elements of the input
    T* out = nullptr;
    int k = 0;
    int subs = 0;
    int boxSize = 0;
    int padMethod = 0;
    int kind = 0;  // ResampleKind
    std::vector<int> perm;
    std::vector<int> nearest;
    std::vector<double> boundHi;  // n + 1 ("bound", not nearest)
    std::vector<std::int64_t> outSubOffsets, outSteps;
    std::vector<int> outSizes;
    const SamplingPlan<T, W>* plan = nullptr;
    const CSeparableResampler<W>* resampler = nullptr;
};

// One worker's buffers.
template <class W>
struct ResampleWorker {
    std::vector<W> gather;
    std::vector<double> coords, position, fraction;
    std::vector<int> base, sub;
    std::vector<std::int64_t> scratch;
    std::vector<std::unique_ptr<Resample1d<W, double>>> kernelCopies;
    std::vector<Resample1d<W, double>*> kernels;
    template <class T>
    void Init(const ResamplePassShared<T, W>& s, bool ownKernels) {
        gather.assign(static_cast<std::size_t>(std::max(s.boxSize, 1)), W(0));
        position.assign(s.k, 0.0);
        fraction.assign(s.k, 0.0);
        base.assign(s.k, 0);
        sub.assign(s.k, 0);
        scratch.assign(s.k, 0);
        if (ownKernels) {
            s.resampler->CloneKernels(kernelCopies);
            kernels.clear();
            for (auto& c : kernelCopies) kernels.push_back(c.get());
        } else {
            kernels = s.resampler->kernels;
        }
    }
};

// Pixel types whose linear results are stored two values at a time: unsigned 8- and
// 16-bit with a float work type.
template <class T, class W>
constexpr bool kResampleSmallUnsigned =
    (std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned short>) && std::is_same_v<W, float>;

// Kernel plans with a fast path: two transform dimensions that share one of the three
// named kernels. Its reductions are the kernels' own arithmetic, inline.
enum ResampleKind { rkGeneric = 0, rkNearest2 = 1, rkLinear2 = 2, rkCubic2 = 4 };

// floor(x) of a finite |x| <= 2^30 without a library call.
inline int ResampleFloor(double x) {
    int b = static_cast<int>(x);
    if (static_cast<double>(b) > x) --b;
    return b;
}

// Halves away from zero (RoundHalfAway) for a finite |x| <= 2^30.
inline int ResampleRound(double x) {
    return x >= 0 ? static_cast<int>(x + 0.5) : -static_cast<int>(0.5 - x);
}

// The output element of the next point, the first point dimension fastest.
inline std::int64_t ResampleNextPoint(const std::int64_t* outSteps, const std::int64_t* outSizes, int* sub,
                                      std::int64_t e, int k) {
    for (int j = 0; j < k; ++j) {
        e += outSteps[j];
        if (++sub[j] < outSizes[j]) return e;
        e -= outSteps[j] * outSizes[j];
        sub[j] = 0;
    }
    return e;
}

// The linear two-dimensional path, two points at a time in the two lanes of a vector.
// Every lane runs the scalar operations of the per-point road (LinearCombine, the
// rounding to W, SaturateRound) in the same order, so the bits are the same.

// W(v) in each lane: rounded to float for a float work type.
template <class W>
inline __m128d ResampleToWork2(__m128d v) {
    if constexpr (std::is_same_v<W, float>)
        return _mm_cvtps_pd(_mm_cvtpd_ps(v));
    else
        return v;
}

// LinearCombine<W> in each lane.
template <class W>
inline __m128d ResampleLinearCombine2(__m128d u, __m128d t, __m128d p0, __m128d p1) {
    return ResampleToWork2<W>(_mm_add_pd(_mm_mul_pd(p0, u), _mm_mul_pd(p1, t)));
}

// The four taps q of the points at a (lane 0) and b (lane 1), through W. Pixels of 8 and
// 16 bits are exact in every work type, so they are converted as integers, four at once.
template <class T, class W>
inline void ResampleLoadTaps2(const T* a, const T* b, std::int64_t q0, std::int64_t q1, std::int64_t q2,
                              std::int64_t q3, __m128d g[4]) {
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
        const __m128i i01 = _mm_set_epi32(b[q1], a[q1], b[q0], a[q0]);
        const __m128i i23 = _mm_set_epi32(b[q3], a[q3], b[q2], a[q2]);
        g[0] = _mm_cvtepi32_pd(i01);
        g[1] = _mm_cvtepi32_pd(_mm_unpackhi_epi64(i01, i01));
        g[2] = _mm_cvtepi32_pd(i23);
        g[3] = _mm_cvtepi32_pd(_mm_unpackhi_epi64(i23, i23));
    } else {
        const std::int64_t q[4] = {q0, q1, q2, q3};
        for (int i = 0; i < 4; ++i)
            g[i] = _mm_set_pd(static_cast<double>(static_cast<W>(b[q[i]])),
                              static_cast<double>(static_cast<W>(a[q[i]])));
    }
}

// The linear value of the two points from their taps.
template <class W>
inline __m128d ResampleLinearValue2(const __m128d g[4], __m128d u0, __m128d t0, __m128d u1, __m128d t1) {
    const __m128d r0 = ResampleLinearCombine2<W>(u0, t0, g[0], g[1]);
    const __m128d r1 = ResampleLinearCombine2<W>(u0, t0, g[2], g[3]);
    return ResampleLinearCombine2<W>(u1, t1, r0, r1);
}

// Stores the work values of the two lanes at o0 and o1.
template <class T, class W>
inline void ResampleStore2(__m128d v, T* o0, T* o1) {
    if constexpr (kResampleSmallUnsigned<T, W>) {
        // SaturateRound of a finite value: clamp to [0, max], then add a half and truncate.
        const __m128d top = _mm_set1_pd(static_cast<double>(std::numeric_limits<T>::max()));
        const __m128d clamped = _mm_min_pd(_mm_max_pd(v, _mm_setzero_pd()), top);
        const __m128i r = _mm_cvttpd_epi32(_mm_add_pd(clamped, _mm_set1_pd(0.5)));
        *o0 = static_cast<T>(_mm_cvtsi128_si32(r));
        *o1 = static_cast<T>(_mm_cvtsi128_si32(_mm_srli_si128(r, 4)));
    } else {
        *o0 = ResampleStoreValue<T, W>(static_cast<W>(_mm_cvtsd_f64(v)));
        *o1 = ResampleStoreValue<T, W>(static_cast<W>(_mm_cvtsd_f64(_mm_unpackhi_pd(v, v))));
    }
}

// Points 0 .. n - 1 of a run down one output line (point j at out[j * outStep]) of one
// 8-bit plane through a vector kernel (ResampleVector.h) over blocks of points: inside
// points from the kernel; then, given the fill values (fill not null), NaN points and
// points whose clamped position lies at or beyond fillBelow or fillAbove take them;
// any other point goes to general(j), in point order. rows: the element offsets of the
// box's rows from the base.
template <int Rows, class T, class General>
void ResampleVectorRun(void (*kernel)(const krt::resample::Block8u&, const double*, const double*, int, T*,
                                      unsigned char*),
                       const T* in, std::int64_t inCount, const std::int64_t* lo, const std::int64_t* hi,
                       std::int64_t step1, const std::int64_t* rows, T* out, std::int64_t outStep, const double* xs,
                       const double* ys, int n, const T* fill, const double* fillBelow, const double* fillAbove,
                       General& general) {
    // The kernels read the taps of a box row as one word: four bytes, or two floats.
    constexpr std::int64_t kWord = sizeof(T) == 1 ? 4 : 2;
    krt::resample::Block8u block;
    block.in = in;
    block.lo0 = static_cast<double>(lo[0]);
    block.hi0 = static_cast<double>(hi[0]);
    block.lo1 = static_cast<double>(lo[1]);
    block.hi1 = static_cast<double>(hi[1]);
    block.step1 = static_cast<double>(step1);
    for (int r = 0; r < Rows; ++r) block.rows[r] = static_cast<double>(rows[r]);
    block.lastWord = static_cast<double>(inCount - kWord);
    constexpr int kBlock = 256;
    T values[kBlock];
    unsigned char inside[kBlock];
    for (int from = 0; from < n; from += kBlock) {
        const int len = std::min(kBlock, n - from);
        // On consecutive elements the kernel writes straight into the output; the points
        // it leaves (not inside) are written over below.
        kernel(block, xs + from, ys + from, len, outStep == 1 ? out + from : values, inside);
        for (int i = 0; i < len; ++i) {
            T* o = out + static_cast<std::int64_t>(from + i) * outStep;
            if (outStep == 1 && inside[i]) {
                // A run of inside points, already in place.
                const void* stop = std::memchr(inside + i, 0, static_cast<std::size_t>(len - i));
                i = stop == nullptr ? len - 1 : static_cast<int>(static_cast<const unsigned char*>(stop) - inside) - 1;
                continue;
            }
            if (inside[i]) {
                *o = values[i];
                continue;
            }
            if (fill != nullptr) {
                // A NaN point takes the fill values under every pad method.
                const double x = xs[from + i], y = ys[from + i];
                if (x != x || y != y) {
                    *o = fill[0];
                    continue;
                }
                const double cx = std::max(std::min(x, kResampleCoordinateLimit), -kResampleCoordinateLimit);
                const double cy = std::max(std::min(y, kResampleCoordinateLimit), -kResampleCoordinateLimit);
                if (cx <= fillBelow[0] || cx >= fillAbove[0] || cy <= fillBelow[1] || cy >= fillAbove[1]) {
                    *o = fill[0];
                    continue;
                }
            }
            general(from + i);
        }
    }
}

// Points 0 .. n - 1 of a run that goes down one output line (point j at out + j *
// outStep): x and y their one-based positions along the first and second transform
// dimension. Pairs whose boxes both lie inside the interior are resampled here, and,
// given the fill values (fill not null), pairs that both take them: some clamped
// position at or beyond fillBelow or fillAbove. Any other point, and the last of an odd
// run, is handed to general(j), in point order. One 8-bit plane whose taps pair up in
// memory goes through the vector kernel instead. Kept out of line: on its own the loop
// keeps its constants and taps in registers.
template <class T, class W, class General>
__attribute__((noinline)) void ResampleLinearRun(const T* in, T* out, std::int64_t outStep, const double* xs,
                                                 const double* ys, int n, const std::int64_t* lo,
                                                 const std::int64_t* hi, const std::int64_t* inSteps,
                                                 std::int64_t inCount, const std::int64_t* taps,
                                                 const std::int64_t* outSub, int subs, const T* fill,
                                                 const double* fillBelow, const double* fillAbove,
                                                 General&& general) {
    // The interior bounds as ints (bases lie within +-2^30, so the tests are unchanged);
    // lo >= 0, so lo - 1 does not wrap.
    auto asInt = [](std::int64_t v) {
        return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, INT_MIN + 1), INT_MAX));
    };
    const int lo0 = asInt(lo[0]), hi0 = asInt(hi[0]), lo1 = asInt(lo[1]), hi1 = asInt(hi[1]);
    const __m128i loBelow = _mm_set_epi32(lo1 - 1, lo1 - 1, lo0 - 1, lo0 - 1);
    const __m128i hiAbove = _mm_set_epi32(hi1, hi1, hi0, hi0);
    const __m128d limitHi = _mm_set1_pd(kResampleCoordinateLimit), limitLo = _mm_set1_pd(-kResampleCoordinateLimit);
    const __m128d one = _mm_set1_pd(1.0);
    const std::int64_t s0 = inSteps[0], s1 = inSteps[1];
    const std::int64_t q0 = taps[0], q1 = taps[1], q2 = taps[2], q3 = taps[3], sub0 = outSub[0];
    const __m128d below0 = _mm_set1_pd(fillBelow[0]), above0 = _mm_set1_pd(fillAbove[0]);
    const __m128d below1 = _mm_set1_pd(fillBelow[1]), above1 = _mm_set1_pd(fillAbove[1]);
    int j = 0;
    if constexpr (std::is_same_v<T, unsigned char> && std::is_same_v<W, float>) {
        // One 8-bit plane whose taps pair up in memory along the first dimension.
        if (subs == 1 && s0 == 1 && q1 == q0 + 1 && q3 == q2 + 1 && inCount >= 16 && inCount <= INT_MAX) {
            const std::int64_t rows[2] = {q0, q2};
            ResampleVectorRun<2>(krt::resample::ResampleLinear8uBlock, in, inCount, lo, hi, s1, rows, out + sub0,
                                 outStep, xs, ys, n, fill, fillBelow, fillAbove, general);
            return;
        }
    }
    if constexpr (std::is_same_v<T, float> && std::is_same_v<W, float>) {
        // One single plane whose taps pair up in memory along the first dimension.
        if (subs == 1 && s0 == 1 && q1 == q0 + 1 && q3 == q2 + 1 && inCount >= 16 && inCount <= INT_MAX / 4) {
            const std::int64_t rows[2] = {q0, q2};
            ResampleVectorRun<2>(krt::resample::ResampleLinear32fBlock, in, inCount, lo, hi, s1, rows, out + sub0,
                                 outStep, xs, ys, n, fill, fillBelow, fillAbove, general);
            return;
        }
    }
    for (; j + 2 <= n; j += 2) {
        // The floor and the fraction: ResampleFloor's operations. A NaN or a position
        // beyond +-2^31 converts to INT_MIN, outside every interior, so those points
        // need neither the NaN test nor the clamp here.
        const __m128d x = _mm_loadu_pd(xs + j), y = _mm_loadu_pd(ys + j);
        __m128d fx = _mm_cvtepi32_pd(_mm_cvttpd_epi32(x)), fy = _mm_cvtepi32_pd(_mm_cvttpd_epi32(y));
        fx = _mm_sub_pd(fx, _mm_and_pd(_mm_cmpgt_pd(fx, x), one));
        fy = _mm_sub_pd(fy, _mm_and_pd(_mm_cmpgt_pd(fy, y), one));
        // Bases [x0 x1 y0 y1] and the interior test of all four.
        const __m128i b = _mm_unpacklo_epi64(_mm_cvttpd_epi32(fx), _mm_cvttpd_epi32(fy));
        const __m128i within = _mm_and_si128(_mm_cmpgt_epi32(b, loBelow), _mm_cmpgt_epi32(hiAbove, b));
        if (_mm_movemask_ps(_mm_castsi128_ps(within)) != 15) {
            if (fill != nullptr) {
                // The clamped positions (a NaN becomes 2^30: filled, as the general road
                // fills it).
                const __m128d cx = _mm_max_pd(_mm_min_pd(x, limitHi), limitLo);
                const __m128d cy = _mm_max_pd(_mm_min_pd(y, limitHi), limitLo);
                const __m128d out0 = _mm_or_pd(_mm_cmple_pd(cx, below0), _mm_cmpge_pd(cx, above0));
                const __m128d out1 = _mm_or_pd(_mm_cmple_pd(cy, below1), _mm_cmpge_pd(cy, above1));
                if (_mm_movemask_pd(_mm_or_pd(out0, out1)) == 3) {
                    T* o0 = out + j * outStep;
                    T* o1 = o0 + outStep;
                    for (int m = 0; m < subs; ++m) o0[outSub[m]] = o1[outSub[m]] = fill[m];
                    continue;
                }
            }
            general(j);
            general(j + 1);
            continue;
        }
        alignas(16) int bases[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(bases), b);
        const T* a0 = in + (bases[0] * s0 + bases[2] * s1);
        const T* a1 = in + (bases[1] * s0 + bases[3] * s1);
        const __m128d t0 = _mm_sub_pd(x, fx), t1 = _mm_sub_pd(y, fy);
        const __m128d u0 = _mm_sub_pd(one, t0), u1 = _mm_sub_pd(one, t1);
        T* o0 = out + j * outStep;
        __m128d g[4];
        if (subs == 1) {
            // Taps and output offset in locals: byte stores would force them to be reloaded.
            ResampleLoadTaps2<T, W>(a0, a1, q0, q1, q2, q3, g);
            ResampleStore2<T, W>(ResampleLinearValue2<W>(g, u0, t0, u1, t1), o0 + sub0, o0 + outStep + sub0);
            continue;
        }
        for (int m = 0; m < subs; ++m) {
            const std::int64_t* q = taps + 4 * m;
            ResampleLoadTaps2<T, W>(a0, a1, q[0], q[1], q[2], q[3], g);
            ResampleStore2<T, W>(ResampleLinearValue2<W>(g, u0, t0, u1, t1), o0 + outSub[m], o0 + outStep + outSub[m]);
        }
    }
    if (j < n) general(j);
}

// Resamples points begin .. begin + count - 1, whose coordinates are in coords.
template <class T, class W, int Kind>
void ResamplePointsOf(const ResamplePassShared<T, W>& s, ResampleWorker<W>& w, std::int64_t begin, int count,
                      const double* coords) {
    const SamplingPlan<T, W>& plan = *s.plan;
    const int k = Kind == rkGeneric ? s.k : 2;
    // The two-dimensional paths keep their per-point state in locals: stores into a
    // byte-sized output may alias any memory, so state behind pointers would be
    // reloaded after every store.
    constexpr bool kLocal = Kind != rkGeneric;
    int subL[2] = {0, 0}, baseL[2] = {0, 0}, permL[2] = {0, 0};
    double positionL[2] = {0, 0}, fractionL[2] = {0, 0};
    std::int64_t loL[2] = {0, 0}, hiL[2] = {0, 0}, stepsL[2] = {0, 0}, outStepsL[2] = {0, 0}, outSizesL[2] = {0, 0};
    if (kLocal) {
        for (int i = 0; i < 2; ++i) {
            loL[i] = s.plan->lo[i];
            hiL[i] = s.plan->hi[i];
            stepsL[i] = s.plan->inSteps[i];
            permL[i] = s.perm[i];
            outStepsL[i] = s.outSteps[i];
            outSizesL[i] = s.outSizes[i];
        }
    }
    int* sub = kLocal ? subL : w.sub.data();
    int* base = kLocal ? baseL : w.base.data();
    double* position = kLocal ? positionL : w.position.data();
    double* fraction = kLocal ? fractionL : w.fraction.data();
    // Output position of the first point.
    std::int64_t rest = begin, e = 0;
    for (int j = 0; j < k; ++j) {
        const int size = s.outSizes[j];
        sub[j] = size > 0 ? static_cast<int>(rest % size) : 0;
        rest = size > 0 ? rest / size : 0;
        e += sub[j] * s.outSteps[j];
    }
    const int subs = s.subs;
    const T* const in = s.in;
    const int padMethod = s.padMethod;
    const int boxSize = s.boxSize;
    W* gather = w.gather.data();
    const std::int64_t* sampleOffsets = plan.sampleOffsets.data();
    const std::int64_t* outSub = s.outSubOffsets.data();
    const std::int64_t* lo = kLocal ? loL : plan.lo.data();
    const std::int64_t* hi = kLocal ? hiL : plan.hi.data();
    const std::int64_t* inSteps = kLocal ? stepsL : plan.inSteps.data();
    const int* perm = kLocal ? permL : s.perm.data();
    // One sub-element: its tap offsets in locals too.
    std::int64_t tapsL[16] = {};
    if (kLocal && subs == 1 && boxSize <= 16)
        for (int q = 0; q < boxSize; ++q) tapsL[q] = sampleOffsets[q];
    const std::int64_t* taps = kLocal && subs == 1 && boxSize <= 16 ? tapsL : sampleOffsets;
    const int* nearest = s.nearest.data();
    T* out = s.out;
    std::vector<std::int64_t> outSizes64;
    if (!kLocal) outSizes64.assign(s.outSizes.begin(), s.outSizes.end());
    const std::int64_t* outStepsP = kLocal ? outStepsL : s.outSteps.data();
    const std::int64_t* outSizesP = kLocal ? outSizesL : outSizes64.data();
    // One point by the general road: the interior gathered directly, the rest by the
    // pad method (filled, or gathered through the padder), then the kernels.
    auto resampleOne = [&](int p, std::int64_t pointAt) {
        bool nan = false, interior = true;
        for (int i = 0; i < k; ++i) {
            double x = coords[static_cast<std::size_t>(perm[i]) * count + p];
            if (x != x) {
                nan = true;
                x = 0.0;
            }
            if (x > kResampleCoordinateLimit) x = kResampleCoordinateLimit;
            if (x < -kResampleCoordinateLimit) x = -kResampleCoordinateLimit;
            int b;
            if (Kind == rkNearest2 || (Kind == rkGeneric && nearest[i])) {
                b = ResampleRound(x) - 1;
                position[i] = b;
                fraction[i] = 0.0;
            } else {
                b = ResampleFloor(x);
                position[i] = x;
                fraction[i] = x - b;
            }
            base[i] = b;
            if (b < lo[i] || b >= hi[i]) interior = false;
        }
        bool filled = nan;
        T* o = out + pointAt;
        if (!nan && interior && (Kind == rkLinear2 || Kind == rkCubic2)) {
            // Inside: the kernels straight from the input (pixels enter W exactly, so the
            // values are those of the gather buffer).
            const T* at = in + (base[0] * inSteps[0] + base[1] * inSteps[1]);
            if (Kind == rkLinear2) {
                const double t0 = fraction[0], u0 = 1.0 - t0, t1 = fraction[1], u1 = 1.0 - t1;
                for (int m = 0; m < subs; ++m) {
                    const std::int64_t* so = taps + 4 * m;
                    const W r0 = LinearCombine<W>(u0, t0, static_cast<W>(at[so[0]]), static_cast<W>(at[so[1]]));
                    const W r1 = LinearCombine<W>(u0, t0, static_cast<W>(at[so[2]]), static_cast<W>(at[so[3]]));
                    o[outSub[m]] = ResampleStoreValue<T, W>(LinearCombine<W>(u1, t1, r0, r1));
                }
            } else {
                double c0[4], c1[4];
                CubicCoefficients<W>(fraction[0], c0);
                CubicCoefficients<W>(fraction[1], c1);
                for (int m = 0; m < subs; ++m) {
                    const std::int64_t* so = taps + 16 * m;
                    W r[4];
                    for (int j = 0; j < 4; ++j)
                        r[j] = CubicCombine<W>(c0, static_cast<W>(at[so[4 * j]]), static_cast<W>(at[so[4 * j + 1]]),
                                               static_cast<W>(at[so[4 * j + 2]]), static_cast<W>(at[so[4 * j + 3]]));
                    o[outSub[m]] = ResampleStoreValue<T, W>(CubicCombine<W>(c1, r[0], r[1], r[2], r[3]));
                }
            }
            return;
        }
        if (!nan && interior) {
            std::int64_t a = 0;
            for (int i = 0; i < k; ++i) a += base[i] * inSteps[i];
            const T* at = in + a;
            for (int q = 0; q < boxSize; ++q) gather[q] = static_cast<W>(at[sampleOffsets[q]]);
        } else if (!nan) {
            if (padMethod == 0 || padMethod == 2) {
                for (int i = 0; i < k && !filled; ++i) {
                    const double x = position[i];
                    if (Kind == rkNearest2 || (Kind == rkGeneric && nearest[i]))
                        filled = x < 0 || x >= static_cast<double>(plan.inSizes[i]);
                    else if (padMethod == 0)
                        filled = x <= 0 || x >= s.boundHi[i];
                    else
                        filled = x <= static_cast<double>(plan.fillLo[i]) || x >= static_cast<double>(plan.fillHi[i]);
                }
            }
            if (!filled) {
                Require(plan.padder != nullptr, "pointer was not initialized.");
                plan.padder->Pad(base, gather, w.scratch.data());
            }
        }
        if (filled) {
            for (int m = 0; m < subs; ++m) o[outSub[m]] = plan.fill[m];
        } else if (Kind == rkNearest2) {
            for (int m = 0; m < subs; ++m) o[outSub[m]] = ResampleStoreValue<T, W>(gather[m]);
        } else if (Kind == rkLinear2) {
            const double t0 = fraction[0], u0 = 1.0 - t0, t1 = fraction[1], u1 = 1.0 - t1;
            for (int m = 0; m < subs; ++m) {
                const W* g = gather + 4 * m;
                const W r0 = LinearCombine<W>(u0, t0, g[0], g[1]);
                const W r1 = LinearCombine<W>(u0, t0, g[2], g[3]);
                o[outSub[m]] = ResampleStoreValue<T, W>(LinearCombine<W>(u1, t1, r0, r1));
            }
        } else if (Kind == rkCubic2) {
            double c0[4], c1[4];
            CubicCoefficients<W>(fraction[0], c0);
            CubicCoefficients<W>(fraction[1], c1);
            for (int m = 0; m < subs; ++m) {
                const W* g = gather + 16 * m;
                W r[4];
                for (int j = 0; j < 4; ++j) r[j] = CubicCombine<W>(c0, g[4 * j], g[4 * j + 1], g[4 * j + 2], g[4 * j + 3]);
                o[outSub[m]] = ResampleStoreValue<T, W>(CubicCombine<W>(c1, r[0], r[1], r[2], r[3]));
            }
        } else {
            s.resampler->ApplyKernels(gather, fraction, w.kernels.data());
            for (int m = 0; m < subs; ++m) o[outSub[m]] = ResampleStoreValue<T, W>(gather[m]);
        }
    };
    // Under "bound" and "fill" the two-dimensional runs give the points beyond the fill
    // thresholds their fill values themselves.
    const T* runFill = padMethod == 0 || padMethod == 2 ? plan.fill.data() : nullptr;
    double runBelow[2] = {0, 0}, runAbove[2] = {0, 0};
    if (Kind != rkGeneric && runFill != nullptr) {
        for (int i = 0; i < 2; ++i) {
            runBelow[i] = padMethod == 0 ? 0.0 : static_cast<double>(plan.fillLo[i]);
            runAbove[i] = padMethod == 0 ? s.boundHi[i] : static_cast<double>(plan.fillHi[i]);
        }
    }
    // Runs of points that go down one output line: run(p, length, e) for each.
    auto forEachRun = [&](auto&& run) {
        int p = 0;
        while (p < count) {
            const int length = static_cast<int>(std::min<std::int64_t>(count - p, outSizesP[0] - sub[0]));
            run(p, length, e);
            sub[0] += length - 1;
            e += (length - 1) * outStepsP[0];
            e = ResampleNextPoint(outStepsP, outSizesP, sub, e, k);
            p += length;
        }
    };
    bool cubicRuns = false;
    if constexpr (Kind == rkCubic2 && std::is_same_v<T, unsigned char> && std::is_same_v<W, float>) {
        // One 8-bit plane whose box rows are four consecutive elements: the vector kernel.
        cubicRuns = subs == 1 && inSteps[0] == 1 && s.inCount >= 16 && s.inCount <= INT_MAX;
        for (int r = 0; r < 4 && cubicRuns; ++r)
            for (int i = 1; i < 4; ++i) cubicRuns = cubicRuns && taps[4 * r + i] == taps[4 * r] + i;
    }
    if constexpr (Kind == rkLinear2) {
        // Two points at a time (or the 8-bit vector kernel).
        forEachRun([&](int p, int length, std::int64_t at) {
            auto general = [&](int j) { resampleOne(p + j, at + j * outStepsP[0]); };
            ResampleLinearRun<T, W>(in, out + at, outStepsP[0], coords + static_cast<std::size_t>(perm[0]) * count + p,
                                    coords + static_cast<std::size_t>(perm[1]) * count + p, length, lo, hi, inSteps,
                                    s.inCount, taps, outSub, subs, runFill, runBelow, runAbove, general);
        });
    } else if (cubicRuns) {
        if constexpr (std::is_same_v<T, unsigned char>) {
            const std::int64_t rows[4] = {taps[0], taps[4], taps[8], taps[12]};
            forEachRun([&](int p, int length, std::int64_t at) {
                auto general = [&](int j) { resampleOne(p + j, at + j * outStepsP[0]); };
                ResampleVectorRun<4>(krt::resample::ResampleCubic8uBlock, in, s.inCount, lo, hi, inSteps[1], rows,
                                       out + at + outSub[0], outStepsP[0],
                                       coords + static_cast<std::size_t>(perm[0]) * count + p,
                                       coords + static_cast<std::size_t>(perm[1]) * count + p, length, runFill,
                                       runBelow, runAbove, general);
            });
        }
    } else {
        for (int p = 0; p < count; ++p) {
            resampleOne(p, e);
            e = ResampleNextPoint(outStepsP, outSizesP, sub, e, k);
        }
    }
}

template <class T, class W>
void ResamplePoints(const ResamplePassShared<T, W>& s, ResampleWorker<W>& w, std::int64_t begin, int count,
                    const double* coords) {
    switch (s.kind) {
        case rkNearest2: ResamplePointsOf<T, W, rkNearest2>(s, w, begin, count, coords); break;
        case rkLinear2: ResamplePointsOf<T, W, rkLinear2>(s, w, begin, count, coords); break;
        case rkCubic2: ResamplePointsOf<T, W, rkCubic2>(s, w, begin, count, coords); break;
        default: ResamplePointsOf<T, W, rkGeneric>(s, w, begin, count, coords); break;
    }
}

// The points tile by tile over the thread pool; a worker's failure is kept (the one of
// the lowest block) and raised on the calling thread with its own text.
// Long lines of points (the first output dimension) go as bands of lines instead, each
// band taken strip by strip: a strip of kResampleStripPoints points on every line of the
// band, then the next. Neighbouring lines map to neighbouring input, so a strip's input
// is still in the first-level cache when the next line's strip reads it, where a whole
// line's input would have left it. A pool of one thread runs the whole range as one block
// on the calling thread, in the same order.
template <class T, class W>
class ResampleTiles : public CTOperation1d {
public:
    ResampleTiles(const ResamplePassShared<T, W>& shared, const CCoordinateSource& source, std::int64_t points)
        : shared(shared), source(source), points(points) {
        const std::int64_t line = shared.k >= 2 ? shared.outSizes[0] : 0;
        // The units (pieces of bands) are counted in an int.
        if (line >= 2 * kResampleStripPoints && points / line >= 2 * bandLines && points / line <= INT_MAX &&
            (points / line / bandLines + 1) * (line / kResampleStripPoints + 1) <= INT_MAX)
            lineLength = line;
    }
    void InitRegion() override {
        if (lineLength > 0) {
            const std::int64_t lines = points / lineLength;
            const int bands = static_cast<int>((lines + bandLines - 1) / bandLines);
            const std::int64_t piece = static_cast<std::int64_t>(kResampleStripPoints) * kResamplePieceStrips;
            pieces = static_cast<int>((lineLength + piece - 1) / piece);
            range = Range1d(0, bands * pieces);
            return;
        }
        range = Range1d(0, static_cast<int>((points + kResampleTile - 1) / kResampleTile));
    }
    bool SetGrainSize() override {
        grain = 1;
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        try {
            ResampleWorker<W> worker;
            worker.Init(shared, true);
            std::vector<double> coords;
            auto run = [&](std::int64_t begin, int count) {
                coords.resize(static_cast<std::size_t>(count) * shared.k);
                source.Map(begin, count, coords.data());
                ResamplePoints(shared, worker, begin, count, coords.data());
            };
            if (lineLength > 0) {
                // Units [band * pieces, (band + 1) * pieces) are one band's pieces in line order.
                const std::int64_t lines = points / lineLength;
                const std::int64_t piece = static_cast<std::int64_t>(kResampleStripPoints) * kResamplePieceStrips;
                for (int u = static_cast<int>(block.begin); u < static_cast<int>(block.begin) + block.count;) {
                    const int band = u / pieces, first = u % pieces;
                    const int last = std::min(pieces, first + static_cast<int>(block.begin) + block.count - u);
                    const std::int64_t line0 = static_cast<std::int64_t>(band) * bandLines;
                    const std::int64_t line1 = std::min<std::int64_t>(lines, line0 + bandLines);
                    const std::int64_t to = std::min<std::int64_t>(lineLength, last * piece);
                    for (std::int64_t from = first * piece; from < to; from += kResampleStripPoints) {
                        const int count = static_cast<int>(std::min<std::int64_t>(kResampleStripPoints, to - from));
                        for (std::int64_t line = line0; line < line1; ++line) run(line * lineLength + from, count);
                    }
                    u += last - first;
                }
                return;
            }
            for (int b = 0; b < block.count; ++b) {
                const std::int64_t tile = static_cast<std::int64_t>(block.begin) + b;
                const std::int64_t begin = tile * kResampleTile;
                run(begin, static_cast<int>(std::min<std::int64_t>(kResampleTile, points - begin)));
            }
        } catch (const Exception& e) {
            Keep(block.begin, e);
        } catch (const std::bad_alloc&) {
            Keep(block.begin, Exception("Error Message: Memory allocation failed"));
        } catch (...) {
            Keep(block.begin, Exception("Unknown Exception"));
        }
    }
    void RaiseKept() {
        if (hasFailure) throw failure;
    }

private:
    void Keep(unsigned int tile, const Exception& e) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!hasFailure || tile < failureTile) {
            hasFailure = true;
            failureTile = tile;
            failure = e;
        }
    }

    const ResamplePassShared<T, W>& shared;
    const CCoordinateSource& source;
    std::int64_t points;
    const int bandLines = sizeof(T) == 1 ? kResampleBandLines : kResampleWideBandLines;
    std::int64_t lineLength = 0;  // points of a line when they go by bands of lines
    int pieces = 0;               // pieces of a band's lines
    std::mutex mutex;
    bool hasFailure = false;
    unsigned int failureTile = 0;
    Exception failure;
};

}  // namespace

template <class T, class W>
void ResampleArray(const ArrayNT<T>& input, const CVector2<int>& tdimsA, ArrayNT<T>& output,
                   const CVector2<int>& tdimsB, const CCoordinateSource& coords, CSeparableResampler<W>& resampler,
                   const ArrayNT<double>& fillValues, int offset) {
    const int k = coords.GetCoordinateCount();
    Require(tdimsB.GetSize() == k, "Sizes mismatch");
    Require(tdimsA.GetSize() == k, "Sizes mismatch");
    Require(resampler.IsComplete() && resampler.resampledNum == k, "Resampler structure is illegal");

    ResamplePassShared<T, W> s;
    s.k = k;
    std::vector<int> sortedA(tdimsA.GetData(), tdimsA.GetData() + k);
    s.perm.resize(k);
    std::iota(s.perm.begin(), s.perm.end(), 0);
    std::stable_sort(s.perm.begin(), s.perm.end(), [&](int a, int b) { return sortedA[a] < sortedA[b]; });
    std::sort(sortedA.begin(), sortedA.end());
    for (int i = 0; i < k; ++i) {
        Require(sortedA[i] >= 0 && sortedA[i] < resampler.dimsNum && (i == 0 || sortedA[i] != sortedA[i - 1]),
                "Sizes mismatch");
    }
    SamplingPlan<T, W> plan;
    PrepareSampling<T, W>(input, resampler, sortedA, fillValues, plan);
    s.plan = &plan;
    s.resampler = &resampler;
    s.padMethod = resampler.padMethod;
    s.subs = plan.nonSampledCount;
    s.boxSize = plan.tapCount * plan.nonSampledCount;
    s.kind = 0;
    if (k == 2 && resampler.slotCodes[0] == resampler.slotCodes[1] &&
        (resampler.slotCodes[0] == 1 || resampler.slotCodes[0] == 2 || resampler.slotCodes[0] == 4))
        s.kind = resampler.slotCodes[0];
    s.nearest.resize(k);
    s.boundHi.resize(k);
    for (int i = 0; i < k; ++i) {
        s.nearest[i] = resampler.nearestFlags[sortedA[i]];
        s.boundHi[i] = static_cast<double>(plan.inSizes[i]) + 1.0;
    }

    // The output: points over tdimsB, sub-elements over the other dimensions.
    const int od = output.GetDimsNum();
    std::vector<int> rest(od);
    for (int i = 0; i < od; ++i) rest[i] = output.GetDim(i);
    s.outSizes.resize(k);
    s.outSteps.resize(k);
    std::int64_t pointsOut = 1;
    for (int j = 0; j < k; ++j) {
        const int dim = tdimsB[j];
        Require(dim >= 0, "Sizes mismatch");
        s.outSizes[j] = ResampleSizeOf(output, dim);
        s.outSteps[j] = ResampleStepOf(output, dim);
        pointsOut *= s.outSizes[j];
        if (dim < od) rest[dim] = 1;
    }
    std::vector<std::int64_t> outNatural(od);
    for (int i = 0; i < od; ++i) outNatural[i] = ResampleStepOf(output, i);
    ResampleBoxPositions(rest, outNatural, s.outSubOffsets);
    const std::int64_t n = coords.GetPointCount();
    // The points must cover the output exactly: anything else would write past it.
    Require(n == pointsOut && static_cast<std::int64_t>(s.outSubOffsets.size()) == s.subs, "Sizes mismatch");
    if (n == 0 || s.subs == 0) return;
    s.in = input.GetData();
    s.inCount = static_cast<std::int64_t>(input.GetNumEl());
    s.out = output.GetData() + offset;

    if (!coords.IsConcurrent()) {
        // A transform that calls back into the host maps every point at once, here.
        std::vector<double> mapped(static_cast<std::size_t>(n) * k);
        coords.Map(0, static_cast<int>(n), mapped.data());
        CPointCoordinates all(mapped.data(), k, n);
        ResampleArray<T, W>(input, tdimsA, output, tdimsB, all, resampler, fillValues, offset);
        return;
    }
    if (plan.padder == nullptr) {
        // Point by point: a pass that fails at its first padded point (unknown pad
        // method) keeps the points before it, as the serial order gives them.
        ResampleWorker<W> worker;
        worker.Init(s, false);
        std::vector<double> buffer;
        for (std::int64_t begin = 0; begin < n; begin += kResampleTile) {
            const int count = static_cast<int>(std::min<std::int64_t>(kResampleTile, n - begin));
            buffer.resize(static_cast<std::size_t>(count) * k);
            coords.Map(begin, count, buffer.data());
            ResamplePoints(s, worker, begin, count, buffer.data());
        }
        return;
    }
    ResampleTiles<T, W> tiles(s, coords, n);
    tiles.Run();
    tiles.RaiseKept();
}

template <class T, class W>
void ResampleArray(const ArrayNT<T>& input, const CVector2<int>& tdimsA, ArrayNT<T>& output,
                   const CVector2<int>& tdimsB, const Array2dT<double>& coords, CSeparableResampler<W>& resampler,
                   const ArrayNT<double>& fillValues, int offset) {
    CMatrixCoordinates source(coords);
    ResampleArray<T, W>(input, tdimsA, output, tdimsB, source, resampler, fillValues, offset);
}

#define KRT_RESAMPLE_INSTANCES(T, W)                                                                            \
    template struct SamplingPlan<T, W>;                                                                         \
    template void PrepareSampling<T, W>(const ArrayNT<T>&, const CSeparableResampler<W>&,                       \
                                        const std::vector<int>&, const ArrayNT<double>&, SamplingPlan<T, W>&);  \
    template void ResampleArray<T, W>(const ArrayNT<T>&, const CVector2<int>&, ArrayNT<T>&, const CVector2<int>&, \
                                      const Array2dT<double>&, CSeparableResampler<W>&, const ArrayNT<double>&, \
                                      int);                                                                     \
    template void ResampleArray<T, W>(const ArrayNT<T>&, const CVector2<int>&, ArrayNT<T>&, const CVector2<int>&, \
                                      const CCoordinateSource&, CSeparableResampler<W>&, const ArrayNT<double>&, \
                                      int);
KRT_RESAMPLE_INSTANCES(unsigned char, float)
KRT_RESAMPLE_INSTANCES(signed char, float)
KRT_RESAMPLE_INSTANCES(unsigned short, float)
KRT_RESAMPLE_INSTANCES(short, float)
KRT_RESAMPLE_INSTANCES(float, float)
KRT_RESAMPLE_INSTANCES(int, double)
KRT_RESAMPLE_INSTANCES(unsigned int, double)
KRT_RESAMPLE_INSTANCES(float, double)
KRT_RESAMPLE_INSTANCES(double, double)
#undef KRT_RESAMPLE_INSTANCES

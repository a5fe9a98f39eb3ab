// Image pyramids: the Gaussian 5 x 5 step down and up as two separable 5-tap
// passes (columns into a row of accumulators, then rows), pyramid layers with a
// caller's kernel and rate (separable filtering plus linear resampling), and the
// level sizes. See ippcv_pyramid.h for the exact rules.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "bands.h"
#include "geometry_common.h"
#include "ipp_internal.h"

// State of a pyramid layer: the variant it serves, the largest region, the
// normalised kernel and its scratch images.
struct KrtPyramidLayerState {
    IppDataType type;
    int channels;
    IppiSize roi;
    double rate;
    std::vector<double> kernel;
    std::vector<float> image;  // filtered source (down) or sampled source (up)
    std::vector<double> row;   // one row of column sums
};
struct KrtPyramidLayerDownState : KrtPyramidLayerState {};
struct KrtPyramidLayerUpState : KrtPyramidLayerState {};

namespace krt::ipp {
namespace {

// Index i of a line of n pixels mirrored about its end pixels; a line of one
// pixel repeats it.
inline int Mirror(int i, int n) {
    if (n == 1) return 0;
    while (i < 0 || i >= n) {
        if (i < 0) i = -i;
        if (i >= n) i = 2 * (n - 1) - i;
    }
    return i;
}

// Accumulator of the Gaussian steps: exact integers, or double for float.
template <class T> struct Acc { using type = int; };
template <> struct Acc<Ipp32f> { using type = double; };

// An accumulated sum divided by `den` (a power of two), in T: integers rounded to
// nearest with halves upwards (arithmetic shift floors).
template <class T, int Shift>
inline T Finish(typename Acc<T>::type s) {
    if constexpr (std::is_same_v<T, Ipp32f>) {
        return static_cast<float>(s / static_cast<double>(1 << Shift));
    } else {
        int v = (s + (1 << (Shift - 1))) >> Shift;
        v = std::clamp(v, static_cast<int>(std::numeric_limits<T>::min()),
                       static_cast<int>(std::numeric_limits<T>::max()));
        return static_cast<T>(v);
    }
}

IppStatus CheckStep(const void* src, int srcStep, const void* dst, int dstStep, IppiSize roi,
                    const void* buffer) {
    if (src == nullptr || dst == nullptr || buffer == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    return ippStsNoErr;
}

// The steps' bands: runs of destination rows (down) or source rows (up), each with its
// own rows of accumulators, spread over the layer's threads (bands.h). A band reads
// about kStepBandSamples source samples (some 70 us of work here, worth a steal); an
// image of fewer than kStepPaysSamples (a thread pays from about 200 us) is one band on
// the calling thread. Every output row is computed from the source alone, so the bands
// change no value.
constexpr long long kStepBandSamples = 1 << 17;
constexpr long long kStepPaysSamples = 1 << 19;

// Rows per band for `rows` rows of `samples` source samples each, weighed `perRow`
// source rows per band row: all of them when the image does not pay for a second thread.
int StepBandRows(int rows, int samples, int perRow) {
    const long long each = static_cast<long long>(samples) * perRow;
    if (each * rows < 2 * kStepPaysSamples) return rows;
    return static_cast<int>(std::max<long long>(8, (kStepBandSamples + each - 1) / each));
}

// body(firstRow, endRow, acc) over `rows` rows: one band with the caller's accumulators
// when the image is small and the caller's buffer serves, otherwise bands with
// accumulators of `accRow` elements each (one band when the image is small).
template <class A, class Body>
IppStatus RunStepBands(int rows, int bandRows, std::size_t accRow, A* callerAcc, Body body) {
    const int bands = (rows + bandRows - 1) / bandRows;
    if (bands < 2 && callerAcc != nullptr) {
        body(0, rows, callerAcc);
        return ippStsNoErr;
    }
    const std::size_t stride = AlignUp(accRow * sizeof(A)) / sizeof(A);
    std::unique_ptr<A[]> accs(new (std::nothrow) A[stride * static_cast<std::size_t>(bands)]);
    if (accs == nullptr) return ippStsMemAllocErr;
    RunBands(bands, [&](int b) {
        const int first = b * bandRows;
        body(first, std::min(rows, first + bandRows), accs.get() + stride * static_cast<std::size_t>(b));
    });
    return ippStsNoErr;
}

// One destination row of the step down from its row of column sums: the 5-tap row sums
// at even positions, the pixels whose taps stay inside the row without the mirror in a
// loop of their own.
template <class T, int C>
inline __attribute__((always_inline)) void PyrDownRowSums(const typename Acc<T>::type* __restrict acc,
                                                          T* __restrict d, int w) {
    using A = typename Acc<T>::type;
    const int dw = (w + 1) / 2;
    // xd in [1, inner) has x = 2 xd with x - 2 >= 0 and x + 2 < w.
    const int inner = std::max(1, (w - 1) / 2);
    auto mirrored = [&](int xd) {
        const int x = 2 * xd;
        const int m2 = Mirror(x - 2, w) * C, m1 = Mirror(x - 1, w) * C;
        const int p1 = Mirror(x + 1, w) * C, p2 = Mirror(x + 2, w) * C;
        for (int c = 0; c < C; ++c) {
            const A outer = acc[m2 + c] + acc[p2 + c];
            const A in = acc[m1 + c] + acc[p1 + c];
            d[xd * C + c] = Finish<T, 8>(outer + 4 * in + 6 * acc[x * C + c]);
        }
    };
    mirrored(0);
    if constexpr (C == 1) {
        for (int xd = 1; xd < inner; ++xd) {
            const A outer = acc[2 * xd - 2] + acc[2 * xd + 2];
            const A in = acc[2 * xd - 1] + acc[2 * xd + 1];
            d[xd] = Finish<T, 8>(outer + 4 * in + 6 * acc[2 * xd]);
        }
    } else {
        for (int xd = 1; xd < inner; ++xd) {
            const A* a = acc + 2 * xd * C;
            for (int c = 0; c < C; ++c) {
                const A outer = a[c - 2 * C] + a[c + 2 * C];
                const A in = a[c - C] + a[c + C];
                d[xd * C + c] = Finish<T, 8>(outer + 4 * in + 6 * a[c]);
            }
        }
    }
    for (int xd = inner; xd < dw; ++xd) mirrored(xd);
}

// Destination rows [y0, y1) of the step down, two at a time where two remain: the 5-tap
// column sums (s(-2) + s(2)) + 4 (s(-1) + s(1)) + 6 s(0) of both rows into acc and
// acc + n from the seven source rows they read (each converted once), then the row sums
// of each. Compiled twice (PyrDownRows): for the baseline processor and for AVX2, the
// same operations in the same order per sample.
template <class T, int C>
inline __attribute__((always_inline)) void PyrDownRowsBody(const T* src, int srcStep, T* dst, int dstStep,
                                                           int w, int h, int y0, int y1,
                                                           typename Acc<T>::type* __restrict acc) {
    using A = typename Acc<T>::type;
    const int n = w * C;
    A* __restrict next = acc + n;
    for (int yd = y0; yd < y1;) {
        const int y = 2 * yd;
        const T* __restrict r0 = Row(src, srcStep, Mirror(y - 2, h));
        const T* __restrict r1 = Row(src, srcStep, Mirror(y - 1, h));
        const T* __restrict r2 = Row(src, srcStep, y);
        const T* __restrict r3 = Row(src, srcStep, Mirror(y + 1, h));
        const T* __restrict r4 = Row(src, srcStep, Mirror(y + 2, h));
        if (yd + 1 < y1) {
            const T* __restrict r5 = Row(src, srcStep, Mirror(y + 3, h));
            const T* __restrict r6 = Row(src, srcStep, Mirror(y + 4, h));
            for (int i = 0; i < n; ++i) {
                const A s0 = static_cast<A>(r0[i]), s1 = static_cast<A>(r1[i]), s2 = static_cast<A>(r2[i]);
                const A s3 = static_cast<A>(r3[i]), s4 = static_cast<A>(r4[i]), s5 = static_cast<A>(r5[i]);
                const A s6 = static_cast<A>(r6[i]);
                acc[i] = (s0 + s4) + 4 * (s1 + s3) + 6 * s2;
                next[i] = (s2 + s6) + 4 * (s3 + s5) + 6 * s4;
            }
            PyrDownRowSums<T, C>(acc, Row(dst, dstStep, yd), w);
            PyrDownRowSums<T, C>(next, Row(dst, dstStep, yd + 1), w);
            yd += 2;
        } else {
            for (int i = 0; i < n; ++i) {
                const A outer = static_cast<A>(r0[i]) + static_cast<A>(r4[i]);
                const A in = static_cast<A>(r1[i]) + static_cast<A>(r3[i]);
                acc[i] = outer + 4 * in + 6 * static_cast<A>(r2[i]);
            }
            PyrDownRowSums<T, C>(acc, Row(dst, dstStep, yd), w);
            ++yd;
        }
    }
}

template <class T, int C>
void PyrDownRowsBaseline(const T* src, int srcStep, T* dst, int dstStep, int w, int h, int y0, int y1,
                         typename Acc<T>::type* acc) {
    PyrDownRowsBody<T, C>(src, srcStep, dst, dstStep, w, h, y0, y1, acc);
}
template <class T, int C>
__attribute__((target("avx2"))) void PyrDownRowsAvx2(const T* src, int srcStep, T* dst, int dstStep, int w,
                                                     int h, int y0, int y1, typename Acc<T>::type* acc) {
    PyrDownRowsBody<T, C>(src, srcStep, dst, dstStep, w, h, y0, y1, acc);
}
template <class T, int C>
void PyrDownRows(const T* src, int srcStep, T* dst, int dstStep, int w, int h, int y0, int y1,
                 typename Acc<T>::type* acc) {
    if (geo::HasAvx2())
        PyrDownRowsAvx2<T, C>(src, srcStep, dst, dstStep, w, h, y0, y1, acc);
    else
        PyrDownRowsBaseline<T, C>(src, srcStep, dst, dstStep, w, h, y0, y1, acc);
}

template <class T, int C>
IppStatus PyrDown(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, Ipp8u* buffer) {
    const IppStatus st = CheckStep(src, srcStep, dst, dstStep, roi, buffer);
    if (st != ippStsNoErr) return st;
    using A = typename Acc<T>::type;
    const int w = roi.width;
    const int h = roi.height;
    const int n = w * C;
    // Two rows of column sums per band, more than the caller's buffer need hold.
    return RunStepBands<A>((h + 1) / 2, StepBandRows((h + 1) / 2, n, 2), 2 * static_cast<std::size_t>(n), nullptr,
                           [&](int y0, int y1, A* acc) {
                               PyrDownRows<T, C>(src, srcStep, dst, dstStep, w, h, y0, y1, acc);
                           });
}

// Source rows [y0, y1) of the step up, each giving destination rows 2y and 2y + 1:
// the column taps into the even and odd rows of accumulators, then the row taps.
template <class T, int C>
void PyrUpRows(const T* src, int srcStep, T* dst, int dstStep, int w, int h, int y0, int y1,
               typename Acc<T>::type* even) {
    using A = typename Acc<T>::type;
    const int n = w * C;
    A* odd = even + n;
    for (int y = y0; y < y1; ++y) {
        const T* rm = Row(src, srcStep, Mirror(y - 1, h));
        const T* r0 = Row(src, srcStep, y);
        const T* rp = Row(src, srcStep, Mirror(y + 1, h));
        const T* rn = Row(src, srcStep, y + 1 < h ? y + 1 : h - 1);
        for (int i = 0; i < n; ++i) {
            const A mid = static_cast<A>(r0[i]);
            even[i] = static_cast<A>(rm[i]) + 6 * mid + static_cast<A>(rp[i]);
            odd[i] = 4 * (mid + static_cast<A>(rn[i]));
        }
        for (int half = 0; half < 2; ++half) {
            const A* a = half == 0 ? even : odd;
            T* d = Row(dst, dstStep, 2 * y + half);
            for (int x = 0; x < w; ++x) {
                const int xm = Mirror(x - 1, w) * C;
                const int xp = Mirror(x + 1, w) * C;
                const int xn = (x + 1 < w ? x + 1 : w - 1) * C;
                const int x0 = x * C;
                for (int c = 0; c < C; ++c) {
                    d[2 * x0 + c] = Finish<T, 6>(a[xm + c] + 6 * a[x0 + c] + a[xp + c]);
                    d[2 * x0 + C + c] = Finish<T, 6>(4 * (a[x0 + c] + a[xn + c]));
                }
            }
        }
    }
}

template <class T, int C>
IppStatus PyrUp(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, Ipp8u* buffer) {
    const IppStatus st = CheckStep(src, srcStep, dst, dstStep, roi, buffer);
    if (st != ippStsNoErr) return st;
    using A = typename Acc<T>::type;
    const int w = roi.width;
    const int h = roi.height;
    const int n = w * C;
    // A source row is read by the column taps of one band row and gives four
    // destination samples per sample: counted as four source rows.
    return RunStepBands<A>(h, StepBandRows(h, n, 4), 2 * static_cast<std::size_t>(n),
                           reinterpret_cast<A*>(AlignPtr(buffer)), [&](int y0, int y1, A* acc) {
                               PyrUpRows<T, C>(src, srcStep, dst, dstStep, w, h, y0, y1, acc);
                           });
}

// ---- pyramid layers ----------------------------------------------------------------

constexpr int kLinear = 2;

bool RateOk(float rate) { return rate >= 1.0f && rate <= 10.0f; }

// Separable filter of a w x h image of C samples per pixel with the mirrored
// border: rowIn(y) gives row y, store(x, y, c, v) takes a result.
template <class RowIn, class Store>
void Separable(const std::vector<double>& k, int w, int h, int C, RowIn rowIn, Store store,
               double* tmp) {
    const int taps = static_cast<int>(k.size());
    const int r = taps / 2;
    const int n = w * C;
    for (int y = 0; y < h; ++y) {
        for (int i = 0; i < n; ++i) tmp[i] = 0.0;
        for (int j = 0; j < taps; ++j) {
            const auto* in = rowIn(Mirror(y + j - r, h));
            const double kj = k[j];
            for (int i = 0; i < n; ++i) tmp[i] += kj * static_cast<double>(in[i]);
        }
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < C; ++c) {
                double v = 0.0;
                for (int i = 0; i < taps; ++i) v += k[i] * tmp[Mirror(x + i - r, w) * C + c];
                store(x, y, c, v);
            }
        }
    }
}

// A layer result in T: 8u rounded to nearest (halves upwards) and saturated.
template <class T>
inline T ToPixel(double v) {
    if constexpr (std::is_same_v<T, Ipp8u>) {
        const double r = std::floor(v + 0.5);
        return static_cast<Ipp8u>(r < 0.0 ? 0.0 : (r > 255.0 ? 255.0 : r));
    } else {
        return static_cast<T>(v);
    }
}

// Linear interpolation position: index, next index and weight, clamped.
struct Tap {
    int i0, i1;
    double f;
};
inline Tap Position(double p, int n) {
    if (!(p > 0.0)) return {0, 0, 0.0};
    if (p >= n - 1) return {n - 1, n - 1, 0.0};
    const int i0 = static_cast<int>(p);
    return {i0, i0 + 1, p - i0};
}

template <class State, class K>
IppStatus LayerInit(State** ppState, IppiSize roi, Ipp32f rate, const K* kernel, int kerSize,
                    int mode, IppDataType type, int channels) {
    if (ppState == nullptr || kernel == nullptr) return ippStsNullPtrErr;
    if (roi.width <= 0 || roi.height <= 0) return ippStsSizeErr;
    if (kerSize <= 0 || kerSize % 2 == 0) return ippStsSizeErr;
    if (!RateOk(rate) || mode != kLinear) return ippStsBadArgErr;
    double sum = 0.0;
    for (int i = 0; i < kerSize; ++i) sum += static_cast<double>(kernel[i]);
    if (sum == 0.0 || !std::isfinite(sum)) return ippStsBadArgErr;
    const std::size_t pixels = static_cast<std::size_t>(roi.width) * static_cast<std::size_t>(roi.height);
    try {
        auto s = std::make_unique<State>();
        s->type = type;
        s->channels = channels;
        s->roi = roi;
        s->rate = rate;
        s->kernel.resize(static_cast<std::size_t>(kerSize));
        for (int i = 0; i < kerSize; ++i) s->kernel[i] = static_cast<double>(kernel[i]) / sum;
        s->image.resize(pixels * channels);
        s->row.resize(static_cast<std::size_t>(roi.width) * channels);
        *ppState = s.release();
    } catch (const std::bad_alloc&) {
        return ippStsMemAllocErr;
    } catch (const std::length_error&) {
        return ippStsMemAllocErr;
    }
    return ippStsNoErr;
}

IppStatus CheckLayer(const void* src, int srcStep, IppiSize srcSize, const void* dst, int dstStep,
                     IppiSize dstSize, const KrtPyramidLayerState* s, IppDataType type,
                     int channels) {
    if (src == nullptr || dst == nullptr || s == nullptr) return ippStsNullPtrErr;
    if (srcSize.width <= 0 || srcSize.height <= 0 || dstSize.width <= 0 || dstSize.height <= 0)
        return ippStsSizeErr;
    if (srcStep <= 0 || dstStep <= 0) return ippStsStepErr;
    if (s->type != type || s->channels != channels) return ippStsContextMatchErr;
    return ippStsNoErr;
}

template <class T, int C>
IppStatus LayerDown(const T* src, int srcStep, IppiSize srcSize, T* dst, int dstStep,
                    IppiSize dstSize, KrtPyramidLayerDownState* s, IppDataType type) {
    const IppStatus st = CheckLayer(src, srcStep, srcSize, dst, dstStep, dstSize, s, type, C);
    if (st != ippStsNoErr) return st;
    if (srcSize.width > s->roi.width || srcSize.height > s->roi.height) return ippStsSizeErr;
    const int sw = srcSize.width;
    const int sh = srcSize.height;
    float* img = s->image.data();
    Separable(
        s->kernel, sw, sh, C, [&](int y) { return Row(src, srcStep, y); },
        [&](int x, int y, int c, double v) {
            img[(static_cast<std::size_t>(y) * sw + x) * C + c] = static_cast<float>(v);
        },
        s->row.data());
    for (int yd = 0; yd < dstSize.height; ++yd) {
        const Tap ty = Position(yd * s->rate, sh);
        const float* a = img + static_cast<std::size_t>(ty.i0) * sw * C;
        const float* b = img + static_cast<std::size_t>(ty.i1) * sw * C;
        T* d = Row(dst, dstStep, yd);
        for (int xd = 0; xd < dstSize.width; ++xd) {
            const Tap tx = Position(xd * s->rate, sw);
            for (int c = 0; c < C; ++c) {
                const double top = a[tx.i0 * C + c] + tx.f * (a[tx.i1 * C + c] - a[tx.i0 * C + c]);
                const double bot = b[tx.i0 * C + c] + tx.f * (b[tx.i1 * C + c] - b[tx.i0 * C + c]);
                d[xd * C + c] = ToPixel<T>(top + ty.f * (bot - top));
            }
        }
    }
    return ippStsNoErr;
}

template <class T, int C>
IppStatus LayerUp(const T* src, int srcStep, IppiSize srcSize, T* dst, int dstStep,
                  IppiSize dstSize, KrtPyramidLayerUpState* s, IppDataType type) {
    const IppStatus st = CheckLayer(src, srcStep, srcSize, dst, dstStep, dstSize, s, type, C);
    if (st != ippStsNoErr) return st;
    if (dstSize.width > s->roi.width || dstSize.height > s->roi.height) return ippStsSizeErr;
    const int dw = dstSize.width;
    const int dh = dstSize.height;
    float* img = s->image.data();
    for (int yd = 0; yd < dh; ++yd) {
        const Tap ty = Position(yd / s->rate, srcSize.height);
        const T* a = Row(src, srcStep, ty.i0);
        const T* b = Row(src, srcStep, ty.i1);
        float* u = img + static_cast<std::size_t>(yd) * dw * C;
        for (int xd = 0; xd < dw; ++xd) {
            const Tap tx = Position(xd / s->rate, srcSize.width);
            for (int c = 0; c < C; ++c) {
                const double a0 = a[tx.i0 * C + c], a1 = a[tx.i1 * C + c];
                const double b0 = b[tx.i0 * C + c], b1 = b[tx.i1 * C + c];
                const double top = a0 + tx.f * (a1 - a0);
                const double bot = b0 + tx.f * (b1 - b0);
                u[xd * C + c] = static_cast<float>(top + ty.f * (bot - top));
            }
        }
    }
    Separable(
        s->kernel, dw, dh, C,
        [&](int y) { return static_cast<const float*>(img + static_cast<std::size_t>(y) * dw * C); },
        [&](int x, int y, int c, double v) { Row(dst, dstStep, y)[x * C + c] = ToPixel<T>(v); },
        s->row.data());
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiPyrDownGetBufSize_Gauss5x5(int roiWidth, IppDataType dataType,
                                                    int channels, int* bufSize) {
    using namespace krt::ipp;
    if (bufSize == nullptr) return ippStsNullPtrErr;
    if (roiWidth <= 0) return ippStsSizeErr;
    std::int64_t acc;
    switch (dataType) {
        case ipp8u:
        case ipp8s: acc = sizeof(int); break;
        case ipp32f: acc = sizeof(double); break;
        default: return ippStsDataTypeErr;
    }
    if (channels != 1 && channels != 3) return ippStsNumChannelsErr;
    // Two rows of accumulators of roiWidth pixels, plus room to align the start.
    const std::int64_t bytes = static_cast<std::int64_t>(kAlignment) + 2 * acc * roiWidth * channels;
    if (bytes > INT32_MAX) return ippStsSizeErr;
    *bufSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

#define KRT_DEF_PYR(S, T, V, C)                                                                 \
    extern "C" IppStatus ippiPyrDown_Gauss5x5_##S##_##V(const T* pSrc, int srcStep, T* pDst,   \
                                                        int dstStep, IppiSize roiSize,         \
                                                        Ipp8u* pBuffer) {                      \
        return krt::ipp::PyrDown<T, C>(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);        \
    }                                                                                           \
    extern "C" IppStatus ippiPyrUp_Gauss5x5_##S##_##V(const T* pSrc, int srcStep, T* pDst,     \
                                                      int dstStep, IppiSize roiSize,           \
                                                      Ipp8u* pBuffer) {                        \
        return krt::ipp::PyrUp<T, C>(pSrc, srcStep, pDst, dstStep, roiSize, pBuffer);          \
    }
KRT_DEF_PYR(8u, Ipp8u, C1R, 1)
KRT_DEF_PYR(8u, Ipp8u, C3R, 3)
KRT_DEF_PYR(8s, Ipp8s, C1R, 1)
KRT_DEF_PYR(8s, Ipp8s, C3R, 3)
KRT_DEF_PYR(32f, Ipp32f, C1R, 1)
KRT_DEF_PYR(32f, Ipp32f, C3R, 3)
#undef KRT_DEF_PYR

#define KRT_DEF_LAYER(S, T, K, V, C)                                                            \
    extern "C" IppStatus ippiPyramidLayerDownInitAlloc_##S##_##V(                               \
        IppiPyramidDownState_##S##_##V** ppState, IppiSize srcRoi, Ipp32f rate,                 \
        const K* pKernel, int kerSize, int mode) {                                              \
        return krt::ipp::LayerInit(ppState, srcRoi, rate, pKernel, kerSize, mode, ipp##S, C);   \
    }                                                                                           \
    extern "C" IppStatus ippiPyramidLayerDownFree_##S##_##V(                                    \
        IppiPyramidDownState_##S##_##V* pState) {                                               \
        if (pState != nullptr && (pState->type != ipp##S || pState->channels != C))             \
            return ippStsContextMatchErr;                                                       \
        delete pState;                                                                          \
        return ippStsNoErr;                                                                     \
    }                                                                                           \
    extern "C" IppStatus ippiPyramidLayerDown_##S##_##V(                                        \
        const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst, int dstStep,                  \
        IppiSize dstRoiSize, IppiPyramidDownState_##S##_##V* pState) {                          \
        return krt::ipp::LayerDown<T, C>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,  \
                                         pState, ipp##S);                                       \
    }                                                                                           \
    extern "C" IppStatus ippiPyramidLayerUpInitAlloc_##S##_##V(                                 \
        IppiPyramidUpState_##S##_##V** ppState, IppiSize dstRoi, Ipp32f rate, const K* pKernel, \
        int kerSize, int mode) {                                                                \
        return krt::ipp::LayerInit(ppState, dstRoi, rate, pKernel, kerSize, mode, ipp##S, C);   \
    }                                                                                           \
    extern "C" IppStatus ippiPyramidLayerUpFree_##S##_##V(IppiPyramidUpState_##S##_##V* pState) { \
        if (pState != nullptr && (pState->type != ipp##S || pState->channels != C))             \
            return ippStsContextMatchErr;                                                       \
        delete pState;                                                                          \
        return ippStsNoErr;                                                                     \
    }                                                                                           \
    extern "C" IppStatus ippiPyramidLayerUp_##S##_##V(                                          \
        const T* pSrc, int srcStep, IppiSize srcRoiSize, T* pDst, int dstStep,                  \
        IppiSize dstRoiSize, IppiPyramidUpState_##S##_##V* pState) {                            \
        return krt::ipp::LayerUp<T, C>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize,    \
                                       pState, ipp##S);                                         \
    }
KRT_DEF_LAYER(8u, Ipp8u, Ipp16s, C1R, 1)
KRT_DEF_LAYER(8u, Ipp8u, Ipp16s, C3R, 3)
KRT_DEF_LAYER(32f, Ipp32f, Ipp32f, C1R, 1)
KRT_DEF_LAYER(32f, Ipp32f, Ipp32f, C3R, 3)
#undef KRT_DEF_LAYER

extern "C" IppStatus ippiGetPyramidDownROI(IppiSize srcRoi, IppiSize* pDstRoi, Ipp32f rate) {
    if (pDstRoi == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0) return ippStsSizeErr;
    if (!krt::ipp::RateOk(rate)) return ippStsBadArgErr;
    const double r = rate;
    pDstRoi->width = static_cast<int>(std::ceil(srcRoi.width / r));
    pDstRoi->height = static_cast<int>(std::ceil(srcRoi.height / r));
    return ippStsNoErr;
}

extern "C" IppStatus ippiGetPyramidUpROI(IppiSize srcRoi, IppiSize* pDstRoiMin,
                                         IppiSize* pDstRoiMax, Ipp32f rate) {
    if (pDstRoiMin == nullptr || pDstRoiMax == nullptr) return ippStsNullPtrErr;
    if (srcRoi.width <= 0 || srcRoi.height <= 0) return ippStsSizeErr;
    if (!krt::ipp::RateOk(rate)) return ippStsBadArgErr;
    const double r = rate;
    const double maxW = std::floor(srcRoi.width * r);
    const double maxH = std::floor(srcRoi.height * r);
    if (maxW > INT32_MAX || maxH > INT32_MAX) return ippStsSizeErr;
    pDstRoiMin->width = static_cast<int>(std::floor((srcRoi.width - 1) * r)) + 1;
    pDstRoiMin->height = static_cast<int>(std::floor((srcRoi.height - 1) * r)) + 1;
    pDstRoiMax->width = static_cast<int>(maxW);
    pDstRoiMax->height = static_cast<int>(maxH);
    return ippStsNoErr;
}

extern "C" IppStatus ippiPyramidInitAlloc(IppiPyramid** ppPyr, int level, IppiSize roiSize, Ipp32f rate) {
    if (ppPyr == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    if (level < 1 || !krt::ipp::RateOk(rate)) return ippStsBadArgErr;
    const std::size_t n = static_cast<std::size_t>(level);
    IppiPyramid* p = new (std::nothrow) IppiPyramid();
    if (p == nullptr) return ippStsMemAllocErr;
    p->pImage = new (std::nothrow) Ipp8u*[n]();
    p->pStep = new (std::nothrow) int[n]();
    p->pRoi = new (std::nothrow) IppiSize[n]();
    p->pRate = new (std::nothrow) Ipp64f[n]();
    p->level = level;
    p->pState = nullptr;
    if (p->pImage == nullptr || p->pStep == nullptr || p->pRoi == nullptr || p->pRate == nullptr) {
        ippiPyramidFree(p);
        return ippStsMemAllocErr;
    }
    const double r = rate;
    p->pRoi[0] = roiSize;
    for (std::size_t i = 0; i < n; ++i) {
        p->pRate[i] = 1.0 / r;
        if (i > 0) {
            p->pRoi[i].width = static_cast<int>(std::ceil(p->pRoi[i - 1].width / r));
            p->pRoi[i].height = static_cast<int>(std::ceil(p->pRoi[i - 1].height / r));
        }
    }
    *ppPyr = p;
    return ippStsNoErr;
}

extern "C" IppStatus ippiPyramidFree(IppiPyramid* pPyr) {
    if (pPyr == nullptr) return ippStsNullPtrErr;
    delete[] pPyr->pImage;
    delete[] pPyr->pStep;
    delete[] pPyr->pRoi;
    delete[] pPyr->pRate;
    delete pPyr;
    return ippStsNoErr;
}

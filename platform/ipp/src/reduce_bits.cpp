// ippiReduceBits: reduction of each sample to one of `levels` evenly spaced values,
// with optional uniform noise and one of five ditherings.
//
// A sample is first placed on the destination's scale as t = value - low (the
// 32f16u forms read [0, 1] as 0..65535; values outside it are taken as the nearer
// end, NaN as 0). With q = (high - low) / (levels - 1) the levels are
// low + nearest(k x q), k = 0 .. levels - 1 (halves to even). A sample becomes level
// k = floor(t' / q + 1/2) clamped to 0 .. levels - 1, where t' is t plus:
//   noise      a uniform draw in [-1/2, 1/2) x q x noise / 100 (a fixed-seed
//              generator restarted at each call, so results repeat);
//   Bayer      q x ((B[y mod 4][x mod 4] + 1/2) / 16 - 1/2), B the 4 x 4 Bayer
//              index matrix, x and y counted from the region's origin;
//   FS, JJN, Stucki   the quantisation errors (t' - level) diffused from earlier
//              samples of the same channel with the classic weights
//              (7 3 5 1 / 16; 7 5 3 5 7 5 3 1 3 5 3 1 / 48; 8 4 2 4 8 4 2 1 2 4 2 1 / 42),
//              rows scanned left to right, top to bottom; error that would leave the
//              region is dropped.
// Channels are dithered independently; AC4R leaves the destination's alpha alone.
// Source and destination may be the same image.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "ipp_convert.h"
#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// Destination scale of each source type.
template <class TS, class TD>
struct Scale {
    static constexpr double low = std::numeric_limits<TD>::min();
    static constexpr double high = std::numeric_limits<TD>::max();
    // t = value - low, inside [0, high - low].
    static double Offset(TS v) {
        if constexpr (std::is_floating_point_v<TS>) {
            double t = static_cast<double>(v) * high;
            t = (t == t) ? t : 0.0;
            return t < 0.0 ? 0.0 : (t > high - low ? high - low : t);
        } else {
            return static_cast<double>(v) - low;
        }
    }
};

// Uniform draws in [-1/2, 1/2): xorshift32 from a fixed seed.
class Noise {
public:
    explicit Noise(double amplitude) : amplitude_(amplitude) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return amplitude_ * (static_cast<double>(state_) / 4294967296.0 - 0.5);
    }
    bool Active() const { return amplitude_ != 0.0; }

private:
    std::uint32_t state_ = 2463534242u;
    double amplitude_;
};

// Error-diffusion kernels: weights of the three rows, columns -2 .. 2 relative to
// the sample (row 0 only to the right of it), and their divisor.
struct Kernel {
    int rows;
    double weight[3][5];
    double divisor;
};
constexpr Kernel kFloydSteinberg{2, {{0, 0, 0, 7, 0}, {0, 3, 5, 1, 0}, {0, 0, 0, 0, 0}}, 16.0};
constexpr Kernel kJarvisJudiceNinke{3, {{0, 0, 0, 7, 5}, {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}, 48.0};
constexpr Kernel kStucki{3, {{0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}, 42.0};

constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

template <class TS, class TD>
class Reducer {
public:
    Reducer(int levels, int noise)
        : levels_(levels),
          q_((Scale<TS, TD>::high - Scale<TS, TD>::low) / static_cast<double>(levels - 1)),
          noise_(q_ * noise / 100.0) {}

    // Level index of t' (in destination units from low).
    int Index(double t) const {
        double k = std::floor(t / q_ + 0.5);
        k = k < 0.0 ? 0.0 : (k > levels_ - 1 ? levels_ - 1 : k);
        return static_cast<int>(k);
    }
    double LevelOffset(int k) const { return std::nearbyint(k * q_); }
    TD Value(int k) const { return static_cast<TD>(Scale<TS, TD>::low + LevelOffset(k)); }
    double Jitter() { return noise_.Active() ? noise_.Next() : 0.0; }
    double Step() const { return q_; }

private:
    int levels_;
    double q_;
    Noise noise_;
};

template <class TS, class TD, int C, int W>
void ReducePlain(const TS* src, int ss, TD* dst, int ds, IppiSize roi, Reducer<TS, TD>& r, bool bayer) {
    for (int y = 0; y < roi.height; ++y) {
        const TS* s = Row(src, ss, y);
        TD* d = Row(dst, ds, y);
        for (int x = 0; x < roi.width; ++x) {
            const double order = bayer ? r.Step() * ((kBayer[y & 3][x & 3] + 0.5) / 16.0 - 0.5) : 0.0;
            for (int c = 0; c < W; ++c) {
                const double t = Scale<TS, TD>::Offset(s[x * C + c]) + r.Jitter() + order;
                d[x * C + c] = r.Value(r.Index(t));
            }
        }
    }
}

// Error rows: kernel.rows rows of (width + 4) x W values (two guard columns on each
// side), used as a ring.
template <class TS, class TD, int C, int W>
IppStatus ReduceDiffused(const TS* src, int ss, TD* dst, int ds, IppiSize roi, Reducer<TS, TD>& r,
                         const Kernel& k) {
    const std::size_t stride = static_cast<std::size_t>(roi.width + 4) * W;
    double* err = static_cast<double*>(AlignedAlloc(stride * k.rows * sizeof(double)));
    if (err == nullptr) return ippStsNoMemErr;
    std::memset(err, 0, stride * k.rows * sizeof(double));
    auto errRow = [&](int y) { return err + static_cast<std::size_t>(y % k.rows) * stride + 2 * W; };
    for (int y = 0; y < roi.height; ++y) {
        const TS* s = Row(src, ss, y);
        TD* d = Row(dst, ds, y);
        double* e0 = errRow(y);
        for (int x = 0; x < roi.width; ++x) {
            for (int c = 0; c < W; ++c) {
                const double t = Scale<TS, TD>::Offset(s[x * C + c]) + e0[x * W + c] + r.Jitter();
                const int level = r.Index(t);
                d[x * C + c] = r.Value(level);
                const double e = (t - r.LevelOffset(level)) / k.divisor;
                for (int j = 0; j < k.rows; ++j) {
                    if (y + j >= roi.height) break;
                    double* ej = errRow(y + j);
                    for (int i = -2; i <= 2; ++i) {
                        const double w = k.weight[j][i + 2];
                        if (w == 0.0 || x + i < 0 || x + i >= roi.width) continue;
                        ej[(x + i) * W + c] += w * e;
                    }
                }
            }
        }
        // Row y's slot becomes row y + rows: start it empty, guards included.
        std::memset(e0 - 2 * W, 0, stride * sizeof(double));
    }
    AlignedFree(err);
    return ippStsNoErr;
}

template <class TS, class TD, int C, int W>
IppStatus ReduceBits(const TS* src, int ss, TD* dst, int ds, IppiSize roi, int noise, IppiDitherType type,
                     int levels) {
    const IppStatus st = CheckRegion(src, ss, dst, ds, roi);
    if (st != ippStsNoErr) return st;
    constexpr int maxLevels = sizeof(TD) == 1 ? 256 : 65536;
    if (noise < 0 || noise > 100 || levels < 2 || levels > maxLevels) return ippStsOutOfRangeErr;
    Reducer<TS, TD> r(levels, noise);
    switch (type) {
        case ippDitherNone: ReducePlain<TS, TD, C, W>(src, ss, dst, ds, roi, r, false); return ippStsNoErr;
        case ippDitherBayer: ReducePlain<TS, TD, C, W>(src, ss, dst, ds, roi, r, true); return ippStsNoErr;
        case ippDitherFS: return ReduceDiffused<TS, TD, C, W>(src, ss, dst, ds, roi, r, kFloydSteinberg);
        case ippDitherJJN: return ReduceDiffused<TS, TD, C, W>(src, ss, dst, ds, roi, r, kJarvisJudiceNinke);
        case ippDitherStucki: return ReduceDiffused<TS, TD, C, W>(src, ss, dst, ds, roi, r, kStucki);
    }
    return ippStsNotSupportedModeErr;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_REDUCE_VARIANTS(X, ...) \
    X(C1R, 1, 1, __VA_ARGS__) X(C3R, 3, 3, __VA_ARGS__) X(C4R, 4, 4, __VA_ARGS__) X(AC4R, 4, 3, __VA_ARGS__)
#define KRT_DEF_REDUCEBITS(V, C, W, S, TS, TD)                                                              \
    extern "C" IppStatus ippiReduceBits_##S##_##V(const TS* pSrc, int srcStep, TD* pDst, int dstStep,       \
                                                  IppiSize roiSize, int noise, IppiDitherType dtype,       \
                                                  int levels) {                                             \
        return krt::ipp::ReduceBits<TS, TD, C, W>(pSrc, srcStep, pDst, dstStep, roiSize, noise, dtype,     \
                                                  levels);                                                  \
    }
KRT_REDUCE_VARIANTS(KRT_DEF_REDUCEBITS, 8u, Ipp8u, Ipp8u)
KRT_REDUCE_VARIANTS(KRT_DEF_REDUCEBITS, 16u, Ipp16u, Ipp16u)
KRT_REDUCE_VARIANTS(KRT_DEF_REDUCEBITS, 16s, Ipp16s, Ipp16s)
KRT_REDUCE_VARIANTS(KRT_DEF_REDUCEBITS, 32f16u, Ipp32f, Ipp16u)
#undef KRT_DEF_REDUCEBITS
#undef KRT_REDUCE_VARIANTS

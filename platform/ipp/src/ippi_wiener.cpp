// ippiFilterWiener: the adaptive (local-statistics) Wiener filter over the
// mask-sized rectangle placed by the anchor, and its buffer query.
//
// Samples are taken to the [0, 1] scale (8u: v / 255; 16s: (v + 32768) / 65535; 32f
// as they are), the scale in which the noise variances are given. With the window
// mean m and variance s2 (divisor: the number of window samples) and the channel's
// noise variance n:
//     dst = m + max(s2 - n, 0) / max(s2, n) * (src - m)
// mapped back to the type (rounded to nearest, saturated). A noise value of 0 asks
// for the estimate: the mean of s2 over the region, per channel. Window sums come
// from running column sums in the caller's buffer (sum and sum of squares, double),
// so the cost per sample does not depend on the mask size.
#include <algorithm>
#include <cmath>

#include "filter_kernels.h"
#include "ippi_rank.h"

namespace krt::ipp {
namespace {

template <class T>
struct UnitScale;
template <>
struct UnitScale<Ipp8u> {
    static double To(Ipp8u v) { return v / 255.0; }
    static Ipp8u From(double u) { return flt::RoundSat<Ipp8u>(u * 255.0); }
};
template <>
struct UnitScale<Ipp16s> {
    static double To(Ipp16s v) { return (v + 32768.0) / 65535.0; }
    static Ipp16s From(double u) { return flt::RoundSat<Ipp16s>(u * 65535.0 - 32768.0); }
};
template <>
struct UnitScale<Ipp32f> {
    static double To(Ipp32f v) { return v; }
    static Ipp32f From(double u) { return static_cast<Ipp32f>(u); }
};

// Buffer bytes: two double rows of the widened region (room for four samples a
// pixel whatever the layout) and the alignment slack.
long long WienerBufferBytes(int roiWidth, int maskWidth) {
    return 2LL * (static_cast<long long>(roiWidth) + maskWidth - 1) * 4 * 8 + static_cast<long long>(kAlignment);
}

// Window means and variances row by row, from running column sums.
template <class T, int C>
class LocalStats {
public:
    LocalStats(const T* src, int srcStep, IppiSize roi, IppiSize mask, IppiPoint anchor, double* sum,
               double* sq)
        : src_(src), step_(srcStep), roi_(roi), mask_(mask), anchor_(anchor), sum_(sum), sq_(sq),
          n_(static_cast<std::size_t>(roi.width + mask.width - 1) * C),
          count_(static_cast<double>(mask.width) * mask.height) {}

    // f(y, x, c, mean, variance) for every ROI pixel and channel c < Wr.
    template <int Wr, class F>
    void ForEach(F&& f) {
        for (std::size_t k = 0; k < n_; ++k) sum_[k] = sq_[k] = 0.0;
        for (int r = 0; r < mask_.height; ++r) Add(r, +1.0);
        for (int y = 0; y < roi_.height; ++y) {
            if (y > 0) {
                Add(y - 1, -1.0);
                Add(y + mask_.height - 1, +1.0);
            }
            for (int c = 0; c < Wr; ++c) {
                double s = 0.0, q = 0.0;
                for (int p = 0; p < mask_.width; ++p) {
                    s += sum_[p * C + c];
                    q += sq_[p * C + c];
                }
                for (int x = 0; x < roi_.width; ++x) {
                    if (x > 0) {
                        const std::size_t in = static_cast<std::size_t>(x + mask_.width - 1) * C + c;
                        const std::size_t out = static_cast<std::size_t>(x - 1) * C + c;
                        s += sum_[in] - sum_[out];
                        q += sq_[in] - sq_[out];
                    }
                    const double mean = s / count_;
                    const double var = std::max(q / count_ - mean * mean, 0.0);
                    f(y, x, c, mean, var);
                }
            }
        }
    }

private:
    // Adds (sign +1) or removes (-1) widened row r in the column sums.
    void Add(int r, double sign) {
        const T* s = Row(src_, step_, r - anchor_.y) - static_cast<std::ptrdiff_t>(anchor_.x) * C;
        for (std::size_t k = 0; k < n_; ++k) {
            const double u = UnitScale<T>::To(s[k]);
            sum_[k] += sign * u;
            sq_[k] += sign * u * u;
        }
    }

    const T* src_;
    int step_;
    IppiSize roi_, mask_;
    IppiPoint anchor_;
    double* sum_;
    double* sq_;
    std::size_t n_;
    double count_;
};

// Wr: channels filtered, one noise entry each.
template <class T, int C, int Wr>
IppStatus Wiener(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask,
                 IppiPoint anchor, const Ipp32f* noise, Ipp8u* buffer) {
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if (noise == nullptr || buffer == nullptr) return ippStsNullPtrErr;
    if ((st = flt::CheckWindow(mask, anchor, ippStsMaskSizeErr)) != ippStsNoErr) return st;
    double level[4] = {};
    bool estimate = false;
    for (int c = 0; c < Wr; ++c) {
        if (!(noise[c] >= 0.0f) || !std::isfinite(noise[c])) return ippStsBadArgErr;
        level[c] = noise[c];
        estimate = estimate || noise[c] == 0.0f;
    }
    double* sum = reinterpret_cast<double*>(AlignPtr(buffer));
    double* sq = sum + static_cast<std::size_t>(roi.width + mask.width - 1) * 4;
    LocalStats<T, C> stats(src, srcStep, roi, mask, anchor, sum, sq);
    if (estimate) {
        double total[4] = {};
        stats.template ForEach<Wr>([&](int, int, int c, double, double var) { total[c] += var; });
        const double pixels = static_cast<double>(roi.width) * roi.height;
        for (int c = 0; c < Wr; ++c)
            if (noise[c] == 0.0f) level[c] = total[c] / pixels;
    }
    stats.template ForEach<Wr>([&](int y, int x, int c, double mean, double var) {
        const double n = level[c];
        const double u = UnitScale<T>::To(Row(src, srcStep, y)[x * C + c]);
        const double denom = std::max(var, n);
        const double gain = denom > 0.0 ? std::max(var - n, 0.0) / denom : 0.0;
        Row(dst, dstStep, y)[x * C + c] = UnitScale<T>::From(mean + gain * (u - mean));
    });
    return ippStsNoErr;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiFilterWienerGetBufferSize(IppiSize dstRoiSize, IppiSize maskSize, int channels,
                                                   int* pBufferSize) {
    if (pBufferSize == nullptr) return ippStsNullPtrErr;
    if (dstRoiSize.width <= 0 || dstRoiSize.height <= 0) return ippStsSizeErr;
    if (maskSize.width <= 0 || maskSize.height <= 0) return ippStsMaskSizeErr;
    if (channels != 1 && channels != 3 && channels != 4) return ippStsNumChannelsErr;
    const long long bytes = krt::ipp::WienerBufferBytes(dstRoiSize.width, maskSize.width);
    if (bytes > 2147483647LL) return ippStsSizeErr;
    *pBufferSize = static_cast<int>(bytes);
    return ippStsNoErr;
}

#define KRT_DEF_WIENER(S, T, V, C, W)                                                          \
    extern "C" IppStatus ippiFilterWiener_##S##_##V(const T* pSrc, int srcStep, T* pDst,        \
                                                    int dstStep, IppiSize roi, IppiSize maskSize, \
                                                    IppiPoint anchor, Ipp32f noise[W],         \
                                                    Ipp8u* pBuffer) {                          \
        return krt::ipp::Wiener<T, C, W>(pSrc, srcStep, pDst, dstStep, roi, maskSize, anchor, noise, \
                                         pBuffer);                                             \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_WIENER, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_WIENER, 16s, Ipp16s)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_WIENER, 32f, Ipp32f)

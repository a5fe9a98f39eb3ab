// ippiFilterMedian: the median of the mask-sized rectangle placed by the anchor.
//
// 8u runs the constant-time sliding-histogram method (Perreault and Hebert): every
// column of the widened row keeps a histogram of the mask-height samples above the
// current output row (one removal and one addition per column when moving down),
// and the window's histogram moves along the row by adding the entering column's
// histogram and subtracting the leaving one. Histograms are two-level (16 coarse
// bins of 16 fine bins); the window keeps its coarse level up to date at every step
// and a fine segment only when the median falls into it, so a step costs a fixed
// number of operations whatever the mask size.
//
// One-channel 8u with a 3 x 3 mask skips the histograms: each column of three samples
// is sorted once (lo <= mid <= hi), and the median of a window is the median of the
// largest lo, the median mid and the smallest hi of its three columns - the exact
// middle sample, so the results are those of the histograms. Every step is a min or a
// max over whole rows, which the compiler turns into vector instructions.
//
// 16s has no such histogram (65536 levels); it selects the median of each window
// directly (nth_element), which suits the small masks it is called with.
//
// An even mask width or height is reduced by one (the anchor kept inside the mask)
// and ippStsEvenMedianMaskSize is returned with the result.
#include <algorithm>
#include <vector>

#include "filter_kernels.h"
#include "ippi_rank.h"

namespace krt::ipp {
namespace {

// Window selection for any type: nth_element over each window's samples.
template <class T, int C, int Wr>
IppStatus MedianSelect(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize m,
                       IppiPoint a) {
    return flt::Guarded([&] {
        const std::size_t count = static_cast<std::size_t>(m.width) * m.height;
        std::vector<T> window(count);
        for (int y = 0; y < roi.height; ++y) {
            T* d = Row(dst, dstStep, y);
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < Wr; ++c) {
                    std::size_t k = 0;
                    for (int j = 0; j < m.height; ++j) {
                        const T* s = Row(src, srcStep, y - a.y + j) + static_cast<std::ptrdiff_t>(x - a.x) * C + c;
                        for (int i = 0; i < m.width; ++i) window[k++] = s[i * C];
                    }
                    std::nth_element(window.begin(), window.begin() + count / 2, window.end());
                    d[x * C + c] = window[count / 2];
                }
        }
        return ippStsNoErr;
    });
}

// lo <= mid <= hi of the three samples of each of n columns. Restrict parameters, so
// the compiler vectorises without alias checks.
void SortColumns(const Ipp8u* __restrict r0, const Ipp8u* __restrict r1, const Ipp8u* __restrict r2,
                 Ipp8u* __restrict lo, Ipp8u* __restrict mid, Ipp8u* __restrict hi, int n) {
    for (int p = 0; p < n; ++p) {
        const Ipp8u u = r0[p], v = r1[p], w = r2[p];
        const Ipp8u l = std::min(u, v), h = std::max(u, v);
        lo[p] = std::min(l, w);
        const Ipp8u m = std::max(l, w);
        mid[p] = std::min(h, m);
        hi[p] = std::max(h, m);
    }
}

// 3 x 3 median of one-channel 8u by the sorted columns above.
IppStatus Median8u3x3(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, IppiPoint a) {
    const int wext = roi.width + 2;
    flt::Scratch<Ipp8u> cols(static_cast<std::size_t>(wext) * 3);
    if (!cols.ok()) return ippStsNoMemErr;
    Ipp8u* lo = cols.get();
    Ipp8u* mid = lo + wext;
    Ipp8u* hi = mid + wext;
    for (int y = 0; y < roi.height; ++y) {
        const Ipp8u* r0 = Row(src, srcStep, y - a.y) - a.x;
        const Ipp8u* r1 = Row(src, srcStep, y - a.y + 1) - a.x;
        const Ipp8u* r2 = Row(src, srcStep, y - a.y + 2) - a.x;
        SortColumns(r0, r1, r2, lo, mid, hi, wext);
        Ipp8u* d = Row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            const Ipp8u l = std::max(std::max(lo[x], lo[x + 1]), lo[x + 2]);
            const Ipp8u h = std::min(std::min(hi[x], hi[x + 1]), hi[x + 2]);
            const Ipp8u m0 = mid[x], m1 = mid[x + 1], m2 = mid[x + 2];
            const Ipp8u m = std::max(std::min(m0, m1), std::min(std::max(m0, m1), m2));
            d[x] = std::max(std::min(l, m), std::min(std::max(l, m), h));
        }
    }
    return ippStsNoErr;
}

// Sliding two-level histograms for 8u, one channel at a time.
template <int C, int Wr>
IppStatus Median8u(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, IppiSize m,
                   IppiPoint a) {
    if (C == 1 && m.width == 3 && m.height == 3) return Median8u3x3(src, srcStep, dst, dstStep, roi, a);
    if (m.height > 65535) return MedianSelect<Ipp8u, C, Wr>(src, srcStep, dst, dstStep, roi, m, a);
    const int mw = m.width, mh = m.height;
    const int wext = roi.width + mw - 1;
    flt::Scratch<std::uint16_t> fineCols(static_cast<std::size_t>(wext) * 256);
    flt::Scratch<std::uint16_t> coarseCols(static_cast<std::size_t>(wext) * 16);
    if (!fineCols.ok() || !coarseCols.ok()) return ippStsNoMemErr;
    std::uint16_t* fine = fineCols.get();
    std::uint16_t* coarse = coarseCols.get();
    const std::uint32_t rank = static_cast<std::uint32_t>(mw) * static_cast<std::uint32_t>(mh) / 2;
    constexpr int kStale = -(1 << 30);

    for (int c = 0; c < Wr; ++c) {
        // Sample of widened row r (ROI row r - a.y), widened column p (ROI column p - a.x).
        auto widened = [&](int r) { return Row(src, srcStep, r - a.y) + static_cast<std::ptrdiff_t>(-a.x) * C + c; };
        std::fill(fine, fine + static_cast<std::size_t>(wext) * 256, std::uint16_t(0));
        std::fill(coarse, coarse + static_cast<std::size_t>(wext) * 16, std::uint16_t(0));
        for (int r = 0; r < mh; ++r) {
            const Ipp8u* s = widened(r);
            for (int p = 0; p < wext; ++p) {
                const unsigned v = s[p * C];
                ++fine[p * 256 + v];
                ++coarse[p * 16 + (v >> 4)];
            }
        }
        for (int y = 0; y < roi.height; ++y) {
            if (y > 0) {
                const Ipp8u* out = widened(y - 1);
                const Ipp8u* in = widened(y + mh - 1);
                for (int p = 0; p < wext; ++p) {
                    const unsigned vo = out[p * C], vi = in[p * C];
                    --fine[p * 256 + vo];
                    --coarse[p * 16 + (vo >> 4)];
                    ++fine[p * 256 + vi];
                    ++coarse[p * 16 + (vi >> 4)];
                }
            }
            // The window's histograms: coarse always current, fine segments lazily.
            std::uint32_t kc[16] = {};
            std::uint32_t kf[16][16];
            int updated[16];
            for (int b = 0; b < 16; ++b) updated[b] = kStale;
            for (int p = 0; p < mw; ++p)
                for (int b = 0; b < 16; ++b) kc[b] += coarse[p * 16 + b];
            Ipp8u* d = Row(dst, dstStep, y) + c;
            for (int x = 0; x < roi.width; ++x) {
                if (x > 0) {
                    const std::uint16_t* in = coarse + (x + mw - 1) * 16;
                    const std::uint16_t* out = coarse + (x - 1) * 16;
                    for (int b = 0; b < 16; ++b) kc[b] += static_cast<std::uint32_t>(in[b]) - out[b];
                }
                std::uint32_t below = 0;
                int b = 0;
                while (below + kc[b] <= rank) below += kc[b++];
                std::uint32_t* seg = kf[b];
                if (x - updated[b] >= mw) {
                    for (int f = 0; f < 16; ++f) seg[f] = 0;
                    for (int p = x; p < x + mw; ++p) {
                        const std::uint16_t* col = fine + p * 256 + b * 16;
                        for (int f = 0; f < 16; ++f) seg[f] += col[f];
                    }
                } else {
                    for (int p = updated[b]; p < x; ++p) {
                        const std::uint16_t* in = fine + (p + mw) * 256 + b * 16;
                        const std::uint16_t* out = fine + p * 256 + b * 16;
                        for (int f = 0; f < 16; ++f) seg[f] += static_cast<std::uint32_t>(in[f]) - out[f];
                    }
                }
                updated[b] = x;
                int f = 0;
                while (below + seg[f] <= rank) below += seg[f++];
                d[x * C] = static_cast<Ipp8u>(b * 16 + f);
            }
        }
    }
    return ippStsNoErr;
}

template <class T, int C, int Wr>
IppStatus FilterMedian(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask,
                       IppiPoint anchor) {
    IppStatus st = flt::CheckFilter(src, srcStep, dst, dstStep, roi);
    if (st != ippStsNoErr) return st;
    if ((st = flt::CheckWindow(mask, anchor, ippStsMaskSizeErr)) != ippStsNoErr) return st;
    // An even side loses its last cell; the anchor stays inside the smaller mask.
    const bool even = mask.width % 2 == 0 || mask.height % 2 == 0;
    if (mask.width % 2 == 0) mask.width -= 1;
    if (mask.height % 2 == 0) mask.height -= 1;
    anchor.x = std::min(anchor.x, mask.width - 1);
    anchor.y = std::min(anchor.y, mask.height - 1);
    if constexpr (sizeof(T) == 1)
        st = Median8u<C, Wr>(src, srcStep, dst, dstStep, roi, mask, anchor);
    else
        st = MedianSelect<T, C, Wr>(src, srcStep, dst, dstStep, roi, mask, anchor);
    if (st == ippStsNoErr && even) return ippStsEvenMedianMaskSize;
    return st;
}

}  // namespace
}  // namespace krt::ipp

#define KRT_DEF_MEDIAN(S, T, V, C, W)                                                          \
    extern "C" IppStatus ippiFilterMedian_##S##_##V(const T* pSrc, int srcStep, T* pDst,        \
                                                    int dstStep, IppiSize roi, IppiSize maskSize, \
                                                    IppiPoint anchor) {                        \
        return krt::ipp::FilterMedian<T, C, W>(pSrc, srcStep, pDst, dstStep, roi, maskSize, anchor); \
    }
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MEDIAN, 8u, Ipp8u)
KRT_IPP_FILTER_LAYOUTS4(KRT_DEF_MEDIAN, 16s, Ipp16s)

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
// One-channel 8u keeps its window histograms in 16-bit counts (masks of at most 65535
// cells) in SSE2 registers: a step of the window is one vector subtraction and addition
// per level, and the bin holding the median is found without branches, as the number
// of inclusive prefix sums of the counts that do not exceed the median's rank.
//
// One channel with a 3 x 3 mask (8u and 16s) skips the histograms: each column of
// three samples is sorted once (lo <= mid <= hi), and the median of a window is the
// median of the largest lo, the median mid and the smallest hi of its three columns -
// the exact middle sample. One channel with any other mask of at most 25 cells runs a
// selection network (Batcher's odd-even merge sort, pruned to the steps that reach the
// median) over strips of samples; the 5 x 5 mask runs that network fixed when compiling,
// its 25 samples held in registers. All are minima and maxima on the widest vector unit
// present (median_network_hwy.cpp).
//
// 16s has no histogram (65536 levels): larger masks and interleaved channels select
// the median of each window directly (nth_element).
//
// An even mask width or height is reduced by one (the anchor kept inside the mask)
// and ippStsEvenMedianMaskSize is returned with the result.
#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filter_kernels.h"
#include "ippi_rank.h"
#include "median_network.h"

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

// 3 x 3 median of one-channel integers by sorted columns (Median3x3Row).
template <class T>
IppStatus Median3x3(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiPoint a) {
    const int wext = roi.width + 2;
    flt::Scratch<T> cols(static_cast<std::size_t>(wext) * 6);
    if (!cols.ok()) return ippStsNoMemErr;
    T* lo = cols.get();
    T* mid = lo + wext;
    T* hi = mid + wext;
    // Two rows per pass share the sorted middle pair of each column; an odd last row
    // runs alone.
    int y = 0;
    for (; y + 1 < roi.height; y += 2) {
        const T* r0 = Row(src, srcStep, y - a.y) - a.x;
        const T* r1 = Row(src, srcStep, y - a.y + 1) - a.x;
        const T* r2 = Row(src, srcStep, y - a.y + 2) - a.x;
        const T* r3 = Row(src, srcStep, y - a.y + 3) - a.x;
        Median3x3TwoRows(r0, r1, r2, r3, cols.get(), Row(dst, dstStep, y), Row(dst, dstStep, y + 1),
                         static_cast<std::size_t>(roi.width));
    }
    for (; y < roi.height; ++y) {
        const T* r0 = Row(src, srcStep, y - a.y) - a.x;
        const T* r1 = Row(src, srcStep, y - a.y + 1) - a.x;
        const T* r2 = Row(src, srcStep, y - a.y + 2) - a.x;
        Median3x3Row(r0, r1, r2, lo, mid, hi, Row(dst, dstStep, y), static_cast<std::size_t>(roi.width));
    }
    return ippStsNoErr;
}

// 5 x 5 median of one-channel integers by the network fixed when compiling
// (Median5x5Row): the 25 samples of a vector of outputs stay in registers.
template <class T>
IppStatus Median5x5(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiPoint a) {
    for (int y = 0; y < roi.height; ++y) {
        const T* rows[5];
        for (int j = 0; j < 5; ++j) rows[j] = Row(src, srcStep, y - a.y + j) - a.x;
        Median5x5Row(rows, Row(dst, dstStep, y), static_cast<std::size_t>(roi.width));
    }
    return ippStsNoErr;
}

// ---- Selection network for small masks ----------------------------------------------

// The steps that bring the median of `count` samples (slots 0 .. count - 1) into
// `out`: Batcher's odd-even merge sort on the next power of two, its extra inputs
// fixed at the lowest and highest values (so the median of the real samples is the
// middle of the whole), the steps those constants decide at once folded away, then
// every step that does not lead to the median dropped.
std::vector<MedianStep> MedianNetwork(int count, int& out) {
    int n = 1;
    while (n < count) n <<= 1;
    enum Kind { kReal, kLow, kHigh };
    std::vector<Kind> kind(static_cast<std::size_t>(n), kReal);
    std::vector<int> slot(static_cast<std::size_t>(n), -1);  // wire -> slot of a real sample
    const int lows = (n - count) / 2;
    for (int w = 0; w < n; ++w) {
        if (w < count)
            slot[w] = w;
        else
            kind[w] = w - count < lows ? kLow : kHigh;
    }
    std::vector<MedianStep> steps;
    auto compare = [&](int i, int j) {  // min to wire i, max to wire j
        if (kind[i] == kReal && kind[j] == kReal) {
            steps.push_back({slot[i], slot[j], true, true});
            return;
        }
        // A constant on one side decides the step: at most the wires trade places.
        const bool swap = kind[i] == kHigh || kind[j] == kLow;
        if (swap && !(kind[i] == kLow || kind[j] == kHigh)) {
            std::swap(kind[i], kind[j]);
            std::swap(slot[i], slot[j]);
        }
    };
    for (int p = 1; p < n; p <<= 1)
        for (int k = p; k >= 1; k >>= 1)
            for (int j = k % p; j + k < n; j += 2 * k)
                for (int i = 0; i < std::min(k, n - j - k); ++i)
                    if ((i + j) / (2 * p) == (i + j + k) / (2 * p)) compare(i + j, i + j + k);
    out = slot[lows + (count - 1) / 2];
    std::vector<char> needed(static_cast<std::size_t>(count), 0);
    needed[out] = 1;
    std::vector<MedianStep> kept;
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        MedianStep st = *it;
        st.keepMin = needed[st.a] != 0;
        st.keepMax = needed[st.b] != 0;
        if (!st.keepMin && !st.keepMax) continue;
        needed[st.a] = needed[st.b] = 1;
        kept.push_back(st);
    }
    std::reverse(kept.begin(), kept.end());
    return kept;
}

// One-channel median of a mask of at most 25 cells by the network above, run on
// strips of output samples: every cell of the mask is a row of the strip's samples,
// and each step is a min or a max over whole rows on the widest vector unit present.
// The network gives the exact middle sample, as the histograms and the selection do.
template <class T>
IppStatus MedianByNetwork(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize m, IppiPoint a) {
    return flt::Guarded([&] {
        const int count = m.width * m.height;
        int out = 0;
        const std::vector<MedianStep> steps = MedianNetwork(count, out);
        constexpr int kStrip = 256;
        flt::Scratch<T> rows(static_cast<std::size_t>(count) * kStrip);
        if (!rows.ok()) return ippStsNoMemErr;
        T* v = rows.get();
        for (int y = 0; y < roi.height; ++y) {
            T* d = Row(dst, dstStep, y);
            for (int x0 = 0; x0 < roi.width; x0 += kStrip) {
                const int len = std::min(kStrip, roi.width - x0);
                for (int j = 0; j < m.height; ++j) {
                    const T* s = Row(src, srcStep, y - a.y + j) + (x0 - a.x);
                    for (int i = 0; i < m.width; ++i)
                        std::memcpy(v + static_cast<std::size_t>(j * m.width + i) * kStrip, s + i, sizeof(T) * len);
                }
                MedianRunSteps(steps.data(), steps.size(), v, kStrip, static_cast<std::size_t>(len));
                std::memcpy(d + x0, v + static_cast<std::size_t>(out) * kStrip, sizeof(T) * len);
            }
        }
        return ippStsNoErr;
    });
}

// The number of the 16 inclusive prefix sums of base + (lo, hi) (16-bit counts, lanes
// 0 .. 7 in lo) that do not exceed rank, and in `below` the prefix sum before that
// position (base for position 0). Every sum fits 16 bits.
inline int MedianPrefixCount(__m128i lo, __m128i hi, unsigned base, unsigned rank, unsigned& below) {
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 2));
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 4));
    lo = _mm_add_epi16(lo, _mm_slli_si128(lo, 8));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 2));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 4));
    hi = _mm_add_epi16(hi, _mm_slli_si128(hi, 8));
    const __m128i b = _mm_set1_epi16(static_cast<short>(base));
    lo = _mm_add_epi16(lo, b);
    hi = _mm_add_epi16(hi, _mm_set1_epi16(static_cast<short>(_mm_extract_epi16(lo, 7))));
    const __m128i r = _mm_set1_epi16(static_cast<short>(rank));
    const __m128i zero = _mm_setzero_si128();
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(lo, r), zero))) |
                          (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(hi, r), zero)))
                           << 16);
    // The lanes that pass form a prefix (the sums grow): two mask bits per lane.
    const int n = __builtin_ctzll(~static_cast<unsigned long long>(mask)) / 2;
    alignas(16) std::uint16_t sums[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(sums), lo);
    _mm_store_si128(reinterpret_cast<__m128i*>(sums + 8), hi);
    below = n == 0 ? base : sums[n - 1];
    return n;
}

// One-channel 8u by sliding two-level histograms of 16-bit counts (mask of at most
// 65535 cells): column histograms move down a row with one removal and one addition,
// the window's coarse counts move right by the entering and leaving columns, and the
// fine segment of the median's coarse bin is brought up to date when it is needed.
IppStatus Median8uC1(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, IppiSize m,
                     IppiPoint a) {
    const int mw = m.width, mh = m.height;
    const int wext = roi.width + mw - 1;
    flt::Scratch<std::uint16_t> fineCols(static_cast<std::size_t>(wext) * 256 + 8);
    flt::Scratch<std::uint16_t> coarseCols(static_cast<std::size_t>(wext) * 16 + 8);
    if (!fineCols.ok() || !coarseCols.ok()) return ippStsNoMemErr;
    std::uint16_t* fine = fineCols.get();
    std::uint16_t* coarse = coarseCols.get();
    const unsigned rank = static_cast<unsigned>(mw) * static_cast<unsigned>(mh) / 2;
    constexpr int kStale = -(1 << 30);
    auto widened = [&](int r) { return Row(src, srcStep, r - a.y) - a.x; };
    auto load = [](const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    std::fill(fine, fine + static_cast<std::size_t>(wext) * 256, std::uint16_t(0));
    std::fill(coarse, coarse + static_cast<std::size_t>(wext) * 16, std::uint16_t(0));
    for (int r = 0; r < mh; ++r) {
        const Ipp8u* s = widened(r);
        for (int p = 0; p < wext; ++p) {
            const unsigned v = s[p];
            ++fine[p * 256 + v];
            ++coarse[p * 16 + (v >> 4)];
        }
    }
    __m128i segLo[16], segHi[16];
    for (int b = 0; b < 16; ++b) segLo[b] = segHi[b] = _mm_setzero_si128();
    int updated[16];
    for (int y = 0; y < roi.height; ++y) {
        if (y > 0) {
            const Ipp8u* out = widened(y - 1);
            const Ipp8u* in = widened(y + mh - 1);
            for (int p = 0; p < wext; ++p) {
                const unsigned vo = out[p], vi = in[p];
                --fine[p * 256 + vo];
                --coarse[p * 16 + (vo >> 4)];
                ++fine[p * 256 + vi];
                ++coarse[p * 16 + (vi >> 4)];
            }
        }
        for (int b = 0; b < 16; ++b) updated[b] = kStale;
        __m128i kcLo = _mm_setzero_si128(), kcHi = _mm_setzero_si128();
        for (int p = 0; p < mw; ++p) {
            kcLo = _mm_add_epi16(kcLo, load(coarse + p * 16));
            kcHi = _mm_add_epi16(kcHi, load(coarse + p * 16 + 8));
        }
        Ipp8u* d = Row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x) {
            if (x > 0) {
                const std::uint16_t* in = coarse + (x + mw - 1) * 16;
                const std::uint16_t* out = coarse + (x - 1) * 16;
                kcLo = _mm_add_epi16(kcLo, _mm_sub_epi16(load(in), load(out)));
                kcHi = _mm_add_epi16(kcHi, _mm_sub_epi16(load(in + 8), load(out + 8)));
            }
            unsigned below = 0;
            const int b = MedianPrefixCount(kcLo, kcHi, 0, rank, below);
            __m128i lo = segLo[b], hi = segHi[b];
            if (x - updated[b] >= mw) {
                lo = _mm_setzero_si128();
                hi = _mm_setzero_si128();
                for (int p = x; p < x + mw; ++p) {
                    const std::uint16_t* col = fine + p * 256 + b * 16;
                    lo = _mm_add_epi16(lo, load(col));
                    hi = _mm_add_epi16(hi, load(col + 8));
                }
            } else {
                for (int p = updated[b]; p < x; ++p) {
                    const std::uint16_t* in = fine + (p + mw) * 256 + b * 16;
                    const std::uint16_t* out = fine + p * 256 + b * 16;
                    lo = _mm_add_epi16(lo, _mm_sub_epi16(load(in), load(out)));
                    hi = _mm_add_epi16(hi, _mm_sub_epi16(load(in + 8), load(out + 8)));
                }
            }
            segLo[b] = lo;
            segHi[b] = hi;
            updated[b] = x;
            unsigned unused = 0;
            const int f = MedianPrefixCount(lo, hi, below, rank, unused);
            d[x] = static_cast<Ipp8u>(b * 16 + f);
        }
    }
    return ippStsNoErr;
}

// Sliding two-level histograms for 8u, one channel at a time.
template <int C, int Wr>
IppStatus Median8u(const Ipp8u* src, int srcStep, Ipp8u* dst, int dstStep, IppiSize roi, IppiSize m,
                   IppiPoint a) {
    if (C == 1 && m.width == 3 && m.height == 3) return Median3x3<Ipp8u>(src, srcStep, dst, dstStep, roi, a);
    if (C == 1 && static_cast<long long>(m.width) * m.height <= 65535) {
        // Stripes of 256 columns keep the column histograms (512 bytes each) in cache.
        constexpr int kStripe = 256;
        for (int x0 = 0; x0 < roi.width; x0 += kStripe) {
            const IppiSize part{std::min(kStripe, roi.width - x0), roi.height};
            const IppStatus st = Median8uC1(src + x0, srcStep, dst + x0, dstStep, part, m, a);
            if (st != ippStsNoErr) return st;
        }
        return ippStsNoErr;
    }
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

// Masks of up to this many cells (5 x 5) take the selection network on one channel.
constexpr int kMedianNetworkCells = 25;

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
    const bool square3 = mask.width == 3 && mask.height == 3;
    if (C == 1 && mask.width == 5 && mask.height == 5)
        st = Median5x5<T>(src, srcStep, dst, dstStep, roi, anchor);
    else if (C == 1 && !square3 && mask.width * mask.height <= kMedianNetworkCells)
        st = MedianByNetwork<T>(src, srcStep, dst, dstStep, roi, mask, anchor);
    else if constexpr (sizeof(T) == 1)
        st = Median8u<C, Wr>(src, srcStep, dst, dstStep, roi, mask, anchor);
    else if (C == 1 && mask.width == 3 && mask.height == 3)
        st = Median3x3<T>(src, srcStep, dst, dstStep, roi, anchor);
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

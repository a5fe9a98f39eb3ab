// Minimum and maximum over windows: the rectangular case by the van Herk /
// Gil-Werman method, and any flat mask by its rows' runs (integers) or one pass per
// mask cell (floats). Shared by the rank filters (ippiFilterMin/Max) and grey
// morphology (ippiErode/Dilate and the 3 x 3 forms).
//
// van Herk / Gil-Werman: cut the sequence into blocks of the window length k; for
// each position keep the running extreme from its block's start (prefix) and to its
// block's end (suffix). A window starting at p then covers the suffix of p's block
// and the prefix of the next one: result(p) = op(suffix(p), prefix(p + k - 1)).
// Three operations per element whatever k. The rectangle is done separably: down
// the columns on whole rows (vectorised), then along each resulting row.
#ifndef KRT_IPP_MINMAX_KERNELS_H
#define KRT_IPP_MINMAX_KERNELS_H

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "filter_kernels.h"

namespace krt::ipp::flt {

struct MinOp {
    template <class T>
    T operator()(T a, T b) const { return b < a ? b : a; }
    // The value that every sample replaces: the largest of the type (+inf for floats).
    template <class T>
    static T Identity() {
        return std::numeric_limits<T>::has_infinity ? std::numeric_limits<T>::infinity()
                                                    : std::numeric_limits<T>::max();
    }
};
struct MaxOp {
    template <class T>
    T operator()(T a, T b) const { return a < b ? b : a; }
    template <class T>
    static T Identity() {
        return std::numeric_limits<T>::has_infinity ? -std::numeric_limits<T>::infinity()
                                                    : std::numeric_limits<T>::lowest();
    }
};

// out[i] = op(a[i], b[i]) for i < n on the widest vector unit present (minmax_hwy.cpp),
// for the element types of the rank filters and grey morphology; out may be a, or lie
// before b in the same row (b = out + shift).
void RankRowsVector(bool isMax, const Ipp8u* a, const Ipp8u* b, Ipp8u* out, std::size_t n);
void RankRowsVector(bool isMax, const Ipp16u* a, const Ipp16u* b, Ipp16u* out, std::size_t n);
void RankRowsVector(bool isMax, const Ipp32f* a, const Ipp32f* b, Ipp32f* out, std::size_t n);

// out[i] = op over rj[i + s] (j < 3, s = 0, c, 2c) for i < n: the 3 x 3 integer
// window in one pass (minmax_hwy.cpp).
void Rank3x3RowVector(bool isMax, const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, Ipp8u* out, std::size_t n,
                      std::size_t c);
void Rank3x3RowVector(bool isMax, const Ipp16u* r0, const Ipp16u* r1, const Ipp16u* r2, Ipp16u* out, std::size_t n,
                      std::size_t c);

// Float windows of three: out[i] = op over r0[i], r1[i], r2[i] (three rows) or over
// v[i], v[i + c], v[i + 2c] (three taps), combined as op(op(a, b), c) where leftFirst
// holds (all ones, per sample, for the taps) and as op(a, op(b, c)) elsewhere: the
// orders in which the block method below combines a window of three at each phase,
// so NaN and signed zeros come out as there (minmax_hwy.cpp).
void Rank3RowsVector(bool isMax, bool leftFirst, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2, Ipp32f* out,
                     std::size_t n);
void Rank3TapsVector(bool isMax, const Ipp32f* v, const std::uint32_t* leftFirst, Ipp32f* out, std::size_t n,
                     std::size_t c);

// The block method along rows for kRankBand rows at once, held transposed (sample i
// of band row r at v[i * kRankBand + r]): each lane makes the comparisons of the scalar
// row pass in RectRank, in its order. hs and hp: scratch as large as v; out: the
// nOut output samples per row, transposed alike (minmax_hwy.cpp).
constexpr std::size_t kRankBand = 16;
void RankBlocksBandVector(bool isMax, const Ipp32f* v, Ipp32f* hs, Ipp32f* hp, Ipp32f* out, std::size_t wext,
                          std::size_t kw, std::size_t c, std::size_t nOut);

// Both at once for the 3 x 3 window: the rows r0..r2 (from the window's left edge)
// combined with leftRows, then the taps by leftFirst, into nOut output samples.
void Rank3x3FloatVector(bool isMax, bool leftRows, const Ipp32f* r0, const Ipp32f* r1, const Ipp32f* r2,
                        const std::uint32_t* leftFirst, Ipp32f* out, std::size_t nOut, std::size_t c);

// True when no sample of v[0 .. n) is NaN or a zero of either sign, so that every
// order of comparison gives the same float extreme (minmax_hwy.cpp).
bool RankPlainVector(const Ipp32f* v, std::size_t n);

template <class T, class Op>
void RankRows(const T* a, const T* b, T* out, std::size_t n) {
    if constexpr (std::is_same_v<T, Ipp8u> || std::is_same_v<T, Ipp16u> || std::is_same_v<T, Ipp32f>) {
        RankRowsVector(std::is_same_v<Op, MaxOp>, a, b, out, n);
    } else {
        const Op op;
        for (std::size_t i = 0; i < n; ++i) out[i] = op(a[i], b[i]);
    }
}

// op over the mask x anchor rectangle around every ROI pixel; C samples per pixel,
// Wr written. The caller has checked pointers, sizes, steps and the window.
// Integer windows of at most this many rows are combined row by row directly.
constexpr int kRankDirectRows = 4;

template <class T, int C, int Wr, class Op>
IppStatus RectRank(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, IppiSize mask,
                   IppiPoint anchor) {
    const Op op;
    const int k = mask.height, kw = mask.width;
    const int wext = roi.width + kw - 1;
    const std::size_t n = static_cast<std::size_t>(wext) * C;
    const int rows = roi.height + k - 1;  // rows of the widened source
    // Column pass: the suffix block (k rows) and the running prefix of the next
    // block (kept from row to row); vrow: the column result when it is combined.
    // Row pass: suffix and prefix within blocks of kw pixels.
    Scratch<T> buf(n * (static_cast<std::size_t>(k) + 4));
    if (!buf.ok()) return ippStsNoMemErr;
    T* suffix = buf.get();
    T* prefix = suffix + n * k;
    T* vrow = prefix + n;
    T* hs = vrow + n;
    T* hp = hs + n;
    auto srcRow = [&](int r) { return Row(src, srcStep, r - anchor.y) - static_cast<std::ptrdiff_t>(anchor.x) * C; };
    // Float windows three wide: the block method combines three taps at pixel x as
    // op(op(a, b), c) when x % 3 == 1 and as op(a, op(b, c)) otherwise (blocks start at
    // pixel 0); the same holds down the columns with the row y. Both run directly.
    constexpr bool kFloat = std::is_same_v<T, Ipp32f>;
    const bool taps3 = kFloat && Wr == C && kw == 3;
    Scratch<std::uint32_t> leftFirst(taps3 ? static_cast<std::size_t>(roi.width) * C : 0);
    if (!leftFirst.ok()) return ippStsNoMemErr;
    // Other float windows wider than one pixel run the row pass on bands of kRankBand
    // rows: the column results gathered, transposed in tiles, run lane by lane, and the
    // outputs transposed back. Rows so wide that the band's store would pass 64 MiB keep
    // the scalar pass.
    const bool band = kFloat && kw > 1 && !taps3 && n * kRankBand * 5 * sizeof(T) <= (std::size_t{64} << 20);
    const std::size_t bandSize = band ? n * kRankBand : 0;
    Scratch<T> bandBuf(band ? 5 * bandSize : 0);
    if (!bandBuf.ok()) return ippStsNoMemErr;
    if (band) std::fill(bandBuf.get(), bandBuf.get() + 5 * bandSize, T(0));
    std::uint32_t pending = 0;  // the band's rows waiting for the row pass
    // The row pass of the band's waiting rows, the band ending at row yLast: the column
    // results transposed in tiles, the block method lane by lane, the outputs transposed
    // back into the waiting rows.
    auto flushBand = [&](int yLast) {
        if constexpr (kFloat) {
            constexpr std::size_t R = kRankBand;
            T* rowsOf = bandBuf.get();  // the band's column results, row by row
            T* vT = rowsOf + bandSize;
            T* hsT = vT + bandSize;
            T* hpT = hsT + bandSize;
            T* outT = hpT + bandSize;
            const std::size_t r = static_cast<std::size_t>(yLast) % R;
            const std::size_t rows = r + 1;
            for (std::size_t i0 = 0; i0 < n; i0 += R) {
                const std::size_t i1 = std::min(i0 + R, n);
                for (std::size_t q = 0; q < rows; ++q)
                    for (std::size_t i = i0; i < i1; ++i) vT[i * R + q] = rowsOf[q * n + i];
            }
            const std::size_t nOut = static_cast<std::size_t>(roi.width) * C;
            RankBlocksBandVector(std::is_same_v<Op, MaxOp>, vT, hsT, hpT, outT, static_cast<std::size_t>(wext),
                                 static_cast<std::size_t>(kw), C, nOut);
            const int y0 = yLast - static_cast<int>(r);
            for (std::size_t i0 = 0; i0 < nOut; i0 += R) {
                const std::size_t i1 = std::min(i0 + R, nOut);
                for (std::size_t q = 0; q < rows; ++q) {
                    if ((pending >> q & 1u) == 0) continue;
                    T* dq = Row(dst, dstStep, y0 + static_cast<int>(q));
                    for (std::size_t i = i0; i < i1; ++i)
                        if (Wr == C || static_cast<int>(i % C) < Wr) dq[i] = outT[i * R + q];
                }
            }
            pending = 0;
        }
    };
    if (taps3)
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < C; ++c)
                leftFirst.get()[static_cast<std::size_t>(x) * C + c] = x % 3 == 1 ? 0xFFFFFFFFu : 0u;
    if constexpr (kFloat) {
        if (taps3 && k == 3) {
            for (int y = 0; y < roi.height; ++y)
                Rank3x3FloatVector(std::is_same_v<Op, MaxOp>, y % 3 == 1, srcRow(y), srcRow(y + 1), srcRow(y + 2),
                                   leftFirst.get(), Row(dst, dstStep, y), static_cast<std::size_t>(roi.width) * C, C);
            return ippStsNoErr;
        }
    }
    if constexpr ((std::is_same_v<T, Ipp8u> || std::is_same_v<T, Ipp16u>) && Wr == C) {
        if (k == 3 && kw == 3) {
            const std::size_t nOut = static_cast<std::size_t>(roi.width) * C;
            for (int y = 0; y < roi.height; ++y)
                Rank3x3RowVector(std::is_same_v<Op, MaxOp>, srcRow(y), srcRow(y + 1), srcRow(y + 2), Row(dst, dstStep, y),
                                 nOut, C);
            return ippStsNoErr;
        }
    }

    for (int y = 0; y < roi.height; ++y) {
        // ---- down the columns: v = op over widened rows y .. y + k - 1 ----
        const int t = y % k;
        const int blockStart = y - t;
        const T* v;
        if (std::is_integral<T>::value && k <= kRankDirectRows) {
            // Few integer rows: combined directly (no block copies); integer extremes do
            // not depend on the order of combination.
            if (k == 1) {
                v = srcRow(y);
            } else {
                RankRows<T, Op>(srcRow(y), srcRow(y + 1), vrow, n);
                for (int r = 2; r < k; ++r) RankRows<T, Op>(vrow, srcRow(y + r), vrow, n);
                v = vrow;
            }
        } else if (kFloat && k == 3) {
            if constexpr (kFloat)
                Rank3RowsVector(std::is_same_v<Op, MaxOp>, t == 1, srcRow(y), srcRow(y + 1), srcRow(y + 2), vrow, n);
            v = vrow;
        } else if (t == 0) {
            const int last = std::min(blockStart + k, rows) - 1;
            T* s = suffix + static_cast<std::size_t>(last - blockStart) * n;
            std::copy(srcRow(last), srcRow(last) + n, s);
            for (int r = last - 1; r >= blockStart; --r) {
                T* sr = suffix + static_cast<std::size_t>(r - blockStart) * n;
                const T* in = srcRow(r);
                RankRows<T, Op>(in, sr + n, sr, n);
            }
            v = suffix;
        } else {
            const T* in = srcRow(blockStart + k + t - 1);
            if (t == 1) {
                std::copy(in, in + n, prefix);
            } else {
                RankRows<T, Op>(prefix, in, prefix, n);
            }
            const T* sr = suffix + static_cast<std::size_t>(t) * n;
            RankRows<T, Op>(sr, prefix, vrow, n);
            v = vrow;
        }
        // ---- along the row: d(x) = op over v(x .. x + kw - 1) ----
        T* d = Row(dst, dstStep, y);
        // Float rows without NaN or zeros take the integers' road too: their extremes
        // do not depend on the order either.
        bool plainRow = std::is_integral<T>::value;
        if constexpr (kFloat) plainRow = band && RankPlainVector(v, n);
        if (plainRow && kw > 1) {
            // Integers: windows doubled in whole-row passes that the compiler vectorises
            // (after the pass of length len, hs(i) covers v(i .. i + 2 len - 1)), then
            // two overlapping windows give any width: floor(log2 kw) + 1 passes, against
            // the serial scans of the block method. Integer extremes do not depend on the
            // order of combination, so both roads agree.
            const std::size_t nOut = static_cast<std::size_t>(roi.width) * C;
            std::size_t valid = n;  // elements of hs that hold a full window
            std::size_t len = 1;    // window width (pixels) that hs holds
            const T* cur = v;
            while (2 * len <= static_cast<std::size_t>(kw)) {
                const std::size_t shift = len * C;
                valid -= shift;
                RankRows<T, Op>(cur, cur + shift, hs, valid);
                cur = hs;
                len *= 2;
            }
            const std::size_t rest = (static_cast<std::size_t>(kw) - len) * C;
            if (Wr == C) {
                RankRows<T, Op>(cur, cur + rest, d, nOut);
            } else {
                for (int x = 0; x < roi.width; ++x)
                    for (int c = 0; c < Wr; ++c) {
                        const std::size_t i = static_cast<std::size_t>(x) * C + c;
                        d[i] = op(cur[i], cur[i + rest]);
                    }
            }
            if (pending != 0 && (static_cast<std::size_t>(y) % kRankBand + 1 == kRankBand || y + 1 == roi.height))
                flushBand(y);
            continue;
        }
        if constexpr (kFloat) {
            if (taps3) {
                Rank3TapsVector(std::is_same_v<Op, MaxOp>, v, leftFirst.get(), d, static_cast<std::size_t>(roi.width) * C,
                                C);
                continue;
            }
            if (band) {
                const std::size_t r = static_cast<std::size_t>(y) % kRankBand;
                std::copy(v, v + n, bandBuf.get() + r * n);
                pending |= 1u << r;
                if (r + 1 == kRankBand || y + 1 == roi.height) flushBand(y);
                continue;
            }
        }
        if (kw == 1) {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < Wr; ++c) d[x * C + c] = v[x * C + c];
            continue;
        }
        for (int b = 0; b < wext; b += kw) {
            const std::size_t first = static_cast<std::size_t>(b) * C;
            const std::size_t last = static_cast<std::size_t>(std::min(b + kw, wext)) * C - C;
            for (int c = 0; c < C; ++c) {
                hs[last + c] = v[last + c];
                hp[first + c] = v[first + c];
            }
            for (std::size_t i = last; i-- > first;) hs[i] = op(v[i], hs[i + C]);
            for (std::size_t i = first + C; i <= last + C - 1; ++i) hp[i] = op(hp[i - C], v[i]);
        }
        const std::size_t reach = static_cast<std::size_t>(kw - 1) * C;
        for (int x = 0, phase = 0; x < roi.width; ++x, phase = (phase + 1 == kw) ? 0 : phase + 1) {
            const std::size_t i = static_cast<std::size_t>(x) * C;
            if (phase == 0) {
                for (int c = 0; c < Wr; ++c) d[i + c] = hs[i + c];
            } else {
                for (int c = 0; c < Wr; ++c) d[i + c] = op(hs[i + c], hp[i + c + reach]);
            }
        }
    }
    return ippStsNoErr;
}

// Integer masks by rows of runs: each mask row is cut into maximal horizontal runs of
// set cells, and the extreme over a run of length L is a 1-D window extreme of the
// source row. Every widened source row gets its windows once, for each distinct run
// length (doubling passes as in RectRank's row pass, then two overlapping windows),
// kept in a ring of mask-height rows; each output row then combines one shifted
// window per run. Runs of one length on different mask rows share the windows of
// each source row, so the cost follows the runs, not the cells. Integer extremes do
// not depend on the order of combination, so the result is that of the per-cell
// passes. Returns false (nothing written) when the ring would be too large.
struct MaskRankRun {
    int row;     // mask row
    int start;   // first cell in the row
    int window;  // index of the run's length in the distinct lengths
};

template <class T, int C, int Wr, class Op>
bool MaskRankByRuns(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi, const Ipp8u* mask,
                    IppiSize ms, IppiPoint anchor, IppStatus& status) {
    std::vector<int> lengths;
    std::vector<MaskRankRun> runs;
    for (int j = 0; j < ms.height; ++j) {
        const Ipp8u* m = mask + static_cast<std::size_t>(j) * ms.width;
        for (int i = 0; i < ms.width;) {
            if (m[i] == 0) {
                ++i;
                continue;
            }
            int e = i;
            while (e < ms.width && m[e] != 0) ++e;
            const int len = e - i;
            auto at = std::find(lengths.begin(), lengths.end(), len);
            if (at == lengths.end()) at = lengths.insert(lengths.end(), len);
            runs.push_back({j, i, static_cast<int>(at - lengths.begin())});
            i = e;
        }
    }
    const int maxLen = *std::max_element(lengths.begin(), lengths.end());
    // Per source row: windows of 2, 4, .. (powers up to the longest run) and of every
    // other length above 1; length 1 is the source row itself.
    int powers = 0;
    while ((2 << powers) <= maxLen) ++powers;
    std::vector<int> slotOf(lengths.size(), -1);  // -1: the source row; else its slot
    int slots = powers;
    for (std::size_t l = 0; l < lengths.size(); ++l) {
        const int len = lengths[l];
        if (len == 1) continue;
        if ((len & (len - 1)) == 0) {
            int k = 0;
            while ((2 << k) < len) ++k;
            slotOf[l] = k;
        } else {
            slotOf[l] = slots++;
        }
    }
    const std::size_t n = static_cast<std::size_t>(roi.width + ms.width - 1) * C;
    const std::size_t nOut = static_cast<std::size_t>(roi.width) * C;
    const std::size_t perRow = static_cast<std::size_t>(slots) * n;
    constexpr std::size_t kMaxRingBytes = std::size_t{64} << 20;
    if (perRow != 0 && perRow * ms.height > kMaxRingBytes / sizeof(T)) return false;
    Scratch<T> buf(perRow * ms.height + nOut);
    if (!buf.ok()) {
        status = ippStsNoMemErr;
        return true;
    }
    T* ring = buf.get();
    T* acc = ring + perRow * ms.height;
    auto srcRow = [&](int r) { return Row(src, srcStep, r - anchor.y) - static_cast<std::ptrdiff_t>(anchor.x) * C; };
    // The windows of widened source row r into its ring slot.
    auto fill = [&](int r) {
        T* base = ring + static_cast<std::size_t>(r % ms.height) * perRow;
        const T* cur = srcRow(r);
        for (int k = 0, len = 1; k < powers; ++k, len *= 2) {
            T* out = base + static_cast<std::size_t>(k) * n;
            RankRows<T, Op>(cur, cur + static_cast<std::size_t>(len) * C, out, n - static_cast<std::size_t>(2 * len - 1) * C);
            cur = out;
        }
        for (std::size_t l = 0; l < lengths.size(); ++l) {
            const int len = lengths[l];
            if (slotOf[l] < powers) continue;
            int k = 0;
            while ((2 << (k + 1)) <= len) ++k;  // 2 << k: the largest power of two <= len
            const T* p = base + static_cast<std::size_t>(k) * n;
            const std::size_t rest = static_cast<std::size_t>(len - (2 << k)) * C;
            RankRows<T, Op>(p, p + rest, base + static_cast<std::size_t>(slotOf[l]) * n,
                            n - static_cast<std::size_t>(len - 1) * C);
        }
    };
    auto window = [&](int r, const MaskRankRun& run) -> const T* {
        const int slot = slotOf[run.window];
        const T* w = slot < 0 ? srcRow(r) : ring + static_cast<std::size_t>(r % ms.height) * perRow +
                                                 static_cast<std::size_t>(slot) * n;
        return w + static_cast<std::size_t>(run.start) * C;
    };
    for (int r = 0; r < ms.height - 1; ++r) fill(r);
    for (int y = 0; y < roi.height; ++y) {
        fill(y + ms.height - 1);
        // Every channel written: the runs combine straight into the output row.
        T* d = Row(dst, dstStep, y);
        T* out = Wr == C ? d : acc;
        if (runs.size() == 1) {
            const T* w = window(y + runs[0].row, runs[0]);
            std::copy(w, w + nOut, out);
        } else {
            RankRows<T, Op>(window(y + runs[0].row, runs[0]), window(y + runs[1].row, runs[1]), out, nOut);
            for (std::size_t t = 2; t < runs.size(); ++t) RankRows<T, Op>(out, window(y + runs[t].row, runs[t]), out, nOut);
        }
        if (Wr != C) {
            for (int x = 0; x < roi.width; ++x)
                for (int c = 0; c < Wr; ++c) d[x * C + c] = acc[x * C + c];
        }
    }
    status = ippStsNoErr;
    return true;
}

// op over the non-zero cells of a flat mask (not reflected): cell (i, j) brings
// src(x - anchor.x + i, y - anchor.y + j). A mask whose cells are all set is a
// rectangle and goes to RectRank; other integer masks go by their row runs
// (MaskRankByRuns); floats, and masks too large for the runs' ring, take one
// vectorised pass per set cell and row, in the mask's raster order (which decides
// which NaN or signed zero a float extreme keeps).
template <class T, int C, int Wr, class Op>
IppStatus MaskRank(const T* src, int srcStep, T* dst, int dstStep, IppiSize roi,
                   const Ipp8u* mask, IppiSize ms, IppiPoint anchor) {
    std::vector<std::ptrdiff_t> dx;
    std::vector<int> dy;
    const std::size_t cells = static_cast<std::size_t>(ms.width) * ms.height;
    for (int j = 0; j < ms.height; ++j)
        for (int i = 0; i < ms.width; ++i)
            if (mask[static_cast<std::size_t>(j) * ms.width + i] != 0) {
                dx.push_back(static_cast<std::ptrdiff_t>(i - anchor.x) * C);
                dy.push_back(j - anchor.y);
            }
    if (dx.size() == cells) return RectRank<T, C, Wr, Op>(src, srcStep, dst, dstStep, roi, ms, anchor);
    if constexpr (std::is_integral<T>::value) {
        IppStatus status = ippStsNoErr;
        if (!dx.empty() && MaskRankByRuns<T, C, Wr, Op>(src, srcStep, dst, dstStep, roi, mask, ms, anchor, status))
            return status;
    }
    const Op op;
    const std::size_t n = static_cast<std::size_t>(roi.width) * C;
    Scratch<T> accRow(n);
    if (!accRow.ok()) return ippStsNoMemErr;
    T* acc = accRow.get();
    for (int y = 0; y < roi.height; ++y) {
        std::fill(acc, acc + n, Op::template Identity<T>());
        for (std::size_t t = 0; t < dx.size(); ++t) {
            const T* s = Row(src, srcStep, y + dy[t]) + dx[t];
            for (std::size_t i = 0; i < n; ++i) acc[i] = op(acc[i], s[i]);
        }
        T* d = Row(dst, dstStep, y);
        for (int x = 0; x < roi.width; ++x)
            for (int c = 0; c < Wr; ++c) d[x * C + c] = acc[x * C + c];
    }
    return ippStsNoErr;
}

}  // namespace krt::ipp::flt

#endif  // KRT_IPP_MINMAX_KERNELS_H

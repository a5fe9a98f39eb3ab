// Canny edges from given derivatives: magnitude, non-maximum suppression along the
// gradient rounded to four axes, and hysteresis on bit rows. The magnitude and the
// suppression run row by row in vector rows (canny_kernels.h), in bands of rows over the
// layer's threads, and give two bit planes: the candidates (the pixels kept above the
// low threshold) and the edges (at first the candidates above the high threshold). The
// hysteresis makes edges of the candidates 8-connected to an edge: inside each band by
// sweeps down and up its rows, 64 pixels to a word, then across the band borders by a
// growth from a stack on the calling thread. The edges are those of the whole image's
// hysteresis (the one closure of the edges under connected candidates), whatever the
// bands and the thread count.
//
// Work buffer layout (for a w x h region; a plane row is nw = ceil(w / 64) words between
// two zero words, and each plane has a zero row above and below the region, so the
// neighbours of border pixels need no test):
//   magnitude   float  3 (w + 2) per band   the band's rows above, at and below the
//                                           one suppressed, outside ring 0
//   band rows   u64    3 (nw + 2) per band  a sweep's seeds of one row; the edges of
//                                           the rows next to the band, as the merge
//                                           over the borders last read them
//   candidates  u64    (nw + 2) (h + 2)
//   edges       u64    (nw + 2) (h + 2)
//   stack       u32    w h                  pixels (y w + x) to grow from
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bands.h"
#include "canny_kernels.h"
#include "ipp_internal.h"

namespace krt::ipp {
namespace {

using Word = std::uint64_t;

// Rows of a band: the magnitude, the suppression and the hysteresis inside the band
// run band by band over the layer's threads, four bands for each thread (as few as let
// the others take a late thread's share: the merge grows with the borders), of 16 to 64
// rows (a band's rows are the bits of a word).
constexpr int kCannyFewestRows = 16;
constexpr int kCannyMostRows = 64;

int CannyBandRows(int height, int threads) {
    const int rows = (height + 4 * threads - 1) / (4 * threads);
    return std::max(kCannyFewestRows, std::min(kCannyMostRows, rows));
}

// Sweeps over a band's rows before the rest of its hysteresis grows from a stack.
constexpr int kCannySweeps = 6;

// Rounds of the parallel merge over the band borders before the rest grows on the
// calling thread.
constexpr int kCannyMergeRounds = 16;

struct CannyLayout {
    std::int64_t rowWords;  // nw + 2
    std::int64_t magBytes, seedBytes, planeBytes, stackBytes, total;
};

CannyLayout Layout(IppiSize roi) {
    // Room for the most bands.
    const std::int64_t bands = (static_cast<std::int64_t>(roi.height) + kCannyFewestRows - 1) / kCannyFewestRows;
    CannyLayout l;
    l.rowWords = (static_cast<std::int64_t>(roi.width) + 63) / 64 + 2;
    l.magBytes = static_cast<std::int64_t>(
        AlignUp(static_cast<std::size_t>(bands * 3 * (roi.width + 2)) * sizeof(float)));
    l.seedBytes =
        static_cast<std::int64_t>(AlignUp(static_cast<std::size_t>(bands * 3 * l.rowWords) * sizeof(Word)));
    l.planeBytes = static_cast<std::int64_t>(
        AlignUp(static_cast<std::size_t>(l.rowWords * (roi.height + 2)) * sizeof(Word)));
    l.stackBytes = static_cast<std::int64_t>(AlignUp(
        static_cast<std::size_t>(roi.width) * static_cast<std::size_t>(roi.height) * sizeof(std::uint32_t)));
    // kAlignment extra bytes let a caller's unaligned buffer be aligned inside.
    l.total = l.magBytes + l.seedBytes + 2 * l.planeBytes + l.stackBytes + static_cast<std::int64_t>(kAlignment);
    return l;
}

// The candidates below seeds within runs of p (seeds in p): each step doubles the
// length of the runs it crosses.
inline Word FillDown(Word p, Word g) {
    g |= p & (g >> 1);
    p &= p >> 1;
    g |= p & (g >> 2);
    p &= p >> 2;
    g |= p & (g >> 4);
    p &= p >> 4;
    g |= p & (g >> 8);
    p &= p >> 8;
    g |= p & (g >> 16);
    p &= p >> 16;
    g |= p & (g >> 32);
    return g;
}

// Every run of candidates of a bit row c (words 1 .. nw) that holds a bit of seeds
// (candidates, all in words lo .. hi; no edges of e but in runs without edges, so not in
// the runs of e's edges) becomes edges in e; returns whether e changed. The runs fill
// upwards from their seeds by the carry of the seeds added to c (a sum's carry runs
// through the candidates above a seed and stops at the first pixel that is none), across
// the words by the carry out of each, then downwards word by word from the last. The
// seeds from word lo on are overwritten.
bool FillRuns(const Word* c, Word* seeds, Word* e, int lo, int hi, int nw) {
    Word carry = 0;
    int i = lo;
    for (; i <= hi || (carry != 0 && i <= nw); ++i) {
        const Word ci = c[i], si = i <= hi ? seeds[i] : 0;
        Word sum = 0;
        const bool first = __builtin_add_overflow(ci, si, &sum);
        const bool second = __builtin_add_overflow(sum, carry, &sum);
        carry = first || second ? 1 : 0;
        seeds[i] = ((sum ^ ci) | si) & ci;
    }
    Word any = 0;
    Word in = 0;  // bit 63: the run goes on in the word after
    for (--i; i >= lo || (in != 0 && i >= 1); --i) {
        const Word ci = c[i];
        Word g = (i >= lo ? seeds[i] : 0) | (in & ci);
        if ((ci & ~g & (g >> 1)) != 0) g = FillDown(ci, g);
        in = g << 63;
        any |= g;
        e[i] |= g;
    }
    return any != 0;
}

// Bits 0 .. nw + 1 of a row's neighbourhood: the pixels 8-connected to a bit of the rows
// above (up) and below (down), or the same pixels, at word i.
inline Word Touching(const Word* up, const Word* down, int i) {
    const Word n = up[i] | down[i];
    return n | (n << 1) | (n >> 1) | ((up[i - 1] | down[i - 1]) >> 63) | ((up[i + 1] | down[i + 1]) << 63);
}

// One row of a sweep: the runs of candidates c that touch an edge of the rows above (up)
// or below (down) become edges of e (whose runs are already filled); returns whether e
// changed.
bool SweepRow(const Word* up, const Word* down, const Word* c, Word* e, Word* seeds, int nw) {
    // The seeds in a loop of word operations alone (it runs in vectors), then where
    // they lie.
    Word any = 0;
    for (int i = 1; i <= nw; ++i) {
        const Word t = c[i] & ~e[i] & Touching(up, down, i);
        seeds[i] = t;
        any |= t;
    }
    if (any == 0) return false;
    int lo = 1, hi = nw;
    while (seeds[lo] == 0) ++lo;
    while (seeds[hi] == 0) --hi;
    return FillRuns(c, seeds, e, lo, hi, nw);
}

// The candidates of row y that are no edges but touch one (of the row itself, up or
// down) become edges and go onto the stack as y w + x; returns the new top.
int SeedRow(const Word* up, const Word* down, const Word* c, Word* e, int nw, int y, int w, std::uint32_t* stack,
            int top) {
    for (int i = 1; i <= nw; ++i) {
        const Word n = Touching(up, down, i) | e[i] | (e[i] << 1) | (e[i] >> 1) | (e[i - 1] >> 63) | (e[i + 1] << 63);
        Word t = c[i] & ~e[i] & n;
        e[i] |= t;
        const std::uint32_t base = static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(w) +
                                   static_cast<std::uint32_t>(i - 1) * 64u;
        while (t != 0) {
            stack[top++] = base + static_cast<std::uint32_t>(__builtin_ctzll(t));
            t &= t - 1;
        }
    }
    return top;
}

// The bits of the pixels x - 1, x and x + 1 of a plane row (pixel x - 1 at bit x + 63,
// word 0 being the zero word before the row) at bits 0, 1 and 2.
inline unsigned Triple(const Word* r, int x) {
    const int bit = x + 63, i = bit >> 6, s = bit & 63;
    Word v = r[i] >> s;
    if (s > 61) v |= r[i + 1] << (64 - s);
    return static_cast<unsigned>(v & 7u);
}

// The planes of a call: row y (-1 .. h) of a plane at plane + (y + 1) rs.
struct CannyPlanes {
    Word* candidates;
    Word* edges;
    std::ptrdiff_t rs;
    int nw, w;
    Word* C(int y) const { return candidates + static_cast<std::ptrdiff_t>(y + 1) * rs; }
    Word* E(int y) const { return edges + static_cast<std::ptrdiff_t>(y + 1) * rs; }
};

// Grows the edges from the top pixels on the stack (edges already) through the
// candidates 8-connected to them in rows [r0, r1); each pixel that becomes an edge goes
// onto the stack (so at most once).
void Grow(const CannyPlanes& pl, int r0, int r1, std::uint32_t* stack, int top) {
    const int w = pl.w;
    while (top > 0) {
        const std::uint32_t p = stack[--top];
        const int y = static_cast<int>(p / static_cast<std::uint32_t>(w));
        const int x = static_cast<int>(p - static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(w));
        for (int yy = std::max(r0, y - 1); yy <= std::min(r1 - 1, y + 1); ++yy) {
            Word* e = pl.E(yy);
            unsigned m = Triple(pl.C(yy), x) & ~Triple(e, x);
            while (m != 0) {
                const int xx = x - 1 + __builtin_ctz(m);
                m &= m - 1;
                e[1 + xx / 64] |= Word{1} << (xx % 64);
                stack[top++] = static_cast<std::uint32_t>(yy) * static_cast<std::uint32_t>(w) +
                               static_cast<std::uint32_t>(xx);
            }
        }
    }
}


// Whether a candidate of a row (c, e) that is no edge touches an edge of the row across.
bool TouchesAcross(const Word* across, const Word* c, const Word* e, int nw) {
    Word any = 0;
    for (int i = 1; i <= nw; ++i) {
        const Word n = across[i] | (across[i] << 1) | (across[i] >> 1) | (across[i - 1] >> 63) | (across[i + 1] << 63);
        any |= c[i] & ~e[i] & n;
    }
    return any != 0;
}

// The hysteresis inside rows [y0, y1) (at most 64), the edges of the rows next to them
// given as above and below (fixed): sweeps down and up the rows visit the rows whose
// neighbours changed since their last visit (bit y - y0 of dirty at first) until none is
// left, and after kCannySweeps the rest grows from the stack (own: room for the rows'
// pixels). Every row's runs must be filled already. Returns whether an edge was added.
bool Settle(const CannyPlanes& pl, int y0, int y1, const Word* above, const Word* below, Word dirty, Word* seeds,
            std::uint32_t* own) {
    const int nw = pl.nw, rows = y1 - y0;
    bool grew = false;
    // The first sweep runs down when the first row is to be visited, else up.
    const int first = (dirty & 1) != 0 ? 0 : 1;
    for (int sweep = first; sweep < first + kCannySweeps && dirty != 0; ++sweep) {
        for (int i = 0; i < rows; ++i) {
            const int r = sweep % 2 == 0 ? i : rows - 1 - i;
            if (((dirty >> r) & 1) == 0) continue;
            dirty &= ~(Word{1} << r);
            const int y = y0 + r;
            if (!SweepRow(y > y0 ? pl.E(y - 1) : above, y + 1 < y1 ? pl.E(y + 1) : below, pl.C(y), pl.E(y), seeds,
                          nw))
                continue;
            grew = true;
            if (r > 0) dirty |= Word{1} << (r - 1);
            if (r + 1 < rows) dirty |= Word{1} << (r + 1);
        }
    }
    if (dirty == 0) return grew;
    // Only the rows still to be visited can hold a candidate next to an edge: every
    // other row was settled against its neighbours as they stand.
    int top = 0;
    for (; dirty != 0; dirty &= dirty - 1) {
        const int y = y0 + __builtin_ctzll(dirty);
        top = SeedRow(y > y0 ? pl.E(y - 1) : above, y + 1 < y1 ? pl.E(y + 1) : below, pl.C(y), pl.E(y), nw, y, pl.w,
                      own, top);
    }
    Grow(pl, y0, y1, own, top);
    return true;
}

}  // namespace
}  // namespace krt::ipp

extern "C" IppStatus ippiCannyGetSize(IppiSize roiSize, int* bufferSize) {
    if (bufferSize == nullptr) return ippStsNullPtrErr;
    if (roiSize.width <= 0 || roiSize.height <= 0) return ippStsSizeErr;
    const krt::ipp::CannyLayout l = krt::ipp::Layout(roiSize);
    if (l.total > INT32_MAX) return ippStsSizeErr;
    *bufferSize = static_cast<int>(l.total);
    return ippStsNoErr;
}

extern "C" IppStatus ippiCanny_32f8u_C1R(Ipp32f* pSrcDx, int srcDxStep, Ipp32f* pSrcDy,
                                         int srcDyStep, Ipp8u* pDstEdges, int dstEdgeStep,
                                         IppiSize roiSize, Ipp32f lowThresh, Ipp32f highThresh,
                                         Ipp8u* pBuffer) {
    using namespace krt::ipp;
    if (pSrcDx == nullptr || pSrcDy == nullptr || pDstEdges == nullptr || pBuffer == nullptr)
        return ippStsNullPtrErr;
    const int w = roiSize.width;
    const int h = roiSize.height;
    if (w <= 0 || h <= 0) return ippStsSizeErr;
    if (srcDxStep <= 0 || srcDyStep <= 0 || dstEdgeStep <= 0) return ippStsStepErr;
    if (!(lowThresh <= highThresh)) return ippStsBadArgErr;  // also NaN
    const CannyLayout l = Layout(roiSize);
    if (l.total > INT32_MAX) return ippStsSizeErr;

    unsigned char* base = AlignPtr(pBuffer);
    float* mag = reinterpret_cast<float*>(base);
    Word* seedRows = reinterpret_cast<Word*>(base + l.magBytes);
    CannyPlanes pl;
    pl.candidates = reinterpret_cast<Word*>(base + l.magBytes + l.seedBytes);
    pl.edges = reinterpret_cast<Word*>(base + l.magBytes + l.seedBytes + l.planeBytes);
    pl.rs = static_cast<std::ptrdiff_t>(l.rowWords);
    pl.nw = static_cast<int>(l.rowWords - 2);
    pl.w = w;
    std::uint32_t* stack = reinterpret_cast<std::uint32_t*>(base + l.magBytes + l.seedBytes + 2 * l.planeBytes);
    const int nw = pl.nw;
    const int pw = w + 2;
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr || threads < 1) threads = 1;
    const int bandRows = CannyBandRows(h, threads);
    const int bands = (h + bandRows - 1) / bandRows;
    const float* dxRows = pSrcDx;
    const float* dyRows = pSrcDy;

    // The planes' zero rows above and below the region; each band clears its rows' end
    // words.
    std::fill(pl.C(-1), pl.C(-1) + pl.rs, Word{0});
    std::fill(pl.E(-1), pl.E(-1) + pl.rs, Word{0});
    std::fill(pl.C(h), pl.C(h) + pl.rs, Word{0});
    std::fill(pl.E(h), pl.E(h) + pl.rs, Word{0});
    const Word* none = pl.E(-1);  // a row without edges

    // Each band: the magnitude of three rows at a time in its own part of the buffer,
    // non-maximum suppression and thresholds into the planes, the runs of each row filled
    // from its edges, then sweeps down and up the band (the rows of other bands count as
    // empty) until one changes nothing; a band that still changes after kCannySweeps
    // grows the rest from its own part of the stack.
    RunBands(bands, [&](int b) {
        const int y0 = b * bandRows, y1 = std::min(h, y0 + bandRows);
        // Magnitude of row y into m (readable one pixel left and right); 0 outside.
        auto magnitude = [&](float* m, int y) {
            m[0] = 0.0f;
            m[w + 1] = 0.0f;
            if (y < 0 || y >= h)
                std::fill(m + 1, m + 1 + w, 0.0f);
            else
                CannyMagnitudeRow(Row(dxRows, srcDxStep, y), Row(dyRows, srcDyStep, y), m + 1, w);
        };
        float* above = mag + static_cast<std::ptrdiff_t>(b) * 3 * pw;
        float* row = above + pw;
        float* below = row + pw;
        Word* seeds = seedRows + static_cast<std::ptrdiff_t>(b) * 3 * pl.rs;
        magnitude(above, y0 - 1);
        magnitude(row, y0);
        for (int y = y0; y < y1; ++y) {
            magnitude(below, y + 1);
            Word* c = pl.C(y);
            Word* e = pl.E(y);
            c[0] = c[nw + 1] = e[0] = e[nw + 1] = 0;
            CannySuppressRow(above + 1, row + 1, below + 1, Row(dxRows, srcDxStep, y), Row(dyRows, srcDyStep, y), w,
                             lowThresh, highThresh, c + 1, e + 1);
            // The runs of the row's candidates that hold an edge.
            std::copy(e + 1, e + 1 + nw, seeds + 1);
            std::fill(e + 1, e + 1 + nw, Word{0});
            FillRuns(c, seeds, e, 1, nw, nw);
            float* done = above;
            above = row;
            row = below;
            below = done;
        }
        const Word all = y1 - y0 == 64 ? ~Word{0} : (Word{1} << (y1 - y0)) - 1;
        Settle(pl, y0, y1, none, none, all, seeds, stack + static_cast<std::ptrdiff_t>(y0) * w);
    });

    // Merge over the band borders, in rounds. Between rounds the calling thread finds the
    // bands next to one that grew in the round before with a candidate of a border row
    // touching an edge across the border, and copies the rows next to them; in the round
    // those bands settle their rows again with the copies (on the pool when more than a
    // few, each writing its own rows only). When no band is found the edges are the whole
    // image's. Chains that cross borders many times finish on the calling thread.
    std::vector<char> grew(static_cast<std::size_t>(bands), 1);
    std::vector<int> fresh;
    std::vector<Word> dirty(static_cast<std::size_t>(bands), 0);
    bool merged = bands == 1;
    for (int round = 0; round < kCannyMergeRounds && !merged; ++round) {
        fresh.clear();
        for (int b = 0; b < bands; ++b) {
            const std::size_t i = static_cast<std::size_t>(b);
            const int y0 = b * bandRows, y1 = std::min(h, y0 + bandRows);
            Word d = 0;
            if (b > 0 && grew[i - 1] && TouchesAcross(pl.E(y0 - 1), pl.C(y0), pl.E(y0), nw)) d |= 1;
            if (b + 1 < bands && grew[i + 1] && TouchesAcross(pl.E(y1), pl.C(y1 - 1), pl.E(y1 - 1), nw))
                d |= Word{1} << (y1 - y0 - 1);
            dirty[i] = d;
            if (d != 0) fresh.push_back(b);
        }
        merged = fresh.empty();
        if (merged) break;
        for (int b : fresh) {
            Word* above = seedRows + (static_cast<std::ptrdiff_t>(b) * 3 + 1) * pl.rs;
            const int y0 = b * bandRows, y1 = std::min(h, y0 + bandRows);
            if (b > 0) std::copy(pl.E(y0 - 1), pl.E(y0 - 1) + pl.rs, above);
            if (b + 1 < bands) std::copy(pl.E(y1), pl.E(y1) + pl.rs, above + pl.rs);
        }
        std::fill(grew.begin(), grew.end(), 0);
        auto settle = [&](int k) {
            const int b = fresh[static_cast<std::size_t>(k)];
            const int y0 = b * bandRows, y1 = std::min(h, y0 + bandRows);
            Word* seeds = seedRows + static_cast<std::ptrdiff_t>(b) * 3 * pl.rs;
            grew[static_cast<std::size_t>(b)] =
                Settle(pl, y0, y1, b > 0 ? seeds + pl.rs : none, b + 1 < bands ? seeds + 2 * pl.rs : none,
                       dirty[static_cast<std::size_t>(b)], seeds, stack + static_cast<std::ptrdiff_t>(y0) * w);
        };
        const int count = static_cast<int>(fresh.size());
        if (count <= 2)
            for (int k = 0; k < count; ++k) settle(k);
        else
            RunBands(count, settle);
    }
    if (!merged) {
        // Every pixel enters the stack at most once (when it becomes an edge), so w x h
        // entries suffice.
        int top = 0;
        for (int b = 1; b < bands; ++b) {
            const int y = b * bandRows;
            top = SeedRow(pl.E(y - 2), pl.E(y), pl.C(y - 1), pl.E(y - 1), nw, y - 1, w, stack, top);
            top = SeedRow(pl.E(y - 1), pl.E(y + 1), pl.C(y), pl.E(y), nw, y, w, stack, top);
        }
        Grow(pl, 0, h, stack, top);
    }

    RunBands(bands, [&](int b) {
        const int y1 = std::min(h, (b + 1) * bandRows);
        for (int y = b * bandRows; y < y1; ++y) CannyEdgeBytesRow(pl.E(y) + 1, Row(pDstEdges, dstEdgeStep, y), w);
    });
    return ippStsNoErr;
}

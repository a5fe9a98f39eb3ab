// Canny edges from given derivatives: magnitude, non-maximum suppression along
// the gradient rounded to four axes, and hysteresis by an explicit stack. The
// magnitude and the suppression run row by row in vector rows (canny_kernels.h), in
// bands of rows over the layer's threads; the hysteresis grows the edges inside each
// band first, then across the band borders.
//
// Work buffer layout (for a w x h region; rows padded to w + 2, and the state to
// h + 2 rows, so the neighbours of border pixels need no test):
//   magnitude  float  3 (w + 2) per band   the band's rows above, at and below the
//                                          one suppressed, outside ring 0
//   state      byte   (w + 2) (h + 2)      0 none, 1 candidate (weak), 2 edge
//   stack      int    w h                  padded indices of edges to grow from
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bands.h"
#include "canny_kernels.h"
#include "ipp_internal.h"

namespace krt::ipp {
namespace {

// Rows of a band: the magnitude, the suppression and the first growth of the edges
// run band by band over the layer's threads.
constexpr int kCannyBandRows = 64;

struct CannyLayout {
    std::int64_t magBytes, stateBytes, stackBytes, total;
};

CannyLayout Layout(IppiSize roi) {
    const std::int64_t padded = static_cast<std::int64_t>(roi.width + 2) * (roi.height + 2);
    const std::int64_t bands = (static_cast<std::int64_t>(roi.height) + kCannyBandRows - 1) / kCannyBandRows;
    CannyLayout l;
    l.magBytes = static_cast<std::int64_t>(
        AlignUp(static_cast<std::size_t>(bands * 3 * (roi.width + 2)) * sizeof(float)));
    l.stateBytes = static_cast<std::int64_t>(AlignUp(static_cast<std::size_t>(padded)));
    l.stackBytes = static_cast<std::int64_t>(
        AlignUp(static_cast<std::size_t>(roi.width) * static_cast<std::size_t>(roi.height) * sizeof(int)));
    // kAlignment extra bytes let a caller's unaligned buffer be aligned inside.
    l.total = l.magBytes + l.stateBytes + l.stackBytes + static_cast<std::int64_t>(kAlignment);
    return l;
}

// Bit 0 of the bytes s[0], s[1], s[2] (a state is 1, a candidate, exactly when its
// bit 0 is set) at bits 0, 8 and 16.
inline unsigned CandidateTriple(const unsigned char* s) {
    return (static_cast<unsigned>(s[0]) | static_cast<unsigned>(s[1]) << 8 | static_cast<unsigned>(s[2]) << 16) &
           0x010101u;
}

// The candidates around the padded index p: bit 8 u + r for the neighbour at column
// offset u - 1 (u = 0, 1, 2) in row offset r - 1 (r = 0 above, 1 the row, 2 below).
inline unsigned Candidates(const unsigned char* st, std::ptrdiff_t p, std::ptrdiff_t stride) {
    return CandidateTriple(st + p - stride - 1) | CandidateTriple(st + p - 1) << 1 |
           CandidateTriple(st + p + stride - 1) << 2;
}

// The candidates of the mask around p become edges and go onto the stack at top, in
// the order of the bits; returns the new top. The stack runs upwards (kStep 1: entry i
// at stack[i]) or downwards (kStep -1: entry i at stack[-i]).
template <int kStep = 1>
inline int GrowFrom(unsigned char* st, std::ptrdiff_t p, std::ptrdiff_t stride, unsigned mask, int* stack,
                    int top) {
    while (mask != 0) {
        const int bit = __builtin_ctz(mask);
        mask &= mask - 1;
        const std::ptrdiff_t q = p + (bit & 7) * stride + (bit >> 3) - stride - 1;
        st[q] = 2;
        stack[kStep * top++] = static_cast<int>(q);
    }
    return top;
}

// Rounds of the parallel merge over the band borders before the rest grows on the
// calling thread.
constexpr int kCannyMergeRounds = 16;

// The first row of band b and the row after its last.
inline int BandFirst(int b) { return b * kCannyBandRows; }
inline int BandEnd(int b, int h) { return std::min(h, (b + 1) * kCannyBandRows); }

// The seeds of band b (rows [y0, y1) of bands) for a round of the merge: its candidates
// on its first row that touch an edge in the row above (b > 0) and on its last row that
// touch one in the row below (b < bands - 1), each once, as padded indices into seeds;
// returns their count. Reads only.
int BorderSeeds(const unsigned char* state, int pw, int w, int b, int y0, int y1, int bands, int* seeds) {
    int count = 0;
    auto scan = [&](int y, bool up, bool down) {
        const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y + 1) * pw;
        for (int x = 1; x <= w; ++x) {
            const std::ptrdiff_t p = row + x;
            if (state[p] != 1) continue;
            bool touch = false;
            if (up) touch = state[p - pw - 1] == 2 || state[p - pw] == 2 || state[p - pw + 1] == 2;
            if (down) touch = touch || state[p + pw - 1] == 2 || state[p + pw] == 2 || state[p + pw + 1] == 2;
            if (touch) seeds[count++] = static_cast<int>(p);
        }
    };
    const bool up = b > 0, down = b < bands - 1;
    if (y1 - y0 == 1) {
        scan(y0, up, down);
    } else {
        if (up) scan(y0, true, false);
        if (down) scan(y1 - 1, false, true);
    }
    return count;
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
    unsigned char* state = base + l.magBytes;
    int* stack = reinterpret_cast<int*>(base + l.magBytes + l.stateBytes);
    const int pw = w + 2;
    const int bands = (h + kCannyBandRows - 1) / kCannyBandRows;
    const float* dxRows = pSrcDx;
    const float* dyRows = pSrcDy;

    // The state's top and bottom rows of the ring; each band clears its rows' ends.
    for (int x = 0; x < pw; ++x) {
        state[x] = 0;
        state[static_cast<std::ptrdiff_t>(h + 1) * pw + x] = 0;
    }

    // The growth inside band b from the n edges at pile[0 .. n): candidates become
    // edges through neighbours in the band's rows only (the others wait for the merge).
    // Two stacks take turns, so that two chains of pixels grow at once (a pixel's
    // neighbours wait on the one before it in its chain, not on the other chain's): the
    // first from pile[0] up, the second from the band's last place down. Each pixel
    // enters at most once, so together they never hold more than the band's pixels.
    auto growInBand = [state, pw, h, w](int b, int* pile, int n) {
        // Padded indices of the band's first and last pixel; local copies, so that the
        // loop keeps them in registers.
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(BandFirst(b) + 1) * pw;
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(BandEnd(b, h) + 1) * pw - 1;
        unsigned char* const st = state;
        const std::ptrdiff_t stride = pw;
        int* const other = pile + static_cast<std::ptrdiff_t>(BandEnd(b, h) - BandFirst(b)) * w - 1;
        int m = 0;  // the second stack's entries, other[0], other[-1], ...
        auto mask = [st, first, last, stride](std::ptrdiff_t p) {
            const unsigned above = p >= first + stride ? CandidateTriple(st + p - stride - 1) : 0u;
            const unsigned below = p <= last - stride ? CandidateTriple(st + p + stride - 1) : 0u;
            return above | (CandidateTriple(st + p - 1) << 1) | (below << 2);
        };
        while (n > 0 || m > 0) {
            const std::ptrdiff_t p = n > 0 ? pile[--n] : -1;
            const std::ptrdiff_t q = m > 0 ? other[-(--m)] : (n > 0 ? pile[--n] : -1);
            if (p >= 0) n = GrowFrom(st, p, stride, mask(p), pile, n);
            if (q >= 0) m = GrowFrom<-1>(st, q, stride, mask(q), other, m);
        }
    };

    // Each band: the magnitude of three rows at a time in its own part of the buffer,
    // non-maximum suppression and thresholds, then hysteresis inside the band from the
    // edges found there (its own part of the stack: each pixel enters it at most once,
    // when it becomes an edge).
    RunBands(bands, [&](int b) {
        const int y0 = b * kCannyBandRows, y1 = std::min(h, y0 + kCannyBandRows);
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
        magnitude(above, y0 - 1);
        magnitude(row, y0);
        int* own = stack + static_cast<std::ptrdiff_t>(y0) * w;
        int top = 0;
        for (int y = y0; y < y1; ++y) {
            magnitude(below, y + 1);
            const std::ptrdiff_t rowBase = static_cast<std::ptrdiff_t>(y + 1) * pw + 1;
            state[rowBase - 1] = 0;
            state[rowBase + w] = 0;
            top = CannySuppressRow(above + 1, row + 1, below + 1, Row(dxRows, srcDxStep, y),
                                   Row(dyRows, srcDyStep, y), w, lowThresh, highThresh, state + rowBase, own, top,
                                   static_cast<int>(rowBase));
            float* done = above;
            above = row;
            row = below;
            below = done;
        }
        growInBand(b, own, top);
    });

    // Merge over the band borders, in rounds over the bands: each band takes as seeds
    // its candidates on its first and last rows that touch an edge across a border (read
    // while no band writes), then marks them and grows from them inside its rows (while
    // no band reads another's rows). When a round finds no seed, no candidate touches an
    // edge anywhere: the edges are those of the whole image's hysteresis, whatever the
    // thread count. Chains that cross borders many times finish on the calling thread.
    // A band can find new seeds only next to a band that grew in the round before; on
    // one thread the calling thread's merge below does it all at once.
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr) threads = 1;
    std::vector<int> seeds(static_cast<std::size_t>(bands), 0);
    std::vector<char> grew(static_cast<std::size_t>(bands), 1);
    bool merged = bands == 1;
    for (int round = 0; round < kCannyMergeRounds && !merged && threads > 1; ++round) {
        RunBands(bands, [&](int b) {
            const std::size_t i = static_cast<std::size_t>(b);
            const bool near = (b > 0 && grew[i - 1]) || (b + 1 < bands && grew[i + 1]);
            seeds[i] = near ? BorderSeeds(state, pw, w, b, BandFirst(b), BandEnd(b, h), bands,
                                          stack + static_cast<std::ptrdiff_t>(BandFirst(b)) * w)
                            : 0;
        });
        merged = std::all_of(seeds.begin(), seeds.end(), [](int n) { return n == 0; });
        if (merged) break;
        RunBands(bands, [&](int b) {
            int* own = stack + static_cast<std::ptrdiff_t>(BandFirst(b)) * w;
            int n = 0;
            for (int i = 0; i < seeds[static_cast<std::size_t>(b)]; ++i) {
                const int q = own[i];
                if (state[q] == 1) {
                    state[q] = 2;
                    own[n++] = q;
                }
            }
            grew[static_cast<std::size_t>(b)] = n > 0;
            growInBand(b, own, n);
        });
    }
    if (!merged) {
        // Every pixel enters the stack at most once (when it becomes an edge), so w x h
        // entries suffice.
        int top = 0;
        auto mark = [&](std::ptrdiff_t q) {
            if (state[q] == 1) {
                state[q] = 2;
                stack[top++] = static_cast<int>(q);
            }
        };
        for (int b = 1; b < bands; ++b) {
            // Padded rows of the last row above the border and the first below it.
            const std::ptrdiff_t upper = static_cast<std::ptrdiff_t>(b) * kCannyBandRows * pw;
            const std::ptrdiff_t lower = upper + pw;
            for (int x = 1; x <= w; ++x) {
                if (state[upper + x] == 2)
                    for (int u = -1; u <= 1; ++u) mark(lower + x + u);
                if (state[lower + x] == 2)
                    for (int u = -1; u <= 1; ++u) mark(upper + x + u);
            }
        }
        while (top > 0) {
            const std::ptrdiff_t p = stack[--top];
            top = GrowFrom(state, p, pw, Candidates(state, p, pw), stack, top);
        }
    }

    RunBands(bands, [&](int b) {
        // Local copies and unshared rows, so that the byte stores leave the width in a
        // register and the loop runs in vectors.
        const int width = w;
        const int y1 = std::min(h, (b + 1) * kCannyBandRows);
        for (int y = b * kCannyBandRows; y < y1; ++y) {
            unsigned char* __restrict e = Row(pDstEdges, dstEdgeStep, y);
            const unsigned char* __restrict s = state + static_cast<std::ptrdiff_t>(y + 1) * pw + 1;
            for (int x = 0; x < width; ++x) e[x] = s[x] == 2 ? 255 : 0;
        }
    });
    return ippStsNoErr;
}

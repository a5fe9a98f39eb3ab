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
// the order of the bits; returns the new top.
inline int GrowFrom(unsigned char* st, std::ptrdiff_t p, std::ptrdiff_t stride, unsigned mask, int* stack,
                    int top) {
    while (mask != 0) {
        const int bit = __builtin_ctz(mask);
        mask &= mask - 1;
        const std::ptrdiff_t q = p + (bit & 7) * stride + (bit >> 3) - stride - 1;
        st[q] = 2;
        stack[top++] = static_cast<int>(q);
    }
    return top;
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
        // Padded indices of the band's first and last pixel: neighbours outside
        // [first, last] lie in other bands (or the ring) and wait for the merge.
        const std::ptrdiff_t first = static_cast<std::ptrdiff_t>(y0 + 1) * pw;
        const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(y1 + 1) * pw - 1;
        // Local copies, so that the loop keeps them in registers.
        unsigned char* const st = state;
        int* const pile = own;
        const std::ptrdiff_t stride = pw;
        int n = top;
        while (n > 0) {
            const std::ptrdiff_t p = pile[--n];
            // The candidates among the neighbours in rows of the band only.
            const unsigned above = p >= first + stride ? CandidateTriple(st + p - stride - 1) : 0u;
            const unsigned below = p <= last - stride ? CandidateTriple(st + p + stride - 1) : 0u;
            n = GrowFrom(st, p, stride, above | (CandidateTriple(st + p - 1) << 1) | (below << 2), pile, n);
        }
    });

    // Merge over the band borders: candidates next to an edge across a border become
    // edges, and the edges grow from them without regard to bands. Every pixel enters
    // the stack at most once (when it becomes an edge), so w x h entries suffice. The
    // edges are then those of the whole image's hysteresis, whatever the thread count.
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

// Labelling in two passes with a union-find of provisional labels.
//
// Pass 1 cuts the image into chunks of whole lines (runs along the first dimension) of
// a size fixed by the image alone and labels each chunk on the thread pool (RunRowBands):
// a set element joins the provisional labels of the set neighbours that come before it
// inside its chunk, or opens a new label. Every label is numbered after the position
// of the element that opened it, so labels grow with linear position across chunks as
// well; joining keeps the smaller label as root, which makes the root of a component
// the label of its first element in linear order. The chunk borders are joined
// afterwards, all at once on the pool, each join a compare-and-swap of a root's entry
// to a smaller root (so the roots are still the smallest labels); roots are then
// numbered 1, 2, ... in increasing order, which is the order of each component's first
// element (counted and numbered chunk by chunk on the pool), and pass 2 writes the
// final numbers, again chunk by chunk on the pool. Chunk boundaries never show in the
// result.
//
// Three scans share this frame:
// - 8-connected planes (the first two dimensions): blocks of 2 x 2 elements (two
//   elements of two successive lines), whose set elements are always connected, carry
//   one label each; a block looks at the block on its left and the three blocks of
//   the line pair before, each only through the elements that can touch it. Within a
//   line pair a block whose first element lies on the first line is numbered before
//   every block that starts on the second line (two ranges of numbers per pair), and a
//   block with an element on the first line that would only take the label of a block
//   starting on the second line opens a label of its own first, so that the order of
//   the numbers stays the order of the first elements.
// - 4-connected planes: one label per element, from the element above and the one
//   before on its line.
// - Any other connectivity: the mask's offsets before an element, element by element,
//   over a zero-framed copy of the image.
// The plane scans read each line through a zero-padded, 0/1 copy of it, so they need
// no tests at the ends of lines.
#include "Morphology/BwLabeln.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Memalloc.h"
#include "Morphology/MorphFrame.h"

namespace {

// Root of label l, halving the path on the way.
inline int LabelRoot(int* parent, int l) {
    while (parent[l] != l) {
        parent[l] = parent[parent[l]];
        l = parent[l];
    }
    return l;
}

// Joins the sets of a and b; returns the common root (the smaller of the two roots).
inline int LabelJoin(int* parent, int a, int b) {
    a = LabelRoot(parent, a);
    b = LabelRoot(parent, b);
    if (a < b) {
        parent[b] = a;
        return a;
    }
    parent[a] = b;
    return b;
}

// The same join for chunks joined at once on several threads (the borders between
// chunks): every link is one compare-and-swap of a root's entry to a smaller root, so a
// root's entry only ever decreases and a set's root is its smallest label whatever order
// the joins run in, the root LabelJoin gives.
inline int LabelRootShared(int* parent, int l) {
    for (;;) {
        const int p = std::atomic_ref<int>(parent[l]).load(std::memory_order_acquire);
        if (p == l) return l;
        l = p;
    }
}

inline void LabelJoinShared(int* parent, int a, int b) {
    for (;;) {
        a = LabelRootShared(parent, a);
        b = LabelRootShared(parent, b);
        if (a == b) return;
        if (a > b) std::swap(a, b);
        int expected = b;
        if (std::atomic_ref<int>(parent[b]).compare_exchange_strong(expected, a, std::memory_order_acq_rel)) return;
    }
}

// One block of the general scan: runs [r0, r1) of the framed image. back / backR: the
// offsets of the neighbours that come before an element in linear order, in the
// framed image and in the dense label array. Neighbours before `lo` (the block's first
// framed element) belong to an earlier block or to the frame and are left to the
// border join. Returns the number of labels opened, numbered from base.
int LabelBlock(const MorphFrame& frame, size_t r0, size_t r1, const unsigned char* im, int* lab, int* parent,
               const std::vector<int>& back, const std::vector<int>& backR, int base) {
    const int len = frame.runLength;
    const int nb = static_cast<int>(back.size());
    const int* B = back.data();
    const int* BR = backR.data();
    const int lo = frame.runStarts[r0];
    int next = base;
    for (size_t r = r0; r < r1; ++r) {
        const int s = frame.runStarts[r];
        int* lr = lab + static_cast<long long>(r) * len;
        const unsigned char* m = im + s;
        for (int k = 0; k < len; ++k) {
            if (m[k] == 0) continue;
            int l = 0;
            for (int j = 0; j < nb; ++j) {
                if (s + k + B[j] < lo || m[k + B[j]] == 0) continue;
                const int lt = lr[k + BR[j]];
                if (l == 0)
                    l = lt;
                else if (lt != l)
                    l = LabelJoin(parent, l, lt);
            }
            if (l == 0) {
                l = next++;
                parent[l] = l;
            }
            lr[k] = l;
        }
    }
    return next - base;
}

// The offset in the dense region of a framed offset (one step of -1, 0 or 1 along
// each dimension: a framed step is at least three times the one below it, so the
// steps are recovered by rounding from the highest dimension down).
int RegionOffset(const MorphFrame& frame, int o) {
    long long region = 0, dense = 1;
    std::vector<long long> denseSteps(static_cast<size_t>(frame.dimsNum));
    for (int i = 0; i < frame.dimsNum; ++i) {
        denseSteps[static_cast<size_t>(i)] = dense;
        dense *= frame.sizes[static_cast<size_t>(i)];
    }
    long long rest = o;
    for (int i = frame.dimsNum - 1; i >= 0; --i) {
        const long long st = frame.steps[static_cast<size_t>(i)];
        const long long d = rest >= 0 ? (rest + st / 2) / st : -((-rest + st / 2) / st);
        rest -= d * st;
        region += d * denseSteps[static_cast<size_t>(i)];
    }
    return static_cast<int>(region);
}

// The final numbers of the labels of all chunks, on the pool: ranges(c, f) calls
// f(first, count) for every range of labels that chunk c opened, in increasing order,
// and the chunks' labels increase with c. Roots are numbered 1, 2, ... in increasing
// order (counted per chunk, then numbered from each chunk's offset); every other
// label then takes its root's number. Afterwards parent[l] holds minus the final
// number of every opened label, and parent[0] is 0. While the other labels are
// numbered, a label may be read by one chunk as it is written by another: both values
// lead to the same number, and each access is a single atomic one.
template <class Ranges>
int LabelNumberChunks(int* parent, int chunkCount, const Ranges& ranges) {
    std::vector<int> roots(static_cast<size_t>(chunkCount) + 1, 0);
    RunRowBands(chunkCount, 1, [&](int c, int) {
        int r = 0;
        ranges(c, [&](int first, int count) {
            for (int l = first; l < first + count; ++l) r += parent[l] == l;
        });
        roots[static_cast<size_t>(c) + 1] = r;
    });
    for (int c = 0; c < chunkCount; ++c) roots[static_cast<size_t>(c) + 1] += roots[static_cast<size_t>(c)];
    RunRowBands(chunkCount, 1, [&](int c, int) {
        int n = roots[static_cast<size_t>(c)];
        ranges(c, [&](int first, int count) {
            for (int l = first; l < first + count; ++l)
                if (parent[l] == l) parent[l] = -++n;
        });
    });
    RunRowBands(chunkCount, 1, [&](int c, int) {
        ranges(c, [&](int first, int count) {
            for (int l = first; l < first + count; ++l) {
                int v = std::atomic_ref<int>(parent[l]).load(std::memory_order_relaxed);
                if (v < 0) continue;
                while (v > 0) v = std::atomic_ref<int>(parent[v]).load(std::memory_order_relaxed);
                std::atomic_ref<int>(parent[l]).store(v, std::memory_order_relaxed);
            }
        });
    });
    parent[0] = 0;
    return roots[static_cast<size_t>(chunkCount)];
}

// A line as 0/1 bytes with zeros around it: out[0] and out[len + 1], out[len + 2]
// stand for the elements just outside the line, out[k + 1] for element k.
inline void LabelPadLine(const unsigned char* in, unsigned char* out, int len) {
    out[0] = 0;
    for (int k = 0; k < len; ++k) out[k + 1] = in[k] != 0;
    out[len + 1] = 0;
    out[len + 2] = 0;
}

// The chunks of whole lines that the plane scans label on their own: a fixed number of
// lines (even, at least 16, enough for 16K elements: enough chunks to keep every thread
// busy to the end), never across a plane.
struct LabelChunks {
    int len = 0, lines = 0, planes = 0;  // line length, lines per plane, planes
    int chunkLines = 0, perPlane = 0;
    LabelChunks(int len, int lines, int planes) : len(len), lines(lines), planes(planes) {
        long long c = std::max<long long>(16, (16384 + len - 1) / len);
        c += c % 2;
        chunkLines = static_cast<int>(std::min<long long>(c, lines + lines % 2));
        perPlane = (lines + chunkLines - 1) / chunkLines;
    }
    int Count() const { return planes * perPlane; }
    // Lines [first, last) of a chunk, as global line indices; whether it starts a plane.
    struct Lines {
        int first, last;
        bool planeStart;
    };
    Lines Span(int c) const {
        const int plane = c / perPlane, q = (c % perPlane) * chunkLines;
        return {plane * lines + q, plane * lines + std::min(lines, q + chunkLines), q == 0};
    }
};

// Pass 1 of the 8-connected plane scan over lines [first, last) of one plane (first at
// an even line of the plane): one label per 2 x 2 block into blockLab (nbi blocks per
// line pair, 0 for an empty block), counts of the two number ranges of each pair into
// opened (two ints per pair). pair0: the global index of the chunk's first pair.
void LabelChunk8(const std::vector<const unsigned char*>& in, int len, int first, int last, long long pair0,
                 int* blockLab, int* parent, int* opened, unsigned char* buffers, const unsigned char* zero,
                 const int* zeroLab) {
    const int nbi = (len + 1) / 2;
    const int stride = len + 3;
    const unsigned char* prev = zero + 1;
    const int* pl = zeroLab;
    int t = 0;
    for (int a = first; a < last; a += 2, ++t) {
        unsigned char* b0 = buffers + static_cast<size_t>((2 * t) % 3) * stride;
        unsigned char* b1 = buffers + static_cast<size_t>((2 * t + 1) % 3) * stride;
        LabelPadLine(in[a], b0, len);
        const unsigned char* r0 = b0 + 1;
        const unsigned char* r1 = zero + 1;
        if (a + 1 < last) {
            LabelPadLine(in[a + 1], b1, len);
            r1 = b1 + 1;
        }
        const long long pair = pair0 + t;
        int* lab = blockLab + pair * nbi;
        const int base = static_cast<int>(1 + static_cast<long long>(a) * nbi), baseB = base + nbi;
        int nextA = base, nextB = baseB;
        for (int i = 0, k = 0; i < nbi; ++i, k += 2) {
            const int x00 = r0[k], x10 = r0[k + 1], x01 = r1[k], x11 = r1[k + 1];
            if ((x00 | x10 | x01 | x11) == 0) {
                lab[i] = 0;
                continue;
            }
            const int top = x00 | x10;
            const int pP = x00 & prev[k - 1];
            const int pQ = top & (prev[k] | prev[k + 1]);
            const int pR = x10 & prev[k + 2];
            const int pS = (x00 | x01) & (r0[k - 1] | r1[k - 1]);
            // The neighbours' labels (0 where not connected), chosen without branches;
            // the label lines have a zero entry before and after them.
            const int lp = pl[i - 1] & -pP, lq = pl[i] & -pQ, lr = pl[i + 1] & -pR, ls = lab[i - 1] & -pS;
            int l = lq != 0 ? lq : lp;
            l = l != 0 ? l : lr;
            l = l != 0 ? l : ls;
            // Joins still to make: the block before and the one above are joined already
            // when prev[k] is set; the block above and the one after it when prev[k + 1]
            // is.
            const int jp = lp & -(pQ & (prev[k] ^ 1));
            const int jr = lr & -((pQ | pP) & ((pQ & prev[k + 1]) ^ 1));
            const int js = ls;
            if ((jp != 0 && jp != l) | (jr != 0 && jr != l) | (js != 0 && js != l)) {
                if (jp != 0 && jp != l) l = LabelJoin(parent, l, jp);
                if (jr != 0 && jr != l) l = LabelJoin(parent, l, jr);
                if (js != 0 && js != l) l = LabelJoin(parent, l, js);
            }
            if (l == 0) {
                l = top ? nextA++ : nextB++;
                parent[l] = l;
            } else if (top && l >= baseB) {
                // Only the block on the left, which starts on the second line: this
                // block's first element comes before it.
                const int o = nextA++;
                parent[o] = o;
                l = LabelJoin(parent, o, l);
            }
            lab[i] = l;
        }
        opened[2 * pair] = nextA - base;
        opened[2 * pair + 1] = nextB - baseB;
        prev = r1;
        pl = lab;
    }
    // The chunk's first and last pairs meet the chunks around it: their blocks take the
    // roots of their labels inside the chunk (which stand for the same components), so
    // that the border joins, on other threads, start from roots.
    const int pairsHere = t;
    for (int q : {0, pairsHere - 1}) {
        int* lab = blockLab + (pair0 + q) * nbi;
        for (int i = 0; i < nbi; ++i)
            if (lab[i] != 0) lab[i] = LabelRoot(parent, lab[i]);
        if (pairsHere == 1) break;
    }
}

// Pass 1 of the 4-connected plane scan over lines [first, last): one label per set
// element into lab (dense, len per line), numbered from 1 + first len. Returns the
// number of labels opened.
int LabelChunk4(const std::vector<const unsigned char*>& in, int len, int first, int last, int* lab, int* parent,
                unsigned char* buffers, const unsigned char* zero) {
    const int stride = len + 3;
    const int base = static_cast<int>(1 + static_cast<long long>(first) * len);
    int next = base;
    const unsigned char* prev = zero + 1;
    const int* pl = nullptr;
    for (int a = first; a < last; ++a) {
        unsigned char* b = buffers + static_cast<size_t>((a - first) % 2) * stride;
        LabelPadLine(in[a], b, len);
        const unsigned char* m = b + 1;
        int* lr = lab + static_cast<long long>(a) * len;
        for (int k = 0; k < len; ++k) {
            if (m[k] == 0) continue;
            int l;
            if (prev[k]) {
                l = pl[k];
                // Left and above are joined already through the element above-left.
                if (m[k - 1] && !prev[k - 1] && lr[k - 1] != l) l = LabelJoin(parent, l, lr[k - 1]);
            } else if (m[k - 1]) {
                l = lr[k - 1];
            } else {
                l = next++;
                parent[l] = l;
            }
            lr[k] = l;
        }
        prev = m;
        pl = lr;
    }
    return next - base;
}

// Line t of pass 2: element k takes the final number fl[k / 2] of its block where it is
// set, 0 elsewhere. Double lines go four blocks at a time in vectors (the numbers
// converted exactly, as one by one), stored past the caches when stream is set and the
// line is 16-byte aligned.
template <class TL>
void LabelSpreadLine(const int* fl, const unsigned char* m, TL* d, int len, bool stream) {
    int k = 0;
    if constexpr (std::is_same_v<TL, double>) {
        const __m128i zero = _mm_setzero_si128();
        const bool aligned = stream && reinterpret_cast<std::uintptr_t>(d) % 16 == 0;
        for (; k + 8 <= len; k += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(fl + (k >> 1)));
            const __m128i z = _mm_cmpeq_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + k)), zero);
            const __m128i z16 = _mm_unpacklo_epi8(z, z);
            const __m128i lo = _mm_andnot_si128(_mm_unpacklo_epi16(z16, z16), _mm_unpacklo_epi32(v, v));
            const __m128i hi = _mm_andnot_si128(_mm_unpackhi_epi16(z16, z16), _mm_unpackhi_epi32(v, v));
            const __m128d d0 = _mm_cvtepi32_pd(lo), d1 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(lo, lo));
            const __m128d d2 = _mm_cvtepi32_pd(hi), d3 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(hi, hi));
            if (aligned) {
                _mm_stream_pd(d + k, d0);
                _mm_stream_pd(d + k + 2, d1);
                _mm_stream_pd(d + k + 4, d2);
                _mm_stream_pd(d + k + 6, d3);
            } else {
                _mm_storeu_pd(d + k, d0);
                _mm_storeu_pd(d + k + 2, d1);
                _mm_storeu_pd(d + k + 4, d2);
                _mm_storeu_pd(d + k + 6, d3);
            }
        }
    }
    for (; k + 1 < len; k += 2) {
        const int v = fl[k >> 1];
        d[k] = static_cast<TL>(v & -static_cast<int>(m[k] != 0));
        d[k + 1] = static_cast<TL>(v & -static_cast<int>(m[k + 1] != 0));
    }
    if (k < len) d[k] = static_cast<TL>(fl[k >> 1] & -static_cast<int>(m[k] != 0));
}

// Whether element k of a line is set, false outside the line.
inline bool LabelSet(const unsigned char* line, int len, int k) { return k >= 0 && k < len && line[k] != 0; }

// The provisional labels of count elements: the label image itself when its runs of
// len elements (runs of them) lie one after another in one int array, else a work
// array held in own.
template <class TL>
int* ProvisionalLabels(const std::vector<TL*>& out, size_t runs, int len, long long count, IppsBlock<int>& own) {
    bool dense = out.size() == runs;
    for (size_t r = 1; dense && r < runs; ++r) dense = out[r] == out[0] + static_cast<long long>(r) * len;
    if constexpr (std::is_same_v<TL, int>) {
        if (dense) return out[0];
    }
    own = IppsAllocate<int>(count);
    return own.get();
}

template <class TL>
int BwLabelPlanes(const ArrayNT<unsigned char>& bw, ArrayNT<TL>& labels, int code) {
    std::vector<int> sizes = RegionSizes(bw);
    {
        std::vector<int> a = sizes, b = RegionSizes(labels);
        while (a.size() > 1 && a.back() == 1) a.pop_back();
        while (b.size() > 1 && b.back() == 1) b.pop_back();
        Exception::Verify(a == b, "Sizes mismatch", __FILE__, __LINE__, 0);
    }
    Exception::Verify(sizes.size() >= 2, "Dimension mismatch", __FILE__, __LINE__, 0);
    long long planes = 1;
    for (size_t d = 2; d < sizes.size(); ++d) planes *= sizes[d];
    const int len = sizes[0], lines = sizes[1];
    if (len == 0 || lines == 0 || planes == 0) return 0;
    ArrayNT<unsigned char> source = bw;  // shares the buffer; only read
    std::vector<unsigned char*> runs;
    FrameRuns(source, runs);
    const std::vector<const unsigned char*> in(runs.begin(), runs.end());
    std::vector<TL*> out;
    FrameRuns(labels, out);
    const long long allLines = static_cast<long long>(in.size());
    const LabelChunks chunks(len, lines, static_cast<int>(planes));
    const int chunkCount = chunks.Count();
    const int stride = len + 3;
    const IppsBlock<unsigned char> zeroBlock = IppsAllocate<unsigned char>(stride);
    std::memset(zeroBlock.get(), 0, static_cast<size_t>(stride));
    const unsigned char* zero = zeroBlock.get();
    const IppsBlock<unsigned char> bufferBlock = IppsAllocate<unsigned char>(3LL * stride * chunkCount);
    auto buffers = [&](int c) { return bufferBlock.get() + 3LL * stride * c; };
    int n = 0;

    if (code == 8) {
        const int nbi = (len + 1) / 2;
        const long long pairsPerPlane = (lines + 1) / 2;
        const long long pairs = pairsPerPlane * planes;
        // The block labels, one line of nbi per pair, with a zero entry before the first
        // line and after the last (read, masked, at the ends of lines); a zero line
        // stands for the pair before a chunk.
        const IppsBlock<int> blockLabBlock = IppsAllocate<int>(pairs * nbi + 2);
        int* const blockLabStart = blockLabBlock.get() + 1;
        blockLabStart[-1] = 0;
        blockLabStart[pairs * nbi] = 0;
        const IppsBlock<int> zeroLabBlock = IppsAllocate<int>(nbi + 2);
        std::memset(zeroLabBlock.get(), 0, sizeof(int) * static_cast<size_t>(nbi + 2));
        const int* const zeroLab = zeroLabBlock.get() + 1;
        struct {
            int* p;
            int* get() const { return p; }
        } blockLab{blockLabStart};
        const IppsBlock<int> parentBlock = IppsAllocate<int>(1 + allLines * nbi);
        const IppsBlock<int> openedBlock = IppsAllocate<int>(2 * pairs);
        int* parent = parentBlock.get();
        int* opened = openedBlock.get();
        auto pairOf = [&](int line) { return (line / lines) * pairsPerPlane + (line % lines) / 2; };
        RunRowBands(chunkCount, 1, [&](int c, int) {
            const auto [first, last, planeStart] = chunks.Span(c);
            LabelChunk8(in, len, first, last, pairOf(first), blockLab.get(), parent, opened, buffers(c), zero, zeroLab);
        });
        // The first pair of a chunk inside a plane and the last pair of the chunk before,
        // every border at once on the pool.
        RunRowBands(chunkCount, 1, [&](int c, int) {
            const auto [first, last, planeStart] = chunks.Span(c);
            if (planeStart) return;
            const unsigned char* prev = in[first - 1];
            const unsigned char* r0 = in[first];
            const int* lab = blockLab.get() + pairOf(first) * nbi;
            const int* pl = lab - nbi;
            for (int i = 0, k = 0; i < nbi; ++i, k += 2) {
                const bool x00 = LabelSet(r0, len, k), x10 = LabelSet(r0, len, k + 1);
                if (!x00 && !x10) continue;
                // The block above-left is joined to the one above already when prev[k]
                // is set, the block above-right when prev[k + 1] is.
                const bool q0 = LabelSet(prev, len, k), q1 = LabelSet(prev, len, k + 1);
                if (q0 || q1) LabelJoinShared(parent, lab[i], pl[i]);
                if (x00 && !q0 && LabelSet(prev, len, k - 1)) LabelJoinShared(parent, lab[i], pl[i - 1]);
                if (x10 && !q1 && LabelSet(prev, len, k + 2)) LabelJoinShared(parent, lab[i], pl[i + 1]);
            }
        });
        n = LabelNumberChunks(parent, chunkCount, [&](int c, const auto& f) {
            const auto [first, last, planeStart] = chunks.Span(c);
            for (int a = first; a < last; a += 2) {
                const long long p = pairOf(a);
                const int base = static_cast<int>(1 + static_cast<long long>(a) * nbi);
                f(base, opened[2 * p]);
                f(base + nbi, opened[2 * p + 1]);
            }
        });
        // Pass 2: each pair's final block numbers first (one look-up per block), then
        // every element takes its block's number where it is set, without a branch.
        const IppsBlock<int> finalBlock = IppsAllocate<int>(static_cast<long long>(chunkCount) * nbi);
        // A label image larger than the caches is stored past them.
        const bool stream = std::is_same_v<TL, double> && allLines * len * static_cast<long long>(sizeof(TL)) >= (4LL << 20);
        RunRowBands(chunkCount, 1, [&](int c, int) {
            const auto [first, last, planeStart] = chunks.Span(c);
            int* fl = finalBlock.get() + static_cast<long long>(c) * nbi;
            for (int a = first; a < last; a += 2) {
                const int* lab = blockLab.get() + pairOf(a) * nbi;
                for (int i = 0; i < nbi; ++i) fl[i] = -parent[lab[i]];
                for (int t = a; t < last && t < a + 2; ++t) LabelSpreadLine(fl, in[t], out[t], len, stream);
            }
            if (stream) _mm_sfence();
        });
        return n;
    }

    // 4-connected: the provisional labels in the label image itself when it is a dense
    // int array, else in a work array.
    const long long count = allLines * len;
    IppsBlock<int> own;
    int* L = ProvisionalLabels(out, out.size(), len, count, own);
    const IppsBlock<int> parentBlock = IppsAllocate<int>(count + 1);
    int* parent = parentBlock.get();
    std::vector<int> opened(static_cast<size_t>(chunkCount), 0);
    RunRowBands(chunkCount, 1, [&](int c, int) {
        const auto [first, last, planeStart] = chunks.Span(c);
        opened[static_cast<size_t>(c)] = LabelChunk4(in, len, first, last, L, parent, buffers(c), zero);
    });
    RunRowBands(chunkCount, 1, [&](int c, int) {
        const auto [first, last, planeStart] = chunks.Span(c);
        if (planeStart) return;
        const unsigned char* prev = in[first - 1];
        const unsigned char* m = in[first];
        const int* lr = L + static_cast<long long>(first) * len;
        for (int k = 0; k < len; ++k)
            if (m[k] != 0 && prev[k] != 0) LabelJoinShared(parent, lr[k], lr[k - len]);
    });
    n = LabelNumberChunks(parent, chunkCount, [&](int c, const auto& f) {
        const auto [first, last, planeStart] = chunks.Span(c);
        f(static_cast<int>(1 + static_cast<long long>(first) * len), opened[static_cast<size_t>(c)]);
    });
    RunRowBands(chunkCount, 1, [&](int c, int) {
        const auto [first, last, planeStart] = chunks.Span(c);
        for (int a = first; a < last; ++a) {
            const unsigned char* m = in[a];
            const int* l = L + static_cast<long long>(a) * len;
            TL* d = out[a];
            for (int k = 0; k < len; ++k) d[k] = static_cast<TL>(-parent[m[k] != 0 ? l[k] : 0]);
        }
    });
    return n;
}

// The general scan (any connectivity mask, any number of dimensions).
template <class TL>
int BwLabelFramed(const ArrayNT<unsigned char>& bw, ArrayNT<TL>& labels, const CConnectivity& conn) {
    const MorphFrame frame(RegionSizes(bw), 1);
    {
        std::vector<int> a = RegionSizes(bw), b = RegionSizes(labels);
        while (a.size() > 1 && a.back() == 1) a.pop_back();
        while (b.size() > 1 && b.back() == 1) b.pop_back();
        Exception::Verify(a == b, "Sizes mismatch", __FILE__, __LINE__, 0);
    }
    std::vector<int> full;
    frame.Offsets(conn.mask, full);
    if (frame.RegionCount() == 0) return 0;
    // The neighbours met before an element in linear order; a connectivity is
    // symmetric, but a one-sided list is closed here so that joining stays symmetric.
    // The nearest neighbours come first: they are the likeliest to be set.
    std::vector<int> back;
    for (int o : full) back.push_back(o < 0 ? o : -o);
    std::sort(back.begin(), back.end());
    back.erase(std::unique(back.begin(), back.end()), back.end());
    back.erase(std::remove(back.begin(), back.end(), 0), back.end());
    std::reverse(back.begin(), back.end());
    std::vector<int> backR;
    for (int o : back) backR.push_back(RegionOffset(frame, o));
    const int reach = back.empty() ? 0 : -back.back();

    // The framed image (its frame reads 0). The provisional labels live in a dense
    // array of the region (the int label image itself when it is one), read only where
    // the image is set after being written there, so nothing is cleared.
    const long long regionCount = frame.RegionCount();
    const IppsBlock<unsigned char> image = IppsAllocate<unsigned char>(frame.count);
    std::memset(image.get(), 0, static_cast<size_t>(frame.count));
    FrameLoad(bw, frame, image.get());
    std::vector<TL*> out;
    FrameRuns(labels, out);
    const int len = frame.runLength;
    const size_t runs = frame.runStarts.size();
    IppsBlock<int> own;
    int* L = ProvisionalLabels(out, runs, len, regionCount, own);
    const IppsBlock<int> parentBlock = IppsAllocate<int>(regionCount + 1);
    const unsigned char* im = image.get();
    int* parent = parentBlock.get();

    // Blocks: at most 32 of them, each of at least 32K elements and four times the reach
    // of the border join (the image's sizes alone decide them), so that the joins on the
    // calling thread stay a small part of the scan.
    const long long blockElements = std::max({32768LL, 4LL * reach, (regionCount + 31) / 32});
    const int blockRuns = static_cast<int>(std::max<long long>(1, (blockElements + len - 1) / len));
    const int blocks = static_cast<int>((static_cast<long long>(runs) + blockRuns - 1) / blockRuns);
    auto firstRun = [&](int b) { return std::min(runs, static_cast<size_t>(b) * blockRuns); };
    auto base = [&](int b) { return static_cast<int>(1 + static_cast<long long>(firstRun(b)) * len); };
    std::vector<int> opened(static_cast<size_t>(blocks), 0);
    RunRowBands(blocks, 1, [&](int b, int) {
        opened[static_cast<size_t>(b)] = LabelBlock(frame, firstRun(b), firstRun(b + 1), im, L, parent, back, backR, base(b));
    });

    // Join across block borders, every border at once on the pool: elements within
    // `reach` of a block's start may have set neighbours in earlier blocks.
    RunRowBands(blocks, 1, [&](int b, int) {
        if (b == 0) return;
        const int lo = frame.runStarts[firstRun(b)];
        for (size_t r = firstRun(b); r < firstRun(b + 1); ++r) {
            const int s = frame.runStarts[r];
            if (s >= lo + reach) break;
            const int* lr = L + static_cast<long long>(r) * len;
            for (int k = 0; k < len && s + k < lo + reach; ++k) {
                if (im[s + k] == 0) continue;
                for (size_t j = 0; j < back.size(); ++j)
                    if (s + k + back[j] < lo && im[s + k + back[j]] != 0)
                        LabelJoinShared(parent, lr[k], lr[k + backR[j]]);
            }
        }
    });

    // Final numbers, in increasing order of the roots.
    const int n =
        LabelNumberChunks(parent, blocks, [&](int b, const auto& f) { f(base(b), opened[static_cast<size_t>(b)]); });

    // Pass 2: the final numbers into the label image's region, run by run (in place
    // when the provisional labels are the label image).
    RunRowBands(blocks, 1, [&](int b, int) {
        for (size_t r = firstRun(b); r < firstRun(b + 1); ++r) {
            const unsigned char* m = im + frame.runStarts[r];
            const int* l = L + static_cast<long long>(r) * len;
            TL* d = out[r];
            for (int k = 0; k < len; ++k) d[k] = static_cast<TL>(-parent[m[k] != 0 ? l[k] : 0]);
        }
    });
    return n;
}

}  // namespace

namespace {

template <class TL>
int BwLabelAny(const ArrayNT<unsigned char>& bw, ArrayNT<TL>& labels, const CConnectivity& conn) {
    const int code = bw.GetDimsNum() >= 2 ? Conn2dCode(conn) : 0;
    if (code != 0) return BwLabelPlanes(bw, labels, code);
    return BwLabelFramed(bw, labels, conn);
}

}  // namespace

int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, const CConnectivity& conn) {
    return BwLabelAny(bw, labels, conn);
}

int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<double>& labels, const CConnectivity& conn) {
    return BwLabelAny(bw, labels, conn);
}

int BwLabel(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, int code) {
    Exception::Verify(code == 4 || code == 8, "Illegal value", __FILE__, __LINE__, 0);
    return BwLabelPlanes(bw, labels, code);
}

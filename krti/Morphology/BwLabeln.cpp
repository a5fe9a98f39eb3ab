// Labelling in two passes over a zero-framed copy of the image, with a union-find of
// provisional labels.
//
// Pass 1 walks the region in linear order, block by block (contiguous ranges of runs,
// one task each). A set element joins the provisional labels of its set neighbours
// that come before it in linear order inside its block, or opens a new label. Every
// block numbers its labels from its own base (1 + the region index of its first
// element), so provisional labels grow with the linear position of the element that
// opened them, across blocks as well. Joining keeps the smaller label as root: the
// root of a component is the label opened by its first element in linear order.
// The borders of the blocks are joined afterwards on the calling thread; roots are
// then numbered 1, 2, ... in increasing order, which is the order of each
// component's first element, and pass 2 writes the final numbers, again block by
// block. Block boundaries therefore never show in the result.
#include "Morphology/BwLabeln.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "Exception.h"
#include "MatLink.h"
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

// One block of pass 1: runs [r0, r1). back / backR: the offsets of the neighbours
// that come before an element in linear order, in the framed image and in the dense
// label array. Neighbours before `lo` (the block's first framed element) belong to an
// earlier block or to the frame and are left to the border join. Returns the number
// of labels opened, numbered from base.
// The two-dimensional neighbourhoods (code 4 or 8) in the scan's own terms: a run is
// one line, the neighbours before an element are the one before it on its line (d)
// and, for 8, the three on the line before (a, b, c: one before, level, one after);
// for 4 only b. Decisions in the usual order: b joins every other neighbour already
// (it touches a, c and d), a touches d, so at most one join per element.
template <int Code>
int LabelBlock2d(const MorphFrame& frame, size_t r0, size_t r1, const unsigned char* im, int* lab, int* parent,
                 int base) {
    const int len = frame.runLength;
    const int w = frame.steps[1];
    int next = base;
    for (size_t r = r0; r < r1; ++r) {
        const unsigned char* m = im + frame.runStarts[r];
        // The line before lies in an earlier block for the block's first line: its
        // elements are joined afterwards, here they count as unset.
        const bool first = r == r0;
        const unsigned char* pm = m - w;
        int* lr = lab + static_cast<long long>(r) * len;
        const int* pl = lr - len;
        for (int k = 0; k < len; ++k) {
            if (m[k] == 0) continue;
            const bool a = Code == 8 && !first && pm[k - 1] != 0;
            const bool b = !first && pm[k] != 0;
            const bool c = Code == 8 && !first && pm[k + 1] != 0;
            const bool d = m[k - 1] != 0;
            int l;
            if (b) {
                l = pl[k];
                if (Code == 4 && d && lr[k - 1] != l) l = LabelJoin(parent, l, lr[k - 1]);
            } else if (c) {
                l = pl[k + 1];
                if (a) {
                    if (pl[k - 1] != l) l = LabelJoin(parent, l, pl[k - 1]);
                } else if (d) {
                    if (lr[k - 1] != l) l = LabelJoin(parent, l, lr[k - 1]);
                }
            } else if (a) {
                l = pl[k - 1];
            } else if (d) {
                l = lr[k - 1];
            } else {
                l = next++;
                parent[l] = l;
            }
            lr[k] = l;
        }
    }
    return next - base;
}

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

template <class TL>
int BwLabelFramed(const ArrayNT<unsigned char>& bw, ArrayNT<TL>& labels, const CConnectivity* conn, int code) {
    const MorphFrame frame(RegionSizes(bw), 1);
    {
        std::vector<int> a = RegionSizes(bw), b = RegionSizes(labels);
        while (a.size() > 1 && a.back() == 1) a.pop_back();
        while (b.size() > 1 && b.back() == 1) b.pop_back();
        Exception::Verify(a == b, "Sizes mismatch", __FILE__, __LINE__, 0);
    }
    std::vector<int> full;
    if (code == 0)
        frame.Offsets(conn->mask, full);
    if (frame.RegionCount() == 0) return 0;
    if (code != 0) {
        Exception::Verify(frame.dimsNum >= 2, "Dimension mismatch", __FILE__, __LINE__, 0);
        const int w = frame.steps[1];
        if (code == 8)
            full = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
        else
            full = {-w, -1, 1, w};
    }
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
    bool dense = out.size() == runs;
    for (size_t r = 1; dense && r < runs; ++r) dense = out[r] == out[0] + static_cast<long long>(r) * len;
    IppsBlock<int> own;
    int* L = nullptr;
    if constexpr (std::is_same_v<TL, int>) {
        if (dense) L = out[0];
    }
    if (L == nullptr) {
        own = IppsAllocate<int>(regionCount);
        L = own.get();
    }
    const IppsBlock<int> parentBlock = IppsAllocate<int>(regionCount + 1);
    const unsigned char* im = image.get();
    int* parent = parentBlock.get();

    // Blocks: contiguous ranges of runs; a few per worker on large images, one on small.
    const int workers = std::max(1, std::min(GetThreadPoolSize(), tbb::info::default_concurrency()));
    size_t blocks = 1;
    if (workers > 1 && regionCount >= (1LL << 15))
        blocks = std::min<size_t>(runs, static_cast<size_t>(workers) * 4);
    std::vector<size_t> first(blocks + 1);
    for (size_t b = 0; b <= blocks; ++b) first[b] = runs * b / blocks;
    std::vector<int> opened(blocks, 0);
    auto base = [&](size_t b) { return static_cast<int>(1 + static_cast<long long>(first[b]) * len); };
    tbb::task_arena arena(workers);
    auto eachBlock = [&](auto&& f) {
        if (blocks == 1) {
            f(size_t(0));
            return;
        }
        arena.execute([&] { tbb::parallel_for(size_t(0), blocks, [&](size_t b) { f(b); }); });
    };
    eachBlock([&](size_t b) {
        if (first[b] < first[b + 1])
            opened[b] = code == 8   ? LabelBlock2d<8>(frame, first[b], first[b + 1], im, L, parent, base(b))
                        : code == 4 ? LabelBlock2d<4>(frame, first[b], first[b + 1], im, L, parent, base(b))
                                    : LabelBlock(frame, first[b], first[b + 1], im, L, parent, back, backR, base(b));
    });

    // Join across block borders: elements within `reach` of a block's start may have
    // set neighbours in earlier blocks.
    for (size_t b = 1; b < blocks; ++b) {
        if (first[b] == first[b + 1]) continue;
        const int lo = frame.runStarts[first[b]];
        for (size_t r = first[b]; r < first[b + 1]; ++r) {
            const int s = frame.runStarts[r];
            if (s >= lo + reach) break;
            const int* lr = L + static_cast<long long>(r) * len;
            for (int k = 0; k < len && s + k < lo + reach; ++k) {
                if (im[s + k] == 0) continue;
                for (size_t j = 0; j < back.size(); ++j)
                    if (s + k + back[j] < lo && im[s + k + back[j]] != 0) LabelJoin(parent, lr[k], lr[k + backR[j]]);
            }
        }
    }

    // Final numbers, in increasing order of the roots. A label's parent is always a
    // smaller label, already numbered when the label is reached.
    int n = 0;
    for (size_t b = 0; b < blocks; ++b) {
        const int l0 = base(b);
        for (int l = l0; l < l0 + opened[b]; ++l) {
            const int p = parent[l];
            parent[l] = p == l ? ++n : parent[p];
        }
    }
    parent[0] = 0;  // background reads entry 0 below (no test per element)

    // Pass 2: the final numbers into the label image's region, run by run (in place
    // when the provisional labels are the label image).
    eachBlock([&](size_t b) {
        for (size_t r = first[b]; r < first[b + 1]; ++r) {
            const unsigned char* m = im + frame.runStarts[r];
            const int* l = L + static_cast<long long>(r) * len;
            TL* d = out[r];
            for (int k = 0; k < len; ++k) d[k] = static_cast<TL>(parent[m[k] != 0 ? l[k] : 0]);
        }
    });
    return n;
}

}  // namespace

int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, const CConnectivity& conn) {
    const int code = Conn2dCode(conn);
    return BwLabelFramed(bw, labels, &conn, bw.GetDimsNum() >= 2 ? code : 0);
}

int BwLabeln(const ArrayNT<unsigned char>& bw, ArrayNT<double>& labels, const CConnectivity& conn) {
    const int code = Conn2dCode(conn);
    return BwLabelFramed(bw, labels, &conn, bw.GetDimsNum() >= 2 ? code : 0);
}

int BwLabel(const ArrayNT<unsigned char>& bw, ArrayNT<int>& labels, int code) {
    Exception::Verify(code == 4 || code == 8, "Illegal value", __FILE__, __LINE__, 0);
    return BwLabelFramed(bw, labels, nullptr, code);
}

// Reconstruction by dilation of a framed plane in strips of rows over the pool, with
// exchange rounds at the strip boundaries (see ReconStrips.h).
#include "Morphology/ReconStrips.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "Common/RowBands.h"
#include "Exception.h"
#include "MatLink.h"
#include "Memalloc.h"
#include "PayingGrain.h"
#include "TOperation.h"
#include "ipp.h"

namespace {

// A round's work, in published and raised pixels, from which the pool pays: about
// 200 us of updates at a few nanoseconds each (PayingGrain.cpp's figure).
constexpr long long kRoundPays = 32768;

// body(0) .. body(n - 1) over the pool, one task each; the first failure of a task is
// raised again on the calling thread, with its own message.
class ReconTasks : public CTOperation1d {
public:
    ReconTasks(int n, const std::function<void(int)>& body) : n(n), body(body) {}
    void InitRegion() override { range = Range1d(0, n); }
    bool SetGrainSize() override {
        grain = 1;
        return true;
    }
    void ProcessBlock(Range1d& block) override {
        for (int k = 0; k < block.count; ++k) {
            try {
                body(static_cast<int>(block.begin) + k);
            } catch (...) {
                std::lock_guard<std::mutex> lock(guard);
                if (!error) error = std::current_exception();
            }
        }
    }
    std::exception_ptr error;

private:
    int n;
    const std::function<void(int)>& body;
    std::mutex guard;
};

void ReconForEach(int n, const std::function<void(int)>& body) {
    if (n <= 0) return;
    if (n == 1) {
        body(0);
        return;
    }
    ReconTasks tasks(n, body);
    tasks.Run();
    if (tasks.error) std::rethrow_exception(tasks.error);
}

IppStatus ReconIppBufferSize(const unsigned char*, IppiSize roi, int* size) {
    return ippiMorphReconstructGetBufferSize_8u_C1(roi, size);
}
IppStatus ReconIppBufferSize(const float*, IppiSize roi, int* size) {
    return ippiMorphReconstructGetBufferSize_32f_C1(roi, size);
}
IppStatus ReconIppDilate(const unsigned char* mask, int maskStep, unsigned char* marker, int markerStep, IppiSize roi,
                         Ipp8u* buffer, IppiNorm norm) {
    return ippiMorphReconstructDilate_8u_C1IR(mask, maskStep, marker, markerStep, roi, buffer, norm);
}
IppStatus ReconIppDilate(const float* mask, int maskStep, float* marker, int markerStep, IppiSize roi, Ipp8u* buffer,
                         IppiNorm norm) {
    return ippiMorphReconstructDilate_32f_C1IR(mask, maskStep, marker, markerStep, roi, buffer, norm);
}

// cur[x] = max(cur[x], ref[x]) (and ref[x - 1], ref[x + 1] with the diagonals) for
// x = 0 .. w - 1: ref is the row the scan has just left. A NaN neighbour never wins; a
// NaN pixel stays NaN.
template <class T>
void ReconRowMax(T* __restrict cur, const T* __restrict ref, int w, bool diagonal) {
    if (diagonal) {
        for (int x = 0; x < w; ++x) {
            T v = cur[x];
            v = ref[x - 1] > v ? ref[x - 1] : v;
            v = ref[x] > v ? ref[x] : v;
            v = ref[x + 1] > v ? ref[x + 1] : v;
            cur[x] = v;
        }
    } else {
        for (int x = 0; x < w; ++x) {
            T v = cur[x];
            v = ref[x] > v ? ref[x] : v;
            cur[x] = v;
        }
    }
}

// Edge-row pixels a strip published, each with its value at the end of the round.
template <class T>
struct ReconOutbox {
    std::vector<int> at;
    std::vector<T> value;
    void Clear() {
        at.clear();
        value.clear();
    }
    bool Empty() const { return at.empty(); }
    void Add(int p, T v) {
        at.push_back(p);
        value.push_back(v);
    }
};

// A first-in first-out queue of pixel indices: the entries from head up to tail are
// pending. Room() makes room for n more entries at the tail: the pending entries move
// to the front when they fill at most half of the buffer, otherwise the buffer doubles
// (at least to what is asked); "Memory allocation failed" when it cannot grow.
struct ReconFifo {
    std::vector<int> buf = std::vector<int>(1024);
    int head = 0, tail = 0;
    void Push(int p) {
        if (tail == static_cast<int>(buf.size())) Room(1);
        buf[static_cast<size_t>(tail++)] = p;
    }
    void Room(int n) {
        const long long live = tail - head, size = static_cast<long long>(buf.size());
        if (tail + n <= size) return;
        if (2 * (live + n) <= size) {
            std::copy(buf.begin() + head, buf.begin() + tail, buf.begin());
        } else {
            const long long grown = std::max(2 * size, 2 * (live + n));
            if (grown > 0x7FFFFFFFLL) Fail("Memory allocation failed");
            std::vector<int> bigger;
            try {
                bigger.resize(static_cast<size_t>(grown));
            } catch (const std::bad_alloc&) {
                Fail("Memory allocation failed");
            }
            std::copy(buf.begin() + head, buf.begin() + tail, bigger.begin());
            buf.swap(bigger);
        }
        head = 0;
        tail = static_cast<int>(live);
    }
};

template <class T>
struct ReconStrip {
    int y0 = 0, y1 = 0;      // its rows
    int lo = 0, hi = 0;      // the index range of its rows, frame columns included
    int topEnd = 0;          // below it: its top row, when a strip lies above
    int bottomStart = 0;     // from it on: its bottom row, when a strip lies below
    ReconFifo queue;         // pixels raised, to propagate
    // The edge-row pixels raised since the strip last published (each once).
    std::vector<unsigned char> topMark, bottomMark;
    std::vector<int> topList, bottomList;
    ReconOutbox<T> up[2], down[2];  // to the strip above and below, by round parity
    long long work = 0;             // pixels raised in its last round
};

template <class T>
class ReconPlane {
public:
    ReconPlane(T* J, const T* I, int W, int h, int code, int stripRows)
        : J(J), I(I), W(W), w(W - 2), h(h), diagonal(code == 8) {
        const int all[8] = {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1};
        const int side[4] = {-W, -1, 1, W};
        nf = diagonal ? 8 : 4;
        for (int k = 0; k < nf; ++k) F[k] = diagonal ? all[k] : side[k];
        const int rows = std::max(stripRows, 1);
        const int count = (h + rows - 1) / rows;
        strips = std::vector<ReconStrip<T>>(static_cast<size_t>(count));
        for (int s = 0; s < count; ++s) {
            ReconStrip<T>& st = strips[static_cast<size_t>(s)];
            st.y0 = s * rows;
            st.y1 = std::min(h, st.y0 + rows);
            st.lo = (st.y0 + 1) * W;
            st.hi = (st.y1 + 1) * W;
            st.topEnd = s > 0 ? st.lo + W : st.lo;
            st.bottomStart = s + 1 < count ? st.hi - W : st.hi;
            if (s > 0) st.topMark.assign(static_cast<size_t>(W), 0);
            if (s + 1 < count) st.bottomMark.assign(static_cast<size_t>(W), 0);
        }
    }

    void Run(ReconStripLocal local, int maxRounds) {
        const int S = static_cast<int>(strips.size());
        ReconForEach(S, [&](int s) {
            if (local == ReconStripLocal::kPlatform)
                LocalPlatform(strips[static_cast<size_t>(s)]);
            else
                LocalOwn(s);
            PublishRows(s);
        });
        int cur = 0;
        long long lastWork = 0;
        std::vector<int> active;
        for (int round = 1;; ++round) {
            active.clear();
            long long inbox = 0;
            for (int s = 0; s < S; ++s) {
                const size_t a = s > 0 ? strips[static_cast<size_t>(s - 1)].down[cur].at.size() : 0;
                const size_t b = s + 1 < S ? strips[static_cast<size_t>(s + 1)].up[cur].at.size() : 0;
                if (a + b == 0) continue;
                active.push_back(s);
                inbox += static_cast<long long>(a + b);
            }
            if (active.empty()) return;
            if (round > maxRounds) {
                SerialFinish(cur);
                return;
            }
            const int next = cur ^ 1;
            for (ReconStrip<T>& st : strips) {
                st.up[next].Clear();
                st.down[next].Clear();
            }
            const auto step = [&](int k) { Round(active[static_cast<size_t>(k)], cur, next); };
            const int n = static_cast<int>(active.size());
            if (n >= 2 && inbox + lastWork >= kRoundPays) {
                ReconForEach(n, step);
            } else {
                for (int k = 0; k < n; ++k) step(k);
            }
            lastWork = 0;
            for (int s : active) lastWork += strips[static_cast<size_t>(s)].work;

            cur = next;
        }
    }

private:
    void Mark(ReconStrip<T>& st, int q) {
        if (q < st.topEnd && !st.topMark[static_cast<size_t>(q - st.lo)]) {
            st.topMark[static_cast<size_t>(q - st.lo)] = 1;
            st.topList.push_back(q);
        }
        if (q >= st.bottomStart && !st.bottomMark[static_cast<size_t>(q - st.bottomStart)]) {
            st.bottomMark[static_cast<size_t>(q - st.bottomStart)] = 1;
            st.bottomList.push_back(q);
        }
    }

    // q (a pixel of the strip) raised by a neighbour of value v, as the engine's
    // propagation does it.
    void Raise(ReconStrip<T>& st, int q, T v) {
        if (v > J[q] && I[q] != J[q]) {
            J[q] = v < I[q] ? v : I[q];
            st.queue.Push(q);
            ++st.work;
            Mark(st, q);
        }
    }

    // First-in first-out propagation of the strip's queue, inside its rows (a
    // neighbour outside them is left to the exchange). The queue's ends and the bounds
    // are held in locals, which the pixel stores would otherwise alias for the byte
    // types. (A form without branches on the pixel values was no faster on reliefs and
    // twice as slow along corridors, where it dirties every neighbour it reads.)
    void Propagate(ReconStrip<T>& st) {
        ReconFifo& queue = st.queue;
        int head = queue.head, tail = queue.tail;
        int* buf = queue.buf.data();
        int room = static_cast<int>(queue.buf.size());
        const int lo = st.lo, span = st.hi - st.lo, topEnd = st.topEnd, bottomStart = st.bottomStart;
        int off[8];
        const int n = nf;
        for (int k = 0; k < n; ++k) off[k] = F[k];
        T* __restrict Jp = J;
        const T* __restrict Ip = I;
        long long work = 0;
        while (head != tail) {
            if (tail + n > room) {
                queue.head = head;
                queue.tail = tail;
                queue.Room(n);
                head = queue.head;
                tail = queue.tail;
                buf = queue.buf.data();
                room = static_cast<int>(queue.buf.size());
            }
            const int p = buf[head++];
            const T v = Jp[p];
            for (int k = 0; k < n; ++k) {
                const int q = p + off[k];
                if (static_cast<unsigned>(q - lo) >= static_cast<unsigned>(span)) continue;
                const T j = Jp[q];
                if (v > j && Ip[q] != j) {
                    Jp[q] = v < Ip[q] ? v : Ip[q];
                    buf[tail++] = q;
                    ++work;
                    if (q < topEnd || q >= bottomStart) Mark(st, q);
                }
            }
        }
        queue.head = queue.tail = 0;
        st.work += work;
    }

    // The platform's reconstruction of the strip's rows on their own.
    void LocalPlatform(ReconStrip<T>& st) {
        if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, float>) {
            const IppiSize roi = {w, st.y1 - st.y0};
            int bytes = 0;
            CheckIpp(ReconIppBufferSize(static_cast<const T*>(nullptr), roi, &bytes));
            const IppsBlock<Ipp8u> buffer = IppsAllocate<Ipp8u>(bytes);
            const int step = W * static_cast<int>(sizeof(T));
            CheckIpp(ReconIppDilate(I + st.lo + 1, step, J + st.lo + 1, step, roi, buffer.get(),
                                    diagonal ? ippiNormInf : ippiNormL1));
        } else {
            Fail("Unsupported type");
        }
    }

    // The hybrid engine on the strip's rows: the raster scan takes the rows above only
    // inside the strip (or the frame above the first strip), the anti-raster scan the
    // rows below likewise; what is left goes through the strip's queue. Each scan
    // takes a row in two loops, as the platform does: the row beside it, a loop
    // without dependencies, then the neighbour along the row, which carries.
    void LocalOwn(int s) {
        ReconStrip<T>& st = strips[static_cast<size_t>(s)];
        const bool first = s == 0, last = s + 1 == static_cast<int>(strips.size());
        for (int y = st.y0; y < st.y1; ++y) {
            T* Jr = J + (y + 1) * W + 1;
            const T* Ir = I + (y + 1) * W + 1;
            if (first || y > st.y0) ReconRowMax(Jr, Jr - W, w, diagonal);
            T v = Jr[-1];
            for (int x = 0; x < w; ++x) {
                const T t = Jr[x];
                v = v > t ? v : t;
                v = v < Ir[x] ? v : Ir[x];
                Jr[x] = v;
            }
        }
        for (int y = st.y1 - 1; y >= st.y0; --y) {
            const int r = (y + 1) * W + 1;
            T* Jr = J + r;
            const T* Ir = I + r;
            const T* Jd = Jr + W;
            const T* Id = Ir + W;
            const bool down = last || y + 1 < st.y1;
            if (down) ReconRowMax(Jr, Jd, w, diagonal);
            T v = Jr[w];
            for (int x = w - 1; x >= 0; --x) {
                const T t = Jr[x];
                v = v > t ? v : t;
                v = v < Ir[x] ? v : Ir[x];
                Jr[x] = v;
            }
            // Every pixel that can still raise a following neighbour joins the queue, in
            // the scan's order.
            for (int x = w - 1; x >= 0; --x) {
                const T c = Jr[x];
                bool raise = c > Jr[x + 1] && Ir[x + 1] > Jr[x + 1];
                if (down) {
                    raise = raise || (c > Jd[x] && Id[x] > Jd[x]);
                    if (diagonal)
                        raise = raise || (c > Jd[x - 1] && Id[x - 1] > Jd[x - 1]) ||
                                (c > Jd[x + 1] && Id[x + 1] > Jd[x + 1]);
                }
                if (raise) st.queue.Push(r + x);
            }
        }
        Propagate(st);
    }

    // After the strip's own reconstruction: its whole edge rows, to both neighbours.
    void PublishRows(int s) {
        ReconStrip<T>& st = strips[static_cast<size_t>(s)];
        ClearMarks(st);
        if (s > 0)
            for (int p = st.lo + 1; p <= st.lo + w; ++p) st.up[0].Add(p, J[p]);
        if (s + 1 < static_cast<int>(strips.size()))
            for (int p = st.hi - W + 1; p <= st.hi - 2; ++p) st.down[0].Add(p, J[p]);
    }

    void ClearMarks(ReconStrip<T>& st) {
        for (int q : st.topList) st.topMark[static_cast<size_t>(q - st.lo)] = 0;
        for (int q : st.bottomList) st.bottomMark[static_cast<size_t>(q - st.bottomStart)] = 0;
        st.topList.clear();
        st.bottomList.clear();
    }

    // One round of strip s: what the neighbours published in round `cur` raises its
    // edge rows, the raised pixels propagate inside it, and the edge pixels it raised
    // are published for round `next`.
    void Round(int s, int cur, int next) {
        ReconStrip<T>& st = strips[static_cast<size_t>(s)];
        st.work = 0;
        if (s > 0) {
            const ReconOutbox<T>& in = strips[static_cast<size_t>(s - 1)].down[cur];
            for (size_t k = 0; k < in.at.size(); ++k) {
                const int q = in.at[k] + W;
                const T v = in.value[k];
                if (diagonal) Raise(st, q - 1, v);
                Raise(st, q, v);
                if (diagonal) Raise(st, q + 1, v);
            }
        }
        if (s + 1 < static_cast<int>(strips.size())) {
            const ReconOutbox<T>& in = strips[static_cast<size_t>(s + 1)].up[cur];
            for (size_t k = 0; k < in.at.size(); ++k) {
                const int q = in.at[k] - W;
                const T v = in.value[k];
                if (diagonal) Raise(st, q - 1, v);
                Raise(st, q, v);
                if (diagonal) Raise(st, q + 1, v);
            }
        }
        Propagate(st);
        for (int q : st.topList) st.up[next].Add(q, J[q]);
        for (int q : st.bottomList) st.down[next].Add(q, J[q]);
        ClearMarks(st);
    }

    // The safety net: every pixel still to be told to a neighbour propagates over the
    // whole plane, first in first out, on the calling thread (the frame bounds it).
    void SerialFinish(int cur) {
        ReconStrip<T> whole;
        whole.lo = whole.topEnd = 0;
        whole.hi = whole.bottomStart = (h + 2) * W;
        for (const ReconStrip<T>& st : strips) {
            for (int p : st.up[cur].at) whole.queue.Push(p);
            for (int p : st.down[cur].at) whole.queue.Push(p);
        }
        Propagate(whole);
    }

    T* J;
    const T* I;
    int W, w, h;
    bool diagonal;
    int F[8] = {};
    int nf = 0;
    std::vector<ReconStrip<T>> strips;
};

// Whether a row holds a zero of either sign, from the bits (a loop without branches).
template <class T>
void ReconRowZeros(const T* a, int n, bool& positive, bool& negative) {
    using Bits = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    constexpr Bits sign = Bits(1) << (8 * sizeof(T) - 1);
    unsigned pos = 0, neg = 0;
    for (int x = 0; x < n; ++x) {
        Bits b;
        std::memcpy(&b, a + x, sizeof(T));
        pos |= static_cast<unsigned>(b == 0);
        neg |= static_cast<unsigned>(b == sign);
    }
    positive = positive || pos != 0;
    negative = negative || neg != 0;
}

}  // namespace

ReconStripPlan ReconPlanStrips(int w, int h, int bytes) {
    // A pixel reads and writes its marker and mask, and its queue entries, with a few
    // comparisons each: the platform's reconstruction of a 2048 x 2048 uint8 plane takes
    // about 30 ns a pixel on one thread, the own engine's fill of bytes 6.
    const ElementWork work{2.0 * bytes + 4, 16};
    ReconStripPlan plan;
    int xGrain = 0, yGrain = 0;
    PayingGrains2d(w, h, work, GetThreadPoolSize(), xGrain, yGrain);
    // Two of PayingGrain's blocks to a strip, about two strips to every thread that
    // pays: every boundary costs the exchange what the strips beside it could not see
    // of each other (a 2048 x 2048 relief on 15 threads: 30 strips as fast as 15, 60
    // slower by a quarter).
    plan.stripRows = std::max(1, std::min(yGrain < h ? 2 * yGrain : h, h));
    const int strips = (h + plan.stripRows - 1) / plan.stripRows;
    plan.maxRounds = 4 * strips + 16;
    return plan;
}

int ReconPlaneCode(const MorphFrame& frame, const std::vector<int>& full) {
    if (frame.border != 1 || frame.dimsNum < 2 || frame.sizes[0] < 1 || frame.sizes[1] < 1) return 0;
    const int W = frame.steps[1];
    std::vector<int> got(full), four = {-W, -1, 1, W}, eight = {-W - 1, -W, -W + 1, -1, 1, W - 1, W, W + 1};
    std::sort(got.begin(), got.end());
    std::sort(four.begin(), four.end());
    std::sort(eight.begin(), eight.end());
    if (got == four) return 4;
    if (got == eight) return 8;
    return 0;
}

void ReconForRuns(const MorphFrame& frame, double bytes, const std::function<void(int, int)>& body) {
    const int rows = static_cast<int>(frame.runStarts.size());
    const ElementWork rowWork{bytes * frame.runLength, 1, true};
    RunRowBands(rows, BandRowsFor(1), rowWork, [&](int first, int count) {
        for (int r = first; r < first + count; ++r) body(r, frame.runStarts[static_cast<size_t>(r)]);
    });
}

template <class T>
void ReconFramePlanes(T* buf, const MorphFrame& frame, T value) {
    if (frame.dimsNum < 2 || frame.border != 1 || frame.runStarts.empty()) return;
    const int W = frame.steps[1], h = frame.sizes[1];
    const size_t planes = frame.runStarts.size() / static_cast<size_t>(h);
    for (size_t k = 0; k < planes; ++k) {
        T* P = buf + frame.runStarts[k * static_cast<size_t>(h)] - W - 1;
        std::fill(P, P + W, value);
        std::fill(P + static_cast<size_t>(h + 1) * W, P + static_cast<size_t>(h + 2) * W, value);
        for (int y = 1; y <= h; ++y) P[y * W] = P[y * W + W - 1] = value;
    }
}

template <class T>
ReconWork<T>::ReconWork(const MorphFrame& frame, T frameValue)
    : jBlock(IppsAllocate<T>(frame.count)), iBlock(IppsAllocate<T>(frame.count)), J(jBlock.get()), I(iBlock.get()) {
    ReconFramePlanes(J, frame, frameValue);
    ReconFramePlanes(I, frame, frameValue);
}

template <class T>
void ReconstructPlaneStrips(T* J, const T* I, int W, int h, int code, const ReconStripPlan& plan,
                            ReconStripLocal local) {
    if (W < 3 || h < 1) return;
    ReconPlane<T> plane(J, I, W, h, code, plan.stripRows);
    plane.Run(local, plan.maxRounds);
}

template <class T>
bool ReconPlaneHasMixedZeros(const T* J, const T* I, int W, int h, const ReconStripPlan& plan) {
    if constexpr (std::numeric_limits<T>::is_integer) {
        return false;
    } else {
        const int rows = std::max(plan.stripRows, 1);
        const int strips = (h + rows - 1) / rows;
        std::vector<unsigned char> positive(static_cast<size_t>(strips), 0), negative(positive);
        ReconForEach(strips, [&](int s) {
            bool pos = false, neg = false;
            // The first strip takes the frame row above, the last the one below.
            const int y0 = s == 0 ? -1 : s * rows, y1 = s + 1 == strips ? h + 1 : (s + 1) * rows;
            for (int y = y0; y < y1 && !(pos && neg); ++y) {
                ReconRowZeros(J + (y + 1) * W, W, pos, neg);
                ReconRowZeros(I + (y + 1) * W, W, pos, neg);
            }
            positive[static_cast<size_t>(s)] = pos;
            negative[static_cast<size_t>(s)] = neg;
        });
        bool pos = false, neg = false;
        for (int s = 0; s < strips; ++s) {
            pos = pos || positive[static_cast<size_t>(s)];
            neg = neg || negative[static_cast<size_t>(s)];
        }
        return pos && neg;
    }
}

#define KRT_RECON_STRIPS_INSTANCE(T)                                                                            \
    template void ReconstructPlaneStrips<T>(T*, const T*, int, int, int, const ReconStripPlan&, ReconStripLocal); \
    template bool ReconPlaneHasMixedZeros<T>(const T*, const T*, int, int, const ReconStripPlan&);          \
    template void ReconFramePlanes<T>(T*, const MorphFrame&, T);                                               \
    template struct ReconWork<T>;
KRT_RECON_STRIPS_INSTANCE(unsigned char)
KRT_RECON_STRIPS_INSTANCE(signed char)
KRT_RECON_STRIPS_INSTANCE(unsigned short)
KRT_RECON_STRIPS_INSTANCE(short)
KRT_RECON_STRIPS_INSTANCE(float)
KRT_RECON_STRIPS_INSTANCE(double)
#undef KRT_RECON_STRIPS_INSTANCE

// Hole filling of grey images by reconstruction, and binary filling by flooding a
// framed state map (0 background not reached, 1 foreground, 2 outside, 3 filled
// background); binary hole filling of planes under the 4- or 8-neighbourhood goes as
// a reconstruction of bytes, through the strip engine of the grey one.
#include "Morphology/ImFill.h"

#include <cstring>
#include <vector>

#include "Exception.h"
#include "Morphology/ImReconstruct.h"
#include "Morphology/IndexQueue.h"
#include "Morphology/MorphFrame.h"
#include "Morphology/ReconStrips.h"

namespace {

void FillPlaneOffsets(const MorphFrame& frame, int code, std::vector<int>& full) {
    if (code != 4 && code != 8) Fail("Illegal value");
    if (frame.dimsNum < 2) Fail("Dimension mismatch");
    const int w = frame.steps[1];
    if (code == 8)
        full = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    else
        full = {-w, -1, 1, w};
}

// Offsets of the route: the plane neighbourhood for a two-dimensional image under
// the 4- or 8-neighbourhood, the mask's own cells otherwise.
void FillRouteOffsets(const ArrayNT<unsigned char>& src, const MorphFrame& frame, const CConnectivity& conn,
                      std::vector<int>& full) {
    if (conn.mask.GetDimsNum() > src.GetDimsNum()) Fail("Dimension mismatch");
    const int code = Conn2dCode(conn);
    if (code != 0 && src.GetDimsNum() <= 2)
        FillPlaneOffsets(frame, code, full);
    else
        frame.Offsets(conn.mask, full);
}

bool FillSameSizes(const ArrayN& a, const ArrayN& b) {
    std::vector<int> x = RegionSizes(a), y = RegionSizes(b);
    while (x.size() > 1 && x.back() == 1) x.pop_back();
    while (y.size() > 1 && y.back() == 1) y.pop_back();
    return x == y;
}

// The framed state map of a binary image: 1 foreground, 0 background, 2 outside.
void FillStateMap(const ArrayNT<unsigned char>& src, const MorphFrame& frame, std::vector<unsigned char>& state) {
    FrameAllocate(state, frame.count);
    FrameLoad(src, frame, state.data());
    std::vector<unsigned char> inside;
    FrameAllocate(inside, frame.count);
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) inside[p] = 1;
    for (int p = 0; p < frame.count; ++p) state[p] = inside[p] == 0 ? 2 : (state[p] != 0 ? 1 : 0);
}

void FillFlood(unsigned char* state, IndexQueue& queue, const std::vector<int>& full) {
    const int nf = static_cast<int>(full.size());
    const int* F = full.data();
    while (!queue.Empty()) {
        const int p = queue.Pop();
        for (int k = 0; k < nf; ++k) {
            const int q = p + F[k];
            if (state[q] == 0) {
                state[q] = 3;
                queue.Push(q);
            }
        }
    }
}

// Holes: background that no chain of background neighbours joins to an element next
// to the outside. Writes src with the holes set to v into dst.
void FillHolesFlood(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, unsigned char v,
                    const MorphFrame& frame, const std::vector<int>& full) {
    std::vector<unsigned char> state, out;
    FillStateMap(src, frame, state);
    IndexQueue queue(1024);
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r) {
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) {
            if (state[p] != 0) continue;
            for (int o : full) {
                if (state[p + o] == 2) {
                    state[p] = 3;
                    queue.Push(p);
                    break;
                }
            }
        }
    }
    FillFlood(state.data(), queue, full);
    FrameAllocate(out, frame.count);
    FrameLoad(src, frame, out.data());
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p)
            if (state[p] == 0) out[p] = v;
    FrameStore(out.data(), frame, dst);
}

// The mask row of the byte reconstruction: 255 on the background, 0 on the foreground.
void FillMaskRow(const unsigned char* __restrict src, unsigned char* __restrict I, int len) {
    for (int x = 0; x < len; ++x) I[x] = src[x] == 0 ? 255 : 0;
}

// A result row: v on the holes (mask 255, not reached), src elsewhere. src may be d:
// each element is read before it is written.
void FillOutRow(const unsigned char* src, const unsigned char* __restrict J, const unsigned char* __restrict I,
                unsigned char* d, unsigned char v, int len) {
    for (int x = 0; x < len; ++x) {
        const unsigned char hole = static_cast<unsigned char>(I[x] & ~J[x]);
        d[x] = static_cast<unsigned char>((src[x] & ~hole) | (v & hole));
    }
}

// The same holes under the planes' 4- or 8-neighbourhood, as a reconstruction on bytes
// (which goes in strips over the pool): the mask is 255 on the background and on the
// frame, 0 on the foreground; the marker 255 on the frame, 0 inside. What the frame's
// 255 does not reach of the background is a hole. Rows go in bands over the pool.
void FillHolesPlanes(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, unsigned char v,
                     const MorphFrame& frame, const std::vector<int>& full) {
    const ReconWork<unsigned char> work(frame, 255);
    unsigned char* J = work.J;
    unsigned char* I = work.I;
    std::vector<const unsigned char*> in;
    FrameRuns(src, in);
    const int len = frame.runLength;
    ReconForRuns(frame, 3, [&](int r, int at) {
        FillMaskRow(in[static_cast<size_t>(r)], I + at, len);
        std::memset(J + at, 0, static_cast<size_t>(len));
    });
    ReconstructFramed(J, I, frame, full, nullptr);
    std::vector<unsigned char*> out;
    FrameRuns(dst, out);
    ReconForRuns(frame, 4, [&](int r, int at) {
        FillOutRow(in[static_cast<size_t>(r)], J + at, I + at, out[static_cast<size_t>(r)], v, len);
    });
}

void FillHolesWith(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, unsigned char v,
                   const MorphFrame& frame, const std::vector<int>& full) {
    if (ReconPlaneCode(frame, full) != 0 && FillSameSizes(src, dst))
        FillHolesPlanes(src, dst, v, frame, full);
    else
        FillHolesFlood(src, dst, v, frame, full);
}

void FillSeedsWith(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const ArrayNT<int>& locations,
                   unsigned char v, const MorphFrame& frame, const std::vector<int>& full) {
    const int n = frame.dimsNum;
    const int seeds = locations.GetNumEl() == 0 ? 0 : locations.GetDim(1);
    if (locations.GetNumEl() != 0 && locations.GetDim(0) != n) Fail("Sizes mismatch");
    const int* loc = locations.GetData();
    // Every seed is checked before anything is written.
    for (int k = 0; k < seeds; ++k)
        for (int i = 0; i < n; ++i) {
            const int s = loc[static_cast<long long>(k) * n + i];
            if (s < 0 || s >= frame.sizes[i]) Fail("The 'locations' data must lie inside the image");
        }
    std::vector<unsigned char> state, out;
    FillStateMap(src, frame, state);
    IndexQueue queue(1024);
    for (int k = 0; k < seeds; ++k) {
        const int p = frame.Index(loc + static_cast<long long>(k) * n);
        if (state[p] != 0) continue;
        state[p] = 3;
        queue.Push(p);
        FillFlood(state.data(), queue, full);
    }
    FrameAllocate(out, frame.count);
    FrameLoad(src, frame, out.data());
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p)
            if (state[p] == 3) out[p] = v;
    FrameStore(out.data(), frame, dst);
}

}  // namespace

// Under the planes' 4- or 8-neighbourhood the planes go through the strip engine, the
// copies in bands over the pool into work blocks of the pixel layer; any other
// neighbourhood in one pass over the whole frame.
template <class T>
void ImFill(const ArrayNT<T>& src, ArrayNT<T>& dst, const CConnectivity& conn) {
    if (!src.isEqualDim(dst)) Fail("Dimensions mismatch");
    const MorphFrame frame(RegionSizes(src), 1);
    std::vector<int> full;
    frame.Offsets(conn.mask, full);
    if (frame.RegionCount() == 0) return;
    const int len = frame.runLength;
    if (ReconPlaneCode(frame, full) != 0) {
        if (!FillSameSizes(src, dst)) Fail("Sizes mismatch");
        const ReconWork<T> work(frame, MorphHighest<T>());
        T* J = work.J;
        T* I = work.I;
        std::vector<const T*> in;
        std::vector<T*> out;
        FrameRuns(src, in);
        FrameRuns(dst, out);
        ReconForRuns(frame, 3.0 * sizeof(T), [&](int r, int at) {
            const T* s = in[static_cast<size_t>(r)];
            for (int x = 0; x < len; ++x) {
                I[at + x] = MorphFlip(s[x]);
                J[at + x] = MorphLowest<T>();
            }
        });
        ReconstructFramed(J, I, frame, full, nullptr);
        ReconForRuns(frame, 2.0 * sizeof(T), [&](int r, int at) {
            T* d = out[static_cast<size_t>(r)];
            for (int x = 0; x < len; ++x) d[x] = MorphFlip(J[at + x]);
        });
        return;
    }
    std::vector<T> J, I;
    FrameAllocate(J, frame.count);
    FrameAllocate(I, frame.count);
    FrameFill(J, MorphHighest<T>());
    FrameFill(I, MorphHighest<T>());
    FrameLoad(src, frame, I.data());
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) {
            I[p] = MorphFlip(I[p]);
            J[p] = MorphLowest<T>();
        }
    ReconstructFramed(J.data(), I.data(), frame, full, nullptr);
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) J[p] = MorphFlip(J[p]);
    FrameStore(J.data(), frame, dst);
}

void ImFillHoles(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, unsigned char v,
                 const CConnectivity& conn) {
    if (!FillSameSizes(src, dst)) Fail("Sizes mismatch");
    const MorphFrame frame(RegionSizes(src), 1);
    std::vector<int> full;
    FillRouteOffsets(src, frame, conn, full);
    if (frame.RegionCount() == 0) return;
    FillHolesWith(src, dst, v, frame, full);
}

void ImFillLocations(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const ArrayNT<int>& locations,
                     unsigned char v, const CConnectivity& conn) {
    if (!FillSameSizes(src, dst)) Fail("Sizes mismatch");
    const MorphFrame frame(RegionSizes(src), 1);
    std::vector<int> full;
    FillRouteOffsets(src, frame, conn, full);
    if (frame.RegionCount() == 0) return;
    FillSeedsWith(src, dst, locations, v, frame, full);
}

void FillHoles2d(ArrayNT<unsigned char>& image, unsigned char v, int code) {
    const MorphFrame frame(RegionSizes(image), 1);
    std::vector<int> full;
    FillPlaneOffsets(frame, code, full);
    if (frame.RegionCount() == 0) return;
    FillHolesWith(image, image, v, frame, full);
}

void FillLocations2d(ArrayNT<unsigned char>& image, const ArrayNT<int>& locations, unsigned char v, int code) {
    const MorphFrame frame(RegionSizes(image), 1);
    std::vector<int> full;
    FillPlaneOffsets(frame, code, full);
    if (frame.RegionCount() == 0) return;
    FillSeedsWith(image, image, locations, v, frame, full);
}

template void ImFill<unsigned char>(const ArrayNT<unsigned char>&, ArrayNT<unsigned char>&, const CConnectivity&);
template void ImFill<signed char>(const ArrayNT<signed char>&, ArrayNT<signed char>&, const CConnectivity&);
template void ImFill<unsigned short>(const ArrayNT<unsigned short>&, ArrayNT<unsigned short>&,
                                     const CConnectivity&);
template void ImFill<short>(const ArrayNT<short>&, ArrayNT<short>&, const CConnectivity&);
template void ImFill<float>(const ArrayNT<float>&, ArrayNT<float>&, const CConnectivity&);
template void ImFill<double>(const ArrayNT<double>&, ArrayNT<double>&, const CConnectivity&);

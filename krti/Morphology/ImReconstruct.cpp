// Grey reconstruction by dilation (plane route and N-dimensional engine) and binary
// reconstruction. One hybrid engine serves every route: a raster scan, an anti-raster
// scan that queues every element still able to raise a later neighbour, then
// first-in first-out propagation from the queue; planes under the 4- or
// 8-neighbourhood go in strips of rows over the pool (ReconStrips.h).
#include "Morphology/ImReconstruct.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "Common/RowBands.h"
#include "Exception.h"
#include "Morphology/IndexQueue.h"
#include "Morphology/MorphFrame.h"
#include "Morphology/ReconStrips.h"

namespace {

// Offsets of the 4- or 8-neighbourhood in a frame whose second step is w, in raster
// order (the order of the cells of a 3 x 3 mask).
void ReconPlaneOffsets(int code, int w, std::vector<int>& full) {
    if (code == 8)
        full = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
    else
        full = {-w, -1, 1, w};
}

template <class T>
bool ReconSameRegion(const ArrayNT<T>& a, const ArrayNT<T>& b) {
    const long long na = a.GetNumRoiEl(), nb = b.GetNumRoiEl();
    if (na == 0 && nb == 0) return true;
    return RegionSizes(a) == RegionSizes(b);
}

template <class T>
void ReconCheckAbove(const T* J, const T* I, const MorphFrame& frame, const char* message) {
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r) {
        const int s = frame.runStarts[r];
        for (int p = s; p < s + len; ++p)
            if (J[p] > I[p]) Fail(message);
    }
}

const char* ReconAboveMessage(int code) {
    return code == 8 ? "Marker is greater Than Mask" : "marker Greater Than Mask";
}

// The sizes of an array's region as the planes of the plane route see them: a single
// dimension is one row.
std::vector<int> ReconPlaneSizes(const ArrayN& a) {
    std::vector<int> sizes = RegionSizes(a);
    if (sizes.size() < 2) sizes.push_back(1);
    return sizes;
}

// Framed copies of marker and mask for the plane engine into its work blocks (whose
// frames hold the lowest value), the runs copied in bands over the pool. True when some
// marker element lies above its mask element (a NaN on either side never counts).
template <class T>
bool ReconLoadPlanes(const ArrayNT<T>& marker, const ArrayNT<T>& mask, const MorphFrame& frame, T* J, T* I) {
    std::vector<const T*> markerRuns, maskRuns;
    FrameRuns(marker, markerRuns);
    FrameRuns(mask, maskRuns);
    const int len = frame.runLength;
    std::vector<unsigned char> above(frame.runStarts.size(), 0);
    ReconForRuns(frame, 4.0 * sizeof(T), [&](int r, int at) {
        std::memcpy(J + at, markerRuns[static_cast<size_t>(r)], sizeof(T) * static_cast<size_t>(len));
        std::memcpy(I + at, maskRuns[static_cast<size_t>(r)], sizeof(T) * static_cast<size_t>(len));
        unsigned char up = 0;
        for (int x = 0; x < len; ++x) up |= static_cast<unsigned char>(J[at + x] > I[at + x]);
        above[static_cast<size_t>(r)] = up;
    });
    for (unsigned char a : above)
        if (a != 0) return true;
    return false;
}

// The runs of a framed buffer into dst's region (of the frame's sizes), in bands over
// the pool.
template <class T>
void ReconStorePlanes(const T* J, const MorphFrame& frame, ArrayNT<T>& dst) {
    std::vector<T*> dstRuns;
    FrameRuns(dst, dstRuns);
    const int len = frame.runLength;
    ReconForRuns(frame, 2.0 * sizeof(T), [&](int r, int at) {
        std::memcpy(dstRuns[static_cast<size_t>(r)], J + at, sizeof(T) * static_cast<size_t>(len));
    });
}

// Every plane of the first two dimensions of a frame of border 1 through the strip
// engine, in the strips the pool pays for; a plane holding zeros of both signs as one
// strip, the order of every pool size.
template <class T>
void ReconPlanesStrips(T* J, const T* I, const MorphFrame& frame, int code, ReconStripLocal local) {
    const int w = frame.sizes[0], h = frame.sizes[1], W = frame.steps[1];
    const ReconStripPlan plan = ReconPlanStrips(w, h, static_cast<int>(sizeof(T)));
    for (size_t k = 0; k < frame.runStarts.size() / static_cast<size_t>(h); ++k) {
        const int base = frame.runStarts[k * static_cast<size_t>(h)] - W - 1;
        ReconStripPlan use = plan;
        if (use.stripRows < h && ReconPlaneHasMixedZeros(J + base, I + base, W, h, plan)) use.stripRows = h;
        ReconstructPlaneStrips(J + base, I + base, W, h, code, use, local);
    }
}

// The plane route of uint8 and single images: framed copies of the regions (the
// frame holding the lowest value in both, which the platform never sees and the
// exchange never raises), the marker-above-mask test with the own engine's texts (the
// platform does not refuse a marker above the mask), then every plane of the first
// two dimensions through the platform's reconstruction (infinity norm for the
// 8-neighbourhood, L1 for the 4-neighbourhood): in strips of rows over the pool when
// the plane pays for it, on the whole plane otherwise. Loading and storing go in
// bands of rows over the pool.
template <class T>
void ReconPlanesIpp(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst, int code) {
    if (!ReconSameRegion(marker, mask)) Fail("Sizes mismatch");
    if (!ReconSameRegion(dst, mask)) Fail("Sizes mismatch");
    const MorphFrame frame(ReconPlaneSizes(mask), 1);
    if (frame.RegionCount() == 0) return;
    const ReconWork<T> work(frame, MorphLowest<T>());
    T* J = work.J;
    T* I = work.I;
    if (ReconLoadPlanes(marker, mask, frame, J, I)) Fail(ReconAboveMessage(code));
    ReconPlanesStrips(J, I, frame, code, ReconStripLocal::kPlatform);
    ReconStorePlanes(J, frame, dst);
}

// The hybrid engine in one pass over the whole frame: a raster scan, an anti-raster
// scan that queues every element still able to raise a later neighbour, then
// first-in first-out propagation from the queue.
template <class T>
void ReconstructWhole(T* J, const T* I, const MorphFrame& frame, const std::vector<int>& full) {
    const int len = frame.runLength;
    const size_t runs = frame.runStarts.size();
    std::vector<int> leading, trailing;
    for (int o : full) {
        if (o >= 0) leading.push_back(o);
        if (o <= 0) trailing.push_back(o);
    }
    const int nf = static_cast<int>(full.size());
    const int nl = static_cast<int>(leading.size());
    const int nt = static_cast<int>(trailing.size());
    const int* F = full.data();
    const int* L = leading.data();
    const int* B = trailing.data();
    IndexQueue queue(std::max(frame.count / 4, 1000));

    for (size_t r = 0; r < runs; ++r) {
        const int s = frame.runStarts[r];
        for (int p = s; p < s + len; ++p) {
            T v = J[p];
            for (int k = 0; k < nt; ++k)
                if (J[p + B[k]] > v) v = J[p + B[k]];
            J[p] = v < I[p] ? v : I[p];
        }
    }
    for (size_t r = runs; r-- > 0;) {
        const int s = frame.runStarts[r];
        for (int p = s + len - 1; p >= s; --p) {
            T v = J[p];
            for (int k = 0; k < nl; ++k)
                if (J[p + L[k]] > v) v = J[p + L[k]];
            v = v < I[p] ? v : I[p];
            J[p] = v;
            for (int k = 0; k < nl; ++k) {
                const int q = p + L[k];
                if (v > J[q] && I[q] > J[q]) {
                    queue.Push(p);
                    break;
                }
            }
        }
    }
    while (!queue.Empty()) {
        const int p = queue.Pop();
        const T v = J[p];
        for (int k = 0; k < nf; ++k) {
            const int q = p + F[k];
            if (v > J[q] && I[q] != J[q]) {
                J[q] = v < I[q] ? v : I[q];
                queue.Push(q);
            }
        }
    }
}

}  // namespace

// The 4- or 8-neighbourhood of the planes of a frame of border 1 goes plane by plane
// through the strip engine (in strips over the pool when a plane pays for it, as one
// strip whatever the pool size when it holds zeros of both signs); any other
// neighbourhood in one pass over the whole frame.
template <class T>
void ReconstructFramed(T* J, const T* I, const MorphFrame& frame, const std::vector<int>& full,
                       const char* aboveMessage) {
    const int len = frame.runLength;
    const size_t runs = frame.runStarts.size();
    if (len == 0 || runs == 0) return;
    if (aboveMessage != nullptr) ReconCheckAbove(J, I, frame, aboveMessage);
    const int code = ReconPlaneCode(frame, full);
    if (code == 0) {
        ReconstructWhole(J, I, frame, full);
        return;
    }
    ReconPlanesStrips(J, I, frame, code, ReconStripLocal::kOwn);
}

template <class T>
void ImReconstructNInPlace(ArrayNT<T>& marker, const ArrayNT<T>& mask, const ArrayNT<unsigned char>& connMask) {
    if (!marker.isEqualDim(mask) || !marker.isEqualRegion(mask)) Fail("Dimensions mismatch");
    const MorphFrame frame = MorphFrame::OfArray(marker);
    // The whole memory, frame included, must not hold a marker above the mask.
    T* J = marker.GetData();
    const T* I = mask.GetData();
    for (int p = 0; p < frame.count; ++p)
        if (J[p] > I[p]) Fail("Marker is greater than Mask");
    std::vector<int> full;
    frame.Offsets(connMask, full);
    ReconstructFramed(J, I, frame, full, nullptr);
}

template <class T>
void ImReconstructN(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst,
                    const ArrayNT<unsigned char>& connMask) {
    const MorphFrame frame(RegionSizes(mask), 1);
    if (!ReconSameRegion(marker, mask)) Fail("Dimensions mismatch");
    if (frame.RegionCount() == 0) return;
    std::vector<T> J, I;
    FrameAllocate(J, frame.count);
    FrameAllocate(I, frame.count);
    FrameFill(J, MorphLowest<T>());
    FrameFill(I, MorphLowest<T>());
    FrameLoad(marker, frame, J.data());
    FrameLoad(mask, frame, I.data());
    std::vector<int> full;
    // The marker-above-mask test comes before the offsets, as in the in-place form.
    ReconCheckAbove(J.data(), I.data(), frame, "Marker is greater than Mask");
    frame.Offsets(connMask, full);
    ReconstructFramed(J.data(), I.data(), frame, full, nullptr);
    FrameStore(J.data(), frame, dst);
}

template <class T>
void ImReconstruct2d(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst, int code) {
    if (!ReconSameRegion(marker, mask)) Fail("Sizes mismatch");
    if (!ReconSameRegion(dst, mask)) Fail("Sizes mismatch");
    const MorphFrame frame(ReconPlaneSizes(mask), 1);
    if (code != 4 && code != 8) Fail("illegal value");
    if (frame.RegionCount() == 0) return;
    const ReconWork<T> work(frame, MorphLowest<T>());
    T* J = work.J;
    T* I = work.I;
    if (ReconLoadPlanes(marker, mask, frame, J, I)) Fail(ReconAboveMessage(code));
    std::vector<int> full;
    ReconPlaneOffsets(code, frame.steps[1], full);
    ReconstructFramed(J, I, frame, full, nullptr);
    ReconStorePlanes(J, frame, dst);
}

template <class T>
void ImReconstruct(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst, const CConnectivity& conn) {
    const int code = Conn2dCode(conn);
    if (code == 0) {
        ImReconstructN(marker, mask, dst, conn.mask);
        return;
    }
    if (marker.GetDimsNum() != mask.GetDimsNum()) Fail("Dimension mismatch");
    if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, float>)
        ReconPlanesIpp(marker, mask, dst, code);
    else
        ImReconstruct2d(marker, mask, dst, code);
}

void ImReconstructLogical(const ArrayNT<unsigned char>& marker, const ArrayNT<unsigned char>& mask,
                          ArrayNT<unsigned char>& dst, const CConnectivity& conn) {
    const int code = Conn2dCode(conn);
    if (marker.GetDimsNum() != 2 || code == 0) {
        ImReconstructN(marker, mask, dst, conn.mask);
        return;
    }
    if (mask.GetDimsNum() != marker.GetDimsNum()) Fail("Dimension mismatch");
    if (conn.mask.GetDimsNum() != mask.GetDimsNum()) Fail("Dimension mismatch");
    if (!ReconSameRegion(marker, mask) || !ReconSameRegion(marker, dst)) Fail("Sizes mismatch");
    const MorphFrame frame(RegionSizes(mask), 1);
    if (frame.RegionCount() == 0) return;
    const ReconWork<unsigned char> work(frame, 0);
    unsigned char* J = work.J;
    unsigned char* I = work.I;
    std::vector<const unsigned char*> markerRuns, maskRuns;
    FrameRuns(marker, markerRuns);
    FrameRuns(mask, maskRuns);
    const int len = frame.runLength;
    // Every pixel set in both seeds its mask object, whatever the marker holds
    // outside the mask.
    ReconForRuns(frame, 4, [&](int r, int at) {
        const unsigned char* m = markerRuns[static_cast<size_t>(r)];
        const unsigned char* k = maskRuns[static_cast<size_t>(r)];
        for (int x = 0; x < len; ++x) {
            I[at + x] = k[x] != 0 ? 255 : 0;
            J[at + x] = (m[x] != 0 && k[x] != 0) ? 255 : 0;
        }
    });
    std::vector<int> full;
    ReconPlaneOffsets(code, frame.steps[1], full);
    ReconstructFramed(J, I, frame, full, nullptr);
    ReconStorePlanes(J, frame, dst);
}

#define KRT_RECONSTRUCT_INSTANCE(T)                                                                           \
    template void ReconstructFramed<T>(T*, const T*, const MorphFrame&, const std::vector<int>&, const char*); \
    template void ImReconstruct<T>(const ArrayNT<T>&, const ArrayNT<T>&, ArrayNT<T>&, const CConnectivity&);  \
    template void ImReconstructN<T>(const ArrayNT<T>&, const ArrayNT<T>&, ArrayNT<T>&,                        \
                                    const ArrayNT<unsigned char>&);                                           \
    template void ImReconstructNInPlace<T>(ArrayNT<T>&, const ArrayNT<T>&, const ArrayNT<unsigned char>&);    \
    template void ImReconstruct2d<T>(const ArrayNT<T>&, const ArrayNT<T>&, ArrayNT<T>&, int);
KRT_RECONSTRUCT_INSTANCE(unsigned char)
KRT_RECONSTRUCT_INSTANCE(signed char)
KRT_RECONSTRUCT_INSTANCE(unsigned short)
KRT_RECONSTRUCT_INSTANCE(short)
KRT_RECONSTRUCT_INSTANCE(float)
KRT_RECONSTRUCT_INSTANCE(double)
#undef KRT_RECONSTRUCT_INSTANCE

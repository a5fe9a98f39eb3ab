// Grey reconstruction by dilation (plane route and N-dimensional engine) and binary
// reconstruction. One hybrid engine serves every route: a raster scan, an anti-raster
// scan that queues every element still able to raise a later neighbour, then
// first-in first-out propagation from the queue.
#include "Morphology/ImReconstruct.h"

#include <algorithm>
#include <type_traits>

#include "Exception.h"
#include "Memalloc.h"
#include "Morphology/IndexQueue.h"
#include "Morphology/MorphFrame.h"
#include "ipp.h"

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

// The plane route of uint8 and single images: the platform's in-place reconstruction
// on dense copies of the regions, one call per plane of the first two dimensions
// (infinity norm for the 8-neighbourhood, L1 for the 4-neighbourhood). The platform
// does not refuse a marker above the mask, so the test is made here first, with the
// own engine's texts.
template <class T>
void ReconPlanesIpp(const ArrayNT<T>& marker, const ArrayNT<T>& mask, ArrayNT<T>& dst, int code) {
    if (!ReconSameRegion(marker, mask)) Fail("Sizes mismatch");
    if (!ReconSameRegion(dst, mask)) Fail("Sizes mismatch");
    const MorphFrame frame(RegionSizes(mask), 0);
    if (frame.RegionCount() == 0) return;
    // Work blocks of the pixel layer (large ones as huge pages, not zeroed: every
    // element is written before it is read).
    const IppsBlock<T> J = IppsAllocate<T>(frame.count), I = IppsAllocate<T>(frame.count);
    FrameLoad(marker, frame, J.get());
    FrameLoad(mask, frame, I.get());
    ReconCheckAbove(J.get(), I.get(), frame, ReconAboveMessage(code));
    const IppiSize roi = {frame.sizes[0], frame.dimsNum > 1 ? frame.sizes[1] : 1};
    const long long planeCount = static_cast<long long>(roi.width) * roi.height;
    const long long planes = frame.RegionCount() / planeCount;
    int bytes = 0;
    CheckIpp(ReconIppBufferSize(static_cast<const T*>(nullptr), roi, &bytes));
    const IppsBlock<Ipp8u> buffer = IppsAllocate<Ipp8u>(bytes);
    const int step = roi.width * static_cast<int>(sizeof(T));
    const IppiNorm norm = code == 8 ? ippiNormInf : ippiNormL1;
    for (long long k = 0; k < planes; ++k)
        CheckIpp(ReconIppDilate(I.get() + k * planeCount, step, J.get() + k * planeCount, step, roi, buffer.get(),
                                norm));
    FrameStore(J.get(), frame, dst);
}

}  // namespace

template <class T>
void ReconstructFramed(T* J, const T* I, const MorphFrame& frame, const std::vector<int>& full,
                       const char* aboveMessage) {
    const int len = frame.runLength;
    const size_t runs = frame.runStarts.size();
    if (len == 0 || runs == 0) return;
    if (aboveMessage != nullptr) ReconCheckAbove(J, I, frame, aboveMessage);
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
    const MorphFrame frame(RegionSizes(mask), 1);
    std::vector<T> J, I;
    if (frame.RegionCount() > 0) {
        FrameAllocate(J, frame.count);
        FrameAllocate(I, frame.count);
        FrameFill(J, MorphLowest<T>());
        FrameFill(I, MorphLowest<T>());
        FrameLoad(marker, frame, J.data());
        FrameLoad(mask, frame, I.data());
    }
    if (code != 4 && code != 8) Fail("illegal value");
    if (frame.RegionCount() == 0) return;
    std::vector<int> full;
    ReconPlaneOffsets(code, frame.steps.size() > 1 ? frame.steps[1] : frame.padded[0], full);
    ReconstructFramed(J.data(), I.data(), frame, full, ReconAboveMessage(code));
    FrameStore(J.data(), frame, dst);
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
    std::vector<unsigned char> J, I;
    FrameAllocate(J, frame.count);
    FrameAllocate(I, frame.count);
    FrameLoad(marker, frame, J.data());
    FrameLoad(mask, frame, I.data());
    // Every pixel set in both seeds its mask object, whatever the marker holds
    // outside the mask.
    for (int p = 0; p < frame.count; ++p) {
        I[p] = I[p] != 0 ? 255 : 0;
        J[p] = (J[p] != 0 && I[p] != 0) ? 255 : 0;
    }
    std::vector<int> full;
    ReconPlaneOffsets(code, frame.steps[1], full);
    ReconstructFramed(J.data(), I.data(), frame, full, nullptr);
    FrameStore(J.data(), frame, dst);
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

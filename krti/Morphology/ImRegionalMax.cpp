// Regional extrema by rejection flooding over a framed working copy, and the
// extended extrema built on them.
#include "Morphology/ImRegionalMax.h"

#include <vector>

#include "Exception.h"
#include "Morphology/IndexQueue.h"
#include "Morphology/MorphFrame.h"

namespace {

// Regional maxima (kMax) or minima of the framed copy `work` into `marker` (1 inside
// the region, 0 on the frame on entry; 1 on the extrema on return). An element is
// rejected when a neighbour is strictly beyond it; the rejection spreads to every
// candidate reached through neighbours not beyond the element it spreads from.
template <class T, bool kMax>
void RegionalScan(const T* work, unsigned char* marker, const MorphFrame& frame, const std::vector<int>& full) {
    const int nf = static_cast<int>(full.size());
    const int* F = full.data();
    IndexQueue queue(1024);
    const int len = frame.runLength;
    for (size_t r = 0; r < frame.runStarts.size(); ++r) {
        const int s = frame.runStarts[r];
        for (int p = s; p < s + len; ++p) {
            // An earlier flood already cleared this element and passed the rejection on from it,
            // so it needs no second test.
            if (marker[p] == 0) continue;
            const T c = work[p];
            bool rejected = false;
            for (int k = 0; k < nf; ++k) {
                const T n = work[p + F[k]];
                // The test must be strict: an equal neighbour belongs to the same plateau and says
                // nothing yet. In a row 3 5 5 7 the first 5 passes here, because its neighbours
                // are 3 and 5.
                if (kMax ? (n > c) : (n < c)) {
                    rejected = true;
                    break;
                }
            }
            if (!rejected) continue;
            // The marker is cleared before the push, here and in the flood, so an index enters the
            // queue at most once and the loop ends.
            marker[p] = 0;
            queue.Push(p);
            while (!queue.Empty()) {
                const int q = queue.Pop();
                const T wq = work[q];
                for (int k = 0; k < nf; ++k) {
                    const int t = q + F[k];
                    // Equality carries a rejection across a plateau. In the row 3 5 5 7 the second
                    // 5 is rejected by the 7, then the flood clears the first 5 as well, leaving 0
                    // 0 0 1. Frame elements have marker 0, so the flood never steps outside the
                    // region.
                    if (marker[t] != 0 && (kMax ? (wq >= work[t]) : (work[t] >= wq))) {
                        marker[t] = 0;
                        queue.Push(t);
                    }
                }
            }
        }
    }
}

// Copies src into a frame one element wide, scans the copy and stores the markers. The width of 1
// is enough for neighbours at most one step away in each dimension.
template <class T, bool kMax>
void RegionalExtrema(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, const CConnectivity& conn) {
    const MorphFrame frame(RegionSizes(src), 1);
    {
        std::vector<int> a = RegionSizes(src), b = RegionSizes(dst);
        while (a.size() > 1 && a.back() == 1) a.pop_back();
        while (b.size() > 1 && b.back() == 1) b.pop_back();
        // The sizes are compared unless both regions are empty, so an empty src with a non-empty
        // dst still fails.
        if (frame.RegionCount() != 0 || dst.GetNumRoiEl() != 0)
            Exception::Verify(a == b, "Sizes mismatch", __FILE__, __LINE__, 0);
    }
    std::vector<int> full;
    const int code = Conn2dCode(conn);
    // The shortcut needs exactly two dimensions because it uses only the row step. A region 5 wide
    // has w = 7, so the 4-neighbourhood becomes -7, -1, 1, 7.
    if (code != 0 && src.GetDimsNum() == 2) {
        const int w = frame.steps[1];
        if (code == 8)
            full = {-w - 1, -w, -w + 1, -1, 1, w - 1, w, w + 1};
        else
            full = {-w, -1, 1, w};
    } else {
        frame.Offsets(conn.mask, full);
    }
    // This comes after the offsets are built, so a mask that Offsets refuses is reported for an
    // empty image too.
    if (frame.RegionCount() == 0) return;
    std::vector<T> work;
    std::vector<unsigned char> marker;
    FrameAllocate(work, frame.count);
    FrameAllocate(marker, frame.count);
    // The fill must precede FrameLoad, which overwrites only the interior. With this value a frame
    // neighbour is never strictly beyond an element, so the frame rejects nothing.
    FrameFill(work, kMax ? MorphLowest<T>() : MorphHighest<T>());
    FrameLoad(src, frame, work.data());
    const int len = frame.runLength;
    // FrameAllocate left the markers at 0, so only the interior becomes a candidate.
    for (size_t r = 0; r < frame.runStarts.size(); ++r)
        for (int p = frame.runStarts[r]; p < frame.runStarts[r] + len; ++p) marker[p] = 1;
    RegionalScan<T, kMax>(work.data(), marker.data(), frame, full);
    // src was copied before dst is first written here, so an unsigned char src may also be dst.
    FrameStore(marker.data(), frame, dst);
}

}  // namespace

template <class T>
void ImRegionalMax(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, const CConnectivity& conn) {
    RegionalExtrema<T, true>(src, dst, conn);
}

template <class T>
void ImRegionalMin(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, const CConnectivity& conn) {
    RegionalExtrema<T, false>(src, dst, conn);
}

template <class T>
void ImExtendedMax(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, double h, const CConnectivity& conn) {
    // An empty region skips the transform and h is not used; ImRegionalMax still checks the sizes
    // of dst.
    if (src.GetNumRoiEl() == 0) {
        ImRegionalMax(src, dst, conn);
        return;
    }
    // The transform goes into a temporary of the region's sizes, which leaves src unchanged.
    ArrayNT<T> transformed(src.GetRoiSizes());
    ImHMax(src, transformed, h, conn);
    ImRegionalMax(transformed, dst, conn);
}

template <class T>
void ImExtendedMin(const ArrayNT<T>& src, ArrayNT<unsigned char>& dst, double h, const CConnectivity& conn) {
    if (src.GetNumRoiEl() == 0) {
        ImRegionalMin(src, dst, conn);
        return;
    }
    ArrayNT<T> transformed(src.GetRoiSizes());
    ImHMin(src, transformed, h, conn);
    ImRegionalMin(transformed, dst, conn);
}

// The templates are defined in this source file, so other files can link only the element types
// instantiated below. A new type needs its own line.
#define KRT_REGIONAL_INSTANCE(T)                                                                               \
    template void ImRegionalMax<T>(const ArrayNT<T>&, ArrayNT<unsigned char>&, const CConnectivity&);         \
    template void ImRegionalMin<T>(const ArrayNT<T>&, ArrayNT<unsigned char>&, const CConnectivity&);         \
    template void ImExtendedMax<T>(const ArrayNT<T>&, ArrayNT<unsigned char>&, double, const CConnectivity&); \
    template void ImExtendedMin<T>(const ArrayNT<T>&, ArrayNT<unsigned char>&, double, const CConnectivity&);
KRT_REGIONAL_INSTANCE(unsigned char)
KRT_REGIONAL_INSTANCE(signed char)
KRT_REGIONAL_INSTANCE(unsigned short)
KRT_REGIONAL_INSTANCE(short)
KRT_REGIONAL_INSTANCE(float)
KRT_REGIONAL_INSTANCE(double)
#undef KRT_REGIONAL_INSTANCE

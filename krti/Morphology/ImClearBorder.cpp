// Border clearing by reconstruction from the border positions.
#include "Morphology/ImClearBorder.h"

#include <limits>
#include <vector>

#include "Exception.h"
#include "Morphology/ImReconstruct.h"
#include "Morphology/MorphFrame.h"

// Subtracts from an image whatever can be rebuilt from its border. A marker that keeps src on the
// border and the type's floor elsewhere is reconstructed under src, and the result is taken away
// from a copy of the image. The copy and the marker share one linear frame, so position p means
// the same element in both. dst is written last, after src has been read for the final time.
template <class T>
void ImClearBorderT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CConnectivity& conn) {
    std::vector<int> sizes = RegionSizes(src);
    {
        // Trailing extents of 1 are dropped from copies, so 5 x 4 x 1 matches 5 x 4 while sizes
        // keeps its full length for the index walk below.
        std::vector<int> a = sizes, b = RegionSizes(dst);
        while (a.size() > 1 && a.back() == 1) a.pop_back();
        while (b.size() > 1 && b.back() == 1) b.pop_back();
        Exception::Verify(a == b, "Sizes mismatch", __FILE__, __LINE__, 0);
    }
    const MorphFrame frame(sizes, 0);
    if (frame.RegionCount() == 0) return;
    std::vector<T> image, marker;
    FrameAllocate(image, frame.count);
    FrameLoad(src, frame, image.data());
    marker = image;
    const int n = frame.dimsNum;
    const int k = conn.mask.GetDimsNum();
    // Border position: an index 0 or extent - 1 in a border dimension (below k, extent
    // of at least 2).
    std::vector<int> sub(n, 0);
    for (int p = 0; p < frame.count; ++p) {
        bool border = false;
        // With sizes 4 x 3 x 2 and a mask of two dimensions, (1,1,0) is interior although its last
        // index is 0, while (0,1,0) is border.
        for (int i = 0; i < n && i < k; ++i)
            if (sizes[i] >= 2 && (sub[i] == 0 || sub[i] == sizes[i] - 1)) border = true;
        if (!border) marker[p] = MorphLowest<T>();
        // Advances sub in step with p, first dimension fastest: with sizes 3 x 2, (2,0) is
        // followed by (0,1).
        for (int i = 0; i < n; ++i) {
            if (++sub[i] < sizes[i]) break;
            sub[i] = 0;
        }
    }
    ArrayNT<T> rec(src.GetRoiSizes());
    FrameStore(marker.data(), frame, rec);
    ImReconstruct(rec, src, rec, conn);
    FrameLoad(rec, frame, marker.data());
    for (int p = 0; p < frame.count; ++p) {
        if constexpr (std::numeric_limits<T>::is_integer) {
            // The wider type keeps the difference exact before clamping: for short, 30000 -
            // (-10000) = 40000 becomes 32767.
            const long long v = static_cast<long long>(image[p]) - static_cast<long long>(marker[p]);
            const long long lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
            image[p] = static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
        } else {
            // Subtracting a floor of minus infinity would turn a finite pixel into plus infinity,
            // so such elements are skipped.
            if (marker[p] != MorphLowest<T>()) image[p] = image[p] - marker[p];
        }
    }
    FrameStore(image.data(), frame, dst);
}

template <class T>
void ImClearBorder(const ArrayNT<T>& src, ArrayNT<T>& dst, const CConnectivity& conn) {
    ImClearBorderT(src, dst, conn);
}

#define KRT_CLEARBORDER_INSTANCE(T)                                                           \
    template void ImClearBorderT<T>(const ArrayNT<T>&, ArrayNT<T>&, const CConnectivity&); \
    template void ImClearBorder<T>(const ArrayNT<T>&, ArrayNT<T>&, const CConnectivity&);
KRT_CLEARBORDER_INSTANCE(unsigned char)
KRT_CLEARBORDER_INSTANCE(signed char)
KRT_CLEARBORDER_INSTANCE(unsigned short)
KRT_CLEARBORDER_INSTANCE(short)
KRT_CLEARBORDER_INSTANCE(float)
KRT_CLEARBORDER_INSTANCE(double)
#undef KRT_CLEARBORDER_INSTANCE

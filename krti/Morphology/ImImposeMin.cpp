// Minima imposition by reconstruction of the complemented marker image under the
// complemented raised image.
#include "Morphology/ImImposeMin.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Exception.h"
#include "Morphology/ImReconstruct.h"
#include "Morphology/MorphFrame.h"

namespace {

// Trailing dimensions of size 1 are ignored, so 5 x 4 x 1 matches 5 x 4; the first dimension is
// kept even when it is 1.
bool ImposeSameSizes(const ArrayN& a, const ArrayN& b) {
    std::vector<int> x = RegionSizes(a), y = RegionSizes(b);
    while (x.size() > 1 && x.back() == 1) x.pop_back();
    while (y.size() > 1 && y.back() == 1) y.pop_back();
    return x == y;
}

// The step added to the image outside the marker. Values from 0 to 200 give 0.2, a constant
// floating-point image gives 0.1, so the step does not vanish with the range.
template <class T>
T ImposeHeight(const std::vector<T>& values) {
    if constexpr (std::numeric_limits<T>::is_integer) {
        return static_cast<T>(1);
    } else {
        // Starting from opposite infinities lets the first ordinary value set both ends; a NaN
        // fails both comparisons and is passed over.
        T lo = std::numeric_limits<T>::infinity(), hi = -std::numeric_limits<T>::infinity();
        for (T v : values) {
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        const T d = hi - lo;
        const T threshold = static_cast<T>(1e-6f);
        if (std::fabs(d) < threshold) return static_cast<T>(0.1);
        return d * static_cast<T>(0.001);
    }
}

}  // namespace

// For unsigned char, take the row 5 9 2 with the first element marked and h = 1. Raised and
// floored it is 0 10 3, whose complement 255 245 252 is the mask; the marker is 255 0 0.
// Reconstruction gives 255 245 245, complemented back to 0 10 10: the unmarked minimum 2 is filled
// up to the barrier of 10.
template <class T>
void ImImposeMin(const ArrayNT<T>& image, const ArrayNT<unsigned char>& marker, ArrayNT<T>& result, T h,
                 const CConnectivity& conn) {
    if (!ImposeSameSizes(image, marker)) Exception::Verify(false, "Sizes mismatch", __FILE__, __LINE__, 0);
    if (!ImposeSameSizes(image, result)) Exception::Verify(false, "Sizes mismatch", __FILE__, __LINE__, 0);
    const MorphFrame frame(RegionSizes(image), 0);
    if (frame.RegionCount() == 0) return;
    std::vector<T> raised, markerImage;
    std::vector<unsigned char> set;
    FrameAllocate(raised, frame.count);
    FrameAllocate(markerImage, frame.count);
    FrameAllocate(set, frame.count);
    FrameLoad(image, frame, raised.data());
    FrameLoad(marker, frame, set.data());
    for (int p = 0; p < frame.count; ++p) {
        T r;
        if constexpr (std::numeric_limits<T>::is_integer) {
            // Summed in long long and capped, so that 255 + 1 stays 255 for unsigned char and does
            // not wrap to 0, which would create a false minimum.
            const long long v = static_cast<long long>(raised[p]) + static_cast<long long>(h);
            r = static_cast<T>(v > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : v);
        } else {
            r = raised[p] + h;
        }
        // Unmarked elements start at the ceiling, which complements to the lowest value, so they
        // add nothing to the reconstruction until a marked element's level reaches them.
        const T m = set[p] != 0 ? MorphLowest<T>() : MorphHighest<T>();
        // Marker elements hold the floor, all others image + h; then both are
        // complemented, so the marker never lies above the mask.
        raised[p] = MorphFlip(m < r ? m : r);
        markerImage[p] = MorphFlip(m);
    }
    // Marker and mask are built in separate arrays and result is written last, so a refusal by
    // ImReconstruct leaves result untouched.
    ArrayNT<T> j(image.GetRoiSizes()), i(image.GetRoiSizes());
    FrameStore(markerImage.data(), frame, j);
    FrameStore(raised.data(), frame, i);
    ImReconstruct(j, i, j, conn);
    FrameLoad(j, frame, markerImage.data());
    for (T& v : markerImage) v = MorphFlip(v);
    FrameStore(markerImage.data(), frame, result);
}

// Chooses the height from the image and passes it to the overload above, which checks the sizes.
template <class T>
void ImImposeMin(const ArrayNT<T>& image, const ArrayNT<unsigned char>& marker, ArrayNT<T>& result,
                 const CConnectivity& conn) {
    T h = static_cast<T>(1);
    if constexpr (!std::numeric_limits<T>::is_integer) {
        // An empty image has no range to measure; h then stays 1 and is not used, since the other
        // overload returns early.
        const MorphFrame frame(RegionSizes(image), 0);
        if (frame.RegionCount() > 0) {
            std::vector<T> values;
            FrameAllocate(values, frame.count);
            FrameLoad(image, frame, values.data());
            h = ImposeHeight(values);
        }
    }
    ImImposeMin(image, marker, result, h, conn);
}

// Both overloads are instantiated for each element type, because their bodies are visible in this
// source file alone.
#define KRT_IMPOSEMIN_INSTANCE(T)                                                                         \
    template void ImImposeMin<T>(const ArrayNT<T>&, const ArrayNT<unsigned char>&, ArrayNT<T>&,           \
                                 const CConnectivity&);                                                   \
    template void ImImposeMin<T>(const ArrayNT<T>&, const ArrayNT<unsigned char>&, ArrayNT<T>&, T,        \
                                 const CConnectivity&);
KRT_IMPOSEMIN_INSTANCE(unsigned char)
KRT_IMPOSEMIN_INSTANCE(signed char)
KRT_IMPOSEMIN_INSTANCE(unsigned short)
KRT_IMPOSEMIN_INSTANCE(short)
KRT_IMPOSEMIN_INSTANCE(float)
KRT_IMPOSEMIN_INSTANCE(double)
#undef KRT_IMPOSEMIN_INSTANCE

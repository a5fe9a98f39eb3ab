// H-maxima, H-minima and complement.
#include "Morphology/ImHMax.h"

#include <cmath>
#include <limits>
#include <vector>

#include "Exception.h"
#include "Morphology/ImReconstruct.h"
#include "Morphology/MorphFrame.h"

namespace {

// h in T: truncated towards zero for the integer types, rounded to float for float.
template <class T>
T HMaxHeight(double h) {
    // The test is negated so that a NaN, for which every comparison is false, fails here too.
    if (!(h <= static_cast<double>(std::numeric_limits<T>::max())))
        Fail("H value exceed the maximum for this type.");
    if constexpr (std::numeric_limits<T>::is_integer) {
        // A height below the type's range is clamped to its lowest value: for unsigned char -3.5
        // truncates to -3 and becomes 0, for signed char -300.7 becomes -128.
        const double t = std::trunc(h);
        return static_cast<T>(t < static_cast<double>(std::numeric_limits<T>::lowest())
                                  ? std::numeric_limits<T>::lowest()
                                  : t);
    } else {
        return static_cast<T>(h);
    }
}

// x - h, saturated for the integer types.
template <class T>
T HMaxLower(T x, T h) {
    if constexpr (std::numeric_limits<T>::is_integer) {
        // The difference is taken in long long so that it cannot wrap before the clamp: for
        // unsigned char 5 - 10 gives -5 and then 0, for signed char 127 - (-128) gives 255 and
        // then 127.
        const long long v = static_cast<long long>(x) - static_cast<long long>(h);
        const long long lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
        return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
    } else {
        return x - h;
    }
}

template <class T>
void HMaxCheckShapes(const ArrayNT<T>& src, const ArrayNT<T>& dst, const CConnectivity& conn) {
    // The plane route compares dimension counts first and accepts two empty regions whatever their
    // sizes; the N-dimensional route refuses any difference in sizes, with its own text.
    if (Conn2dCode(conn) != 0) {
        if (src.GetDimsNum() != dst.GetDimsNum()) Fail("Dimension mismatch");
        if (src.GetNumRoiEl() != 0 || dst.GetNumRoiEl() != 0)
            if (RegionSizes(src) != RegionSizes(dst)) Fail("Sizes mismatch");
    } else if (RegionSizes(src) != RegionSizes(dst)) {
        Fail("Dimensions mismatch");
    }
}

// Applies f to every element of a's region, in place.
template <class T, class F>
void HMaxForEach(ArrayNT<T>& a, F&& f) {
    const MorphFrame frame(RegionSizes(a), 0);
    if (frame.RegionCount() == 0) return;
    std::vector<T> buf;
    FrameAllocate(buf, frame.count);
    FrameLoad(a, frame, buf.data());
    for (T& v : buf) v = f(v);
    FrameStore(buf.data(), frame, a);
}

}  // namespace

// dst first holds the marker src - h and is then reconstructed in place under src. The row 0 5 3 7
// 0 with h = 2 gives the marker 0 3 1 5 0 and the result 0 3 3 5 0: the peak of 5 merges with the
// 3 beside it, the peak of 7 drops to 5. src is still read as the mask after dst is overwritten,
// so the two must not share elements.
template <class T>
void ImHMax(const ArrayNT<T>& src, ArrayNT<T>& dst, double h, const CConnectivity& conn) {
    HMaxCheckShapes(src, dst, conn);
    // Converted before the empty-region return, so a height out of range fails on an empty image
    // as well.
    const T height = HMaxHeight<T>(h);
    const MorphFrame frame(RegionSizes(src), 0);
    if (frame.RegionCount() == 0) return;
    std::vector<T> marker;
    FrameAllocate(marker, frame.count);
    FrameLoad(src, frame, marker.data());
    for (T& v : marker) v = HMaxLower(v, height);
    FrameStore(marker.data(), frame, dst);
    ImReconstruct(dst, src, dst, conn);
}

// Complementing turns minima into maxima, so ImHMax does the work and the result is complemented
// back. For unsigned char the row 9 4 9 with h = 2 becomes 246 251 246, then 246 249 246, and
// comes back as 9 6 9.
template <class T>
void ImHMin(const ArrayNT<T>& src, ArrayNT<T>& dst, double h, const CConnectivity& conn) {
    HMaxCheckShapes(src, dst, conn);
    const MorphFrame frame(RegionSizes(src), 0);
    if (frame.RegionCount() == 0) {
        // Called just for its range check; the converted height is not needed here.
        HMaxHeight<T>(h);
        return;
    }
    // The complement has its own array, so src is not read once dst is being written.
    ArrayNT<T> flipped(src.GetRoiSizes());
    {
        std::vector<T> buf;
        FrameAllocate(buf, frame.count);
        FrameLoad(src, frame, buf.data());
        for (T& v : buf) v = MorphFlip(v);
        FrameStore(buf.data(), frame, flipped);
    }
    ImHMax(flipped, dst, h, conn);
    HMaxForEach(dst, [](T v) { return MorphFlip(v); });
}

template <class T>
void ImComplement(const ArrayNT<T>& src, ArrayNT<T>& dst) {
    if ((src.GetNumRoiEl() != 0 || dst.GetNumRoiEl() != 0) && RegionSizes(src) != RegionSizes(dst))
        Fail("Sizes mismatch: Src, Dst");
    // Run by run along the first dimension, from the source's region straight into the
    // destination's (the same runs when they are one array).
    std::vector<const T*> in;
    std::vector<T*> out;
    FrameRuns(src, in);
    FrameRuns(dst, out);
    // Two empty regions of different sizes pass the check above, so this return comes before any
    // size or run is used.
    if (in.empty() || in.size() != out.size()) return;
    const int length = RegionSizes(src)[0];
    for (std::size_t r = 0; r < in.size(); ++r) {
        const T* s = in[r];
        T* d = out[r];
        for (int x = 0; x < length; ++x) {
            // The operand of ~ is promoted to int and the cast keeps the low bits: for unsigned
            // char ~10 is -11, stored as 245.
            if constexpr (std::numeric_limits<T>::is_integer)
                d[x] = static_cast<T>(~s[x]);
            else
                d[x] = static_cast<T>(1) - s[x];
        }
    }
}

// Working in place is possible because each element depends on itself alone and is read before it
// is written.
template <class T>
void ImComplement(ArrayNT<T>& srcDst) {
    ImComplement(static_cast<const ArrayNT<T>&>(srcDst), srcDst);
}

// The template bodies are in this source file, so a further element type links only once it is
// instantiated here.
#define KRT_HMAX_INSTANCE(T)                                                                      \
    template void ImHMax<T>(const ArrayNT<T>&, ArrayNT<T>&, double, const CConnectivity&);       \
    template void ImHMin<T>(const ArrayNT<T>&, ArrayNT<T>&, double, const CConnectivity&);       \
    template void ImComplement<T>(const ArrayNT<T>&, ArrayNT<T>&);                                \
    template void ImComplement<T>(ArrayNT<T>&);
KRT_HMAX_INSTANCE(unsigned char)
KRT_HMAX_INSTANCE(signed char)
KRT_HMAX_INSTANCE(unsigned short)
KRT_HMAX_INSTANCE(short)
KRT_HMAX_INSTANCE(float)
KRT_HMAX_INSTANCE(double)
#undef KRT_HMAX_INSTANCE

// ippiMirror: the IPP mirror variants of the element size for the 1-, 2- and 4-byte
// types; a loop of its own for double.
#include "NIPPI/NIppiMirror.h"

#include <utility>

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;

// S is the element type IPP sees, which may differ from the type stored in the array.
template <class S>
using MirrorFn = IppStatus (*)(const S*, int, S*, int, IppiSize, IppiAxis);

template <class S, class T>
IppStatus Mirror(const Array2dT<T>& src, Array2dT<T>& dst, IppiAxis axis, const Variants<MirrorFn<S>>& v) {
    // The order of the checks shows in the result: unequal sizes fail even when the source is
    // empty, but an empty source succeeds with any layout.
    CheckSizes(src, dst, "Src, Dst");
    if (IsEmpty(src)) return ippStsNoErr;
    const eChannelsPairType pair = PairOf(src, dst);
    // Mirroring only moves elements, so both images can be viewed as integers of the same width
    // without changing a value.
    const ImageArg<const S> s = Bits<const S>(In(src));
    const ImageArg<S> d = Bits<S>(Out(dst));
    return Dispatch(pair, v, [&](MirrorFn<S> fn, int) { return fn(s.data, s.step, d.data, d.step, s.size, axis); });
}

#define KRT_MIRROR_VARIANTS(S) \
    Variants<MirrorFn<Ipp##S>> { ippiMirror_##S##_C1R, ippiMirror_##S##_C3R, ippiMirror_##S##_C4R, ippiMirror_##S##_AC4R, 0 }

}  // namespace

IppStatus ippiMirror(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, IppiAxis axis) {
    return Mirror(src, dst, axis, KRT_MIRROR_VARIANTS(8u));
}
IppStatus ippiMirror(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, IppiAxis axis) {
    return Mirror(src, dst, axis, KRT_MIRROR_VARIANTS(16u));
}
// Signed values pass through the unsigned 16-bit functions; -1 travels as 65535 and arrives as -1
// again.
IppStatus ippiMirror(const Array2dT<short>& src, Array2dT<short>& dst, IppiAxis axis) {
    return Mirror(src, dst, axis, KRT_MIRROR_VARIANTS(16u));
}
// Floats travel as 32-bit integers, so NaN patterns and signed zeros arrive bit for bit.
IppStatus ippiMirror(const Array2dT<float>& src, Array2dT<float>& dst, IppiAxis axis) {
    return Mirror(src, dst, axis, KRT_MIRROR_VARIANTS(32s));
}

IppStatus ippiMirror(const Array2dT<double>& src, Array2dT<double>& dst, IppiAxis axis) {
    CheckSizes(src, dst, "Src, Dst");
    if (IsEmpty(src)) return ippStsNoErr;
    if (PairOf(src, dst) != C1R) IllegalInput();
    const ImageArg<const double> s = In(src);
    const ImageArg<double> d = Out(dst);
    const int w = s.size.width, h = s.size.height;
    // Destination pixel (x, i) comes from column startColumn + x * columnStep of row startRow + i
    // * rowStep. With h = 4 and axis 0, rows 0 to 3 read rows 3, 2, 1, 0.
    int startRow = 0, rowStep = 1, startColumn = 0, columnStep = 1;
    switch (static_cast<int>(axis)) {
        case 0: startRow = h - 1; rowStep = -1; break;
        case 1: startColumn = w - 1; columnStep = -1; break;
        case 2: startRow = h - 1; rowStep = -1; startColumn = w - 1; columnStep = -1; break;
        default: break;  // any other axis copies the region unchanged
    }
    if (s.data == d.data && s.step == d.step) {
        // The image mirrored onto itself: pixel pairs are swapped, so nothing is read
        // after it was overwritten.
        const int rows = rowStep < 0 ? (h + 1) / 2 : h;
        for (int i = 0; i < rows; ++i) {
            double* a = d.Row(i);
            double* b = d.Row(startRow + i * rowStep) + startColumn;
            // A row paired with itself is swapped only up to its middle, or the second half would
            // undo the first. With h = 5 and axis 2, row 2 is such a row and gets w / 2 swaps;
            // with axis 0 it stays as it is.
            const int n = a != b - startColumn ? w : (columnStep < 0 ? w / 2 : 0);
            for (int x = 0; x < n; ++x) std::swap(a[x], b[x * columnStep]);
        }
        return ippStsNoErr;
    }
    for (int i = 0; i < h; ++i) {
        const double* sr = s.Row(startRow + i * rowStep) + startColumn;
        double* dr = d.Row(i);
        if (columnStep > 0) {
            for (int x = 0; x < w; ++x) dr[x] = sr[x];
        } else {
            // sr points at the last column here, so the index runs backwards from it.
            for (int x = 0; x < w; ++x) dr[x] = sr[-x];
        }
    }
    return ippStsNoErr;
}

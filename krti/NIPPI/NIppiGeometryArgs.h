// What the geometric wrappers (resize, rotation, warps, remap) take from an array:
// the whole memory of one plane with the ROI inside it, and the dispatch of a
// layout pair onto the six variants of a geometric function (C1R, C3R, C4R, AC4R
// in one pointer, P3R and P4R through plane-pointer arrays, one call each).
//
// The memory size is that of ONE plane: a planar image in the two-dimensional form
// keeps its planes stacked in memHeight, and handing that height to IPP would let
// interpolation at a plane's lower edge read the next plane (and the last plane
// run past the buffer).
#ifndef KRT_NIPPI_NIPPIGEOMETRYARGS_H
#define KRT_NIPPI_NIPPIGEOMETRYARGS_H

#include <algorithm>
#include <array>

#include "NIPPI/NIppiConventions.h"
#include "Roi2d.h"

namespace nippi {

// An image as the geometric functions see it. T is const for sources.
template <class T>
struct WholeArg {
    T* mem;          // memory start: row 0, column 0 of plane 0
    T* roiData;      // ROI data pointer of plane 0
    int step;        // row step in bytes
    int planeStep;   // plane step in bytes
    IppiSize size;   // memory width and height of one plane
    IppiRect roi;    // ROI in memory coordinates

    // Plane pointers k plane steps after p0 (p0: mem or roiData).
    template <int N>
    std::array<T*, N> Planes(T* p0) const {
        std::array<T*, N> p{};
        for (int i = 0; i < N; ++i) p[i] = ImageArg<T>::Offset(p0, i, planeStep);
        return p;
    }
};

// The one-plane memory size of an array: its memory width (no wider than a row step
// holds) and its memory height divided among its planes (no taller than a plane
// step holds).
inline IppiSize PlaneMemSize(const ArrayN& a, int elementBytes) {
    const int samples = GetPixelChannelsNum(a.GetChannelType());
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    int width = a.memWidth;
    int height = a.memHeight;
    if (a.rowStep > 0) width = std::min(width, a.rowStep / (samples * elementBytes));
    if (planes > 1) {
        height /= planes;
        if (a.rowStep > 0 && a.planeStep > 0) height = std::min(height, a.planeStep / a.rowStep);
    }
    return IppiSize{width, height};
}

template <class T, class A>
WholeArg<T> MakeWhole(A& a, T* roiData) {
    return WholeArg<T>{reinterpret_cast<T*>(a.memData), roiData, a.GetRowStep(), a.GetPlaneStep(),
                       PlaneMemSize(a, static_cast<int>(sizeof(T))),
                       IppiRect{a.roiX, a.roiY, a.roiWidth, a.roiHeight}};
}
template <class T>
WholeArg<const T> WholeIn(const Array2dT<T>& a) {
    return MakeWhole<const T>(a, a.GetData());
}
template <class T>
WholeArg<T> WholeOut(Array2dT<T>& a) {
    return MakeWhole<T>(a, a.GetData());
}

inline IppiRect ToRect(const Roi2d<int>& r) { return IppiRect{r.x, r.y, r.width, r.height}; }

// The six variants of one geometric function: FnI takes single image pointers,
// FnP plane-pointer arrays.
template <class FnI, class FnP>
struct GeoVariants {
    FnI c1, c3, c4, ac4;
    FnP p3, p4;
};

// Calls interleaved(fn) for C1R, C3R, C4R, AC4R and planar(fn, planes) for P3R and
// P4R; "Illegal input value" for every other pair.
template <class FnI, class FnP, class I, class P>
IppStatus GeoDispatch(eChannelsPairType pair, const GeoVariants<FnI, FnP>& v, I&& interleaved, P&& planar) {
    switch (pair) {
        case C1R: return interleaved(v.c1);
        case C3R: return interleaved(v.c3);
        case C4R: return interleaved(v.c4);
        case AC4R: return interleaved(v.ac4);
        case P3R: return planar(v.p3, std::integral_constant<int, 3>{});
        case P4R: return planar(v.p4, std::integral_constant<int, 4>{});
        default: IllegalInput();
    }
}

}  // namespace nippi

#endif  // KRT_NIPPI_NIPPIGEOMETRYARGS_H

// Border copies and the sub-pixel copy. The border forms address the destination's
// whole allocation: its memory start, its first two dimension sizes as the IPP size,
// its ROI y as the top border and its ROI x as the left border.
#include "NIPPI/NIppiBorder.h"

#include <algorithm>
#include <bit>

#include "NIPPI/NIppiConventions.h"
#include "ipp.h"

namespace {

using namespace nippi;

// The whole allocation of an array as an IPP destination, with the ROI offset.
template <class S>
struct Allocation {
    // The first allocated pixel, not the first ROI pixel. IPP reaches the ROI from here through
    // top and left.
    S* start;
    // Distance between rows in bytes, as IPP expects, while size, top and left count pixels.
    int step;
    IppiSize size;
    int top;
    int left;
};

// S is the IPP sample type the caller names, T the array's own element type. They may differ
// (float seen as Ipp32s) as long as their sizes agree, because the row step and the pixel count
// are worked out from T and then used with S.
template <class S, class T>
Allocation<S> AllocationOf(Array2dT<T>& a) {
    const Size2d<int> mem = a.GetMemSize();
    // The allocated width in pixels may not exceed what one row step holds: arrays
    // wrapping outside memory count their first dimension in samples, not pixels.
    const int samples = GetPixelChannelsNum(a.GetChannelType());
    // For three float channels and a row step of 1200 bytes this gives 1200 / (3 * 4) = 100
    // pixels, so a first dimension of 300 samples is cut to 100. With one byte channel, width 100
    // and step 128, the minimum keeps 100 and the row padding is not treated as border.
    const int rowPixels = a.GetRowStep() / (samples * static_cast<int>(sizeof(T)));
    // Only the top and left borders are stored. The right and bottom ones follow from the sizes: a
    // 90 x 70 source at left 4, top 3 in a 100 x 80 allocation leaves 6 columns on the right and 7
    // rows below.
    return Allocation<S>{reinterpret_cast<S*>(a.ArrayNT<T>::GetData()), a.GetRowStep(),
                         IppiSize{std::min(mem.width, rowPixels), mem.height}, a.roiY, a.roiX};
}

// Argument order: source pointer, step and size, destination pointer, step and size, then top
// before left.
template <class S>
using BorderFn = IppStatus (*)(const S*, int, IppiSize, S*, int, IppiSize, int, int);
// The in-place form has one pointer and one step but still two sizes, first the ROI and then the
// whole image. The pointer is const in IPP's signature although the call writes around it.
template <class S>
using BorderInPlaceFn = IppStatus (*)(const S*, int, IppiSize, IppiSize, int, int);

// S is deduced from the IPP function passed in, so choosing the function also chooses how the
// pixels and the border value are reinterpreted. No variant is selected by layout here: the
// function given is the one that runs.
template <class S, class T>
IppStatus ConstBorder(const Array2dT<T>& src, Array2dT<T>& dst, T value,
                      IppStatus (*fn)(const S*, int, IppiSize, S*, int, IppiSize, int, int, S)) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const S> s = Bits<const S>(In(src));
    const Allocation<S> d = AllocationOf<S>(dst);
    // The value is passed by its bits, not converted: 1.0f arrives as the integer 1065353216, and
    // a signed char -1 as 255. A numeric conversion would put the integer 1 into a float image,
    // which reads back as a tiny denormal. Types of different size do not compile.
    return fn(s.data, s.step, s.size, d.start, d.step, d.size, d.top, d.left, std::bit_cast<S>(value));
}

// A copy never does arithmetic on the samples, so any S of the same size as T gives the right
// result. The layout pair of both arrays picks which of the four functions runs.
template <class S, class T>
IppStatus ReplicateBorder(const Array2dT<T>& src, Array2dT<T>& dst, BorderFn<S> c1, BorderFn<S> c3,
                          BorderFn<S> c4, BorderFn<S> ac4) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const S> s = Bits<const S>(In(src));
    const Allocation<S> d = AllocationOf<S>(dst);
    // All four functions have the same type, so a wrong order here would compile and run the wrong
    // layout.
    const Variants<BorderFn<S>> v{c1, c3, c4, ac4, 0};
    return Dispatch(PairOf(src, dst), v, [&](BorderFn<S> fn, int) {
        return fn(s.data, s.step, s.size, d.start, d.step, d.size, d.top, d.left);
    });
}

// The ROI inside the image plays the source and the allocation around it the destination, so no
// size comparison is needed.
template <class S, class T>
IppStatus ReplicateBorderInPlace(Array2dT<T>& image, BorderInPlaceFn<S> c1, BorderInPlaceFn<S> c3,
                                 BorderInPlaceFn<S> c4, BorderInPlaceFn<S> ac4) {
    const eChannelsPairType pair = PairOf(image);
    const ImageArg<S> a = Bits<S>(Out(image));
    const Allocation<S> m = AllocationOf<S>(image);
    const Variants<BorderInPlaceFn<S>> v{c1, c3, c4, ac4, 0};
    return Dispatch(pair, v, [&](BorderInPlaceFn<S> fn, int) {
        // The pointer is the ROI's first pixel, not the allocation's start. IPP steps back from it
        // by m.top rows and m.left pixels, so both must describe this same ROI or the writes land
        // outside the image.
        return fn(a.data, a.step, a.size, m.size, m.top, m.left);
    });
}

// The only function used is the 32-bit one-channel one, so S has to be Ipp32s at both call sites.
template <class S, class T>
IppStatus WrapBorder(const Array2dT<T>& src, Array2dT<T>& dst) {
    CheckSizes(src, dst, "Src, Dst");
    const ImageArg<const S> s = Bits<const S>(In(src));
    const Allocation<S> d = AllocationOf<S>(dst);
    return ippiCopyWrapBorder_32s_C1R(s.data, s.step, s.size, d.start, d.step, d.size, d.top, d.left);
}

template <class T>
IppStatus SubpixIntersect(const Array2dT<T>& src, Array2dT<T>& dst, const Point2d<float>& point,
                          Point2d<int>& minimum, Point2d<int>& maximum,
                          IppStatus (*fn)(const T*, int, IppiSize, T*, int, IppiSize, IppiPoint_32f, IppiPoint*,
                                          IppiPoint*)) {
    const eChannelsPairType pair = PairOf(src, dst);
    // Unsupported layouts leave through the status, before minimum and maximum are touched.
    if (pair != C1R && pair != P3R && pair != P4R) return ippStsNotSupportedModeErr;
    // Plane i of the destination is written for every plane of the source: a
    // destination with fewer planes would be written past its end.
    const int planes = src.GetPlanesNum();
    // Surplus destination planes are accepted and stay as they were, since the loop counts source
    // planes.
    Require(dst.GetPlanesNum() >= planes, "Sizes mismatch: Src, Dst");
    const ImageArg<const T> s = In(src);
    const ImageArg<T> d = Out(dst);
    // Local copies in IPP's point type, seeded with the caller's values so that nothing undefined
    // is written back if a call fails before setting them.
    IppiPoint lo{minimum.x, minimum.y}, hi{maximum.x, maximum.y};
    const IppiPoint_32f at{point.x, point.y};
    // Stays false when the loop makes no call, and the caller's rectangle is then left alone.
    bool called = false;
    const IppStatus status = ForPlanes(planes, [&](int i) {
        called = true;
        // Each plane gets the same sizes and the same point, and writes the same lo and hi, so one
        // rectangle serves all planes.
        return fn(ImageArg<const T>::Offset(s.data, i, s.planeStep), s.step, s.size,
                  ImageArg<T>::Offset(d.data, i, d.planeStep), d.step, d.size, at, &lo, &hi);
    });
    // The write-back depends on a call having been made, not on its status, so callers should
    // check the status before using the rectangle.
    if (called) {
        minimum = Point2d<int>(lo.x, lo.y);
        maximum = Point2d<int>(hi.x, hi.y);
    }
    return status;
}

}  // namespace

IppStatus ippiCopyConstBorder(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, unsigned char value) {
    return ConstBorder(src, dst, value, ippiCopyConstBorder_8u_C1R);
}
// Bytes are only copied, so the unsigned function serves signed pixels too.
IppStatus ippiCopyConstBorder(const Array2dT<signed char>& src, Array2dT<signed char>& dst, signed char value) {
    return ConstBorder(src, dst, value, ippiCopyConstBorder_8u_C1R);
}
IppStatus ippiCopyConstBorder(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                              unsigned short value) {
    return ConstBorder(src, dst, value, ippiCopyConstBorder_16u_C1R);
}
IppStatus ippiCopyConstBorder(const Array2dT<short>& src, Array2dT<short>& dst, short value) {
    return ConstBorder(src, dst, value, ippiCopyConstBorder_16s_C1R);
}
IppStatus ippiCopyConstBorder(const Array2dT<int>& src, Array2dT<int>& dst, int value) {
    return ConstBorder(src, dst, value, ippiCopyConstBorder_32s_C1R);
}
IppStatus ippiCopyConstBorder(const Array2dT<float>& src, Array2dT<float>& dst, float value) {
    return ConstBorder(src, dst, value, ippiCopyConstBorder_32s_C1R);
}

// Expands to four arguments in the order ReplicateBorder takes them: C1, C3, C4, AC4. S is pasted
// into the function names, so it must be an IPP type suffix such as 8u.
#define KRT_REPLICATE_ARGS(S) \
    ippiCopyReplicateBorder_##S##_C1R, ippiCopyReplicateBorder_##S##_C3R, ippiCopyReplicateBorder_##S##_C4R, \
        ippiCopyReplicateBorder_##S##_AC4R
#define KRT_REPLICATE_IP_ARGS(S) \
    ippiCopyReplicateBorder_##S##_C1IR, ippiCopyReplicateBorder_##S##_C3IR, ippiCopyReplicateBorder_##S##_C4IR, \
        ippiCopyReplicateBorder_##S##_AC4IR

IppStatus ippiCopyReplicateBorder(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst) {
    return ReplicateBorder<Ipp8u>(src, dst, KRT_REPLICATE_ARGS(8u));
}
IppStatus ippiCopyReplicateBorder(const Array2dT<signed char>& src, Array2dT<signed char>& dst) {
    return ReplicateBorder<Ipp8u>(src, dst, KRT_REPLICATE_ARGS(8u));
}
IppStatus ippiCopyReplicateBorder(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst) {
    return ReplicateBorder<Ipp16u>(src, dst, KRT_REPLICATE_ARGS(16u));
}
IppStatus ippiCopyReplicateBorder(const Array2dT<short>& src, Array2dT<short>& dst) {
    return ReplicateBorder<Ipp16s>(src, dst, KRT_REPLICATE_ARGS(16s));
}
IppStatus ippiCopyReplicateBorder(const Array2dT<int>& src, Array2dT<int>& dst) {
    return ReplicateBorder<Ipp32s>(src, dst, KRT_REPLICATE_ARGS(32s));
}
IppStatus ippiCopyReplicateBorder(const Array2dT<float>& src, Array2dT<float>& dst) {
    return ReplicateBorder<Ipp32s>(src, dst, KRT_REPLICATE_ARGS(32s));
}

IppStatus ippiCopyReplicateBorder(Array2dT<unsigned char>& image) {
    return ReplicateBorderInPlace<Ipp8u>(image, KRT_REPLICATE_IP_ARGS(8u));
}
IppStatus ippiCopyReplicateBorder(Array2dT<signed char>& image) {
    return ReplicateBorderInPlace<Ipp8u>(image, KRT_REPLICATE_IP_ARGS(8u));
}
// Uses the 16s functions for unsigned pixels, unlike the two-image form above, which uses 16u.
// Only bits are moved, so the result is the same.
IppStatus ippiCopyReplicateBorder(Array2dT<unsigned short>& image) {
    return ReplicateBorderInPlace<Ipp16s>(image, KRT_REPLICATE_IP_ARGS(16s));
}
IppStatus ippiCopyReplicateBorder(Array2dT<short>& image) {
    return ReplicateBorderInPlace<Ipp16s>(image, KRT_REPLICATE_IP_ARGS(16s));
}
IppStatus ippiCopyReplicateBorder(Array2dT<float>& image) {
    return ReplicateBorderInPlace<Ipp32s>(image, KRT_REPLICATE_IP_ARGS(32s));
}

IppStatus ippiCopyWrapBorder(const Array2dT<int>& src, Array2dT<int>& dst) { return WrapBorder<Ipp32s>(src, dst); }
IppStatus ippiCopyWrapBorder(const Array2dT<float>& src, Array2dT<float>& dst) {
    return WrapBorder<Ipp32s>(src, dst);
}

// Interpolation computes with the sample values, so unlike the border copies each type here needs
// the IPP function of its own type.
IppStatus ippiCopySubpixIntersect(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                                  const Point2d<float>& point, Point2d<int>& minimum, Point2d<int>& maximum) {
    return SubpixIntersect(src, dst, point, minimum, maximum, ippiCopySubpixIntersect_8u_C1R);
}
IppStatus ippiCopySubpixIntersect(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                                  const Point2d<float>& point, Point2d<int>& minimum, Point2d<int>& maximum) {
    return SubpixIntersect(src, dst, point, minimum, maximum, ippiCopySubpixIntersect_16u_C1R);
}
IppStatus ippiCopySubpixIntersect(const Array2dT<float>& src, Array2dT<float>& dst, const Point2d<float>& point,
                                  Point2d<int>& minimum, Point2d<int>& maximum) {
    return SubpixIntersect(src, dst, point, minimum, maximum, ippiCopySubpixIntersect_32f_C1R);
}

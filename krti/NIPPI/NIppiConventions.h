// The conventions shared by every IPP wrapper of NIPPI: the size rule and its
// messages, the empty-region test, the layout pair, the dispatch of a pair onto an
// IPP variant (with the per-plane fallbacks), and the status rule of loops of calls.
//
// A wrapper runs its steps in this order (families leave out what they do not use):
//   1. sizes      CheckSizes(src, dst, "Src, Dst")    -> "Sizes mismatch: Src, Dst"
//                 CheckSizes(a, b)                     -> bare "Sizes mismatch"
//                 CheckSameSize(a, b, "sizes mismatch")  any other full wording
//      Sizes agree when the ROIs are equal or both are empty (any shapes).
//   2. family checks                 Require(condition, "message")
//   3. empty ROI (families that say so)   if (IsEmpty(src)) return ippStsNoErr;
//   4. layout pair                   PairOf(src, dst) / PairOf(image)
//                                    (GetChannelsPairType; "Illegal input value")
//   5. dispatch                      Dispatch(pair, variants, call)
//   6. row loops for types without an image variant
//                                    n = RowSamples(pair, src[, allowC3]);
//                                    ForRows(height, [&](int y) { return ipps..(a.Row(y), .., n); })
//
// Image arguments. In(array) / Out(array) take once what IPP needs from an
// Array2dT<T> (ROI data pointer, row step, plane step, ROI size, planar or not):
//     ImageArg<const T> a = In(src);   ImageArg<T> d = Out(dst);
//     a.data, a.step, a.size, a.Row(y), a.Plane(i)
// Plane(i) of an image that is not planar is its ROI data pointer for every i, so a
// one-channel operand is reused for every plane of a planar partner (P3C1R, C1P3R).
// PlanePointers<3>(a) gives the pointer array of the _P3C3R / _C3P3R style variants;
// Bits<const Ipp8u>(In(src)) views a signed char source as the 8u elements of IPP.
//
// Dispatch. A Variants<Fn> names the IPP functions of one signature per pair:
//     Variants<decltype(&ippiAdd_32f_C1R)> v{ippiAdd_32f_C1R, ippiAdd_32f_C3R,
//                                            ippiAdd_32f_C4R, ippiAdd_32f_AC4R,
//                                            kServeP3R | kServeP4R | kServeP3C1R | kServeP4C1R};
//     CheckPlanarDst(pair, dst, src1);            // "Mismatch Channel type" (planar pairs)
//     return Dispatch(pair, v, [&](auto fn, int p) {
//         return fn(a.Plane(p), a.step, b.Plane(p), b.step, d.Plane(p), d.step, a.size);
//     });
// C1R, C3R, C4R and AC4R call their variant once with p = 0; a planar pair that the
// mask serves calls the C1R variant once per plane with p = 0 .. planes - 1; any other
// pair, or a variant left null, fails with "Illegal input value". Families with other
// pairs (C3C1R, P3C3R, ...) switch on the pair themselves and call IllegalInput()
// in their default branch.
//
// Status of loops (planes and rows): the first error status (negative) ends the loop
// and is returned; otherwise the largest warning (positive) of all calls; a loop of
// no calls returns ippStsNoErr. A failing row therefore never reports success.
//
// Everything here is re-entrant, allocates nothing and costs no virtual call per
// pixel: the array accessors are read once per call, the IPP function is chosen once
// per call, and the loop bodies inline.
#ifndef KRT_NIPPI_NIPPICONVENTIONS_H
#define KRT_NIPPI_NIPPICONVENTIONS_H

#include <array>
#include <cstddef>
#include <type_traits>

#include "ArrayNT.h"
#include "Exception.h"
#include "IppUtils.h"
#include "ipp.h"

namespace nippi {

// ---- Argument errors --------------------------------------------------------------

// Fail(message) throws Exception "Error Message: <message>" with code 0;
// Require(condition, message) fails unless condition holds (both from Exception.h).
using ::Fail;
using ::Require;
// "Illegal input value": a layout pair the overload does not serve.
[[noreturn]] void IllegalInput();

// ---- Size rule --------------------------------------------------------------------

// An ROI without pixels (width or height 0).
inline bool IsEmpty(const ArrayN& a) { return a.roiWidth == 0 || a.roiHeight == 0; }
// Equal ROI sizes, or both ROIs empty whatever their shapes.
inline bool SameSize(const ArrayN& a, const ArrayN& b) {
    return (a.roiWidth == b.roiWidth && a.roiHeight == b.roiHeight) || (IsEmpty(a) && IsEmpty(b));
}
// The roles of the usual pair of a source and a destination.
inline constexpr const char* kSrcDst = "Src, Dst";
// "Sizes mismatch: <roles>" (roles such as "Src, Dst"); a null roles gives the bare
// "Sizes mismatch".
void CheckSizes(const ArrayN& a, const ArrayN& b, const char* roles = nullptr);
// The size rule with a message of the family's own wording ("sizes mismatch", ...).
void CheckSameSize(const ArrayN& a, const ArrayN& b, const char* message);

// ---- Layout pair ------------------------------------------------------------------

// GetChannelsPairType of the two arrays' layouts; "Illegal input value" when refused.
eChannelsPairType PairOf(const ArrayN& first, const ArrayN& second);
// The pair of a one-image operation: the image's layout twice.
eChannelsPairType PairOf(const ArrayN& image);

// Pairs that no IPP variant serves directly and that are run plane by plane with the
// C1R variant; bit masks for Variants::planar.
enum PlanarServe : unsigned {
    kServeP3R = 1u << 0,
    kServeP4R = 1u << 1,
    kServeP3C1R = 1u << 2,
    kServeP4C1R = 1u << 3,
    kServeC1P3R = 1u << 4,
    kServeC1P4R = 1u << 5,
    kServeAllPlanar = 0x3Fu,
};
// The PlanarServe bit of a pair (0 for the pairs that are not run plane by plane).
unsigned PlanarBit(eChannelsPairType pair);
// Planes walked for a planar-loop pair: 3 for P3R, P3C1R, C1P3R; 4 for P4R, P4C1R,
// C1P4R; 0 for every other pair.
int PlanarLoopCount(eChannelsPairType pair);
// "Mismatch Channel type" when the pair is a planar-loop pair and dst's layout is not
// ref's (ref: the planar, or first, source). Other pairs pass unchecked.
void CheckPlanarDst(eChannelsPairType pair, const ArrayN& dst, const ArrayN& ref);
// "Mismatch Channel type" unless a and b have the same layout.
void CheckSameLayout(const ArrayN& a, const ArrayN& b);
// For a packed pair (C1R, C3R, C4R, AC4R): "Mismatch Channel type" unless `other` has
// as many samples per pixel as `ref`. For the arrays that an IPP image call reads or
// writes without taking part in the layout pair (a second source, or a destination
// when the pair is formed from the sources), so that IPP never walks past their rows.
// Other pairs pass unchecked.
void CheckPixelFits(eChannelsPairType pair, const ArrayN& other, const ArrayN& ref);

// ---- Image arguments --------------------------------------------------------------

// What an IPP call takes from one array. T is const for sources.
template <class T>
struct ImageArg {
    T* data;         // ROI data pointer (plane 0)
    int step;        // row step in bytes
    int planeStep;   // plane step in bytes
    bool planar;     // layout of two or more planes
    IppiSize size;   // ROI width and height in pixels

    // Row y of the ROI (plane 0, or of the ROI data pointer given).
    T* Row(int y) const { return Offset(data, y, step); }
    // Plane i of a planar image; the ROI data pointer of any other image.
    T* Plane(int i) const { return planar ? Offset(data, i, planeStep) : data; }
    // Row y of plane i.
    T* Row(int i, int y) const { return Offset(Plane(i), y, step); }

    static T* Offset(T* p, int index, int bytes) {
        using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
        return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) +
                                    static_cast<std::ptrdiff_t>(index) * bytes);
    }
};

// True for the layouts of two or more planes (7 to 13).
inline bool IsPlanarLayout(eChannelsType layout) {
    return static_cast<int>(layout) >= 7 && static_cast<int>(layout) <= 13;
}

// Source (const data accessor) and destination (non-const data accessor) arguments.
template <class T>
ImageArg<const T> In(const Array2dT<T>& a) {
    return ImageArg<const T>{a.GetData(), a.GetRowStep(), a.GetPlaneStep(),
                             IsPlanarLayout(a.GetChannelType()), IppiSize{a.roiWidth, a.roiHeight}};
}
template <class T>
ImageArg<T> Out(Array2dT<T>& a) {
    return ImageArg<T>{a.GetData(), a.GetRowStep(), a.GetPlaneStep(),
                       IsPlanarLayout(a.GetChannelType()), IppiSize{a.roiWidth, a.roiHeight}};
}

// The same argument viewed as elements of another type of the same size, for the IPP
// functions that only move bits (8u for signed char, 32f for int, ...):
//     ImageArg<const Ipp8u> s = Bits<const Ipp8u>(In(src));
template <class S, class T>
ImageArg<S> Bits(const ImageArg<T>& a) {
    static_assert(sizeof(S) == sizeof(T), "element sizes differ");
    static_assert(std::is_const_v<S> == std::is_const_v<T>, "constness differs");
    return ImageArg<S>{reinterpret_cast<S*>(a.data), a.step, a.planeStep, a.planar, a.size};
}

// The plane pointers of a planar IPP argument (P3C3R, C3P3R, C4P4R, P4C4R ...).
template <int N, class T>
std::array<T*, N> PlanePointers(const ImageArg<T>& a) {
    std::array<T*, N> p{};
    for (int i = 0; i < N; ++i) p[i] = ImageArg<T>::Offset(a.data, i, a.planeStep);
    return p;
}

// The value array of a multi-channel variant: the value N times.
template <int N, class T>
std::array<T, N> Replicate(T value) {
    std::array<T, N> v{};
    v.fill(value);
    return v;
}

// ---- Status of loops --------------------------------------------------------------

// Merges the statuses of a loop of calls: the first error, else the largest warning.
class LoopStatus {
public:
    // Takes one call's status; false once it was an error (the loop stops there).
    bool Take(IppStatus s) {
        if (s < 0) {
            status_ = s;
            return false;
        }
        if (s > status_) status_ = s;
        return true;
    }
    IppStatus Result() const { return status_; }

private:
    IppStatus status_ = ippStsNoErr;
};

// Calls f(i) for i = 0 .. count - 1 under the loop status rule.
template <class F>
IppStatus ForEachIndex(int count, F&& f) {
    LoopStatus status;
    for (int i = 0; i < count; ++i)
        if (!status.Take(static_cast<IppStatus>(f(i)))) break;
    return status.Result();
}
// One call per ROI row y = 0 .. height - 1 (none for height <= 0).
template <class F>
IppStatus ForRows(int height, F&& row) {
    return ForEachIndex(height, row);
}
// One call per plane i = 0 .. planes - 1.
template <class F>
IppStatus ForPlanes(int planes, F&& plane) {
    return ForEachIndex(planes, plane);
}

// Row length of a row loop over a signal function: the ROI width for C1R, three times
// it for C3R where the family accepts C3R; "Illegal input value" for other pairs.
int RowSamples(eChannelsPairType pair, const ArrayN& a, bool allowC3 = false);

// ---- Dispatch ---------------------------------------------------------------------

// The IPP functions of one signature per layout pair; null where the family has none.
template <class Fn>
struct Variants {
    Fn c1 = nullptr;
    Fn c3 = nullptr;
    Fn c4 = nullptr;
    Fn ac4 = nullptr;
    unsigned planar = 0;  // PlanarServe bits run plane by plane with c1
};

// Calls call(fn, plane) for the variant of the pair: once with plane 0 for C1R, C3R,
// C4R, AC4R; once per plane with the C1R variant for a served planar pair (loop status
// rule); "Illegal input value" for anything else.
template <class Fn, class Call>
IppStatus Dispatch(eChannelsPairType pair, const Variants<Fn>& v, Call&& call) {
    Fn fn = nullptr;
    switch (pair) {
        case C1R: fn = v.c1; break;
        case C3R: fn = v.c3; break;
        case C4R: fn = v.c4; break;
        case AC4R: fn = v.ac4; break;
        default: {
            const int planes = (v.planar & PlanarBit(pair)) != 0 ? PlanarLoopCount(pair) : 0;
            if (planes == 0 || v.c1 == nullptr) IllegalInput();
            const Fn c1 = v.c1;
            return ForPlanes(planes, [&](int i) { return call(c1, i); });
        }
    }
    if (fn == nullptr) IllegalInput();
    return static_cast<IppStatus>(call(fn, 0));
}

// Two sources out of place, dispatched on the pair of the first source and the
// destination; the second source must fit the variant chosen, or IPP would walk past
// its rows. call(fn, a, b, d, plane) makes the IPP call with the three ImageArgs.
template <class T, class D, class Fn, class Call>
IppStatus DispatchFirstDst(const Array2dT<T>& s1, const Array2dT<T>& s2, Array2dT<D>& d, const Variants<Fn>& v,
                           Call call) {
    const eChannelsPairType pair = PairOf(s1, d);
    const auto a = In(s1);
    const auto b = In(s2);
    const auto o = Out(d);
    return Dispatch(pair, v, [&](Fn fn, int p) {
        CheckPixelFits(pair, s2, s1);
        return call(fn, a, b, o, p);
    });
}

}  // namespace nippi

#endif  // KRT_NIPPI_NIPPICONVENTIONS_H

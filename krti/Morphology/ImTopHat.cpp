// Opening and top-hat: grey by element type, and binary on packed bits.
#include "Morphology/ImTopHat.h"

#include <limits>
#include <type_traits>

#include "Exception.h"
#include "Morphology/ImDilate.h"
#include "Morphology/ImErode.h"
#include "NIPPI/NIppiLogic.h"
#include "Strider.h"

// Turns the identity border into a constant that cannot win: erosion takes a minimum, so it gets
// +Inf, and dilation takes a maximum, so it gets -Inf. Integer types and the other modes return
// the record unchanged.
template <class T>
PaddingOption<T> ResolveMorphPadding(const PaddingOption<T>& pad, bool erosion) {
    if constexpr (std::is_floating_point_v<T>) {
        if (pad.mode == 5 || pad.mode == 0) {
            const T inf = std::numeric_limits<T>::infinity();
            return PaddingOption<T>(1, erosion ? inf : -inf, false);
        }
    }
    return pad;
}

namespace {

// One element of a hat, a minus b, kept within the range of T. For floating types the equality
// test comes first because Inf - Inf would be NaN.
template <class T>
T MorphHatOne(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        // Equal infinities (and equal values) give 0, not NaN.
        return a == b ? T(0) : static_cast<T>(a - b);
    } else {
        // The difference is formed in 64 bits, where it cannot overflow, and then clamped. For
        // unsigned char 3 - 10 = -7 gives 0; for short 32767 - (-1) = 32768 gives 32767.
        const long long d = static_cast<long long>(a) - static_cast<long long>(b);
        const long long lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
        return static_cast<T>(d < lo ? lo : (d > hi ? hi : d));
    }
}

// Each border record is resolved for its own step, since the same identity mode needs opposite
// infinities in erosion and dilation.
template <class T>
void ImOpenT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& erodePad,
             const PaddingOption<T>& dilatePad, bool reflect) {
    const PaddingOption<T> e = ResolveMorphPadding(erodePad, true);
    const PaddingOption<T> d = ResolveMorphPadding(dilatePad, false);
    ImErodeT(src, dst, se, e, reflect);
    // The dilation reads the eroded image from dst and overwrites it, with the reflect flag
    // opposite to that of the erosion.
    ImDilateT(dst, dst, se, d, !reflect);
}

// src is read again after dst holds the opening. If both were one array, the opening would be
// subtracted from itself.
template <class T>
void ImTopHatT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& erodePad,
               const PaddingOption<T>& dilatePad, bool reflect) {
    ImOpenT(src, dst, se, erodePad, dilatePad, reflect);
    MorphHatDifference(src, dst, dst);
}

}  // namespace

template <class T>
void MorphHatDifference(const ArrayNT<T>& a, const ArrayNT<T>& b, ArrayNT<T>& dst) {
    // The sizes are checked before the empty test, so an empty a with a non-empty dst is an error
    // rather than a silent return.
    Require(a.GetRoiSizes() == b.GetRoiSizes() && a.GetRoiSizes() == dst.GetRoiSizes(), "Sizes mismatch");
    if (a.GetNumRoiEl() == 0) return;
    const T* pa = reinterpret_cast<const T*>(a.memData);
    const T* pb = reinterpret_cast<const T*>(b.memData);
    T* pd = reinterpret_cast<T*>(dst.memData);
    const int n = a.GetNumRoiEl();
    // When the region fills the memory of all three arrays, one linear index addresses the same
    // element in each. Each element is read before it is written, so dst may be a or b in both
    // routes.
    if (n == a.GetNumEl() && n == b.GetNumEl() && n == dst.GetNumEl()) {
        for (int k = 0; k < n; ++k) pd[k] = MorphHatOne(pa[k], pb[k]);
        return;
    }
    // The regions may lie differently in memory, so each array has its own strider. They advance
    // together, and testing one end is enough because the sizes are equal.
    Strider sa = a.GetStrider(), sb = b.GetStrider(), sd = dst.GetStrider();
    for (; !sa.isEnd(); ++sa, ++sb, ++sd)
        pd[sd.GetCurrentIndex()] = MorphHatOne(pa[sa.GetCurrentIndex()], pb[sb.GetCurrentIndex()]);
}

// Besides the two template instances, this defines the plain ImOpen and ImTopHat overloads that
// the header declares for each element type.
#define KRT_TOPHAT_INSTANCES(T)                                                                               \
    template PaddingOption<T> ResolveMorphPadding<T>(const PaddingOption<T>&, bool);                          \
    template void MorphHatDifference<T>(const ArrayNT<T>&, const ArrayNT<T>&, ArrayNT<T>&);                   \
    void ImOpen(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& erodePad,   \
                const PaddingOption<T>& dilatePad, bool reflect) {                                            \
        ImOpenT(src, dst, se, erodePad, dilatePad, reflect);                                                  \
    }                                                                                                         \
    void ImTopHat(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& erodePad, \
                  const PaddingOption<T>& dilatePad, bool reflect) {                                          \
        ImTopHatT(src, dst, se, erodePad, dilatePad, reflect);                                                \
    }
KRT_TOPHAT_INSTANCES(double)
KRT_TOPHAT_INSTANCES(float)
KRT_TOPHAT_INSTANCES(short)
KRT_TOPHAT_INSTANCES(unsigned short)
KRT_TOPHAT_INSTANCES(signed char)
KRT_TOPHAT_INSTANCES(unsigned char)
#undef KRT_TOPHAT_INSTANCES

void BwOpen(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect) {
    Require(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch");
    Array2dT<unsigned char> eroded(Size2d<int>(dst.GetWidth(), dst.GetHeight()), C1);
    BwErode(src, eroded, se, reflect);
    // Both binary steps take the same reflect flag, unlike ImOpenT, which negates it for the
    // dilation.
    BwDilate(eroded, dst, se, reflect);
}

// src must stay intact while BwOpen fills dst, because it is combined with the result at the end.
void BwTopHat(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect) {
    BwOpen(src, dst, se, reflect);
    // BwOpen has already checked the sizes, so an empty image can leave before the IPP calls.
    if (dst.GetWidth() == 0 || dst.GetHeight() == 0) return;
    CheckIpp(ippiXorC(dst, static_cast<unsigned char>(1)));
    CheckIpp(ippiAnd(src, dst));
}

// Grey dilation by element type and the packed-bit binary dilation.
#include "Morphology/ImDilate.h"

#include <limits>
#include <type_traits>

#include "Exception.h"
#include "Morphology/BinaryMorph.h"
#include "Morphology/ImErode.h"

// Dilates grey images through the general engine DilateN and binary ones through BwMorphPacked.
// One template holds the grey logic, and the typed overloads only pick its element type. Floating
// types get two extra steps, a border of minus infinity in place of the identity records and a
// fixed result for an empty element, while integer types go straight to the engine. Closings call
// the template directly, with their own choice of reflect.
template <class T>
void ImDilateT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& pad, bool reflect) {
    if constexpr (std::is_floating_point_v<T>) {
        const T inf = std::numeric_limits<T>::infinity();
        const bool identity = pad.mode == 5 || pad.mode == 0;
        // Minus infinity never wins a maximum against a finite pixel: a window at the edge holding
        // -5, -9 and one outside cell gives -5. Records of other modes keep the caller's border.
        DilateN(src, dst, se, identity ? PaddingOption<T>(1, -inf, false) : pad, reflect);
        // A maximum over no cells is minus infinity. This must follow DilateN, because it
        // overwrites what the engine stored, and it is skipped for an empty region.
        if (StrelHasEmptyElement(se) && dst.GetNumRoiEl() > 0) dst.Set(-inf);
    } else {
        // Integer types have no infinity (numeric_limits returns 0 for it), so the border
        // substitution above cannot serve them.
        DilateN(src, dst, se, pad, reflect);
    }
}

// The header only declares the template, so these instantiations are what other sources such as
// ImBotHat.cpp link against. A new element type needs one here as well as an overload.
template void ImDilateT<unsigned char>(const ArrayNT<unsigned char>&, ArrayNT<unsigned char>&, const CStrel&,
                                       const PaddingOption<unsigned char>&, bool);
template void ImDilateT<signed char>(const ArrayNT<signed char>&, ArrayNT<signed char>&, const CStrel&,
                                     const PaddingOption<signed char>&, bool);
template void ImDilateT<unsigned short>(const ArrayNT<unsigned short>&, ArrayNT<unsigned short>&, const CStrel&,
                                        const PaddingOption<unsigned short>&, bool);
template void ImDilateT<short>(const ArrayNT<short>&, ArrayNT<short>&, const CStrel&, const PaddingOption<short>&,
                               bool);
template void ImDilateT<float>(const ArrayNT<float>&, ArrayNT<float>&, const CStrel&, const PaddingOption<float>&,
                               bool);
template void ImDilateT<double>(const ArrayNT<double>&, ArrayNT<double>&, const CStrel&, const PaddingOption<double>&,
                                bool);

void ImDilate(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& pad,
              bool reflect) {
    ImDilateT(src, dst, se, pad, reflect);
}
void ImDilate(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& pad,
              bool reflect) {
    ImDilateT(src, dst, se, pad, reflect);
}
void ImDilate(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& pad,
              bool reflect) {
    ImDilateT(src, dst, se, pad, reflect);
}
void ImDilate(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
              const PaddingOption<unsigned short>& pad, bool reflect) {
    ImDilateT(src, dst, se, pad, reflect);
}
void ImDilate(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
              const PaddingOption<signed char>& pad, bool reflect) {
    ImDilateT(src, dst, se, pad, reflect);
}
void ImDilate(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
              const PaddingOption<unsigned char>& pad, bool reflect) {
    ImDilateT(src, dst, se, pad, reflect);
}

void BwDilate(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect) {
    // The final false selects dilation, where BwErode passes true. For a single cell at +1, a set
    // pixel 3 in a row sets pixel 4 of the result.
    BwMorphPacked(src, dst, se, reflect, false);
}

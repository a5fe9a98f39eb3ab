// Grey erosion by element type and the packed-bit binary erosion.
#include "Morphology/ImErode.h"

#include <limits>
#include <type_traits>

#include "Exception.h"
#include "Morphology/BinaryMorph.h"

// Erodes grey images through ErodeN and binary ones through BwMorphPacked, and tells whether a
// structuring element has a part without set cells. The floating branches of both erosion and
// dilation use that test to force their limit value after the engine has run. Here the limit is
// plus infinity, the neutral value of a minimum. Integer overloads fix reflect to false, so a
// composition that needs the reflected form calls the template.
bool StrelHasEmptyElement(const CStrel& se) {
    const int count = se.GetNumSingleStrels();
    for (int e = 0; e < count; ++e) {
        const ArrayNT<unsigned char>& mask = se.GetSingleStrel(e).nhood;
        const unsigned char* m = mask.GetData();
        const int n = mask.GetNumEl();
        bool any = false;
        // The scan stops at the first set cell. A mask with no elements never enters the loop and
        // so counts as empty.
        for (int k = 0; k < n && !any; ++k) any = m[k] != 0;
        // One empty part decides for the whole element, whatever the other parts hold.
        if (!any) return true;
    }
    // Also reached when the element has no parts at all, which therefore does not count as empty.
    return false;
}

template <class T>
void ImErodeT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& pad, bool reflect) {
    if constexpr (std::is_floating_point_v<T>) {
        const T inf = std::numeric_limits<T>::infinity();
        const bool identity = pad.mode == 5 || pad.mode == 0;
        // Plus infinity outside the image never lowers a minimum: an edge window holding 5, 9 and
        // one outside cell gives 5.
        ErodeN(src, dst, se, identity ? PaddingOption<T>(1, inf, false) : pad, reflect);
        // Runs after ErodeN so that it replaces the engine's output. In a floating closing with an
        // empty part this is the last step, so the result is plus infinity everywhere, not the
        // minus infinity left by the dilation.
        if (StrelHasEmptyElement(se) && dst.GetNumRoiEl() > 0) dst.Set(inf);
    } else {
        ErodeN(src, dst, se, pad, reflect);
    }
}

// ImCloseT needs the erosion for the same six types as the dilation, so keep this list and the one
// in ImDilate.cpp in step.
template void ImErodeT<unsigned char>(const ArrayNT<unsigned char>&, ArrayNT<unsigned char>&, const CStrel&,
                                      const PaddingOption<unsigned char>&, bool);
template void ImErodeT<signed char>(const ArrayNT<signed char>&, ArrayNT<signed char>&, const CStrel&,
                                    const PaddingOption<signed char>&, bool);
template void ImErodeT<unsigned short>(const ArrayNT<unsigned short>&, ArrayNT<unsigned short>&, const CStrel&,
                                       const PaddingOption<unsigned short>&, bool);
template void ImErodeT<short>(const ArrayNT<short>&, ArrayNT<short>&, const CStrel&, const PaddingOption<short>&, bool);
template void ImErodeT<float>(const ArrayNT<float>&, ArrayNT<float>&, const CStrel&, const PaddingOption<float>&, bool);
template void ImErodeT<double>(const ArrayNT<double>&, ArrayNT<double>&, const CStrel&, const PaddingOption<double>&,
                               bool);

void ImErode(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& pad,
             bool reflect) {
    ImErodeT(src, dst, se, pad, reflect);
}
void ImErode(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& pad,
             bool reflect) {
    ImErodeT(src, dst, se, pad, reflect);
}
void ImErode(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& pad) {
    ImErodeT(src, dst, se, pad, false);
}
void ImErode(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
             const PaddingOption<unsigned short>& pad) {
    ImErodeT(src, dst, se, pad, false);
}
void ImErode(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
             const PaddingOption<signed char>& pad) {
    ImErodeT(src, dst, se, pad, false);
}
void ImErode(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
             const PaddingOption<unsigned char>& pad) {
    ImErodeT(src, dst, se, pad, false);
}

void BwErode(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect) {
    // For the row 0 1 1 and a single cell at +1, the result is 1 0 1 without reflect and 1 1 1
    // with it, since pixels outside count as set.
    BwMorphPacked(src, dst, se, reflect, true);
}

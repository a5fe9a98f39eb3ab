// Closing and bottom-hat: grey by element type, and binary on packed bits.
#include "Morphology/ImBotHat.h"

#include "Exception.h"
#include "Morphology/ImDilate.h"
#include "Morphology/ImErode.h"
#include "Morphology/ImTopHat.h"
#include "NIPPI/NIppiLogic.h"

namespace {

// Computes closings, and the hats that show what a closing adds to an image. The grey path dilates
// src into dst and then erodes dst in place, so this code allocates no temporary. The hat
// subtracts src afterwards, which is why src must still hold its pixels once dst is written. The
// binary path closes through a temporary and forms its hat with a bitwise NOT and AND.
template <class T>
void ImCloseT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& dilatePad,
              const PaddingOption<T>& erodePad, bool reflect) {
    const PaddingOption<T> d = ResolveMorphPadding(dilatePad, false);
    const PaddingOption<T> e = ResolveMorphPadding(erodePad, true);
    ImDilateT(src, dst, se, d, !reflect);
    ImErodeT(dst, dst, se, e, reflect);
}

template <class T>
void ImBotHatT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& dilatePad,
               const PaddingOption<T>& erodePad, bool reflect) {
    ImCloseT(src, dst, se, dilatePad, erodePad, reflect);
    MorphHatDifference(dst, src, dst);
}

}  // namespace

#define KRT_BOTHAT_INSTANCES(T)                                                                                \
    void ImClose(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& dilatePad,  \
                 const PaddingOption<T>& erodePad, bool reflect) {                                             \
        ImCloseT(src, dst, se, dilatePad, erodePad, reflect);                                                  \
    }                                                                                                          \
    void ImBotHat(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& dilatePad, \
                  const PaddingOption<T>& erodePad, bool reflect) {                                            \
        ImBotHatT(src, dst, se, dilatePad, erodePad, reflect);                                                 \
    }
KRT_BOTHAT_INSTANCES(double)
KRT_BOTHAT_INSTANCES(float)
KRT_BOTHAT_INSTANCES(short)
KRT_BOTHAT_INSTANCES(unsigned short)
KRT_BOTHAT_INSTANCES(signed char)
KRT_BOTHAT_INSTANCES(unsigned char)
#undef KRT_BOTHAT_INSTANCES

void BwClose(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect) {
    Require(src.GetWidth() == dst.GetWidth() && src.GetHeight() == dst.GetHeight(), "Sizes mismatch");
    // BwErode reads this temporary while it writes dst, so src is not read again once dst starts
    // to change.
    Array2dT<unsigned char> dilated(Size2d<int>(dst.GetWidth(), dst.GetHeight()), C1);
    BwDilate(src, dilated, se, reflect);
    // With reflect set the erosion undoes the dilation's shift: for a single cell at +1, pixel 5
    // dilates to 6, and the erosion at 5 reads 6.
    BwErode(dilated, dst, se, reflect);
}

void BwBotHat(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect) {
    BwClose(src, dst, se, reflect);
    // An empty image stops here, before the inverse is allocated or IPP is called.
    if (dst.GetWidth() == 0 || dst.GetHeight() == 0) return;
    Array2dT<unsigned char> inverse(Size2d<int>(src.GetWidth(), src.GetHeight()), C1);
    // NOT works on whole bytes, so 0 becomes 255 and 1 becomes 254. The AND with a closing of 1
    // then gives 1 where src was 0, and 0 where src was 1.
    CheckIpp(ippiNot(src, inverse));
    CheckIpp(ippiAnd(inverse, dst));
}

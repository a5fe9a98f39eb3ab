// Closing and bottom-hat: grey (ImClose, ImBotHat, six element types) and binary on
// packed bits (BwClose, BwBotHat).
//
// ImClose (src, dst, se, dilatePad, erodePad, reflect): dilation of src into dst with
// reflect negated, then erosion of dst in place with reflect; the padding records are
// resolved as for the opening (ImTopHat.h). ImBotHat: dst = closing - src, with the
// difference rule of the hats (MorphHatDifference). dst must be another array than src.
//
// BwClose (src, dst, se, reflect): BwDilate into a temporary, then BwErode into dst,
// both with reflect. BwBotHat: closing AND NOT src (0/1 images); the named binary
// operation "bothat" calls it with the 3 x 3 square.
#ifndef KRT_MORPHOLOGY_IMBOTHAT_H
#define KRT_MORPHOLOGY_IMBOTHAT_H

#include "ArrayNT.h"
#include "Morphology/MorphologyN.h"
#include "Strel/Strel.h"

void ImClose(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& dilatePad,
             const PaddingOption<double>& erodePad, bool reflect);
void ImClose(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& dilatePad,
             const PaddingOption<float>& erodePad, bool reflect);
void ImClose(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& dilatePad,
             const PaddingOption<short>& erodePad, bool reflect);
void ImClose(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
             const PaddingOption<unsigned short>& dilatePad, const PaddingOption<unsigned short>& erodePad,
             bool reflect);
void ImClose(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
             const PaddingOption<signed char>& dilatePad, const PaddingOption<signed char>& erodePad, bool reflect);
void ImClose(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
             const PaddingOption<unsigned char>& dilatePad, const PaddingOption<unsigned char>& erodePad, bool reflect);

void ImBotHat(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se,
              const PaddingOption<double>& dilatePad, const PaddingOption<double>& erodePad, bool reflect);
void ImBotHat(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& dilatePad,
              const PaddingOption<float>& erodePad, bool reflect);
void ImBotHat(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& dilatePad,
              const PaddingOption<short>& erodePad, bool reflect);
void ImBotHat(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
              const PaddingOption<unsigned short>& dilatePad, const PaddingOption<unsigned short>& erodePad,
              bool reflect);
void ImBotHat(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
              const PaddingOption<signed char>& dilatePad, const PaddingOption<signed char>& erodePad, bool reflect);
void ImBotHat(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
              const PaddingOption<unsigned char>& dilatePad, const PaddingOption<unsigned char>& erodePad,
              bool reflect);

void BwClose(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect);
void BwBotHat(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect);

#endif  // KRT_MORPHOLOGY_IMBOTHAT_H

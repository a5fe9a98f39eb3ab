// Opening and top-hat: grey (ImOpen, ImTopHat, six element types) and binary on
// packed bits (BwOpen, BwTopHat).
//
// ImOpen (src, dst, se, erodePad, dilatePad, reflect): erosion of src into dst with
// reflect, then dilation of dst in place with reflect negated. For float and double an
// identity record (mode 5 or 0) becomes the constant border +Inf (erosion) or -Inf
// (dilation); integer types keep the engine's identity border, which never takes part
// in a result (with heights too). Any other record is used as it is.
// ImTopHat: dst = src - opening; integer types saturate (a negative difference of an
// unsigned type is 0); float and double give 0 where both are the same infinity.
// dst must be another array than src.
//
// BwOpen (src, dst, se, reflect): BwErode into a temporary, then BwDilate into dst,
// both with reflect. BwTopHat: src AND NOT opening (0/1 images).
//
// MorphHatDifference (a, b, dst): dst = a - b over the regions (equal sizes, "Sizes
// mismatch"), the rule of the hats above; dst may be a or b.
#ifndef KRT_MORPHOLOGY_IMTOPHAT_H
#define KRT_MORPHOLOGY_IMTOPHAT_H

#include "ArrayNT.h"
#include "Morphology/MorphologyN.h"
#include "Strel/Strel.h"

void ImOpen(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& erodePad,
            const PaddingOption<double>& dilatePad, bool reflect);
void ImOpen(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& erodePad,
            const PaddingOption<float>& dilatePad, bool reflect);
void ImOpen(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& erodePad,
            const PaddingOption<short>& dilatePad, bool reflect);
void ImOpen(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
            const PaddingOption<unsigned short>& erodePad, const PaddingOption<unsigned short>& dilatePad,
            bool reflect);
void ImOpen(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
            const PaddingOption<signed char>& erodePad, const PaddingOption<signed char>& dilatePad, bool reflect);
void ImOpen(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
            const PaddingOption<unsigned char>& erodePad, const PaddingOption<unsigned char>& dilatePad, bool reflect);

void ImTopHat(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& erodePad,
              const PaddingOption<double>& dilatePad, bool reflect);
void ImTopHat(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& erodePad,
              const PaddingOption<float>& dilatePad, bool reflect);
void ImTopHat(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& erodePad,
              const PaddingOption<short>& dilatePad, bool reflect);
void ImTopHat(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
              const PaddingOption<unsigned short>& erodePad, const PaddingOption<unsigned short>& dilatePad,
              bool reflect);
void ImTopHat(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
              const PaddingOption<signed char>& erodePad, const PaddingOption<signed char>& dilatePad, bool reflect);
void ImTopHat(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
              const PaddingOption<unsigned char>& erodePad, const PaddingOption<unsigned char>& dilatePad,
              bool reflect);

// An identity record (mode 5 or 0) as the composite operations use it: float and
// double get the constant ±Inf border, the integer types keep the record.
template <class T>
PaddingOption<T> ResolveMorphPadding(const PaddingOption<T>& pad, bool erosion);

template <class T>
void MorphHatDifference(const ArrayNT<T>& a, const ArrayNT<T>& b, ArrayNT<T>& dst);

void BwOpen(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect);
void BwTopHat(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect);

#endif  // KRT_MORPHOLOGY_IMTOPHAT_H

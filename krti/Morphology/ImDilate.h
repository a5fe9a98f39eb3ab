// Dilation by a structuring element: grey (ImDilate, six element types) and binary on
// packed bits (BwDilate).
//
// ImDilate (src, dst, se, pad, reflect): DilateN (MorphologyN.h) of src's region into
// dst's region; the front ends pass reflect = true, the dilation in the textbook sense
// (maximum over the cells b of src(p - b) + height). Integer types hand the padding
// record to the engine unchanged. Float and double: an identity record (mode 5 or 0)
// becomes the constant border -Inf, so genuine -FLT_MAX / -DBL_MAX pixels keep their
// value, and an element without a set cell gives -Inf everywhere.
//
// BwDilate (src, dst, se, reflect): two-dimensional 0/1 images of equal region size
// ("Sizes mismatch"); dst(p) = OR over the cells b of src(p - b) whatever reflect says;
// outside the image a pixel counts as clear. Heights are ignored.
#ifndef KRT_MORPHOLOGY_IMDILATE_H
#define KRT_MORPHOLOGY_IMDILATE_H

#include "ArrayNT.h"
#include "Morphology/MorphologyN.h"
#include "Strel/Strel.h"

void ImDilate(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& pad,
              bool reflect);
void ImDilate(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& pad,
              bool reflect);
void ImDilate(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& pad,
              bool reflect);
void ImDilate(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
              const PaddingOption<unsigned short>& pad, bool reflect);
void ImDilate(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
              const PaddingOption<signed char>& pad, bool reflect);
void ImDilate(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
              const PaddingOption<unsigned char>& pad, bool reflect);

template <class T>
void ImDilateT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& pad, bool reflect);

void BwDilate(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect);

#endif  // KRT_MORPHOLOGY_IMDILATE_H

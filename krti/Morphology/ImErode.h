// Erosion by a structuring element: grey (ImErode, six element types) and binary on
// packed bits (BwErode).
//
// ImErode (src, dst, se, pad[, reflect]): ErodeN (MorphologyN.h) of src's region into
// dst's region. Integer types erode with reflect = false and hand the padding record
// to the engine unchanged. Float and double: an identity record (mode 5 or 0) becomes
// the constant border +Inf, so genuine FLT_MAX / DBL_MAX pixels keep their value, and
// an element without a set cell gives +Inf everywhere.
//
// BwErode (src, dst, se, reflect): two-dimensional 0/1 images of equal region size
// ("Sizes mismatch"); dst(p) = AND over the cells b (cell - anchor) of src(p - b), or
// of src(p + b) with reflect set; outside the image a pixel counts as set. The element
// must be flat (heights are ignored); see BinaryMorph.h for the packed layout.
#ifndef KRT_MORPHOLOGY_IMERODE_H
#define KRT_MORPHOLOGY_IMERODE_H

#include "ArrayNT.h"
#include "Morphology/MorphologyN.h"
#include "Strel/Strel.h"

void ImErode(const ArrayNT<double>& src, ArrayNT<double>& dst, const CStrel& se, const PaddingOption<double>& pad,
             bool reflect);
void ImErode(const ArrayNT<float>& src, ArrayNT<float>& dst, const CStrel& se, const PaddingOption<float>& pad,
             bool reflect);
void ImErode(const ArrayNT<short>& src, ArrayNT<short>& dst, const CStrel& se, const PaddingOption<short>& pad);
void ImErode(const ArrayNT<unsigned short>& src, ArrayNT<unsigned short>& dst, const CStrel& se,
             const PaddingOption<unsigned short>& pad);
void ImErode(const ArrayNT<signed char>& src, ArrayNT<signed char>& dst, const CStrel& se,
             const PaddingOption<signed char>& pad);
void ImErode(const ArrayNT<unsigned char>& src, ArrayNT<unsigned char>& dst, const CStrel& se,
             const PaddingOption<unsigned char>& pad);

// The erosion of every type with an explicit reflect (used by the compositions).
template <class T>
void ImErodeT(const ArrayNT<T>& src, ArrayNT<T>& dst, const CStrel& se, const PaddingOption<T>& pad, bool reflect);

// True when some element of the decomposition has no set cell.
bool StrelHasEmptyElement(const CStrel& se);

void BwErode(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const CStrel& se, bool reflect);

#endif  // KRT_MORPHOLOGY_IMERODE_H

// Typed steps of ElementaryMorphMex.
//
// PadMorphImageT<T> (image, enlarged, before, erosion, binary): the image goes into
// the enlarged array at offset `before` (the enlarged array's region is moved there);
// every other element takes the value that cannot lower an erosion or raise another
// operation: 1 for a binary erosion, the type's largest value (+Inf for float and
// double) for an erosion, its smallest (-Inf) otherwise.
//
// ElementaryMorphT<T> (src, dst, op, paddingMode, element, binary): the grey operation
// of code op (1 erode, 2 dilate, 3 open, 4 close, 5 top-hat, 6 bottom-hat) of src's
// region into dst's region, with two equal padding records {paddingMode, 0, binary};
// "unknown operation type" for any other code.
//
// One instance per element type: unsigned char, signed char, unsigned short, short,
// float, double.
#ifndef KRT_MEX_ELEMENTARYMORPH_H
#define KRT_MEX_ELEMENTARYMORPH_H

#include "ArrayNT.h"
#include "Strel/Strel.h"

template <class T>
void PadMorphImageT(const ArrayNT<T>& image, ArrayNT<T>& enlarged, const CVector2<int>& before, bool erosion,
                    bool binary);

template <class T>
void ElementaryMorphT(const ArrayNT<T>& src, ArrayNT<T>& dst, int op, int paddingMode, const CStrel& element,
                      bool binary);

#endif  // KRT_MEX_ELEMENTARYMORPH_H

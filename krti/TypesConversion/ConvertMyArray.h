// Converting copies between ZORARU arrays and the library's typed arrays.
//
// Out of ZORARU: the caller gives the destination its element type, size and
// one-channel layout; the copy fills its region (region width x height elements,
// which must equal the source's element count, "Sizes mismatch"; the shapes may
// differ) in ZORARU's storage order, row by row through the destination's row
// accessor. The rule of each element follows the element type the source reports:
// `scale` chooses range mapping (ConvertImage) over value keeping (CastImage) where a
// member has both. An empty source leaves the destination as it was. Classes without
// a rule fail with "unsupported type" before anything is written; only the real part
// of a complex source is read, except by ConvertMyComplexArray.
//
//   into uint8 (range mapping): int32 maps its whole range onto 0..255 like every
//   other integer class; uint32 and the 64-bit classes are refused.
//   into int16 (range mapping): 32- and 64-bit integers refused.
//   into uint16: range mapping with `scale`; values kept (negative values 0) without,
//   where int8 is refused ("Unsupported type").
//   into int32 (values kept): every numeric class and logical; integers beyond the
//   int32 range saturate.
//   into float and double: every class; the 64-bit integers by value only.
//   ConvertMyArrayToBinary: 255 (1 with `unitMask`) where the element is not zero,
//   for every class; NaN counts as not zero.
//   GetBinaryImage: the 0/1 image a binary operation reads: a logical array viewed in
//   place, any other class copied as 1 where the element is not zero (sized here).
//
// Back into ZORARU: ConvertToMyArray fills an existing ZORARU array, which must have
// the source's shape (isSameShape; a float result of one row fits any array of as
// many elements), converting into the array's class; a logical array receives 0
// and 1. A float source cannot be range-mapped into int32 ("unsupported mode").
#ifndef KRT_TYPESCONVERSION_CONVERTMYARRAY_H
#define KRT_TYPESCONVERSION_CONVERTMYARRAY_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "MatLink.h"

void ConvertMyArrayToBinary(const AutoPtr<myArray>& source, ArrayNT<unsigned char>& destination, bool unitMask);
void GetBinaryImage(const AutoPtr<myArray>& image, ArrayNT<unsigned char>& bw);
void GetBinaryImage(const AutoPtr<myArray>& image, Array2dT<unsigned char>& bw);

void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<float>& destination, bool scale);
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<double>& destination, bool scale);
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<unsigned char>& destination);
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<short>& destination);
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<unsigned short>& destination, bool scale);
void ConvertMyArray(const AutoPtr<myArray>& source, ArrayNT<int>& destination);

// Both parts of a complex array by value into two float arrays whose buffers hold as
// many elements as the source ("Sizes mismatch"); "source must be complex".
void ConvertMyComplexArray(const AutoPtr<myArray>& source, ArrayNT<float>& real, ArrayNT<float>& imaginary);

void ConvertToMyArray(const ArrayNT<float>& source, const AutoPtr<myArray>& destination, bool scale);
void ConvertToMyArray(const ArrayNT<double>& source, const AutoPtr<myArray>& destination, bool scale);

// The ZORARU array has the array's full dimensions (two or more), or, for a
// one-dimensional array, M = region width and N = region height (or both are empty).
bool isSameShape(const AutoPtr<myArray>& array, const ArrayN& a);

#endif  // KRT_TYPESCONVERSION_CONVERTMYARRAY_H

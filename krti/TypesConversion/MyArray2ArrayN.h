// Whole-array copies between ZORARU arrays and the library's own arrays, element type
// unchanged (uint8, int8, uint16, int16, uint32, int32, single, double; any other
// class: "Unsupported type").
#ifndef KRT_TYPESCONVERSION_MYARRAY2ARRAYN_H
#define KRT_TYPESCONVERSION_MYARRAY2ARRAYN_H

#include "ArrayN.h"
#include "AutoPtr.h"
#include "MatLink.h"

// Copies the array into a new buffer of its element type owned by destination. With
// `image` set, an M x N x c array (c = 1, 3 or 4; "Illegal dimension value" else,
// "Dimension mismatch" for more than three dimensions) becomes an M x N image of c
// planes, plane k holding page k; otherwise the copy keeps all dimensions.
void MyArray2ArrayN(const AutoPtr<myArray>& array, ArrayN& destination, bool image);

// Copies the source's elements into an existing ZORARU array of the source's class
// ("Types Mismatch") and shape ("Sizes mismatch: Src, Dst"); interleaved channels
// are written as planes.
void ArrayN2MyArray(const ArrayN& source, const AutoPtr<myArray>& destination);

#endif  // KRT_TYPESCONVERSION_MYARRAY2ARRAYN_H

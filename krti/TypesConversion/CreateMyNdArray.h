// Result arrays and their hand-over to ZORARU.
//
// The creators return a new real or complex ZORARU array of the given class, owned
// by its wrapper: the array dies with the last holder unless AssignOutput hands it
// to ZORARU first. A request with no elements (n = 0, a zero width or height, an
// empty dimension vector) asks for no dimensions, which gives the empty array.
// The class of a result is a MyType; MyType(IppDataType) maps an array's element type
// to it (logical stays logical), so a result made from an input's element type has
// the input's class (uint8 for a char input).
#ifndef KRT_TYPESCONVERSION_CREATEMYNDARRAY_H
#define KRT_TYPESCONVERSION_CREATEMYNDARRAY_H

#include "AutoPtr.h"
#include "Exception.h"
#include "MatLink.h"
#include "Size2d.h"
#include "Vector2.h"

// n elements.
AutoPtr<myArray> CreateMyVector(const int& n, MyType type, bool complex);
// width x height: ZORARU's M = width, N = height, so a view of it is an image of that
// width and height.
AutoPtr<myArray> CreateMyMatrix(const Size2d<int>& size, MyType type, bool complex);
// The dimensions of the vector.
AutoPtr<myArray> CreateMyNdArray(const CVector2<int>& dims, MyType type, bool complex);
// The same, its data not cleared where it is large: for a result its maker writes whole
// (every element, both parts of a complex one) before anything reads it.
AutoPtr<myArray> CreateMyNdArrayUncleared(const CVector2<int>& dims, MyType type, bool complex = false);

// Stores the holder's ZORARU array in outputs[index] and clears the wrapper's owner
// flag: ZORARU owns the array from then on. "Null pointer" for an empty holder,
// "index is out of range" for a slot outside the vector; on failure the wrapper keeps
// the array and destroys it with its last holder.
template <class T>
void AssignOutput(CSafeVector<mxArray*>& outputs, const AutoPtr<T>& holder, int index) {
    T* wrapper = holder.Get();
    Exception::Verify(wrapper != nullptr, "Null pointer", __FILE__, __LINE__, 0);
    mxArray* array = wrapper->GetArray();
    outputs[index] = array;
    wrapper->SetOwner(false);
}

#endif  // KRT_TYPESCONVERSION_CREATEMYNDARRAY_H

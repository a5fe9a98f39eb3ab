// The level store shared by the pyramid families.
#include "Pyramid/Pyramid.h"

#include "Exception.h"

// Holds the level count check that derived constructors run before the base allocates its slots,
// and the bounds-checked read access to those slots.
void CheckPyramidLevels(int levels) {
    Exception::Verify(levels >= 1, "pyramid must have at least one level", __FILE__, __LINE__, 0);
}

template <class T>
CPyramid<T>::CPyramid(int n) : levels(n > 0 ? n : 0) {}

template <class T>
CPyramid<T>::~CPyramid() {}

template <class T>
void CPyramid<T>::SetLevel(int level, const Array2dT<T>& image) {
    Array2dT<T>& slot = levels[level];
    // Setting a level to the very array already in its slot is a no-op, which avoids
    // self-assignment.
    if (&slot != &image) slot = image;
}

template <class T>
const Array2dT<T>& CPyramid<T>::GetLevel(int level) const {
    Exception::Verify(level >= 0 && level < levels.GetSize(), "index is out of range", __FILE__, __LINE__, 0);
    return levels[level];
}

template class CPyramid<unsigned char>;
template class CPyramid<signed char>;
template class CPyramid<float>;

// The block views of the neighbourhood operations (see IOpNhood.h).
#include "Filters/IOpNhood.h"

template <class T1, class T2>
IOpNhood<T1, T2>::IOpNhood(const ArrayN& source, const ArrayN& destination) {
    // The parameter is an untyped ArrayN, so the assignment is called by its base-class name on
    // both typed members.
    src.ArrayN::operator=(source);
    dst.ArrayN::operator=(destination);
}

template <class T1, class T2>
IOpNhood<T1, T2>::~IOpNhood() {}

template <class T1, class T2>
void IOpNhood<T1, T2>::InitRegion() {
    // Blocks are counted from the region's own corner (0, 0), not from the start of its memory, so
    // one block addresses the same pixels in src and dst.
    region = Roi2d<int>(0, 0, src.GetWidth(), src.GetHeight());
}

template <class T1, class T2>
void IOpNhood<T1, T2>::ProcessBlock(Roi2d<int>& block) {
    Array2dT<T1> s;
    Array2dT<T2> d;
    src.GetRoiView(block, s);
    dst.GetRoiView(block, d);
    ComputeRoi(s, d);
}

// The template bodies live in this file, so a new type pair needs a line here to link.
template class IOpNhood<double, double>;
template class IOpNhood<float, float>;
template class IOpNhood<int, int>;
template class IOpNhood<short, short>;
template class IOpNhood<unsigned short, unsigned short>;
template class IOpNhood<signed char, signed char>;
template class IOpNhood<unsigned char, unsigned char>;
template class IOpNhood<unsigned char, float>;

// Typed drivers of PyrSampleMex: every plane of an image one level down (reduce) or
// up (expand) a two-level pyramid.
//   PyrSampleNative<T> (unsigned char, signed char, float): the Gaussian pyramid in
//     the image's own type (float also for a kernel).
//   PyrSampleViaFloat<T> (unsigned char, signed char, unsigned short, short, double):
//     each plane in single precision, the level cast back (rounded, saturated); the
//     Gaussian reduction in bands of rows over the pool, each band converting only the
//     source rows it reads (the same values as the whole plane's step), a double plane's
//     with the conversions and both passes of its rows at once (ReduceRows.h).
// useKernel selects the universal pyramid (kernel, ratio) over the Gaussian one.
#ifndef KRT_MEX_PYRSAMPLE_PYRSAMPLE_H
#define KRT_MEX_PYRSAMPLE_PYRSAMPLE_H

#include "ArrayNT.h"
#include "Pyramid/Pyramid.h"
#include "VectorNT.h"

template <class T>
void PyrSampleNative(const ArrayNT<T>& source, ArrayNT<T>& destination, const Size2d<int>& srcSize,
                     const VectorNT<double>& kernel, bool useKernel, double ratio, int direction);
template <class T>
void PyrSampleViaFloat(const ArrayNT<T>& source, ArrayNT<T>& destination, const Size2d<int>& srcSize,
                       const VectorNT<double>& kernel, bool useKernel, double ratio, int direction);

// A two-level (or `levels`-level) pyramid of the plane, reduced or expanded; the
// caller deletes it.
template <class T>
CPyramid<T>* CreatePyramid(const Array2dT<T>& plane, int levels, const VectorNT<double>& kernel, double ratio,
                           bool useKernel, bool reduce);

#endif  // KRT_MEX_PYRSAMPLE_PYRSAMPLE_H

// Typed worker of WindowingMex: an image times a Hamming or Bartlett window.
#ifndef KRT_MEX_WINDOWING_WINDOWING_H
#define KRT_MEX_WINDOWING_WINDOWING_H

#include "ArrayNT.h"

// destination = source times the window of `method` (1 Hamming, 2 Bartlett; any other
// code writes nothing), two-dimensional (radial) or, with `separable` non-zero, the
// product of a window along each axis; the window operations of the pixel layer
// (NIPPI/NIppiWindow.h). T = unsigned char, unsigned short, float, double.
template <class T>
void Windowing(const Array2dT<T>& source, Array2dT<T>& destination, int method, int separable);

#endif  // KRT_MEX_WINDOWING_WINDOWING_H

// ConvertBlock (source, plane0, plane1, plane2), T = unsigned char or unsigned short:
// splits an image of three interleaved channels into three one-channel planes of its
// size: plane c at (x, y) = channel c of source pixel (x, y). "sizes mismatch" when a
// plane's size differs (two empty sizes are equal), "Channel type error" unless the
// source has three interleaved channels and the planes one, "all inputs must have
// same memory steps" when the planes' row steps differ.
#ifndef KRT_COMMON_CONVERTBLOCK_H
#define KRT_COMMON_CONVERTBLOCK_H

#include "ArrayNT.h"

template <class T>
void ConvertBlock(const Array2dT<T>& source, Array2dT<T>& plane0, Array2dT<T>& plane1, Array2dT<T>& plane2);

#endif  // KRT_COMMON_CONVERTBLOCK_H

// N-dimensional correlation of an image with a kernel of doubles, for unsigned char,
// signed char, unsigned short, short, float and double.
//
// FilterN (src, dst, kernel, anchor, border): src and dst (views sharing the buffers)
// are extended to the kernel's dimension count; src's region is copied once into a
// buffer with anchor[d] elements before and kernel size[d] - anchor[d] after it in
// every kernel dimension, filled by the border rule (BorderParams: mode 1 constant
// `value`, 2 symmetric, 3 replicate, 4 circular; 5 constant 0), and
//     dst(p) = sum over kernel cells q with K(q) != 0 of K(q) * ext(p + q - anchor),
// the terms added in double in the kernel's linear order from 0. Stores: double the
// sum, float the sum rounded to single, integers the type's minimum / maximum for sums
// beyond it, else floor(sum + 0.5); a NaN sum stores 0 in an integer image. A -0.0
// kernel cell is dropped, a NaN cell takes part.
// "Sizes mismatch": anchor length differs from the kernel's dimension count.
//
// FilterNBordered<T> (bordered src, dst, kernel, anchor): the arithmetic alone on a
// source whose memory already holds the margins: "Dimensions mismatch" unless the
// regions agree, "Kernel exceed source dimensions." unless the kernel fits around
// the region. Nothing is written before the checks pass. Single-threaded.
#ifndef KRT_FILTERS_FILTERN_H
#define KRT_FILTERS_FILTERN_H

#include "ArrayNT.h"
#include "Morphology/MorphologyN.h"

// The border rule handed to FilterN: the grey morphology engine's padding record.
template <class T>
using BorderParams = MorphPadding<T>;

template <class T>
void FilterN(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<double>& kernel, const CVector2<int>& anchor,
             const BorderParams<T>& border);

template <class T>
void FilterNBordered(const ArrayNT<T>& src, ArrayNT<T>& dst, const ArrayNT<double>& kernel,
                     const CVector2<int>& anchor);

#endif  // KRT_FILTERS_FILTERN_H

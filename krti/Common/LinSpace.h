// Equally spaced samples between two values.
//
// LinSpace (a, b, n, v): for n >= 1, v must hold n elements ("Sizes mismatch"); then
//     v[0] = a, v[i] = a + i * step for 0 < i < n - 1 with step = (b - a) / (n - 1)
//     formed once in double, and v[n - 1] = b exactly, so one sample holds b.
//     n = 0 empties v and writes nothing; a negative n fails with "Size is out of
//     range". Float vectors receive the double values rounded once.
#ifndef KRT_COMMON_LINSPACE_H
#define KRT_COMMON_LINSPACE_H

#include "VectorNT.h"

template <typename T>
void LinSpace(double a, double b, int n, VectorNT<T>& v);

#endif  // KRT_COMMON_LINSPACE_H

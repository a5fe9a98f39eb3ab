// Typed worker of Mat2Gray: linear scaling of an image onto [0, 1].
#ifndef KRT_MEX_MAT2GRAY_MAT2GRAY_H
#define KRT_MEX_MAT2GRAY_MAT2GRAY_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "VectorNT.h"

// output = (x - low) / (high - low) for every element x of the image (viewed in
// place as T; logical as unsigned char), computed in double as x * s + o with
// s = 1 / (high - low) and o = 0 - low * s, then clamped to [0, 1] (NaN stays NaN).
// Without a range the bounds are the image's minimum and maximum. Equal bounds copy
// the values unchanged before the clamp. The output holds as many elements as the
// image. Large images are scaled in bands over the pool, with the same values.
// T = unsigned char, signed char, unsigned short, short, int, float, double.
template <class T>
void Mat2GrayT(const AutoPtr<myArray>& image, VectorNT<double>& output, double low, double high, bool rangeGiven);

// The same for values already held in a double vector (classes without a view of
// their own go through a converted copy).
void Mat2GrayValues(const VectorNT<double>& values, VectorNT<double>& output, double low, double high,
                    bool rangeGiven);

#endif  // KRT_MEX_MAT2GRAY_MAT2GRAY_H

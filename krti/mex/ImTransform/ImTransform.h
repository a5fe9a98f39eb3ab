// ImTransform<T>: the resampling step of ImTransformMex for one pixel type. Every pixel
// (row i, column j, one-based) of the output, which the entry point has made with its
// final size and the image's class, is mapped through the inverse of the composite
// transform (output pixel position (x = j, y = i) to input pixel position) and
// resampled from the image: linear by default, a kernel name ("nearest", "linear",
// "bilinear", "cubic", "bicubic", any case) with the "fill" pad method, or a resampler
// struct with its own kernels and pad method. Dimensions from the third on (planes) are
// carried along.
//   The points are mapped and resampled block by block over the thread pool, unless
//   the transform may call back into the host (callbackTransform): then all points
//   are mapped at once on the calling thread first.
// Failures: "\"Interp\" input argument is expected to be either string or a resampler
// struct", GetEnumValue's text over the five names, ParseResampler's and the pass's.
// T = unsigned char (uint8 and logical), signed char, unsigned short, short, float
// (work type float); int, unsigned int, double (work type double).
#ifndef KRT_MEX_IMTRANSFORM_IMTRANSFORM_H
#define KRT_MEX_IMTRANSFORM_IMTRANSFORM_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "Common/TForm/TForm.h"
#include "MatLink.h"

template <class T>
void ImTransform(const AutoPtr<myArray>& image, const AutoPtr<myArray>& output, const AutoPtr<CTForm>& tform,
                 const AutoPtr<myA>& interp, const int outSize[2], const ArrayNT<double>& fill,
                 bool callbackTransform);

#endif  // KRT_MEX_IMTRANSFORM_IMTRANSFORM_H

// Shared pieces of the deconvolution entry points: the image in single precision
// (range-mapped: uint8 x / 255, uint16 x / 65535, int16 (x + 32768) / 65535, double
// narrowed, single used in place), value-kept float arrays, the plane layout of an
// M x N or M x N x P image, the weights rule and the per-plane restore loop that
// writes each restored plane into the output's plane in the image's class.
#ifndef KRT_MEX_DECONVLR_DECONVMEXCOMMON_H
#define KRT_MEX_DECONVLR_DECONVMEXCOMMON_H

#include <functional>

#include "ArrayNT.h"
#include "MatLink.h"
#include "Size2d.h"
#include "Vector2.h"

namespace deconvmex {

// The image classes the deconvolution entry points accept: uint8, uint16, int16,
// single, double.
constexpr int kImageClasses = csUint8 | csUint16 | csInt16 | csSingle | csDouble;

struct PlaneLayout {
    CVector2<int> dims;
    int planes = 1;
    Size2d<int> size;
};
// P is the third dimension when there are exactly three, the plane (M, columns / P).
PlaneLayout Layout(const AutoPtr<myArray>& image);

// The image in working precision with its dimensions.
void WorkingImage(const AutoPtr<myArray>& image, const CVector2<int>& dims, ArrayNT<float>& a);
// An M x N array by value as single precision: a view of single data when
// `viewSingle`, else a converted copy. An empty array gives 0 x 0.
void FloatValues(const AutoPtr<myArray>& array, bool viewSingle, Array2dT<float>& a);
// Empty weights: ones of the plane size; otherwise the weights by value, which must
// have the plane size ("The weights array must be of the same size as the input
// image").
void Weights(const AutoPtr<myArray>& weights, const Size2d<int>& plane, Array2dT<float>& w);

// restore(J, R) for every plane J of the image; R goes into the output's plane in
// the class T (ConvertImage from single precision).
template <class T>
void RestorePlanes(const ArrayNT<float>& image, const AutoPtr<myArray>& output, const Size2d<int>& plane,
                   int planes, const std::function<void(const Array2dT<float>&, Array2dT<float>&)>& restore);

}  // namespace deconvmex

#endif  // KRT_MEX_DECONVLR_DECONVMEXCOMMON_H

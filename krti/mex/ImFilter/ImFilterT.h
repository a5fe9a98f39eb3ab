// The typed workers of ImFilterMex.
//
// ReverseKernel<K> (src, dst): dst (already of src's shape, dense) = src reflected
//   through its centre in every dimension (element i goes to n - 1 - i).
// ImFilterT<T> (src, kernel, kernelReversed, dst, mode, value): dst (src's dims) =
//   sum over kernel cells q of kernel(q) * ext(p + q - a), a[d] = (k[d] - 1) / 2, ext the
//   source extended by the border rule (1 constant `value`, 2 symmetric, 3 replicate,
//   4 circular). A kernel of fewer than three dimensions on a source of at most three
//   goes plane by plane through ImFilter with kernelReversed (= ReverseKernel of
//   kernel; float for the non-double types) on the bordered copy of the plane, made and
//   filtered in bands of rows over the pool (a band holds its rows of the bordered
//   plane); every other shape through FilterN.
// PadImageT<T> (image, padded, kernelDims, mode, value): the "Full" input. padded
//   becomes the image extended by the border rule about the image by k[d] - 1 on both
//   sides of every dimension (one copy), its region the full-size window starting
//   k[d] - 1 - k[d] / 2 into it; kernelDims has one entry per dimension of the result.
// ImFilterBorderedT<T> (padded, kernel, kernelReversed, dst): the same arithmetic as
//   ImFilterT on a source whose memory already holds the border (PadImageT's result).
#ifndef KRT_MEX_IMFILTER_IMFILTERT_H
#define KRT_MEX_IMFILTER_IMFILTERT_H

#include <type_traits>

#include "ArrayNT.h"
#include "Borders/Borders.h"

template <class T>
using ImFilterKernelOf = std::conditional_t<std::is_same_v<T, double>, double, float>;

template <class K>
void ReverseKernel(const ArrayNT<K>& src, ArrayNT<K>& dst);

template <class T>
void ImFilterT(const ArrayNT<T>& src, const ArrayNT<double>& kernel, const ArrayNT<ImFilterKernelOf<T>>& kernelReversed,
               ArrayNT<T>& dst, BorderType mode, T value);

template <class T>
void PadImageT(const ArrayNT<T>& image, ArrayNT<T>& padded, const CVector2<int>& kernelDims, BorderType mode,
               T value);

template <class T>
void ImFilterBorderedT(const ArrayNT<T>& padded, const ArrayNT<double>& kernel,
                       const ArrayNT<ImFilterKernelOf<T>>& kernelReversed, ArrayNT<T>& dst);

#endif  // KRT_MEX_IMFILTER_IMFILTERT_H

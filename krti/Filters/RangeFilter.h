// Local range: every destination pixel (single precision) is the largest minus the
// smallest source value at the mask's non-zero positions around it, counting only
// positions inside the source's region. Mask element (i, j) of a w x h mask lies over
// source pixel (x + i - w / 2, y + j - h / 2): an even width reaches w / 2 columns back
// and w / 2 - 1 forward. A pixel with no mask position inside the region (a mask that
// leaves out its anchor, or has no set element) has range 0.
//
// T = unsigned char, unsigned short, float; the difference is formed in T's own
// arithmetic for float and exactly for the integer types. The maximum and minimum are
// the platform's box filters (all-ones mask) or grey dilation and erosion by the mask
// over a bordered copy whose border never wins (the type's extremes, infinities for
// float), run over row bands on the thread pool; a window holding NaN takes the
// extreme those filters give. The 3 x 3 all-ones mask on the integer types takes one
// fused pass per row instead (RangeRows.h), with the same values. The result does not
// depend on the pool size.
#ifndef KRT_FILTERS_RANGEFILTER_H
#define KRT_FILTERS_RANGEFILTER_H

#include "ArrayNT.h"

template <class T>
void RangeFilter(const Array2dT<T>& src, Array2dT<float>& dst, const Array2dT<unsigned char>& mask);

#endif  // KRT_FILTERS_RANGEFILTER_H

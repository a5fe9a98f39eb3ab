// ExpandFillValues<W> (fillValues, nonSampledSizes, spans, out): the caller's fill
// values as one work-type value for every position of the resampler's span box (kernel
// width along a resampled dimension, NonSampledSize along a carried one), natural
// order, first dimension fastest.
//   An empty fill array gives zeros. Otherwise the fill array's dimensions, without
//   trailing ones (m of them), are laid from the first carried dimension of more than
//   one position (firstCarried) onwards: out[s] = fill[s[firstCarried + k] along each
//   fill dimension k of size above 1, 0 along those of size 1]; a single value fills
//   everything.
//   "FillValue dimensions must be consistent with the transformation" when the fill
//   dimensions run past the last dimension or a fill size above 1 differs from the span
//   it lands on. Values enter W by value (double to float rounds to nearest).
// Instances W = float and W = double.
#ifndef KRT_TFORMARRAY_EXPANDFILLVALUES_H
#define KRT_TFORMARRAY_EXPANDFILLVALUES_H

#include <vector>

#include "ArrayNT.h"

template <class W>
void ExpandFillValues(const ArrayNT<double>& fillValues, const std::vector<int>& nonSampledSizes,
                      const std::vector<int>& spans, std::vector<W>& out);

#endif  // KRT_TFORMARRAY_EXPANDFILLVALUES_H

// TFormArrayT<P>: the resampling step of TFormArrayMex for one element type. The output
// points of the transform dimensions (the grid 1 .. Output Size along TDimsB, first
// entry fastest, or the points of a coordinate map) are mapped through the transform's
// inverse when there is one, all at once, and the array is resampled there with the
// resampler struct's kernels and pad method; the dimensions of A outside TDimsA are
// carried along. The output, created by the entry point, is written in place.
// Work types: double for single, double, int32 and uint32 (32-bit integers stay
// exact), float for uint8 (and logical), int8, uint16, int16.
// Failures: "Types Mismatch" for a size or map that is not double, ParseResampler's and
// the pass's (among them "Sizes mismatch" when TDimsA, TDimsB and the points'
// coordinates differ in number).
#ifndef KRT_MEX_TFORMARRAY_TFORMARRAY_H
#define KRT_MEX_TFORMARRAY_TFORMARRAY_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "Common/TForm/TForm.h"
#include "MatLink.h"
#include "Vector2.h"

template <class P>
void TFormArrayT(const AutoPtr<myArray>& A, const AutoPtr<myStructArray>& R, const AutoPtr<myArray>& outputSize,
                 const AutoPtr<myArray>& map, const AutoPtr<myArray>& output, const AutoPtr<CTForm>& tform,
                 CSafeVector<int> tdimsB, CSafeVector<int> tdimsA, ArrayNT<double> fillValues);

#endif  // KRT_MEX_TFORMARRAY_TFORMARRAY_H

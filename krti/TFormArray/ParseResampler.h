// ParseResampler<W> (resampler struct, tdims, dimSizes, resampler): sets a freshly
// constructed CSeparableResampler<W> up from element 0 of a resampler struct, whose
// fields are read by position: 0 "ndims" (first element, as double), 1 "padmethod"
// (one of "bound", "circular", "fill", "replicate", "symmetric", any case; another
// name gives code -1, and a pass that needs padding then fails), 2 "resamp_fcn" (must
// hold nothing), 3 "rdata" (a cell: one entry per transform dimension, or one for all).
// An "rdata" entry is a kernel name ("nearest", "linear", "cubic", any case) or a custom
// kernel {KHSize, KVals}. tdims lists the transform dimensions (0-based), dimSizes the
// sizes of all source dimensions; every other dimension is carried along.
// Each custom table is installed on its own dimension's slot (the rank of the dimension
// among the transform dimensions).
// Failures, in order: "field number exceed struct dimensions", "field index exceed
// struct dimensions", "Internal Error: Dynamic cast faild" (a field of the wrong kind),
// "pointer was not initialized.", "Position is out of range", "Types Mismatch", "Can't
// handle custom resampler", "Resampler structure is illegal", "Reampler dimension must
// be equal or higher to the transformed ", "index is out of range", "ind number exceed
// cell dimensions", "Custom interpolation kernel must be of the form
// {KHalfSize,KVals}", the argument checks of "KHSize" and "KVals", "Resampler kernel is
// too large", GetEnumValue's text over the three kernel names, then those of Init and
// SetCustomKernel. Instances W = float and W = double.
#ifndef KRT_TFORMARRAY_PARSERESAMPLER_H
#define KRT_TFORMARRAY_PARSERESAMPLER_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "TFormArray/SeparableResampler.h"
#include "Vector2.h"

template <class W>
void ParseResampler(const AutoPtr<myStructArray>& resamplerStruct, const CVector2<int>& tdims,
                    const CVector2<int>& dimSizes, CSeparableResampler<W>& resampler);

#endif  // KRT_TFORMARRAY_PARSERESAMPLER_H

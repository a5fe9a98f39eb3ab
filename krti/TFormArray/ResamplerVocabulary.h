// The resampler struct's vocabulary, shared by the code that makes resampler structs
// and the code that reads them:
//   fields (in this order, read by position): "ndims", "padmethod", "resamp_fcn", "rdata";
//   pad methods "bound", "circular", "fill", "replicate", "symmetric" -> 0 .. 4 (a code
//     indexes the name table, so a writer stores the table's own lower-case text);
//   kernels "nearest", "linear", "cubic" -> 1, 2, 4.
// Names turn into codes through FindEnumValue / GetEnumValue (case ignored).
// IsCustomResampler (s): whether field "resamp_fcn" (position 2) of element 0 holds a
//   function handle; "pointer was not initialized." for an empty holder, "field number
//   exceed struct dimensions" with fewer than three fields, "field index exceed struct
//   dimensions" without elements.
#ifndef KRT_TFORMARRAY_RESAMPLERVOCABULARY_H
#define KRT_TFORMARRAY_RESAMPLERVOCABULARY_H

#include "AutoPtr.h"
#include "MatLink.h"

const char** GetResamplerFieldNames();  // 4 entries
const char** GetPadMethodNames();       // 5 entries
const int* GetPadMethodIds();           // 5 entries
const char** GetKernelNames();          // 3 entries
const int* GetKernelIds();              // 3 entries

bool IsCustomResampler(const AutoPtr<myStructArray>& resampler);

#endif  // KRT_TFORMARRAY_RESAMPLERVOCABULARY_H

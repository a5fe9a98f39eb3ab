// The tform struct: fields "ndims_in", "ndims_out", "forward_fcn", "inverse_fcn",
// "tdata", read by position (further fields after them are ignored).
//   IsTFormStruct (s, n): n elements and those five names first, in order (case
//     matters); never fails.
//   CreateTFormStruct (result, n): a new 1 x n struct with the five fields unset.
//   WriteTFormDimensions: ndims_in and ndims_out of element 0 as 1 x 1 doubles.
//   WriteMatrixTData: tdata as a 1 x 1 struct with "T" and "Tinv", the transform's
//     forward and inverse matrices.
#ifndef KRT_COMMON_TFORM_TFORMSTRUCT_H
#define KRT_COMMON_TFORM_TFORMSTRUCT_H

#include "AutoPtr.h"
#include "Common/TForm/TForm.h"
#include "MatLink.h"

bool IsTFormStruct(const AutoPtr<myStructArray>& s, int count);
void CreateTFormStruct(AutoPtr<myStructArray>& result, int count);
void WriteTFormDimensions(const CTForm& tform, AutoPtr<myStructArray>& s);
void WriteMatrixTData(const CTForm& tform, AutoPtr<myStructArray>& s);

#endif  // KRT_COMMON_TFORM_TFORMSTRUCT_H

// ParseTForm (result, tform, piecewiseAsCallback): the transform of element 0 of a
// struct that passed IsTFormStruct. The kind follows from the function names:
// inverse_fcn "inv_affine", "inv_projective" or "inv_box" (without regard to case). Kinds
// that this library does not build yet fail with "Unsupported transform kind".
// Failures: "TForm is empty", "Types Mismatch", "Expecting TData to be of struct
// type", "Expecting TData field to be of numeric type", "pointer was not
// initialized." and those of the value reader and the transform's own checks.
#ifndef KRT_COMMON_TFORM_PARSETFORM_H
#define KRT_COMMON_TFORM_PARSETFORM_H

#include "AutoPtr.h"
#include "Common/TForm/TForm.h"
#include "MatLink.h"

void ParseTForm(AutoPtr<CTForm>& result, const AutoPtr<myStructArray>& tform, bool piecewiseAsCallback);

#endif  // KRT_COMMON_TFORM_PARSETFORM_H

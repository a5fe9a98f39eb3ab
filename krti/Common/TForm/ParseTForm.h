// ParseTForm (result, tform, piecewiseAsCallback): the transform of element 0 of a
// struct that passed IsTFormStruct. The kind follows from the function names, without
// regard to case: inverse_fcn "inv_affine", "inv_projective", "inv_box",
// "inv_composite", "fwd_composite" (flipped composite), "inv_polynomial",
// "inv_piecewiselinear"; with inverse_fcn empty, forward_fcn "inv_polynomial" or
// "inv_piecewiselinear" (forward-defined); any other name (or a function handle's
// name) gives a callback transform of the declared ndims_in and ndims_out. With
// piecewiseAsCallback a piecewise-linear struct is read as a callback too. Composite
// members are read from the elements of tdata, each as its own tform struct.
// Failures: "TForm is empty", "Types Mismatch", "Expecting TData to be of struct
// type", "Expecting TData field to be of numeric type", "Expecting TData to be of
// numeric type", "Number of parameters for polynomial transformation must be 6, 10 or
// 15", "Invalid structure of the tdata field", the callback's "\"forward_fcn\" is
// expected to be either a function handler of a string" (inverse_fcn alike),
// "pointer was not initialized." and those of the value reader and the transform's
// own checks.
#ifndef KRT_COMMON_TFORM_PARSETFORM_H
#define KRT_COMMON_TFORM_PARSETFORM_H

#include "AutoPtr.h"
#include "Common/TForm/TForm.h"
#include "MatLink.h"

void ParseTForm(AutoPtr<CTForm>& result, const AutoPtr<myStructArray>& tform, bool piecewiseAsCallback);

#endif  // KRT_COMMON_TFORM_PARSETFORM_H

// ModelToTForm (model, code, parameters, tform): writes a just-fitted parametric model
// into element 0 of an empty 1 x 1 tform struct (CreateTFormStruct):
//   4 nonreflective similarity, 5 similarity, 6 affine -> affine (T and Tinv);
//   7 projective -> projective; 9, 10, 11 -> polynomial (K x 2 tdata, inverse only);
//   12 piecewise affine -> piecewise linear (tdata struct "Triangles", "ControlPoints",
//   "OnHull", "ConvexHullVertices", "TriangleNeigh", "PiecewiseLinearTData", indices
//   one-based, inverse only).
// ndims_in and ndims_out (2 and 2) are written first; every other code fails then with
// "Unsupported value". model is read for code 12 only, parameters for 4 to 11.
#ifndef KRT_COMMON_TFORM_MODELTOTFORM_H
#define KRT_COMMON_TFORM_MODELTOTFORM_H

#include "AutoPtr.h"
#include "LK/LKModel.h"
#include "MatLink.h"
#include "VectorNT.h"

void ModelToTForm(const AutoPtr<ParametrizedModel>& model, int modelType, const VectorNT<double>& parameters,
                  AutoPtr<myStructArray>& tform);

#endif  // KRT_COMMON_TFORM_MODELTOTFORM_H

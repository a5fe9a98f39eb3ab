// Steps the template-matching entry points (NCC2Mex, SSD2Mex, SAD2Mex) share.
//
// SetMatchImageArguments: rows 0 "Tpl" and 1 "Src" of an argument table: logical,
//   uint8 and every numeric class; non-empty, two-dimensional, real, finite.
// SetMatchSizeArgument: row 2 "Size", a char vector among "valid" (1), "same" (0) and
//   "full" (2) without regard to case, whole names only, with its default.
// CheckTemplateSize: "Template image cannot be larger from the source image in both
//   width and height" when the template has more rows or more columns than the
//   source.
// CreateMatchMap: the result matrix of the size (single or double, as the view), handed
//   to output slot 0 at once; `map` becomes a view of its data.
// ConvertToSingle: a value-keeping single-precision copy of an M x N array.
#ifndef KRT_REGISTRATION_MATCHARGUMENTS_H
#define KRT_REGISTRATION_MATCHARGUMENTS_H

#include "ArrayNT.h"
#include "AutoPtr.h"
#include "CheckInput/CheckInput.h"
#include "MatLink.h"
#include "Size2d.h"
#include "Vector2.h"

void SetMatchImageArguments(ArgumentTable& table);
void SetMatchSizeArgument(ArgumentTable& table, const char* defaultShape, int attributes);
void CheckTemplateSize(const AutoPtr<myArray>& tpl, const AutoPtr<myArray>& src);
void CreateMatchMap(CSafeVector<mxArray*>& outputs, const Size2d<int>& size, Array2dT<float>& map);
void CreateMatchMap(CSafeVector<mxArray*>& outputs, const Size2d<int>& size, Array2dT<double>& map);
void ConvertToSingle(const AutoPtr<myArray>& array, Array2dT<float>& image);

#endif  // KRT_REGISTRATION_MATCHARGUMENTS_H

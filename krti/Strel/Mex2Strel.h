// Structuring-element arguments of entry points.
//
// Mex2Strel (nhood, height, dimsNum, strel): a numeric or logical mask is one
// element, a cell array of masks a decomposition applied in cell order; with a
// non-empty height (an array of the mask's kind: numeric/logical, or a cell array
// of as many cells) the elements carry heights (taken in the mask's shape, element
// for element). Elements with more dimensions than dimsNum (when dimsNum > 0) keep
// their slice through the origin. The elements are appended to strel; the result
// is the largest ZORARU dimension count of the masks, at least 2.
// Mex2Strel (nhood, dimsNum, strel): the same for flat elements only.
//
// Messages: "Null pointer" (nothing given), "pointer was not initialized." (one of
// mask and height missing), "Strel mask and height must be of the same class",
// "Strel mask and height must be from the same dimension", "Strel must be of type:
// numeric,cell array.", "Internal Error: Dynamic cast faild" (a cell that holds no
// numeric or logical array), "Sizes mismatch" (a height of another element count).
#ifndef KRT_STREL_MEX2STREL_H
#define KRT_STREL_MEX2STREL_H

#include "AutoPtr.h"
#include "MatLink.h"
#include "Strel/Strel.h"

int Mex2Strel(const AutoPtr<myA>& nhood, const AutoPtr<myA>& height, int dimsNum, CStrel& strel);
int Mex2Strel(const AutoPtr<myA>& nhood, int dimsNum, CStrel& strel);

#endif  // KRT_STREL_MEX2STREL_H

// Numeric kernels of the intensity and correlation families: sum-of-absolute-
// differences maps, Radon projection accumulation, running sums and unit-range
// table lookup.
//
// SADMap (image, templ, map, mode): map(x, y) = sum over the template of
//   |image(x + j, y + i) - templ(j, i)|, for every placement of the template wholly
//   inside the image (mode 1: map is W - w + 1 wide and H - h + 1 high). A mode other
//   than 0, 1 or 2 is "Illegal value"; a map whose region is not the mode's size (and
//   not both empty) is "Sizes mismatch"; modes 0 and 2 are then "Illegal value".
//   Runs on a TBB arena of GetThreadPoolSize() threads; the result does not depend on
//   their number. A failure in any part of the map (an IPP status, an exception) is
//   raised after the run, so no unwritten cell is taken for a result. An empty
//   template gives a map of zeros. Image, template and map are read from their
//   regions of interest.
// AccumulateRadon (X, Y, V, result, angles, axis): row k of result (one row per
//   angle) receives the parallel projection at angles[k] of the points (X[j], Y[j])
//   with values V[j]: each point is split into four quarter-value sub-samples at
//   (+-1/4, +-1/4), each shared linearly between the two bins enclosing its position
//   nb / 2 + x cos + y sin (nb = length of axis). The region is cleared first.
//   "sizes mismatch" when Y's length is not X's, V is shorter than X, or result has
//   fewer rows than there are angles (nothing written then). Shares that fall outside
//   a row are dropped; NaN positions add nothing.
// CumSum (src, dst): dst[i] = src[0] + ... + src[i], summed in double; "sizes
//   mismatch" unless the lengths agree. dst may be src.
// MapThroughLut (src, dst, table): dst = table[round(x (n - 1))] for x in [0, 1]
//   (rounded half up in single precision), table[0] for x below 0 or NaN,
//   table[n - 1] for x above 1. dst must be at least src's region size ("Sizes
//   mismatch") and the table non-empty ("LookUp table is empty") when src has
//   elements. dst may be src.
#ifndef KRT_ICC_ICC_H
#define KRT_ICC_ICC_H

#include "ArrayNT.h"
#include "VectorNT.h"

void SADMap(const Array2dT<float>& image, const Array2dT<float>& templ, Array2dT<double>& map, int mode);
void SADMap(const Array2dT<unsigned char>& image, const Array2dT<unsigned char>& templ, Array2dT<double>& map,
            int mode);
void SADMap(const Array2dT<unsigned short>& image, const Array2dT<unsigned short>& templ, Array2dT<double>& map,
            int mode);

void AccumulateRadon(const VectorNT<float>& X, const VectorNT<float>& Y, const VectorNT<float>& V,
                     Array2dT<float>& result, const VectorNT<float>& angles, const VectorNT<float>& axis);
void AccumulateRadon(const VectorNT<double>& X, const VectorNT<double>& Y, const VectorNT<double>& V,
                     Array2dT<double>& result, const VectorNT<double>& angles, const VectorNT<double>& axis);

void CumSum(const VectorNT<float>& src, VectorNT<float>& dst);
void CumSum(const VectorNT<double>& src, VectorNT<double>& dst);

void MapThroughLut(const Array2dT<float>& src, Array2dT<float>& dst, const VectorNT<float>& table);

#endif  // KRT_ICC_ICC_H

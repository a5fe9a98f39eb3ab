// Accumulation and absolute difference of images over the IPP layer.
//
// ippiAbsDiff (unsigned char, unsigned short, float): dst = |src1 - src2| on the
//   one-channel IPP variant over src1's ROI; the three ROIs must agree ("Sizes
//   mismatch").
// ippiAddProduct (float): srcDst += src1 x src2. Sizes of src1 and src2 against
//   srcDst ("Sizes mismatch"); the pair of src1 and src2 is C1R, P3R, P4R, or
//   P3C1R / P4C1R (a one-channel src2 multiplies every plane of src1); srcDst must
//   have src1's layout ("Mismatch Channel type"); any other pair "Illegal input
//   value".
// ippiAddProductC (float, double): srcDst += src x value, row by row; "Sizes
//   mismatch"; the pair of src and srcDst must be C1R ("Illegal input value"). An
//   empty ROI does nothing. The double form goes through a scratch row.
// ippiAddSquare (float): srcDst += src^2 over src's ROI; "Sizes mismatch".
//
// Loops over planes or rows return the first error, else the largest warning.
#ifndef KRT_NIPPCV_NIPPCVACCUMULATION_H
#define KRT_NIPPCV_NIPPCVACCUMULATION_H

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiAbsDiff(const Array2dT<unsigned char>& src1, const Array2dT<unsigned char>& src2,
                      Array2dT<unsigned char>& dst);
IppStatus ippiAbsDiff(const Array2dT<unsigned short>& src1, const Array2dT<unsigned short>& src2,
                      Array2dT<unsigned short>& dst);
IppStatus ippiAbsDiff(const Array2dT<float>& src1, const Array2dT<float>& src2, Array2dT<float>& dst);

IppStatus ippiAddProduct(const Array2dT<float>& src1, const Array2dT<float>& src2,
                         Array2dT<float>& srcDst);

IppStatus ippiAddProductC(const Array2dT<float>& src, float value, Array2dT<float>& srcDst);
IppStatus ippiAddProductC(const Array2dT<double>& src, double value, Array2dT<double>& srcDst);

IppStatus ippiAddSquare(const Array2dT<float>& src, Array2dT<float>& srcDst);

#endif  // KRT_NIPPCV_NIPPCVACCUMULATION_H

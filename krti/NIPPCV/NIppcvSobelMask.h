// The Sobel mask forms: Sobel filters of a given direction with a 3 x 3 or 5 x 5 mask,
// always through the one-channel IPP functions on the ROIs (the layouts are not looked
// at).
//
// Steps: "Sizes mismatch" (equal ROIs, or both empty); "Filter kernel exceeding image
// borders" unless the source's memory holds GetMaskSize(mask) around its ROI at the
// centre anchor (a mask code without a size fails there with "unsupported type");
// "Illegal value" unless the mask is ippMskSize3x3 or ippMskSize5x5; the direction:
//   1 vertical      float: ippiFilterSobelVertMask_32f_C1R, 8-bit: ippiFilterSobelVert_*16s_C1R
//   2 horiz. second float: ippiFilterSobelHorizSecond_32f_C1R, 8-bit: ..HorizSecond_*16s_C1R
//   3 vert. second  float: ippiFilterSobelVertSecond_32f_C1R, 8-bit: ..VertSecond_*16s_C1R
//   4 horizontal    float: ippiFilterSobelHorizMask_32f_C1R, 8-bit: ippiFilterSobelHoriz_*16s_C1R
//   5 cross         float: ippiFilterSobelCross_32f_C1R, 8-bit: ippiFilterSobelCross_*16s_C1R
// any other direction "Illegal input value". The IPP status is returned for
// Exception::VerifyIPP.
#ifndef KRT_NIPPCV_NIPPCVSOBELMASK_H
#define KRT_NIPPCV_NIPPCVSOBELMASK_H

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiFilterSobelMask(const Array2dT<float>& src, Array2dT<float>& dst, int direction, IppiMaskSize mask);
IppStatus ippiFilterSobelMask(const Array2dT<signed char>& src, Array2dT<short>& dst, int direction,
                              IppiMaskSize mask);
IppStatus ippiFilterSobelMask(const Array2dT<unsigned char>& src, Array2dT<short>& dst, int direction,
                              IppiMaskSize mask);

#endif  // KRT_NIPPCV_NIPPCVSOBELMASK_H

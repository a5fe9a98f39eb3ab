// Rotation, affine, bilinear and perspective warps and remapping of two-dimensional
// images, and the geometry queries that size their outputs.
//
// The source goes to IPP as its whole memory (start, one plane's width and height,
// row step) with its ROI inside. The destination goes as
//   ippiRotate, ippiWarpAffine, ippiWarpBilinear, ippiWarpPerspective:
//       memory start, row step and ROI rectangle (only the rectangle is written);
//   ippiRemap: ROI data pointer, row step and ROI size.
// Sizes of source and destination are not compared. The layout pair of (src, dst)
// picks the variant: C1R, C3R, C4R, AC4R, and P3R / P4R in one call with plane
// pointers k plane steps apart; any other pair fails with "Illegal input value".
// Coefficients (2 x 3 affine, 2 x 4 bilinear, 3 x 3 perspective doubles, row after
// row), angle (degrees), shifts and the interpolation code (1 nearest, 2 linear,
// 4 cubic) go to IPP unchanged; the IPP status comes back unchanged.
//
// ippiRemap first checks the maps (one-channel float, the source x and y of every
// destination pixel) against the destination ROI: "Sizes mismatch: xMap, Dst",
// then "Sizes mismatch: yMap, Dst" (two empty ROIs pass).
//
// Queries: ippiGetRotateShift is IPP's own function, called as it is (its
// arguments are plain doubles); the three below take the rectangle as Roi2d<int>.
#ifndef KRT_NIPPI_NIPPIWARP_H
#define KRT_NIPPI_NIPPIWARP_H

#include "ArrayNT.h"
#include "Roi2d.h"
#include "ipptypes.h"

IppStatus ippiRotate(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, double angle, double xShift,
                     double yShift, int interpolation);
IppStatus ippiRotate(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, double angle, double xShift,
                     double yShift, int interpolation);
IppStatus ippiRotate(const Array2dT<float>& src, Array2dT<float>& dst, double angle, double xShift, double yShift,
                     int interpolation);

IppStatus ippiWarpAffine(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, const double coeffs[2][3],
                         int interpolation);
IppStatus ippiWarpAffine(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                         const double coeffs[2][3], int interpolation);
IppStatus ippiWarpAffine(const Array2dT<float>& src, Array2dT<float>& dst, const double coeffs[2][3],
                         int interpolation);

IppStatus ippiWarpBilinear(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                           const double coeffs[2][4], int interpolation);
IppStatus ippiWarpBilinear(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                           const double coeffs[2][4], int interpolation);
IppStatus ippiWarpBilinear(const Array2dT<float>& src, Array2dT<float>& dst, const double coeffs[2][4],
                           int interpolation);

IppStatus ippiWarpPerspective(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                              const double coeffs[3][3], int interpolation);
IppStatus ippiWarpPerspective(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst,
                              const double coeffs[3][3], int interpolation);
IppStatus ippiWarpPerspective(const Array2dT<float>& src, Array2dT<float>& dst, const double coeffs[3][3],
                              int interpolation);

IppStatus ippiRemap(const Array2dT<unsigned char>& src, const Array2dT<float>& xMap, const Array2dT<float>& yMap,
                    Array2dT<unsigned char>& dst, int interpolation);
IppStatus ippiRemap(const Array2dT<unsigned short>& src, const Array2dT<float>& xMap, const Array2dT<float>& yMap,
                    Array2dT<unsigned short>& dst, int interpolation);
IppStatus ippiRemap(const Array2dT<float>& src, const Array2dT<float>& xMap, const Array2dT<float>& yMap,
                    Array2dT<float>& dst, int interpolation);

IppStatus ippiGetRotateBound(Roi2d<int> srcRoi, double bound[2][2], double angle, double xShift, double yShift);
IppStatus ippiGetAffineQuad(Roi2d<int> srcRoi, double quad[4][2], const double coeffs[2][3]);
IppStatus ippiGetPerspectiveQuad(Roi2d<int> srcRoi, double quad[4][2], const double coeffs[3][3]);

#endif  // KRT_NIPPI_NIPPIWARP_H

// Colour-conversion wrappers: the library's images onto IPP's colour conversions.
//
// Every overload takes (Src, Dst[, extra]) and returns the IPP status. The ROI sizes
// must agree ("Sizes mismatch: Src, Dst"); the layouts of Src and Dst pick the IPP
// variant and any pair not listed fails with "Illegal input value":
//   RGB <-> XYZ, HLS, LUV (unsigned char, unsigned short, float),
//   RGB <-> HSV (unsigned char, unsigned short)               C3R, AC4R
//   RGB -> YCbCr, YCbCr -> RGB, RGB -> YUV (unsigned char)     C3R, AC4R, P3R
//   ippiColorTwist (unsigned char, unsigned short, float)      C3R, AC4R, P3R
//   ippiRGBToGray (unsigned char, unsigned short, short)       C3C1R, AC4C1R
//   ippiRGBToGray (float)   C3C1R, AC4C1R; P3C1R by the library's own three passes:
//                           Dst = 0.299f P0 (ippiMulC), Dst += 0.587f P1, Dst +=
//                           0.114f P2 (ippiAddProductC), each status verified at once
//   ippiRGBToGray (double)  P3C1R only: (P0 0.299 + P1 0.587) + P2 0.114 per pixel
//   ippiCFAToRGB (unsigned char, unsigned short)               C1C3R only
// The planar (P3R) variants make one IPP call with the three plane pointers of each
// image; the colour twist passes the destination's ROI size, the others the source's.
// The colour twist matrix is 3 rows of 4 floats: out k = sum over j of twist[k][j] x
// in j, plus twist[k][3].
// ippiCFAToRGB treats the source's ROI as the whole mosaic: the grid code names the
// colours at the ROI's first pixel, and pixels outside the ROI are not read.
#ifndef KRT_NCT_NCT_H
#define KRT_NCT_NCT_H

#include "ArrayNT.h"
#include "ippcc.h"
#include "ipptypes.h"

IppStatus ippiRGBToXYZ(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiRGBToXYZ(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiRGBToXYZ(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiXYZToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiXYZToRGB(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiXYZToRGB(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiRGBToHLS(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiRGBToHLS(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiRGBToHLS(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiHLSToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiHLSToRGB(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiHLSToRGB(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiRGBToLUV(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiRGBToLUV(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiRGBToLUV(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiLUVToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiLUVToRGB(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiLUVToRGB(const Array2dT<float>& Src, Array2dT<float>& Dst);

IppStatus ippiRGBToHSV(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiRGBToHSV(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);

IppStatus ippiHSVToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiHSVToRGB(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);

IppStatus ippiRGBToYCbCr(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);

IppStatus ippiYCbCrToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);

IppStatus ippiRGBToYUV(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);

IppStatus ippiColorTwist(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, const Ipp32f twist[3][4]);
IppStatus ippiColorTwist(const Array2dT<float>& Src, Array2dT<float>& Dst, const Ipp32f twist[3][4]);

IppStatus ippiRGBToGray(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst);
IppStatus ippiRGBToGray(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst);
IppStatus ippiRGBToGray(const Array2dT<short>& Src, Array2dT<short>& Dst);
IppStatus ippiRGBToGray(const Array2dT<float>& Src, Array2dT<float>& Dst);
IppStatus ippiRGBToGray(const Array2dT<double>& Src, Array2dT<double>& Dst);

IppStatus ippiCFAToRGB(const Array2dT<unsigned char>& Src, Array2dT<unsigned char>& Dst, IppiBayerGrid grid, int interpolation);
IppStatus ippiCFAToRGB(const Array2dT<unsigned short>& Src, Array2dT<unsigned short>& Dst, IppiBayerGrid grid, int interpolation);

#endif  // KRT_NCT_NCT_H

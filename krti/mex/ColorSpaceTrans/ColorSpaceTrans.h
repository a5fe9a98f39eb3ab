// The per-element-type worker of ColorSpaceTransMex: views the input and the result
// (already created with its class and shape) as three-plane images without copying,
// a colour map N x 3 as N x 1 pixels whose planes are its columns, and calls the
// colour operator of the transform code; "unsupported value" for XYZ2xyY, xyY2XYZ
// and XYZ2Temprature. RGB2GRAY writes one plane (a map: three equal columns);
// RGB2NTSC on 8- and 16-bit input works in single precision on the range-mapped
// samples. T: unsigned char, unsigned short, float, double.
#ifndef KRT_MEX_COLORSPACETRANS_H
#define KRT_MEX_COLORSPACETRANS_H

#include "AutoPtr.h"
#include "MatLink.h"

template <class T>
void ColorSpaceTrans(const AutoPtr<myArray>& input, const AutoPtr<myArray>& result, int code,
                     const double whitePoint[3], bool colorMap);

#endif  // KRT_MEX_COLORSPACETRANS_H

// AdjustIntensity (source, destination, a, b, d, e, g): every value x of a plane, in
// the normalised scale of its class, becomes
//     y = d + (e - d) ((clip(x, a, b) - a) / (b - a))^g
// with each step skipped where it is the identity (a = 0, b - a = 1, g = 1, e - d = 1,
// d = 0). double computes in double; float keeps the pixels in single precision with
// each constant rounded to single; uint8 maps a 256-entry ramp i / 255 through the float
// form and looks the pixels up; uint16 and int16 do the same with a 65536-entry ramp
// when the plane holds at least 65536 pixels, else map every pixel through the float
// form. Integer results are rounded to nearest (ties to even) and saturated; floating
// results are not clamped. Source and destination must have one size ("Sizes
// mismatch").
#ifndef KRT_MEX_IMADJUST_ADJUSTINTENSITY_H
#define KRT_MEX_IMADJUST_ADJUSTINTENSITY_H

#include "ArrayNT.h"

void AdjustIntensity(const Array2dT<unsigned char>& source, Array2dT<unsigned char>& destination, double a, double b,
                     double d, double e, double g);
void AdjustIntensity(const Array2dT<unsigned short>& source, Array2dT<unsigned short>& destination, double a,
                     double b, double d, double e, double g);
void AdjustIntensity(const Array2dT<short>& source, Array2dT<short>& destination, double a, double b, double d,
                     double e, double g);
void AdjustIntensity(const Array2dT<float>& source, Array2dT<float>& destination, double a, double b, double d,
                     double e, double g);
void AdjustIntensity(const Array2dT<double>& source, Array2dT<double>& destination, double a, double b, double d,
                     double e, double g);

#endif  // KRT_MEX_IMADJUST_ADJUSTINTENSITY_H

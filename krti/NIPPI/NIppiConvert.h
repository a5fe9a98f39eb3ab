// Element-type conversion of images: values kept, rounded and saturated where the
// destination needs it (any scaling between nominal ranges is the caller's), and
// bit-depth reduction with dithering.
//
// Every overload checks "Sizes mismatch: Src, Dst" first, then the pair of the source
// and destination layouts, and returns the IPP status for the caller to verify.
//   One IPP call on the ROI (C1R, C3R, C4R, AC4R):
//     unsigned char -> unsigned short, short, int, float; signed char -> float;
//     unsigned short -> unsigned char, float; short -> float; int -> unsigned char;
//     float -> unsigned char, unsigned short (with the rounding mode);
//     ippiReduceBits: unsigned char, unsigned short, short, float -> unsigned short.
//   One IPP call, C1R only: short -> unsigned short (negative values give 0).
//   Row by row over a signal conversion, C1R only (length: the destination's ROI
//   width, rows: its ROI height):
//     int -> float, double; float -> int (rounding mode), double;
//     double -> int (rounding mode); double -> float (also P3R, plane by plane);
//     double -> short (nearest, halves to even, through an int scratch row).
// Any other pair fails with "Illegal input value". Row loops return the first error
// status of their rows, otherwise the largest warning (no rows: ippStsNoErr).
#ifndef KRT_NIPPI_NIPPICONVERT_H
#define KRT_NIPPI_NIPPICONVERT_H

#include "ArrayNT.h"
#include "ipp_convert.h"
#include "ipptypes.h"

IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<unsigned short>& dst);
IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<short>& dst);
IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<int>& dst);
IppStatus ippiConvert(const Array2dT<unsigned char>& src, Array2dT<float>& dst);
IppStatus ippiConvert(const Array2dT<signed char>& src, Array2dT<float>& dst);
IppStatus ippiConvert(const Array2dT<unsigned short>& src, Array2dT<unsigned char>& dst);
IppStatus ippiConvert(const Array2dT<unsigned short>& src, Array2dT<float>& dst);
IppStatus ippiConvert(const Array2dT<short>& src, Array2dT<float>& dst);
IppStatus ippiConvert(const Array2dT<short>& src, Array2dT<unsigned short>& dst);
IppStatus ippiConvert(const Array2dT<int>& src, Array2dT<unsigned char>& dst);
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<unsigned char>& dst, IppRoundMode roundMode);
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<unsigned short>& dst, IppRoundMode roundMode);

IppStatus ippiConvert(const Array2dT<int>& src, Array2dT<float>& dst);
IppStatus ippiConvert(const Array2dT<int>& src, Array2dT<double>& dst);
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<int>& dst, IppRoundMode roundMode);
IppStatus ippiConvert(const Array2dT<float>& src, Array2dT<double>& dst);
IppStatus ippiConvert(const Array2dT<double>& src, Array2dT<int>& dst, IppRoundMode roundMode);
IppStatus ippiConvert(const Array2dT<double>& src, Array2dT<float>& dst);
IppStatus ippiConvert(const Array2dT<double>& src, Array2dT<short>& dst);

IppStatus ippiReduceBits(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst, int noise,
                         IppiDitherType ditherType, int levels);
IppStatus ippiReduceBits(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst, int noise,
                         IppiDitherType ditherType, int levels);
IppStatus ippiReduceBits(const Array2dT<short>& src, Array2dT<short>& dst, int noise, IppiDitherType ditherType,
                         int levels);
IppStatus ippiReduceBits(const Array2dT<float>& src, Array2dT<unsigned short>& dst, int noise,
                         IppiDitherType ditherType, int levels);

#endif  // KRT_NIPPI_NIPPICONVERT_H

// Fills: every pixel of an image's ROI, or every pixel selected by a mask, gets a value.
//
// ippiSet (image, value): the image's layout pair with itself, then an empty ROI
// returns ippStsNoErr (short tests the emptiness first, so an empty short image
// passes whatever its layout). Served layouts:
//   unsigned char, unsigned short, short, int, float: C1, P3, P4 (plane by plane), C3,
//     C4 (the value in every channel);
//   signed char: C1; unsigned int: C1, C3, C4;
//   double: C1 and C3 row by row; Ipp32fc, Ipp64fc, __int64, unsigned __int64: C1 row
//     by row.
// Any other layout fails with "Illegal input value".
// ippiSet (dst, mask, value): "Sizes mismatch: Dst, Mask"; an empty ROI returns
// ippStsNoErr; the pixels whose mask byte is not 0 get the value (one-channel images;
// double refuses other layouts with "Illegal input value").
#ifndef KRT_NIPPI_NIPPISET_H
#define KRT_NIPPI_NIPPISET_H

#include <cstdint>

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiSet(Array2dT<unsigned char>& image, unsigned char value);
IppStatus ippiSet(Array2dT<signed char>& image, signed char value);
IppStatus ippiSet(Array2dT<unsigned short>& image, unsigned short value);
IppStatus ippiSet(Array2dT<short>& image, short value);
IppStatus ippiSet(Array2dT<unsigned int>& image, unsigned int value);
IppStatus ippiSet(Array2dT<int>& image, int value);
IppStatus ippiSet(Array2dT<float>& image, float value);
IppStatus ippiSet(Array2dT<double>& image, double value);
IppStatus ippiSet(Array2dT<Ipp32fc>& image, Ipp32fc value);
IppStatus ippiSet(Array2dT<Ipp64fc>& image, Ipp64fc value);
IppStatus ippiSet(Array2dT<std::int64_t>& image, std::int64_t value);
IppStatus ippiSet(Array2dT<std::uint64_t>& image, std::uint64_t value);

IppStatus ippiSet(Array2dT<unsigned char>& dst, const Array2dT<unsigned char>& mask, unsigned char value);
IppStatus ippiSet(Array2dT<signed char>& dst, const Array2dT<unsigned char>& mask, signed char value);
IppStatus ippiSet(Array2dT<short>& dst, const Array2dT<unsigned char>& mask, short value);
IppStatus ippiSet(Array2dT<unsigned short>& dst, const Array2dT<unsigned char>& mask, unsigned short value);
IppStatus ippiSet(Array2dT<float>& dst, const Array2dT<unsigned char>& mask, float value);
IppStatus ippiSet(Array2dT<double>& dst, const Array2dT<unsigned char>& mask, double value);

#endif  // KRT_NIPPI_NIPPISET_H

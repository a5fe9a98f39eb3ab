// Smallest and largest values of an image ROI, the largest with its position, and the
// in-place element-wise minimum of two images.
//
// Where IPP has the image function (ippiMin: unsigned char, short, float; ippiMax:
// unsigned char, unsigned short, float; ippiMinMax: unsigned char, short, unsigned
// short, float, signed char; ippiMaxIndx: float) it is called once on the ROI and its
// status returned; unsigned char and signed char ippiMinMax need a one-channel pair,
// the float ippiMax a layout of exactly one channel (value 0; "channel type mismatch").
// The other types need a one-channel pair ("Illegal input value") and fold row or
// element results into the outputs, which first receive the start values (the type's
// largest value for a minimum, its lowest for a maximum, position (-1, -1)) and keep
// them for an ROI without rows. Row loops return the first error of their calls, else
// the largest warning.
// ippiMinMaxIndx (int): the region scanned row by row with ippsMinMaxIndx_32s, the
// minimum starting at 2147483647 and the maximum at -2147483648.
// ippiMaxIndx: position[0] = x, position[1] = y from the ROI origin; the first row
// reaching the maximum keeps it.
// ippiMinEvery (Src, SrcDst): SrcDst = the smaller of SrcDst and Src ("Sizes mismatch");
// a pair GetChannelsPairType refuses fails with "Illegal input value"; any other pair
// but one channel returns -9999 (ippStsNotSupportedModeErr) and writes nothing. For
// double a NaN on either side gives Src's value.
#ifndef KRT_NIPPI_NIPPIEXTREMA_H
#define KRT_NIPPI_NIPPIEXTREMA_H

#include <cstdint>

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiMin(const Array2dT<unsigned char>& src, unsigned char* min);
IppStatus ippiMin(const Array2dT<signed char>& src, signed char* min);
IppStatus ippiMin(const Array2dT<unsigned short>& src, unsigned short* min);
IppStatus ippiMin(const Array2dT<short>& src, short* min);
IppStatus ippiMin(const Array2dT<int>& src, int* min);
IppStatus ippiMin(const Array2dT<unsigned int>& src, unsigned int* min);
IppStatus ippiMin(const Array2dT<std::int64_t>& src, std::int64_t* min);
IppStatus ippiMin(const Array2dT<std::uint64_t>& src, std::uint64_t* min);
IppStatus ippiMin(const Array2dT<float>& src, float* min);
IppStatus ippiMin(const Array2dT<double>& src, double* min);

IppStatus ippiMax(const Array2dT<unsigned char>& src, unsigned char* max);
IppStatus ippiMax(const Array2dT<unsigned short>& src, unsigned short* max);
IppStatus ippiMax(const Array2dT<int>& src, int* max);
IppStatus ippiMax(const Array2dT<float>& src, float* max);
IppStatus ippiMax(const Array2dT<double>& src, double* max);

IppStatus ippiMinMax(const Array2dT<unsigned char>& src, unsigned char* min, unsigned char* max);
IppStatus ippiMinMax(const Array2dT<signed char>& src, signed char* min, signed char* max);
IppStatus ippiMinMax(const Array2dT<unsigned short>& src, unsigned short* min, unsigned short* max);
IppStatus ippiMinMax(const Array2dT<short>& src, short* min, short* max);
IppStatus ippiMinMax(const Array2dT<int>& src, int* min, int* max);
IppStatus ippiMinMax(const Array2dT<float>& src, float* min, float* max);
IppStatus ippiMinMax(const Array2dT<double>& src, double* min, double* max);

IppStatus ippiMinMaxIndx(const Array2dT<int>& src, int* min, int* max);
IppStatus ippiMaxIndx(const Array2dT<float>& src, float* max, int* position);
IppStatus ippiMaxIndx(const Array2dT<double>& src, double* max, int* position);

IppStatus ippiMinEvery(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& srcDst);
IppStatus ippiMinEvery(const Array2dT<signed char>& src, Array2dT<signed char>& srcDst);
IppStatus ippiMinEvery(const Array2dT<double>& src, Array2dT<double>& srcDst);

#endif  // KRT_NIPPI_NIPPIEXTREMA_H

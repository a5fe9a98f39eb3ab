// Region copies between arrays of one element type, with the channel rearrangements
// of the copy variants; masked copies; in-place channel swap of 8-bit three-channel
// images.
//
// ippiCopy (src, dst): "Sizes mismatch: Src, Dst"; an empty source ROI returns
// ippStsNoErr before the layouts are looked at; then the pair of (src, dst) layouts:
//   1-byte, 2-byte, 4-byte types: C1R C3R C4R AC4R C3C1R AC4C3R C4C1R C1C3R C3AC4R
//     C1C4R, P3R (plane by plane), P3C3R, C3P3R; unsigned char also C4P4R and
//     AC4P4R (alpha into the fourth plane) and P4C4R.
//   double: C1R and C3R, row by row; __int64, unsigned __int64: C1R, row by row.
// Any other pair fails with "Illegal input value". The channel pairs (C3C1R, C1C3R,
// ...) copy the channel addressed by the ROI data pointer, that is the first one.
// ippiCopy (src, dst, mask): the pixels whose mask byte is not 0 (unsigned char: C1R,
// C3R, C4R, AC4R; double: C1R).
// ippiSwapChannels (image, order): channel i of every pixel becomes the old channel
// order[i]; the image must be three-channel ("Illegal input value" otherwise).
#ifndef KRT_NIPPI_NIPPICOPY_H
#define KRT_NIPPI_NIPPICOPY_H

#include <cstdint>

#include "ArrayNT.h"
#include "ipptypes.h"

IppStatus ippiCopy(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst);
IppStatus ippiCopy(const Array2dT<signed char>& src, Array2dT<signed char>& dst);
IppStatus ippiCopy(const Array2dT<unsigned short>& src, Array2dT<unsigned short>& dst);
IppStatus ippiCopy(const Array2dT<short>& src, Array2dT<short>& dst);
IppStatus ippiCopy(const Array2dT<unsigned int>& src, Array2dT<unsigned int>& dst);
IppStatus ippiCopy(const Array2dT<int>& src, Array2dT<int>& dst);
IppStatus ippiCopy(const Array2dT<float>& src, Array2dT<float>& dst);
IppStatus ippiCopy(const Array2dT<double>& src, Array2dT<double>& dst);
IppStatus ippiCopy(const Array2dT<std::int64_t>& src, Array2dT<std::int64_t>& dst);
IppStatus ippiCopy(const Array2dT<std::uint64_t>& src, Array2dT<std::uint64_t>& dst);

IppStatus ippiCopy(const Array2dT<unsigned char>& src, Array2dT<unsigned char>& dst,
                   const Array2dT<unsigned char>& mask);
IppStatus ippiCopy(const Array2dT<double>& src, Array2dT<double>& dst, const Array2dT<unsigned char>& mask);

IppStatus ippiSwapChannels(Array2dT<unsigned char>& image, const int order[3]);

#endif  // KRT_NIPPI_NIPPICOPY_H

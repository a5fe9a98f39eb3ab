// The local range of the 3 x 3 all-ones neighbourhood, one destination row at a time
// in vectors of the widest target the processor has (RangeRows_hwy.cpp, chosen at run
// time): for every x < width, dst[x] = the largest minus the smallest of the source
// values at columns x - 1 .. x + 1 of the rows up, mid and down, columns outside
// 0 .. width - 1 left out (an image's first or last row passes mid again for the row
// beyond it: a value taken twice changes neither extreme). The difference is exact.
// hi and lo: scratch rows of width + 2 elements.
#ifndef KRT_FILTERS_RANGEROWS_H
#define KRT_FILTERS_RANGEROWS_H

#include <cstdint>

void RangeRow3x3(const std::uint8_t* up, const std::uint8_t* mid, const std::uint8_t* down, int width,
                 std::uint8_t* hi, std::uint8_t* lo, float* dst);
void RangeRow3x3(const std::uint16_t* up, const std::uint16_t* mid, const std::uint16_t* down, int width,
                 std::uint16_t* hi, std::uint16_t* lo, float* dst);

#endif  // KRT_FILTERS_RANGEROWS_H

// The linear two-dimensional resampling of 8-bit images, several points at a time in
// the widest vectors the processor offers (chosen at run time).
//
// For points j = 0 .. n - 1 at one-based positions xs[j] (first transform dimension,
// element step 1) and ys[j] (second, element step step1): a point whose base floor(x),
// floor(y) lies in [lo0, hi0) x [lo1, hi1) and whose taps can be read as 32-bit words
// inside the image gets inside[j] = 1 and values[j] = its stored value; every other
// point (NaN, outside, the last few of the image, the last n mod lanes points) gets
// inside[j] = 0 and is left to the caller. The taps of the base at element offset b are
// b + q0, b + q0 + 1 (first row) and b + q2, b + q2 + 1 (second). The arithmetic is the
// per-point road's, operation for operation: the fraction x - floor(x), LinearCombine
// in double with the rounding to float after each of the three combinations, then
// SaturateRound (clamp to [0, 255], add a half, truncate).
#ifndef KRT_TFORMARRAY_RESAMPLELINEARVECTOR_H
#define KRT_TFORMARRAY_RESAMPLELINEARVECTOR_H

#include <cstdint>

namespace krt::resample {

struct Linear8uBlock {
    const unsigned char* in = nullptr;
    double lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
    double step1 = 0;
    double q0 = 0, q2 = 0;
    double lastWord = -1;  // the largest element offset a 32-bit word may start at
};

void ResampleLinear8uBlock(const Linear8uBlock& block, const double* xs, const double* ys, int n,
                           unsigned char* values, unsigned char* inside);

}  // namespace krt::resample

#endif  // KRT_TFORMARRAY_RESAMPLELINEARVECTOR_H

// The linear and cubic two-dimensional resampling of 8-bit images (work type float),
// several points at a time in the widest vectors the processor offers (chosen at run
// time).
//
// For points j = 0 .. n - 1 at one-based positions xs[j] (first transform dimension,
// element step 1) and ys[j] (second, element step step1): a point whose base floor(x),
// floor(y) lies in [lo0, hi0) x [lo1, hi1) and whose taps can be read as 32-bit words
// inside the image gets inside[j] = 1 and values[j] = its stored value; every other point
// (NaN, outside, the last few of the image, the last n mod lanes points) gets
// inside[j] = 0 and is left to the caller (its values[j] may be written with any value).
// Row r of the kernel box (r < 2 linear, r < 4 cubic) holds the taps at element offsets
// b + rows[r] + i (i < 2 linear, i < 4 cubic) of the base at offset b. The stored values
// are the per-point road's: the fraction x - floor(x); LinearCombine or the cubic
// coefficients and CubicCombine, in double, rounded to float after each combination (and
// the cubic coefficients as the kernel rounds them); then SaturateRound (clamp to
// [0, 255], add a half, truncate). The kernels run those operations in their order, but
// for the linear 8-bit one on AVX2, which reaches the same values in single precision
// wherever the two cannot round apart (ResampleVector_hwy.cpp).
//
// ResampleLinear32fBlock: the same for single images (work type float) with the linear
// kernel: the two taps of a row are read as one 64-bit word, and the value is stored
// as the float it is.
#ifndef KRT_TFORMARRAY_RESAMPLEVECTOR_H
#define KRT_TFORMARRAY_RESAMPLEVECTOR_H

#include <cstdint>

namespace krt::resample {

struct Block8u {
    const void* in = nullptr;  // the image's first element
    double lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
    double step1 = 0;
    double rows[4] = {0, 0, 0, 0};
    double lastWord = -1;  // the largest element offset a word of taps may start at
};

void ResampleLinear8uBlock(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                           unsigned char* inside);
void ResampleLinear32fBlock(const Block8u& block, const double* xs, const double* ys, int n, float* values,
                            unsigned char* inside);
void ResampleCubic8uBlock(const Block8u& block, const double* xs, const double* ys, int n, unsigned char* values,
                          unsigned char* inside);

}  // namespace krt::resample

#endif  // KRT_TFORMARRAY_RESAMPLEVECTOR_H

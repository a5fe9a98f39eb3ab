// The small-mask medians' row kernels on the widest vector unit present
// (median_network_hwy.cpp): the 3 x 3 row and the selection network's steps.
#ifndef KRT_IPP_MEDIAN_NETWORK_H
#define KRT_IPP_MEDIAN_NETWORK_H

#include <cstddef>

#include "ipp_internal.h"

namespace krt::ipp {

// One step over two rows of samples: min into row a, max into row b, or only one of
// the two where the other result is never read again.
struct MedianStep {
    int a, b;
    bool keepMin, keepMax;
};

// Runs the steps in order over rows of `len` samples, row r at rows + r * stride.
void MedianRunSteps(const MedianStep* steps, std::size_t count, Ipp8u* rows, std::size_t stride, std::size_t len);
void MedianRunSteps(const MedianStep* steps, std::size_t count, Ipp16s* rows, std::size_t stride, std::size_t len);

// One output row of the 3 x 3 median from the three source rows r0..r2, each read at
// width + 2 samples from the window's left edge; lo, mid and hi are scratch rows of
// width + 2 samples.
void Median3x3Row(const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, Ipp8u* lo, Ipp8u* mid, Ipp8u* hi, Ipp8u* dst,
                  std::size_t width);
void Median3x3Row(const Ipp16s* r0, const Ipp16s* r1, const Ipp16s* r2, Ipp16s* lo, Ipp16s* mid, Ipp16s* hi,
                  Ipp16s* dst, std::size_t width);

// Two output rows of the 3 x 3 median from the four source rows r0..r3 (read as for
// Median3x3Row): the pair r1, r2 of each column sorted once for both; cols: six scratch
// rows of width + 2 samples.
void Median3x3TwoRows(const Ipp8u* r0, const Ipp8u* r1, const Ipp8u* r2, const Ipp8u* r3, Ipp8u* cols, Ipp8u* d0,
                      Ipp8u* d1, std::size_t width);
void Median3x3TwoRows(const Ipp16s* r0, const Ipp16s* r1, const Ipp16s* r2, const Ipp16s* r3, Ipp16s* cols,
                      Ipp16s* d0, Ipp16s* d1, std::size_t width);

// One output row of the 5 x 5 median: rows[j] (j < 5) is source row j of the windows,
// read at width + 4 samples from the window's left edge.
void Median5x5Row(const Ipp8u* const* rows, Ipp8u* dst, std::size_t width);
void Median5x5Row(const Ipp16s* const* rows, Ipp16s* dst, std::size_t width);

}  // namespace krt::ipp

#endif  // KRT_IPP_MEDIAN_NETWORK_H

// The rows of the planar copies (ippiCopy C3P3R, C4P4R, P3C3R, P4C4R): n pixels of
// `planes` (3 or 4) interleaved samples split into as many planes, and back, on the
// widest vector unit present (image_copy_hwy.cpp). The samples are moved, not changed.
#ifndef KRT_IPP_COPY_KERNELS_H
#define KRT_IPP_COPY_KERNELS_H

#include <cstddef>

#include "ipptypes.h"

namespace krt::ipp {

void SplitRowVector(const Ipp8u* src, Ipp8u* const* dst, int planes, std::size_t n);
void SplitRowVector(const Ipp16s* src, Ipp16s* const* dst, int planes, std::size_t n);
void SplitRowVector(const Ipp32f* src, Ipp32f* const* dst, int planes, std::size_t n);
void SplitRowVector(const Ipp32s* src, Ipp32s* const* dst, int planes, std::size_t n);

void MergeRowVector(const Ipp8u* const* src, Ipp8u* dst, int planes, std::size_t n);
void MergeRowVector(const Ipp16s* const* src, Ipp16s* dst, int planes, std::size_t n);
void MergeRowVector(const Ipp32f* const* src, Ipp32f* dst, int planes, std::size_t n);
void MergeRowVector(const Ipp32s* const* src, Ipp32s* dst, int planes, std::size_t n);

}  // namespace krt::ipp

#endif  // KRT_IPP_COPY_KERNELS_H

// The two passes of the float resize engine (ippi_resize.cpp) on one-sample pixels, in
// the widest vectors the processor offers (chosen at run time). Every lane does the
// operations of the engine's scalar loops in their order, unfused, so the bits are
// those of the loops on every machine.
//
// ResizeRow32f (src, limit, start, weights, taps, n, out): the horizontal pass of one
//   source row into n ring samples: out[i] = p0 + s with p_k = src[start[i] + k] and
//   s = ((0 + (p1 - p0) w1) + (p2 - p0) w2) + ...; weight k of sample i lies at
//   weights[k * n + i]. src[0 .. limit - 1] may be read (the taps lie among them); the
//   vector loads stay there.
// ResizeColumns32f (rows, w, taps, n, out, stream): the vertical pass of one destination row
//   from the ring rows: out[i] = r0 (one tap); r0 + (r1 - r0) w1 (two);
//   r0 + (((r1 - r0) w1 + (r2 - r0) w2) + (r3 - r0) w3) (four); otherwise
//   r0 + (((0 + (r1 - r0) w1) + (r2 - r0) w2) + ...). Returns the samples it wrote,
//   a multiple of the vector length from 0; the caller finishes the rest. With stream
//   (for destinations larger than the caches) and out aligned to the vector, the
//   stores bypass the caches.
// ResizePairs32f (a, b, wx, wy, n, out, stream): both passes of one destination row of
//   two-tap axes whose horizontal taps are the pairs (2 i, 2 i + 1) of the rows a and b
//   (2 n samples each) with the second weights wx[i], and whose vertical weights are
//   (1 - wy, wy): out[i] = h0 + (h1 - h0) wy, h the horizontal pass of ResizeRow32f of
//   a and of b; wx null stands for second weights of 1/2 throughout (a halving). Returns
//   the samples it wrote, as ResizeColumns32f does; stream as there.
#ifndef KRT_IPP_RESIZE_KERNELS_H
#define KRT_IPP_RESIZE_KERNELS_H

#include <cstdint>

namespace krt::ipp::geo {

void ResizeRow32f(const float* src, int limit, const int32_t* start, const float* weights, int taps, int n,
                  float* out);
int ResizeColumns32f(const float* const* rows, const float* w, int taps, int n, float* out, bool stream);
int ResizePairs32f(const float* a, const float* b, const float* wx, float wy, int n, float* out, bool stream);

}  // namespace krt::ipp::geo

#endif  // KRT_IPP_RESIZE_KERNELS_H

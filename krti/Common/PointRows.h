// Runs of bytes through the point operations of the intensity and arithmetic entry
// points, in vectors of the widest target the processor has (PointRows_hwy.cpp, chosen
// at run time); the values are those of the element loops, tails included:
//   GreaterRow8u (src, count, threshold, dst): dst[i] = src[i] > threshold ? 1 : 0
//   NotRow8u (src, count, dst): dst[i] = ~src[i] (the bytes of any integer class)
//   AddSaturateRow8u (a, b, count, dst): dst[i] = min(a[i] + b[i], 255)
// dst may be a source; it must not overlap one otherwise.
//
// RunPointBands (count, bytesPerElement, body): body(begin, n) once for every band of
// kPointBand consecutive elements of 0 .. count - 1 (the last band may be shorter),
// the bands shared out over the pool where the bytes read and written (bytesPerElement
// per element, weighted up for work heavier than a copy) pay for the threads, on the
// calling thread otherwise. Over the pool every band goes first to the thread that ran
// the same band in the calling thread's previous run (PointBands.cpp). The bands depend
// on count alone. A failure inside a body is reported as the pool's runs report one:
// "Error within threaded function" over the pool, the body's own error on the calling
// thread. Bodies are loops of their own: unlike the pool's runs, the bands leave the
// pixel layer's thread count as it is.
#ifndef KRT_COMMON_POINTROWS_H
#define KRT_COMMON_POINTROWS_H

#include <functional>

void GreaterRow8u(const unsigned char* src, long long count, unsigned char threshold, unsigned char* dst);
void NotRow8u(const unsigned char* src, long long count, unsigned char* dst);
void AddSaturateRow8u(const unsigned char* a, const unsigned char* b, long long count, unsigned char* dst);

constexpr int kPointBand = 1 << 16;

void RunPointBands(long long count, double bytesPerElement, const std::function<void(long long, long long)>& body);

#endif  // KRT_COMMON_POINTROWS_H

// The layer's own threads for functions that work in bands of rows: RunBands (count,
// body) calls body(i) once for every i < count, spread over the layer's thread count
// (ippGetNumThreads) in the TBB arena of that size that the calling thread joins (the one
// every parallel loop of the process shares, krtarena.h); with one thread, or one band,
// everything runs on the calling thread in the order of i.
// Bands run in any order on any thread, so a body must not depend on either; a
// function whose bands are fixed by the image alone (never by the thread count) gives
// the same result for every thread count. The body must not throw.
#ifndef KRT_IPP_BANDS_H
#define KRT_IPP_BANDS_H

#include <functional>

namespace krt::ipp {

void RunBands(int count, const std::function<void(int)>& body);

}  // namespace krt::ipp

#endif  // KRT_IPP_BANDS_H

// The layer's own threads for functions that work in bands of rows: RunBands (count,
// body) calls body(i) once for every i < count, spread over the layer's thread count
// (ippGetNumThreads) in the TBB arena of that size that the calling thread joins (the one
// every parallel loop of the process shares, krtarena.h); with one thread, or one band,
// everything runs on the calling thread in the order of i.
// Bands run in any order on any thread, so a body must not depend on either; a
// function whose bands are fixed by the image alone (never by the thread count) gives
// the same result for every thread count. The body must not throw.
//
// RunKeptBands (count, body): the same, but each band goes first to the thread that ran
// the band of the same number in the calling thread's previous run of kept bands (a TBB
// affinity partitioner per calling thread), a free thread still taking the bands of a
// late one: passes over the same images, or images cut alike, find their bands' data in
// the caches of the cores that last touched them.
// BandThreads (count): the threads that RunBands and RunKeptBands share count bands
// over (1 when they run on the calling thread).
#ifndef KRT_IPP_BANDS_H
#define KRT_IPP_BANDS_H

#include <functional>

namespace krt::ipp {

void RunBands(int count, const std::function<void(int)>& body);
void RunKeptBands(int count, const std::function<void(int)>& body);
int BandThreads(int count);

}  // namespace krt::ipp

#endif  // KRT_IPP_BANDS_H

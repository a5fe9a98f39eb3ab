// Bands of rows over the layer's threads (bands.h), on TBB: in the arena of that many
// threads that every parallel loop of the process shares (krtarena.h), the bands shared
// out one by one. A call runs isolated, so a waiting thread takes only its own call's
// bands.
#include "bands.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>

#include "ipp.h"
#include "krtarena.h"

namespace krt::ipp {

namespace {

// The layer's thread count in force, at least 1.
int LayerThreads() {
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr) threads = 1;
    return krt::ArenaThreads(threads);
}

// A calling thread's partitioner for its kept bands, and whether a run of this thread is
// using it (a band that ran kept bands of its own would otherwise share it with the run
// it is part of).
struct KeptBands {
    tbb::affinity_partitioner partitioner;
    bool inUse = false;
};

void Run(int count, const std::function<void(int)>& body, bool kept) {
    if (count <= 0) return;
    // The arena is the layer's thread count whatever the number of bands, so that the
    // bands meet the workers of the loops before and after them.
    const int threads = LayerThreads();
    if (count == 1 || threads == 1) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    const auto bands = [&](const tbb::blocked_range<int>& r) {
        for (int i = r.begin(); i < r.end(); ++i) body(i);
    };
    krt::RunInArena(threads, [&] {
        const tbb::blocked_range<int> range(0, count, 1);
        thread_local KeptBands own;
        if (!kept || own.inUse) {
            tbb::parallel_for(range, bands);
            return;
        }
        own.inUse = true;
        tbb::parallel_for(range, bands, own.partitioner);
        own.inUse = false;
    });
}

}  // namespace

void RunBands(int count, const std::function<void(int)>& body) { Run(count, body, false); }

void RunKeptBands(int count, const std::function<void(int)>& body) { Run(count, body, true); }

int BandThreads(int count) { return count <= 1 ? 1 : std::min(count, LayerThreads()); }

}  // namespace krt::ipp

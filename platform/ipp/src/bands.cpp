// Bands of rows over the layer's threads (bands.h), on TBB: in the arena of that many
// threads that every parallel loop of the process shares (krtarena.h), the bands shared
// out one by one. A call runs isolated, so a waiting thread takes only its own call's
// bands.
#include "bands.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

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

void Run(int count, const std::function<void(int)>& body, bool kept) {
    if (count <= 0) return;
    // The arena is the layer's thread count whatever the number of bands, so that the
    // bands meet the workers of the loops before and after them.
    const int threads = LayerThreads();
    if (count == 1 || threads == 1) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    if (kept) {
        thread_local krt::KeptBands own;
        krt::RunKeptBandsInArena(threads, count, own, body);
        return;
    }
    krt::RunInArena(threads, [&] {
        tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), [&](const tbb::blocked_range<int>& r) {
            for (int i = r.begin(); i < r.end(); ++i) body(i);
        });
    });
}

}  // namespace

void RunBands(int count, const std::function<void(int)>& body) { Run(count, body, false); }

void RunKeptBands(int count, const std::function<void(int)>& body) { Run(count, body, true); }

int BandThreads(int count) { return count <= 1 ? 1 : std::min(count, LayerThreads()); }

}  // namespace krt::ipp

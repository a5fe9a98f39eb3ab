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

void RunBands(int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr) threads = 1;
    // The arena is the layer's thread count whatever the number of bands, so that the
    // bands meet the workers of the loops before and after them.
    if (count == 1 || krt::ArenaThreads(threads) == 1) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    krt::RunInArena(threads, [&] {
        tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), [&](const tbb::blocked_range<int>& r) {
            for (int i = r.begin(); i < r.end(); ++i) body(i);
        });
    });
}

}  // namespace krt::ipp

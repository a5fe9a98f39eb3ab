// Bands of rows over the layer's threads (bands.h), on TBB: an arena as large as the
// layer's thread count, the bands shared out one by one.
#include "bands.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>

#include "ipp.h"

namespace krt::ipp {

void RunBands(int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr) threads = 1;
    threads = std::max(1, std::min(threads, count));
    if (threads == 1) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    tbb::task_arena arena(threads);
    arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), [&](const tbb::blocked_range<int>& r) {
            for (int i = r.begin(); i < r.end(); ++i) body(i);
        });
    });
}

}  // namespace krt::ipp

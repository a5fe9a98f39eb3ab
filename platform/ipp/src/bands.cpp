// Bands of rows over the layer's threads (bands.h), on TBB: an arena as large as the
// layer's thread count, kept from its first use (an arena made per call costs more
// than a short function's work), the bands shared out one by one. A call runs
// isolated, so a waiting thread takes only its own call's bands.
#include "bands.h"

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <pthread.h>

#include "ipp.h"

namespace krt::ipp {

namespace {

// Set in a child forked from this process: TBB's state came over without its threads, and
// an arena there may wait forever for a worker that is not there, so the child runs its
// bands on the calling thread (results never depend on the thread count).
bool forkedChild = [] {
    pthread_atfork(nullptr, nullptr, [] { forkedChild = true; });
    return false;
}();

tbb::task_arena& LayerArena(int threads) {
    // Never destroyed: functions may still run from other libraries' static destructors.
    static std::mutex* const mutex = new std::mutex;
    static auto* const arenas = new std::map<int, std::unique_ptr<tbb::task_arena>>;
    std::lock_guard<std::mutex> lock(*mutex);
    std::unique_ptr<tbb::task_arena>& arena = (*arenas)[threads];
    // A pool larger than the CPUs the process may run on still runs on those: an arena asking
    // for more makes the task scheduler print a warning on the process's standard error.
    if (!arena) arena = std::make_unique<tbb::task_arena>(std::min(threads, tbb::info::default_concurrency()));
    return *arena;
}

}  // namespace

void RunBands(int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    int threads = 1;
    if (ippGetNumThreads(&threads) != ippStsNoErr) threads = 1;
    threads = std::max(1, std::min(threads, count));
    if (threads == 1 || forkedChild) {
        for (int i = 0; i < count; ++i) body(i);
        return;
    }
    LayerArena(threads).execute([&] {
        tbb::this_task_arena::isolate([&] {
            tbb::parallel_for(tbb::blocked_range<int>(0, count, 1), [&](const tbb::blocked_range<int>& r) {
                for (int i = r.begin(); i < r.end(); ++i) body(i);
            });
        });
    });
}

}  // namespace krt::ipp

// The kept TBB arenas shared by every parallel loop of the process (krtarena.h).
#include "krtarena.h"

#include <pthread.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace krt {

namespace {

// The arenas by size, their lock, and whether this process is a child forked from one
// whose loops had run. The fork handler gives the child arenas of its own (the parent's
// are left untouched, never destroyed, held so that they stay reachable), all of one
// thread; results never depend on the thread count.
struct Arenas {
    std::mutex mutex;
    std::map<int, std::unique_ptr<tbb::task_arena>> bySize;
    bool forked = false;
    Arenas* parents = nullptr;
};

// Never destroyed: loops may still start from other libraries' static destructors.
Arenas* kept = [] {
    pthread_atfork(nullptr, nullptr, [] {
        Arenas* child = new Arenas;
        child->forked = true;
        child->parents = kept;
        kept = child;
    });
    return new Arenas;
}();

}  // namespace

int ArenaThreads(int threads) {
    if (kept->forked) return 1;
    // An arena asking for more threads than the CPUs of the process's mask makes the task
    // scheduler print a warning on standard error, and would be a second arena of the
    // same workers.
    return std::clamp(threads, 1, std::max(1, tbb::info::default_concurrency()));
}

void RunInArena(int threads, const std::function<void()>& body) {
    tbb::task_arena* arena = nullptr;
    {
        Arenas& a = *kept;
        std::lock_guard<std::mutex> lock(a.mutex);
        const int size = ArenaThreads(threads);
        std::unique_ptr<tbb::task_arena>& slot = a.bySize[size];
        if (!slot) slot = std::make_unique<tbb::task_arena>(size);
        arena = slot.get();
    }
    arena->execute([&] { tbb::this_task_arena::isolate([&] { body(); }); });
}

void RunKeptBandsInArena(int threads, int count, KeptBands& kept, const std::function<void(int)>& band) {
    const auto bands = [&](const tbb::blocked_range<int>& r) {
        for (int i = r.begin(); i < r.end(); ++i) band(i);
    };
    RunInArena(threads, [&] {
        const tbb::blocked_range<int> range(0, count, 1);
        if (kept.inUse) {
            tbb::parallel_for(range, bands);
            return;
        }
        kept.inUse = true;
        tbb::parallel_for(range, bands, kept.partitioner);
        kept.inUse = false;
    });
}

}  // namespace krt

// The kept TBB arenas of the thread pool (see PoolArena.h).
#include "PoolArena.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <pthread.h>

#include <tbb/info.h>
#include <tbb/task_arena.h>

namespace {

// The arenas, their lock, and whether this process is a child forked from one whose pool
// had run. Such a child holds TBB's state without its threads: an arena of more than
// one thread there may wait forever for a worker that is not there. The fork handler
// gives the child arenas of its own (the parent's are left untouched, never destroyed)
// and runs every pool of the child on its calling thread; results do not depend on the
// pool size.
struct Arenas {
  std::mutex mutex;
  std::map<int, std::unique_ptr<tbb::task_arena>> bySize;
  bool forked = false;
  // The parent's, left as they were (held here so that they stay reachable).
  Arenas* parents = nullptr;
};

// Never destroyed: runs may still start from other libraries' static destructors.
Arenas* kept = [] {
  pthread_atfork(nullptr, nullptr, [] {
    Arenas* child = new Arenas;
    child->forked = true;
    child->parents = kept;
    kept = child;
  });
  return new Arenas;
}();

tbb::task_arena& KeptArena(int threads) {
  Arenas& a = *kept;
  std::lock_guard<std::mutex> lock(a.mutex);
  if (a.forked) threads = 1;
  std::unique_ptr<tbb::task_arena>& arena = a.bySize[threads];
  // A pool larger than the CPUs the process may run on still runs on those: an arena asking
  // for more makes the task scheduler print a warning on the process's standard error.
  if (!arena) arena = std::make_unique<tbb::task_arena>(std::min(threads, tbb::info::default_concurrency()));
  return *arena;
}

}  // namespace

void ExecuteInPool(int threads, const std::function<void()>& body) {
  KeptArena(std::max(threads, 1)).execute([&] { tbb::this_task_arena::isolate([&] { body(); }); });
}

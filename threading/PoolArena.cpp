// The kept TBB arenas of the thread pool (see PoolArena.h).
#include "PoolArena.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include <tbb/info.h>
#include <tbb/task_arena.h>

namespace {

tbb::task_arena& KeptArena(int threads) {
  // Never destroyed: runs may still start from other libraries' static destructors.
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

void ExecuteInPool(int threads, const std::function<void()>& body) {
  KeptArena(std::max(threads, 1)).execute([&] { tbb::this_task_arena::isolate([&] { body(); }); });
}

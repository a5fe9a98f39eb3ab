// The arenas every parallel loop of the process shares: their sizes, and loops started
// from inside a running loop of the same arena (a block that allocates a cleared block,
// a band inside a pool run), which must end with every index run once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/info.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "PoolArena.h"
#include "krtarena.h"

namespace {

TEST(PoolArena, RunsGetBetweenOneThreadAndTheProcesssCpus) {
  const int cpus = tbb::info::default_concurrency();
  const struct {
    int asked, expected;
  } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {2, std::min(2, cpus)}, {cpus, cpus}, {cpus + 1, cpus}, {1000, cpus}};
  for (const auto& c : cases) {
    EXPECT_EQ(krt::ArenaThreads(c.asked), c.expected) << c.asked;
    int seen = 0;
    ExecuteInPool(c.asked, [&] { seen = tbb::this_task_arena::max_concurrency(); });
    EXPECT_EQ(seen, c.expected) << c.asked;
  }
}

TEST(PoolArena, LoopsStartedInsideALoopOfTheSameArenaRunEveryIndexOnce) {
  constexpr int outer = 64, inner = 256;
  for (int threads : {1, 2, 4}) {
    std::vector<std::atomic<int>> runs(outer * inner);
    ExecuteInPool(threads, [&] {
      tbb::parallel_for(tbb::blocked_range<int>(0, outer, 1), [&](const tbb::blocked_range<int>& r) {
        for (int i = r.begin(); i < r.end(); ++i) {
          krt::RunInArena(threads, [&] {
            tbb::parallel_for(tbb::blocked_range<int>(0, inner, 8), [&](const tbb::blocked_range<int>& q) {
              for (int j = q.begin(); j < q.end(); ++j) ++runs[static_cast<std::size_t>(i * inner + j)];
            });
          });
        }
      });
    });
    int wrong = 0;
    for (const auto& n : runs) wrong += n.load() != 1;
    EXPECT_EQ(wrong, 0) << threads << " threads";
  }
}

}  // namespace

// A child forked from a process whose pool has run: TBB's state comes over without its
// worker threads, and the child's runs must still end (on its calling thread), with the
// same results.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "PoolArena.h"
#include "krtarena.h"
#include "krtmem.h"

namespace {

// The sum 0 + 1 + ... + (n - 1) over the pool of `threads`, in blocks of 16.
long long PoolSum(int threads, int n) {
  std::atomic<long long> sum{0};
  ExecuteInPool(threads, [&] {
    tbb::parallel_for(tbb::blocked_range<int>(0, n, 16), [&](const tbb::blocked_range<int>& r) {
      long long s = 0;
      for (int i = r.begin(); i < r.end(); ++i) s += i;
      sum += s;
    });
  });
  return sum;
}

// Whether a kept large block handed out again zeroed is all zero: one made dirty and
// released first, so that the allocation reuses it and clears it over `threads` threads.
bool KeptBlockClearedOver(int threads) {
  constexpr std::size_t bytes = std::size_t{12} << 20;
  krtMemSetClearThreads(threads);
  auto* dirty = static_cast<unsigned char*>(krtMemAlloc(bytes, 64, 0));
  if (dirty == nullptr) return false;
  for (std::size_t i = 0; i < bytes; i += 4096) dirty[i] = 0xA5;
  krtMemFree(dirty);
  auto* p = static_cast<unsigned char*>(krtMemAlloc(bytes, 64, 1));
  if (p == nullptr) return false;
  bool zero = true;
  for (std::size_t i = 0; i < bytes && zero; ++i) zero = p[i] == 0;
  krtMemFree(p);
  return zero;
}

// Waits up to `limit` for the child; kills it when it has not ended. Its exit status, or
// -1 when it had to be killed.
int WaitFor(pid_t child, std::chrono::seconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  return -1;
}

TEST(PoolForkTest, AForkedChildsRunsEndWithTheirResults) {
  // Before the fix about one child in twenty-five waited forever; a hundred forks show it.
  constexpr int n = 1 << 16;
  constexpr long long expected = static_cast<long long>(n) * (n - 1) / 2;
  int hung = 0, wrong = 0;
  for (int k = 0; k < 100; ++k) {
    ASSERT_EQ(PoolSum(4, n), expected);  // the parent's workers are running
    ASSERT_TRUE(KeptBlockClearedOver(4));  // and have cleared in the same arena
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Every loop of the child, the pool's, the pixel layer's bands (which ask for the
      // arena's threads) and the allocator's clearing, runs on its calling thread.
      bool ok = krt::ArenaThreads(4) == 1 && KeptBlockClearedOver(4);
      for (int j = 0; j < 5; ++j) ok = ok && PoolSum(4, n) == expected && PoolSum(1, n) == expected;
      _exit(ok ? 0 : 1);
    }
    const int status = WaitFor(child, std::chrono::seconds(20));
    hung += status == -1;
    wrong += status > 0;
  }
  EXPECT_EQ(hung, 0);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(PoolSum(4, n), expected);  // and the parent's pool still runs
}

}  // namespace

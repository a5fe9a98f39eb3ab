// Grains that pay for their threads (see PayingGrain.h).
//
// The figures were measured on the 15-core build machine. One operation per byte is a
// vectorised pass over cached data: the entry points' own kernels read and write about
// 20 bytes per nanosecond on one thread (a 2048 x 2048 uint8 halving by ImResize in
// 0.25 ms, a 15 x 15 dilation's line passes in 0.9 ms). A parallel loop on the kept
// arena starts in 1-4 us when its workers are awake and in 25-65 us when they have gone
// to sleep (bench_pool --calibrate); beside busy processes a woken worker may wait for a
// time slice of its core, so the threads of a job of a few hundred microseconds cost
// more than they save. A thread pays from about 200 us of work, and a block is worth a
// steal from about 50 us.
#include "PayingGrain.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kNanosecondsPerByteOp = 0.05;
constexpr double kThreadPaysNanoseconds = 200000;
constexpr double kSmallestBlockNanoseconds = 50000;
constexpr long long kBlocksPerThread = 4;
// A memory-bound copy: an 8-bit nearest enlargement of 2048 x 2048 by two (16 MB
// written) took, quiet and beside 12 busy processes, 0.42 and 0.53-0.62 of one
// thread's time on two threads, 0.51 and 1.09-1.11 on five, 0.66-0.70 and 1.7-2.0 on
// ten.
constexpr long long kMemoryBoundThreads = 2;

int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, 1, INT_MAX)); }

}  // namespace

double ElementNanoseconds(const ElementWork& work) {
  const double bytes = work.bytes > 0 ? work.bytes : 1;
  const double ops = work.opsPerByte > 1 ? work.opsPerByte : 1;
  return bytes * ops * kNanosecondsPerByteOp;
}

int PayingGrain(long long count, const ElementWork& work, int threads) {
  if (count <= 1) return 1;
  if (threads <= 1) return ClampToInt(count);
  const double each = ElementNanoseconds(work);
  const double total = each * static_cast<double>(count);
  // Not worth a second thread: one block.
  if (total < 2 * kThreadPaysNanoseconds) return ClampToInt(count);
  long long paying = std::min<long long>(threads, static_cast<long long>(total / kThreadPaysNanoseconds));
  if (work.memoryBound) paying = std::min(paying, kMemoryBoundThreads);
  const long long blocks = paying * kBlocksPerThread;
  long long grain = (count + blocks - 1) / blocks;
  const long long smallest = static_cast<long long>(std::ceil(kSmallestBlockNanoseconds / each));
  grain = std::max(grain, smallest);
  return ClampToInt(std::min(grain, count));
}

void PayingGrains2d(int width, int height, const ElementWork& work, int threads, int& xGrain, int& yGrain) {
  xGrain = std::max(width, 1);
  ElementWork row = work;
  row.bytes = (work.bytes > 0 ? work.bytes : 1) * std::max(width, 1);
  yGrain = PayingGrain(height, row, threads);
  if (height <= 0) yGrain = 1;
}

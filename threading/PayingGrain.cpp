// Grains that pay for their threads (see PayingGrain.h).
//
// The figures were measured on the 15-core build machine (bench_pool --calibrate prints
// them again): one thread streams a light vectorised kernel (a few operations per byte)
// at about 4 bytes per nanosecond; a parallel_for on the kept arena costs 1-4 us when its
// workers are awake and 10-60 us when they have gone to sleep, more under load. A thread
// therefore pays once its share is about 50 us of work, and a block is worth a steal
// from about 20 us.
#include "PayingGrain.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr double kNanosecondsPerByteOp = 0.25;
constexpr double kThreadPaysNanoseconds = 50000;
constexpr double kSmallestBlockNanoseconds = 20000;
constexpr long long kBlocksPerThread = 4;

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
  const long long paying = std::min<long long>(threads, static_cast<long long>(total / kThreadPaysNanoseconds));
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

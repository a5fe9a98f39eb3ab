// Grains that pay: how finely an operation's SetGrainSize cuts its region.
//
// A block handed to another thread costs that thread's start (a worker woken from
// sleep takes tens of microseconds here) and its share of the memory traffic; a block
// smaller than that makes the pool slower than one thread. One block per thread is
// the other fault: a thread that the system preempts then holds up the whole call.
// PayingGrain cuts a range into blocks of at least the work that pays for a thread,
// several per thread that pays, so that free threads take the blocks of a late one;
// a range whose whole work does not pay for a second thread stays one block (the
// grain is the count), which Run then processes on the calling thread.
//
// The work is estimated per element: the bytes it reads and writes, and the arithmetic
// per byte touched (1 for a copy or a lookup, the taps of a filter for a filter).
#pragma once

// What one element of a region costs: bytes read and written, operations per byte.
struct ElementWork {
  double bytes = 1;
  double opsPerByte = 1;
  // A copy whose data stream through memory (a large region, one load or store per
  // byte): memory's bandwidth bounds it, which a couple of threads fill, so more
  // threads only add their starts and, beside busy processes, their waits.
  bool memoryBound = false;
};

// Elements per block of a range of `count` elements on a pool of `threads`: count when
// the range does not pay for a second thread (or threads <= 1), otherwise a grain giving
// about four blocks to every thread that pays (at most two threads for memory-bound
// work), no block below the smallest worth a steal.
// Always between 1 and count (1 for an empty range).
int PayingGrain(long long count, const ElementWork& work, int threads);

// Grains of a width x height region cut into strips of whole rows: xGrain = width,
// yGrain = PayingGrain over the rows (one row = width elements). One block (yGrain at
// least height) when the region does not pay for a second thread.
void PayingGrains2d(int width, int height, const ElementWork& work, int threads, int& xGrain, int& yGrain);

// The estimated nanoseconds of one element's work on one thread.
double ElementNanoseconds(const ElementWork& work);

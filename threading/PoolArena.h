// The thread pool's TBB arenas, kept for the life of the process.
//
// ExecuteInPool (threads, body) runs body on the calling thread inside the arena of that
// many threads (at least 1, at most the process's CPUs; 1 in a forked child), so that the
// parallel loops body starts are shared out over them. It is the arena the pixel layer's
// bands and the allocator's clearing run in too (krtarena.h): a worker that has just run
// one of them is already there for the next. The arena of each size is made on its first
// use and kept: an arena made for one run costs far more than a short job's work (its
// workers join it afresh each time). body runs isolated: while the calling thread or a
// worker waits inside it, it takes only tasks that body started, never another run's, so
// a block's thread-local scratch is never reentered by a block of some other run sharing
// the arena. Callers on several threads may enter the same arena at once; they share its
// threads.
#pragma once

#include <functional>

void ExecuteInPool(int threads, const std::function<void()>& body);

// krtarena.h - the one TBB arena per thread count that every parallel loop of this
// system runs in: the thread pool's blocks, the pixel layer's bands and the allocator's
// clearing of kept blocks.
//
// A TBB worker that has run a loop stays in its arena, looking for more work, for about a
// hundred yields of its core before it leaves for another arena. On a quiet machine that
// is microseconds; beside busy processes every yield hands the core to one of them for a
// whole time slice, and a worker that cleared an output block in one arena was still
// waiting there, hundreds of milliseconds later, while the calling thread ran the next
// loop's blocks alone in another. Loops that share one arena are served by the same
// workers at once.
#ifndef KRT_ARENA_H
#define KRT_ARENA_H

#include <tbb/partitioner.h>

#include <functional>

namespace krt {

// The threads of the arena a run of `threads` threads gets: at least 1, at most the
// CPUs the process may run on, and 1 in a child forked from a process whose loops had
// run (TBB's state came over without its threads; a loop of more than one thread there
// may wait forever for a worker that is not there).
int ArenaThreads(int threads);

// Runs body on the calling thread inside the kept arena of ArenaThreads(threads) threads,
// made on its first use and kept for the life of the process (an arena made for one run
// costs more than a short loop's work). body runs isolated: while a thread waits inside
// it, it takes only tasks that body started, never another run's. Callers on several
// threads, and loops nested in a running loop, may enter the same arena at once.
void RunInArena(int threads, const std::function<void()>& body);

// Where the bands of a calling thread's last kept run went (a TBB affinity partitioner),
// and whether a run of that thread is using it. Each kind of run keeps its own, one per
// calling thread (thread_local).
struct KeptBands {
    tbb::affinity_partitioner partitioner;
    bool inUse = false;
};

// Runs band(i) for every i < count inside the kept arena of ArenaThreads(threads)
// threads, as RunInArena does, each band going first to the thread that ran the band of
// the same number in the run `kept` last recorded, a free thread still taking the bands
// of a late one: passes over the same images, or images cut alike, find their bands'
// data in the caches of the cores that last touched them. A run nested in one using
// `kept` shares its bands out afresh. band must not throw.
void RunKeptBandsInArena(int threads, int count, KeptBands& kept, const std::function<void(int)>& band);

}  // namespace krt

#endif  // KRT_ARENA_H

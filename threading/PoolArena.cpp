// The thread pool's TBB arenas (see PoolArena.h): the arenas every parallel loop of the
// process shares (krtarena.h).
#include "PoolArena.h"

#include "krtarena.h"

void ExecuteInPool(int threads, const std::function<void()>& body) { krt::RunInArena(threads, body); }

// The reading worker's confinement: what the process that decodes untrusted files does to
// itself before its first request, so that a file which takes control of a decoder finds a
// process that cannot outlive its host, raise its limits, open a path, reach another
// process or gain a privilege. Compiled into the worker program only.
//
// Order in the worker's main: ReadWorkerTieToHost first of all, then the libraries loaded
// and initialised (their one-time opens done), then ReadWorkerConfine, then requests.
#ifndef KRT_READWORKER_READCONFINEMENT_H
#define KRT_READWORKER_READCONFINEMENT_H

#include <sys/types.h>

#include <cstdint>

// Parent-death signal SIGKILL, then the check that the parent is still hostPid (the host
// may have died before the signal was armed): returns false when it is not (the worker exits).
bool ReadWorkerTieToHost(pid_t hostPid);

struct ReadWorkerLimits {
    std::uint64_t addressBytes;  // hard RLIMIT_AS (soft set equal; the host raises the soft limit per call with prlimit)
    std::uint64_t cpuSeconds;    // hard RLIMIT_CPU: the worker's lifetime budget (soft equal)
};

// After the libraries are loaded and initialised, before the first request: hard limits
// (RLIMIT_AS and RLIMIT_CPU as given, RLIMIT_CORE 0, RLIMIT_FSIZE the address-space bound,
// RLIMIT_NOFILE held at its soft limit, RLIMIT_NPROC too, at most 4096 as 'nobody'; a limit
// already lower stays), every descriptor closed but those in keep (0, 1 and 2 when not kept
// are pointed at /dev/null, never left free), capabilities dropped (as root holding
// CAP_SYS_RESOURCE: no supplementary groups, uid and gid 65534 'nobody'; root denied that
// capability keeps uid 0, since its host could not set a nobody worker's limits; then empty
// capability sets in any case), PR_SET_NO_NEW_PRIVS, then the seccomp allow list (every
// thread). False when a step fails: the worker then exits, it never reads a file unconfined.
// Under AddressSanitizer no RLIMIT_AS is set (the sanitizer reserves terabytes).
// Capabilities belong to each thread and capset changes the caller's alone: where the worker
// keeps its ids, a thread started before (a warmed pool, the sanitizer's background thread
// of hard_rss_limit_mb) would keep its own, so the call fails then. Start threads after it.
// Libraries that initialise lazily then do so under the filter, their opens refused (oneTBB,
// at its first parallel call, goes on without its own allocator).
bool ReadWorkerConfine(const ReadWorkerLimits& limits, const int* keep, int keepCount);

#endif

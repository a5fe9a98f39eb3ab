// The host's side of the reading worker. The file readers' entry points check their
// arguments and walk the file here (the fast refusals), then hand the file's descriptor
// and the call's options to a worker process, krt_read_worker beside this library, which
// decodes with the third-party decoders, and take back its outputs, warnings and error
// text as the call's own.
//
// The worker is taken as compromised by what it reads:
// - It is started from a thread of its own that lives as long as this library, so that
//   it dies with the host (parent-death signal); it runs with a clean environment, no
//   privileges, a seccomp filter and hard limits it cannot raise (ReadConfinement.h).
// - Each call runs under a time and a memory allowance from what the file's bytes can
//   hold: the call's deadline here (the worker is killed past it), and a CPU and an
//   address-space limit this process sets on the worker (prlimit) before the request.
//   The CPU limit lets every thread of the pool work the whole time, up to what a fresh
//   worker's lifetime budget can give; a call whose time alone passes that, or whose raw
//   block (rawWhole) no worker could hold or this process map, is refused before any worker
//   is asked, whatever the size of the pool.
//   A worker that dies, is killed, runs out of its allowance or breaks the wire ends the
//   call with the reader's text for a file that cannot be read, and is not used again.
// - Nothing it sends is believed: the reply must answer this request (its number), every
//   size lies within what the call declared (ReadWireLimits), the error and warnings are
//   texts, and its raw block (decoded pixels) is read only during the call, by the
//   reader's own code, into the host's own arrays; the worker never holds memory a host
//   array lives in.
// Workers are kept between calls (one per call running at once, up to kReadIdleWorkers
// idle); they are killed and reaped when the library is unloaded or the process exits;
// a forked child starts workers of its own.
#ifndef KRT_READWORKER_READCLIENT_H
#define KRT_READWORKER_READCLIENT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ReadWorker/ReadJobs.h"
#include "mexlink.h"

struct ReadCall {
    ReadJob job = ReadJob::kDicomRead;
    int file = -1;                           // the file, opened here
    std::vector<const mxArray*> inputs;      // the job's arrays
    std::uint32_t outputs = 1;               // arrays the job answers with
    std::uint64_t workBytes = 0;             // what the file's bytes can hold
    std::uint64_t allowanceBytes = 0;        // the address space the job may add (0: from workBytes)
    std::uint64_t rawBytes = 0;              // the raw block's bytes taken at most
    bool rawWhole = false;                   // rawBytes is what the job hands over, not a guess
    std::uint64_t replyBytes = 1 << 20;      // the reply's tree and data at most
    std::uint32_t replyDepth = 16;           // containers nested in the reply at most
    std::string refused;                     // the text of a file that cannot be read
};

// What the worker answered, while the call holds it: the outputs (the caller takes the
// ones it keeps; the rest are destroyed after) and the raw bytes, readable until take
// returns. take may throw the reader's Exception; a ReadWireBroken from it ends the
// worker and the call with call.refused.
using ReadTake = std::function<void(std::vector<mxArray*>& outputs, const char* raw, std::uint64_t rawSize)>;

// Runs the call in a worker; raises the worker's error, passes on its warnings.
__attribute__((visibility("hidden"))) void ReadWorkerCall(const ReadCall& call, const ReadTake& take);

// The worker program beside this library.
__attribute__((visibility("hidden"))) std::string ReadWorkerProgram();

// The call's time in milliseconds and its address-space allowance in bytes, from what
// the file's bytes can hold.
__attribute__((visibility("hidden"))) long long ReadWorkerTimeMs(std::uint64_t workBytes);
__attribute__((visibility("hidden"))) std::uint64_t ReadWorkerAllowance(std::uint64_t workBytes);
// The CPU seconds a call of that time is given on a pool of `pool` threads; 0 where no
// worker can give its time.
__attribute__((visibility("hidden"))) long long ReadWorkerCpuSeconds(long long timeMs, int pool);

#endif  // KRT_READWORKER_READCLIENT_H

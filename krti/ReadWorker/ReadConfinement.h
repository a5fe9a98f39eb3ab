// The reading worker's confinement (placeholder until the full filter lands).
#ifndef KRT_READWORKER_READCONFINEMENT_H
#define KRT_READWORKER_READCONFINEMENT_H

#include <sys/types.h>

#include <cstdint>

bool ReadWorkerTieToHost(pid_t hostPid);
struct ReadWorkerLimits {
    std::uint64_t addressBytes;
    std::uint64_t cpuSeconds;
};
bool ReadWorkerConfine(const ReadWorkerLimits& limits, const int* keep, int keepCount);

#endif  // KRT_READWORKER_READCONFINEMENT_H

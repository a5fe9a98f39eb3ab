// Placeholder until the full filter lands.
#include "ReadWorker/ReadConfinement.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ReadWorker/ReadSanitizer.h"

bool ReadWorkerTieToHost(pid_t hostPid) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    return getppid() == hostPid;
}

bool ReadWorkerConfine(const ReadWorkerLimits& limits, const int* keep, int keepCount) {
    int highest = 2;
    for (int k = 0; k < keepCount; ++k) highest = keep[k] > highest ? keep[k] : highest;
    syscall(SYS_close_range, unsigned(highest + 1), ~0u, 0);
    rlimit r;
#ifndef KRT_READ_ASAN
    r.rlim_cur = r.rlim_max = rlim_t(limits.addressBytes);
    if (setrlimit(RLIMIT_AS, &r) != 0) return false;
#endif
    r.rlim_cur = r.rlim_max = rlim_t(limits.cpuSeconds);
    if (setrlimit(RLIMIT_CPU, &r) != 0) return false;
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
}

// The number of CPUs this process may run on: the CPUs of its affinity mask (taskset,
// a container's cpuset), or the machine's count when the mask cannot be read; at least
// 1. The pixel layer's thread count and the allocator's clearing threads start from it,
// so that a process confined to fewer CPUs than the machine has never asks the task
// scheduler for more workers than it will give (the scheduler sizes itself by the same
// mask).
#ifndef KRT_CPUCOUNT_H
#define KRT_CPUCOUNT_H

#include <sched.h>

#include <thread>

namespace krt {

inline int ProcessCpuCount() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
        const int n = CPU_COUNT(&mask);
        if (n > 0) return n;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware == 0 ? 1 : static_cast<int>(hardware);
}

}  // namespace krt

#endif  // KRT_CPUCOUNT_H

// Watching the allocations of one call in the sweep's child process.
//
// In a build without AddressSanitizer the sweep program itself defines malloc, calloc,
// realloc, the aligned forms and mmap, forwarding to the C library, so that every
// allocation of the libraries it loads passes here (operator new included, which
// allocates through malloc). A request that fails (the child runs under RLIMIT_AS) or
// asks for at least the huge threshold is recorded in the watch record, which lives in
// memory shared with the parent, so the record survives a crash of the child.
// Under AddressSanitizer nothing is defined here: its own allocator refuses requests
// above max_allocation_size_mb with a report, which the sweep reads instead.
#ifndef KRT_TOOLS_SWEEP_ALLOCATIONWATCH_H
#define KRT_TOOLS_SWEEP_ALLOCATIONWATCH_H

#include <cstddef>

struct AllocationRecord {
    std::size_t failed = 0;          // requests refused
    std::size_t huge = 0;            // requests of at least the threshold
    std::size_t largest = 0;         // the largest of those two kinds, in bytes
};

// Starts recording into record (nullptr stops); requests of at least hugeBytes count
// as huge. Whether the watch can see allocations at all in this build:
bool StartAllocationWatch(AllocationRecord* record, std::size_t hugeBytes);

#endif  // KRT_TOOLS_SWEEP_ALLOCATIONWATCH_H

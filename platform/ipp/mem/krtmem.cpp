// krtmem.cpp - small blocks through aligned_alloc, large ones as huge-page mappings.
//
// Large blocks are recorded (start -> mapped length) so that krtMemFree unmaps exactly
// what was mapped; released ones are kept for reuse up to a bound (kSpareLimit). Their starts are 2 MiB aligned; a block whose start is not cannot be
// one of them and goes straight back to free() without the lock.
#include "krtmem.h"
#include "cpucount.h"

#include <pthread.h>
#include <sys/mman.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kHuge = std::size_t{1} << 21;  // transparent huge page
constexpr std::size_t kPage = 4096;

// Freed mappings kept for reuse, at most this many bytes: a block that has been used
// once is already faulted in, so handing it out again (cleared where asked) costs a
// fraction of a fresh mapping, whose every page the kernel must fault in and zero.
constexpr std::size_t kSpareLimit = std::size_t{256} << 20;

struct Mappings {
    std::mutex mutex;
    std::unordered_map<void*, std::size_t> lengths;
    std::vector<std::pair<void*, std::size_t>> spare;  // oldest first
    std::size_t spareBytes = 0;
};

// Never destroyed: blocks may be freed from other libraries' static destructors.
Mappings& Registry() {
    static Mappings* m = new Mappings;
    return *m;
}

void* MapLarge(std::size_t bytes) {
    // The length in whole huge pages, plus room to move the start to a 2 MiB boundary.
    if (bytes > SIZE_MAX / 2) return nullptr;
    const std::size_t len = (bytes + kHuge - 1) / kHuge * kHuge;
    const std::size_t reserve = len + kHuge - kPage;
    void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + kHuge - 1) / kHuge * kHuge;
    if (start > base) munmap(raw, start - base);
    const std::uintptr_t end = start + len;
    if (base + reserve > end) munmap(reinterpret_cast<void*>(end), base + reserve - end);
    void* p = reinterpret_cast<void*>(start);
    madvise(p, len, MADV_HUGEPAGE);  // a request: refused where huge pages are off
    try {
        Mappings& m = Registry();
        std::lock_guard<std::mutex> lock(m.mutex);
        m.lengths.emplace(p, len);
    } catch (...) {
        munmap(p, len);
        return nullptr;
    }
    return p;
}

// A kept mapping of len bytes up to half as long again, now in use; null if none.
void* TakeSpare(std::size_t len) {
    Mappings& m = Registry();
    std::lock_guard<std::mutex> lock(m.mutex);
    std::size_t best = m.spare.size();
    for (std::size_t i = 0; i < m.spare.size(); ++i) {
        const std::size_t l = m.spare[i].second;
        if (l >= len && l <= len + len / 2 && (best == m.spare.size() || l < m.spare[best].second)) best = i;
    }
    if (best == m.spare.size()) return nullptr;
    const auto entry = m.spare[best];
    try {
        m.lengths.emplace(entry.first, entry.second);
    } catch (...) {
        return nullptr;  // stays kept
    }
    m.spare.erase(m.spare.begin() + static_cast<std::ptrdiff_t>(best));
    m.spareBytes -= entry.second;
    return entry.first;
}

// Keeps a released mapping for reuse, unmapping the oldest kept ones that no longer fit.
void KeepSpare(void* block, std::size_t len) {
    std::vector<std::pair<void*, std::size_t>> unmap;
    {
        Mappings& m = Registry();
        std::lock_guard<std::mutex> lock(m.mutex);
        if (len > kSpareLimit) {
            unmap.emplace_back(block, len);
        } else {
            while (m.spareBytes + len > kSpareLimit) {
                unmap.push_back(m.spare.front());
                m.spareBytes -= m.spare.front().second;
                m.spare.erase(m.spare.begin());
            }
            try {
                m.spare.emplace_back(block, len);
                m.spareBytes += len;
            } catch (...) {
                unmap.emplace_back(block, len);
            }
        }
    }
    for (const auto& e : unmap) munmap(e.first, e.second);
}

// Threads that clear a kept block (krtMemSetClearThreads); the process's CPU count to
// begin with, like the pixel layer's thread count.
std::atomic<int>& ClearThreads() {
    static std::atomic<int> n{krt::ProcessCpuCount()};
    return n;
}

// Set in a child forked from this process, which clears in one pass: TBB's state came
// over without its threads, and a parallel loop there may wait forever for a worker that
// is not there.
bool forkedChild = [] {
    pthread_atfork(nullptr, nullptr, [] { forkedChild = true; });
    return false;
}();

// Clears bytes at p: in one run below 8 MiB or with one thread set, otherwise in as
// many equal parts as threads (each at least 4 MiB) over TBB's workers, so that a large
// reused block costs a fraction of one core's pass. A part is large enough to pay for
// the thread that clears it: a 1 MiB clear takes about as long as waking a sleeping
// worker, and beside busy processes a part handed to a worker that waits for its core
// would hold up the allocation.
void ClearKept(void* p, std::size_t bytes) {
    constexpr std::size_t kPartMin = std::size_t{4} << 20;
    const std::size_t threads = static_cast<std::size_t>(ClearThreads().load(std::memory_order_relaxed));
    const std::size_t parts = forkedChild ? 1 : std::min(threads, bytes / kPartMin);
    if (parts <= 1) {
        std::memset(p, 0, bytes);
        return;
    }
    // Parts end on 64-byte boundaries, the last takes the rest.
    const std::size_t part = (bytes / parts) & ~std::size_t{63};
    auto* base = static_cast<unsigned char*>(p);
    try {
        tbb::parallel_for(
            tbb::blocked_range<std::size_t>(0, parts, 1),
            [&](const tbb::blocked_range<std::size_t>& r) {
                for (std::size_t i = r.begin(); i != r.end(); ++i) {
                    const std::size_t from = i * part;
                    const std::size_t to = i + 1 == parts ? bytes : from + part;
                    std::memset(base + from, 0, to - from);
                }
            },
            tbb::simple_partitioner());
    } catch (...) {
        std::memset(p, 0, bytes);  // no task could be made: one pass here
    }
}

}  // namespace

extern "C" {

void krtMemSetClearThreads(int threads) { ClearThreads().store(threads < 1 ? 1 : threads); }

const size_t krtMemLargeThreshold = std::size_t{4} << 20;

void* krtMemAlloc(size_t bytes, size_t alignment, int zeroed) {
    if (bytes == 0 || alignment == 0 || (alignment & (alignment - 1)) != 0 || alignment > kHuge) return nullptr;
    // Fresh mappings arrive zeroed; kept ones are cleared here where asked.
    if (bytes >= krtMemLargeThreshold) {
        if (bytes > SIZE_MAX / 2) return nullptr;
        if (void* p = TakeSpare((bytes + kHuge - 1) / kHuge * kHuge)) {
            if (zeroed) ClearKept(p, bytes);
            return p;
        }
        return MapLarge(bytes);
    }
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    // aligned_alloc wants a multiple of the alignment.
    const std::size_t size = (bytes + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, size);
    if (p != nullptr && zeroed) std::memset(p, 0, size);
    return p;
}

void krtMemFree(void* block) {
    if (block == nullptr) return;
    if (reinterpret_cast<std::uintptr_t>(block) % kHuge == 0) {
        std::size_t len = 0;
        {
            Mappings& m = Registry();
            std::lock_guard<std::mutex> lock(m.mutex);
            auto it = m.lengths.find(block);
            if (it != m.lengths.end()) {
                len = it->second;
                m.lengths.erase(it);
            }
        }
        if (len != 0) {
            KeepSpare(block, len);
            return;
        }
    }
    std::free(block);
}

}  // extern "C"

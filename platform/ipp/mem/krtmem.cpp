// krtmem.cpp - small blocks through malloc, aligned inside (the smallest kept per thread
// for reuse), large ones as huge-page mappings.
//
// Large blocks are recorded (start -> mapped length) so that krtMemFree unmaps exactly
// what was mapped; released ones are kept for reuse up to a bound (kSpareLimit). Their starts are 2 MiB aligned; a block whose start is not cannot be
// one of them and goes straight back to free() without the lock.
//
// Shared blocks (see krtmem.h) are recorded beside: a lending process's blocks over
// shared-memory files of their own, lent to a peer and kept from reuse until the peer
// gives them back; an adopting process's mappings of a peer's blocks, kept mapped once
// released so that the block's next loan costs no mapping. A forked child turns the
// shared blocks it holds into private copies and lets go of the others: a shared page
// would otherwise be written by both processes.
#include "krtmem.h"
#include "cpucount.h"
#include "krtarena.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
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

// A block over a shared-memory file.
struct SharedBlock {
    // Lending side: the file (this library's), the block's loan number once lent (never
    // reused), whether the peer holds it.
    int fd = -1;
    unsigned long long id = 0;
    bool lent = false;
    // Adopting side: the peer's block (owner, id) this maps; orphaned once the peer let
    // go of it (unmapped when released, never given back).
    bool adopted = false;
    unsigned long long owner = 0, peerId = 0;
    bool orphaned = false;
};

using PeerBlock = std::pair<unsigned long long, unsigned long long>;  // (owner, id)

struct Mappings {
    std::mutex mutex;
    std::unordered_map<void*, std::size_t> lengths;  // in use
    std::vector<std::pair<void*, std::size_t>> spare;  // oldest first
    std::size_t spareBytes = 0;
    // Every shared block mapped here, in use or not.
    std::unordered_map<void*, SharedBlock> shared;
    // Lending side: released here while the peer still holds them (oldest first; they
    // count against kSpareLimit with the spare ones), and the loan numbers of blocks
    // unmapped since krtMemDroppedShared last asked.
    std::vector<std::pair<void*, std::size_t>> lentReleased;
    std::size_t lentReleasedBytes = 0;
    std::vector<unsigned long long> dropped;
    unsigned long long nextId = 1;
    // Adopting side: released mappings kept for the block's next loan, and the blocks
    // released since krtMemReturnedShared last asked.
    std::map<PeerBlock, std::pair<void*, std::size_t>> adoptedReleased;
    std::vector<PeerBlock> returned;
};

// Never destroyed: blocks may be freed from other libraries' static destructors.
Mappings& Registry() {
    static Mappings* m = new Mappings;
    return *m;
}

std::atomic<bool> gShareLarge{false};

// A 2 MiB aligned mapping of len bytes: anonymous with huge pages asked for, or the
// shared-memory file fd (populated) where fd >= 0; registered in use, and as shared
// (with its record) where fd >= 0.
void* MapAligned(std::size_t len, int fd, const SharedBlock& record) {
    // Room to move the start to a 2 MiB boundary.
    const std::size_t reserve = len + kHuge - kPage;
    void* raw = mmap(nullptr, reserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + kHuge - 1) / kHuge * kHuge;
    if (start > base) munmap(raw, start - base);
    const std::uintptr_t end = start + len;
    if (base + reserve > end) munmap(reinterpret_cast<void*>(end), base + reserve - end);
    void* p = reinterpret_cast<void*>(start);
    if (fd >= 0) {
        if (mmap(p, len, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED) {
            munmap(p, len);
            return nullptr;
        }
    } else {
        madvise(p, len, MADV_HUGEPAGE);  // a request: refused where huge pages are off
    }
    try {
        Mappings& m = Registry();
        std::lock_guard<std::mutex> lock(m.mutex);
        if (fd >= 0) m.shared.emplace(p, record);
        try {
            m.lengths.emplace(p, len);
        } catch (...) {
            m.shared.erase(p);
            throw;
        }
    } catch (...) {
        munmap(p, len);
        return nullptr;
    }
    return p;
}

void* MapLarge(std::size_t bytes) {
    // The length in whole huge pages.
    if (bytes > SIZE_MAX / 2) return nullptr;
    const std::size_t len = (bytes + kHuge - 1) / kHuge * kHuge;
    if (!gShareLarge.load(std::memory_order_relaxed)) return MapAligned(len, -1, SharedBlock());
    SharedBlock record;
    record.fd = memfd_create("krt-array", MFD_CLOEXEC);
    if (record.fd < 0) return nullptr;
    void* p = ftruncate(record.fd, off_t(len)) == 0 ? MapAligned(len, record.fd, record) : nullptr;
    if (p == nullptr) close(record.fd);
    return p;
}

// Unmaps a block that is neither in use nor kept, closing its file and noting a lent
// block's loan number as dropped (the lock held; nothing here allocates but the note).
struct Unmapping {
    void* block;
    std::size_t len;
    int fd;
};
Unmapping Forget(Mappings& m, void* block, std::size_t len) {
    Unmapping u{block, len, -1};
    auto s = m.shared.find(block);
    if (s != m.shared.end()) {
        u.fd = s->second.fd;
        if (s->second.id != 0) {
            try {
                m.dropped.push_back(s->second.id);
            } catch (...) {
                // The peer keeps its mapping until it lets go of this lender.
            }
        }
        m.shared.erase(s);
    }
    return u;
}

void Unmap(const std::vector<Unmapping>& list) {
    for (const Unmapping& u : list) {
        munmap(u.block, u.len);
        if (u.fd >= 0) close(u.fd);
    }
}

// A kept mapping of len bytes up to half as long again, now in use; null if none. Of
// the shortest that fit, the one released last: its pages are the likeliest to be still
// in the caches (a call that makes and drops a 4 MiB result every time otherwise goes
// round every kept block of that length, and writes each from memory).
void* TakeSpare(std::size_t len) {
    Mappings& m = Registry();
    std::lock_guard<std::mutex> lock(m.mutex);
    std::size_t best = m.spare.size();
    for (std::size_t i = 0; i < m.spare.size(); ++i) {
        const std::size_t l = m.spare[i].second;
        if (l >= len && l <= len + len / 2 && (best == m.spare.size() || l <= m.spare[best].second)) best = i;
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

// Keeps a released mapping for reuse, or a lender's block its peer still holds (lent)
// until the peer gives it back, unmapping the oldest kept ones that no longer fit (those
// a peer holds first: they may never come back).
void Keep(Mappings& m, void* block, std::size_t len, std::vector<Unmapping>& unmap, bool lent = false) {
    if (len > kSpareLimit) {
        unmap.push_back(Forget(m, block, len));
        return;
    }
    while (m.spareBytes + m.lentReleasedBytes + len > kSpareLimit) {
        auto& from = m.lentReleased.empty() ? m.spare : m.lentReleased;
        std::size_t& bytes = m.lentReleased.empty() ? m.spareBytes : m.lentReleasedBytes;
        unmap.push_back(Forget(m, from.front().first, from.front().second));
        bytes -= from.front().second;
        from.erase(from.begin());
    }
    try {
        (lent ? m.lentReleased : m.spare).emplace_back(block, len);
        (lent ? m.lentReleasedBytes : m.spareBytes) += len;
    } catch (...) {
        unmap.push_back(Forget(m, block, len));
    }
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
bool forkedChild = false;

// In a forked child: a shared block in use becomes a private copy at the same address
// (a plain block from then on), the others are unmapped; nothing is lent or given back.
void ChildLetsGoOfSharedBlocks(Mappings& m) {
    // Spare shared blocks are the parent's too.
    std::vector<std::pair<void*, std::size_t>> keep;
    for (const auto& e : m.spare) {
        if (m.shared.count(e.first) != 0) {
            munmap(e.first, e.second);
            m.spareBytes -= e.second;
        } else {
            keep.push_back(e);
        }
    }
    m.spare.swap(keep);
    for (auto it = m.shared.begin(); it != m.shared.end();) {
        void* block = it->first;
        const auto used = m.lengths.find(block);
        if (used != m.lengths.end()) {
            const std::size_t len = used->second;
            void* copy = mmap(nullptr, len, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (copy != MAP_FAILED) {
                std::memcpy(copy, block, len);
                if (mremap(copy, len, len, MREMAP_MAYMOVE | MREMAP_FIXED, block) == MAP_FAILED) munmap(copy, len);
            }
        }
        if (it->second.fd >= 0) close(it->second.fd);
        it = m.shared.erase(it);
    }
    for (const auto& e : m.lentReleased) munmap(e.first, e.second);
    m.lentReleased.clear();
    m.lentReleasedBytes = 0;
    for (const auto& e : m.adoptedReleased) munmap(e.second.first, e.second.second);
    m.adoptedReleased.clear();
    m.returned.clear();
    m.dropped.clear();
}

// The registry is held across a fork, so that the child finds it whole.
const bool forkHandlers = [] {
    pthread_atfork([] { Registry().mutex.lock(); }, [] { Registry().mutex.unlock(); },
                   [] {
                       forkedChild = true;
                       ChildLetsGoOfSharedBlocks(Registry());
                       Registry().mutex.unlock();
                   });
    return true;
}();

// Clears bytes at p: in one run below 8 MiB or with one thread set, otherwise in as
// many equal parts as threads (each at least 4 MiB) over TBB's workers, so that a large
// reused block costs a fraction of one core's pass. A part is large enough to pay for
// the thread that clears it: a 1 MiB clear takes about as long as waking a sleeping
// worker, and beside busy processes a part handed to a worker that waits for its core
// would hold up the allocation. The parts run in the arena that the thread pool's blocks
// and the pixel layer's bands share (krtarena.h): a worker left waiting in an arena of
// its own after a clear was lost, beside busy processes, to the next loop.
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
        krt::RunInArena(static_cast<int>(threads), [&] {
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
        });
    } catch (...) {
        std::memset(p, 0, bytes);  // no task could be made: one pass here
    }
}

// ---- Small blocks ------------------------------------------------------------------
//
// A small block is a malloc request an alignment and two pointers longer, aligned inside:
// the pointer before the block holds the start of the request, the one before that the
// block's size class in the thread caches below (0: none).
//
// An entry-point call makes and releases some seventy blocks of one size (the dimensions
// and regions of the arrays it views, 64 bytes each), more than malloc keeps per thread
// for a size (seven): the others took its slow path, which sorts and merges freed chunks,
// a few microseconds of a call that resizes a small image. So each thread keeps up to
// kKeptPerClass released blocks of each of the sizes 64, 128, 192 and 256 bytes (aligned
// to 64) and hands them out again, last released first; a block released on another
// thread than the one that made it is kept by the releasing thread. A thread's kept
// blocks go back to malloc when it ends. Under AddressSanitizer nothing is kept, so that
// a block used after its release is still found.
#if defined(__SANITIZE_ADDRESS__)
#define KRT_MEM_KEEP_SMALL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_MEM_KEEP_SMALL 0
#endif
#endif
#ifndef KRT_MEM_KEEP_SMALL
#define KRT_MEM_KEEP_SMALL 1
#endif

constexpr std::size_t kKeptAlignment = 64;
constexpr int kKeptClasses = 4;
constexpr int kKeptPerClass = 128;

struct KeptSmall {
    void* blocks[kKeptClasses][kKeptPerClass];
    int count[kKeptClasses] = {};
};
// The thread's store, made at its first release of a kept size and given back to malloc
// with its blocks when the thread ends (tKeptGone is set then: blocks released after that,
// in the process's last destructors, go straight back to malloc). Reached through the
// thread pointer directly (initial-exec: a few bytes of static TLS), not through the
// dynamic TLS lookup of every call.
__attribute__((tls_model("initial-exec"))) thread_local KeptSmall* tKept = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool tKeptGone = false;
struct KeptReaper {
    bool armed = false;
    ~KeptReaper() {
        KeptSmall* kept = tKept;
        tKept = nullptr;
        tKeptGone = true;
        if (kept == nullptr) return;
        for (int c = 0; c < kKeptClasses; ++c)
            for (int i = 0; i < kept->count[c]; ++i) std::free(static_cast<void**>(kept->blocks[c][i])[-1]);
        delete kept;
    }
};
thread_local KeptReaper tReaper;

// The class (1 .. kKeptClasses) of a request of size bytes (a multiple of the alignment)
// aligned to alignment; 0 for one that is not kept.
inline std::size_t KeptClass(std::size_t size, std::size_t alignment) {
    if (!KRT_MEM_KEEP_SMALL || alignment != kKeptAlignment || size > kKeptClasses * kKeptAlignment) return 0;
    return size / kKeptAlignment;
}

void* SmallAlloc(std::size_t bytes, std::size_t alignment, int zeroed) {
    const std::size_t size = (bytes + alignment - 1) / alignment * alignment;
    const std::size_t c = KeptClass(size, alignment);
    void* p = nullptr;
    KeptSmall* kept = tKept;
    if (c != 0 && kept != nullptr && kept->count[c - 1] > 0) p = kept->blocks[c - 1][--kept->count[c - 1]];
    if (p == nullptr) {
        void* raw = std::malloc(size + alignment + 2 * sizeof(void*));
        if (raw == nullptr) return nullptr;
        const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + 2 * sizeof(void*) + alignment - 1) &
                                  ~(std::uintptr_t{alignment} - 1);
        p = reinterpret_cast<void*>(at);
        static_cast<void**>(p)[-1] = raw;
        static_cast<std::uintptr_t*>(p)[-2] = c;
    }
    if (zeroed) std::memset(p, 0, size);
    return p;
}

void SmallFree(void* block) {
    const std::uintptr_t c = static_cast<std::uintptr_t*>(block)[-2];
    if (c != 0) {
        KeptSmall* kept = tKept;
        if (kept == nullptr && !tKeptGone) {
            kept = new (std::nothrow) KeptSmall;
            if (kept != nullptr) {
                tKept = kept;
                tReaper.armed = true;  // its destructor now runs when the thread ends
            }
        }
        if (kept != nullptr && kept->count[c - 1] < kKeptPerClass) {
            kept->blocks[c - 1][kept->count[c - 1]++] = block;
            return;
        }
    }
    std::free(static_cast<void**>(block)[-1]);  // the start of its request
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
    // Small blocks come from the thread's kept ones or from malloc, aligned inside
    // (SmallAlloc). aligned_alloc takes the allocator's slow path for every block, whose
    // freed chunks then only its plain requests reuse (and sort out on the next large
    // one), and one entry-point call makes dozens of small blocks.
    return SmallAlloc(bytes, alignment, zeroed);
}

void krtMemFree(void* block) {
    if (block == nullptr) return;
    if (reinterpret_cast<std::uintptr_t>(block) % kHuge == 0) {
        std::vector<Unmapping> unmap;
        bool large = false;
        {
            Mappings& m = Registry();
            std::lock_guard<std::mutex> lock(m.mutex);
            auto it = m.lengths.find(block);
            if (it != m.lengths.end()) {
                large = true;
                const std::size_t len = it->second;
                m.lengths.erase(it);
                unmap.reserve(4);
                auto s = m.shared.find(block);
                if (s == m.shared.end()) {
                    Keep(m, block, len, unmap);
                } else if (s->second.adopted) {
                    // Kept mapped for the block's next loan, and given back to its lender.
                    const PeerBlock peer(s->second.owner, s->second.peerId);
                    bool kept = false;
                    try {
                        kept = !s->second.orphaned && m.adoptedReleased.emplace(peer, std::make_pair(block, len)).second;
                        if (kept) m.returned.push_back(peer);
                    } catch (...) {
                        if (kept) m.adoptedReleased.erase(peer);
                        kept = false;
                    }
                    if (!kept) unmap.push_back(Forget(m, block, len));
                } else {
                    // A lent block is kept from reuse until the peer gives it back.
                    Keep(m, block, len, unmap, s->second.lent);
                }
            }
        }
        Unmap(unmap);
        if (large) return;
    }
    SmallFree(block);
}

void krtMemShareLarge(int on) { gShareLarge.store(on != 0); }

int krtMemLendShared(const void* block, unsigned long long* id) {
    if (block == nullptr || reinterpret_cast<std::uintptr_t>(block) % kHuge != 0) return -1;
    Mappings& m = Registry();
    std::lock_guard<std::mutex> lock(m.mutex);
    void* key = const_cast<void*>(block);
    auto s = m.shared.find(key);
    if (s == m.shared.end() || s->second.adopted || m.lengths.count(key) == 0) return -1;
    if (s->second.id == 0) s->second.id = m.nextId++;
    s->second.lent = true;
    if (id != nullptr) *id = s->second.id;
    return s->second.fd;
}

void krtMemReturnShared(unsigned long long id) {
    std::vector<Unmapping> unmap;
    {
        Mappings& m = Registry();
        std::lock_guard<std::mutex> lock(m.mutex);
        for (auto& e : m.shared) {
            if (e.second.adopted || e.second.id != id || !e.second.lent) continue;
            e.second.lent = false;
            for (std::size_t k = 0; k < m.lentReleased.size(); ++k) {
                if (m.lentReleased[k].first != e.first) continue;
                const auto entry = m.lentReleased[k];
                m.lentReleased.erase(m.lentReleased.begin() + static_cast<std::ptrdiff_t>(k));
                m.lentReleasedBytes -= entry.second;
                unmap.reserve(4);
                Keep(m, entry.first, entry.second, unmap);
                break;
            }
            break;
        }
    }
    Unmap(unmap);
}

size_t krtMemDroppedShared(unsigned long long* ids, size_t max) {
    Mappings& m = Registry();
    std::lock_guard<std::mutex> lock(m.mutex);
    const std::size_t n = std::min(max, m.dropped.size());
    std::copy(m.dropped.begin(), m.dropped.begin() + static_cast<std::ptrdiff_t>(n), ids);
    m.dropped.erase(m.dropped.begin(), m.dropped.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

void* krtMemAdoptShared(unsigned long long owner, unsigned long long id, int fd, size_t bytes) {
    if (bytes == 0 || bytes > SIZE_MAX / 2) return nullptr;
    const PeerBlock peer(owner, id);
    {
        Mappings& m = Registry();
        std::lock_guard<std::mutex> lock(m.mutex);
        auto kept = m.adoptedReleased.find(peer);
        if (kept != m.adoptedReleased.end() && kept->second.second >= bytes) {
            void* p = kept->second.first;
            try {
                m.lengths.emplace(p, kept->second.second);
            } catch (...) {
                return nullptr;
            }
            m.adoptedReleased.erase(kept);
            // Taken again: no longer among the blocks to give back.
            for (std::size_t k = m.returned.size(); k-- > 0;)
                if (m.returned[k] == peer) {
                    m.returned.erase(m.returned.begin() + static_cast<std::ptrdiff_t>(k));
                    break;
                }
            return p;
        }
    }
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || std::uint64_t(st.st_size) < bytes) return nullptr;
    SharedBlock record;
    record.adopted = true;
    record.owner = owner;
    record.peerId = id;
    return MapAligned((bytes + kPage - 1) / kPage * kPage, fd, record);
}

size_t krtMemReturnedShared(unsigned long long owner, unsigned long long* ids, size_t max) {
    Mappings& m = Registry();
    std::lock_guard<std::mutex> lock(m.mutex);
    std::size_t n = 0;
    for (std::size_t k = 0; k < m.returned.size() && n < max;) {
        if (m.returned[k].first == owner) {
            ids[n++] = m.returned[k].second;
            m.returned.erase(m.returned.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
    return n;
}

void krtMemDropShared(unsigned long long owner, unsigned long long id, int all) {
    std::vector<Unmapping> unmap;
    {
        Mappings& m = Registry();
        std::lock_guard<std::mutex> lock(m.mutex);
        for (auto it = m.adoptedReleased.begin(); it != m.adoptedReleased.end();) {
            if (it->first.first == owner && (all != 0 || it->first.second == id)) {
                try {
                    unmap.push_back(Forget(m, it->second.first, it->second.second));
                } catch (...) {
                    ++it;
                    continue;
                }
                it = m.adoptedReleased.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& e : m.shared)
            if (e.second.adopted && e.second.owner == owner && (all != 0 || e.second.peerId == id))
                e.second.orphaned = true;
        for (std::size_t k = 0; k < m.returned.size();) {
            if (m.returned[k].first == owner && (all != 0 || m.returned[k].second == id))
                m.returned.erase(m.returned.begin() + static_cast<std::ptrdiff_t>(k));
            else
                ++k;
        }
    }
    Unmap(unmap);
}

}  // extern "C"

#include "RefCounter.h"

#include <new>

namespace {

// Counts kept per thread for reuse. An entry-point call makes and lets go of some ninety
// counts (every array view, vector and holder has one), far more than malloc keeps per
// thread for one size, so most of them took its slower shared paths. Each thread keeps up
// to kKeptCounts released counts and hands them out again, last released first; a count
// released on another thread than the one that made it is kept by the releasing thread.
// The kept counts go back to the heap when the thread ends. Under AddressSanitizer
// nothing is kept, so that a count used after its release is still found.
#if defined(__SANITIZE_ADDRESS__)
#define KRT_KEEP_COUNTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_KEEP_COUNTS 0
#endif
#endif
#ifndef KRT_KEEP_COUNTS
#define KRT_KEEP_COUNTS 1
#endif

constexpr int kKeptCounts = 256;

struct KeptCounts {
    std::atomic<int>* slots[kKeptCounts];
    int count = 0;
};
// The thread's store, made at its first release and deleted with its counts when the
// thread ends (tCountsGone is set then: counts released after that, in the process's
// last destructors, are deleted at once). Reached through the thread pointer directly
// (initial-exec: a few bytes of static TLS).
__attribute__((tls_model("initial-exec"))) thread_local KeptCounts* tCounts = nullptr;
__attribute__((tls_model("initial-exec"))) thread_local bool tCountsGone = false;
struct CountsReaper {
    bool armed = false;
    ~CountsReaper() {
        KeptCounts* kept = tCounts;
        tCounts = nullptr;
        tCountsGone = true;
        if (kept == nullptr) return;
        for (int i = 0; i < kept->count; ++i) delete kept->slots[i];
        delete kept;
    }
};
thread_local CountsReaper tCountsReaper;

// A count set to 1.
std::atomic<int>* NewCount() {
    KeptCounts* kept = tCounts;
    if (KRT_KEEP_COUNTS && kept != nullptr && kept->count > 0) {
        std::atomic<int>* c = kept->slots[--kept->count];
        c->store(1, std::memory_order_relaxed);
        return c;
    }
    return new std::atomic<int>(1);
}

// A count no holder shares any more.
void DeleteCount(std::atomic<int>* c) {
    if (KRT_KEEP_COUNTS) {
        KeptCounts* kept = tCounts;
        if (kept == nullptr && !tCountsGone) {
            kept = new (std::nothrow) KeptCounts;
            if (kept != nullptr) {
                tCounts = kept;
                tCountsReaper.armed = true;  // its destructor now runs when the thread ends
            }
        }
        if (kept != nullptr && kept->count < kKeptCounts) {
            kept->slots[kept->count++] = c;
            return;
        }
    }
    delete c;
}

}  // namespace

CRefCounter::CRefCounter() : refCount(NewCount()) {}

CRefCounter::CRefCounter(const CRefCounter& other) : refCount(other.refCount) {
    if (refCount != nullptr) refCount->fetch_add(1);
}

CRefCounter& CRefCounter::operator=(const CRefCounter& other) {
    CopyLogical(other);
    return *this;
}

CRefCounter::~CRefCounter() { Clear(); }

void CRefCounter::CopyLogical(const CRefCounter& other) {
    if (this == &other) return;
    Clear();
    refCount = other.refCount;
    if (refCount != nullptr) refCount->fetch_add(1);
}

void CRefCounter::Init() {
    // A sole holder keeps its count: no other holder exists that could change it.
    if (refCount != nullptr && refCount->load() == 1) return;
    Clear();
    refCount = NewCount();
}

int CRefCounter::GetReferenceNum() const { return refCount != nullptr ? refCount->load() : 0; }

void CRefCounter::Clear() { ReleaseReference(); }

bool CRefCounter::ReleaseReference() {
    if (refCount == nullptr) return false;
    std::atomic<int>* count = refCount;
    refCount = nullptr;
    if (count->fetch_sub(1) == 1) {
        DeleteCount(count);
        return true;
    }
    return false;
}

bool CRefCounter::Detach() {
    if (refCount == nullptr) {
        refCount = NewCount();
        return false;
    }
    if (refCount->fetch_sub(1) == 1) {
        // This was the last holder: nobody else sees the count any more, reuse it.
        refCount->store(1);
        return true;
    }
    refCount = NewCount();
    return false;
}

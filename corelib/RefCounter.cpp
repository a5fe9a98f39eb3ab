#include "RefCounter.h"

CRefCounter::CRefCounter() : refCount(new std::atomic<int>(1)) {}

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
    refCount = new std::atomic<int>(1);
}

int CRefCounter::GetReferenceNum() const { return refCount != nullptr ? refCount->load() : 0; }

void CRefCounter::Clear() { ReleaseReference(); }

bool CRefCounter::ReleaseReference() {
    if (refCount == nullptr) return false;
    std::atomic<int>* count = refCount;
    refCount = nullptr;
    if (count->fetch_sub(1) == 1) {
        delete count;
        return true;
    }
    return false;
}

bool CRefCounter::Detach() {
    if (refCount == nullptr) {
        refCount = new std::atomic<int>(1);
        return false;
    }
    if (refCount->fetch_sub(1) == 1) {
        // This was the last holder: nobody else sees the count any more, reuse it.
        refCount->store(1);
        return true;
    }
    refCount = new std::atomic<int>(1);
    return false;
}

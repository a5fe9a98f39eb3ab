/*
 * Interposes ippsFree, tallies non-null blocks by address, then forwards them to the next
 * definition in the process. The map and the total are globals behind one mutex, so only one
 * FreeTracker may be alive at a time. A null map means that nothing is counted.
 */
#include "FreeTracker.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {
std::mutex gMutex;
std::map<const void*, int>* gCounts = nullptr;
int gTotal = 0;
}  // namespace

// Takes precedence over the layer's definition for every library of the process.
extern "C" void ippsFree(void* block) {
    using Fn = void (*)(void*);
    // RTLD_NEXT searches past this object. An ordinary lookup could find this same function and
    // recurse without end. The static keeps the result for later calls.
    static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "ippsFree"));
    if (block != nullptr) {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gCounts != nullptr) {
            ++(*gCounts)[block];
            ++gTotal;
        }
    }
    // The lock is already released here, so the real release does not run under the mutex.
    next(block);
}

FreeTracker::FreeTracker() {
    std::lock_guard<std::mutex> lock(gMutex);
    gCounts = new std::map<const void*, int>();
    gTotal = 0;
}

FreeTracker::~FreeTracker() {
    std::lock_guard<std::mutex> lock(gMutex);
    delete gCounts;
    gCounts = nullptr;
}

int FreeTracker::Count(const void* block) const {
    std::lock_guard<std::mutex> lock(gMutex);
    auto it = gCounts->find(block);
    return it == gCounts->end() ? 0 : it->second;
}

int FreeTracker::Total() const {
    std::lock_guard<std::mutex> lock(gMutex);
    return gTotal;
}

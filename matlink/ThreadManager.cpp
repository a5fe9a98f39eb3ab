// The thread-pool and cache-size settings and their exported accessors.
#include "ThreadManager.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "Exception.h"
#include "MatLink.h"
#include "ippcore.h"

namespace {

std::atomic<CThreadManager*> instance{nullptr};
std::mutex creation;

}  // namespace

CThreadManager::CThreadManager() : poolSize(0), cacheSize(-1) {
    Exception::VerifyIPP(ippGetNumThreads(&poolSize), __FILE__, __LINE__);
    if (ippGetMaxCacheSizeB(&cacheSize) != ippStsNoErr) cacheSize = -1;
}

// The callers read the settings on the host's calling thread before any worker starts;
// the lock only keeps two first calls from making two instances.
CThreadManager* CThreadManager::GetInstance() {
    CThreadManager* current = instance.load(std::memory_order_acquire);
    if (current != nullptr) return current;
    std::lock_guard<std::mutex> lock(creation);
    current = instance.load(std::memory_order_relaxed);
    if (current == nullptr) {
        current = new CThreadManager();  // a failing query frees it and leaves no instance
        instance.store(current, std::memory_order_release);
    }
    return current;
}

void CThreadManager::SetPoolSize(int count) {
    Exception::VerifyIPP(ippSetNumThreads(count), __FILE__, __LINE__);
    poolSize = count;
}

extern "C" {

int GetThreadPoolSize() { return CThreadManager::GetInstance()->GetPoolSize(); }

bool SetThreadPoolSize(int count) {
    CThreadManager::GetInstance()->SetPoolSize(count);
    return true;
}

int GetCacheSizeB() { return CThreadManager::GetInstance()->GetCacheSize(); }

}  // extern "C"

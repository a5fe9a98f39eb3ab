// CThreadManager: the process-wide thread-pool size and the processor's largest cache
// size. One instance, made on first use and kept until the process ends. The pool
// size starts as IPP's thread count and follows every SetThreadPoolSize, which sets
// IPP's thread count with it.
#ifndef KRT_THREADMANAGER_H
#define KRT_THREADMANAGER_H

class CThreadManager {
public:
    // The instance, made on first use. Fails with IPP's error when IPP cannot tell
    // its thread count; the next call then tries again.
    static CThreadManager* GetInstance();
    virtual ~CThreadManager() {}

    int GetPoolSize() const { return poolSize; }
    // Sets IPP's thread count; only when IPP accepts it, the pool size follows.
    void SetPoolSize(int count);
    // Largest cache in bytes, -1 when IPP cannot tell it.
    int GetCacheSize() const { return cacheSize; }

private:
    CThreadManager();

    int poolSize;
    int cacheSize;
};

#endif  // KRT_THREADMANAGER_H

// CRefCounter: the shared reference count of every holder type that shares a
// resource with its copies (VectorN/ArrayN, CVector2<T>, AutoPtr<T>).
//
// Releasing a shared resource: a holder must never decide from a separate read of
// the count whether it is the last one, since another holder may let go between the
// read and the decrement. Instead it calls ReleaseReference() (leaving the count) or
// Detach() (leaving it for a private count of 1) and frees the resource exactly when
// that call returns true: the atomic decrement itself tells who was last.
#ifndef KRT_REFCOUNTER_H
#define KRT_REFCOUNTER_H

#include <atomic>

class CRefCounter {
public:
    // A fresh count of 1.
    CRefCounter();
    // Shares the other holder's count (atomic increment; nothing when it has none).
    CRefCounter(const CRefCounter& other);
    // As CopyLogical.
    CRefCounter& operator=(const CRefCounter& other);
    virtual ~CRefCounter();

    // Leaves this holder's count (as Clear) and shares the other's; nothing when
    // other is this holder.
    void CopyLogical(const CRefCounter& other);
    // Makes the count private: nothing when this holder is the sole holder;
    // otherwise leaves the shared count and takes a fresh one set to 1.
    void Init();
    // Current number of holders; 0 for a holder without count.
    int GetReferenceNum() const;

protected:
    // Leaves the count (deleting it when this was the last holder); afterwards the
    // holder has no count. For holders whose resource is already dealt with.
    void Clear();
    // Leaves the count; returns true when this holder was the last one (the
    // caller then frees the shared resource). Afterwards the holder has no count.
    // A holder without count gets false.
    bool ReleaseReference();
    // Leaves the count for a private one set to 1; returns true when this holder
    // was the last holder of the old count (the caller then frees the old
    // resource; the count object is kept and reused).
    bool Detach();

    std::atomic<int>* refCount;
};

#endif  // KRT_REFCOUNTER_H

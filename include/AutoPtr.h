// AutoPtr<T>: shared owning pointer. Any number of holders share one reference
// count; the holder that lets go last hands the object to the deleter it carries.
// The deleter is a field, not a property of T, so an object made in one library is
// always freed by the function of that library, whichever library drops it last.
// A null deleter makes the pointer non-owning; `external` suppresses the deleter.
#ifndef KRT_AUTOPTR_H
#define KRT_AUTOPTR_H

#include <type_traits>

#include "Exception.h"
#include "RefCounter.h"

// Frees an object handed out in an AutoPtr; receives the object's address.
typedef void (*AutoPtrDeleter)(void*);

template <class T>
class AutoPtr : public CRefCounter {
public:
    AutoPtr() : object(nullptr), external(false), deleter(nullptr) {}
    AutoPtr(T* p, AutoPtrDeleter d) : object(p), external(false), deleter(d) {}
    AutoPtr(const AutoPtr& other)
        : CRefCounter(other), object(other.object), external(other.external), deleter(other.deleter) {}

    // Shares the object of a pointer of another type: a plain conversion towards a
    // base, a checked run-time cast towards a derived class. A non-null object of
    // the wrong class fails with "Internal Error: Dynamic cast faild" (the source
    // keeps its object; the shared count drops back as this pointer unwinds).
    template <class U>
    AutoPtr(const AutoPtr<U>& other) : object(nullptr), external(false), deleter(nullptr) {
        CopyLogical(other);
        U* source = other.Get();
        T* converted;
        if constexpr (std::is_convertible_v<U*, T*>) {
            converted = source;
        } else {
            converted = dynamic_cast<T*>(source);
        }
        if (source != nullptr && converted == nullptr)
            Exception::Verify(false, "Internal Error: Dynamic cast faild", __FILE__, __LINE__, 0);
        object = converted;
        external = other.IsExternal();
        deleter = other.GetDeleter();
    }

    virtual ~AutoPtr() { Release(); }

    AutoPtr& operator=(const AutoPtr& other) {
        if (this == &other) return *this;
        Release();
        CopyLogical(other);
        object = other.object;
        deleter = other.deleter;
        external = other.external;
        return *this;
    }

    // First half of letting go: leaves the shared count, and when this holder was
    // the last one, hands an owned object to the deleter. The object pointer is
    // null afterwards and the holder has no count until it shares or resets one.
    // The decision rests on the atomic decrement itself, so two holders released
    // at once on two threads free the object exactly once.
    virtual void Release() {
        const bool last = ReleaseReference();
        if (last && !external && object != nullptr && deleter != nullptr)
            deleter(const_cast<void*>(static_cast<const void*>(object)));
        object = nullptr;
    }

    // Lets go of the object; the pointer then holds nothing and has no count.
    void Reset() { Release(); }

    T* operator->() {
        Exception::Verify(object != nullptr, "pointer was not initialized.", __FILE__, __LINE__, 0);
        return object;
    }
    const T* operator->() const {
        Exception::Verify(object != nullptr, "pointer was not initialized.", __FILE__, __LINE__, 0);
        return object;
    }
    T& operator*() {
        Exception::Verify(object != nullptr, "NULL pointer", __FILE__, __LINE__, 0);
        return *object;
    }
    const T& operator*() const {
        Exception::Verify(object != nullptr, "NULL pointer", __FILE__, __LINE__, 0);
        return *object;
    }

    // The object, unchecked (null allowed).
    T* Get() const { return object; }
    bool IsExternal() const { return external; }
    AutoPtrDeleter GetDeleter() const { return deleter; }

protected:
    T* object;
    bool external;
    AutoPtrDeleter deleter;
};

#endif  // KRT_AUTOPTR_H

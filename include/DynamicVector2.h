// CDynamicVector2<T>: a shared vector with room to grow. It keeps the count of
// elements in use (`usedSize`, what GetSize answers) apart from the capacity (the
// base's `size`); writing an element past the capacity through operator[] enlarges
// the buffer to the next power of two. Lists that grow while an image is scanned
// are built by writing indices 0, 1, 2, ... in turn.
//
// CDynamicPointerVector2<T>: a growable vector of pointers that owns the objects it
// points to (created by the filler with new) and deletes them when it dies.
#ifndef KRT_DYNAMICVECTOR2_H
#define KRT_DYNAMICVECTOR2_H

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Exception.h"
#include "Vector2.h"

template <class T>
class CDynamicVector2 : public CVector2<T> {
public:
    CDynamicVector2() : usedSize(0) {}
    // capacity elements allocated, none in use.
    explicit CDynamicVector2(int capacity) : CVector2<T>(capacity), usedSize(0) {}
    CDynamicVector2(const CDynamicVector2& other) : CVector2<T>(other), usedSize(other.usedSize) {
        // The base copy takes the count in use through GetSize; keep the capacity.
        this->size = other.size;
    }
    CDynamicVector2& operator=(const CDynamicVector2& other) {
        if (this == &other) return *this;
        CVector2<T>::operator=(other);
        this->size = other.size;
        usedSize = other.usedSize;
        return *this;
    }
    virtual ~CDynamicVector2() { usedSize = 0; }

    // Element i; a write at or past the capacity grows the buffer first. Elements
    // up to i count as in use afterwards.
    T& operator[](int i) {
        if (static_cast<unsigned>(i) < static_cast<unsigned>(this->size)) {
            if (i >= usedSize) usedSize = i + 1;
        } else {
            Grow(i);
        }
        return this->data[i];
    }
    // Element i, read only; no growth and no check.
    const T& operator[](int i) const { return this->data[i]; }

    // n fresh elements, none in use.
    virtual void Resize(int n) {
        CVector2<T>::Resize(n);
        usedSize = 0;
    }
    // Elements in use (not the capacity).
    virtual int GetSize() const { return usedSize; }
    // Allocated element count.
    int GetCapacity() const { return this->size; }

    // Enlarges the buffer to the smallest power of two that holds element index,
    // keeping the elements in use; elements up to index count as in use.
    // "DynamicVector2 cannot be referred" when the buffer is shared (growing would
    // leave the other holders with a freed buffer).
    virtual void Grow(int index) {
        krt_detail::VectorVerify(index >= 0, "index is out of range");
        krt_detail::VectorVerify(this->GetReferenceNum() == 1, "DynamicVector2 cannot be referred");
        std::int64_t capacity = 1;
        while (capacity < static_cast<std::int64_t>(index) + 1) capacity *= 2;
        krt_detail::VectorVerify(capacity <= 0x7fffffff, "Memory allocation failed");
        T* grown = CVector2Memory<T>::Allocate(static_cast<int>(capacity));
        T* old = this->data;
        if (old != nullptr) {
            if constexpr (std::is_trivially_copyable_v<T>) {
                if (usedSize > 0)
                    std::memcpy(static_cast<void*>(grown), static_cast<const void*>(old),
                                sizeof(T) * static_cast<size_t>(usedSize));
            } else {
                for (int k = 0; k < usedSize; ++k) grown[k] = static_cast<T&&>(old[k]);
            }
            if (!this->external) CVector2Memory<T>::Free(old);
        }
        this->data = grown;
        this->size = static_cast<int>(capacity);
        this->external = false;
        usedSize = index + 1;
    }

protected:
    int usedSize;
};

template <class T>
class CDynamicPointerVector2 : public CDynamicVector2<T*> {
public:
    // capacity slots, all null.
    explicit CDynamicPointerVector2(int capacity = 0) : CDynamicVector2<T*>(capacity) { ClearSlots(0); }
    // The objects have one owner: a copy would delete them twice.
    CDynamicPointerVector2(const CDynamicPointerVector2&) = delete;
    CDynamicPointerVector2& operator=(const CDynamicPointerVector2&) = delete;

    // Deletes the object of every non-null slot in use, in index order.
    virtual ~CDynamicPointerVector2() { DeleteObjects(); }

    // Deletes the held objects, then n fresh null slots, none in use.
    virtual void Resize(int n) {
        DeleteObjects();
        CDynamicVector2<T*>::Resize(n);
        ClearSlots(0);
    }
    // Grows as CDynamicVector2; the slots growth adds are null, so the objects the
    // destructor deletes are exactly those stored.
    virtual void Grow(int index) {
        const int kept = this->usedSize;
        CDynamicVector2<T*>::Grow(index);
        ClearSlots(kept);
    }

private:
    void ClearSlots(int from) {
        for (int k = from; k < this->size; ++k) this->data[k] = nullptr;
    }
    void DeleteObjects() {
        for (int k = 0; k < this->usedSize; ++k) {
            delete this->data[k];
            this->data[k] = nullptr;
        }
        this->usedSize = 0;
    }
};

#endif  // KRT_DYNAMICVECTOR2_H

// CVector2<T>: the shared one-dimensional container of the system. Copies share one
// buffer through a reference count; only Resize, Attach and Copy give a vector
// elements of its own. An `external` buffer belongs to someone else and is never
// freed. CSafeVector<T> is the same container with index-checked element access.
//
// Where the elements live is decided by the element type alone (CVector2Memory<T>):
// the six numeric IPP types (unsigned char, short, unsigned short, int, float,
// double) take IPP memory from ippsMalloc/IppsFree; every other type takes the
// general heap with array new/delete (elements default-initialised: plain types are
// left uninitialised, classes are built by their default constructor).
#ifndef KRT_VECTOR2_H
#define KRT_VECTOR2_H

#include <cstring>
#include <new>
#include <type_traits>

#include "Exception.h"
#include "Memalloc.h"
#include "RefCounter.h"

namespace krt_detail {
// Formats "Error Message: <message>" and throws it with code 0 when !condition.
inline void VectorVerify(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}
}  // namespace krt_detail

// General heap: array new (default-initialised elements), array delete.
template <class T>
struct CVector2Memory {
    static T* Allocate(int n) {
        if (n <= 0) return nullptr;
        T* p = new (std::nothrow) T[n];
        krt_detail::VectorVerify(p != nullptr, "Memory allocation failed");
        return p;
    }
    static void Free(T* p) { delete[] p; }
};

// IPP memory for the numeric element types the IPP primitives work on.
template <class T>
struct CVector2IppMemory {
    static T* Allocate(int n) { return n <= 0 ? nullptr : ippsMalloc(static_cast<T*>(nullptr), n); }
    static void Free(T* p) { IppsFree(p); }
};
template <> struct CVector2Memory<unsigned char> : CVector2IppMemory<unsigned char> {};
template <> struct CVector2Memory<short> : CVector2IppMemory<short> {};
template <> struct CVector2Memory<unsigned short> : CVector2IppMemory<unsigned short> {};
template <> struct CVector2Memory<int> : CVector2IppMemory<int> {};
template <> struct CVector2Memory<float> : CVector2IppMemory<float> {};
template <> struct CVector2Memory<double> : CVector2IppMemory<double> {};

template <class T>
class CVector2 : public CRefCounter {
public:
    // No buffer, size 0.
    CVector2() : data(nullptr), size(0), external(false) {}
    // n fresh elements (none for n == 0).
    explicit CVector2(const int& n) : data(nullptr), size(0), external(false) { Allocate(n); }
    // Shares the other's buffer and count.
    CVector2(const CVector2& other)
        : CRefCounter(other), data(other.data), size(other.GetSize()), external(other.external) {}
    virtual ~CVector2() { LetGo(); }

    CVector2& operator=(const CVector2& other) {
        if (this == &other) return *this;
        LetGo();
        CopyLogical(other);
        data = other.data;
        size = other.GetSize();
        external = other.external;
        return *this;
    }

    // Replaces the buffer by n fresh elements; other holders keep the old one.
    virtual void Resize(int n) {
        const bool last = Detach();
        FreeIfOwned(last);
        Allocate(n);
    }
    virtual int GetSize() const { return size; }

    // Refers to the caller's n elements, which are never freed by any holder.
    void Attach(int n, T* memory) {
        const bool last = Detach();
        FreeIfOwned(last);
        data = memory;
        size = n;
        external = true;
    }

    // Lowers the element count without touching the buffer.
    void SetSize(int n) {
        krt_detail::VectorVerify(n <= size, "Value exceed array dimensions");
        size = n;
    }

    T* GetData() { return data; }
    const T* GetData() const { return data; }
    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }

    // Sets elements start .. end - 1 (end -1: up to GetSize()) to value.
    void Fill(const T& value, int start = 0, int end = -1) {
        if (end == -1) end = GetSize();
        for (int i = start; i < end; ++i) data[i] = value;
    }

    // Deep copy of the source's elements; resizes first when the counts differ,
    // otherwise writes into the current (possibly shared) buffer.
    void Copy(const CVector2& source) {
        const int n = source.GetSize();
        if (GetSize() != n) Resize(n);
        if (n <= 0 || data == source.data) return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(data), static_cast<const void*>(source.data),
                         sizeof(T) * static_cast<size_t>(n));
        } else {
            for (int i = 0; i < n; ++i) data[i] = source.data[i];
        }
    }

    bool operator==(const CVector2& other) const {
        if (GetSize() != other.GetSize()) return false;
        for (int i = 0; i < size; ++i)
            if (!(data[i] == other.data[i])) return false;
        return true;
    }

    CVector2& operator+=(const CVector2& other) {
        krt_detail::VectorVerify(GetSize() == other.GetSize(), "Sizes mismatch");
        const int n = GetSize();
        for (int i = 0; i < n; ++i) data[i] += other.data[i];
        return *this;
    }
    CVector2& operator-=(const CVector2& other) {
        krt_detail::VectorVerify(GetSize() == other.GetSize(), "Sizes mismatch");
        const int n = GetSize();
        for (int i = 0; i < n; ++i) data[i] -= other.data[i];
        return *this;
    }

protected:
    T* data;
    int size;
    bool external;

private:
    // Frees the buffer when this holder was its last owner; no buffer afterwards.
    void FreeIfOwned(bool last) {
        if (last && !external && data != nullptr) CVector2Memory<T>::Free(data);
        data = nullptr;
        size = 0;
    }
    // Destructor half of letting go: leaves the count, frees when last.
    void LetGo() { FreeIfOwned(ReleaseReference()); }
    // size = n, then n fresh owned elements; on failure the vector has no buffer
    // while size already holds n.
    void Allocate(int n) {
        size = n;
        external = false;
        data = nullptr;
        data = CVector2Memory<T>::Allocate(n);
    }
};

template <class T>
class CSafeVector : public CVector2<T> {
public:
    CSafeVector() {}
    explicit CSafeVector(int n) : CVector2<T>(n) {}
    CSafeVector(const CSafeVector& other) : CVector2<T>(other) {}
    CSafeVector& operator=(const CSafeVector& other) {
        CVector2<T>::operator=(other);
        return *this;
    }

    // Element i; "index is out of range" unless 0 <= i < size.
    T& operator[](int i) {
        krt_detail::VectorVerify(i >= 0 && i < this->size, "index is out of range");
        return this->data[i];
    }
    const T& operator[](int i) const {
        krt_detail::VectorVerify(i >= 0 && i < this->size, "index is out of range");
        return this->data[i];
    }
};

#endif  // KRT_VECTOR2_H

// VectorNT<T>: the one-dimensional typed array, n elements held as an n x 1
// one-channel image that reports one dimension. Its length is the width of its
// region (GetLength), so SetLength shortens it without reallocating. It adds a
// flat fill, a fill at listed indices and a fill under a mask.
// SafeVectorNT<T>: the same with index-checked element access.
#ifndef KRT_VECTORNT_H
#define KRT_VECTORNT_H

#include "ArrayNT.h"

template <class T>
class VectorNT : public Array2dT<T> {
public:
    // Length 0, no buffer.
    VectorNT() { Init(0); }
    // n elements, values not set.
    explicit VectorNT(int n) { Init(n); }
    VectorNT(const VectorNT& other) = default;
    VectorNT& operator=(const VectorNT& other) = default;
    VectorNT& operator=(const ArrayNT<T>& other) {
        ArrayNT<T>::operator=(other);
        return *this;
    }

    // Lets go of the buffer (other holders keep it) and takes n fresh elements.
    void Init(int n) {
        ArrayN::Init(ArrayNT<T>::TypeCode(), Size2d<int>(n, 1), C1);
        this->dimsNum = 1;
        this->memData = this->roiData;
    }

    // Elements in the region (its width).
    virtual int GetLength() const { return this->roiWidth; }

    // Every element of the vector. An empty vector is left alone: the block fill
    // refuses a length of 0.
    virtual void Set(T value) {
        const int n = GetLength();
        if (n > 0) ippsSet(this->GetData(), value, n);
    }
    // Element indices[k] (from the region start) for every k. Every index must lie
    // in 0 .. GetLength() - 1, else "Index out of range" and nothing is written.
    virtual void Set(T value, const VectorNT<int>& indices) {
        const int count = indices.GetLength();
        const int* index = indices.GetData();
        const int n = GetLength();
        for (int k = 0; k < count; ++k)
            krt_detail::ArrayVerify(index[k] >= 0 && index[k] < n, "Index out of range");
        T* data = this->GetData();
        for (int k = 0; k < count; ++k) data[index[k]] = value;
    }
    // Element i where mask byte i is not 0; the mask must have the vector's
    // length ("Sizes mismatch", nothing written).
    virtual void Set(T value, const ArrayNT<unsigned char>& mask) {
        const int n = GetLength();
        krt_detail::ArrayVerify(mask.GetLength() == n, "Sizes mismatch");
        const unsigned char* bytes = mask.GetData();
        T* data = this->GetData();
        for (int i = 0; i < n; ++i)
            if (bytes[i] != 0) data[i] = value;
    }

    // Keeps the first n elements of memory in the region; the buffer and its
    // element count stay. "Size is out of range" unless 0 <= n <= GetLength().
    void SetLength(int n) {
        krt_detail::ArrayVerify(n >= 0 && n <= GetLength(), "Size is out of range");
        ArrayN::SetRoi(Roi2d<int>(0, 0, n, 1));
    }
};

template <class T>
class SafeVectorNT : public VectorNT<T> {
public:
    SafeVectorNT() {}
    explicit SafeVectorNT(int n) : VectorNT<T>(n) {}
    SafeVectorNT(const SafeVectorNT& other) = default;
    SafeVectorNT& operator=(const SafeVectorNT& other) = default;
    SafeVectorNT& operator=(const ArrayNT<T>& other) {
        ArrayNT<T>::operator=(other);
        return *this;
    }

    // Element i from the region start, bounded by the buffer's element count
    // (not by GetLength): "Index out of range" otherwise.
    T& operator[](int i) {
        CheckIndex(i);
        return reinterpret_cast<T*>(this->roiData)[i];
    }
    const T& operator[](int i) const {
        CheckIndex(i);
        return reinterpret_cast<const T*>(this->roiData)[i];
    }

private:
    // Elements of the buffer from the region start on.
    void CheckIndex(int i) const {
        const long long skipped =
            this->pixelSize > 0 ? (this->roiData - this->memBase) / this->pixelSize : 0;
        krt_detail::ArrayVerify(i >= 0 && i < this->length - skipped, "Index out of range");
    }
};

#endif  // KRT_VECTORNT_H

// Small helpers of the structuring-element code over dense arrays (region = whole
// memory, first dimension fastest): dimension vectors, subscripts of a linear index,
// and copies of a box of cells between arrays of the same dimension count.
#ifndef KRT_STREL_STRELARRAYS_H
#define KRT_STREL_STRELARRAYS_H

#include <cstdint>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "Vector2.h"

namespace strel_detail {

inline void Verify(bool condition, const char* message) {
    if (!condition) Exception::Verify(false, message, __FILE__, __LINE__, 0);
}

inline std::vector<int> ToStd(const CVector2<int>& v) {
    std::vector<int> r(static_cast<size_t>(v.GetSize()));
    for (int i = 0; i < v.GetSize(); ++i) r[static_cast<size_t>(i)] = v[i];
    return r;
}

inline CVector2<int> FromStd(const std::vector<int>& v) {
    CVector2<int> r(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) r[static_cast<int>(i)] = v[i];
    return r;
}

// Sizes of the array's region, at least n entries (1 beyond its own dimensions).
inline std::vector<int> SizesOf(const ArrayN& a, int n = 0) {
    std::vector<int> d = ToStd(a.GetRoiSizes());
    while (static_cast<int>(d.size()) < n) d.push_back(1);
    return d;
}

inline std::int64_t Count(const std::vector<int>& d) {
    std::int64_t n = 1;
    for (int x : d) n *= x;
    return d.empty() ? 0 : n;
}

// Subscripts of linear index k in dims (first dimension fastest).
inline void Subscripts(std::int64_t k, const std::vector<int>& dims, std::vector<int>& s) {
    s.resize(dims.size());
    for (size_t i = 0; i < dims.size(); ++i) {
        const int d = dims[i] > 0 ? dims[i] : 1;
        s[i] = static_cast<int>(k % d);
        k /= d;
    }
}

inline std::int64_t Linear(const std::vector<int>& s, const std::vector<int>& dims) {
    std::int64_t k = 0, step = 1;
    for (size_t i = 0; i < dims.size(); ++i) {
        k += step * s[i];
        step *= dims[i];
    }
    return k;
}

// A fresh dense array of the sizes, every cell value.
template <class T>
void MakeFilled(ArrayNT<T>& a, const std::vector<int>& dims, T value) {
    a.Init(FromStd(dims));
    T* p = a.GetData();
    const std::int64_t n = a.GetNumEl();
    for (std::int64_t k = 0; k < n; ++k) p[k] = value;
}

// Copies every cell of the dense src (dims sd) into the dense dst (dims dd) at the
// subscripts shifted by offset; sd, dd and offset have one length and the box lies
// inside dst.
template <class T>
void PlaceBox(const T* src, const std::vector<int>& sd, T* dst, const std::vector<int>& dd,
              const std::vector<int>& offset) {
    const std::int64_t n = Count(sd);
    std::vector<int> s, t(sd.size());
    for (std::int64_t k = 0; k < n; ++k) {
        Subscripts(k, sd, s);
        for (size_t i = 0; i < sd.size(); ++i) t[i] = s[i] + offset[i];
        dst[Linear(t, dd)] = src[k];
    }
}

}  // namespace strel_detail

#endif  // KRT_STREL_STRELARRAYS_H

// Helpers of the transpose, triangle, table and kernel tests: arrays from values,
// the values of an array's region, and the error text of a call.
#ifndef KRT_TESTS_KRTI_COMMON_KERNELTESTUTIL_H
#define KRT_TESTS_KRTI_COMMON_KERNELTESTUTIL_H

#include <cstddef>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "VectorNT.h"

namespace kernel_test {

// The message of the Exception a call raises, or "no exception".
template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

inline std::string Msg(const std::string& text) { return "Error Message: " + text; }

inline int Samples(const ArrayN& a) { return GetPixelChannelsNum(a.GetChannelType()); }

// Row r of the region (all samples of its pixels).
template <class T>
T* RowOf(const ArrayN& a, int r) {
    return reinterpret_cast<T*>(a.roiData + static_cast<std::ptrdiff_t>(r) * a.rowStep);
}

// The region's samples row by row.
template <class T>
std::vector<T> Read(const ArrayN& a) {
    std::vector<T> v;
    const int n = a.roiWidth * Samples(a);
    for (int y = 0; y < a.roiHeight; ++y) v.insert(v.end(), RowOf<T>(a, y), RowOf<T>(a, y) + n);
    return v;
}

// Writes the region's samples row by row.
template <class T>
void Write(ArrayN& a, const std::vector<T>& v) {
    const int n = a.roiWidth * Samples(a);
    std::size_t i = 0;
    for (int y = 0; y < a.roiHeight; ++y)
        for (int x = 0; x < n; ++x) RowOf<T>(a, y)[x] = v.at(i++);
}

// A w x h image of a layout holding the values row by row.
template <class T>
Array2dT<T> Image(int w, int h, const std::vector<T>& values, eChannelsType ch = C1) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    if (w > 0 && h > 0) Write(a, values);
    return a;
}

// A w x h image with every sample equal to value.
template <class T>
Array2dT<T> Filled(int w, int h, T value, eChannelsType ch = C1) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    const std::size_t n = static_cast<std::size_t>(w) * h * GetPixelChannelsNum(ch);
    if (n > 0) Write(a, std::vector<T>(n, value));
    return a;
}

template <class T>
VectorNT<T> Vec(const std::vector<T>& values) {
    VectorNT<T> v(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.GetData()[i] = values[i];
    return v;
}

template <class T>
std::vector<T> Values(const VectorNT<T>& v) {
    return std::vector<T>(v.GetData(), v.GetData() + v.GetLength());
}

}  // namespace kernel_test

#endif  // KRT_TESTS_KRTI_COMMON_KERNELTESTUTIL_H

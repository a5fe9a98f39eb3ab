// Helpers of the common-routine tests: the error text of a call, vectors from
// values and the values of an array's region row by row.
#ifndef KRT_TESTS_COMMON_COMMONTESTUTIL_H
#define KRT_TESTS_COMMON_COMMONTESTUTIL_H

#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "VectorNT.h"

namespace common_test {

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

// Row r of the region of a two-dimensional array.
template <class T>
std::vector<T> Row(const ArrayNT<T>& a, int r) {
    const T* row = reinterpret_cast<const T*>(a.roiData + static_cast<long>(r) * a.rowStep);
    return std::vector<T>(row, row + a.roiWidth);
}

}  // namespace common_test

#endif  // KRT_TESTS_COMMON_COMMONTESTUTIL_H

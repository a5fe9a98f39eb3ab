// Helpers of the structuring-element tests: dense arrays from values and back, and
// the text of a failure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"

template <class T>
ArrayNT<T> Dense(const std::vector<int>& dims, const std::vector<T>& values) {
    CVector2<int> d(static_cast<int>(dims.size()));
    for (size_t i = 0; i < dims.size(); ++i) d[static_cast<int>(i)] = dims[i];
    ArrayNT<T> a(d);
    for (size_t k = 0; k < values.size(); ++k) a.GetData()[k] = values[k];
    return a;
}

template <class T>
std::vector<T> Cells(const ArrayNT<T>& a) {
    return std::vector<T>(a.GetData(), a.GetData() + a.GetNumEl());
}

inline std::vector<int> Dims(const ArrayN& a) {
    std::vector<int> d;
    for (int i = 0; i < a.GetDimsNum(); ++i) d.push_back(a.GetDims()[i]);
    return d;
}

inline std::vector<int> Vec(const CVector2<int>& v) {
    std::vector<int> r;
    for (int i = 0; i < v.GetSize(); ++i) r.push_back(v[i]);
    return r;
}

inline CVector2<int> CVec(const std::vector<int>& v) {
    CVector2<int> r(static_cast<int>(v.size()));
    for (size_t i = 0; i < v.size(); ++i) r[static_cast<int>(i)] = v[i];
    return r;
}

// The message of the failure fn raises ("" when it does not fail).
inline std::string FailureOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "";
}

inline std::string Msg(const std::string& text) { return "Error Message: " + text; }

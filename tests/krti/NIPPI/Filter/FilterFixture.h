// Arrays with a margin for the filter wrapper tests: a w x h ROI inside memory that
// reaches `left`, `right`, `top` and `bottom` pixels beyond it, samples addressed
// from the ROI origin (negative coordinates reach the margin), and the error text of
// a call.
#ifndef KRT_TESTS_NIPPI_FILTERFIXTURE_H
#define KRT_TESTS_NIPPI_FILTERFIXTURE_H

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"

namespace filterfixture {

// An array whose ROI is w x h with the given margins, every sample `fill`.
template <class T>
Array2dT<T> Bordered(int w, int h, eChannelsType ch, Margins2d m, T fill = T(0)) {
    Array2dT<T> a(Size2d<int>(w, h), m, ch);
    const int k = GetPixelChannelsNum(ch);
    T* p = a.ArrayNT<T>::GetData();
    for (int y = 0; y < a.memHeight; ++y) {
        T* row = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(p) + static_cast<long>(y) * a.GetRowStep());
        for (int i = 0; i < a.memWidth * k; ++i) row[i] = fill;
    }
    return a;
}
// The same margin on every side.
template <class T>
Array2dT<T> Bordered(int w, int h, eChannelsType ch, int margin, T fill = T(0)) {
    return Bordered<T>(w, h, ch, Margins2d(margin, margin, margin, margin), fill);
}

// Sample s of pixel (x, y) counted from the ROI origin.
template <class T>
T& At(Array2dT<T>& a, int x, int y, int s = 0) {
    unsigned char* base = reinterpret_cast<unsigned char*>(a.GetData()) + static_cast<long>(y) * a.GetRowStep();
    return reinterpret_cast<T*>(base)[x * GetPixelChannelsNum(a.GetChannelType()) + s];
}

// Every sample of the memory (margin included) from f(x, y, s), ROI coordinates.
template <class T>
void Fill(Array2dT<T>& a, Margins2d m, const std::function<T(int, int, int)>& f) {
    const int k = GetPixelChannelsNum(a.GetChannelType());
    for (int y = -m.top; y < a.roiHeight + m.bottom; ++y)
        for (int x = -m.left; x < a.roiWidth + m.right; ++x)
            for (int s = 0; s < k; ++s) At(a, x, y, s) = f(x, y, s);
}

// The ROI's samples row by row.
template <class T>
std::vector<T> Roi(Array2dT<T>& a) {
    std::vector<T> v;
    const int k = GetPixelChannelsNum(a.GetChannelType());
    for (int y = 0; y < a.roiHeight; ++y)
        for (int x = 0; x < a.roiWidth; ++x)
            for (int s = 0; s < k; ++s) v.push_back(At(a, x, y, s));
    return v;
}

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        EXPECT_EQ(e.GetErrCode(), 0);
        return e.GetErrMessage();
    }
    return "no exception";
}

inline const char* kIllegal = "Error Message: Illegal input value";
inline const char* kBorders = "Error Message: Filter kernel exceeding image borders";
inline const char* kNone = "no exception";

}  // namespace filterfixture

#endif  // KRT_TESTS_NIPPI_FILTERFIXTURE_H

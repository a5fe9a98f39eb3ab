// Small images for the wrapper tests: values written and read sample by sample over
// the ROI (plane after plane for planar layouts), and the error text of a call.
#ifndef KRT_TESTS_NIPPI_IMAGEFIXTURE_H
#define KRT_TESTS_NIPPI_IMAGEFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"

namespace fixture {

inline int Planes(eChannelsType ch) { return GetChannelPlanesNum(ch); }
inline int Samples(eChannelsType ch) { return GetPixelChannelsNum(ch); }

// Sample s of ROI pixel (x, y) of plane p.
template <class T>
T& At(Array2dT<T>& a, int p, int x, int y, int s = 0) {
    unsigned char* base = reinterpret_cast<unsigned char*>(a.GetPlaneData(p)) + static_cast<long>(y) * a.GetRowStep();
    return reinterpret_cast<T*>(base)[x * Samples(a.GetChannelType()) + s];
}

// The ROI's samples in order: plane, row, pixel, sample.
template <class T>
std::vector<T> Read(Array2dT<T>& a) {
    std::vector<T> v;
    const eChannelsType ch = a.GetChannelType();
    for (int p = 0; p < Planes(ch); ++p)
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                for (int s = 0; s < Samples(ch); ++s) v.push_back(At(a, p, x, y, s));
    return v;
}

template <class T>
void Write(Array2dT<T>& a, const std::vector<T>& v) {
    const eChannelsType ch = a.GetChannelType();
    std::size_t i = 0;
    for (int p = 0; p < Planes(ch); ++p)
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                for (int s = 0; s < Samples(ch); ++s) At(a, p, x, y, s) = v.at(i++);
}

// w x h pixels of a layout, samples 1, 2, 3, ... (or all `fill`).
template <class T>
Array2dT<T> Counting(int w, int h, eChannelsType ch, int start = 1) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    std::vector<T> v(static_cast<std::size_t>(w) * h * Planes(ch) * Samples(ch));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>(start + static_cast<int>(i));
    if (!v.empty()) Write(a, v);
    return a;
}
template <class T>
Array2dT<T> Filled(int w, int h, eChannelsType ch, T fill) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    const std::size_t n = static_cast<std::size_t>(w) * h * Planes(ch) * Samples(ch);
    if (n > 0) Write(a, std::vector<T>(n, fill));
    return a;
}

// The whole allocation, row by row (memory rows of memWidth pixels).
template <class T>
std::vector<T> Memory(const ArrayNT<T>& a) {
    const T* p = a.ArrayNT<T>::GetData();
    const int k = Samples(a.GetChannelType());
    std::vector<T> v;
    for (int y = 0; y < a.memHeight; ++y) {
        const T* row = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(p) + static_cast<long>(y) * a.GetRowStep());
        v.insert(v.end(), row, row + a.memWidth * k);
    }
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

}  // namespace fixture

#endif  // KRT_TESTS_NIPPI_IMAGEFIXTURE_H

// Small images for the statistics wrapper tests: an ROI inside a margin of other
// values (interleaved layouts), planar images without margin, vectors, views, and the
// error text of a call.
#ifndef KRT_TESTS_NIPPI_STATSFIXTURE_H
#define KRT_TESTS_NIPPI_STATSFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"
#include "VectorNT.h"

namespace sfix {

inline int Samples(eChannelsType ch) { return GetPixelChannelsNum(ch); }
inline int Planes(eChannelsType ch) { return GetChannelPlanesNum(ch); }

// Sample s of ROI pixel (x, y) of plane p.
template <class T>
T& At(Array2dT<T>& a, int x, int y, int s = 0, int p = 0) {
    unsigned char* base =
        reinterpret_cast<unsigned char*>(a.GetPlaneData(p)) + static_cast<long>(y) * a.GetRowStep();
    return reinterpret_cast<T*>(base)[x * Samples(a.GetChannelType()) + s];
}

// w x h pixels of layout ch; `values` in the order plane, row, pixel, sample. An
// interleaved image gets a one-pixel margin of `margin` around its ROI.
template <class T>
Array2dT<T> Image(int w, int h, const std::vector<T>& values, eChannelsType ch = C1, T margin = T{}) {
    Array2dT<T> a;
    if (Planes(ch) == 1) {
        a = Array2dT<T>(Size2d<int>(w, h), Margins2d(1, 1, 1, 1), ch);
        for (int y = 0; y < a.memHeight; ++y) {
            T* row = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(a.ArrayNT<T>::GetData()) +
                                          static_cast<long>(y) * a.GetRowStep());
            for (int i = 0; i < a.memWidth * Samples(ch); ++i) row[i] = margin;
        }
    } else {
        a = Array2dT<T>(Size2d<int>(w, h), ch);
    }
    std::size_t i = 0;
    for (int p = 0; p < Planes(ch); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int s = 0; s < Samples(ch); ++s) At(a, x, y, s, p) = values.at(i++);
    return a;
}

// w x h pixels of layout ch, every sample `value`.
template <class T>
Array2dT<T> Filled(int w, int h, eChannelsType ch = C1, T value = T(1)) {
    return Image<T>(w, h, std::vector<T>(static_cast<std::size_t>(w) * h * Samples(ch) * Planes(ch), value), ch);
}

// The ROI's samples in order (one-plane layouts).
template <class T>
std::vector<T> Read(Array2dT<T>& a) {
    std::vector<T> v;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            for (int s = 0; s < Samples(a.GetChannelType()); ++s) v.push_back(At(a, x, y, s));
    return v;
}

template <class T>
VectorNT<T> Vector(const std::vector<T>& values) {
    VectorNT<T> v(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) v.GetData()[i] = values[i];
    return v;
}

// A view of region (x, y, w, h) of a, relative to a's ROI.
template <class T>
Array2dT<T> View(const Array2dT<T>& a, int x, int y, int w, int h) {
    Array2dT<T> v;
    a.GetRoiView(Roi2d<int>(x, y, w, h), v);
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

}  // namespace sfix

#endif  // KRT_TESTS_NIPPI_STATSFIXTURE_H

// Small helpers of the pixel type conversion tests: one-row images from values, the
// values of an image's region, the error text of a call, exact comparisons that treat
// NaN as equal to NaN.
#ifndef KRT_TESTS_TYPESCONVERSION_CONVERTTESTUTIL_H
#define KRT_TESTS_TYPESCONVERSION_CONVERTTESTUTIL_H

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "ArrayNT.h"
#include "Exception.h"

namespace convert_test {

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

template <class T>
Array2dT<T> Image(int w, int h, eChannelsType layout = C1) {
    return Array2dT<T>(Size2d<int>(w, h), layout);
}

// Samples of the region, row by row (ROI width x samples per pixel per row; the rows
// of every plane for a planar layout, plane after plane).
template <class T>
std::vector<T> Samples(const Array2dT<T>& a) {
    std::vector<T> v;
    const int n = a.roiWidth * GetPixelChannelsNum(a.GetChannelType());
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < a.roiHeight; ++y) {
            const T* row = reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(a.GetRowData(y)) +
                                                      static_cast<long>(p) * a.GetPlaneStep());
            for (int x = 0; x < n; ++x) v.push_back(row[x]);
        }
    return v;
}
template <class T>
void Fill(Array2dT<T>& a, const std::vector<T>& v) {
    const int n = a.roiWidth * GetPixelChannelsNum(a.GetChannelType());
    const int planes = GetChannelPlanesNum(a.GetChannelType());
    std::size_t k = 0;
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < a.roiHeight; ++y) {
            T* row = reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(a.GetRowData(y)) +
                                          static_cast<long>(p) * a.GetPlaneStep());
            for (int x = 0; x < n; ++x) row[x] = v[k++];
        }
}
// An image of one row holding the values.
template <class T>
Array2dT<T> Row(const std::vector<T>& v) {
    Array2dT<T> a = Image<T>(static_cast<int>(v.size()), 1);
    Fill(a, v);
    return a;
}

template <class T>
bool Same(T a, T b) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    }
    return a == b;
}

// Converts one row of inputs with fn and compares every output exactly.
template <class Tin, class Tout>
void ExpectRow(void (*fn)(const ArrayNT<Tin>&, ArrayNT<Tout>&), const std::vector<Tin>& in,
               const std::vector<Tout>& want) {
    Array2dT<Tin> s = Row(in);
    Array2dT<Tout> d = Image<Tout>(static_cast<int>(in.size()), 1);
    fn(s, d);
    const std::vector<Tout> got = Samples(d);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        if constexpr (std::is_floating_point_v<Tout>) {
            EXPECT_TRUE(Same(got[i], want[i])) << "input " << +in[i] << ": got " << got[i] << ", want " << want[i];
        } else {
            EXPECT_EQ(+got[i], +want[i]) << "input " << +in[i];
        }
    }
}

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace convert_test

#endif  // KRT_TESTS_TYPESCONVERSION_CONVERTTESTUTIL_H

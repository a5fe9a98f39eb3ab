// Helpers of the deconvolution entry-point tests: host arrays from plain images and
// back, and the class conversions of the working precision.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "DeconvTestUtil.h"
#include "MexTestSupport.h"

namespace deconv_mex_test {

using deconv_test::Plane;

template <class T>
zoraru::Array Host(const Plane& p) {
    std::vector<T> v(p.v.size());
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>(p.v[i]);
    return zoraru::MakeNumeric<T>(v, {static_cast<unsigned>(p.w), static_cast<unsigned>(p.h)});
}

// Planes stacked as an M x N x P host array.
template <class T>
zoraru::Array Host3(const std::vector<Plane>& planes) {
    std::vector<T> v;
    for (const Plane& p : planes)
        for (double x : p.v) v.push_back(static_cast<T>(x));
    return zoraru::MakeNumeric<T>(v, {static_cast<unsigned>(planes[0].w), static_cast<unsigned>(planes[0].h),
                                      static_cast<unsigned>(planes.size())});
}

template <class T>
Plane FromHost(const zoraru::Array& a, int w, int h, int plane = 0) {
    const std::vector<T> v = zoraru::Real<T>(a.get());
    Plane p(w, h);
    for (int i = 0; i < w * h; ++i) p.v[i] = static_cast<double>(v[static_cast<std::size_t>(plane) * w * h + i]);
    return p;
}

}  // namespace deconv_mex_test

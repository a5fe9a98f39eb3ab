// Plain images of the deconvolution tests as single-precision library arrays.
#pragma once

#include "ArrayNT.h"
#include "DeconvTestUtil.h"

namespace deconv_test {

inline Array2dT<float> ToArray(const Plane& p) {
    Array2dT<float> a(Size2d<int>(p.w, p.h), C1);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) a.GetRowData(y)[x] = static_cast<float>(p(x, y));
    return a;
}

inline Plane FromArray(const Array2dT<float>& a) {
    Plane p(a.GetWidth(), a.GetHeight());
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) p(x, y) = a.GetRowData(y)[x];
    return p;
}

}  // namespace deconv_test

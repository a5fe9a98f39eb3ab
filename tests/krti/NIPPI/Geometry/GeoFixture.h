// Small arrays for the geometric wrapper tests: sample access over the ROI (plane
// by plane for planar layouts) and the error text of a call.
#ifndef KRT_TESTS_NIPPI_GEOFIXTURE_H
#define KRT_TESTS_NIPPI_GEOFIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "ArrayNT.h"
#include "Exception.h"

namespace geofix {

// Sample s of ROI pixel (x, y) of plane p.
template <class T>
T& At(Array2dT<T>& a, int p, int x, int y, int s = 0) {
    unsigned char* base = reinterpret_cast<unsigned char*>(a.GetPlaneData(p)) + static_cast<long>(y) * a.GetRowStep();
    return reinterpret_cast<T*>(base)[x * GetPixelChannelsNum(a.GetChannelType()) + s];
}

// Every sample of the ROI set by f(plane, x, y, sample).
template <class T, class F>
void Fill(Array2dT<T>& a, F&& f) {
    const eChannelsType ch = a.GetChannelType();
    for (int p = 0; p < GetChannelPlanesNum(ch); ++p)
        for (int y = 0; y < a.GetHeight(); ++y)
            for (int x = 0; x < a.GetWidth(); ++x)
                for (int s = 0; s < GetPixelChannelsNum(ch); ++s) At(a, p, x, y, s) = static_cast<T>(f(p, x, y, s));
}

template <class T>
Array2dT<T> Make(int w, int h, eChannelsType ch, T fill) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    Fill(a, [&](int, int, int, int) { return fill; });
    return a;
}

// 1 + x + 10 y + 100 sample + 50 plane.
template <class T>
Array2dT<T> Numbered(int w, int h, eChannelsType ch) {
    Array2dT<T> a(Size2d<int>(w, h), ch);
    Fill(a, [](int p, int x, int y, int s) { return 1 + x + 10 * y + 100 * s + 50 * p; });
    return a;
}

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

}  // namespace geofix

#endif  // KRT_TESTS_NIPPI_GEOFIXTURE_H

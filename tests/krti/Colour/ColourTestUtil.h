// Helpers of the colour tests: images with given samples, sample access, error texts,
// the pool size of one test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>
#include <string>

#include "ArrayNT.h"
#include "Exception.h"
#include "MatLink.h"
#include "ipp_cie.h"

namespace colour_test {

template <class F>
std::string ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.GetErrMessage();
    }
    return "no exception";
}

inline std::string Err(const char* text) { return std::string("Error Message: ") + text; }

class ScopedPool {
public:
    explicit ScopedPool(int n) : saved_(GetThreadPoolSize()) { SetThreadPoolSize(n); }
    ~ScopedPool() { SetThreadPoolSize(saved_); }

private:
    int saved_;
};

// Sample k of pixel (x, y) of the region: plane k of a planar image, channel k of an
// interleaved one.
template <class T>
T& At(Array2dT<T>& a, int x, int y, int k = 0) {
    if (GetChannelPlanesNum(a.GetChannelType()) > 1)
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(a.GetPlaneData(k)) +
                                    static_cast<std::ptrdiff_t>(y) * a.GetRowStep())[x];
    return a.GetRowData(y)[x * GetPixelChannelsNum(a.GetChannelType()) + k];
}

// A w x h image of the layout whose whole memory holds `fill`.
template <class T>
Array2dT<T> Image(int w, int h, eChannelsType layout, T fill = T(0)) {
    Array2dT<T> a(Size2d<int>(w, h), layout);
    const int samples = GetPixelChannelsNum(layout);
    for (int y = 0; y < a.GetMemSize().height; ++y) {
        T* r = a.ArrayNT<T>::GetRowData(y);
        for (int x = 0; x < a.memWidth * samples; ++x) r[x] = fill;
    }
    return a;
}

// A three-plane image whose sample k of pixel (x, y) is f(x, y, k).
template <class T>
Array2dT<T> Planar(int w, int h, const std::function<T(int, int, int)>& f) {
    Array2dT<T> a = Image<T>(w, h, P3);
    for (int k = 0; k < 3; ++k)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) At(a, x, y, k) = f(x, y, k);
    return a;
}

// A 1 x n three-plane image holding the given pixels.
template <class T>
Array2dT<T> Pixels(const std::vector<std::array<T, 3>>& px) {
    const int n = static_cast<int>(px.size());
    return Planar<T>(n, 1, [&](int x, int, int k) { return px[static_cast<size_t>(x)][static_cast<size_t>(k)]; });
}

// One-channel plane of w x h with the given values row by row.
template <class T>
Array2dT<T> Plane(int w, int h, const std::vector<T>& v) {
    Array2dT<T> a = Image<T>(w, h, C1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a.GetRowData(y)[x] = v[static_cast<size_t>(y * w + x)];
    return a;
}

// Every sample of the memory of two images of the same shape is equal.
template <class T>
bool SameMemory(const Array2dT<T>& a, const Array2dT<T>& b) {
    const int rows = a.GetMemSize().height;
    const int n = a.memWidth * GetPixelChannelsNum(a.GetChannelType());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < n; ++x) {
            const T u = a.ArrayNT<T>::GetRowData(y)[x], v = b.ArrayNT<T>::GetRowData(y)[x];
            if (!(u == v) && !(u != u && v != v)) return false;
        }
    return true;
}

// The RGB -> XYZ (D65) matrix, the D65 white and the Lab function's threshold with
// which the Lab chain tests write their chains out; the pixel layer's cube roots taken
// one value at a time (the reference their vector forms are tested against).
inline constexpr double kLabChainMatrix[3][3] = {
    {0.412453, 0.35758, 0.180423}, {0.212671, 0.71516, 0.072169}, {0.019334, 0.119193, 0.950227}};
inline constexpr double kLabChainWhite[3] = {0.950455, 1.0, 1.088753};
inline constexpr double kLabChainEps = 216.0 / 24389.0;

inline float LabChainCbrt(float t) {
    float r = 0.0f;
    ippsCbrt_32f_A24(&t, &r, 1);
    return r;
}
inline double LabChainCbrt(double t) {
    double r = 0.0;
    ippsCbrt_64f_A50(&t, &r, 1);
    return r;
}

// An integer Lab code: nearest, halves to even, saturated; NaN gives 0.
template <class T>
T LabChainEncode(float v) {
    if (!(v > 0.0f)) return T(0);
    if (v >= static_cast<float>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(std::nearbyint(v));
}

}  // namespace colour_test

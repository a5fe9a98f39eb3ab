// A small test image of T with C samples per pixel and a padded row step, filled
// with a sentinel so that untouched pixels show.
#ifndef KRT_TESTS_IPP_GEOIMAGE_H
#define KRT_TESTS_IPP_GEOIMAGE_H

#include <cstddef>
#include <cstring>
#include <vector>

#include "ipp.h"

template <class T>
struct GeoImage {
    int w, h, c, step;  // step in bytes
    std::vector<unsigned char> bytes;

    GeoImage(int width, int height, int channels = 1, T fill = T(0))
        : w(width), h(height), c(channels), step(static_cast<int>((width * channels + 3) * sizeof(T))),
          bytes(static_cast<std::size_t>(step) * height) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * c; ++x) Row(y)[x] = fill;
    }
    T* Row(int y) { return reinterpret_cast<T*>(bytes.data() + static_cast<std::ptrdiff_t>(y) * step); }
    const T* Row(int y) const { return reinterpret_cast<const T*>(bytes.data() + static_cast<std::ptrdiff_t>(y) * step); }
    T& At(int x, int y, int ch = 0) { return Row(y)[x * c + ch]; }
    T At(int x, int y, int ch = 0) const { return Row(y)[x * c + ch]; }
    T* Data() { return Row(0); }
    const T* Data() const { return Row(0); }
    IppiSize Size() const { return IppiSize{w, h}; }
    IppiRect Rect() const { return IppiRect{0, 0, w, h}; }
};

#endif  // KRT_TESTS_IPP_GEOIMAGE_H

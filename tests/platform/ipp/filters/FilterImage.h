// Test images for the neighbourhood filters: a region of w x h pixels of C samples
// inside a memory with a margin of m pixels on every side, filled with a sentinel,
// so a filter's reads of the margin and any write outside the region show.
#ifndef KRT_TESTS_IPP_FILTER_IMAGE_H
#define KRT_TESTS_IPP_FILTER_IMAGE_H

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "ipp.h"

template <class T>
struct Image {
    int w, h, c, m;
    std::vector<T> mem;

    Image(int width, int height, int channels = 1, int margin = 0, T fill = T(0))
        : w(width), h(height), c(channels), m(margin),
          mem(static_cast<std::size_t>(width + 2 * margin) * channels * (height + 2 * margin), fill) {}

    int stride() const { return (w + 2 * m) * c; }  // samples per memory row
    int step() const { return stride() * static_cast<int>(sizeof(T)); }
    IppiSize size() const { return IppiSize{w, h}; }
    // Sample ch of pixel (x, y), coordinates from the region's origin (margin allowed).
    std::size_t index(int x, int y, int ch) const {
        return static_cast<std::size_t>(y + m) * stride() + static_cast<std::size_t>(x + m) * c + ch;
    }
    T& at(int x, int y, int ch = 0) { return mem[index(x, y, ch)]; }
    const T& at(int x, int y, int ch = 0) const { return mem[index(x, y, ch)]; }
    T* roi() { return &at(0, 0); }
    const T* roi() const { return &at(0, 0); }

    // Every sample of the memory (margin included) from f(x, y, ch).
    void fillAll(const std::function<T(int, int, int)>& f) {
        for (int y = -m; y < h + m; ++y)
            for (int x = -m; x < w + m; ++x)
                for (int ch = 0; ch < c; ++ch) at(x, y, ch) = f(x, y, ch);
    }
    // Uniform random samples in [lo, hi] everywhere.
    void randomize(std::uint32_t seed, double lo, double hi) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> d(lo, hi);
        fillAll([&](int, int, int) { return static_cast<T>(d(gen)); });
    }
};

#endif  // KRT_TESTS_IPP_FILTER_IMAGE_H

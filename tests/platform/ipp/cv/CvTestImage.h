// A small image for the IPP layer's tests: a region of w x h pixels of C samples
// inside a buffer with a margin of one pixel all round, so steps are wider than
// the region and writes outside it show up in the margin (filled with a marker).
#ifndef KRT_TESTS_CV_TEST_IMAGE_H
#define KRT_TESTS_CV_TEST_IMAGE_H

#include <initializer_list>
#include <vector>

#include "ipptypes.h"

template <class T>
struct TestImage {
    int w, h, c;
    int stride;  // elements per buffer row
    std::vector<T> buf;

    TestImage(int width, int height, T fill = T(), int channels = 1, T margin = T(77))
        : w(width), h(height), c(channels), stride((width + 2) * channels + 3),
          buf(static_cast<size_t>(stride) * (height + 2), margin) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w * c; ++x) at(x, y) = fill;
    }
    // Rows given as lists of samples (w x c each).
    TestImage(std::initializer_list<std::initializer_list<T>> rows, int channels = 1)
        : TestImage(static_cast<int>(rows.begin()->size()) / channels, static_cast<int>(rows.size()),
                    T(), channels) {
        int y = 0;
        for (const auto& r : rows) {
            int x = 0;
            for (T v : r) at(x++, y) = v;
            ++y;
        }
    }
    // Sample x (0 .. w*c - 1) of region row y.
    T& at(int x, int y) { return buf[static_cast<size_t>(y + 1) * stride + c + x]; }
    const T& at(int x, int y) const { return buf[static_cast<size_t>(y + 1) * stride + c + x]; }
    T* ptr() { return &at(0, 0); }
    const T* ptr() const { return &at(0, 0); }
    int step() const { return stride * static_cast<int>(sizeof(T)); }
    IppiSize size() const { return IppiSize{w, h}; }
    // True when every element outside the region still holds the margin marker.
    bool MarginIntact(T margin = T(77)) const {
        for (int y = -1; y <= h; ++y)
            for (int x = -c; x < stride - c; ++x) {
                const bool inside = y >= 0 && y < h && x >= 0 && x < w * c;
                if (!inside && buf[static_cast<size_t>(y + 1) * stride + c + x] != margin) return false;
            }
        return true;
    }
};

#endif  // KRT_TESTS_CV_TEST_IMAGE_H

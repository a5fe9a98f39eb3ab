// A small strided test image: rows of w x ch samples followed by two padding
// samples, so a function that ignores the step or writes past the ROI shows up.
#ifndef KRT_TEST_IPP_ARITH_IMG_H
#define KRT_TEST_IPP_ARITH_IMG_H

#include <initializer_list>
#include <type_traits>
#include <vector>

#include "ipp.h"

// The padding value: 77, in both parts of a complex element.
template <class T>
T DefaultPad() {
    if constexpr (std::is_arithmetic_v<T>) {
        return T(77);
    } else {
        T t{};
        t.re = 77;
        t.im = 77;
        return t;
    }
}

template <class T>
struct Img {
    int w, h, ch, stride;  // stride in samples
    std::vector<T> buf;

    // Values row by row (w x ch per row); missing values are 0; padding is `pad`.
    Img(int width, int height, int channels, std::initializer_list<T> values = {}, T pad = DefaultPad<T>())
        : w(width), h(height), ch(channels), stride(width * channels + 2),
          buf(static_cast<std::size_t>(stride) * (height > 0 ? height : 1), pad) {
        auto it = values.begin();
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w * ch; ++i) buf[y * stride + i] = it != values.end() ? *it++ : T{};
    }
    int step() const { return static_cast<int>(stride * sizeof(T)); }
    IppiSize size() const { return IppiSize{w, h}; }
    T* data() { return buf.data(); }
    const T* data() const { return buf.data(); }
    // The ROI samples row by row.
    std::vector<T> roi() const {
        std::vector<T> v;
        for (int y = 0; y < h; ++y)
            for (int i = 0; i < w * ch; ++i) v.push_back(buf[y * stride + i]);
        return v;
    }
    // True when every padding sample still holds pad.
    bool padIntact(T pad = DefaultPad<T>()) const {
        for (int y = 0; y < h; ++y)
            for (int i = w * ch; i < stride; ++i)
                if (!(buf[y * stride + i] == pad)) return false;
        return true;
    }
};

#endif  // KRT_TEST_IPP_ARITH_IMG_H

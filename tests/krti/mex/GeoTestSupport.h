// Helpers of the geometry entry-point tests: images from values in ZORARU's column
// order, typed results, the thread-pool setting and a small deterministic pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

// M x N (x C) image from values in column order.
template <class T>
zoraru::Array Image(const std::vector<T>& values, const std::vector<unsigned>& dims) {
    return zoraru::MakeNumeric<T>(values, dims);
}

// A deterministic pattern of n values in [0, range).
template <class T>
std::vector<T> Pattern(std::size_t n, unsigned range, unsigned seed = 7) {
    std::vector<T> v(n);
    unsigned s = seed;
    for (std::size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        v[i] = static_cast<T>((s >> 8) % range);
    }
    return v;
}

// The process-wide thread pool, through the entry point that sets it.
inline void SetThreads(int n) {
    zoraru::Array a = zoraru::MakeScalar(n);
    zoraru::Result r = zoraru::Call("SetThreadsMex", 1, {a.get()});
    ASSERT_TRUE(r.ok()) << r.error;
}

template <class T>
std::vector<T> Values(const zoraru::Result& r, int index = 0) {
    return zoraru::Real<T>(r.outputs[static_cast<std::size_t>(index)].get());
}

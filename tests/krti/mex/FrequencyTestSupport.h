// Helpers of the frequency-transform entry-point tests: a naive N-dimensional DFT and
// the orthonormal DCT written from their definitions, and column-major indexing.
#pragma once

#include <cmath>
#include <complex>
#include <vector>

namespace freqtest {

using cd = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// Unscaled DFT over every dimension of a column-major array (first index fastest);
// sign -1 forward, +1 inverse (not divided).
inline std::vector<cd> NaiveDftN(const std::vector<cd>& f, const std::vector<unsigned>& dims, int sign = -1) {
    std::vector<cd> a = f;
    std::size_t stride = 1;
    for (unsigned n : dims) {
        std::vector<cd> b(a.size());
        const std::size_t block = stride * n;
        for (std::size_t base = 0; base < a.size(); base += block)
            for (std::size_t s = 0; s < stride; ++s)
                for (unsigned k = 0; k < n; ++k) {
                    cd sum = 0;
                    for (unsigned t = 0; t < n; ++t) {
                        const double ang = 2 * kPi * double(k) * t / n;
                        sum += a[base + s + t * stride] * cd(std::cos(ang), sign * std::sin(ang));
                    }
                    b[base + s + k * stride] = sum;
                }
        a.swap(b);
        stride = block;
    }
    return a;
}

inline std::vector<cd> ToComplex(const std::vector<double>& re, const std::vector<double>& im = {}) {
    std::vector<cd> v(re.size());
    for (std::size_t i = 0; i < re.size(); ++i) v[i] = cd(re[i], im.empty() ? 0.0 : im[i]);
    return v;
}

// Deterministic sample values.
inline std::vector<double> Samples(std::size_t n, int seed) {
    std::vector<double> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = std::sin(0.9 * double(i) + seed) * 5 + double((i * 7 + seed) % 4);
    return v;
}

}  // namespace freqtest

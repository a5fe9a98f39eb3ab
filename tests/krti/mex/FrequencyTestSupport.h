// Helpers of the frequency-transform entry-point tests: a naive N-dimensional DFT and
// the orthonormal DCT written from their definitions, and column-major indexing.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "zoraru.hpp"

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

// Every class a real image may have, for tables of cases.
inline const std::vector<std::string>& RealClasses() {
    static const std::vector<std::string> names = {"logical", "uint8", "int8",  "uint16", "int16", "uint32",
                                                   "int32",   "uint64", "int64", "single", "double"};
    return names;
}

// An M x N image of class name holding the small whole numbers v (0 .. 9; logical takes
// v != 0), and the values the image holds.
inline zoraru::Array ImageOfClass(const std::string& name, const std::vector<int>& v, unsigned m, unsigned n,
                                  std::vector<double>& held) {
    held.assign(v.begin(), v.end());
    auto as = [&](auto zero) {
        using T = decltype(zero);
        return zoraru::MakeNumeric<T>(std::vector<T>(v.begin(), v.end()), {m, n});
    };
    if (name == "logical") {
        std::vector<bool> bits;
        for (std::size_t i = 0; i < v.size(); ++i) {
            bits.push_back(v[i] != 0);
            held[i] = v[i] != 0 ? 1 : 0;
        }
        return zoraru::MakeLogical(bits, {m, n});
    }
    if (name == "uint8") return as(std::uint8_t{});
    if (name == "int8") return as(std::int8_t{});
    if (name == "uint16") return as(std::uint16_t{});
    if (name == "int16") return as(std::int16_t{});
    if (name == "uint32") return as(std::uint32_t{});
    if (name == "int32") return as(std::int32_t{});
    if (name == "uint64") return as(std::uint64_t{});
    if (name == "int64") return as(std::int64_t{});
    if (name == "single") return as(float{});
    return as(double{});
}

// Small whole numbers 0 .. 9 in a fixed pattern.
inline std::vector<int> Digits(std::size_t n, int seed) {
    std::vector<int> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<int>((i * 7 + i / 3 + static_cast<std::size_t>(seed)) % 10);
    return v;
}

}  // namespace freqtest

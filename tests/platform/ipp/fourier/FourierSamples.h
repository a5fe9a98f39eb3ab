// Deterministic single-precision samples for the transform tests, with a spread of
// magnitudes so that rounding shows, and a bitwise comparison.
#ifndef KRT_TESTS_FOURIER_SAMPLES_H
#define KRT_TESTS_FOURIER_SAMPLES_H

#include <cstddef>
#include <cstring>
#include <vector>

inline std::vector<float> Samples(std::size_t n, unsigned seed) {
    std::vector<float> v(n);
    unsigned s = seed;
    for (float& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<float>(static_cast<int>(s >> 9) % 20001 - 10000) / 77.0f;
    }
    return v;
}

inline bool SameBits(const float* a, const float* b, std::size_t n) {
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

#endif  // KRT_TESTS_FOURIER_SAMPLES_H

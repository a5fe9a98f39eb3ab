// Shared helpers of the projection entry-point tests: the thread-pool size, column-
// major matrices, and a few statistics.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "MexTestSupport.h"

namespace projtest {

// Deterministic values in [lo, hi).
inline std::vector<double> Values(std::size_t n, unsigned seed, double lo = 0.0, double hi = 1.0) {
    std::vector<double> v(n);
    std::uint32_t s = seed * 2654435761u + 12345u;
    for (double& x : v) {
        s = s * 1664525u + 1013904223u;
        x = lo + (hi - lo) * (static_cast<double>(s >> 8) / 16777216.0);
    }
    return v;
}

inline std::vector<double> Range(double first, double step, int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = first + step * i;
    return v;
}

// RMS difference of a and b over the pixels of an n x n image (column-major) whose
// distance from the centre ((n - 1) / 2, (n - 1) / 2) is below radius.
inline double DiscRms(const std::vector<double>& a, const std::vector<double>& b, int n, double radius) {
    double sum = 0;
    int count = 0;
    const double c = (n - 1) / 2.0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            if (std::hypot(i - c, j - c) >= radius) continue;
            const double d = a[static_cast<std::size_t>(i + j * n)] - b[static_cast<std::size_t>(i + j * n)];
            sum += d * d;
            ++count;
        }
    return count > 0 ? std::sqrt(sum / count) : 0.0;
}

}  // namespace projtest

// Entry-point tests that also set the host's thread pool.
class ProjectionTest : public EntryPointTest {
protected:
    void SetThreads(int n) {
        zoraru::Array count = zoraru::MakeScalar(n);
        ASSERT_TRUE(Call("SetThreadsMex", 0, {count.get()}).ok());
    }
    ~ProjectionTest() override {
        zoraru::Array count = zoraru::MakeScalar(1);
        zoraru::Call("SetThreadsMex", 0, {count.get()});
    }
    // The outputs of a call that must succeed.
    std::vector<zoraru::Array> Ok(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
        zoraru::Result r = Call(name, nlhs, inputs);
        EXPECT_TRUE(r.ok()) << name << ": " << r.error;
        return std::move(r.outputs);
    }
};

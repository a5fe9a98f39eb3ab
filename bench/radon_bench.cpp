// RadonMex on a dense (no zero pixel) 512 x 512 double image at 180 angles, with one
// and four pool threads, against a direct summation of the same projection rule in
// the same run: plain loops over the angles and the pixels, each pixel split into
// four quarter samples shared linearly between two bins, one thread.
// Ratios to read: RadonMex/1 thread over DirectSum (target within 1.2) and
// RadonMex/4 threads over DirectSum (target at most 0.4 on four cores).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kRadonSide = 512;
constexpr int kRadonAngles = 180;

const std::vector<double>& RadonImage() {
    static const std::vector<double> image = [] {
        std::vector<double> v(static_cast<std::size_t>(kRadonSide) * kRadonSide);
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = 1.0 + static_cast<double>((i * 7919) % 1000) / 1000.0;
        return v;
    }();
    return image;
}

void RadonLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

void RadonSetThreads(int n) {
    zoraru::Array count = zoraru::MakeScalar(n);
    if (!zoraru::Call("SetThreadsMex", 0, {count.get()}).ok()) std::abort();
}

void RadonMexThreads(benchmark::State& state) {
    RadonLoadOnce();
    RadonSetThreads(static_cast<int>(state.range(0)));
    zoraru::Array image = zoraru::MakeNumeric<double>(RadonImage(), {kRadonSide, kRadonSide});
    std::vector<double> angles(kRadonAngles);
    for (int i = 0; i < kRadonAngles; ++i) angles[static_cast<std::size_t>(i)] = i;
    zoraru::Array theta = zoraru::MakeNumeric<double>(angles, {1, kRadonAngles});
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("RadonMex", 1, {image.get(), theta.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
    RadonSetThreads(1);
}

// The same rule written out: centre ((M - 1) / 2, (N - 1) / 2), offsets of the four
// quarter samples per angle, t = x' cos + y' sin, linear share between two bins.
void DirectSum(benchmark::State& state) {
    const std::vector<double>& image = RadonImage();
    const int m = kRadonSide, n = kRadonSide;
    const int cx = (m - 1) / 2, cy = (n - 1) / 2;
    const int a = m - 1 - cx, b = n - 1 - cy;
    const int h = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(a * a + b * b)))) + 1;
    const int nb = 2 * h + 1;
    std::vector<double> R(static_cast<std::size_t>(nb) * kRadonAngles);
    for (auto _ : state) {
        std::fill(R.begin(), R.end(), 0.0);
        for (int k = 0; k < kRadonAngles; ++k) {
            const double phi = (k - 90) * 0.017453292519943295;
            const double s = std::sin(phi), c = std::cos(phi), e = h;
            const double o[4] = {e + (-c - s) * 0.25, e + (s - c) * 0.25, e + (c - s) * 0.25, e + (c + s) * 0.25};
            double* row = R.data() + static_cast<std::size_t>(k) * nb;
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < m; ++x) {
                    const double w = image[static_cast<std::size_t>(x + y * m)] * 0.25;
                    const double t = (cx - x) * c + (cy - y) * s;
                    for (double off : o) {
                        const double p = off + t;
                        const int i = static_cast<int>(p);
                        const double d = (p - i) * w;
                        row[i] += w - d;
                        row[i + 1] += d;
                    }
                }
        }
        benchmark::DoNotOptimize(R.data());
    }
}

}  // namespace

BENCHMARK(DirectSum)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RadonMexThreads)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

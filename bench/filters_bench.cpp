// ImFilterMex through the embedded host on a 2048 x 2048 uint8 and single image with
// 5 x 5 and 15 x 15 kernels ("replicate" border, "Same"), against the platform's
// ippiFilter_32f_C1R on the same data (a single-precision copy already bordered by the
// kernel's reach, so the reference does no border work at all). Every iteration runs
// both; the counter "ratio" is entry point time / platform filter time (below 1: the
// entry point is faster), with the pool as it stands ("pool") and with one thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ipp.h"
#include "zoraru.hpp"

namespace {

constexpr unsigned kSide = 2048;

void FiltersLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

int FiltersPool(int n) {
    zoraru::Result r = n > 0 ? zoraru::Call("SetThreadsMex", 1, {zoraru::MakeScalar(n).get()})
                             : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

float FiltersValue(std::size_t i) { return static_cast<float>((i * 2654435761u) >> 24); }

template <class T>
void FilterVsPlatform(benchmark::State& state, int k, int threads) {
    FiltersLoadOnce();
    const int original = FiltersPool(0);
    if (threads > 0) FiltersPool(threads);
    std::vector<T> image(static_cast<std::size_t>(kSide) * kSide);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<T>(FiltersValue(i));
    zoraru::Array a = zoraru::MakeNumeric<T>(image, {kSide, kSide});
    std::vector<double> kv(static_cast<std::size_t>(k) * k);
    for (std::size_t i = 0; i < kv.size(); ++i) kv[i] = 1.0 / static_cast<double>(i + 2);
    zoraru::Array kernel = zoraru::MakeNumeric<double>(kv, {unsigned(k), unsigned(k)});
    zoraru::Array rep = zoraru::MakeChar("replicate");

    // The platform reference: a bordered single-precision copy and a float kernel.
    const int r = k / 2, w = kSide + 2 * r;
    std::vector<float> bordered(static_cast<std::size_t>(w) * w);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(std::max(x - r, 0), int(kSide) - 1), sy = std::min(std::max(y - r, 0), int(kSide) - 1);
            bordered[static_cast<std::size_t>(y) * w + x] = FiltersValue(static_cast<std::size_t>(sy) * kSide + sx);
        }
    std::vector<float> fk(kv.begin(), kv.end()), out(static_cast<std::size_t>(kSide) * kSide);
    const IppiSize roi = {int(kSide), int(kSide)}, ks = {k, k};
    const IppiPoint anchor = {r, r};

    double entry = 0, platform = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        zoraru::Result res = zoraru::Call("ImFilterMex", 1, {a.get(), kernel.get(), rep.get()});
        auto t1 = std::chrono::steady_clock::now();
        if (!res.ok()) std::abort();
        const IppStatus st = ippiFilter_32f_C1R(bordered.data() + static_cast<std::size_t>(r) * w + r, w * 4,
                                                out.data(), int(kSide) * 4, roi, fk.data(), ks, anchor);
        auto t2 = std::chrono::steady_clock::now();
        if (st != ippStsNoErr) std::abort();
        benchmark::DoNotOptimize(out.data());
        entry += std::chrono::duration<double>(t1 - t0).count();
        platform += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = entry / platform;
    FiltersPool(original);
}

void BM_ImFilter_U8_5(benchmark::State& s) { FilterVsPlatform<unsigned char>(s, 5, 0); }
void BM_ImFilter_U8_15(benchmark::State& s) { FilterVsPlatform<unsigned char>(s, 15, 0); }
void BM_ImFilter_F32_5(benchmark::State& s) { FilterVsPlatform<float>(s, 5, 0); }
void BM_ImFilter_F32_15(benchmark::State& s) { FilterVsPlatform<float>(s, 15, 0); }
void BM_ImFilter_U8_5_OneThread(benchmark::State& s) { FilterVsPlatform<unsigned char>(s, 5, 1); }
void BM_ImFilter_U8_15_OneThread(benchmark::State& s) { FilterVsPlatform<unsigned char>(s, 15, 1); }
void BM_ImFilter_F32_5_OneThread(benchmark::State& s) { FilterVsPlatform<float>(s, 5, 1); }
void BM_ImFilter_F32_15_OneThread(benchmark::State& s) { FilterVsPlatform<float>(s, 15, 1); }

BENCHMARK(BM_ImFilter_U8_5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_U8_15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_F32_5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_F32_15)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_U8_5_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_U8_15_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_F32_5_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImFilter_F32_15_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// EdgeMex "Canny" through the embedded host on a 2048 x 2048 single image against the
// platform's ippiCanny_32f8u_C1R alone, run on the derivatives and thresholds that the
// entry point returned (so the reference does no smoothing, differentiation or
// threshold search). Every iteration runs both; the counter "ratio" is entry point
// time / platform Canny time, with the pool as it stands, with one and with four
// threads ("threads" shows the pool size of the run). "cpu_ratio" compares processor
// time (all threads) instead: with one thread it is the work ratio, which a loaded
// machine distorts least.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ipp.h"
#include "zoraru.hpp"

namespace {

constexpr unsigned kFeaturesSide = 2048;

void FeaturesLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

int FeaturesPool(int n) {
    zoraru::Result r = n > 0 ? zoraru::Call("SetThreadsMex", 1, {zoraru::MakeScalar(n).get()})
                             : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

// A smooth pattern with edges: blocks of a few levels plus a gentle ramp.
float FeaturesValue(unsigned r, unsigned c) {
    const unsigned level = ((r / 97) * 7 + (c / 131) * 3) % 5;
    return static_cast<float>(level) * 0.2f + static_cast<float>(r + c) * 1e-4f;
}

// Processor time of the whole process (every worker thread), in seconds.
double FeaturesCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void CannyVsPlatform(benchmark::State& state, int threads) {
    FeaturesLoadOnce();
    const int original = FeaturesPool(0);
    if (threads > 0) FeaturesPool(threads);
    std::vector<float> image(static_cast<std::size_t>(kFeaturesSide) * kFeaturesSide);
    for (unsigned c = 0; c < kFeaturesSide; ++c)
        for (unsigned r = 0; r < kFeaturesSide; ++r) image[r + static_cast<std::size_t>(c) * kFeaturesSide] = FeaturesValue(r, c);
    zoraru::Array a = zoraru::MakeNumeric<float>(image, {kFeaturesSide, kFeaturesSide});
    zoraru::Array method = zoraru::MakeChar("Canny");

    const IppiSize roi = {int(kFeaturesSide), int(kFeaturesSide)};
    int bytes = 0;
    if (ippiCannyGetSize(roi, &bytes) != ippStsNoErr) std::abort();
    std::vector<Ipp8u> buffer(static_cast<std::size_t>(bytes)), edges(image.size());
    double entry = 0, platform = 0, entryCpu = 0, platformCpu = 0;
    for (auto _ : state) {
        const double c0 = FeaturesCpuSeconds();
        auto t0 = std::chrono::steady_clock::now();
        zoraru::Result res = zoraru::Call("EdgeMex", 4, {method.get(), a.get()});
        auto t1 = std::chrono::steady_clock::now();
        const double c1 = FeaturesCpuSeconds();
        if (!res.ok()) std::abort();
        const std::vector<double> t = zoraru::Real<double>(res.outputs[1].get());
        float* dy = static_cast<float*>(_mx2qv_GetPr(res.outputs[2].get()));
        float* dx = static_cast<float*>(_mx2qv_GetPr(res.outputs[3].get()));
        const double c2 = FeaturesCpuSeconds();
        auto t2 = std::chrono::steady_clock::now();
        const IppStatus st = ippiCanny_32f8u_C1R(dx, int(kFeaturesSide) * 4, dy, int(kFeaturesSide) * 4, edges.data(),
                                                 int(kFeaturesSide), roi, static_cast<float>(t[0]),
                                                 static_cast<float>(t[1]), buffer.data());
        auto t3 = std::chrono::steady_clock::now();
        const double c3 = FeaturesCpuSeconds();
        if (st != ippStsNoErr) std::abort();
        benchmark::DoNotOptimize(edges.data());
        entry += std::chrono::duration<double>(t1 - t0).count();
        platform += std::chrono::duration<double>(t3 - t2).count();
        entryCpu += c1 - c0;
        platformCpu += c3 - c2;
    }
    state.counters["ratio"] = entry / platform;
    state.counters["cpu_ratio"] = entryCpu / platformCpu;
    state.counters["threads"] = FeaturesPool(0);
    FeaturesPool(original);
}

void BM_EdgeCanny_F32(benchmark::State& s) { CannyVsPlatform(s, 0); }
void BM_EdgeCanny_F32_OneThread(benchmark::State& s) { CannyVsPlatform(s, 1); }
void BM_EdgeCanny_F32_FourThreads(benchmark::State& s) { CannyVsPlatform(s, 4); }

BENCHMARK(BM_EdgeCanny_F32)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EdgeCanny_F32_OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EdgeCanny_F32_FourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

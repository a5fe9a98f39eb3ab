// EdgeMex "Canny" through the embedded host on a 2048 x 2048 single image against the
// platform's ippiCanny_32f8u_C1R alone, run on the derivatives and thresholds that the
// entry point returned (so the reference does no smoothing, differentiation or
// threshold search). Every iteration runs both; the counter "ratio" is entry point
// time / platform Canny time, with the pool as it stands, with one and with four
// threads ("threads" shows the pool size of the run).
#include <benchmark/benchmark.h>

#include <chrono>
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
    double entry = 0, platform = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        zoraru::Result res = zoraru::Call("EdgeMex", 4, {method.get(), a.get()});
        auto t1 = std::chrono::steady_clock::now();
        if (!res.ok()) std::abort();
        const std::vector<double> t = zoraru::Real<double>(res.outputs[1].get());
        float* dy = static_cast<float*>(_mx2qv_GetPr(res.outputs[2].get()));
        float* dx = static_cast<float*>(_mx2qv_GetPr(res.outputs[3].get()));
        auto t2 = std::chrono::steady_clock::now();
        const IppStatus st = ippiCanny_32f8u_C1R(dx, int(kFeaturesSide) * 4, dy, int(kFeaturesSide) * 4, edges.data(),
                                                 int(kFeaturesSide), roi, static_cast<float>(t[0]),
                                                 static_cast<float>(t[1]), buffer.data());
        auto t3 = std::chrono::steady_clock::now();
        if (st != ippStsNoErr) std::abort();
        benchmark::DoNotOptimize(edges.data());
        entry += std::chrono::duration<double>(t1 - t0).count();
        platform += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["ratio"] = entry / platform;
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

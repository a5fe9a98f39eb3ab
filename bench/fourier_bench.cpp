// Two-dimensional real forward Fourier transforms of 2048 x 2048 (fast transform) and
// 2000 x 2000 (general transform) single images: FFT2Mex end to end through the embedded
// host, CFourier2::FwdRToPack alone, and FFTW's single-precision r2c of the same data
// called directly (plan made before timing, one thread) as the yardstick. Compare the
// times within one run: FwdRToPack / FFTW and FFT2Mex / FFTW.
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <cmath>
#include <vector>

#include "Fourier/Fourier2.h"
#include "zoraru.hpp"

namespace {

std::vector<float> Values(int side) {
    std::vector<float> v(static_cast<std::size_t>(side) * side);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(std::sin(0.001 * double(i)) * 100 + i % 7);
    return v;
}

void FFT2MexEndToEnd(benchmark::State& state) {
    static bool loaded = false;
    if (!loaded) {
        zoraru::Load(KRTI_LIBRARY);
        loaded = true;
    }
    const unsigned side = static_cast<unsigned>(state.range(0));
    zoraru::Array image = zoraru::MakeNumeric<float>(Values(side), {side, side});
    zoraru::Array dir = zoraru::MakeChar("Fwd");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("FFT2Mex", 1, {dir.get(), image.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
}

void FourierFwdRToPack(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    const Size2d<int> size(side, side);
    Array2dT<float> src(size, C1);
    const std::vector<float> v = Values(side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) src.GetRowData(y)[x] = v[static_cast<std::size_t>(y) * side + x];
    CIppRCPack2DBlock<float> dst(size, C1);
    CFourier2 transform(fftReal32f, size);
    transform.FwdRToPack(src, dst);  // the plan is made on first use
    for (auto _ : state) {
        transform.FwdRToPack(src, dst);
        benchmark::ClobberMemory();
    }
}

void FftwR2CDirect(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    float* in = fftwf_alloc_real(static_cast<std::size_t>(side) * side);
    fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(side) * (side / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_2d(side, side, in, out, FFTW_ESTIMATE);
    const std::vector<float> v = Values(side);
    for (std::size_t i = 0; i < v.size(); ++i) in[i] = v[i];
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

BENCHMARK(FftwR2CDirect)->Arg(2048)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FourierFwdRToPack)->Arg(2048)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FFT2MexEndToEnd)->Arg(2048)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

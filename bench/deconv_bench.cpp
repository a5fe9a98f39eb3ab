// Lucy-Richardson deconvolution through the embedded host against the transforms it
// is built on: DeconvLRMex on a 1024 x 1024 single image with a 9 x 9 PSF and 10
// iterations, and 40 single-precision FFTW transforms of that size (real-to-complex and
// complex-to-real alternately, plans made before timing). The ratio of the two rows is
// the figure to read; an iteration costs four transforms plus element-wise passes.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kDeconvSide = 1024;

void DeconvBenchLoad() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

void BM_DeconvLRMex(benchmark::State& state) {
    DeconvBenchLoad();
    std::vector<float> pixels(static_cast<std::size_t>(kDeconvSide) * kDeconvSide);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0.5f + 0.4f * std::sin(0.001f * static_cast<float>(i));
    std::vector<double> psf(81, 1.0 / 81);
    zoraru::Array image = zoraru::MakeNumeric<float>(pixels, {kDeconvSide, kDeconvSide});
    zoraru::Array kernel = zoraru::MakeNumeric<double>(psf, {9, 9});
    zoraru::Array iterations = zoraru::MakeScalar(10);
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("DeconvLRMex", 1, {image.get(), kernel.get(), iterations.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
}
BENCHMARK(BM_DeconvLRMex)->Unit(benchmark::kMillisecond);

void BM_Fftw40Transforms(benchmark::State& state) {
    const int n = static_cast<int>(kDeconvSide);
    float* real = fftwf_alloc_real(static_cast<std::size_t>(n) * n);
    fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<std::size_t>(n) * (n / 2 + 1));
    fftwf_plan forward = fftwf_plan_dft_r2c_2d(n, n, real, spectrum, FFTW_MEASURE);
    fftwf_plan inverse = fftwf_plan_dft_c2r_2d(n, n, spectrum, real, FFTW_MEASURE);
    for (int i = 0; i < n * n; ++i) real[i] = static_cast<float>(i % 97) * 0.01f;
    for (auto _ : state) {
        for (int k = 0; k < 20; ++k) {
            fftwf_execute(forward);
            fftwf_execute(inverse);
        }
        benchmark::DoNotOptimize(real[0]);
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(inverse);
    fftwf_free(spectrum);
    fftwf_free(real);
}
BENCHMARK(BM_Fftw40Transforms)->Unit(benchmark::kMillisecond);

}  // namespace

// Colour conversions of a 2048 x 2048 single-precision three-plane image (48 MiB) on
// the default thread pool, against a memcpy of the same 48 MiB in the same run:
// RGB2HSV, HSV2RGB, RGB2HLS (interleaved road) and Lab2Lch.
#include <benchmark/benchmark.h>

#include <cstring>

#include "NCT/ColorTrans.h"

namespace {

constexpr int kSide = 2048;
constexpr size_t kBytes = size_t(kSide) * kSide * 3 * sizeof(float);

Array2dT<float>& Source() {
    static Array2dT<float> image = [] {
        Array2dT<float> a(Size2d<int>(kSide, kSide), P3);
        float* p = a.GetData();
        const int rowFloats = a.GetRowStep() / int(sizeof(float));
        for (int y = 0; y < kSide * 3; ++y)
            for (int x = 0; x < kSide; ++x)
                p[size_t(y) * rowFloats + x] = float(((x * 7 + y * 13) % 1024) / 1023.0);
        return a;
    }();
    return image;
}

// Touched once before any timing, so no run pays for first-touch page faults.
Array2dT<float>& Destination() {
    static Array2dT<float> image = [] {
        Array2dT<float> a(Size2d<int>(kSide, kSide), P3);
        std::memset(a.GetData(), 0, size_t(a.GetRowStep()) * kSide * 3);
        return a;
    }();
    return image;
}

void Memcpy48MiB(benchmark::State& state) {
    Source();
    const float* s = Source().GetData();
    float* d = Destination().GetData();
    for (auto _ : state) {
        std::memcpy(d, s, kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kBytes));
}

template <void (*F)(const Array2dT<float>&, Array2dT<float>&)>
void Convert(benchmark::State& state) {
    Array2dT<float>& src = Source();
    Array2dT<float>& dst = Destination();
    for (auto _ : state) {
        F(src, dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kBytes));
}

}  // namespace

BENCHMARK(Memcpy48MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Convert<RGB2HSV>)->Name("RGB2HSV_32f_P3")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Convert<HSV2RGB>)->Name("HSV2RGB_32f_P3")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Convert<RGB2HLS>)->Name("RGB2HLS_32f_P3")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Convert<Lab2Lch>)->Name("Lab2Lch_32f_P3")->Unit(benchmark::kMillisecond)->UseRealTime();

// RGB to CIE Lab of a 2048 x 2048 three-plane image on the default thread pool, against
// a memcpy of the same 48 MiB in the same run: single precision (48 MiB of samples) and
// unsigned char (12 MiB of samples, the XYZ held in single precision between the steps).
#include <benchmark/benchmark.h>

#include <cstring>

#include "NCT/ColorTrans.h"

namespace {

constexpr int kCieSide = 2048;
constexpr size_t kCieBytes = size_t(kCieSide) * kCieSide * 3 * sizeof(float);

template <class T>
Array2dT<T>& CieImage(bool fill) {
    static Array2dT<T> source, destination;
    Array2dT<T>& a = fill ? source : destination;
    if (a.GetWidth() == 0) {
        a = Array2dT<T>(Size2d<int>(kCieSide, kCieSide), P3);
        T* p = a.GetData();
        const int rowSamples = a.GetRowStep() / int(sizeof(T));
        for (int y = 0; y < kCieSide * 3; ++y)
            for (int x = 0; x < kCieSide; ++x) {
                const int v = (x * 7 + y * 13) % 1024;
                p[size_t(y) * rowSamples + x] =
                    fill ? (sizeof(T) == 1 ? T(v / 4) : T(v / 1023.0)) : T(0);  // touched before timing
            }
    }
    return a;
}

void CieMemcpy48MiB(benchmark::State& state) {
    const float* s = CieImage<float>(true).GetData();
    float* d = CieImage<float>(false).GetData();
    for (auto _ : state) {
        std::memcpy(d, s, kCieBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kCieBytes));
}

template <class T>
void CieRGB2Lab(benchmark::State& state) {
    Array2dT<T>& src = CieImage<T>(true);
    Array2dT<T>& dst = CieImage<T>(false);
    for (auto _ : state) {
        RGB2Lab(src, dst, D65WhitePoint);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(size_t(kCieSide) * kCieSide * 3 * sizeof(T)));
}

}  // namespace

BENCHMARK(CieMemcpy48MiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CieRGB2Lab<float>)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CieRGB2Lab<unsigned char>)->Unit(benchmark::kMillisecond)->UseRealTime();


// Range-mapping conversion of 4096 x 4096 images against plain copies of the same
// memory: ConvertImage uint8 -> single, single -> uint8, uint16 -> uint8 and
// double -> uint16, and memcpy of 16, 32, 64 and 128 MiB (the sizes of the uint8,
// uint16, single and double images).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "TypesConversion/ConvertImage.h"

namespace {

constexpr int kSide = 4096;

template <class T>
Array2dT<T>& Image() {
    static Array2dT<T> image(Size2d<int>(kSide, kSide), C1);
    return image;
}

// Values spread over the source's nominal range, so no conversion runs on constants.
template <class T>
void Spread(Array2dT<T>& a, double scale) {
    for (int y = 0; y < kSide; ++y) {
        T* row = a.GetRowData(y);
        for (int x = 0; x < kSide; ++x) row[x] = static_cast<T>(((x * 7 + y * 13) % 1024) / 1023.0 * scale);
    }
}

template <class Tin, class Tout>
void Convert(benchmark::State& state, double scale) {
    Array2dT<Tin>& src = Image<Tin>();
    Array2dT<Tout>& dst = Image<Tout>();
    Spread(src, scale);
    for (auto _ : state) {
        ConvertImage(src, dst);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kSide) * kSide * (sizeof(Tin) + sizeof(Tout)));
}

void BM_ConvertU8ToSingle(benchmark::State& state) { Convert<unsigned char, float>(state, 255.0); }
void BM_ConvertSingleToU8(benchmark::State& state) { Convert<float, unsigned char>(state, 1.0); }
void BM_ConvertU16ToU8(benchmark::State& state) { Convert<unsigned short, unsigned char>(state, 65535.0); }
void BM_ConvertDoubleToU16(benchmark::State& state) { Convert<double, unsigned short>(state, 1.0); }

// memcpy of state.range(0) MiB between two buffers.
void BM_Memcpy(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    std::vector<unsigned char> a(bytes, 1), b(bytes, 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes) * 2);
}

}  // namespace

BENCHMARK(BM_ConvertU8ToSingle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertSingleToU8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertU16ToU8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertDoubleToU16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Arg(16)->Arg(32)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

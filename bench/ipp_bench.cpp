// Element-wise IPP functions on a 4096 x 4096 image against memcpy of the bytes each one
// reads and writes. bytes_per_second is reported for every case, so the ratio to the
// memcpy of the same traffic reads straight off the output.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ipp.h"

namespace {

// Measures single IPP image calls on one thread of control, with a byte count attached so that
// throughput can be set against memcpy. Apart from the memcpy and the 512 x 512 case, the
// benchmarks share static buffers: slot 0 is only ever read, slot 1 is a second source or the
// target of a transposition, and slot 2 takes the other image results. Prepare must come before
// each timed loop that uses these buffers, and Report after it, once the iteration count is final.
constexpr int kSide = 4096;
constexpr IppiSize kRoi{kSide, kSide};
constexpr long long kPixels = static_cast<long long>(kSide) * kSide;

// One buffer per element type and slot, filled once with varied values.
template <class T, int Slot>
T* Buffer() {
    // Each combination of T and Slot has its own vector, which lives until the process exits. The
    // formula ignores Slot, so all slots start with the same values.
    static std::vector<T> data = [] {
        std::vector<T> v(static_cast<size_t>(kPixels));
        // The remainder stays within 0..250 and therefore fits Ipp8u without wrapping. For i = 1
        // the shift gives 20737779, and the stored value is 159.
        for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<T>((i * 2654435761u >> 7) % 251);
        return v;
    }();
    return data.data();
}

// Makes every buffer before timing starts (their first use fills them).
void Prepare() {
    // The returned pointers are discarded; the calls matter for their first-use fill, which would
    // otherwise land in the first timed iteration. Together the six buffers take 240 MiB.
    Buffer<Ipp8u, 0>(), Buffer<Ipp8u, 1>(), Buffer<Ipp8u, 2>();
    Buffer<Ipp32f, 0>(), Buffer<Ipp32f, 1>(), Buffer<Ipp32f, 2>();
}

// IPP expects the distance between rows in bytes, not elements: 4096 for Ipp8u and 16384 for
// Ipp32f. Rows are packed with no padding.
template <class T>
constexpr int Step() { return kSide * static_cast<int>(sizeof(T)); }

void Report(benchmark::State& state, long long bytesPerIteration) {
    state.SetBytesProcessed(state.iterations() * bytesPerIteration);
}

void Memcpy(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        // Forces the copied bytes to count as observed, so the compiler can't drop the copy.
        benchmark::ClobberMemory();
    }
    // A copy reads and writes its bytes once each.
    Report(state, 2 * static_cast<long long>(bytes));
}
// The two sizes are those of one 8-bit and one 32-bit float image, 16 MiB and 64 MiB.
BENCHMARK(Memcpy)->Arg(kPixels)->Arg(4 * kPixels)->Unit(benchmark::kMillisecond);

// The scale factor 0 leaves sums unscaled, and those above 255 saturate: 250 + 250 is stored as
// 255.
void Add_8u(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiAdd_8u_C1RSfs(Buffer<Ipp8u, 0>(), Step<Ipp8u>(), Buffer<Ipp8u, 1>(), Step<Ipp8u>(),
                          Buffer<Ipp8u, 2>(), Step<Ipp8u>(), kRoi, 0);
    Report(state, 3 * kPixels);
}
BENCHMARK(Add_8u)->Unit(benchmark::kMillisecond);

void Add_32f(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiAdd_32f_C1R(Buffer<Ipp32f, 0>(), Step<Ipp32f>(), Buffer<Ipp32f, 1>(), Step<Ipp32f>(),
                        Buffer<Ipp32f, 2>(), Step<Ipp32f>(), kRoi);
    Report(state, 3 * 4 * kPixels);
}
BENCHMARK(Add_32f)->Unit(benchmark::kMillisecond);

void MulC_32f(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiMulC_32f_C1R(Buffer<Ipp32f, 0>(), Step<Ipp32f>(), 1.5f, Buffer<Ipp32f, 2>(),
                         Step<Ipp32f>(), kRoi);
    Report(state, 2 * 4 * kPixels);
}
BENCHMARK(MulC_32f)->Unit(benchmark::kMillisecond);

void Convert_8u32f(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiConvert_8u32f_C1R(Buffer<Ipp8u, 0>(), Step<Ipp8u>(), Buffer<Ipp32f, 2>(),
                              Step<Ipp32f>(), kRoi);
    // One byte read and four written per pixel.
    Report(state, 5 * kPixels);
}
BENCHMARK(Convert_8u32f)->Unit(benchmark::kMillisecond);

void CompareC_8u(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiCompareC_8u_C1R(Buffer<Ipp8u, 0>(), Step<Ipp8u>(), 100, Buffer<Ipp8u, 2>(),
                            Step<Ipp8u>(), kRoi, ippCmpGreater);
    // The result is a byte mask, 255 where the sample exceeds 100 and 0 elsewhere, so a pixel
    // costs one byte in and one out.
    Report(state, 2 * kPixels);
}
BENCHMARK(CompareC_8u)->Unit(benchmark::kMillisecond);

void Sum_8u(benchmark::State& state) {
    Prepare();
    Ipp64f sum = 0;
    for (auto _ : state) {
        ippiSum_8u_C1R(Buffer<Ipp8u, 0>(), Step<Ipp8u>(), kRoi, &sum);
        benchmark::DoNotOptimize(sum);
    }
    // Only the source counts as traffic, as the single result is negligible.
    Report(state, kPixels);
}
BENCHMARK(Sum_8u)->Unit(benchmark::kMillisecond);

void Sum_32f(benchmark::State& state) {
    Prepare();
    Ipp64f sum = 0;
    for (auto _ : state) {
        ippiSum_32f_C1R(Buffer<Ipp32f, 0>(), Step<Ipp32f>(), kRoi, &sum, ippAlgHintNone);
        benchmark::DoNotOptimize(sum);
    }
    Report(state, 4 * kPixels);
}
BENCHMARK(Sum_32f)->Unit(benchmark::kMillisecond);

void MinMax_32f(benchmark::State& state) {
    Prepare();
    Ipp32f lo = 0, hi = 0;
    for (auto _ : state) {
        ippiMinMax_32f_C1R(Buffer<Ipp32f, 0>(), Step<Ipp32f>(), kRoi, &lo, &hi);
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    Report(state, 4 * kPixels);
}
BENCHMARK(MinMax_32f)->Unit(benchmark::kMillisecond);

// Transposition of the whole image (8-bit and 32-bit samples), and of the 512 x 512 16-bit
// frames a DICOM read moves from the file's row order into the host's.
void Transpose_8u(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiTranspose_8u_C1R(Buffer<Ipp8u, 0>(), Step<Ipp8u>(), Buffer<Ipp8u, 1>(), Step<Ipp8u>(), kRoi);
    Report(state, 2 * kPixels);
}
BENCHMARK(Transpose_8u)->Unit(benchmark::kMillisecond);

void Transpose_32f(benchmark::State& state) {
    Prepare();
    for (auto _ : state)
        ippiTranspose_32f_C1R(Buffer<Ipp32f, 0>(), Step<Ipp32f>(), Buffer<Ipp32f, 1>(), Step<Ipp32f>(), kRoi);
    Report(state, 8 * kPixels);
}
BENCHMARK(Transpose_32f)->Unit(benchmark::kMillisecond);

void Transpose_16u_512(benchmark::State& state) {
    constexpr int kFrame = 512;
    std::vector<Ipp16u> a(kFrame * kFrame), b(kFrame * kFrame);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<Ipp16u>(i * 40503u);
    for (auto _ : state) {
        // The steps are 2 * 512 = 1024 bytes, as a sample has two bytes. One iteration moves 4 *
        // 512 * 512 bytes, 1 MiB in total, hence the microsecond unit.
        ippiTranspose_16u_C1R(a.data(), 2 * kFrame, b.data(), 2 * kFrame, IppiSize{kFrame, kFrame});
        benchmark::ClobberMemory();
    }
    Report(state, 4LL * kFrame * kFrame);
}
BENCHMARK(Transpose_16u_512)->Unit(benchmark::kMicrosecond);

}  // namespace

// Entry points through the embedded host against a plain C++ loop doing the same
// arithmetic: ConvertImageMex('DOUBLE', uint8 image) and Mat2GrayMex(double image) on
// 4096 x 4096, each with a pool of 1 thread and with the default pool. The loops
// allocate their output fresh in every iteration (2 MiB-aligned, transparent huge pages
// requested) and free it, as the host does with the entry point's output; the ratio
// host / loop of the same row is the figure to read.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kSide = 4096;
constexpr std::size_t kCount = static_cast<std::size_t>(kSide) * kSide;
constexpr std::size_t kHuge = std::size_t{1} << 21;

void LoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

int PoolSize(const zoraru::Array* n) {
    zoraru::Result r = n ? zoraru::Call("SetThreadsMex", 1, {n->get()}) : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

// Runs the body with a pool of `threads` (0: the pool as it stands), then puts the pool back.
template <class F>
void WithPool(int threads, F&& body) {
    LoadOnce();
    const int original = PoolSize(nullptr);
    if (threads > 0) {
        zoraru::Array n = zoraru::MakeScalar(threads);
        PoolSize(&n);
    }
    body();
    zoraru::Array back = zoraru::MakeScalar(original);
    PoolSize(&back);
}

// The loop's own output buffer: fresh anonymous memory, 2 MiB aligned, huge pages asked for.
struct HugeBuffer {
    explicit HugeBuffer(std::size_t bytes) {
        const std::size_t len = (bytes + kHuge - 1) / kHuge * kHuge;
        mapLen = len + kHuge;
        map = static_cast<char*>(mmap(nullptr, mapLen, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (map == MAP_FAILED) std::abort();
        data = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(map) + kHuge - 1) / kHuge * kHuge);
        madvise(data, len, MADV_HUGEPAGE);
    }
    ~HugeBuffer() { munmap(map, mapLen); }
    char* map = nullptr;
    std::size_t mapLen = 0;
    char* data = nullptr;
};

std::vector<std::uint8_t> Bytes() {
    std::vector<std::uint8_t> v(kCount);
    for (std::size_t i = 0; i < kCount; ++i) v[i] = static_cast<std::uint8_t>((i * 7 + i / kSide * 13) & 255);
    return v;
}

std::vector<double> Doubles() {
    std::vector<double> v(kCount);
    for (std::size_t i = 0; i < kCount; ++i) v[i] = static_cast<double>((i * 7 + i / kSide * 13) % 1024) * 0.37 - 50.0;
    return v;
}

// ---- ConvertImageMex('DOUBLE', uint8) -------------------------------------------------

void HostConvert(benchmark::State& state) {
    WithPool(static_cast<int>(state.range(0)), [&] {
        zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(Bytes(), {kSide, kSide});
        zoraru::Array word = zoraru::MakeChar("DOUBLE");
        for (auto _ : state) {
            zoraru::Result r = zoraru::Call("ConvertImageMex", 1, {word.get(), image.get()});
            if (!r.ok()) state.SkipWithError(r.error.c_str());
            benchmark::DoNotOptimize(r.outputs.data());
        }
    });
}

void LoopConvert(benchmark::State& state) {
    const std::vector<std::uint8_t> in = Bytes();
    for (auto _ : state) {
        HugeBuffer out(kCount * sizeof(double));
        double* d = reinterpret_cast<double*>(out.data);
        for (std::size_t i = 0; i < kCount; ++i) d[i] = static_cast<double>(in[i]) / 255.0;
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
}

// ---- Mat2GrayMex(double) --------------------------------------------------------------

void HostMat2Gray(benchmark::State& state) {
    WithPool(static_cast<int>(state.range(0)), [&] {
        zoraru::Array image = zoraru::MakeNumeric<double>(Doubles(), {kSide, kSide});
        for (auto _ : state) {
            zoraru::Result r = zoraru::Call("Mat2GrayMex", 1, {image.get()});
            if (!r.ok()) state.SkipWithError(r.error.c_str());
            benchmark::DoNotOptimize(r.outputs.data());
        }
    });
}

// The bounds measured, then (x - low) / (high - low) clipped to [0, 1].
void LoopMat2Gray(benchmark::State& state) {
    const std::vector<double> in = Doubles();
    for (auto _ : state) {
        double low = in[0], high = in[0];
        for (double v : in) {
            low = std::min(low, v);
            high = std::max(high, v);
        }
        HugeBuffer out(kCount * sizeof(double));
        double* d = reinterpret_cast<double*>(out.data);
        const double range = high - low;
        for (std::size_t i = 0; i < kCount; ++i) d[i] = std::clamp((in[i] - low) / range, 0.0, 1.0);
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
}

}  // namespace

// Argument: pool size (1, or 0 for the default pool).
BENCHMARK(HostConvert)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoopConvert)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HostMat2Gray)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LoopMat2Gray)->Unit(benchmark::kMillisecond)->UseRealTime();

// HistogramMex of a 2048 x 2048 uint8 image with the default 256 bins, through the
// embedded host, against a memcpy of the same 4 MiB in the same run: the ratio
// histogram / memcpy is the figure to read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kStatsSide = 2048;
constexpr std::size_t kStatsCount = static_cast<std::size_t>(kStatsSide) * kStatsSide;

std::vector<std::uint8_t> StatsImage() {
    std::vector<std::uint8_t> v(kStatsCount);
    std::uint32_t s = 1;
    for (auto& x : v) {
        s = s * 1664525u + 1013904223u;
        x = static_cast<std::uint8_t>(s >> 24);
    }
    return v;
}

void BM_HistogramMexUint8(benchmark::State& state) {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
    const zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(StatsImage(), {kStatsSide, kStatsSide});
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("HistogramMex", 1, {image.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kStatsCount);
}
BENCHMARK(BM_HistogramMexUint8)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state) {
    const std::vector<std::uint8_t> src = StatsImage();
    std::vector<std::uint8_t> dst(kStatsCount);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kStatsCount);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kStatsCount);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

// CLAHEMex with 8 x 8 tiles on the same image against HistEqMex (the global
// equalisation) in the same run, each with a pool of state.range(0) threads: the
// ratio CLAHE / HistEq at equal thread counts is the figure to read.
void StatsSetThreads(int n) {
    const zoraru::Array count = zoraru::MakeScalar(n);
    if (!zoraru::Call("SetThreadsMex", 1, {count.get()}).ok()) std::abort();
}

void StatsRunEntry(benchmark::State& state, const char* name) {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
    StatsSetThreads(static_cast<int>(state.range(0)));
    const zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(StatsImage(), {kStatsSide, kStatsSide});
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call(name, 1, {image.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kStatsCount);
    StatsSetThreads(1);
}

void BM_CLAHEMexUint8Tiles8x8(benchmark::State& state) { StatsRunEntry(state, "CLAHEMex"); }
BENCHMARK(BM_CLAHEMexUint8Tiles8x8)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HistEqMexUint8(benchmark::State& state) { StatsRunEntry(state, "HistEqMex"); }
BENCHMARK(BM_HistEqMexUint8)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

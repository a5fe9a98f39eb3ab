// Template matching through the entry points, as a caller of the host sees it:
// NCC2Mex "valid" on a 2048 x 2048 uint8 image with a 15 x 15 and a 127 x 127
// template (the large template should cost at most a few times the small one, far
// from the ~70x of a direct sum), and SAD2Mex on a 1024 x 1024 uint8 image with a
// 31 x 31 template on pools of 1 and 4 threads.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "zoraru.hpp"

namespace {

zoraru::Array RandomImage(unsigned side, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(0, 255);
    std::vector<std::uint8_t> v(static_cast<std::size_t>(side) * side);
    for (std::uint8_t& e : v) e = static_cast<std::uint8_t>(d(rng));
    return zoraru::MakeNumeric<std::uint8_t>(v, {side, side});
}

void Load() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

void SetPool(int n) {
    zoraru::Array count = zoraru::MakeScalar(n);
    zoraru::Call("SetThreadsMex", 0, {count.get()});
}

void BM_NCC2Valid(benchmark::State& state) {
    Load();
    const unsigned t = static_cast<unsigned>(state.range(0));
    const zoraru::Array src = RandomImage(2048, 7);
    const zoraru::Array tpl = RandomImage(t, 11);
    const zoraru::Array shape = zoraru::MakeChar("valid");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("NCC2Mex", 1, {tpl.get(), src.get(), shape.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs);
    }
}

void BM_SAD2(benchmark::State& state) {
    Load();
    SetPool(static_cast<int>(state.range(0)));
    const zoraru::Array src = RandomImage(1024, 5);
    const zoraru::Array tpl = RandomImage(31, 9);
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("SAD2Mex", 1, {tpl.get(), src.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs);
    }
    SetPool(1);
}

BENCHMARK(BM_NCC2Valid)->Arg(15)->Arg(127)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SAD2)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

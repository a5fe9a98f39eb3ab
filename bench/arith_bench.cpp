// Pixelwise arithmetic through the embedded host. ImLinCombMex of three single
// 2048 x 2048 images with weights and a constant into a single result (the single
// accumulator, term by term) against a memcpy of the 48 MiB of inputs in the same run:
// the ratio LinComb / Memcpy is the figure to read (pool of 1 thread and the default
// pool). ImArithmaticMex rows give the
// common image forms (uint8 plus uint8, single times a constant) beside them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kSide = 2048;
constexpr std::size_t kCount = static_cast<std::size_t>(kSide) * kSide;

void LoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

template <class T>
zoraru::Array Image(T seed) {
    std::vector<T> v(kCount);
    for (std::size_t i = 0; i < kCount; ++i) v[i] = static_cast<T>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    return zoraru::MakeNumeric<T>(v, {kSide, kSide});
}

void BM_Memcpy48MiB(benchmark::State& state) {
    std::vector<float> a(3 * kCount, 1.0f), b(3 * kCount);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(float));
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(a.size() * sizeof(float)));
}
BENCHMARK(BM_Memcpy48MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Sets the thread pool to n for the life of the object (0: leaves it), then puts it back.
struct PoolOf {
    explicit PoolOf(int n) {
        LoadOnce();
        zoraru::Result r = zoraru::Call("SetThreadsMex", 1, {});
        if (!r.ok()) std::abort();
        original = zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
        if (n > 0) Set(n);
    }
    ~PoolOf() { Set(original); }
    static void Set(int n) {
        zoraru::Array a = zoraru::MakeScalar(n);
        if (!zoraru::Call("SetThreadsMex", 1, {a.get()}).ok()) std::abort();
    }
    int original = 1;
};

// Argument: the pool size (0: the default pool).
void BM_LinCombSingle3(benchmark::State& state) {
    PoolOf pool(static_cast<int>(state.range(0)));
    zoraru::Array a1 = Image<float>(1), a2 = Image<float>(2), a3 = Image<float>(3);
    zoraru::Array k1 = zoraru::MakeScalar(0.25), k2 = zoraru::MakeScalar(-1.5), k3 = zoraru::MakeScalar(2.0);
    zoraru::Array k = zoraru::MakeScalar(10.0), name = zoraru::MakeChar("single");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImLinCombMex", 1,
                                        {k1.get(), a1.get(), k2.get(), a2.get(), k3.get(), a3.get(), k.get(), name.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(3 * kCount * sizeof(float)));
}
BENCHMARK(BM_LinCombSingle3)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AddUint8Images(benchmark::State& state) {
    LoadOnce();
    zoraru::Array a = Image<std::uint8_t>(1), b = Image<std::uint8_t>(2), op = zoraru::MakeChar("ImAdd");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImArithmaticMex", 1, {op.get(), a.get(), b.get()});
        if (!r.ok()) std::abort();
    }
}
BENCHMARK(BM_AddUint8Images)->Unit(benchmark::kMillisecond);

void BM_MultiplySingleByConstant(benchmark::State& state) {
    LoadOnce();
    zoraru::Array a = Image<float>(1), c = zoraru::MakeScalar(1.5), op = zoraru::MakeChar("ImMultiply");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImArithmaticMex", 1, {op.get(), a.get(), c.get()});
        if (!r.ok()) std::abort();
    }
}
BENCHMARK(BM_MultiplySingleByConstant)->Unit(benchmark::kMillisecond);

void BM_MultiplyUint8ByFraction(benchmark::State& state) {
    LoadOnce();
    zoraru::Array a = Image<std::uint8_t>(1), c = zoraru::MakeScalar(0.7), op = zoraru::MakeChar("ImMultiply");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImArithmaticMex", 1, {op.get(), a.get(), c.get()});
        if (!r.ok()) std::abort();
    }
}
BENCHMARK(BM_MultiplyUint8ByFraction)->Unit(benchmark::kMillisecond);

}  // namespace

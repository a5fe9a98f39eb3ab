// Normalised cross-correlation (means removed) of a 2048 x 2048 image with a 31 x 31
// template cut from it, 8u and 32f, valid and same shapes, through the wrappers.
#include <benchmark/benchmark.h>

#include <random>

#include "NIPPI/NIppiMatch.h"

namespace {

// Times template matching through the valid and same wrappers for two sample types. The four small
// functions only choose the type and shape; Ncc builds the image, cuts the template, sizes the
// float result and runs the loop.
constexpr int kSide = 2048;
constexpr int kTpl = 31;

template <class T>
Array2dT<T> RandomImage() {
    Array2dT<T> a(Size2d<int>(kSide, kSide), C1);
    std::mt19937 rng(7);
    // Integers are drawn and then cast, and the seed is fixed, so the 8u and 32f runs see the same
    // pixel values.
    std::uniform_int_distribution<int> d(0, 255);
    for (int y = 0; y < kSide; ++y) {
        T* r = a.GetRowData(y);
        for (int x = 0; x < kSide; ++x) r[x] = static_cast<T>(d(rng));
    }
    return a;
}

template <class T>
void Ncc(benchmark::State& state, bool same) {
    const Array2dT<T> src = RandomImage<T>();
    Array2dT<T> tpl;
    src.GetRoiView(Roi2d<int>(1000, 700, kTpl, kTpl), tpl);
    // Valid keeps only positions where the template fits entirely: 2048 - 31 + 1 = 2018 per side.
    const int side = same ? kSide : kSide - kTpl + 1;
    Array2dT<float> dst(Size2d<int>(side, side), C1);
    for (auto _ : state) {
        const IppStatus st = same ? ippiCrossCorrSame(src, tpl, dst, 0) : ippiCrossCorrValid(src, tpl, dst, 0);
        if (st != ippStsNoErr) state.SkipWithError("matching failed");
        benchmark::DoNotOptimize(dst.GetData());
    }
    // An item is one result pixel, so the two shapes compare per template position.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(side) * side);
}

void BM_NccValid8u(benchmark::State& s) { Ncc<unsigned char>(s, false); }
void BM_NccSame8u(benchmark::State& s) { Ncc<unsigned char>(s, true); }
void BM_NccValid32f(benchmark::State& s) { Ncc<float>(s, false); }
void BM_NccSame32f(benchmark::State& s) { Ncc<float>(s, true); }

BENCHMARK(BM_NccValid8u)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NccSame8u)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NccValid32f)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NccSame32f)->Unit(benchmark::kMillisecond);

}  // namespace

// Delaunay triangulation of uniformly random points: 10^4 and 10^5 points in one
// run, so that the growth from one to the other reads as a ratio (n log n gives
// about 12.5).
#include <benchmark/benchmark.h>

#include <random>

#include "Triangulation/DTRIS2.h"

namespace {

void BM_DTRIS2(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    CVector2<double> points(2 * n);
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> d(0.0, 1000.0);
    for (int k = 0; k < 2 * n; ++k) points[k] = d(rng);
    CVector2<int> vertices(6 * n), neighbours(6 * n);
    int count = 0;
    for (auto _ : state) {
        if (DTRIS2(n, points, count, vertices, neighbours) != 0) state.SkipWithError("triangulation failed");
        benchmark::DoNotOptimize(vertices.GetData());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

BENCHMARK(BM_DTRIS2)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

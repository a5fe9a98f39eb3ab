// Delaunay triangulation of uniformly random points: 10^4 and 10^5 points in one
// run, so that the growth from one to the other reads as a ratio (n log n gives
// about 12.5).
// The per-row projective fit: PHomography::FitRows on 2048 rows of 16 point pairs
// against 2048 separate Fit calls on the same rows, in the same run.
#include <benchmark/benchmark.h>

#include <random>

#include "PModel/PModel.h"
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

constexpr int kModelRows = 2048;
constexpr int kModelPoints = 16;

// Row r: 16 random points and their images under a homography close to the identity.
struct HomographyRows {
    Array2dT<float> X, Y, U, V;
    HomographyRows()
        : X(Size2d<int>(kModelPoints, kModelRows), C1),
          Y(Size2d<int>(kModelPoints, kModelRows), C1),
          U(Size2d<int>(kModelPoints, kModelRows), C1),
          V(Size2d<int>(kModelPoints, kModelRows), C1) {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> d(0.0f, 64.0f);
        for (int r = 0; r < kModelRows; ++r)
            for (int i = 0; i < kModelPoints; ++i) {
                const float x = d(rng), y = d(rng), w = 1.0f + 0.0005f * x - 0.0003f * y;
                X.GetRowData(r)[i] = x;
                Y.GetRowData(r)[i] = y;
                U.GetRowData(r)[i] = (1.02f * x + 0.01f * y + 3.0f) / w;
                V.GetRowData(r)[i] = (-0.02f * x + 0.98f * y - 2.0f) / w;
            }
    }
};

void BM_HomographyFitRows(benchmark::State& state) {
    HomographyRows rows;
    PHomography model;
    Array2dT<float> P(Size2d<int>(8, kModelRows), C1);
    VectorNT<unsigned char> mask(kModelRows);
    for (auto _ : state) {
        mask.Set(255);
        model.FitRows(rows.X, rows.Y, rows.U, rows.V, P, mask);
        benchmark::DoNotOptimize(P.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kModelRows);
}

void BM_HomographySeparateFits(benchmark::State& state) {
    HomographyRows rows;
    PHomography model;
    VectorNT<float> x(kModelPoints), y(kModelPoints), u(kModelPoints), v(kModelPoints);
    VectorNT<double> p(8);
    for (auto _ : state) {
        for (int r = 0; r < kModelRows; ++r) {
            for (int i = 0; i < kModelPoints; ++i) {
                x.GetData()[i] = rows.X.GetRowData(r)[i];
                y.GetData()[i] = rows.Y.GetRowData(r)[i];
                u.GetData()[i] = rows.U.GetRowData(r)[i];
                v.GetData()[i] = rows.V.GetRowData(r)[i];
            }
            model.Fit(x, y, u, v, p);
        }
        benchmark::DoNotOptimize(p.GetData());
    }
    state.SetItemsProcessed(state.iterations() * kModelRows);
}

BENCHMARK(BM_HomographyFitRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomographySeparateFits)->Unit(benchmark::kMillisecond);

}  // namespace

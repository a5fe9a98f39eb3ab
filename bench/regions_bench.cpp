// Region entry points through the embedded host, each against a direct computation of
// the same result in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zoraru.hpp"

namespace {

// ---- RasterPolygonMex and ROIFillMex ---------------------------------------------------
// RasterPolygonMex of a 1000-vertex star on 2048 x 2048 against the even-odd test of
// every pixel centre over all sides (target: at least 20x faster); ROIFillMex of a
// 256 x 256 square region in a 1024 x 1024 double image against the host's "smldivide"
// alone on the same system (target: at most 1.3x).

constexpr unsigned kRasterPolygonSide = 2048;
constexpr int kRasterPolygonVertices = 1000;

void RasterPolygonLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

// Alternating radii 1000 and 400 around the image centre.
void RasterPolygonStar(std::vector<double>& x, std::vector<double>& y) {
    x.clear();
    y.clear();
    for (int k = 0; k < kRasterPolygonVertices; ++k) {
        const double a = 2 * M_PI * k / kRasterPolygonVertices, r = k % 2 ? 400.0 : 1000.0;
        x.push_back(1024.5 + r * std::cos(a));
        y.push_back(1024.5 + r * std::sin(a));
    }
}

void RasterPolygonMexStar(benchmark::State& state) {
    RasterPolygonLoadOnce();
    std::vector<double> xs, ys;
    RasterPolygonStar(xs, ys);
    zoraru::Array x = zoraru::MakeNumeric<double>(xs, {1, kRasterPolygonVertices});
    zoraru::Array y = zoraru::MakeNumeric<double>(ys, {1, kRasterPolygonVertices});
    zoraru::Array size = zoraru::MakeNumeric<double>({kRasterPolygonSide, kRasterPolygonSide}, {1, 2});
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("RasterPolygonMex", 1, {x.get(), y.get(), size.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
}

void RasterPolygonDirectEvenOdd(benchmark::State& state) {
    std::vector<double> x, y;
    RasterPolygonStar(x, y);
    const size_t n = x.size();
    std::vector<std::uint8_t> mask(static_cast<size_t>(kRasterPolygonSide) * kRasterPolygonSide);
    for (auto _ : state) {
        for (unsigned c = 1; c <= kRasterPolygonSide; ++c)
            for (unsigned r = 1; r <= kRasterPolygonSide; ++r) {
                bool inside = false;
                for (size_t i = 0, j = n - 1; i < n; j = i++)
                    if ((y[i] > r) != (y[j] > r) && c < (x[j] - x[i]) * (r - y[i]) / (y[j] - y[i]) + x[i])
                        inside = !inside;
                mask[(r - 1) + static_cast<size_t>(c - 1) * kRasterPolygonSide] = inside;
            }
        benchmark::DoNotOptimize(mask.data());
    }
}

constexpr unsigned kROIFillSide = 1024;
constexpr unsigned kROIFillFirst = 384, kROIFillRegion = 256;  // 0-based first row and column

struct ROIFillProblem {
    zoraru::Array image, mask, mi, mj, ms, mb;
};

// The image, the square mask and the same system ROIFill hands over: unknowns the
// interior pixels in column order, 4 on the diagonal, -1 for interior neighbours, the
// perimeter values summed into the right-hand side.
ROIFillProblem& ROIFillSetUp() {
    static ROIFillProblem p = [] {
        ROIFillProblem q;
        const unsigned m = kROIFillSide;
        std::vector<double> image(static_cast<size_t>(m) * m);
        for (size_t i = 0; i < image.size(); ++i) image[i] = std::sin(0.001 * static_cast<double>(i)) * 100;
        std::vector<bool> mask(image.size(), false);
        for (unsigned c = kROIFillFirst; c < kROIFillFirst + kROIFillRegion; ++c)
            for (unsigned r = kROIFillFirst; r < kROIFillFirst + kROIFillRegion; ++r) mask[r + static_cast<size_t>(c) * m] = true;
        const unsigned lo = kROIFillFirst + 1, hi = kROIFillFirst + kROIFillRegion - 1;  // interior [lo, hi)
        const unsigned side = hi - lo;
        auto number = [&](unsigned r, unsigned c) { return static_cast<double>((r - lo) + (c - lo) * side); };
        std::vector<double> mi, mj, ms, mb;
        for (unsigned c = lo; c < hi; ++c)
            for (unsigned r = lo; r < hi; ++r) {
                mi.push_back(number(r, c));
                mj.push_back(number(r, c));
                ms.push_back(4);
            }
        for (unsigned c = lo; c < hi; ++c)
            for (unsigned r = lo; r < hi; ++r) {
                double b = 0;
                const unsigned nr[4] = {r, r - 1, r + 1, r}, nc[4] = {c - 1, c, c, c + 1};
                for (int s = 0; s < 4; ++s) {
                    if (nr[s] >= lo && nr[s] < hi && nc[s] >= lo && nc[s] < hi) {
                        mi.push_back(number(r, c));
                        mj.push_back(number(nr[s], nc[s]));
                        ms.push_back(-1);
                    } else {
                        b += image[nr[s] + static_cast<size_t>(nc[s]) * m];
                    }
                }
                mb.push_back(b);
            }
        q.image = zoraru::MakeNumeric<double>(image, {m, m});
        q.mask = zoraru::MakeLogical(mask, {m, m});
        q.mi = zoraru::MakeNumeric<double>(mi, {static_cast<unsigned>(mi.size()), 1});
        q.mj = zoraru::MakeNumeric<double>(mj, {static_cast<unsigned>(mj.size()), 1});
        q.ms = zoraru::MakeNumeric<double>(ms, {static_cast<unsigned>(ms.size()), 1});
        q.mb = zoraru::MakeNumeric<double>(mb, {static_cast<unsigned>(mb.size()), 1});
        return q;
    }();
    return p;
}

void ROIFillMexSquare(benchmark::State& state) {
    RasterPolygonLoadOnce();
    ROIFillProblem& p = ROIFillSetUp();
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ROIFillMex", 1, {p.image.get(), p.mask.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
}

void ROIFillSmlDivideAlone(benchmark::State& state) {
    ROIFillProblem& p = ROIFillSetUp();
    const zoraru::Gateway solve = [](int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
        std::vector<mxArray*> in;
        for (int i = 0; i < nrhs; ++i) in.push_back(const_cast<mxArray*>(prhs[i]));
        _mx2qv_CallFunction(nlhs, plhs, nrhs, in.data(), "smldivide");
    };
    for (auto _ : state) {
        zoraru::Result r = zoraru::Invoke(solve, 1, {p.mi.get(), p.mj.get(), p.ms.get(), p.mb.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
}

BENCHMARK(RasterPolygonMexStar)->Unit(benchmark::kMillisecond);
BENCHMARK(RasterPolygonDirectEvenOdd)->Unit(benchmark::kMillisecond);
BENCHMARK(ROIFillMexSquare)->Unit(benchmark::kMillisecond);
BENCHMARK(ROIFillSmlDivideAlone)->Unit(benchmark::kMillisecond);

// ---- end of RasterPolygonMex and ROIFillMex -------------------------------------------

}  // namespace

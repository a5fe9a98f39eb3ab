// Region analysis, polygon masks and graphs through the embedded host. Each benchmark
// runs the entry point with its same-run baseline (or next to it) and reports the
// ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "zoraru.hpp"

namespace {

// ---- MinCut / Im2Graph -----------------------------------------------------------
// MinCutMex on a 512 x 512 4-connected pixel grid: Im2GraphMex gives the edge
// triplets, the benchmark packs them into compressed columns (what the host's sparse
// constructor does), arc capacities exp(-(Ip - Iq)^2 / 2 sigma^2) come from a noisy
// two-region image (a bright disc on a dark ground) and the terminal capacities from
// its intensities. Baseline: one breadth-first sweep from node 0 over the same sparse
// matrix. Counters: "flow_over_bfs" (MinCutMex alone, goal at most 40),
// "build_over_bfs" (Im2GraphMex plus the packing into compressed columns).

constexpr int kMinCutSide = 512;

void MinCutLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

struct MinCutCsc {
    int n = 0;
    std::vector<int> ir, jc;
    std::vector<double> pr;
};

// Noisy two-region image in [0, 1], column-major: 0.3 outside a disc, 0.7 inside,
// plus uniform noise of +-0.25 from a fixed integer hash.
std::vector<double> MinCutImage() {
    const int s = kMinCutSide;
    std::vector<double> image(static_cast<size_t>(s) * s);
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            const double dx = x - s / 2.0, dy = y - s / 2.0;
            const bool inside = dx * dx + dy * dy < (s / 4.0) * (s / 4.0);
            const unsigned h = (static_cast<unsigned>(x + s * y) * 2654435761u) >> 8;
            const double noise = (static_cast<double>(h % 10001) / 10000.0 - 0.5) * 0.5;
            image[static_cast<size_t>(x + s * y)] = (inside ? 0.7 : 0.3) + noise;
        }
    return image;
}

// Im2GraphMex triplets packed into compressed columns (row = from, column = to), the
// capacities weighted by the intensity difference.
MinCutCsc MinCutBuildGraph(const std::vector<double>& image) {
    zoraru::Array size = zoraru::MakeNumeric<double>({double(kMinCutSide), double(kMinCutSide)}, {1, 2});
    zoraru::Array conn = zoraru::MakeScalar(4);
    zoraru::Result r = zoraru::Call("Im2GraphMex", 3, {size.get(), conn.get()});
    if (!r.ok()) std::abort();
    const std::vector<double> from = zoraru::Real<double>(r.outputs[0].get());
    const std::vector<double> to = zoraru::Real<double>(r.outputs[1].get());
    MinCutCsc g;
    g.n = kMinCutSide * kMinCutSide;
    g.jc.assign(static_cast<size_t>(g.n) + 1, 0);
    for (double t : to) ++g.jc[static_cast<size_t>(t)];  // 1-based: counts land one column on
    for (int j = 0; j < g.n; ++j) g.jc[j + 1] += g.jc[j];
    g.ir.resize(from.size());
    g.pr.resize(from.size());
    std::vector<int> next(g.jc.begin(), g.jc.end() - 1);
    const double sigma2 = 2 * 0.1 * 0.1;
    for (size_t k = 0; k < from.size(); ++k) {
        const int p = static_cast<int>(from[k]) - 1, q = static_cast<int>(to[k]) - 1;
        const double d = image[static_cast<size_t>(p)] - image[static_cast<size_t>(q)];
        const int at = next[static_cast<size_t>(q)]++;
        g.ir[static_cast<size_t>(at)] = p;
        g.pr[static_cast<size_t>(at)] = 10.0 * std::exp(-d * d / sigma2);
    }
    // Rows ascending within each column, as a sparse matrix stores them.
    for (int j = 0; j < g.n; ++j)
        for (int a = g.jc[j] + 1; a < g.jc[j + 1]; ++a)
            for (int b = a; b > g.jc[j] && g.ir[b - 1] > g.ir[b]; --b) {
                std::swap(g.ir[b - 1], g.ir[b]);
                std::swap(g.pr[b - 1], g.pr[b]);
            }
    return g;
}

// One breadth-first sweep from node 0 over the columns of the matrix; the number of
// nodes reached.
int MinCutBfsSweep(const MinCutCsc& g, std::vector<int>& queue, std::vector<unsigned char>& seen) {
    std::fill(seen.begin(), seen.end(), 0);
    int head = 0, tail = 0;
    queue[tail++] = 0;
    seen[0] = 1;
    while (head < tail) {
        const int j = queue[head++];
        for (int k = g.jc[j]; k < g.jc[j + 1]; ++k) {
            const int i = g.ir[k];
            if (!seen[i]) {
                seen[i] = 1;
                queue[tail++] = i;
            }
        }
    }
    return tail;
}

void BM_MinCutGrid512(benchmark::State& state) {
    MinCutLoadOnce();
    const std::vector<double> image = MinCutImage();
    const int n = kMinCutSide * kMinCutSide;
    // Terminal capacities from the intensities: the cost of the dark and the bright label.
    std::vector<double> sTerm(static_cast<size_t>(n)), tTerm(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) {
        const double v = image[static_cast<size_t>(p)];
        sTerm[static_cast<size_t>(p)] = 50.0 * (v - 0.7) * (v - 0.7);
        tTerm[static_cast<size_t>(p)] = 50.0 * (v - 0.3) * (v - 0.3);
    }
    const unsigned un = static_cast<unsigned>(n);
    zoraru::Array s = zoraru::MakeNumeric<double>(sTerm, {un, 1}), t = zoraru::MakeNumeric<double>(tTerm, {un, 1});
    std::vector<int> queue(static_cast<size_t>(n));
    std::vector<unsigned char> seen(static_cast<size_t>(n));
    double build = 0, flow = 0, bfs = 0, value = 0, ones = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const MinCutCsc g = MinCutBuildGraph(image);
        zoraru::Array graph = zoraru::MakeSparse(g.n, g.n, g.ir, g.jc, g.pr);
        auto t1 = std::chrono::steady_clock::now();
        zoraru::Result r = zoraru::Call("MinCutMex", 2, {graph.get(), s.get(), t.get()});
        auto t2 = std::chrono::steady_clock::now();
        const int reached = MinCutBfsSweep(g, queue, seen);
        auto t3 = std::chrono::steady_clock::now();
        if (!r.ok() || reached != n) std::abort();
        value = zoraru::Real<double>(r.outputs[1].get())[0];
        ones = 0;
        for (unsigned char l : zoraru::Real<unsigned char>(r.outputs[0].get())) ones += l;
        build += std::chrono::duration<double>(t1 - t0).count();
        flow += std::chrono::duration<double>(t2 - t1).count();
        bfs += std::chrono::duration<double>(t3 - t2).count();
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["build_ms"] = 1e3 * build / iters;
    state.counters["flow_ms"] = 1e3 * flow / iters;
    state.counters["bfs_ms"] = 1e3 * bfs / iters;
    state.counters["build_over_bfs"] = bfs > 0 ? build / bfs : 0;
    state.counters["flow_over_bfs"] = bfs > 0 ? flow / bfs : 0;
    state.counters["flow"] = value;
    state.counters["label1_share"] = ones / n;
}
BENCHMARK(BM_MinCutGrid512)->Unit(benchmark::kMillisecond)->Iterations(3);
// ---- end of MinCut / Im2Graph ----------------------------------------------------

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

void RegionsLoadOnce() {
    static bool loaded = false;
    if (!loaded) {
        zoraru::Load(KRTI_LIBRARY);
        loaded = true;
    }
}

// ---- RegionPropertiesMex ----------------------------------------------------------
// A 2048 x 2048 double label image of 10,000 discs of radius 8 centred on a 100 x 100
// grid (step 20), numbered in column order, against LabelCCMex on its logical image.

constexpr unsigned kRegionPropertiesSide = 2048;

struct RegionPropertiesImages {
    zoraru::Array labels, binary;
    RegionPropertiesImages() {
        const unsigned n = kRegionPropertiesSide;
        std::vector<double> v(static_cast<size_t>(n) * n, 0.0);
        std::vector<bool> b(v.size(), false);
        for (int gc = 0; gc < 100; ++gc)
            for (int gr = 0; gr < 100; ++gr) {
                const int cr = 14 + 20 * gr, cc = 14 + 20 * gc;
                const double label = 1 + gr + 100 * gc;
                for (int dc = -8; dc <= 8; ++dc)
                    for (int dr = -8; dr <= 8; ++dr)
                        if (dr * dr + dc * dc <= 64) {
                            const size_t k = static_cast<size_t>(cr + dr) + static_cast<size_t>(cc + dc) * n;
                            v[k] = label;
                            b[k] = true;
                        }
            }
        labels = zoraru::MakeNumeric<double>(v, {n, n});
        binary = zoraru::MakeLogical(b, {n, n});
    }
};

const RegionPropertiesImages& RegionPropertiesInput() {
    static const RegionPropertiesImages images;
    return images;
}

double RegionPropertiesTimed(const std::string& name, const std::vector<const mxArray*>& inputs) {
    const auto t0 = std::chrono::steady_clock::now();
    zoraru::Result r = zoraru::Call(name, 1, inputs);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!r.ok()) throw std::runtime_error(name + ": " + r.error);
    return t;
}

void RegionPropertiesCompare(benchmark::State& state, const std::vector<std::string>& names) {
    RegionsLoadOnce();
    const RegionPropertiesImages& in = RegionPropertiesInput();
    std::vector<zoraru::Array> texts;
    std::vector<const mxArray*> args = {in.labels.get()};
    for (const std::string& n : names) {
        texts.push_back(zoraru::MakeChar(n));
        args.push_back(texts.back().get());
    }
    double props = 0, label = 0;
    for (auto _ : state) {
        props += RegionPropertiesTimed("RegionPropertiesMex", args);
        label += RegionPropertiesTimed("LabelCCMex", {in.binary.get()});
    }
    const double it = static_cast<double>(state.iterations());
    state.counters["props_ms"] = 1e3 * props / it;
    state.counters["labelcc_ms"] = 1e3 * label / it;
    state.counters["ratio"] = label > 0 ? props / label : 0;
}

void BM_RegionPropertiesDefault(benchmark::State& state) { RegionPropertiesCompare(state, {}); }
void BM_RegionPropertiesAll(benchmark::State& state) { RegionPropertiesCompare(state, {"all"}); }

BENCHMARK(BM_RegionPropertiesDefault)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RegionPropertiesAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- end of RegionPropertiesMex -----------------------------------------------------

}  // namespace

// TFormInvMex on the 4,194,304 points of a 2048 x 2048 grid (a P x 2 double matrix)
// through an affine, a projective and a piecewise-linear transform (fitted on a 16 x 16
// control grid), each against a memcpy of the points' bytes in and out in the same run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kSide = 2048;
constexpr std::size_t kPoints = std::size_t(kSide) * kSide;

void LoadOnce() {
    static bool loaded = false;
    if (!loaded) zoraru::Load(KRTI_LIBRARY);
    loaded = true;
}

// The grid, x varying fastest, as a P x 2 matrix.
zoraru::Array GridPoints() {
    std::vector<double> v(2 * kPoints);
    for (unsigned y = 0; y < kSide; ++y)
        for (unsigned x = 0; x < kSide; ++x) {
            v[x + std::size_t(y) * kSide] = x + 0.25;
            v[kPoints + x + std::size_t(y) * kSide] = y + 0.5;
        }
    return zoraru::MakeNumeric<double>(v, {unsigned(kPoints), 2});
}

zoraru::Array MatrixTForm(const char* fwd, const char* inv, const std::vector<double>& T) {
    zoraru::Array tdata = zoraru::MakeStruct({1, 1}, {"T", "Tinv"});
    zoraru::SetField(tdata, 0, "T", zoraru::MakeNumeric<double>(T, {3, 3}));
    zoraru::Array s = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata"});
    zoraru::SetField(s, 0, "ndims_in", zoraru::MakeScalar(2));
    zoraru::SetField(s, 0, "ndims_out", zoraru::MakeScalar(2));
    zoraru::SetField(s, 0, "forward_fcn", zoraru::MakeChar(fwd));
    zoraru::SetField(s, 0, "inverse_fcn", zoraru::MakeChar(inv));
    zoraru::SetField(s, 0, "tdata", std::move(tdata));
    return s;
}

// A piecewise-linear tform fitted on a 16 x 16 grid spanning the point grid, the in
// points displaced a little.
zoraru::Array PiecewiseTForm() {
    const unsigned n = 16;
    std::vector<double> in(2 * n * n), ref(2 * n * n);
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i) {
            const unsigned k = i + j * n;
            ref[k] = i * (kSide / double(n - 1));
            ref[n * n + k] = j * (kSide / double(n - 1));
            in[k] = ref[k] + 3 * std::sin(0.7 * k);
            in[n * n + k] = ref[n * n + k] + 3 * std::cos(0.3 * k);
        }
    zoraru::Array I = zoraru::MakeNumeric<double>(in, {n * n, 2}), R = zoraru::MakeNumeric<double>(ref, {n * n, 2});
    zoraru::Array model = zoraru::MakeChar("piecewise linear");
    zoraru::Result r = zoraru::Call("FitCP2ModelMex", 1, {I.get(), R.get(), model.get()});
    if (!r.ok()) return zoraru::Array();
    return std::move(r.outputs[0]);
}

void RunInverse(benchmark::State& state, const zoraru::Array& tform) {
    if (!tform) {
        state.SkipWithError("no tform");
        return;
    }
    zoraru::Array points = GridPoints();
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("TFormInvMex", 1, {tform.get(), points.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kPoints));
}

void BM_TFormInvAffine(benchmark::State& state) {
    LoadOnce();
    RunInverse(state, MatrixTForm("fwd_affine", "inv_affine", {1.1, 0.2, 5, -0.1, 0.9, -3, 0, 0, 1}));
}
BENCHMARK(BM_TFormInvAffine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TFormInvProjective(benchmark::State& state) {
    LoadOnce();
    RunInverse(state, MatrixTForm("fwd_projective", "inv_projective", {1.1, 0.2, 5, -0.1, 0.9, -3, 1e-5, 2e-5, 1}));
}
BENCHMARK(BM_TFormInvProjective)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TFormInvPiecewise(benchmark::State& state) {
    LoadOnce();
    RunInverse(state, PiecewiseTForm());
}
BENCHMARK(BM_TFormInvPiecewise)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: the points' bytes copied in and copied out once.
void BM_MemcpyPointsInOut(benchmark::State& state) {
    std::vector<double> a(2 * kPoints, 1.0), b(2 * kPoints), c(2 * kPoints);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size() * sizeof(double));
        std::memcpy(c.data(), b.data(), b.size() * sizeof(double));
        benchmark::DoNotOptimize(c.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kPoints));
}
BENCHMARK(BM_MemcpyPointsInOut)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

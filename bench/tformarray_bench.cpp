// TFormArrayMex on a 128 x 128 x 128 single volume rotated by 30 degrees about its
// centre (a 3-D affine tform), output of the same size, one thread, against a plain
// loop written here that maps every point through the same inverse matrix and
// interpolates trilinearly (fill 0), in the same run: trilinear (the comparison),
// nearest and cubic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "zoraru.hpp"

namespace {

// Edge of the cube for both kinds of benchmark: the input volume, the requested output size and
// the rotation centre derive from it, so 128 means 2,097,152 output points per pass on either side
// of the comparison.
constexpr unsigned kSide = 128;

// The benchmark library may enter a benchmark function several times while it settles the
// iteration count, so the static flag keeps Load to one success. It is set after Load, so a Load
// that throws is tried again on the next entry.
void LoadOnce() {
    static bool loaded = false;
    if (!loaded) zoraru::Load(KRTI_LIBRARY);
    loaded = true;
}

void SetThreads(int n) {
    zoraru::Array a = zoraru::MakeScalar(n);
    zoraru::Call("SetThreadsMex", 1, {a.get()});
}

std::vector<float> Volume() {
    std::vector<float> v(std::size_t(kSide) * kSide * kSide);
    // Repeatable values from 0 to 9.99 in steps of 0.01, the same for every benchmark here. For i
    // = 1, 2654435761 >> 7 is 20737779, whose remainder by 1000 is 779, giving 7.79.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>((i * 2654435761u >> 7) % 1000) * 0.01f;
    return v;
}

// [x y z 1] * T: a rotation by 30 degrees about the z axis through the centre.
struct Rotation3d {
    double c = std::cos(std::acos(-1.0) / 6), s = std::sin(std::acos(-1.0) / 6);
    // Coordinates run from 1 to kSide, so the centre is 64.5, not 64. The member order matters:
    // initialisers run in declaration order, and tx and ty below read c, s and centre.
    double centre = (kSide + 1) / 2.0;
    // Chosen so that the centre maps to itself: tx is about 40.891 and ty about -23.609, and 0.866
    // * 64.5 - 0.5 * 64.5 + 40.891 gives 64.5 again.
    double tx = centre - (c * centre - s * centre), ty = centre - (s * centre + c * centre);
};

zoraru::Array RotationTForm() {
    const Rotation3d r;
    // Column order of the 4 x 4 matrix with rows [c s 0 0; -s c 0 0; 0 0 1 0; tx ty 0 1].
    zoraru::Array T = zoraru::MakeNumeric<double>(
        {r.c, -r.s, 0, r.tx, r.s, r.c, 0, r.ty, 0, 0, 1, 0, 0, 0, 0, 1}, {4, 4});
    zoraru::Array tdata = zoraru::MakeStruct({1, 1}, {"T", "Tinv"});
    zoraru::SetField(tdata, 0, "T", std::move(T));
    zoraru::Array s = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata"});
    zoraru::SetField(s, 0, "ndims_in", zoraru::MakeScalar(3));
    zoraru::SetField(s, 0, "ndims_out", zoraru::MakeScalar(3));
    zoraru::SetField(s, 0, "forward_fcn", zoraru::MakeChar("fwd_affine"));
    zoraru::SetField(s, 0, "inverse_fcn", zoraru::MakeChar("inv_affine"));
    zoraru::SetField(s, 0, "tdata", std::move(tdata));
    return s;
}

// The kernel name, wrapped in a 1 x 1 cell, is the one setting that differs between the three
// TFormArrayMex benchmarks, so their times differ by interpolation alone.
zoraru::Array Resampler(const char* kernel) {
    zoraru::Array s = zoraru::MakeStruct({1, 1}, {"ndims", "padmethod", "resamp_fcn", "rdata"});
    zoraru::SetField(s, 0, "ndims", zoraru::MakeScalar(3));
    zoraru::SetField(s, 0, "padmethod", zoraru::MakeChar("fill"));
    zoraru::Array cell = zoraru::MakeCell({1, 1});
    zoraru::SetCell(cell, 0, zoraru::MakeChar(kernel));
    zoraru::SetField(s, 0, "rdata", std::move(cell));
    return s;
}

void RunTFormArray(benchmark::State& state, const char* kernel) {
    // The library has to be loaded before SetThreads makes the first call into it. All the
    // arguments are then built ahead of the timed loop, so the figure covers the call and the
    // handling of its result.
    LoadOnce();
    SetThreads(1);
    zoraru::Array A = zoraru::MakeNumeric<float>(Volume(), {kSide, kSide, kSide});
    zoraru::Array tform = RotationTForm(), R = Resampler(kernel);
    zoraru::Array dims = zoraru::MakeNumeric<double>({1, 2, 3}, {1, 3});
    zoraru::Array size = zoraru::MakeNumeric<double>({double(kSide), double(kSide), double(kSide)}, {1, 3});
    zoraru::Array none = zoraru::MakeNumeric<double>({}, {0, 0});
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("TFormArrayMex", 1, {A.get(), tform.get(), R.get(), dims.get(), dims.get(),
                                                             size.get(), none.get(), none.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
}

void BM_TFormArrayRotateLinear(benchmark::State& state) { RunTFormArray(state, "linear"); }
BENCHMARK(BM_TFormArrayRotateLinear)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TFormArrayRotateNearest(benchmark::State& state) { RunTFormArray(state, "nearest"); }
BENCHMARK(BM_TFormArrayRotateNearest)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_TFormArrayRotateCubic(benchmark::State& state) { RunTFormArray(state, "cubic"); }
BENCHMARK(BM_TFormArrayRotateCubic)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: every output point through the inverse rotation, trilinear, fill 0.
void BM_PlainTrilinearLoop(benchmark::State& state) {
    const std::vector<float> v = Volume();
    std::vector<float> out(v.size());
    const Rotation3d r;
    const int n = static_cast<int>(kSide);
    auto at = [&](int i, int j, int k) -> double {
        // The bounds test is made per sample, not per point, so a point just outside an edge still
        // blends its inside neighbours with 0 instead of dropping to 0 at once.
        if (i < 0 || j < 0 || k < 0 || i >= n || j >= n || k >= n) return 0.0;
        return v[static_cast<std::size_t>(i) + std::size_t(n) * (j + std::size_t(n) * k)];
    };
    for (auto _ : state) {
        std::size_t e = 0;
        for (int k = 1; k <= n; ++k)
            for (int j = 1; j <= n; ++j)
                for (int i = 1; i <= n; ++i, ++e) {
                    const double xs = i - r.tx, ys = j - r.ty;
                    // Subtracting the translation and multiplying by the transposed rotation
                    // undoes the forward map; the final -1 turns 1-based coordinates into indices.
                    // For i = j = 64, xs is 23.109 and ys 87.609, so x is about 62.817 and y
                    // 63.317.
                    const double x = r.c * xs + r.s * ys - 1, y = -r.s * xs + r.c * ys - 1, z = k - 1;
                    // floor is needed because rotated corners give negative coordinates: -0.3 must
                    // fall in cell -1, while a plain cast would give 0 and a negative weight. z is
                    // a whole number from 0, so the cast is exact.
                    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y)),
                              z0 = static_cast<int>(z);
                    const double tx = x - x0, ty = y - y0;
                    const double a = at(x0, y0, z0) * (1 - tx) + at(x0 + 1, y0, z0) * tx;
                    const double b = at(x0, y0 + 1, z0) * (1 - tx) + at(x0 + 1, y0 + 1, z0) * tx;
                    const double c0 = a * (1 - ty) + b * ty;
                    const double a1 = at(x0, y0, z0 + 1) * (1 - tx) + at(x0 + 1, y0, z0 + 1) * tx;
                    const double b1 = at(x0, y0 + 1, z0 + 1) * (1 - tx) + at(x0 + 1, y0 + 1, z0 + 1) * tx;
                    const double c1 = a1 * (1 - ty) + b1 * ty;
                    // The rotation leaves z on a whole plane, so the upper plane has weight 0 and
                    // c0 is the result; all eight samples are still read, as in a general
                    // trilinear step. At k = n the upper plane lies outside and at() returns 0.
                    out[e] = static_cast<float>(c0 * (1 - 0.0) + c1 * 0.0);
                }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_PlainTrilinearLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

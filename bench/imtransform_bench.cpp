// ImTransformMex on a 2048 x 2048 image rotated by 30 degrees about its centre onto a
// 2048 x 2048 grid ("XData", "YData", "Size"), one thread, with the pixel layer's
// ippiWarpAffine_8u_C1R of the same transform and size as the yardstick of the run:
//   uint8 linear (the comparison), uint8 cubic (against linear), and a 3-plane single
//   image linear.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "ipp.h"
#include "zoraru.hpp"

namespace {

// Times one affine rotation through the entry point and through a direct warp call, both on a
// single thread. Rotation30 is the common source of the coefficients: RotationTForm packs them
// into the transform structure the entry point takes, while the direct call gets them rewritten
// for zero-based pixels. RunImTransform builds its arguments once and repeats only the call, with
// pixel type, plane count and kernel chosen by the small benchmark functions. A change to the
// angle or centre in Rotation30 thus reaches both sides.
constexpr unsigned kSide = 2048;

void LoadOnce() {
    static bool loaded = false;
    if (!loaded) zoraru::Load(KRTI_LIBRARY);
    loaded = true;
}

void SetThreads(int n) {
    zoraru::Array a = zoraru::MakeScalar(n);
    zoraru::Call("SetThreadsMex", 1, {a.get()});
}

template <class T>
std::vector<T> Pattern(unsigned planes) {
    std::vector<T> v(std::size_t(kSide) * kSide * planes);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The second modulo restarts y on each plane, so all planes are identical: element 2048 *
        // 2048 + 5 has x = 5, y = 0 and value 35 + 0 + 5 = 40.
        const unsigned x = static_cast<unsigned>(i % kSide), y = static_cast<unsigned>(i / kSide % kSide);
        v[i] = static_cast<T>((x * 7 + y * 13 + (x ^ y)) & 255);
    }
    return v;
}

// [x y 1] * T: the rotation by 30 degrees that keeps the centre (1024.5, 1024.5).
struct Rotation30 {
    double c = std::cos(std::acos(-1.0) / 6), s = std::sin(std::acos(-1.0) / 6);
    // Pixel centres run from 1 to 2048, so the middle is 2049 / 2 = 1024.5.
    double centre = (kSide + 1) / 2.0;
    // The shift is the centre minus its rotated position, which leaves the centre fixed. Here tx
    // is about 1024.5 - (887.24 - 512.25) = 649.51 and ty about 1024.5 - 1399.49 = -374.99. Both
    // use c, s and centre, so they must stay declared after them.
    double tx = centre - (c * centre - s * centre), ty = centre - (s * centre + c * centre);
};

zoraru::Array RotationTForm() {
    const Rotation30 r;
    // Values are listed column by column, as the host stores matrices. The first column (c, -s,
    // tx) thus yields x' = c * x - s * y + tx for a row vector [x y 1].
    zoraru::Array T = zoraru::MakeNumeric<double>({r.c, -r.s, r.tx, r.s, r.c, r.ty, 0, 0, 1}, {3, 3});
    zoraru::Array tdata = zoraru::MakeStruct({1, 1}, {"T", "Tinv"});
    zoraru::SetField(tdata, 0, "T", std::move(T));
    zoraru::Array s = zoraru::MakeStruct({1, 1}, {"ndims_in", "ndims_out", "forward_fcn", "inverse_fcn", "tdata"});
    zoraru::SetField(s, 0, "ndims_in", zoraru::MakeScalar(2));
    zoraru::SetField(s, 0, "ndims_out", zoraru::MakeScalar(2));
    zoraru::SetField(s, 0, "forward_fcn", zoraru::MakeChar("fwd_affine"));
    zoraru::SetField(s, 0, "inverse_fcn", zoraru::MakeChar("inv_affine"));
    // tdata is moved from here, so its own fields have to be set before this line.
    zoraru::SetField(s, 0, "tdata", std::move(tdata));
    return s;
}

template <class T>
void RunImTransform(benchmark::State& state, unsigned planes, const char* kernel) {
    LoadOnce();
    SetThreads(1);
    std::vector<unsigned> dims = {kSide, kSide};
    // A single plane stays a two-dimensional array; the third dimension is added only when there
    // is more than one.
    if (planes > 1) dims.push_back(planes);
    zoraru::Array image = zoraru::MakeNumeric<T>(Pattern<T>(planes), dims);
    zoraru::Array tform = RotationTForm(), interp = zoraru::MakeChar(kernel);
    zoraru::Array xName = zoraru::MakeChar("XData"), yName = zoraru::MakeChar("YData"),
                  sizeName = zoraru::MakeChar("Size");
    // One range serves both axes. From 1 to 2048 over 2048 samples the spacing is 2047 / 2047 = 1,
    // so the output grid has the pitch of the input pixels.
    zoraru::Array range = zoraru::MakeNumeric<double>({1, double(kSide)}, {1, 2}),
                  size = zoraru::MakeNumeric<double>({double(kSide), double(kSide)}, {1, 2});
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImTransformMex", 1,
                                        {image.get(), tform.get(), interp.get(), xName.get(), range.get(),
                                         yName.get(), range.get(), sizeName.get(), size.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
}

void BM_ImTransformRotate30Uint8Linear(benchmark::State& state) { RunImTransform<std::uint8_t>(state, 1, "linear"); }
BENCHMARK(BM_ImTransformRotate30Uint8Linear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImTransformRotate30Uint8Cubic(benchmark::State& state) { RunImTransform<std::uint8_t>(state, 1, "cubic"); }
BENCHMARK(BM_ImTransformRotate30Uint8Cubic)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImTransformRotate30Single3Linear(benchmark::State& state) { RunImTransform<float>(state, 3, "linear"); }
BENCHMARK(BM_ImTransformRotate30Single3Linear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rotation through the pixel layer: forward coefficients in zero-based pixels.
void BM_IppWarpAffine8uLinear(benchmark::State& state) {
    // The loop calls no entry point, but SetThreads does, so the library has to be loaded first.
    LoadOnce();
    SetThreads(1);
    const Rotation30 r;
    const std::vector<Ipp8u> src = Pattern<Ipp8u>(1);
    std::vector<Ipp8u> dst(src.size());
    // Putting x = x0 + 1 into the 1-based formula and subtracting 1 from the result gives the
    // offset c - s + tx - 1, about 648.87; the second row gives s + c + ty - 1, about -374.63. The
    // zero-based centre 1023.5 still maps to itself.
    const double coeffs[2][3] = {{r.c, -r.s, r.c - r.s + r.tx - 1}, {r.s, r.c, r.s + r.c + r.ty - 1}};
    const IppiSize size = {static_cast<int>(kSide), static_cast<int>(kSide)};
    const IppiRect roi = {0, 0, static_cast<int>(kSide), static_cast<int>(kSide)};
    for (auto _ : state) {
        const IppStatus s = ippiWarpAffine_8u_C1R(src.data(), size, static_cast<int>(kSide), roi, dst.data(),
                                                  static_cast<int>(kSide), roi, coeffs, IPPI_INTER_LINEAR);
        // Negative status codes are errors and positive ones warnings, so a warning does not stop
        // the run.
        if (s < 0) state.SkipWithError("ippiWarpAffine_8u_C1R failed");
        benchmark::DoNotOptimize(dst.data());
    }
}
BENCHMARK(BM_IppWarpAffine8uLinear)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

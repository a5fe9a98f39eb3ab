// Geometry entry points on a 2048 x 2048 image through the embedded host, each with a
// yardstick in the same run:
//   ImRotateMex 30 degrees linear ("full") on 1 and 4 threads, and a memcpy of its
//     destination's size;
//   ImResizeMex x0.5 linear, and a direct ippiResizeSqrPixel of the same resize;
//   Interp2Mex bilinear on a single image with both maps shifted by 0.37 pixel, and a
//     plain bilinear loop over the same image and maps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ArrayNT.h"
#include "NIPPI/NIppiResize.h"
#include "ipp.h"
#include "zoraru.hpp"

namespace {

// Measures rotation, resizing and interpolation calls against plainer work of similar scale.
// Inputs and reference buffers are built before the timing loops, so what is timed is the call or
// the reference kernel. Pattern supplies the pixels of the image benchmarks, and ShiftedGrid gives
// both interpolation benchmarks identical data and maps. The entry point benchmarks run LoadOnce
// before any call, and the thread count set through SetThreads outlives the benchmark that set it.
constexpr unsigned kSide = 2048;

// The benchmark library may enter a body several times while it settles the iteration count; the
// static flag keeps the library from being loaded at each entry.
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
std::vector<T> Pattern() {
    std::vector<T> v(std::size_t(kSide) * kSide);
    for (unsigned y = 0; y < kSide; ++y)
        for (unsigned x = 0; x < kSide; ++x) v[x + y * kSide] = static_cast<T>((x * 7 + y * 13 + (x ^ y)) & 255);
    return v;
}

void BM_ImRotate30Linear(benchmark::State& state) {
    LoadOnce();
    SetThreads(static_cast<int>(state.range(0)));
    zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(Pattern<std::uint8_t>(), {kSide, kSide});
    zoraru::Array angle = zoraru::MakeScalar(30), linear = zoraru::MakeChar("linear");
    for (auto _ : state) {
        // The Result dies at the end of the iteration, so its release is timed along with the
        // call.
        zoraru::Result r = zoraru::Call("ImRotateMex", 1, {image.get(), angle.get(), linear.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
    // Later benchmarks in the same process therefore start with one thread.
    SetThreads(1);
}
// Wall time is the measure here because the processor time of the calling thread would leave out
// work done by pool threads.
BENCHMARK(BM_ImRotate30Linear)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy of the rotated output's size (2833 x 2833 bytes: the loose size at 30 degrees).
void BM_MemcpyRotatedSize(benchmark::State& state) {
    const std::size_t n = std::size_t(2833) * 2833;
    // Filling both vectors touches their memory before timing, so the loop measures copying and
    // not first-touch page faults.
    std::vector<std::uint8_t> a(n, 1), b(n, 0);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), n);
        benchmark::DoNotOptimize(b.data());
    }
}
BENCHMARK(BM_MemcpyRotatedSize)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImResizeHalfLinear(benchmark::State& state) {
    LoadOnce();
    zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(Pattern<std::uint8_t>(), {kSide, kSide});
    zoraru::Array scale = zoraru::MakeScalar(0.5);
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImResizeMex", 1, {image.get(), scale.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
}
BENCHMARK(BM_ImResizeHalfLinear)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectResizeSqrPixelHalf(benchmark::State& state) {
    Array2dT<unsigned char> src(Size2d<int>(kSide, kSide), C1);
    const std::vector<std::uint8_t> v = Pattern<std::uint8_t>();
    // Copying row by row through GetRowData makes no assumption that the rows of src are adjacent
    // in memory.
    for (unsigned y = 0; y < kSide; ++y) std::memcpy(src.GetRowData(y), v.data() + y * kSide, kSide);
    Array2dT<unsigned char> dst(Size2d<int>(kSide / 2, kSide / 2), C1);
    int bytes = 0;
    // The work buffer size depends on both regions, the channel count and the interpolation mode,
    // so these must agree with the resize call below.
    ippiResizeGetBufSize(src.GetRoi(), dst.GetRoi(), 1, IPPI_INTER_LINEAR, &bytes);
    CVector2<unsigned char> buffer(bytes);
    for (auto _ : state) {
        ippiResizeSqrPixel(src, dst, 0.5, 0.5, 0.0, 0.0, IPPI_INTER_LINEAR, buffer);
        benchmark::DoNotOptimize(dst.GetData());
    }
}
BENCHMARK(BM_DirectResizeSqrPixelHalf)->Unit(benchmark::kMillisecond)->UseRealTime();

struct ShiftedGrid {
    std::vector<float> image, X, Y;
    // X and Y take their size from image, which works because image is declared, and so
    // initialised, first.
    ShiftedGrid() : image(Pattern<float>()), X(image.size()), Y(image.size()) {
        for (unsigned c = 0; c < kSide; ++c)
            for (unsigned r = 0; r < kSide; ++r) {
                // Maps are 1-based, X holding columns and Y rows: element (0, 0) asks for about
                // (1.37, 1.37). The last column asks for about 2048.37, just past the image, so
                // the border case is exercised too.
                X[r + c * kSide] = float(c + 1) + 0.37f;
                Y[r + c * kSide] = float(r + 1) + 0.37f;
            }
    }
};

void BM_Interp2BilinearSingle(benchmark::State& state) {
    LoadOnce();
    const ShiftedGrid g;
    zoraru::Array image = zoraru::MakeNumeric<float>(g.image, {kSide, kSide});
    zoraru::Array X = zoraru::MakeNumeric<float>(g.X, {kSide, kSide}), Y = zoraru::MakeNumeric<float>(g.Y, {kSide, kSide});
    zoraru::Array linear = zoraru::MakeChar("linear");
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("Interp2Mex", 1, {image.get(), X.get(), Y.get(), linear.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
}
BENCHMARK(BM_Interp2BilinearSingle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plain loop: 1-based maps, fill 0 outside, into a fresh output as the entry point does.
void BM_NaiveBilinearLoop(benchmark::State& state) {
    const ShiftedGrid g;
    const int n = int(kSide);
    for (auto _ : state) {
        std::vector<float> out(g.image.size());
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const std::size_t i = std::size_t(r) + std::size_t(c) * n;
                const float x = g.Y[i] - 1.0f, y = g.X[i] - 1.0f;  // x along rows, y along columns
                // floor, unlike a plain cast, rounds negative coordinates down: -0.25 gives cell
                // -1 with fraction 0.75, not cell 0 with a negative fraction.
                const float fx0 = std::floor(x), fy0 = std::floor(y);
                const int u = int(fx0), v = int(fy0);
                // Cells -1 and n - 1 are kept because one of their two neighbours is still inside
                // the image. At x = 2047.37, u is 2047 and passes.
                if (u < -1 || u > n - 1 || v < -1 || v > n - 1) {
                    out[i] = 0.0f;
                    continue;
                }
                const float fx = x - fx0, fy = y - fy0;
                // Neighbours outside the image read as 0, so border samples fade towards the fill
                // value instead of reading past the vector.
                auto p = [&](int a, int b) {
                    return (a < 0 || b < 0 || a >= n || b >= n) ? 0.0f : g.image[std::size_t(a) + std::size_t(b) * n];
                };
                // Blends along x first, then along y. With both fractions near 0.37 the four
                // weights are about 0.397, 0.233, 0.233 and 0.137, which add up to 1.
                out[i] = (1 - fy) * (p(u, v) * (1 - fx) + p(u + 1, v) * fx) + fy * (p(u, v + 1) * (1 - fx) + p(u + 1, v + 1) * fx);
            }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_NaiveBilinearLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

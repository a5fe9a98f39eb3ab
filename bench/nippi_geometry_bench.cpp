// Geometric transforms on a 2048 x 2048 image, 8-bit and float: resize by 0.5 and
// 1.7 (linear, cubic), rotation by 30 degrees about the centre (linear), and a
// memcpy of each destination's size as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ArrayNT.h"
#include "NIPPI/NIppiResize.h"
#include "NIPPI/NIppiWarp.h"
#include "ipp.h"

namespace {

// Times the resize and rotation wrappers on a synthetic single-channel image and sets them beside
// a plain copy. Both transforms build their images and make one untimed call before the loop, so
// the loop covers the transform alone. Factors travel as integer tenths because benchmark
// arguments are integers. Throughput counts destination bytes, which makes a resize row comparable
// with the memcpy row of the same factor and sample type.
constexpr int kSide = 2048;

template <class T>
Array2dT<T> Source() {
    Array2dT<T> a(Size2d<int>(kSide, kSide), C1);
    for (int y = 0; y < kSide; ++y) {
        T* row = a.GetRowData(y);
        // The mask keeps samples in 0..255, so both sample types hold the same values: x = 3, y =
        // 1 gives 21 + 13 + 2 = 36.
        for (int x = 0; x < kSide; ++x) row[x] = static_cast<T>((x * 7 + y * 13 + (x ^ y)) & 255);
    }
    return a;
}

// The cast truncates: 0.5 gives 1024, and 1.7 gives 3481 from 3481.6. The memcpy run takes its
// side from here too, so the areas agree.
int Scaled(double factor) { return static_cast<int>(kSide * factor); }

template <class T>
void BM_Resize(benchmark::State& state) {
    const double factor = state.range(0) / 10.0;
    const int code = static_cast<int>(state.range(1));
    const Array2dT<T> src = Source<T>();
    Array2dT<T> dst(Size2d<int>(Scaled(factor), Scaled(factor)), C1);
    CVector2<unsigned char> buffer;
    int bytes = 0;
    // The work buffer is sized for these two regions and this interpolation code, then reused by
    // each call, which keeps its allocation out of the timing.
    ippiResizeGetBufSize(src.GetRoi(), dst.GetRoi(), 1, code, &bytes);
    buffer.Resize(bytes);
    // One untimed call: the first touch of a fresh destination costs page faults.
    ippiResizeSqrPixel(src, dst, factor, factor, 0.0, 0.0, code, buffer);
    for (auto _ : state) {
        const IppStatus st = ippiResizeSqrPixel(src, dst, factor, factor, 0.0, 0.0, code, buffer);
        if (st != ippStsNoErr) state.SkipWithError("resize failed");
        benchmark::DoNotOptimize(dst.GetData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(dst.GetWidth()) * dst.GetHeight() * sizeof(T));
}

template <class T>
void BM_Rotate30(benchmark::State& state) {
    const Array2dT<T> src = Source<T>();
    Array2dT<T> dst(Size2d<int>(kSide, kSide), C1);
    double xs = 0, ys = 0;
    // The centre of pixels 0 to 2047 is 1023.5, between two pixels; the shifts make the rotation
    // turn about that point instead of the origin.
    ippiGetRotateShift((kSide - 1) / 2.0, (kSide - 1) / 2.0, 30.0, &xs, &ys);
    ippiRotate(src, dst, 30.0, xs, ys, IPPI_INTER_LINEAR);  // untimed first touch
    for (auto _ : state) {
        const IppStatus st = ippiRotate(src, dst, 30.0, xs, ys, IPPI_INTER_LINEAR);
        if (st != ippStsNoErr) state.SkipWithError("rotate failed");
        benchmark::DoNotOptimize(dst.GetData());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSide) * kSide * sizeof(T));
}

// memcpy of a destination of the given factor (range 0 in tenths).
template <class T>
void BM_MemcpyDst(benchmark::State& state) {
    const int side = Scaled(state.range(0) / 10.0);
    const std::size_t bytes = static_cast<std::size_t>(side) * side * sizeof(T);
    // Filling both vectors here touches their pages before timing starts.
    std::vector<unsigned char> a(bytes, 1), b(bytes);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void ResizeArgs(benchmark::internal::Benchmark* b) {
    b->ArgNames({"factor_x10", "interp"});
    for (int f : {5, 17})
        for (int code : {IPPI_INTER_LINEAR, IPPI_INTER_CUBIC}) b->Args({f, code});
    b->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Resize, unsigned char)->Apply(ResizeArgs);
BENCHMARK_TEMPLATE(BM_Resize, float)->Apply(ResizeArgs);
BENCHMARK_TEMPLATE(BM_Rotate30, unsigned char)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Rotate30, float)->Unit(benchmark::kMicrosecond);
// Argument 10 copies 2048 x 2048 samples, the size of the rotation's destination.
BENCHMARK_TEMPLATE(BM_MemcpyDst, unsigned char)->ArgName("factor_x10")->Arg(5)->Arg(10)->Arg(17)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_MemcpyDst, float)->ArgName("factor_x10")->Arg(5)->Arg(10)->Arg(17)->Unit(benchmark::kMicrosecond);

// Neighbourhood filters on a 2048 x 2048 image: the box filter, the 8-bit median and
// the 8-bit erosion by a full rectangle at 3 x 3 and 21 x 21 (the fast methods keep
// the larger mask within a small factor of the smaller one), and the general 5 x 5
// float filter next to 25 image additions of the same size.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "ipp.h"

namespace {

constexpr int kSide = 2048;
constexpr int kMargin = 10;  // room for a 21 x 21 window around the region

// A region of kSide x kSide pixels with a margin of kMargin on every side, random data.
template <class T>
struct Plane {
    static constexpr int stride = kSide + 2 * kMargin;
    std::vector<T> mem;
    Plane() : mem(static_cast<std::size_t>(stride) * stride) {
        std::mt19937 gen(1234);
        std::uniform_int_distribution<int> d(0, 255);
        for (T& v : mem) v = static_cast<T>(d(gen));
    }
    T* roi() { return mem.data() + static_cast<std::size_t>(kMargin) * stride + kMargin; }
    int step() const { return stride * static_cast<int>(sizeof(T)); }
};

constexpr IppiSize kRoi{kSide, kSide};

IppiSize Mask(const benchmark::State& state) {
    const int m = static_cast<int>(state.range(0));
    return IppiSize{m, m};
}
IppiPoint Centre(IppiSize m) { return IppiPoint{m.width / 2, m.height / 2}; }

void BoxFilter8u(benchmark::State& state) {
    Plane<Ipp8u> src, dst;
    const IppiSize m = Mask(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ippiFilterBox_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), kRoi, m, Centre(m)));
}
BENCHMARK(BoxFilter8u)->Arg(3)->Arg(21)->Unit(benchmark::kMillisecond);

void Median8u(benchmark::State& state) {
    Plane<Ipp8u> src, dst;
    const IppiSize m = Mask(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ippiFilterMedian_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), kRoi, m, Centre(m)));
}
BENCHMARK(Median8u)->Arg(3)->Arg(21)->Unit(benchmark::kMillisecond);

void ErodeRectangle8u(benchmark::State& state) {
    Plane<Ipp8u> src, dst;
    const IppiSize m = Mask(state);
    const std::vector<Ipp8u> mask(static_cast<std::size_t>(m.width) * m.height, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ippiErode_8u_C1R(src.roi(), src.step(), dst.roi(), dst.step(), kRoi, mask.data(), m, Centre(m)));
}
BENCHMARK(ErodeRectangle8u)->Arg(3)->Arg(21)->Unit(benchmark::kMillisecond);

void Filter32f5x5(benchmark::State& state) {
    Plane<Ipp32f> src, dst;
    std::vector<Ipp32f> kernel(25);
    for (int i = 0; i < 25; ++i) kernel[i] = 0.01f * static_cast<float>(i + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(ippiFilter_32f_C1R(src.roi(), src.step(), dst.roi(), dst.step(), kRoi, kernel.data(),
                                                    IppiSize{5, 5}, IppiPoint{2, 2}));
}
BENCHMARK(Filter32f5x5)->Unit(benchmark::kMillisecond);

// The reference of the 5 x 5 filter: 25 additions of two images into a third.
void Add32fTimes25(benchmark::State& state) {
    Plane<Ipp32f> a, b, dst;
    for (auto _ : state)
        for (int i = 0; i < 25; ++i)
            benchmark::DoNotOptimize(ippiAdd_32f_C1R(a.roi(), a.step(), b.roi(), b.step(), dst.roi(), dst.step(), kRoi));
}
BENCHMARK(Add32fTimes25)->Unit(benchmark::kMillisecond);

}  // namespace

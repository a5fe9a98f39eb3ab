// MedianFilterMex (3 x 3 and 15 x 15) and OrdFilter2Mex (9 x 9, order 41) through the
// embedded host on a 2048 x 2048 uint8 image, each against a direct selection of every
// window (std::nth_element over a gathered copy, one thread, the image bordered by
// zeros beforehand so the reference does no border work). Every iteration runs both;
// the counter "ratio" is entry point time / selection time (below 1: the entry point
// is faster), with the pool as it stands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr int kNhoodSide = 2048;

void NhoodLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

// Selection of position k of every k x k window of a zero-bordered copy.
void NhoodSelectAll(const std::vector<std::uint8_t>& bordered, int w, int k, int order, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> win(static_cast<std::size_t>(k) * k);
    for (int y = 0; y < kNhoodSide; ++y)
        for (int x = 0; x < kNhoodSide; ++x) {
            std::size_t n = 0;
            for (int j = 0; j < k; ++j) {
                const std::uint8_t* row = bordered.data() + static_cast<std::size_t>(y + j) * w + x;
                for (int i = 0; i < k; ++i) win[n++] = row[i];
            }
            std::nth_element(win.begin(), win.begin() + order, win.end());
            out[static_cast<std::size_t>(y) * kNhoodSide + x] = win[order];
        }
}

void NhoodVsSelection(benchmark::State& state, bool median, int k) {
    NhoodLoadOnce();
    std::vector<std::uint8_t> image(static_cast<std::size_t>(kNhoodSide) * kNhoodSide);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 24);
    zoraru::Array a = zoraru::MakeNumeric<std::uint8_t>(image, {unsigned(kNhoodSide), unsigned(kNhoodSide)});
    zoraru::Array size = zoraru::MakeNumeric<double>({double(k), double(k)}, {1, 2});
    zoraru::Array order = zoraru::MakeScalar(k * k / 2 + 1);
    zoraru::Array mask = zoraru::MakeNumeric<double>(std::vector<double>(static_cast<std::size_t>(k) * k, 1.0),
                                                     {unsigned(k), unsigned(k)});
    const int r = k / 2, w = kNhoodSide + 2 * r;
    std::vector<std::uint8_t> bordered(static_cast<std::size_t>(w) * w, 0), out(image.size());
    for (int y = 0; y < kNhoodSide; ++y)
        std::copy(image.begin() + static_cast<std::ptrdiff_t>(y) * kNhoodSide,
                  image.begin() + static_cast<std::ptrdiff_t>(y + 1) * kNhoodSide,
                  bordered.begin() + static_cast<std::ptrdiff_t>(y + r) * w + r);
    double entry = 0, selection = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        zoraru::Result res = median ? zoraru::Call("MedianFilterMex", 1, {a.get(), size.get()})
                                    : zoraru::Call("OrdFilter2Mex", 1, {a.get(), order.get(), mask.get()});
        auto t1 = std::chrono::steady_clock::now();
        if (!res.ok()) std::abort();
        NhoodSelectAll(bordered, w, k, k * k / 2, out);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(out.data());
        entry += std::chrono::duration<double>(t1 - t0).count();
        selection += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = entry / selection;
}

void BM_MedianFilter_U8_3(benchmark::State& s) { NhoodVsSelection(s, true, 3); }
void BM_MedianFilter_U8_15(benchmark::State& s) { NhoodVsSelection(s, true, 15); }
void BM_OrdFilter2_U8_9(benchmark::State& s) { NhoodVsSelection(s, false, 9); }

BENCHMARK(BM_MedianFilter_U8_3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_MedianFilter_U8_15)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_OrdFilter2_U8_9)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

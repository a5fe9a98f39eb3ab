// Binary morphology on a 2048 x 2048 image of random blobs, each timed against one
// 3 x 3 erosion of the same image (the platform's ippiErode3x3 on a framed copy) in
// the same iteration; the counter "ratio" is the operation's time over the erosion's.
// Both operations run through the embedded host, result creation included: BwDistMex
// with "euclidean", and BwMorphMex "thin" with a count of 1 and with Inf.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <vector>

#include "ipp.h"
#include "zoraru.hpp"

namespace {

constexpr int kBlobSide = 2048;

void BlobLoadOnce() {
    static bool loaded = false;
    if (!loaded) {
        zoraru::Load(KRTI_LIBRARY);
        loaded = true;
    }
}

// Discs of radius 3 to 24 at pseudo-random places, about a third of the area.
const std::vector<bool>& Blobs() {
    static const std::vector<bool> blobs = [] {
        std::vector<bool> v(static_cast<size_t>(kBlobSide) * kBlobSide, false);
        std::uint32_t s = 12345;
        auto next = [&s] { return (s = s * 1664525u + 1013904223u) >> 8; };
        for (int k = 0; k < 3000; ++k) {
            const int cx = static_cast<int>(next() % kBlobSide), cy = static_cast<int>(next() % kBlobSide);
            const int r = 3 + static_cast<int>(next() % 22);
            for (int y = std::max(0, cy - r); y < std::min(kBlobSide, cy + r + 1); ++y)
                for (int x = std::max(0, cx - r); x < std::min(kBlobSide, cx + r + 1); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) v[x + static_cast<size_t>(kBlobSide) * y] = true;
        }
        return v;
    }();
    return blobs;
}

// One 3 x 3 erosion of the blob image (0/1 bytes) on a copy framed by one pixel.
struct BlobErosion {
    int step = kBlobSide + 2;
    std::vector<Ipp8u> framed, out;
    BlobErosion() : framed(static_cast<size_t>(step) * (kBlobSide + 2), 0), out(static_cast<size_t>(kBlobSide) * kBlobSide) {
        const std::vector<bool>& b = Blobs();
        for (int y = 0; y < kBlobSide; ++y)
            for (int x = 0; x < kBlobSide; ++x) framed[(y + 1) * static_cast<size_t>(step) + x + 1] = b[x + static_cast<size_t>(kBlobSide) * y];
    }
    double Run() {
        const auto t0 = std::chrono::steady_clock::now();
        ippiErode3x3_8u_C1R(framed.data() + step + 1, step, out.data(), kBlobSide, IppiSize{kBlobSide, kBlobSide});
        benchmark::DoNotOptimize(out.data());
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_BwDistEuclidean(benchmark::State& state) {
    BlobLoadOnce();
    zoraru::Array image = zoraru::MakeLogical(Blobs(), {kBlobSide, kBlobSide});
    zoraru::Array metric = zoraru::MakeChar("euclidean");
    BlobErosion erosion;
    double op = 0, ref = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        zoraru::Result r = zoraru::Call("BwDistMex", 1, {image.get(), metric.get()});
        op += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        ref += erosion.Run();
    }
    state.counters["op_ms"] = 1e3 * op / static_cast<double>(state.iterations());
    state.counters["erode_ms"] = 1e3 * ref / static_cast<double>(state.iterations());
    state.counters["ratio"] = ref > 0 ? op / ref : 0;
}

void BM_Thin(benchmark::State& state) {
    BlobLoadOnce();
    zoraru::Array image = zoraru::MakeLogical(Blobs(), {kBlobSide, kBlobSide});
    zoraru::Array op = zoraru::MakeChar("thin");
    zoraru::Array count = zoraru::MakeScalar(state.range(0) == 0 ? std::numeric_limits<double>::infinity() : 1.0);
    BlobErosion erosion;
    double t = 0, ref = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        zoraru::Result r = zoraru::Call("BwMorphMex", 1, {op.get(), image.get(), count.get()});
        t += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        ref += erosion.Run();
    }
    state.counters["op_ms"] = 1e3 * t / static_cast<double>(state.iterations());
    state.counters["erode_ms"] = 1e3 * ref / static_cast<double>(state.iterations());
    state.counters["ratio"] = ref > 0 ? t / ref : 0;
}

BENCHMARK(BM_BwDistEuclidean)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
// Argument 1: one "thin" step; 0: an infinite count.
BENCHMARK(BM_Thin)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

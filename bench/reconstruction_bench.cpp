// Reconstruction and labelling of a 2048 x 2048 image of random blobs, each timed
// against one full-image erosion by a 3 x 3 square in the same iteration. Counters:
// "ratio" = operation time / erosion time (lower is better).
//
//   Reconstruct8: grey reconstruction (8 neighbours) of the blobs lowered by 30
//                 under the blobs (the H-maxima marker), uint8
//   Reconstruct4: the same with 4 neighbours
//   Label8:       connected components of the binary blobs, 8 neighbours
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Morphology/BwLabeln.h"
#include "Morphology/ImReconstruct.h"
#include "Morphology/MorphologyN.h"
#include "Strel/SpecialStrel.h"

namespace {

constexpr int kSide = 2048;

CVector2<int> Dims() {
    CVector2<int> d(2);
    d[0] = d[1] = kSide;
    return d;
}

// Blobs: 3000 discs of radius 3 to 24, each a dome rising from 60 to 60 + 4 x radius.
ArrayNT<unsigned char>& Blobs() {
    static ArrayNT<unsigned char> image = [] {
        ArrayNT<unsigned char> a(Dims());
        unsigned char* p = a.GetData();
        for (int k = 0; k < kSide * kSide; ++k) p[k] = 0;
        std::uint32_t s = 12345;
        auto next = [&s] {
            s = s * 1664525u + 1013904223u;
            return s >> 8;
        };
        for (int b = 0; b < 3000; ++b) {
            const int cx = static_cast<int>(next() % kSide), cy = static_cast<int>(next() % kSide);
            const int r = 3 + static_cast<int>(next() % 22);
            for (int y = cy - r; y <= cy + r; ++y)
                for (int x = cx - r; x <= cx + r; ++x) {
                    if (x < 0 || y < 0 || x >= kSide || y >= kSide) continue;
                    const double d = std::sqrt(double(x - cx) * (x - cx) + double(y - cy) * (y - cy));
                    if (d > r) continue;
                    const int v = 60 + static_cast<int>(4 * (r - d));
                    unsigned char& e = p[x + static_cast<long>(y) * kSide];
                    if (v > e) e = static_cast<unsigned char>(v > 255 ? 255 : v);
                }
        }
        return a;
    }();
    return image;
}

template <class Op>
void AgainstErosion(benchmark::State& state, Op&& op) {
    ArrayNT<unsigned char>& src = Blobs();
    ArrayNT<unsigned char> eroded(Dims());
    const CStrel square = SquareStrel(3);
    const MorphPadding<unsigned char> identity(5, 0, false);
    double opTime = 0, erodeTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        op();
        auto t1 = std::chrono::steady_clock::now();
        ErodeN(src, eroded, square, identity, false);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(eroded.GetData());
        opTime += std::chrono::duration<double>(t1 - t0).count();
        erodeTime += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["op_ms"] = 1e3 * opTime / static_cast<double>(state.iterations());
    state.counters["erode_ms"] = 1e3 * erodeTime / static_cast<double>(state.iterations());
    state.counters["ratio"] = erodeTime > 0 ? opTime / erodeTime : 0;
}

void Reconstruct(benchmark::State& state, int code) {
    ArrayNT<unsigned char>& mask = Blobs();
    ArrayNT<unsigned char> marker(Dims()), dst(Dims());
    for (int k = 0; k < kSide * kSide; ++k) {
        const int v = mask.GetData()[k] - 30;
        marker.GetData()[k] = static_cast<unsigned char>(v < 0 ? 0 : v);
    }
    const CConnectivity conn(code, 2);
    AgainstErosion(state, [&] {
        ImReconstruct(marker, mask, dst, conn);
        benchmark::DoNotOptimize(dst.GetData());
    });
}

void BM_Reconstruct8(benchmark::State& state) { Reconstruct(state, 8); }
void BM_Reconstruct4(benchmark::State& state) { Reconstruct(state, 4); }

void BM_Label8(benchmark::State& state) {
    ArrayNT<unsigned char>& blobs = Blobs();
    ArrayNT<int> labels(Dims());
    const CConnectivity conn(8, 2);
    AgainstErosion(state, [&] {
        benchmark::DoNotOptimize(BwLabeln(blobs, labels, conn));
    });
}

BENCHMARK(BM_Reconstruct8)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Reconstruct4)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Label8)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

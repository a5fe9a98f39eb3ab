// Grey dilation of a 2048 x 2048 uint8 image by decomposed structuring elements
// (a disk of radius 10 with four directions, a 21 x 21 square) through DilateN,
// against a direct maximum over every member of the whole element on a padded copy
// (one offset list, one pass). Each benchmark runs both in every iteration and
// reports the ratio direct / engine as the counter "speedup".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Morphology/MorphologyN.h"
#include "Strel/SpecialStrel.h"

namespace {

constexpr int kSide = 2048;

ArrayNT<unsigned char>& Image() {
    static ArrayNT<unsigned char> image = [] {
        CVector2<int> d(2);
        d[0] = d[1] = kSide;
        ArrayNT<unsigned char> a(d);
        for (int k = 0; k < kSide * kSide; ++k) a.GetData()[k] = static_cast<unsigned char>((k * 2654435761u) >> 24);
        return a;
    }();
    return image;
}

// The whole element of a decomposition as member offsets (rows, columns).
std::vector<std::pair<int, int>> Members(CStrel strel) {
    if (strel.nhood.GetNumEl() == 0) strel.ComputeNhood();
    const int m = strel.nhood.GetDim(0), n = strel.nhood.GetDim(1);
    std::vector<std::pair<int, int>> cells;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < m; ++i)
            if (strel.nhood.GetData()[i + j * m]) cells.push_back({i - (m - 1) / 2, j - (n - 1) / 2});
    return cells;
}

// Direct dilation: maximum over the members on a copy padded with 0.
void Direct(const std::vector<unsigned char>& padded, int pad, const std::vector<int>& offsets,
            std::vector<unsigned char>& out) {
    const int w = kSide + 2 * pad;
    for (int y = 0; y < kSide; ++y) {
        const unsigned char* row = padded.data() + static_cast<long>(y + pad) * w + pad;
        unsigned char* o = out.data() + static_cast<long>(y) * kSide;
        for (int x = 0; x < kSide; ++x) {
            unsigned char v = 0;
            for (int off : offsets) v = std::max(v, row[x + off]);
            o[x] = v;
        }
    }
}

void Compare(benchmark::State& state, const CStrel& strel) {
    ArrayNT<unsigned char>& src = Image();
    CVector2<int> d(2);
    d[0] = d[1] = kSide;
    ArrayNT<unsigned char> dst(d);
    const std::vector<std::pair<int, int>> cells = Members(strel);
    int pad = 0;
    for (const auto& c : cells) pad = std::max({pad, std::abs(c.first), std::abs(c.second)});
    const int w = kSide + 2 * pad;
    std::vector<unsigned char> padded(static_cast<size_t>(w) * w, 0), out(static_cast<size_t>(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        std::copy(src.GetData() + static_cast<long>(y) * kSide, src.GetData() + static_cast<long>(y + 1) * kSide,
                  padded.begin() + static_cast<long>(y + pad) * w + pad);
    std::vector<int> offsets;
    for (const auto& c : cells) offsets.push_back(c.first + c.second * w);  // first dimension fastest

    const MorphPadding<unsigned char> identity(5, 0, false);
    double engine = 0, direct = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        DilateN(src, dst, strel, identity, true);
        auto t1 = std::chrono::steady_clock::now();
        Direct(padded, pad, offsets, out);
        auto t2 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dst.GetData());
        benchmark::DoNotOptimize(out.data());
        engine += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["engine_ms"] = 1e3 * engine / static_cast<double>(state.iterations());
    state.counters["direct_ms"] = 1e3 * direct / static_cast<double>(state.iterations());
    state.counters["speedup"] = engine > 0 ? direct / engine : 0;
    state.counters["members"] = static_cast<double>(cells.size());
}

void BM_DilateDiskR10N4(benchmark::State& state) { Compare(state, DiskStrel(10, 4)); }
void BM_DilateSquare21(benchmark::State& state) { Compare(state, SquareStrel(21)); }

BENCHMARK(BM_DilateDiskR10N4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DilateSquare21)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// Indexed colour and intensity mapping through the embedded host, on a 2048 x 2048 x 3
// uint8 image. RGB2IndMex onto a 256-row colour map with "nodither" and with "dither"
// against a direct nearest-colour search in the same run (every map row, squared
// distance, one thread): the ratios RGB2Ind / Nearest are the figures to read. RGB2Ind
// with Levels 256 (quantisation and dithering), ImAdjustMex on a uint16 image and GammaMex
// on a double image are reported beside a memcpy of the input.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zoraru.hpp"

namespace {

// Times entry points of a loaded library through the zoraru host, next to two plain C++
// references: a memcpy and a brute-force nearest-colour search. The RGB image and the colour map
// come from deterministic generators, so the library's map cases and the direct search work on
// identical data. Each library case loads the library first, builds its input arrays once, and
// then repeats only CallOrAbort inside the timed loop.
constexpr unsigned kSide = 2048;
constexpr std::size_t kPixels = static_cast<std::size_t>(kSide) * kSide;

// The static initialiser runs Load on the first call only, so every library case can call this
// without caring which case runs first.
void IndexedLoadOnce() {
    static const bool loaded = [] {
        zoraru::Load(KRTI_LIBRARY);
        return true;
    }();
    (void)loaded;
}

// Built once and kept for the process, so the references and the library cases share the same
// pixels. The layout is planar and column-major: pixel i has its three samples at i, i + kPixels
// and i + 2 * kPixels.
const std::vector<std::uint8_t>& RgbValues() {
    static const std::vector<std::uint8_t> v = [] {
        std::vector<std::uint8_t> s(3 * kPixels);
        std::uint32_t x = 12345;
        for (std::size_t i = 0; i < kPixels; ++i) {
            const std::size_t col = i / kSide, row = i % kSide;
            x = x * 1664525u + 1013904223u;
            // The top bits of the generator supply the noise (0 to 7 here, 0 to 3 in the third
            // plane), because the low bits of such a generator repeat with short periods.
            s[i] = static_cast<std::uint8_t>((row * 255) / kSide + (x >> 29));
            s[i + kPixels] = static_cast<std::uint8_t>((col * 255) / kSide);
            s[i + 2 * kPixels] = static_cast<std::uint8_t>(((row + col) * 127) / kSide + (x >> 30));
        }
        return s;
    }();
    return v;
}

// A 256-row map: a 8 x 8 x 4 grid of colours.
std::vector<double> MapValues() {
    std::vector<double> m(256 * 3);
    for (int i = 0; i < 256; ++i) {
        // Columns are stored one after another, 256 values each. Row 77 gives 77 % 8 = 5, (77 / 8)
        // % 8 = 1 and 77 / 64 = 1, hence the colour (5/7, 1/7, 1/3).
        m[i] = (i % 8) / 7.0;
        m[i + 256] = ((i / 8) % 8) / 7.0;
        m[i + 512] = (i / 64) / 3.0;
    }
    return m;
}

// nlhs must be at least 1, since the first output is read. A failed call ends the whole run, so an
// error return can't be reported as a fast time.
void CallOrAbort(const char* name, std::vector<const mxArray*> inputs, int nlhs = 1) {
    zoraru::Result r = zoraru::Call(name, nlhs, inputs);
    if (!r.ok()) std::abort();
    benchmark::DoNotOptimize(r.outputs[0].get());
}

void BM_Memcpy12MiB(benchmark::State& state) {
    const std::vector<std::uint8_t>& a = RgbValues();
    std::vector<std::uint8_t> b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy12MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NearestColourDirect(benchmark::State& state) {
    const std::vector<std::uint8_t>& px = RgbValues();
    const std::vector<double> map = MapValues();
    std::vector<int> r(256), g(256), b(256);
    for (int k = 0; k < 256; ++k) {
        // Brings the map from 0..1 to the image's 0..255 scale, rounding to nearest: 1/7 becomes
        // 36.43 and is stored as 36. This happens before timing and keeps the search in integers.
        r[k] = static_cast<int>(map[k] * 255 + 0.5);
        g[k] = static_cast<int>(map[k + 256] * 255 + 0.5);
        b[k] = static_cast<int>(map[k + 512] * 255 + 0.5);
    }
    std::vector<std::uint8_t> labels(kPixels);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kPixels; ++i) {
            const int pr = px[i], pg = px[i + kPixels], pb = px[i + 2 * kPixels];
            // The start value exceeds any possible distance (3 * 255 * 255 = 195075), so row 0 is
            // always accepted first. The strict comparison below keeps the lowest row on a tie.
            int best = 0, bestDistance = 1 << 30;
            for (int k = 0; k < 256; ++k) {
                const int dr = pr - r[k], dg = pg - g[k], db = pb - b[k];
                const int d = dr * dr + dg * dg + db * db;
                if (d < bestDistance) {
                    bestDistance = d;
                    best = k;
                }
            }
            labels[i] = static_cast<std::uint8_t>(best);
        }
        benchmark::DoNotOptimize(labels.data());
    }
}
BENCHMARK(BM_NearestColourDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// Both dithering cases share this body and differ only in the option word, so their times compare
// directly.
void RGB2IndOnMap(benchmark::State& state, const char* option) {
    IndexedLoadOnce();
    zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(RgbValues(), {kSide, kSide, 3});
    zoraru::Array map = zoraru::MakeNumeric<double>(MapValues(), {256, 3});
    zoraru::Array word = zoraru::MakeChar(option);
    for (auto _ : state) CallOrAbort("RGB2IndMex", {image.get(), map.get(), word.get()});
}
void BM_RGB2IndNoDither(benchmark::State& state) { RGB2IndOnMap(state, "nodither"); }
void BM_RGB2IndDither(benchmark::State& state) { RGB2IndOnMap(state, "dither"); }
BENCHMARK(BM_RGB2IndNoDither)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RGB2IndDither)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RGB2IndLevels256(benchmark::State& state) {
    IndexedLoadOnce();
    zoraru::Array image = zoraru::MakeNumeric<std::uint8_t>(RgbValues(), {kSide, kSide, 3});
    // A scalar takes the place of the map here, and no option word is passed.
    zoraru::Array levels = zoraru::MakeScalar(256);
    for (auto _ : state) CallOrAbort("RGB2IndMex", {image.get(), levels.get()});
}
BENCHMARK(BM_RGB2IndLevels256)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImAdjustUint16(benchmark::State& state) {
    IndexedLoadOnce();
    std::vector<std::uint16_t> v(kPixels);
    // The cast keeps the low 16 bits. As 40503 is odd, each run of 65536 pixels holds every uint16
    // value exactly once.
    for (std::size_t i = 0; i < kPixels; ++i) v[i] = static_cast<std::uint16_t>(i * 40503u);
    zoraru::Array image = zoraru::MakeNumeric<std::uint16_t>(v, {kSide, kSide});
    zoraru::Array in = zoraru::MakeNumeric<double>({0.1, 0.9}, {1, 2}), out = zoraru::MakeNumeric<double>({0, 1}, {1, 2});
    zoraru::Array gamma = zoraru::MakeScalar(0.8);
    for (auto _ : state) CallOrAbort("ImAdjustMex", {image.get(), in.get(), out.get(), gamma.get()});
}
BENCHMARK(BM_ImAdjustUint16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GammaDouble(benchmark::State& state) {
    IndexedLoadOnce();
    std::vector<double> v(kPixels);
    // Dividing by 999 makes the ramp reach both 0.0 and 1.0 exactly.
    for (std::size_t i = 0; i < kPixels; ++i) v[i] = static_cast<double>(i % 1000) / 999.0;
    zoraru::Array image = zoraru::MakeNumeric<double>(v, {kSide, kSide});
    zoraru::Array fwd = zoraru::MakeChar("Fwd");
    for (auto _ : state) CallOrAbort("GammaMex", {fwd.get(), image.get()});
}
BENCHMARK(BM_GammaDouble)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

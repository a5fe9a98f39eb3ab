// Colour-space conversion of a 2048 x 2048 x 3 uint8 image through the embedded host, on
// 4 threads, with ratios read within one run:
//   RGB2Lab (ColorSpaceTransMex) against a memcpy of the image (12 MiB);
//   ApplyCFormMex with the srgb2lab form against a direct single-thread loop (IEC
//   61966-2-1 decoding by std::pow, the colorant matrix, std::cbrt, 8-bit Lab);
//   ApplyCFormMex with cmyk2srgb on a 2048 x 2048 x 4 uint8 image, reported.
// KRT_BENCH_THREADS sets another pool size (1: the cost of the work itself, which a
// loaded machine does not blur).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr unsigned kSide = 2048;
constexpr std::size_t kPixels = std::size_t(kSide) * kSide;

// Inputs and conversion forms shared by the rows below. Making them here keeps image filling and
// form creation out of the timed loops.
struct ColourFormsHost {
    zoraru::Array rgb, cmyk, srgb2lab, cmyk2srgb, name;
    ColourFormsHost() {
        zoraru::Load(KRTI_LIBRARY);
        const char* threads = std::getenv("KRT_BENCH_THREADS");  // 4 unless set
        zoraru::Array four = zoraru::MakeScalar(threads ? std::atof(threads) : 4.0);
        zoraru::Call("SetThreadsMex", 1, {four.get()});
        std::vector<std::uint8_t> v(kPixels * 3), c(kPixels * 4);
        // 7 * 2048 is a multiple of 256, so i * 7 alone would give identical columns and planes; i
        // / 4093 shifts the pattern by one every 4093 samples.
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>((i * 7 + i / 4093) % 256);
        for (std::size_t i = 0; i < c.size(); ++i) c[i] = static_cast<std::uint8_t>((i * 13 + i / 4091) % 256);
        rgb = zoraru::MakeNumeric<std::uint8_t>(v, {kSide, kSide, 3});
        cmyk = zoraru::MakeNumeric<std::uint8_t>(c, {kSide, kSide, 4});
        zoraru::Array a = zoraru::MakeChar("srgb2lab"), b = zoraru::MakeChar("cmyk2srgb");
        // Moved out of the temporary Result, which is destroyed at the end of the statement, so
        // the form stays with this object.
        srgb2lab = std::move(zoraru::Call("MakeCFormMex", 1, {a.get()}).outputs[0]);
        cmyk2srgb = std::move(zoraru::Call("MakeCFormMex", 1, {b.get()}).outputs[0]);
        name = zoraru::MakeChar("RGB2Lab");
    }
};

// The first call runs the constructor, pool size included. Each benchmark calls this before its
// loop, so whichever runs first does not time the set-up.
ColourFormsHost& Host() {
    static ColourFormsHost host;
    return host;
}

void ColourFormsMemcpy(benchmark::State& state) {
    const std::uint8_t* s = static_cast<const std::uint8_t*>(_mx2qv_GetPr(Host().rgb.get()));
    // The fill writes the whole buffer before timing, so the copy does not pay for first-touch
    // page faults.
    std::vector<std::uint8_t> d(kPixels * 3, 1);
    for (auto _ : state) {
        std::memcpy(d.data(), s, d.size());
        benchmark::ClobberMemory();
    }
}

void ColourFormsRGB2Lab(benchmark::State& state) {
    ColourFormsHost& h = Host();
    // The Result lives for one iteration, so creating and releasing the output image are part of
    // the time.
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ColorSpaceTransMex", 1, {h.name.get(), h.rgb.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
    }
}

void ColourFormsApplySrgb2Lab(benchmark::State& state) {
    ColourFormsHost& h = Host();
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ApplyCFormMex", 1, {h.rgb.get(), h.srgb2lab.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
    }
}

// The same conversion written directly, one thread.
void ColourFormsDirectLoop(benchmark::State& state) {
    const std::uint8_t* s = static_cast<const std::uint8_t*>(_mx2qv_GetPr(Host().rgb.get()));
    std::vector<std::uint8_t> d(kPixels * 3);
    // Row-major, RGB to XYZ. Each row sums to nearly its entry in w, so white (255, 255, 255)
    // gives ratios close to 1 and is stored as 255, 128, 128.
    const double m[9] = {0.436065673828125, 0.385147094726563, 0.14306640625, 0.222488403320313, 0.716873168945313,
                         0.06060791015625,  0.013916015625,    0.097076416015625, 0.714096069335938};
    const double w[3] = {0.964202880859375, 1.0, 0.82489013671875};
    // The two branches meet at the threshold: both give 6/29, about 0.2069.
    auto f = [](double t) { return t > 216.0 / 24389.0 ? std::cbrt(t) : t * (24389.0 / 3132.0) + 4.0 / 29.0; };
    // Clamping comes before the cast because converting an out-of-range double to uint8 is
    // undefined.
    auto clamp8 = [](double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::nearbyint(v)); };
    for (auto _ : state) {
        for (std::size_t i = 0; i < kPixels; ++i) {
            double lin[3];
            for (int k = 0; k < 3; ++k) {
                // Samples are planar: channel k of pixel i lies k * kPixels further on.
                const double v = s[k * kPixels + i] / 255.0;
                // Bytes 0 to 10 take the linear branch (10 / 255 = 0.0392); 11 (0.0431) is the
                // first to need std::pow.
                lin[k] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            }
            double fx[3];
            for (int r = 0; r < 3; ++r) fx[r] = f((m[3 * r] * lin[0] + m[3 * r + 1] * lin[1] + m[3 * r + 2] * lin[2]) / w[r]);
            // L runs from 0 to 100, so 2.55 stretches it over the byte; a and b are stored offset
            // by 128.
            d[i] = clamp8((116 * fx[1] - 16) * 2.55);
            d[kPixels + i] = clamp8(500 * (fx[0] - fx[1]) + 128);
            d[2 * kPixels + i] = clamp8(200 * (fx[1] - fx[2]) + 128);
        }
        benchmark::ClobberMemory();
    }
}

// Reads four planes, 16 MiB, so its time does not compare directly with the 12 MiB rows.
void ColourFormsApplyCmyk2Srgb(benchmark::State& state) {
    ColourFormsHost& h = Host();
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ApplyCFormMex", 1, {h.cmyk.get(), h.cmyk2srgb.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
    }
}

}  // namespace

// Wall time is used because the main thread's CPU time would miss work done by pool threads.
BENCHMARK(ColourFormsMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColourFormsRGB2Lab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColourFormsApplySrgb2Lab)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColourFormsDirectLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ColourFormsApplyCmyk2Srgb)->Unit(benchmark::kMillisecond)->UseRealTime();

// Colour encoding and dithering, each against a reference in the same run:
// - ImageEncoderMex ("EnocodeColor") single Lab -> uint8 of a 2048 x 2048 x 3 image
//   through the embedded host, against a memcpy of its 48 MiB input;
// - CFSDither::Dither of a 2048 x 2048 RGB image onto a 256-entry colour map (cube
//   build included), against a naive exhaustive nearest-entry search of every pixel
//   without diffusion on the same image.
// The ratios of a row to its reference are the figures to read.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "NCT/EncodeImage.h"
#include "NCT/FSDither.h"
#include "zoraru.hpp"

namespace {

// Times an encoder and a ditherer next to simple reference loops on inputs of the same size. The
// inputs are built before the timed loops: EncodeSource and Dithering hold theirs in function
// statics that live until the program ends, and the other encode rows fill local buffers. The
// three encode rows report throughput over the same 48 MiB of input, so their rates compare
// directly. The two dither rows read one shared image and colour map and write into the same label
// array.
constexpr unsigned kEncodeSide = 2048;
constexpr std::size_t kEncodeCount = std::size_t(kEncodeSide) * kEncodeSide * 3;

// The first call loads the library and then builds the image, so a caller must take this reference
// before it makes host arrays or calls an entry point. All samples first get -128.00 to 127.99;
// the second loop then overwrites the first third, which is the whole first plane in column-major
// order, with 0.00 to 99.99.
const zoraru::Array& EncodeSource() {
    static const zoraru::Array image = [] {
        zoraru::Load(KRTI_LIBRARY);
        std::vector<float> v(kEncodeCount);
        for (std::size_t i = 0; i < kEncodeCount; ++i) v[i] = float(int(i * 37 % 25600) / 100.0 - 128.0);
        for (std::size_t i = 0; i < kEncodeCount / 3; ++i) v[i] = float(int(i * 13 % 10000) / 100.0);
        return zoraru::MakeNumeric<float>(v, {kEncodeSide, kEncodeSide, 3});
    }();
    return image;
}

void EncodeMemcpy48MiB(benchmark::State& state) {
    const std::size_t bytes = kEncodeCount * sizeof(float);
    // Filling both vectors writes to their pages here, so page faults on first use stay out of the
    // timed copies.
    std::vector<float> src(kEncodeCount, 1.0f), dst(kEncodeCount, 0.0f);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(bytes));
}

void EncodeLabSingleToUint8(benchmark::State& state) {
    const zoraru::Array& image = EncodeSource();
    zoraru::Array space = zoraru::MakeChar("Lab"), type = zoraru::MakeChar("uint8");
    for (auto _ : state) {
        // The result lives for one pass of the loop, so releasing the output array is timed along
        // with the call.
        zoraru::Result r = zoraru::Call("ImageEncoderMex", 1, {image.get(), space.get(), type.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kEncodeCount * sizeof(float)));
}

// The same planes through EncodeColorPlanes alone, into outputs allocated once: what the
// entry point adds (argument checks, output allocation, the host) is the difference.
void EncodeLabPlanesOnly(benchmark::State& state) {
    std::vector<Array2dT<float>> in;
    std::vector<Array2dT<unsigned char>> out;
    for (int k = 0; k < 3; ++k) {
        in.emplace_back(Size2d<int>(kEncodeSide, kEncodeSide), C1);
        out.emplace_back(Size2d<int>(kEncodeSide, kEncodeSide), C1);
        // Every plane gets the same pattern, from -100 to 99: x = 5, y = 20 gives 205 % 200 - 100
        // = -95.
        for (unsigned y = 0; y < kEncodeSide; ++y)
            for (unsigned x = 0; x < kEncodeSide; ++x) in[k].GetRowData(y)[x] = float((x * 37 + y) % 200) - 100.0f;
    }
    for (auto _ : state) {
        EncodeColorPlanes(in[0], in[1], in[2], out[0], out[1], out[2], static_cast<eColorSpace>(1));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(kEncodeCount * sizeof(float)));
}

constexpr int kDitherSide = 2048;
constexpr int kDitherEntries = 256;

struct DitherInputs {
    Array2dT<unsigned char> image{Size2d<int>(kDitherSide, kDitherSide), P3};
    // One row per colour channel and one column per map entry, so GetRowData(c)[k] is channel c of
    // entry k.
    Array2dT<double> map{Size2d<int>(kDitherEntries, 3), C1};
    Array2dT<unsigned short> labels{Size2d<int>(kDitherSide, kDitherSide), C1};
    DitherInputs() {
        // The fixed seed repeats the same data in every run. Pixels and map entries draw from this
        // one generator in turn, so reordering the loops changes both.
        std::mt19937 rng(1);
        for (int c = 0; c < 3; ++c) {
            Array2dT<unsigned char> plane;
            // The image is written only through plane, so this relies on GetChannel giving a view
            // of the image's own storage and not a copy.
            image.GetChannel(c, plane);
            // The weights of x and y add up to 4, so the ramp reaches 8188 / 16 = 511 and the cast
            // wraps it modulo 256: 511 plus a noise of 10 is stored as 521 - 512 = 9.
            for (int y = 0; y < kDitherSide; ++y)
                for (int x = 0; x < kDitherSide; ++x)
                    plane.GetRowData(y)[x] = static_cast<unsigned char>((x * (c + 1) + y * (3 - c)) / 16 + rng() % 32);
            for (int k = 0; k < kDitherEntries; ++k) map.GetRowData(c)[k] = (rng() % 256) / 255.0;
        }
    }
};

DitherInputs& Dithering() {
    static DitherInputs inputs;
    return inputs;
}

void DitherFloydSteinberg(benchmark::State& state) {
    DitherInputs& in = Dithering();
    for (auto _ : state) {
        CFSDither().Dither(in.image, in.map, 5, 8, in.labels);
        benchmark::ClobberMemory();
    }
}

void DitherExhaustiveNearest(benchmark::State& state) {
    DitherInputs& in = Dithering();
    std::vector<int> mr(kDitherEntries), mg(kDitherEntries), mb(kDitherEntries);
    for (int k = 0; k < kDitherEntries; ++k) {
        // The map holds multiples of 1/255, and adding 0.5 before the truncation recovers the byte
        // even if the product falls just below it: 51 / 255.0 gives 51.5, hence 51.
        mr[k] = int(in.map.GetRowData(0)[k] * 255 + 0.5);
        mg[k] = int(in.map.GetRowData(1)[k] * 255 + 0.5);
        mb[k] = int(in.map.GetRowData(2)[k] * 255 + 0.5);
    }
    Array2dT<unsigned char> r, g, b;
    in.image.GetChannel(0, r);
    in.image.GetChannel(1, g);
    in.image.GetChannel(2, b);
    for (auto _ : state) {
        for (int y = 0; y < kDitherSide; ++y) {
            const unsigned char* pr = r.GetRowData(y);
            const unsigned char* pg = g.GetRowData(y);
            const unsigned char* pb = b.GetRowData(y);
            unsigned short* out = in.labels.GetRowData(y);
            for (int x = 0; x < kDitherSide; ++x) {
                // The largest possible distance is 3 * 255 * 255 = 195075, far below 1 << 30, so
                // entry 0 is always accepted first.
                int best = 0, bestD = 1 << 30;
                for (int k = 0; k < kDitherEntries; ++k) {
                    const int dr = pr[x] - mr[k], dg = pg[x] - mg[k], db = pb[x] - mb[k];
                    const int d = dr * dr + dg * dg + db * db;
                    // The strict comparison keeps the lowest index when entries are equally near,
                    // which also settles duplicate map colours.
                    if (d < bestD) {
                        bestD = d;
                        best = k;
                    }
                }
                out[x] = static_cast<unsigned short>(best);
            }
        }
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(EncodeMemcpy48MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeLabSingleToUint8)->Unit(benchmark::kMillisecond);
BENCHMARK(EncodeLabPlanesOnly)->Unit(benchmark::kMillisecond);
// One pass computes 2048 * 2048 * 256 distances, about 1.07 billion, so the count is fixed at two
// passes instead of being left to the library.
BENCHMARK(DitherExhaustiveNearest)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(DitherFloydSteinberg)->Unit(benchmark::kMillisecond);

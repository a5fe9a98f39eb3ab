// Image files through the embedded host. A 4096 x 4096 RGB picture saved as PNG and as
// an uncompressed TIFF is read by ImReadMex ("Image", name) and by FreeImage_Load of
// the same file in the same run: the ratios ImRead / FreeImage for PNG and for TIFF
// are the figures to read (the entry point adds the unpacking into ZORARU's planes).
#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "zoraru.hpp"

namespace {

constexpr int kFilesSide = 4096;

struct FilesFixture {
    std::string png, tif;
    FilesFixture() {
        zoraru::Load(KRTI_LIBRARY);
        const std::string base = "/tmp/krt_files_bench_" + std::to_string(getpid());
        png = base + ".png";
        tif = base + ".tif";
        FIBITMAP* dib = FreeImage_Allocate(kFilesSide, kFilesSide, 24);
        for (int y = 0; y < kFilesSide; ++y) {
            BYTE* line = FreeImage_GetScanLine(dib, y);
            for (int x = 0; x < 3 * kFilesSide; ++x) line[x] = static_cast<BYTE>((x * 7 + y * 3) ^ (x >> 5));
        }
        FreeImage_Save(FIF_PNG, dib, png.c_str(), PNG_Z_BEST_SPEED);
        FreeImage_Save(FIF_TIFF, dib, tif.c_str(), TIFF_NONE);
        FreeImage_Unload(dib);
    }
    ~FilesFixture() {
        std::remove(png.c_str());
        std::remove(tif.c_str());
    }
};

const FilesFixture& Files() {
    static FilesFixture fixture;
    return fixture;
}

void ReadThroughEntryPoint(benchmark::State& state, const std::string& path) {
    zoraru::Array op = zoraru::MakeChar("Image"), file = zoraru::MakeChar(path);
    for (auto _ : state) {
        zoraru::Result r = zoraru::Call("ImReadMex", 2, {op.get(), file.get()});
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
}

void ReadThroughFreeImage(benchmark::State& state, const std::string& path, FREE_IMAGE_FORMAT format, int flags) {
    for (auto _ : state) {
        FIBITMAP* dib = FreeImage_Load(format, path.c_str(), flags);
        if (dib == nullptr) state.SkipWithError("FreeImage_Load failed");
        benchmark::DoNotOptimize(dib);
        FreeImage_Unload(dib);
    }
}

void BM_PngImRead(benchmark::State& state) { ReadThroughEntryPoint(state, Files().png); }
void BM_PngFreeImage(benchmark::State& state) { ReadThroughFreeImage(state, Files().png, FIF_PNG, PNG_IGNOREGAMMA); }
void BM_TiffImRead(benchmark::State& state) { ReadThroughEntryPoint(state, Files().tif); }
void BM_TiffFreeImage(benchmark::State& state) { ReadThroughFreeImage(state, Files().tif, FIF_TIFF, TIFF_CMYK); }

BENCHMARK(BM_PngImRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PngFreeImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TiffImRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TiffFreeImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

// Image files through the embedded host. A 4096 x 4096 RGB picture saved as PNG and as
// an uncompressed TIFF is read by ImReadMex ("Image", name) and by FreeImage_Load of
// the same file in the same run: the ratios ImRead / FreeImage for PNG and for TIFF
// are the figures to read (the entry point adds the unpacking into ZORARU's planes).
// Small files show what a call costs besides decoding: a 64 x 64 RGB picture as PNG and
// as JPEG read whole, its JPEG's metadata ("Exif"), and the pages [1 2] of a two-page
// TIFF of it. Each ImReadMex row has a twin, "InProcess", that runs the same reading in
// this process (ImReadInProcess, what the reading worker runs): the difference is what
// decoding in the worker costs a call. A 2048 x 2048 JPEG joins the large files there.
// Page lists: one 1024 x 1024 RGB page of an uncompressed TIFF asked n times ([1 1 ... 1],
// n = 25, 50, 100, 200) on both roads; "s_per_page" is the figure to read, which stays the
// same from the first n to the last when n pages cost n times a page. Each row also gives
// the pages' bytes and the peak resident sizes (each process's whole life so far: run one
// row a process, --benchmark_filter, to read them for that row): this process's, and the
// reading worker's, with the part of its resident memory that is shared memory.
#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "zoraru.hpp"

namespace {

constexpr int kFilesSide = 4096, kSmallSide = 64, kPageSide = 1024;

FIBITMAP* FilesPicture(int side) {
    FIBITMAP* dib = FreeImage_Allocate(side, side, 24);
    for (int y = 0; y < side; ++y) {
        BYTE* line = FreeImage_GetScanLine(dib, y);
        for (int x = 0; x < 3 * side; ++x) line[x] = static_cast<BYTE>((x * 7 + y * 3) ^ (x >> 5));
    }
    return dib;
}

struct FilesFixture {
    std::string png, tif, jpeg, smallPng, smallJpeg, smallPages, page;
    FilesFixture() {
        zoraru::Load(KRTI_LIBRARY);
        const std::string base = "/tmp/krt_files_bench_" + std::to_string(getpid());
        png = base + ".png";
        tif = base + ".tif";
        jpeg = base + ".jpg";
        smallPng = base + "_small.png";
        smallJpeg = base + "_small.jpg";
        smallPages = base + "_pages.tif";
        page = base + "_page.tif";
        FIBITMAP* dib = FilesPicture(kFilesSide);
        FreeImage_Save(FIF_PNG, dib, png.c_str(), PNG_Z_BEST_SPEED);
        FreeImage_Save(FIF_TIFF, dib, tif.c_str(), TIFF_NONE);
        FreeImage_Unload(dib);
        FIBITMAP* half = FilesPicture(kFilesSide / 2);
        FreeImage_Save(FIF_JPEG, half, jpeg.c_str(), 90);
        FreeImage_Unload(half);
        FIBITMAP* large = FilesPicture(kPageSide);
        FreeImage_Save(FIF_TIFF, large, page.c_str(), TIFF_NONE);
        FreeImage_Unload(large);
        FIBITMAP* small = FilesPicture(kSmallSide);
        FreeImage_Save(FIF_PNG, small, smallPng.c_str(), PNG_Z_BEST_SPEED);
        FreeImage_Save(FIF_JPEG, small, smallJpeg.c_str(), 90);
        FIMULTIBITMAP* pages = FreeImage_OpenMultiBitmap(FIF_TIFF, smallPages.c_str(), TRUE, FALSE, TRUE, 0);
        FreeImage_AppendPage(pages, small);
        FreeImage_AppendPage(pages, small);
        FreeImage_CloseMultiBitmap(pages, TIFF_NONE);
        FreeImage_Unload(small);
    }
    ~FilesFixture() {
        for (const std::string* p : {&png, &tif, &jpeg, &smallPng, &smallJpeg, &smallPages, &page}) std::remove(p->c_str());
    }
};

const FilesFixture& Files() {
    static FilesFixture fixture;
    return fixture;
}

extern "C" void ImReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

void ReadThroughEntryPoint(benchmark::State& state, const std::string& path, const char* operation = "Image",
                           const std::vector<double>& pages = {}, bool inProcess = false) {
    zoraru::Array op = zoraru::MakeChar(operation), file = zoraru::MakeChar(path);
    zoraru::Array list = zoraru::MakeNumeric<double>(pages, {1u, unsigned(pages.size())});
    std::vector<const mxArray*> inputs = {op.get(), file.get()};
    if (!pages.empty()) inputs.push_back(list.get());
    for (auto _ : state) {
        zoraru::Result r =
            inProcess ? zoraru::Invoke([](int n, mxArray** plhs, int nrhs,
                                          const mxArray** prhs) { ImReadInProcess(n, plhs, nrhs, prhs); },
                                       2, inputs)
                      : zoraru::Call("ImReadMex", 2, inputs);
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

void BM_PngFreeImage(benchmark::State& state) { ReadThroughFreeImage(state, Files().png, FIF_PNG, PNG_IGNOREGAMMA); }
void BM_TiffFreeImage(benchmark::State& state) { ReadThroughFreeImage(state, Files().tif, FIF_TIFF, TIFF_CMYK); }

// Each reading through the entry point (the worker) and in this process.
#define KRT_FILES_READ(name, ...)                                                                   \
    void BM_##name##ImRead(benchmark::State& state) { ReadThroughEntryPoint(state, __VA_ARGS__, false); } \
    void BM_##name##InProcess(benchmark::State& state) { ReadThroughEntryPoint(state, __VA_ARGS__, true); }
KRT_FILES_READ(Png, Files().png, "Image", {})
KRT_FILES_READ(Tiff, Files().tif, "Image", {})
KRT_FILES_READ(Jpeg, Files().jpeg, "Image", {})
KRT_FILES_READ(SmallPng, Files().smallPng, "Image", {})
KRT_FILES_READ(SmallJpeg, Files().smallJpeg, "Image", {})
KRT_FILES_READ(SmallJpegExif, Files().smallJpeg, "Exif", {})
KRT_FILES_READ(SmallTiffPages, Files().smallPages, "Image", {1, 2})
#undef KRT_FILES_READ

// A field of /proc/<pid>/status in kB ("self" for this process).
long ProcStatusKB(const std::string& pid, const char* field) {
    std::ifstream in("/proc/" + pid + "/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

// The reading workers this process started (children of any of its threads).
std::vector<std::string> ReadWorkers() {
    std::vector<std::string> pids;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return pids;
    while (dirent* t = readdir(tasks)) {
        if (t->d_name[0] == '.') continue;
        std::ifstream in(std::string("/proc/self/task/") + t->d_name + "/children");
        std::string pid;
        while (in >> pid) {
            std::ifstream comm("/proc/" + pid + "/comm");
            std::string name;
            std::getline(comm, name);
            if (name.rfind("krt_read_worke", 0) == 0) pids.push_back(pid);
        }
    }
    closedir(tasks);
    return pids;
}

// The page list of n copies of the large TIFF's page, on the FreeImage road or with 'WIC'.
void ReadPageList(benchmark::State& state, bool wic) {
    const int n = int(state.range(0));
    zoraru::Array op = zoraru::MakeChar("Image"), file = zoraru::MakeChar(Files().page);
    zoraru::Array list = zoraru::MakeNumeric<double>(std::vector<double>(std::size_t(n), 1.0), {1u, unsigned(n)});
    zoraru::Array flag = zoraru::MakeChar("WIC");
    std::vector<const mxArray*> inputs = {op.get(), file.get(), list.get()};
    if (wic) inputs.push_back(flag.get());
    for (auto _ : state) {
        // Each call as the first of its kind: the worker idle long enough to have given back
        // the raw block of the call before (kept while calls follow one another).
        state.PauseTiming();
        usleep(800 * 1000);
        state.ResumeTiming();
        zoraru::Result r = zoraru::Call("ImReadMex", 2, inputs);
        if (!r.ok()) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outputs.data());
    }
    state.counters["s_per_page"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["pages_MB"] = double(n) * 3 * kPageSide * kPageSide / 1048576.0;
    state.counters["host_peak_MB"] = double(ProcStatusKB("self", "VmHWM")) / 1024;
    long worker = 0, shared = 0;
    for (const std::string& pid : ReadWorkers()) {
        worker = std::max(worker, ProcStatusKB(pid, "VmHWM"));
        shared = std::max(shared, ProcStatusKB(pid, "RssShmem"));
    }
    state.counters["worker_peak_MB"] = double(worker) / 1024;
    state.counters["worker_shmem_MB"] = double(shared) / 1024;
}
void BM_PageListImRead(benchmark::State& state) { ReadPageList(state, false); }
void BM_PageListWic(benchmark::State& state) { ReadPageList(state, true); }

BENCHMARK(BM_PageListImRead)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PageListWic)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(BM_PngImRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PngInProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PngFreeImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TiffImRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TiffInProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TiffFreeImage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_JpegImRead)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_JpegInProcess)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SmallPngImRead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallPngInProcess)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallJpegImRead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallJpegInProcess)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallJpegExifImRead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallJpegExifInProcess)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallTiffPagesImRead)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SmallTiffPagesInProcess)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

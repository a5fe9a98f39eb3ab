// DicomReadMex beside an independent reader on the same files, in one run: pydicom
// (dcmread and pixel_array, run by python3 when it imports pydicom), GDCM alone
// (gdcm::ImageReader plus GetBuffer) and a plain read of the file's bytes (the floor:
// what reading the file costs at all). The files are written once into /tmp:
//   native  100 frames of 512 x 512 uint16, Explicit VR Little Endian (52 MB)
//   native12 the same with 12 bits stored (the readers clear the 4 bits above)
//   rle     20 frames of 512 x 512 uint16, RLE Lossless
//   jpeg    10 frames of 512 x 512 RGB, JPEG baseline (8-bit DCT)
//   j2k     10 frames of 512 x 512 uint16, JPEG 2000 lossless
//   jls     10 frames of 512 x 512 uint16, JPEG-LS lossless
//   small   41 small files: 256 x 256 uint16 (12 bits stored) in explicit and implicit VR,
//           128 x 128 RGB, 256 x 256 uint16 RLE
//   tiny    20 files of 128 x 128 uint16, Explicit VR Little Endian
// DicomReadMex runs with the default pool and with one thread, and its reading runs in this
// process too (DicomReadInProcess, what the worker process runs): the difference per file
// is what the worker costs. The first call's time (the worker started) is printed first.
// The first table at the end gives ours / theirs per file set (the fastest of the
// repetitions on each side); the second the worker against the reading in this process,
// read by turns so that a change of the machine's load falls on both.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gdcmImage.h>
#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>
#include <gdcmImageWriter.h>
#include <gdcmTrace.h>

#include "zoraru.hpp"

// The reading that the worker process runs, linked from the library's archive
// (libKRTIWJX.so does not export it).
extern "C" void DicomReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace {

using Clock = std::chrono::steady_clock;

struct BenchImage {
    unsigned columns, rows, frames, samples, bitsStored;
    gdcm::TransferSyntax::TSType syntax;
};

void WriteBenchImage(const std::string& path, const BenchImage& s, unsigned seed) {
    const std::size_t count = std::size_t(s.columns) * s.rows * s.frames * s.samples;
    const bool wide = s.samples == 1;
    std::vector<char> pixels(count * (wide ? 2 : 1));
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t pixel = i / s.samples, x = pixel % s.columns, y = pixel / s.columns % s.rows;
        const std::size_t f = pixel / (std::size_t(s.columns) * s.rows);
        // A smooth picture with a little texture, as scans are.
        const unsigned v = unsigned(x * 3 + y * 5 + f * 17 + seed * 11 + ((i * 2654435761u) >> 28));
        if (wide) {
            const unsigned stored = v & ((1u << s.bitsStored) - 1);
            pixels[2 * i] = char(stored & 0xFF);
            pixels[2 * i + 1] = char(stored >> 8);
        } else {
            pixels[i] = char(v & 0xFF);
        }
    }
    gdcm::SmartPointer<gdcm::Image> image = new gdcm::Image;
    image->SetNumberOfDimensions(s.frames > 1 ? 3 : 2);
    image->SetDimension(0, s.columns);
    image->SetDimension(1, s.rows);
    if (s.frames > 1) image->SetDimension(2, s.frames);
    gdcm::PixelFormat pf(wide ? gdcm::PixelFormat::UINT16 : gdcm::PixelFormat::UINT8);
    pf.SetSamplesPerPixel(static_cast<unsigned short>(s.samples));
    if (wide) {
        pf.SetBitsStored(static_cast<unsigned short>(s.bitsStored));
        pf.SetHighBit(static_cast<unsigned short>(s.bitsStored - 1));
    }
    image->SetPixelFormat(pf);
    image->SetPhotometricInterpretation(wide ? gdcm::PhotometricInterpretation::MONOCHROME2
                                             : gdcm::PhotometricInterpretation::RGB);
    gdcm::DataElement de(gdcm::Tag(0x7fe0, 0x0010));
    de.SetByteValue(pixels.data(), std::uint32_t(pixels.size()));
    image->SetDataElement(de);
    const gdcm::TransferSyntax ts(s.syntax);
    gdcm::ImageWriter writer;
    gdcm::ImageChangeTransferSyntax change;
    if (ts.IsEncapsulated()) {
        image->SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        change.SetTransferSyntax(ts);
        change.SetInput(*image);
        if (!change.Change()) std::abort();
        writer.SetImage(change.GetOutput());
    } else {
        image->SetTransferSyntax(ts);
        writer.SetImage(*image);
    }
    writer.SetFileName(path.c_str());
    if (!writer.Write()) std::abort();
}

struct FileSet {
    std::string name;
    std::vector<std::string> paths;
};

std::vector<std::string>& Written() {
    static std::vector<std::string> files;
    return files;
}

const std::vector<FileSet>& Sets() {
    static const std::vector<FileSet> sets = [] {
        zoraru::Load(KRTI_LIBRARY);
        gdcm::Trace::SetWarning(false);
        const std::string base = "/tmp/krt_dicom_bench_" + std::to_string(getpid()) + "_";
        using TS = gdcm::TransferSyntax;
        auto one = [&](const std::string& name, const BenchImage& s, unsigned seed) {
            const std::string p = base + name + ".dcm";
            WriteBenchImage(p, s, seed);
            Written().push_back(p);
            return p;
        };
        std::vector<FileSet> out;
        out.push_back({"100 x 512 x 512 uint16", {one("native", {512, 512, 100, 1, 16, TS::ExplicitVRLittleEndian}, 0)}});
        out.push_back({"100 x 512 x 512 uint16, 12 bits stored",
                       {one("native12", {512, 512, 100, 1, 12, TS::ExplicitVRLittleEndian}, 0)}});
        out.push_back({"20 x 512 x 512 uint16 RLE", {one("rle", {512, 512, 20, 1, 16, TS::RLELossless}, 0)}});
        out.push_back({"10 x 512 x 512 RGB JPEG baseline",
                       {one("jpeg", {512, 512, 10, 3, 8, TS::JPEGBaselineProcess1}, 0)}});
        out.push_back({"10 x 512 x 512 uint16 JPEG 2000 lossless",
                       {one("j2k", {512, 512, 10, 1, 16, TS::JPEG2000Lossless}, 0)}});
        out.push_back({"10 x 512 x 512 uint16 JPEG-LS lossless",
                       {one("jls", {512, 512, 10, 1, 16, TS::JPEGLSLossless}, 0)}});
        FileSet small{"41 small files", {}};
        const BenchImage kinds[] = {{256, 256, 1, 1, 12, TS::ExplicitVRLittleEndian},
                                    {256, 256, 1, 1, 12, TS::ImplicitVRLittleEndian},
                                    {128, 128, 1, 3, 8, TS::ExplicitVRLittleEndian},
                                    {256, 256, 1, 1, 16, TS::RLELossless}};
        for (unsigned k = 0; k < 41; ++k) small.paths.push_back(one("small" + std::to_string(k), kinds[k % 4], k));
        out.push_back(small);
        FileSet tiny{"20 files of 128 x 128 uint16", {}};
        for (unsigned k = 0; k < 20; ++k)
            tiny.paths.push_back(one("tiny" + std::to_string(k), {128, 128, 1, 1, 16, TS::ExplicitVRLittleEndian}, k));
        out.push_back(tiny);
        std::atexit([] {
            for (const std::string& p : Written()) std::remove(p.c_str());
        });
        return out;
    }();
    return sets;
}

int PoolSize(int n) {
    zoraru::Array value = zoraru::MakeScalar(n);
    zoraru::Result r = n > 0 ? zoraru::Call("SetThreadsMex", 1, {value.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

// Seconds to read every file of the set once, on each side.
double OursSeconds(const FileSet& set) {
    std::vector<zoraru::Array> names;
    for (const std::string& p : set.paths) names.push_back(zoraru::MakeChar(p));
    const Clock::time_point t0 = Clock::now();
    for (const zoraru::Array& n : names) {
        zoraru::Result r = zoraru::Call("DicomReadMex", 1, {n.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same reading in this process.
double InProcessSeconds(const FileSet& set) {
    const zoraru::Gateway call = [](int nlhs, mxArray** plhs, int nrhs, const mxArray** prhs) {
        DicomReadInProcess(nlhs, plhs, nrhs, prhs);
    };
    std::vector<zoraru::Array> names;
    for (const std::string& p : set.paths) names.push_back(zoraru::MakeChar(p));
    const Clock::time_point t0 = Clock::now();
    for (const zoraru::Array& n : names) {
        zoraru::Result r = zoraru::Invoke(call, 1, {n.get()});
        if (!r.ok()) std::abort();
        benchmark::DoNotOptimize(r.outputs[0].get());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double GdcmSeconds(const FileSet& set) {
    const Clock::time_point t0 = Clock::now();
    for (const std::string& p : set.paths) {
        gdcm::ImageReader reader;
        reader.SetFileName(p.c_str());
        if (!reader.Read()) std::abort();
        const gdcm::Image& image = reader.GetImage();
        std::unique_ptr<char[]> buffer(new char[image.GetBufferLength()]);
        if (!image.GetBuffer(buffer.get())) std::abort();
        benchmark::DoNotOptimize(buffer.get());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Into a buffer of the largest file's size, made and touched once beforehand.
double PlainReadSeconds(const FileSet& set, std::vector<char>& bytes) {
    const Clock::time_point t0 = Clock::now();
    for (const std::string& p : set.paths) {
        std::ifstream in(p, std::ios::binary | std::ios::ate);
        const std::streamsize n = in.tellg();
        if (bytes.size() < std::size_t(n)) bytes.resize(std::size_t(n));
        in.seekg(0);
        in.read(bytes.data(), n);
        benchmark::DoNotOptimize(bytes.data());
    }
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// pydicom in a python3 of its own: the fastest of 5 passes over the set, each file read
// and its pixel array made; a negative number when python3 cannot import pydicom.
double PydicomSeconds(const FileSet& set) {
    const std::string list = "/tmp/krt_dicom_bench_" + std::to_string(getpid()) + "_list.txt";
    {
        std::ofstream out(list);
        for (const std::string& p : set.paths) out << p << "\n";
    }
    const char* python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    const std::string command = std::string(python) +
                                " -c \"import sys, time\n"
                                "try:\n import pydicom\nexcept ImportError:\n print(-1); sys.exit(0)\n"
                                "paths = open(sys.argv[1]).read().split()\n"
                                "best = 1e9\n"
                                "for _ in range(5):\n"
                                " t = time.perf_counter()\n"
                                " for p in paths: pydicom.dcmread(p).pixel_array\n"
                                " best = min(best, time.perf_counter() - t)\n"
                                "print(best)\" " +
                                list + " 2>/dev/null";
    double seconds = -1;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
        pclose(pipe);
    }
    std::remove(list.c_str());
    return seconds;
}

enum Side { kOurs, kOursOneThread, kOursInProcess, kPydicom, kGdcm, kPlainRead, kSides };
const char* const kSideNames[kSides] = {"DicomReadMex",       "DicomReadMex, 1 thread", "DicomReadMex in process",
                                        "pydicom",            "GDCM alone",             "plain read"};

void RunSide(benchmark::State& state, std::size_t set, Side side) {
    const FileSet& files = Sets()[set];
    if (side == kPydicom) {
        // The fastest of python's own passes, as the time of every iteration.
        const double seconds = PydicomSeconds(files);
        if (seconds < 0) {
            state.SkipWithError("python3 cannot import pydicom");
            return;
        }
        for (auto _ : state) state.SetIterationTime(seconds);
        return;
    }
    const int pool = PoolSize(0);
    if (side == kOursOneThread) PoolSize(1);
    std::vector<char> bytes;
    auto once = [&] {
        switch (side) {
            case kGdcm: return GdcmSeconds(files);
            case kPlainRead: return PlainReadSeconds(files, bytes);
            case kOursInProcess: return InProcessSeconds(files);
            default: return OursSeconds(files);
        }
    };
    once();  // warm-up: the files in the page cache, the library's first-call costs
    for (auto _ : state) state.SetIterationTime(once());
    PoolSize(pool);
}

class DicomReporter : public benchmark::ConsoleReporter {
public:
    // ms: the fastest repetition, or the median where only aggregates are reported.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.error_occurred || (r.run_type != Run::RT_Iteration && !median)) continue;
            const auto [it, fresh] = times.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
            if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
        }
    }
};

// Passes of each side in the table of the worker's cost.
const int kTurns = 15;

std::string BenchName(std::size_t set, int side) { return "Dicom/" + Sets()[set].name + "/" + kSideNames[side]; }

}  // namespace

int main(int argc, char** argv) {
    {
        // The first call of the process: its worker started, the library's first-call costs.
        const FileSet& small = Sets().back();
        zoraru::Array name = zoraru::MakeChar(small.paths.front());
        const Clock::time_point t0 = Clock::now();
        zoraru::Result r = zoraru::Call("DicomReadMex", 1, {name.get()});
        if (!r.ok()) std::abort();
        std::printf("DicomReadMex, first call (the worker started): %.2f ms\n",
                    std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    for (std::size_t set = 0; set < Sets().size(); ++set)
        for (int side = 0; side < kSides; ++side) {
            benchmark::RegisterBenchmark(BenchName(set, side).c_str(), [set, side](benchmark::State& s) {
                RunSide(s, set, Side(side));
            })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(side == kPydicom ? 1 : 3);
        }
    benchmark::Initialize(&argc, argv);
    DicomReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nDicomReadMex / the other side (default pool %d threads)\n", PoolSize(0));
    std::printf("%-42s %9s %9s %9s %9s %9s %9s %9s %11s\n", "file set", "ours ms", "pydicom", "ratio", "plain", "ratio",
                "in proc", "ratio", "+ms a file");
    for (std::size_t set = 0; set < Sets().size(); ++set) {
        auto ms = [&](int side) {
            const auto it = reporter.times.find(BenchName(set, side));
            return it == reporter.times.end() ? -1.0 : it->second;
        };
        const double ours = ms(kOurs), pydicom = ms(kPydicom), plain = ms(kPlainRead);
        std::printf("%-42s %9.2f", Sets()[set].name.c_str(), ours);
        if (pydicom > 0) std::printf(" %9.2f %9.2f", pydicom, ours / pydicom);
        else std::printf(" %9s %9s", "-", "-");
        if (plain > 0) std::printf(" %9.2f %9.2f", plain, ours / plain);
        else std::printf(" %9s %9s", "-", "-");
        const double here = ms(kOursInProcess);
        if (here > 0)
            std::printf(" %9.2f %9.3f %11.3f\n", here, ours / here, (ours - here) / double(Sets()[set].paths.size()));
        else
            std::printf(" %9s %9s %11s\n", "-", "-", "-");
    }
    // The worker's cost alone: the same set read through the worker and in this process
    // by turns, so that both sides see the same load, the fastest pass of each.
    std::printf("\nDicomReadMex through the worker / in this process, %d passes each by turns (default pool)\n",
                kTurns);
    std::printf("%-42s %9s %9s %9s %11s\n", "file set", "worker ms", "in proc", "ratio", "+ms a file");
    for (const FileSet& set : Sets()) {
        if (set.paths.empty()) continue;
        double worker = 1e300, here = 1e300;
        OursSeconds(set);
        InProcessSeconds(set);
        for (int k = 0; k < kTurns; ++k) {
            worker = std::min(worker, OursSeconds(set));
            here = std::min(here, InProcessSeconds(set));
        }
        std::printf("%-42s %9.2f %9.2f %9.3f %11.3f\n", set.name.c_str(), worker * 1e3, here * 1e3, worker / here,
                    (worker - here) * 1e3 / double(set.paths.size()));
    }
    benchmark::Shutdown();
    return 0;
}

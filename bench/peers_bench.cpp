// The pixel layer against an open computer-vision library on one thread, same data,
// same run. Each row times our function and the other library's nearest call on a
// 2048 x 2048 image (our functions read a bordered source, as they are called; the
// other library pads for itself), and the table printed at the end gives ours / theirs
// per row: below 1.0 we are faster.
//
// The other library is a speed comparison only: `./krt bench` installs it, this
// program alone links it, and no test needs it.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ipp.h"

namespace {

// Times pairs of functions, ours and the other library's, on shared random images and prints their
// time ratios. RegisterPeers gives the two halves of a pair names that differ in one part only.
// The reporter stores each successful run's time under its name, and main joins the halves by
// rewriting that part. Inputs are built once per sample type and shared by both sides, so the
// benchmarks must leave them unchanged.
constexpr int kPeersSide = 2048;
constexpr int kPeersPad = 16;  // enough border for every mask below (21 x 21: 10)

// A bordered single-channel or three-channel image of random samples, in our layout
// (a pointer to the interior and a row step) and as the other library's matrix of the
// same interior samples.
template <class T>
struct PeersImage {
    int channels;
    int step;  // bytes
    std::vector<T> data;
    cv::Mat mat;

    PeersImage(int ch, unsigned seed) : channels(ch) {
        const int w = (kPeersSide + 2 * kPeersPad) * ch;
        // The step counts bytes and includes the border on both sides: 2080 bytes for one 8-bit
        // channel, 24960 for three float channels.
        step = w * static_cast<int>(sizeof(T));
        data.resize(static_cast<std::size_t>(w) * (kPeersSide + 2 * kPeersPad));
        std::mt19937 rng(seed);
        // The border is filled with random samples as well, so filters near the edge read real
        // data there and not copies of the edge pixels.
        for (T& v : data) {
            // Floating-point samples lie between 0 and 1, integer ones in 0..255, so 16s images
            // hold no negative values.
            if constexpr (std::is_floating_point_v<T>)
                v = static_cast<T>(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
            else
                v = static_cast<T>(rng() % 256);
        }
        const int type = CV_MAKETYPE(cv::DataType<T>::depth, ch);
        mat = cv::Mat(kPeersSide, kPeersSide, type);
        // Rows are copied one at a time because the matrix has no border and its rows are
        // therefore shorter than ours.
        for (int y = 0; y < kPeersSide; ++y)
            std::copy(Row(y), Row(y) + kPeersSide * ch, mat.ptr<T>(y));
    }
    // Row 0 is the first interior row; y may go down to -16 to reach the border. The step is
    // divided back into samples before use: with one channel, Row(0) starts at sample 16 * 2080 +
    // 16 = 33296.
    T* Row(int y) { return data.data() + static_cast<std::size_t>(y + kPeersPad) * (step / sizeof(T)) + kPeersPad * channels; }
    T* Interior() { return Row(0); }
};

template <class T>
PeersImage<T>& Source(int channels) {
    // Both images are built on the first call for a sample type and live until the program ends. A
    // channel count other than 1 selects the three-channel image.
    static PeersImage<T> one(1, 7u), three(3, 11u);
    return channels == 1 ? one : three;
}

template <class T>
struct PeersOut {
    // The result has no border, so its step is just the interior width in bytes. The vector zeroes
    // its samples, which touches the pages before the timed loop.
    std::vector<T> data;
    int step;
    explicit PeersOut(int channels) : data(static_cast<std::size_t>(kPeersSide) * kPeersSide * channels),
                                      step(kPeersSide * channels * static_cast<int>(sizeof(T))) {}
};

// The region covers the interior only; masks reach into the border through the source pointer.
const IppiSize kRoi = {kPeersSide, kPeersSide};

void Expect(IppStatus s, benchmark::State& state) {
    // A failed call marks the run as an error, and the reporter then leaves it out of the table.
    if (s != ippStsNoErr) state.SkipWithError(("status " + std::to_string(static_cast<int>(s))).c_str());
}

// ---- Median -------------------------------------------------------------------------

void OursMedian8u(benchmark::State& state) {
    // The anchor k / 2 centres the odd mask: k = 15 gives 7, so the filter reads 7 pixels beyond
    // the region on each side.
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp8u>(1);
    PeersOut<Ipp8u> dst(1);
    for (auto _ : state)
        Expect(ippiFilterMedian_8u_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, {k, k}, {k / 2, k / 2}),
               state);
}
void TheirsMedian8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    // The matrix is declared outside the loop so that its storage, allocated by the first call, is
    // reused by later ones.
    cv::Mat out;
    for (auto _ : state) cv::medianBlur(Source<Ipp8u>(1).mat, out, k);
}

void OursMedian16s(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp16s>(1);
    PeersOut<Ipp16s> dst(1);
    for (auto _ : state)
        Expect(ippiFilterMedian_16s_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, {k, k},
                                        {k / 2, k / 2}),
               state);
}
void TheirsMedian16s(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    cv::Mat out;
    for (auto _ : state) cv::medianBlur(Source<Ipp16s>(1).mat, out, k);
}

// ---- Box, min/max, erosion -------------------------------------------------------------

void OursBox8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp8u>(1);
    PeersOut<Ipp8u> dst(1);
    for (auto _ : state)
        Expect(ippiFilterBox_8u_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, {k, k}, {k / 2, k / 2}),
               state);
}
void TheirsBox8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    cv::Mat out;
    // The point (-1, -1) means a centred anchor. Edge pixels are repeated here while our side
    // reads random border samples, so results near the edge differ and only the times are
    // comparable.
    for (auto _ : state) cv::blur(Source<Ipp8u>(1).mat, out, cv::Size(k, k), cv::Point(-1, -1), cv::BORDER_REPLICATE);
}

void OursMax8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp8u>(1);
    PeersOut<Ipp8u> dst(1);
    for (auto _ : state)
        Expect(ippiFilterMax_8u_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, {k, k}, {k / 2, k / 2}),
               state);
}
void TheirsMax8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    // An element of ones makes dilation the maximum over the full k x k square, the same work as
    // our max filter.
    const cv::Mat element = cv::Mat::ones(k, k, CV_8U);
    cv::Mat out;
    for (auto _ : state) cv::dilate(Source<Ipp8u>(1).mat, out, element);
}

void OursMax32f(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp32f>(1);
    PeersOut<Ipp32f> dst(1);
    for (auto _ : state)
        Expect(ippiFilterMax_32f_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, {k, k}, {k / 2, k / 2}),
               state);
}
void TheirsMax32f(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    // The element stays 8-bit for float images, as it only marks which neighbours take part.
    const cv::Mat element = cv::Mat::ones(k, k, CV_8U);
    cv::Mat out;
    for (auto _ : state) cv::dilate(Source<Ipp32f>(1).mat, out, element);
}

void OursErode8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp8u>(1);
    PeersOut<Ipp8u> dst(1);
    // All mask entries are non-zero, so the erosion covers the full square like the other side's
    // element.
    const std::vector<Ipp8u> mask(static_cast<std::size_t>(k) * k, 1);
    for (auto _ : state)
        Expect(ippiErode_8u_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, mask.data(), {k, k},
                                {k / 2, k / 2}),
               state);
}
void TheirsErode8u(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    const cv::Mat element = cv::Mat::ones(k, k, CV_8U);
    cv::Mat out;
    for (auto _ : state) cv::erode(Source<Ipp8u>(1).mat, out, element);
}

// ---- General filter ------------------------------------------------------------------

std::vector<float> PeersKernel(int k) {
    std::vector<float> kernel(static_cast<std::size_t>(k) * k);
    // Coefficients run from -0.05 to 0.10625 (i = 3: 21 % 11 = 10, 10 / 64 - 0.05). The rows are
    // not multiples of one another, so the kernel cannot be split into a column and a row pass.
    for (std::size_t i = 0; i < kernel.size(); ++i) kernel[i] = static_cast<float>((i * 7) % 11) / 64.0f - 0.05f;
    return kernel;
}

void OursFilter32f(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    auto& src = Source<Ipp32f>(1);
    PeersOut<Ipp32f> dst(1);
    const std::vector<float> kernel = PeersKernel(k);
    for (auto _ : state)
        Expect(ippiFilter_32f_C1R(src.Interior(), src.step, dst.data.data(), dst.step, kRoi, kernel.data(), {k, k},
                                  {k / 2, k / 2}),
               state);
}
void TheirsFilter32f(benchmark::State& state) {
    const int k = static_cast<int>(state.range(0));
    std::vector<float> kernel = PeersKernel(k);
    // The matrix borrows the vector's memory, so the vector must outlive it, and it cannot be
    // const because this constructor takes a plain void pointer.
    const cv::Mat kmat(k, k, CV_32F, kernel.data());
    cv::Mat out;
    for (auto _ : state) cv::filter2D(Source<Ipp32f>(1).mat, out, -1, kmat);
}

// ---- Colour conversions (8u, three channels) ----------------------------------------

typedef IppStatus (*PeersColourFn)(const Ipp8u*, int, Ipp8u*, int, IppiSize);

// One conversion and its counterpart. The row's index in the table is the benchmark argument, and
// outChannels sizes our destination; the other library sizes its own.
struct PeersColourRow {
    const char* name;
    PeersColourFn ours;
    int theirs;  // conversion code of the other library
    int outChannels;
};

PeersColourFn OursGray() {
    // The lambda captures nothing, which lets it convert to the plain function pointer the table
    // stores; a capture would break that.
    return [](const Ipp8u* s, int ss, Ipp8u* d, int ds, IppiSize r) { return ippiRGBToGray_8u_C3C1R(s, ss, d, ds, r); };
}

// The FULL codes spread 8-bit hue over the whole byte range instead of 0..179. Channel order can
// differ between the sides, as YCrCb puts Cr before Cb.
const PeersColourRow kPeersColour[] = {
    {"RGBToHSV", ippiRGBToHSV_8u_C3R, cv::COLOR_RGB2HSV_FULL, 3},
    {"RGBToHLS", ippiRGBToHLS_8u_C3R, cv::COLOR_RGB2HLS_FULL, 3},
    {"RGBToXYZ", ippiRGBToXYZ_8u_C3R, cv::COLOR_RGB2XYZ, 3},
    {"RGBToLUV", ippiRGBToLUV_8u_C3R, cv::COLOR_RGB2Luv, 3},
    {"RGBToYCbCr", ippiRGBToYCbCr_8u_C3R, cv::COLOR_RGB2YCrCb, 3},
    {"RGBToYUV", ippiRGBToYUV_8u_C3R, cv::COLOR_RGB2YUV, 3},
    {"RGBToGray", OursGray(), cv::COLOR_RGB2GRAY, 1},
};

void OursColour(benchmark::State& state) {
    const PeersColourRow& row = kPeersColour[state.range(0)];
    auto& src = Source<Ipp8u>(3);
    PeersOut<Ipp8u> dst(row.outChannels);
    for (auto _ : state) Expect(row.ours(src.Interior(), src.step, dst.data.data(), dst.step, kRoi), state);
}
void TheirsColour(benchmark::State& state) {
    const PeersColourRow& row = kPeersColour[state.range(0)];
    cv::Mat out;
    for (auto _ : state) cv::cvtColor(Source<Ipp8u>(3).mat, out, row.theirs);
}

// ---- Normalised cross-correlation ------------------------------------------------------

constexpr int kPeersNccSide = 512;  // the correlation is far slower than the filters
constexpr int kPeersTemplate = 31;

void OursNcc(benchmark::State& state) {
    auto& src = Source<Ipp32f>(1);
    // A 31-wide template fits a 512-wide image at 512 - 31 + 1 = 482 positions per side. The
    // template starts at row 700, column 900, outside the searched 512 x 512 corner.
    const int outSide = kPeersNccSide - kPeersTemplate + 1;
    std::vector<float> out(static_cast<std::size_t>(outSide) * outSide);
    for (auto _ : state)
        Expect(ippiCrossCorrValid_NormLevel_32f_C1R(src.Interior(), src.step, {kPeersNccSide, kPeersNccSide},
                                                    src.Row(700) + 900, src.step, {kPeersTemplate, kPeersTemplate},
                                                    out.data(), outSide * static_cast<int>(sizeof(float))),
               state);
}
void TheirsNcc(benchmark::State& state) {
    const cv::Mat& m = Source<Ipp32f>(1).mat;
    // This is a view into the shared matrix, while the template below is cloned into compact
    // memory of its own. Rect takes x before y, so 900, 700 matches our Row(700) + 900.
    const cv::Mat image = m(cv::Rect(0, 0, kPeersNccSide, kPeersNccSide));
    const cv::Mat templ = m(cv::Rect(900, 700, kPeersTemplate, kPeersTemplate)).clone();
    cv::Mat out;
    for (auto _ : state) cv::matchTemplate(image, templ, out, cv::TM_CCOEFF_NORMED);
}

// ---- Registration and the ratio table -------------------------------------------------

void PeersPair(const std::string& row, void (*ours)(benchmark::State&), void (*theirs)(benchmark::State&), int arg) {
    // Arg appends its value to the name, giving for example "Peers/box 8u 3x3/ours/3". The table
    // in main depends on this shape and on the millisecond unit.
    benchmark::RegisterBenchmark(("Peers/" + row + "/ours").c_str(), ours)->Arg(arg)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Peers/" + row + "/theirs").c_str(), theirs)->Arg(arg)->Unit(benchmark::kMillisecond);
}

void RegisterPeers() {
    for (int k : {3, 5, 15}) PeersPair("median 8u " + std::to_string(k) + "x" + std::to_string(k), OursMedian8u, TheirsMedian8u, k);
    // Sizes stop at 5 because medianBlur takes larger apertures for 8-bit images only.
    for (int k : {3, 5}) PeersPair("median 16s " + std::to_string(k) + "x" + std::to_string(k), OursMedian16s, TheirsMedian16s, k);
    for (int k : {3, 21}) PeersPair("box 8u " + std::to_string(k) + "x" + std::to_string(k), OursBox8u, TheirsBox8u, k);
    for (int k : {3, 21}) PeersPair("max 8u " + std::to_string(k) + "x" + std::to_string(k), OursMax8u, TheirsMax8u, k);
    for (int k : {3, 21}) PeersPair("erode 8u " + std::to_string(k) + "x" + std::to_string(k), OursErode8u, TheirsErode8u, k);
    for (int k : {3, 21}) PeersPair("max 32f " + std::to_string(k) + "x" + std::to_string(k), OursMax32f, TheirsMax32f, k);
    for (int k : {5, 15}) PeersPair("filter 32f " + std::to_string(k) + "x" + std::to_string(k), OursFilter32f, TheirsFilter32f, k);
    // The count comes from the table itself, so a new conversion row is registered without a
    // change here.
    for (int i = 0; i < static_cast<int>(sizeof(kPeersColour) / sizeof(kPeersColour[0])); ++i)
        PeersPair(std::string(kPeersColour[i].name) + " 8u C3", OursColour, TheirsColour, i);
    // The correlation ignores its argument, but the 0 is still needed: it adds the trailing "/0"
    // without which main would not find "/ours/" in the name.
    PeersPair("NCC 32f 512x512, 31x31 template", OursNcc, TheirsNcc, 0);
}

// Console output as usual, and the real time of each run kept by its name.
class PeersReporter : public benchmark::ConsoleReporter {
public:
    // The map is ordered by name, so the table comes out alphabetically and not in order of
    // registration.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
};

}  // namespace

int main(int argc, char** argv) {
    // Both libraries are held to one thread before any benchmark runs; otherwise the ratio would
    // mix in how each one spreads its work.
    cv::setNumThreads(1);
    ippSetNumThreads(1);
    cv::setUseOptimized(true);
    RegisterPeers();
    benchmark::Initialize(&argc, argv);
    PeersReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-36s %12s %12s %8s\n", "row (one thread)", "ours ms", "theirs ms", "ratio");
    for (const auto& [name, ours] : reporter.times) {
        // For "Peers/box 8u 3x3/ours/3" the cut is 16; the 6 characters of "/ours/" are replaced
        // to give "Peers/box 8u 3x3/theirs/3".
        const std::size_t cut = name.rfind("/ours/");
        if (cut == std::string::npos) continue;
        const std::string theirsName = name.substr(0, cut) + "/theirs/" + name.substr(cut + 6);
        const auto it = reporter.times.find(theirsName);
        // A partner that was filtered out or failed has no time, so the row is dropped.
        if (it == reporter.times.end()) continue;
        // Skipping the 6 characters of "Peers/" leaves the bare row name, "box 8u 3x3" in the
        // example. Times of 2 ms against 4 ms print 0.50.
        std::printf("%-36s %12.3f %12.3f %8.2f\n", name.substr(6, cut - 6).c_str(), ours, it->second, ours / it->second);
    }
    benchmark::Shutdown();
    return 0;
}

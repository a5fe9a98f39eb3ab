// Entry points through the embedded host against an open computer-vision library doing
// the same job on the same data in the same run. Every row calls one entry point on a
// 2048 x 2048 input made beforehand and times the call alone (the outputs are destroyed
// after the clock stops); the other side times the library's nearest call, or the nearest
// composition of its calls where it has no job of the same form (named in the row). The
// Fourier and cosine transforms are measured against FFTW's own plan of the same
// transform (FFTW_MEASURE, made once and kept, as many threads as the pool).
//
// Each row runs twice: default threads on both sides (our pool as the library starts it,
// the other library's default), and one thread on both sides (SetThreadsMex(1),
// cv::setNumThreads(1), a one-thread plan). The table printed at the end gives
// ours / theirs per row for both: below 1.0 we are faster. With --benchmark_repetitions
// the table takes each side's fastest repetition.
//
// The other library is a speed comparison only: `./krt bench` installs it, the bench
// programs alone link it, and no test needs it.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "entry_jobs.h"
#include "zoraru.hpp"

namespace {

using namespace entry_jobs;

// ---- Threads on both sides ------------------------------------------------------------

int OurPool(int threads) {  // sets the pool when threads > 0; returns the size in force
    zoraru::Array n = zoraru::MakeScalar(threads);
    zoraru::Result r = threads > 0 ? zoraru::Call("SetThreadsMex", 1, {n.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

struct Defaults {
    int ours = 1, theirs = 1;
};

Defaults& StartDefaults() {
    static Defaults d = [] {
        zoraru::Load(KRTI_LIBRARY);
        fftw_init_threads();
        fftwf_init_threads();
        Defaults s;
        s.ours = OurPool(0);
        s.theirs = cv::getNumThreads();
        return s;
    }();
    return d;
}

// ---- Inputs, the same samples on both sides --------------------------------------------

// Our column-major array and the other library's matrix of the same samples.
template <class T>
cv::Mat MatGrey(double scale = 1.0) {
    cv::Mat m(kSide, kSide, cv::DataType<T>::type);
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c) m.at<T>(r, c) = static_cast<T>(Scene(r, c) * scale);
    return m;
}
cv::Mat MatRgb() {  // interleaved R, G, B
    cv::Mat m(kSide, kSide, CV_8UC3);
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c)
            for (unsigned p = 0; p < 3; ++p) m.at<cv::Vec3b>(r, c)[p] = static_cast<std::uint8_t>(Scene(r, c, p));
    return m;
}
cv::Mat MatBits() {
    cv::Mat m(kSide, kSide, CV_8U);
    for (unsigned r = 0; r < kSide; ++r)
        for (unsigned c = 0; c < kSide; ++c) m.at<std::uint8_t>(r, c) = Bit(r, c) ? 1 : 0;
    return m;
}

// A kernel of k x k values, the same numbers for both (the other library correlates, so
// its copy is turned by 180 degrees).
cv::Mat MatKernelTurned(unsigned k, double scale) {
    const std::vector<double> d = KernelValues(k);
    cv::Mat m(k, k, CV_32F);
    for (unsigned r = 0; r < k; ++r)
        for (unsigned c = 0; c < k; ++c) {
            const double x = d[r * k + c] * scale;
            m.at<float>(k - 1 - r, k - 1 - c) = static_cast<float>(scale > 1 ? std::floor(x) : x);
        }
    return m;
}

// ---- FFTW's plans, made once per transform and thread count ------------------------------

struct FftwRef {
    std::vector<float> inF, outF;
    std::vector<double> inD, outD;
    fftwf_plan planF = nullptr;
    fftw_plan planD = nullptr;
};

enum class FftwKind { kDctSingle, kDctDouble, kR2cSingle };

FftwRef& Plan(FftwKind kind, int threads) {
    static std::map<std::pair<int, int>, std::unique_ptr<FftwRef>> plans;
    auto& slot = plans[{static_cast<int>(kind), threads}];
    if (slot) return *slot;
    slot = std::make_unique<FftwRef>();
    FftwRef& p = *slot;
    const int n = static_cast<int>(kSide);
    if (kind == FftwKind::kDctDouble) {
        fftw_plan_with_nthreads(threads);
        p.inD.resize(kCount);
        p.outD.resize(kCount);
        p.planD = fftw_plan_r2r_2d(n, n, p.inD.data(), p.outD.data(), FFTW_REDFT10, FFTW_REDFT10, FFTW_MEASURE);
        for (unsigned r = 0; r < kSide; ++r)
            for (unsigned c = 0; c < kSide; ++c) p.inD[r * kSide + c] = Scene(r, c) / 255.0;
    } else {
        fftwf_plan_with_nthreads(threads);
        p.inF.resize(kCount);
        if (kind == FftwKind::kDctSingle) {
            p.outF.resize(kCount);
            p.planF = fftwf_plan_r2r_2d(n, n, p.inF.data(), p.outF.data(), FFTW_REDFT10, FFTW_REDFT10, FFTW_MEASURE);
        } else {
            p.outF.resize(static_cast<std::size_t>(kSide) * (kSide / 2 + 1) * 2);
            p.planF = fftwf_plan_dft_r2c_2d(n, n, p.inF.data(), reinterpret_cast<fftwf_complex*>(p.outF.data()),
                                            FFTW_MEASURE);
        }
        for (unsigned r = 0; r < kSide; ++r)
            for (unsigned c = 0; c < kSide; ++c) p.inF[r * kSide + c] = static_cast<float>(Scene(r, c) / 255.0);
    }
    return p;
}

Job Fftw(FftwKind kind, int threads) {
    FftwRef* p = &Plan(kind, threads);
    return Timed([p] {
        if (p->planD)
            fftw_execute(p->planD);
        else
            fftwf_execute(p->planF);
    });
}

// ---- The rows ----------------------------------------------------------------------------

// A row: its name (with the other side's composition where it is not the same job) and
// the makers of its two jobs; `threads` is the thread count in force on the other side.
struct PeerRow {
    std::string name;
    std::function<Job()> ours;
    std::function<Job(int threads)> theirs;
};

// The JPEG file both readers read: written once by the other library, quality 75.
const std::string& JpegFile() {
    static const std::string path = [] {
        const std::string p = TempFile("jpg");
        cv::Mat bgr;
        cv::cvtColor(MatRgb(), bgr, cv::COLOR_RGB2BGR);
        if (!cv::imwrite(p, bgr, {cv::IMWRITE_JPEG_QUALITY, 75})) std::abort();
        return p;
    }();
    return path;
}

template <class T>
Job TheirsImTransform() {
    // The same forward map in 0-based (column, row) coordinates, handed over as the map
    // from output to input.
    const Affine m;
    const double tx0 = m.tx + m.a + m.c - 1, ty0 = m.ty + m.b + m.d - 1;
    cv::Mat fwd = (cv::Mat_<double>(2, 3) << m.a, m.c, tx0, m.b, m.d, ty0), inv;
    cv::invertAffineTransform(fwd, inv);
    auto src = std::make_shared<cv::Mat>(MatGrey<T>(std::is_integral_v<T> ? 1.0 : 1.0 / 255));
    auto out = std::make_shared<cv::Mat>();
    return Timed([src, out, inv] {
        cv::warpAffine(*src, *out, inv, cv::Size(kSide, kSide), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                       cv::BORDER_CONSTANT, 0);
    });
}

template <class F>
std::function<Job(int)> Cv(F body) {  // a job of the other library that ignores the thread count
    return [body](int) { return body(); };
}

std::vector<PeerRow> Rows() {
    std::vector<PeerRow> rows;
    // Neighbourhood filters.
    rows.push_back({"RangeFilter 3x3 uint8 [dilate - erode]",
                    [] { return Host("RangeFilterMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto hi = std::make_shared<cv::Mat>(), lo = std::make_shared<cv::Mat>(),
                             out = std::make_shared<cv::Mat>();
                        const cv::Mat k = cv::Mat::ones(3, 3, CV_8U);
                        return Timed([=] {
                            cv::dilate(*src, *hi, k);
                            cv::erode(*src, *lo, k);
                            cv::subtract(*hi, *lo, *out);
                        });
                    })});
    rows.push_back({"StdFilter 3x3 uint8 [boxFilter, sqrBoxFilter, sqrt]",
                    [] { return Host("StdFilterMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto mean = std::make_shared<cv::Mat>(), sq = std::make_shared<cv::Mat>(),
                             out = std::make_shared<cv::Mat>();
                        // Local sums in single precision; the unbiased deviation as doubles.
                        return Timed([=] {
                            cv::boxFilter(*src, *mean, CV_32F, cv::Size(3, 3), cv::Point(-1, -1), true,
                                          cv::BORDER_REFLECT);
                            cv::sqrBoxFilter(*src, *sq, CV_32F, cv::Size(3, 3), cv::Point(-1, -1), true,
                                             cv::BORDER_REFLECT);
                            cv::multiply(*mean, *mean, *mean);
                            cv::subtract(*sq, *mean, *sq);
                            cv::sqrt(*sq, *sq);
                            sq->convertTo(*out, CV_64F, std::sqrt(9.0 / 8.0));
                        });
                    })});
    rows.push_back({"EntropyFilter 9x9 uint8 [medianBlur 9x9, a local-histogram filter]",
                    [] { return Host("EntropyFilterMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto out = std::make_shared<cv::Mat>();
                        return Timed([=] { cv::medianBlur(*src, *out, 9); });
                    })});
    // Labelling.
    rows.push_back({"LabelCC 47% set, 8-connected [connectedComponents]",
                    [] { return Host("LabelCCMex", 1, Args(HostBits())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatBits());
                        auto out = std::make_shared<cv::Mat>();
                        return Timed([=] { cv::connectedComponents(*src, *out, 8, CV_32S); });
                    })});
    // Transforms against FFTW's plans.
    rows.push_back({"DCT2 single [FFTW REDFT10 2-D plan]",
                    [] { return Host("DCT2Mex", 1, Args(Word("fwd"), HostGrey<float>(1.0 / 255))); },
                    [](int threads) { return Fftw(FftwKind::kDctSingle, threads); }});
    rows.push_back({"DCT2 double [FFTW REDFT10 2-D plan]",
                    [] { return Host("DCT2Mex", 1, Args(Word("fwd"), HostGrey<double>(1.0 / 255))); },
                    [](int threads) { return Fftw(FftwKind::kDctDouble, threads); }});
    rows.push_back({"FFT2 single [FFTW r2c 2-D plan]",
                    [] { return Host("FFT2Mex", 1, Args(Word("Fwd"), HostGrey<float>(1.0 / 255))); },
                    [](int threads) { return Fftw(FftwKind::kR2cSingle, threads); }});
    // Colour.
    for (const auto& [word, code] : {std::pair<const char*, int>{"RGB2HSV", cv::COLOR_RGB2HSV_FULL},
                                     std::pair<const char*, int>{"RGB2YCbCr", cv::COLOR_RGB2YCrCb}}) {
        const std::string w = word;
        const int c = code;
        rows.push_back({std::string("ColorSpaceTrans ") + word + " uint8 [cvtColor]",
                        [w] { return Host("ColorSpaceTransMex", 1, Args(Word(w.c_str()), HostRgb())); },
                        Cv([c] {
                            auto src = std::make_shared<cv::Mat>(MatRgb());
                            auto out = std::make_shared<cv::Mat>();
                            return Timed([=] { cv::cvtColor(*src, *out, c); });
                        })});
    }
    // Edges.
    rows.push_back({"Edge Canny uint8 [GaussianBlur 9x9 + Canny L2]",
                    [] { return Host("EdgeMex", 1, Args(Word("Canny"), HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto blur = std::make_shared<cv::Mat>(), out = std::make_shared<cv::Mat>();
                        return Timed([=] {
                            cv::GaussianBlur(*src, *blur, cv::Size(9, 9), std::sqrt(2.0));
                            cv::Canny(*blur, *out, 40, 100, 3, true);
                        });
                    })});
    rows.push_back({"Edge Sobel thinning uint8 [Sobel dx, dy 32f + magnitude + compare]",
                    [] { return Host("EdgeMex", 1, Args(Word("Sobel"), HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto dx = std::make_shared<cv::Mat>(), dy = std::make_shared<cv::Mat>(),
                             mag = std::make_shared<cv::Mat>(), out = std::make_shared<cv::Mat>();
                        return Timed([=] {
                            cv::Sobel(*src, *dx, CV_32F, 1, 0);
                            cv::Sobel(*src, *dy, CV_32F, 0, 1);
                            cv::magnitude(*dx, *dy, *mag);
                            cv::compare(*mag, 200.0, *out, cv::CMP_GT);
                        });
                    })});
    // Resizing (single).
    for (const auto& [scale, method] : {std::pair<double, const char*>{0.5, "linear"}, {0.5, "cubic"}, {2.0, "linear"},
                                        {2.0, "cubic"}}) {
        const double s = scale;
        const std::string m = method;
        const int interp = m == "linear" ? cv::INTER_LINEAR : cv::INTER_CUBIC;
        rows.push_back({std::string("ImResize single ") + (s < 1 ? "halve " : "double ") + m + " [resize]",
                        [s, m] {
                            return Host("ImResizeMex", 1,
                                        Args(HostGrey<float>(1.0 / 255), zoraru::MakeScalar(s), Word(m.c_str())));
                        },
                        Cv([s, interp] {
                            auto src = std::make_shared<cv::Mat>(MatGrey<float>(1.0 / 255));
                            auto out = std::make_shared<cv::Mat>();
                            return Timed([=] { cv::resize(*src, *out, cv::Size(), s, s, interp); });
                        })});
    }
    // Convolution, "same" part.
    rows.push_back({"Conv2 5x5 single same [filter2D 32f, zero border]",
                    [] {
                        return Host("Conv2Mex", 1, Args(HostGrey<float>(1.0 / 255), HostKernel<float>(5), Word("same")));
                    },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<float>(1.0 / 255));
                        auto out = std::make_shared<cv::Mat>();
                        const cv::Mat k = MatKernelTurned(5, 1.0);
                        return Timed([=] {
                            cv::filter2D(*src, *out, CV_32F, k, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
                        });
                    })});
    rows.push_back({"Conv2 15x15 uint8 same [filter2D 8u to 32f, zero border]",
                    [] {
                        return Host("Conv2Mex", 1,
                                    Args(HostGrey<std::uint8_t>(), HostKernel<std::uint8_t>(15), Word("same")));
                    },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto out = std::make_shared<cv::Mat>();
                        const cv::Mat k = MatKernelTurned(15, 50.0);
                        return Timed([=] {
                            cv::filter2D(*src, *out, CV_32F, k, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
                        });
                    })});
    // Histograms.
    rows.push_back({"HistEq uint8 [equalizeHist]", [] { return Host("HistEqMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto out = std::make_shared<cv::Mat>();
                        return Timed([=] { cv::equalizeHist(*src, *out); });
                    })});
    rows.push_back({"CLAHE uint8 8x8 tiles [CLAHE apply]",
                    [] { return Host("CLAHEMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto out = std::make_shared<cv::Mat>();
                        auto clahe = cv::createCLAHE(2.0, cv::Size(8, 8));
                        return Timed([=] { clahe->apply(*src, *out); });
                    })});
    rows.push_back({"Histogram uint8 256 bins [calcHist]",
                    [] { return Host("HistogramMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto out = std::make_shared<cv::Mat>();
                        return Timed([=] {
                            const int channel = 0, bins = 256;
                            const float range[] = {0, 256};
                            const float* ranges[] = {range};
                            cv::calcHist(src.get(), 1, &channel, cv::Mat(), *out, 1, &bins, ranges);
                        });
                    })});
    rows.push_back({"CoOccurrence default uint8 [LUT to 8 levels + 2-D calcHist]",
                    [] { return Host("CoOccurrenceMex", 1, Args(HostGrey<std::uint8_t>())); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>(MatGrey<std::uint8_t>());
                        auto levels = std::make_shared<cv::Mat>(), out = std::make_shared<cv::Mat>();
                        cv::Mat lut(1, 256, CV_8U);
                        for (int i = 0; i < 256; ++i) lut.at<std::uint8_t>(i) = static_cast<std::uint8_t>(i / 32);
                        return Timed([=] {
                            cv::LUT(*src, lut, *levels);
                            const cv::Mat pair[] = {(*levels)(cv::Rect(0, 0, kSide - 1, kSide)),
                                                    (*levels)(cv::Rect(1, 0, kSide - 1, kSide))};
                            const int channels[] = {0, 1}, bins[] = {8, 8};
                            const float range[] = {0, 8};
                            const float* ranges[] = {range, range};
                            cv::calcHist(pair, 2, channels, cv::Mat(), *out, 2, bins, ranges);
                        });
                    })});
    // Image files (colour, uint8; JPEG at quality 75 on both sides).
    rows.push_back({"ImWrite JPEG RGB uint8 [imwrite]",
                    [] { return Host("ImWriteMex", 0, Args(HostRgb(), Word(TempFile("ours.jpg").c_str()))); },
                    Cv([] {
                        auto src = std::make_shared<cv::Mat>();
                        cv::cvtColor(MatRgb(), *src, cv::COLOR_RGB2BGR);
                        const std::string path = TempFile("theirs.jpg");
                        return Timed([=] { cv::imwrite(path, *src, {cv::IMWRITE_JPEG_QUALITY, 75}); });
                    })});
    rows.push_back({"ImRead JPEG RGB uint8 [imread]",
                    [] { return Host("ImReadMex", 2, Args(Word("Image"), Word(JpegFile().c_str()))); },
                    Cv([] {
                        const std::string path = JpegFile();
                        return Timed([=] { benchmark::DoNotOptimize(cv::imread(path, cv::IMREAD_COLOR)); });
                    })});
    // Resampling through a transform.
    rows.push_back({"ImTransform affine uint8 linear [warpAffine]", OursImTransform<std::uint8_t>,
                    Cv(TheirsImTransform<std::uint8_t>)});
    rows.push_back({"ImTransform affine single linear [warpAffine]", OursImTransform<float>,
                    Cv(TheirsImTransform<float>)});
    return rows;
}

const std::vector<PeerRow>& AllRows() {
    static const std::vector<PeerRow> rows = Rows();
    return rows;
}

// ---- Running and the table ----------------------------------------------------------------

struct Measured {
    int row;
    bool oneThread;
    bool ours;
};
std::map<std::string, Measured>& Registry() {
    static std::map<std::string, Measured> r;
    return r;
}

void RunSide(benchmark::State& state, int row, bool oneThread, bool ours) {
    const Defaults& d = StartDefaults();
    const int oursThreads = oneThread ? 1 : d.ours, theirsThreads = oneThread ? 1 : d.theirs;
    OurPool(oursThreads);
    cv::setNumThreads(theirsThreads);
    const PeerRow& r = AllRows()[static_cast<std::size_t>(row)];
    // FFTW's reference plans run with as many threads as our pool.
    Job job = ours ? r.ours() : r.theirs(oursThreads);
    job();  // one warm-up call outside the measurement
    for (auto _ : state) state.SetIterationTime(job());
    OurPool(d.ours);
    cv::setNumThreads(d.theirs);
}

void RegisterRows() {
    for (int i = 0; i < static_cast<int>(AllRows().size()); ++i)
        for (bool oneThread : {false, true})
            for (bool ours : {true, false}) {
                const std::string name = "EntryPeers/" + AllRows()[i].name + (oneThread ? "/1 thread" : "/default") +
                                         (ours ? "/ours" : "/theirs");
                Registry()[name] = {i, oneThread, ours};
                benchmark::RegisterBenchmark(name.c_str(), [i, oneThread, ours](benchmark::State& s) {
                    RunSide(s, i, oneThread, ours);
                })
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
}

class PeersReporter : public benchmark::ConsoleReporter {
public:
    // ms per iteration by the name registered; with --benchmark_repetitions the
    // smallest of the repetitions, the one least disturbed by other work.
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const auto [it, fresh] = times.emplace(r.run_name.function_name, r.GetAdjustedRealTime());
            if (!fresh) it->second = std::min(it->second, r.GetAdjustedRealTime());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    const Defaults& d = StartDefaults();
    RegisterRows();
    benchmark::Initialize(&argc, argv);
    PeersReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // ours / theirs per row and thread setting (ms as the reporter gives them).
    struct Line {
        double t[2][2] = {{0, 0}, {0, 0}};  // [oneThread][ours]
        bool have[2][2] = {{false, false}, {false, false}};
    };
    std::vector<Line> lines(AllRows().size());
    for (const auto& [name, m] : Registry()) {
        const auto it = reporter.times.find(name);
        if (it == reporter.times.end()) continue;
        lines[m.row].t[m.oneThread][m.ours] = it->second;
        lines[m.row].have[m.oneThread][m.ours] = true;
    }
    std::printf("\nours / theirs, 2048 x 2048 (default threads: ours %d, theirs %d)\n", d.ours, d.theirs);
    std::printf("%-68s %9s %9s %7s   %9s %9s %7s\n", "row [the other side]", "ours ms", "theirs", "ratio",
                "ours 1t", "theirs 1t", "ratio");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        std::printf("%-68s", AllRows()[i].name.c_str());
        for (int one = 0; one < 2; ++one) {
            if (l.have[one][1] && l.have[one][0])
                std::printf(" %9.2f %9.2f %7.2f  ", l.t[one][1], l.t[one][0], l.t[one][1] / l.t[one][0]);
            else
                std::printf(" %9s %9s %7s  ", "-", "-", "-");
        }
        std::printf("\n");
    }
    benchmark::Shutdown();
    return 0;
}

// The thread pool against one thread: every entry-point job of the comparison with the
// other library (the same 2048 x 2048 inputs, entry_jobs.h) and the jobs that once ran
// slower on the pool, each timed with a pool of one thread and with the pool, first on a
// quiet machine, then beside a fixed number of busy processes that the program starts and
// stops itself. The table gives pool / one thread per job: above 1.0 the pool costs time.
//
//   bench_pool [--filter=REGEX] [--busy=N] [--reps=R] [--pool=P] [--quiet-only]
//   bench_pool --calibrate
//
// --filter runs the jobs whose name matches (std::regex, searched), --busy the number
// of busy processes (default 12; 0 for none), --reps the repetitions of each side
// (default 7; the fastest counts, the least disturbed by other work), --pool the pool
// size (default: the pool as the library starts it, the CPUs the process may use, so
// that `taskset -c 0-3 bench_pool` measures the shape of 4 cores). --calibrate times what
// the threading layer's grain rule is built on: a thread's streaming speed and the start
// of a parallel loop with its workers awake and asleep.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "PoolArena.h"
#include "entry_jobs.h"
#include "zoraru.hpp"

namespace {

using namespace entry_jobs;

int Pool(int threads) {  // sets the pool when threads > 0; returns the size in force
    zoraru::Array n = zoraru::MakeScalar(threads);
    zoraru::Result r = threads > 0 ? zoraru::Call("SetThreadsMex", 1, {n.get()}) : zoraru::Call("SetThreadsMex", 1, {});
    if (!r.ok()) std::abort();
    return zoraru::Real<std::int32_t>(r.outputs[0].get())[0];
}

// ---- Inputs of the jobs beyond the comparison's shared ones ----------------------------

// The JPEG file of the ImRead job: the colour scene, written once by ImWriteMex.
const std::string& JpegFile() {
    static const std::string path = [] {
        const std::string p = TempFile("jpg");
        zoraru::Array image = HostRgb(), name = Word(p.c_str());
        if (!zoraru::Call("ImWriteMex", 0, {image.get(), name.get()}).ok()) std::abort();
        return p;
    }();
    return path;
}

// ---- The jobs ----------------------------------------------------------------------------

struct PoolJob {
    std::string name;
    std::function<Job()> make;
};

std::vector<PoolJob> Jobs() {
    std::vector<PoolJob> j;
    const auto grey8 = [] { return HostGrey<std::uint8_t>(); };
    const auto greyF = [] { return HostGrey<float>(1.0 / 255); };
    // The jobs that once ran slower on the pool, and the compute-bound ones that did not
    // scale.
    j.push_back({"ElementaryMorph dilate 15x15 square uint8", [=] {
                     return Host("ElementaryMorphMex", 1, Args(Word("dilate"), grey8(), Decomposition("square", 15)));
                 }});
    j.push_back({"ElementaryMorph erode 5x5 square uint8", [=] {
                     return Host("ElementaryMorphMex", 1, Args(Word("erode"), grey8(), Decomposition("square", 5)));
                 }});
    for (const char* op : {"dilate", "erode"})
        for (bool lines : {true, false})
            j.push_back({std::string("ElementaryMorph ") + op + " disk 7 " + (lines ? "as lines" : "as 15x15 mask") + " uint8",
                         [=] {
                             return Host("ElementaryMorphMex", 1,
                                         Args(Word(op), grey8(), lines ? Decomposition("disk", 7) : Neighbourhood("disk", {7, 0})));
                         }});
    j.push_back({"Watershed uint8 relief, 2000 seeds",
                 [=] { return Host("WatershedMex", 1, Args(grey8(), Seeds(2000))); }});
    j.push_back({"MedianFilter 3x3 uint8", [=] { return Host("MedianFilterMex", 1, Args(grey8(), Row2(3, 3))); }});
    for (unsigned k : {31u, 9u})
        j.push_back({"NCC2 " + std::to_string(k) + "x" + std::to_string(k) + " uint8",
                     [=] { return Host("NCC2Mex", 1, Args(Template(k), grey8())); }});
    j.push_back({"DicomRead 128x128 int16 (CT_small)", [] { return Host("DicomReadMex", 1, Args(Word(kSmallDicom))); }});
    j.push_back({"ImFilter 5x5 uint8", [=] {
                     return Host("ImFilterMex", 1, Args(grey8(), HostKernel<double>(5), Word("replicate")));
                 }});
    j.push_back({"ImResize uint8 halve linear",
                 [=] { return Host("ImResizeMex", 1, Args(grey8(), zoraru::MakeScalar(0.5), Word("linear"))); }});
    for (double scale : {0.5, 2.0})
        j.push_back({std::string("ImResize uint8 ") + (scale < 1 ? "halve" : "double") + " nearest",
                     [=] { return Host("ImResizeMex", 1, Args(grey8(), zoraru::MakeScalar(scale), Word("nearest"))); }});
    // The entry-point jobs of the comparison.
    j.push_back({"RangeFilter 3x3 uint8", [=] { return Host("RangeFilterMex", 1, Args(grey8())); }});
    j.push_back({"StdFilter 3x3 uint8", [=] { return Host("StdFilterMex", 1, Args(grey8())); }});
    j.push_back({"EntropyFilter 9x9 uint8", [=] { return Host("EntropyFilterMex", 1, Args(grey8())); }});
    j.push_back({"LabelCC 47% set, 8-connected", [] { return Host("LabelCCMex", 1, Args(HostBits())); }});
    j.push_back({"DCT2 single", [=] { return Host("DCT2Mex", 1, Args(Word("fwd"), greyF())); }});
    j.push_back({"DCT2 double", [] { return Host("DCT2Mex", 1, Args(Word("fwd"), HostGrey<double>(1.0 / 255))); }});
    j.push_back({"PyrSample reduce double",
                 [] { return Host("PyrSampleMex", 1, Args(Word("reduce"), HostGrey<double>(1.0 / 255))); }});
    j.push_back({"FFT2 single", [=] { return Host("FFT2Mex", 1, Args(Word("Fwd"), greyF())); }});
    for (const char* word : {"RGB2HSV", "RGB2YCbCr"})
        j.push_back({std::string("ColorSpaceTrans ") + word + " uint8",
                     [word] { return Host("ColorSpaceTransMex", 1, Args(Word(word), HostRgb())); }});
    j.push_back({"Edge Canny uint8", [=] { return Host("EdgeMex", 1, Args(Word("Canny"), grey8())); }});
    j.push_back({"Edge Sobel thinning uint8", [=] { return Host("EdgeMex", 1, Args(Word("Sobel"), grey8())); }});
    for (double scale : {0.5, 2.0})
        for (const char* method : {"linear", "cubic"})
            j.push_back({std::string("ImResize single ") + (scale < 1 ? "halve " : "double ") + method,
                         [=] { return Host("ImResizeMex", 1, Args(greyF(), zoraru::MakeScalar(scale), Word(method))); }});
    j.push_back({"Conv2 5x5 single same",
                 [=] { return Host("Conv2Mex", 1, Args(greyF(), HostKernel<float>(5), Word("same"))); }});
    j.push_back({"Conv2 15x15 uint8 same",
                 [=] { return Host("Conv2Mex", 1, Args(grey8(), HostKernel<std::uint8_t>(15), Word("same"))); }});
    j.push_back({"Im2BW uint8 level 0.5", [=] { return Host("Im2BWMex", 1, Args(grey8(), zoraru::MakeScalar(0.5))); }});
    j.push_back({"ImComplement uint8", [=] { return Host("ImComplementMex", 1, Args(grey8())); }});
    j.push_back({"ImAdd uint8 + uint8, saturated", [=] {
                     return Host("ImArithmaticMex", 1, Args(Word("ImAdd"), grey8(), HostGrey<std::uint8_t>(0.5)));
                 }});
    j.push_back({"ImAdjust uint8 [0.2 0.8] to [0 1]", [=] {
                     return Host("ImAdjustMex", 1, Args(grey8(), Row2(0.2, 0.8), Row2(0, 1), zoraru::MakeScalar(1)));
                 }});
    j.push_back({"HistEq uint8", [=] { return Host("HistEqMex", 1, Args(grey8())); }});
    j.push_back({"CLAHE uint8 8x8 tiles", [=] { return Host("CLAHEMex", 1, Args(grey8())); }});
    j.push_back({"Histogram uint8 256 bins", [=] { return Host("HistogramMex", 1, Args(grey8())); }});
    j.push_back({"CoOccurrence default uint8", [=] { return Host("CoOccurrenceMex", 1, Args(grey8())); }});
    j.push_back({"ImWrite JPEG RGB uint8",
                 [] { return Host("ImWriteMex", 0, Args(HostRgb(), Word(TempFile("ours.jpg").c_str()))); }});
    j.push_back({"ImRead JPEG RGB uint8", [] { return Host("ImReadMex", 2, Args(Word("Image"), Word(JpegFile().c_str()))); }});
    j.push_back({"ImTransform affine uint8 linear", OursImTransform<std::uint8_t>});
    j.push_back({"ImTransform affine single linear", OursImTransform<float>});
    j.push_back({"Interp2 linear double, shifted grid", [] {
                     return Host("Interp2Mex", 1,
                                 Args(HostGrey<double>(1.0 / 255), ShiftedGrid(false), ShiftedGrid(true), Word("linear")));
                 }});
    return j;
}

// ---- Busy processes ----------------------------------------------------------------------

// Children that spin until they are stopped; started and stopped by their process ids.
class BusyProcesses {
public:
    explicit BusyProcesses(int count) {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                // Ended with the bench, also when it aborts or is interrupted.
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent) _exit(0);
                volatile std::uint64_t x = 0;
                for (;;) x = x + 1;
            }
            if (pid > 0) pids_.push_back(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // let them take the CPUs
    }
    ~BusyProcesses() {
        for (pid_t pid : pids_) kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> pids_;
};

// ---- Timing ------------------------------------------------------------------------------

struct Times {
    double one = 0, pool = 0;  // fastest seconds of one call
};

// The two sides alternate, a call of each per repetition, so that a change of load
// falls on both; each side's fastest call counts. A repetition runs the job at least
// three times, and more for short jobs (about 50 ms per side).
Times Measure(const Job& job, int pool, int reps) {
    Times t{1e30, 1e30};
    Pool(1);
    const double first = job();  // warm-up: the inputs and the allocator's kept blocks
    const int calls = std::clamp(static_cast<int>(0.05 / std::max(first, 1e-6)), 3, 200);
    for (int r = 0; r < reps; ++r) {
        for (int side = 0; side < 2; ++side) {
            Pool(side == 0 ? 1 : pool);
            for (int k = 0; k < calls; ++k) {
                const double s = job();
                double& best = side == 0 ? t.one : t.pool;
                best = std::min(best, s);
            }
        }
    }
    Pool(pool);
    return t;
}

// ---- Calibration -------------------------------------------------------------------------

void Calibrate(int pool) {
    using us = std::chrono::duration<double, std::micro>;
    // One thread streaming a light kernel (4 MiB in, 4 MiB out, one addition per byte).
    const std::size_t n = std::size_t{4} << 20;
    std::vector<std::uint8_t> a(n), b(n);
    for (std::size_t i = 0; i < n; ++i) a[i] = static_cast<std::uint8_t>(i * 2654435761u >> 24);
    double best = 1e30;
    for (int r = 0; r < 20; ++r) {
        const auto t0 = Clock::now();
        const std::uint8_t* __restrict s = a.data();
        std::uint8_t* __restrict d = b.data();
        for (std::size_t i = 0; i < n; ++i) d[i] = static_cast<std::uint8_t>(s[i] + 1);
        best = std::min(best, us(Clock::now() - t0).count());
        volatile std::uint8_t keep = b[static_cast<std::size_t>(r) * 4099];
        (void)keep;
    }
    std::printf("one thread, a byte-wise addition over 4 MiB: %.0f us, %.2f bytes read and written per ns\n", best,
                2.0 * n / (best * 1000));
    // The start of a loop over the pool's arena, one tiny block per thread.
    for (const bool asleep : {false, true}) {
        double fastest = 1e30, sum = 0;
        const int runs = 40;
        for (int r = 0; r < runs; ++r) {
            if (asleep) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const auto t0 = Clock::now();
            ExecuteInPool(pool, [&] {
                tbb::parallel_for(tbb::blocked_range<int>(0, pool, 1), [](const tbb::blocked_range<int>&) {
                    volatile int x = 0;
                    for (int k = 0; k < 100; ++k) x = x + k;
                });
            });
            const double d = us(Clock::now() - t0).count();
            fastest = std::min(fastest, d);
            sum += d;
        }
        std::printf("loop start on %d threads, workers %s: fastest %.1f us, mean %.1f us\n", pool,
                    asleep ? "asleep" : "awake", fastest, sum / runs);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string filter;
    int busy = 12, reps = 7, pool = 0;
    bool quietOnly = false, calibrate = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const auto value = [&](const char* key) { return a.rfind(key, 0) == 0 ? a.substr(std::strlen(key)) : std::string(); };
        if (!value("--filter=").empty())
            filter = value("--filter=");
        else if (!value("--busy=").empty())
            busy = std::atoi(value("--busy=").c_str());
        else if (!value("--reps=").empty())
            reps = std::max(1, std::atoi(value("--reps=").c_str()));
        else if (!value("--pool=").empty())
            pool = std::atoi(value("--pool=").c_str());
        else if (a == "--quiet-only")
            quietOnly = true;
        else if (a == "--calibrate")
            calibrate = true;
        else {
            std::fprintf(stderr, "usage: %s [--filter=REGEX] [--busy=N] [--reps=R] [--pool=P] [--quiet-only] | --calibrate\n",
                         argv[0]);
            return 2;
        }
    }
    zoraru::Load(KRTI_LIBRARY);
    if (pool <= 0) pool = Pool(0);
    if (calibrate) {
        Calibrate(pool);
        return 0;
    }
    const std::regex match(filter);
    std::vector<PoolJob> jobs;
    for (PoolJob& j : Jobs())
        if (filter.empty() || std::regex_search(j.name, match)) jobs.push_back(std::move(j));
    std::vector<Job> made;
    for (const PoolJob& j : jobs) made.push_back(j.make());

    std::vector<Times> quiet(jobs.size()), loaded(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) quiet[i] = Measure(made[i], pool, reps);
    const bool withBusy = !quietOnly && busy > 0;
    if (withBusy) {
        BusyProcesses spinners(busy);
        for (std::size_t i = 0; i < jobs.size(); ++i) loaded[i] = Measure(made[i], pool, reps);
    }

    std::printf("\npool of %d / one thread, fastest of %d repetitions (2048 x 2048 unless named)\n", pool, reps);
    std::printf("%-44s %10s %10s %7s", "job", "1t ms", "pool ms", "ratio");
    if (withBusy) std::printf("   %10s %10s %7s", "busy 1t", "busy pool", "ratio");
    std::printf("\n");
    double logQuiet = 0, logLoaded = 0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        const Times& q = quiet[i];
        std::printf("%-44s %10.3f %10.3f %7.2f", jobs[i].name.c_str(), 1e3 * q.one, 1e3 * q.pool, q.pool / q.one);
        logQuiet += std::log(q.pool / q.one);
        if (withBusy) {
            const Times& l = loaded[i];
            std::printf("   %10.3f %10.3f %7.2f", 1e3 * l.one, 1e3 * l.pool, l.pool / l.one);
            logLoaded += std::log(l.pool / l.one);
        }
        std::printf("\n");
    }
    if (!jobs.empty()) {
        std::printf("%-44s %10s %10s %7.2f", "geometric mean", "", "", std::exp(logQuiet / jobs.size()));
        if (withBusy) std::printf("   %10s %10s %7.2f (%d busy processes)", "", "", std::exp(logLoaded / jobs.size()), busy);
        std::printf("\n");
    }
    return 0;
}

// ImReadMex's decoding in the reading worker: a worker process of the calling process serves
// its calls (none before the first); a worker that dies, never answers, runs out of memory or
// describes a page otherwise than its walk declared refuses the call as a file that cannot
// be opened ("WIC: Failed create decoder" on the imaging component's road), the host's arrays
// back, and the next call reads; calls on eight threads at once give what each gives alone;
// a FIFO put at the path is refused without waiting on it; and every road's outputs and
// refusals come back from the worker as the whole reading in this process (ImReadInProcess)
// gives them, for every kind of bitmap.
#include <dirent.h>
#include <zlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include "ImageFiles/ImageFileTestSupport.h"
#include "ImageFiles/LayoutFixtures.h"
#include "ImageFiles/WriterFixtures.h"
#include "LimitedChild.h"
#if KRT_FUZZ_ASAN
#include <sanitizer/lsan_interface.h>
#endif
#include "ReadInProcess.h"
#include "ReadWorker/ReadClient.h"
#include "ReadWorkerFolder.h"

#ifndef KRT_READ_WORKER_HOOKS
#error "KRT_READ_WORKER_HOOKS: the tests' own build of the reading worker"
#endif

namespace {

using Gateway = void (*)(int, mxArray**, int, const mxArray**);

// The reading worker processes this process started and that still run.
std::vector<pid_t> ReadWorkers() {
    std::vector<pid_t> found;
    for (const ReadWorkerProcess& p : ReadWorkerChildren(getpid()))
        if (p.state != 'Z') found.push_back(p.pid);
    return found;
}


// The call's inputs: the operation, the path, then the rest as given (texts, or page lists).
struct ReadCall {
    std::vector<std::string> texts;
    std::vector<double> pages;  // appended after the texts when not empty
};

std::vector<zoraru::Array> Inputs(const ReadCall& c) {
    std::vector<zoraru::Array> in;
    for (const std::string& t : c.texts) in.push_back(zoraru::MakeChar(t));
    if (!c.pages.empty()) in.push_back(zoraru::MakeNumeric<double>(c.pages, {1u, unsigned(c.pages.size())}));
    return in;
}
std::vector<const mxArray*> Pointers(const std::vector<zoraru::Array>& in) {
    std::vector<const mxArray*> p;
    for (const zoraru::Array& a : in) p.push_back(a.get());
    return p;
}

zoraru::Result CallGateway(Gateway fn, int nlhs, const std::vector<const mxArray*>& inputs) {
    return zoraru::Invoke([fn](int n, mxArray** plhs, int nrhs, const mxArray** prhs) { fn(n, plhs, nrhs, prhs); },
                          nlhs, inputs);
}

// body(failures) in a child of 60 s and 512 MB: the test fails with what body noted in
// failures, and where the child ended otherwise than with body's 0.
void ExpectNothingNotedInAChild(const std::function<int(std::string&)>& body) {
    ChildLimits limits;
    limits.seconds = 60;
    limits.memoryMB = 512;
    const ChildRun run = RunLimited(
        [&](int noteFd) {
            std::string failures;
            const int code = body(failures);
            if (write(noteFd, failures.data(), failures.size()) < 0) return 4;
            return code;
        },
        limits);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.note, "");
}

class ImReadWorkerTest : public ImageFileReadTest {
protected:
    std::string Save(FIBITMAP* dib, FREE_IMAGE_FORMAT format, const std::string& name, int flags = 0) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(SaveBitmap(dib, format, path, flags)) << name;
        return path;
    }
    // A width x height RGB picture as PNG.
    std::string Png(const std::string& name, int width = 7, int height = 5) {
        return Save(MakeBitmap(FIT_BITMAP, 24, width, height,
                               [width](BYTE* line, int y) {
                                   for (int i = 0; i < 3 * width; ++i) line[i] = BYTE(11 * y + 5 * i);
                               }),
                    FIF_PNG, name);
    }
};

// A fresh process has no worker; its first reading starts one, which serves the later calls
// too, and it runs without new privileges.
TEST_F(ImReadWorkerTest, AWorkerProcessServesTheCalls) {
    const std::string png = Png("rgb.png");
    const int outcome = ImageRunInChild([&] {
        if (!ReadWorkers().empty()) return 1;
        if (!Read(png).ok()) return 2;
        const std::vector<pid_t> first = ReadWorkers();
        if (first.size() != 1) return 3;
        if (!Read(png).ok() || !Read(png, nullptr, false, "Exif").ok() || !Read(png, nullptr, true).ok()) return 4;
        if (ReadWorkers() != first) return 5;
        std::ifstream status("/proc/" + std::to_string(first[0]) + "/status");
        std::string line;
        bool noNewPrivileges = false;
        while (std::getline(status, line)) noNewPrivileges = noNewPrivileges || line == "NoNewPrivs:\t1";
        return noNewPrivileges ? 0 : 6;
    });
    EXPECT_EQ(outcome, 0);
}

// The tests' worker in the worker's place, beside a copy of the library: on every road (a
// page list through the imaging component among them), a worker that dies in the middle of
// the call, one that never answers, one that runs out of memory (beyond any allowance, or by
// 160 MB over a small file, whose call allows the decoding tens of megabytes beyond what it
// declares) and one that describes the page it decoded twice as tall refuse the call as a
// file that cannot be opened; the host's array count comes back and the next call reads.
TEST_F(ImReadWorkerTest, AWorkerThatDiesHangsRunsOutOrLiesRefusesTheCallAndTheNextReads) {
    ReadWorkerFolder hooks(KRTI_LIBRARY, KRT_READ_WORKER_HOOKS, true);
    const std::string good = Png("good.png");
    const std::vector<unsigned char> png = FileBytes(good);
    FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, dir.File("pages.tif").c_str(), TRUE, FALSE, TRUE, 0);
    for (int k = 0; k < 2; ++k) {
        FIBITMAP* page = MakeBitmap(FIT_BITMAP, 8, 4, 3, [k](BYTE* line, int y) { std::memset(line, 10 * k + y, 4); });
        FreeImage_AppendPage(multi, page);
        FreeImage_Unload(page);
    }
    FreeImage_CloseMultiBitmap(multi, 0);
    const std::vector<unsigned char> tiff = FileBytes(dir.File("pages.tif"));
    const std::string opening = Msg("Error opening file"), decoder = Msg("WIC: Failed create decoder");
    // Each road: the bytes, the call made of a path, and its refusal.
    struct Road {
        const char* name;
        const std::vector<unsigned char>* bytes;
        std::function<ReadCall(const std::string&)> call;
        std::string refused;
    };
    const std::vector<Road> roads = {
        {"Image", &png, [](const std::string& p) { return ReadCall{{"Image", p}, {}}; }, opening},
        {"Image, named", &png, [](const std::string& p) { return ReadCall{{"Image", p, "png"}, {}}; }, opening},
        {"Exif", &png, [](const std::string& p) { return ReadCall{{"Exif", p}, {}}; }, opening},
        {"pages", &tiff, [](const std::string& p) { return ReadCall{{"Image", p}, {2, 1}}; }, opening},
        {"WIC", &png, [](const std::string& p) { return ReadCall{{"Image", p, "WIC"}, {}}; }, decoder},
        {"Frames, WIC", &tiff, [](const std::string& p) { return ReadCall{{"Image", p, "WIC"}, {2, 1}}; }, decoder},
    };
    ExpectNothingNotedInAChild([&](std::string& failures) {
        const auto expect = [&](const std::string& what, const ReadCall& c, const std::string& error) {
            const std::vector<zoraru::Array> in = Inputs(c);
            const long before = zoraru::LiveArrays();
            bool live = false;
            std::string got;
            {
                const zoraru::Result r = hooks.Call("ImReadMex", 2, Pointers(in));
                got = r.error;
            }
            live = zoraru::LiveArrays() == before;
            if (got != error || !live) failures += what + " gave \"" + got + "\"" + (live ? "" : ", arrays left") + "; ";
        };
        const std::vector<std::string> hooks = KRT_FUZZ_ASAN ? std::vector<std::string>{"dies", "hangs", "lies"}
                                                             : std::vector<std::string>{"dies", "hangs", "bloats", "grows", "lies"};
        for (const Road& road : roads)
            for (const std::string& hook : hooks) {
                // Never answering takes the call's time (2 s): once, on the first road.
                if (hook == "hangs" && road.name != roads[0].name) continue;
                // A worker describes a page only on the roads of FreeImage's pages.
                const std::string refused = hook == "lies" && road.refused == decoder ? "" : road.refused;
                const std::string path = dir.File(std::string("file.") + road.name[0] + ".krt-worker-" + hook);
                WriteFileBytes(path, *road.bytes);
                expect(std::string(road.name) + " " + hook, road.call(path), refused);
                const std::string fine = dir.File(std::string("fine.") + road.name[0]);
                WriteFileBytes(fine, *road.bytes);
                expect(std::string(road.name) + " after " + hook, road.call(fine), "");
            }
        return 0;
    });
}

// A worker's first call runs under the call's limits, as its later ones do (the limits it
// sets itself once confined come before them), on FreeImage's road and the imaging
// component's: in a child whose first reading starts its worker, every job tells soft limits
// below the hard ones; and a worker whose first call grows by 160 MB over a small file is
// refused as it is on a later call, the next call reading.
TEST_F(ImReadWorkerTest, AFreshWorkersFirstCallRunsUnderTheCallsLimits) {
    ReadWorkerFolder hooks(KRTI_LIBRARY, KRT_READ_WORKER_HOOKS, true);
    const std::vector<unsigned char> png = FileBytes(Png("limits.png"));
    const std::string limits = dir.File("first.krt-worker-limits"), grows = dir.File("first.krt-worker-grows");
    WriteFileBytes(limits, png);
    WriteFileBytes(grows, png);
    const std::string fine = Png("fine.png");
    for (const char* road : {"Image", "WIC"}) {
        const auto call = [&](const std::string& path) {
            const std::vector<zoraru::Array> in = Inputs(std::string(road) == "WIC" ? ReadCall{{"Image", path, "WIC"}, {}}
                                                                                   : ReadCall{{"Image", path}, {}});
            return hooks.Call("ImReadMex", 2, Pointers(in));
        };
        EXPECT_EQ(ImageRunInChild([&] {
                      if (!ReadWorkers().empty()) return 1;
                      for (int k = 0; k < 2; ++k) {
                          const zoraru::Result r = call(limits);
                          if (!r.ok()) return 2;
                          if (ReadWorkerLimitsHeld(r.warnings, !KRT_FUZZ_ASAN) != "") return 3;
                      }
                      return 0;
                  }),
                  0)
            << road;
        if (KRT_FUZZ_ASAN) continue;
        const std::string refused = Msg(std::string(road) == "WIC" ? "WIC: Failed create decoder" : "Error opening file");
        EXPECT_EQ(ImageRunInChild([&] {
                      if (!ReadWorkers().empty()) return 1;
                      if (call(grows).error != refused) return 2;
                      return call(fine).ok() ? 0 : 3;
                  }),
                  0)
            << road;
    }
}

// A worker that decodes a file as it is where the host asked its decoder to be shown other
// bytes: a 32-bit Sun raster of odd width (shown as 8-bit rows of its bytes) comes back as the
// 32-bit bitmap FreeImage reads of it alone, not the one the page was shown as, and the call
// is refused as a file that cannot be opened, on the pixel and metadata roads; the host's
// array count comes back, and the same file at another path reads with its writer's pixels.
TEST_F(ImReadWorkerTest, AWorkerThatDecodesTheFileAsItIsWhereItWasToShowOtherBytesIsRefused) {
    using namespace writerfixtures;
    ReadWorkerFolder hooks(KRTI_LIBRARY, KRT_READ_WORKER_HOOKS, true);
    // 3 x 2 pixels: red, green, blue, alpha.
    const Bytes rgba = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    const Bytes ras = SunRaster32(3, 2, 1, SunRows32(3, 2, rgba, 1, false));
    const std::string unshown = Write("odd.ras.krt-worker-unshown", ras), fine = Write("odd.ras", ras);
    ExpectNothingNotedInAChild([&](std::string& failures) {
        const auto call = [&](const std::string& path, const char* operation) {
            const std::vector<zoraru::Array> in = Inputs(ReadCall{{operation, path}, {}});
            const long before = zoraru::LiveArrays();
            zoraru::Result r = hooks.Call("ImReadMex", 2, Pointers(in));
            const bool left = zoraru::LiveArrays() != before + long(r.ok() ? 2 : 0);
            if (left) failures += path + ": arrays left; ";
            return r;
        };
        for (const char* operation : {"Image", "Exif"}) {
            const std::string error = call(unshown, operation).error;
            if (error != Msg("Error opening file")) failures += std::string(operation) + " gave \"" + error + "\"; ";
        }
        const zoraru::Result r = call(fine, "Image");
        // H x W x 4 in ZORARU's order: red plane first, each column top to bottom.
        const std::vector<double> expected = {1, 13, 5, 17, 9, 21, 2, 14, 6, 18, 10, 22,
                                              3, 15, 7, 19, 11, 23, 4, 16, 8, 20, 12, 24};
        if (!r.ok() || ValuesOf<uint8_t>(r.outputs[0].get()) != expected) failures += "the fine file: " + r.error;
        return 0;
    });
}

// The address space a reading call lets the worker add to what it holds: the call's budget B
// plus 48 MB for the decoders' fixed buffers, and 16 MB for each thread the worker may yet
// start (one more than the pool's size, less the threads it runs), read off the worker's own
// limit after the call, on pools of one and four threads. B: the file, and three times the
// bitmap of a PNG page (a grey 8192 x 8192 one here, 64 MB) or five times a JPEG's; "Exif"
// adds 32 MB and 128 times the file.
TEST_F(ImReadWorkerTest, AReadingCallMayAddItsBudget48MBAndItsThreads) {
    if (KRT_FUZZ_ASAN) GTEST_SKIP() << "the worker runs without an address-space limit under AddressSanitizer";
    const int side = 8192;
    const std::string png = Save(MakeBitmap(FIT_BITMAP, 8, side, side, [](BYTE* line, int y) { std::memset(line, y % 7, side); }),
                                 FIF_PNG, "grey.png");
    const std::string jpeg = Save(MakeBitmap(FIT_BITMAP, 8, 16, 16, [](BYTE* line, int y) { std::memset(line, 9 * y, 16); }),
                                  FIF_JPEG, "grey.jpg");
    const double MB = 1048576, pngBytes = double(FileBytes(png).size()), jpegBytes = double(FileBytes(jpeg).size());
    struct Case {
        const char* operation;
        std::string path;
        double budget;
    };
    const std::vector<Case> cases = {{"Image", png, pngBytes + 3.0 * side * side},
                                     {"Exif", jpeg, 32 * MB + 129 * jpegBytes + 5 * 16 * 16}};
    const auto pages = [](pid_t pid, const char* file, int field) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
        double v = 0;
        for (int k = 0; k <= field; ++k) in >> v;
        return v;
    };
    const auto TaskCount = [](pid_t pid) {
        int n = 0;
        if (DIR* d = opendir(("/proc/" + std::to_string(pid) + "/task").c_str())) {
            while (const dirent* e = readdir(d)) n += e->d_name[0] != '.';
            closedir(d);
        }
        return n;
    };
    const auto softLimit = [](pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/limits");
        std::string line;
        while (std::getline(in, line))
            if (line.rfind("Max address space", 0) == 0) return std::atof(line.c_str() + 26);
        return 0.0;
    };
    for (int threads : {1, 4}) {
        for (const Case& c : cases) {
            // The child's figure, through a pipe: the limit the host set less the worker's
            // address space when it was set and the room for its threads, in MB.
            int fds[2];
            ASSERT_EQ(pipe(fds), 0);
            const int outcome = ImageRunInChild([&] {
                close(fds[0]);
                const zoraru::Array n = zoraru::MakeScalar(threads);
                if (!Call("SetThreadsMex", 0, {n.get()}).ok() || !Read(Png("small.png")).ok()) return 1;
                const std::vector<pid_t> workers = ReadWorkers();
                if (workers.size() != 1) return 2;
                const double before = pages(workers[0], "statm", 0) * double(sysconf(_SC_PAGESIZE));
                const double running = double(TaskCount(workers[0]));
                if (!Read(c.path, nullptr, false, c.operation).ok()) return 3;
                const double threadsRoom = 16 * std::max(0.0, threads + 1 - running);
                const std::string added = std::to_string((softLimit(workers[0]) - before) / MB - threadsRoom);
                return write(fds[1], added.data(), added.size()) == ssize_t(added.size()) ? 0 : 4;
            });
            close(fds[1]);
            char text[64] = {};
            const ssize_t got = read(fds[0], text, sizeof text - 1);
            close(fds[0]);
            ASSERT_EQ(outcome, 0) << c.operation << " on " << threads << " threads";
            ASSERT_GT(got, 0);
            EXPECT_NEAR(std::atof(text), c.budget / MB + 48, 1e-4) << c.operation << " on " << threads << " threads";
        }
    }
}

// Kept workers give back what a large job took once idle: after eight threads read a
// 4096 x 4096 RGB PNG at once (48 MB of pixels each), each of the eight kept workers comes
// back within 16 MB of the resident size it had after a small file, this process maps none of
// their large raw blocks any more, and the next reading of each size is right. (Under AddressSanitizer its own allocator keeps what is freed.)
TEST_F(ImReadWorkerTest, KeptWorkersGiveBackWhatALargeJobTookOnceIdle) {
    if (KRT_FUZZ_ASAN) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory";
    const int side = 4096;
    const auto value = [](int x, int y, int c) { return BYTE((x / 64 + 3 * (y / 64) + 85 * c) & 0xff); };
    const std::string large = Save(MakeBitmap(FIT_BITMAP, 24, side, side,
                                              [&](BYTE* line, int y) {
                                                  for (int x = 0; x < side; ++x)
                                                      for (int c = 0; c < 3; ++c)
                                                          line[3 * x + c] = value(x, side - 1 - y, 2 - c);
                                              }),
                                   FIF_PNG, "large.png", PNG_Z_BEST_SPEED);
    const std::string small = Png("small.png");
    // The bytes of the workers' raw blocks this process maps.
    const auto mappedRaw = [] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        long long bytes = 0;
        while (std::getline(maps, line)) {
            if (line.find("memfd:krt-read-raw") == std::string::npos) continue;
            unsigned long long from = 0, to = 0;
            if (std::sscanf(line.c_str(), "%llx-%llx", &from, &to) == 2) bytes += (long long)(to - from);
        }
        return bytes;
    };
    const auto resident = [](pid_t pid) {
        std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
        long long size = 0, pages = 0;
        statm >> size >> pages;
        return pages * (long long)sysconf(_SC_PAGESIZE);
    };
    const int outcome = ImageRunInChild([&] {
        const int threads = 8;
        // Each thread's worker started on a small file: the resident size a kept worker holds.
        std::vector<std::thread> readers;
        std::vector<int> wrong(threads, 0);
        const auto readAll = [&](const std::string& path, bool check) {
            readers.clear();
            for (int t = 0; t < threads; ++t)
                readers.emplace_back([&, t] {
                    const std::vector<zoraru::Array> in = Inputs(ReadCall{{"Image", path}, {}});
                    const zoraru::Result r = zoraru::Call("ImReadMex", 2, Pointers(in));
                    if (!r.ok()) wrong[t] = 1;
                    else if (check) {
                        const uint8_t* p = static_cast<const uint8_t*>(_mx2qv_GetPr(r.outputs[0].get()));
                        for (int c = 0; c < 3 && !wrong[t]; c += 1)
                            for (int x = 0; x < side && !wrong[t]; x += 67)
                                for (int y = 0; y < side; y += 61)
                                    if (p[(std::size_t(c) * side + x) * side + y] != value(x, y, c)) {
                                        wrong[t] = 2;
                                        break;
                                    }
                    }
                });
            for (std::thread& r : readers) r.join();
        };
        readAll(small, false);
        const std::vector<pid_t> workers = ReadWorkers();
        if (workers.empty()) return 1;
        long long start = 0;
        for (pid_t w : workers) start = std::max(start, resident(w));
        readAll(large, true);
        for (int t = 0; t < threads; ++t)
            if (wrong[t]) return 10 + wrong[t];
        long long peak = 0, idle = 0;
        for (pid_t w : ReadWorkers()) peak += resident(w);
        // (Some may be released already where a call waited long for its core.)
        const long long mappedPeak = mappedRaw();
        // Idle: each comes back within 16 MB of its start (waited for up to 20 s on a busy machine).
        bool back = false;
        for (int wait = 0; wait < 200 && !back; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // This process keeps no large block mapped either.
            back = mappedRaw() <= threads * (4ll << 20);
            idle = 0;
            for (pid_t w : ReadWorkers()) {
                idle += resident(w);
                back = back && resident(w) <= start + (16ll << 20);
            }
        }
        std::printf("kept workers: %zu, resident after a small file %lld MB each at most, after the large files %lld MB "
                    "in all, idle %lld MB in all; raw blocks mapped here %lld MB, then %lld MB\n",
                    ReadWorkers().size(), start >> 20, peak >> 20, idle >> 20, mappedPeak >> 20, mappedRaw() >> 20);
        std::fflush(stdout);
        if (!back) return 2;
        readAll(large, true);
        readAll(small, false);
        for (int t = 0; t < threads; ++t)
            if (wrong[t]) return 20 + wrong[t];
        return 0;
    });
    EXPECT_EQ(outcome, 0);
}

// Eight threads reading files of their own (kinds, sizes, roads) at once, many times over:
// each result that of the same call made alone.
TEST_F(ImReadWorkerTest, CallsOnEightThreadsAtOnceGiveTheirResultsAlone) {
    std::vector<ReadCall> calls;
    for (int k = 0; k < 8; ++k) {
        const int width = 20 + 37 * k, height = 9 + 23 * k;
        const int bpp = k % 3 == 0 ? 8 : 24;
        FIBITMAP* dib = MakeBitmap(FIT_BITMAP, bpp, width, height, [=](BYTE* line, int y) {
            for (int i = 0; i < width * bpp / 8; ++i) line[i] = BYTE(y * 7 + i * 3 + k);
        });
        const FREE_IMAGE_FORMAT format = k % 4 == 0 ? FIF_PNG : k % 4 == 1 ? FIF_TIFF : k % 4 == 2 ? FIF_BMP : FIF_JPEG;
        const std::string path = Save(dib, format, "t" + std::to_string(k) + (k % 4 == 3 ? ".jpg" : ".img"));
        calls.push_back(k == 5 ? ReadCall{{"Image", path, "WIC"}, {}} : k == 6 ? ReadCall{{"Exif", path}, {}}
                                                                              : ReadCall{{"Image", path}, {}});
    }
    std::vector<zoraru::Result> alone;
    for (const ReadCall& c : calls) {
        const std::vector<zoraru::Array> in = Inputs(c);
        alone.push_back(zoraru::Call("ImReadMex", 2, Pointers(in)));
        ASSERT_TRUE(alone.back().ok()) << alone.back().error;
    }
    std::vector<int> same(8, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            const std::vector<zoraru::Array> in = Inputs(calls[std::size_t(k)]);
            for (int i = 0; i < 20; ++i) {
                const zoraru::Result r = zoraru::Call("ImReadMex", 2, Pointers(in));
                bool equal = r.status == alone[std::size_t(k)].status && r.outputs.size() == alone[std::size_t(k)].outputs.size();
                for (std::size_t o = 0; equal && o < r.outputs.size(); ++o)
                    equal = ReadSameArray(r.outputs[o].get(), alone[std::size_t(k)].outputs[o].get());
                same[std::size_t(k)] += equal ? 1 : 0;
            }
        });
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(same[std::size_t(k)], 20) << calls[std::size_t(k)].texts[1];
}

// The CPU time a reading call is given: every thread of the pool the whole call long, up to
// what a fresh worker's lifetime (an hour) can give; so which calls are refused (given none)
// does not depend on the pool, and a bigger pool is never given less. A call of 240 s, which
// a pool of 15 threads could not have had whole, is read as on one thread.
TEST(ReadWorkerCpuTime, WhichCallsAreRefusedDoesNotDependOnThePool) {
    for (long long seconds : {1LL, 2LL, 130LL, 240LL, 1000LL, 3589LL, 3590LL, 3591LL, 3600LL, 1LL << 20}) {
        const long long ms = seconds * 1000;
        const bool taken = ReadWorkerCpuSeconds(ms, 1) > 0;
        EXPECT_EQ(taken, seconds < 3591) << seconds << " s";
        long long before = 0;
        for (int pool : {1, 2, 4, 15, 64, 1024, std::numeric_limits<int>::max()}) {
            const long long cpu = ReadWorkerCpuSeconds(ms, pool);
            EXPECT_EQ(cpu > 0, taken) << seconds << " s, pool " << pool;
            if (!taken) continue;
            EXPECT_GE(cpu, std::min(seconds * pool, 3590LL)) << seconds << " s, pool " << pool;
            EXPECT_LT(cpu, 3600) << seconds << " s, pool " << pool;
            EXPECT_GE(cpu, before) << seconds << " s, pool " << pool;
            before = cpu;
        }
    }
    EXPECT_EQ(ReadWorkerCpuSeconds(1, 4), 4);  // part of a second counts whole
}

// LogLuv data that cannot hold the image they declare are refused before a worker decodes
// them, on every pool: each pixel of SGILOG24 takes 3 coded bytes, and SGILOG's byte planes
// at most 129 bytes from 2. A file at each bound reads; the same data under one row more,
// and the fuzzing sample's 13378 x 13376 page of a 7 x 5 strip (whose 2 GB bitmap the
// decoder filled before it found the data short), are refused as truncated without asking
// a worker: read as named TIFF (so no worker is asked the format) under names ending in
// ".krt-worker-dies", which end a worker asked for them (its text is the one of a file that
// cannot be opened).
TEST_F(ImReadWorkerTest, LogLuvDataShortOfTheirImageAreRefusedBeforeAWorkerDecodesThem) {
    using layoutfixtures::Bytes;
    using layoutfixtures::TiffTags;
    // SGILOG: per row, each of the 4 byte planes two runs of 129 (0xFF v).
    auto runs = [](unsigned rows) {
        Bytes data;
        for (unsigned y = 0; y < rows; ++y)
            for (BYTE v : {BYTE(0x40 + y), BYTE(0x10 + y), BYTE(0x80 + y), BYTE(0x90 - y)})
                data.insert(data.end(), {0xFF, v, 0xFF, v});
        return data;
    };
    struct Case {
        const char* name;
        std::vector<unsigned> size;  // width, height
        Bytes bytes;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"sgilog24", {7, 5}, layoutfixtures::Tiff(TiffTags(7, 5, 3, 8, 32845, 34677), {layoutfixtures::LogLuv24Data(35)}), true},
        {"sgilog24 past", {7, 6}, layoutfixtures::Tiff(TiffTags(7, 6, 3, 8, 32845, 34677), {layoutfixtures::LogLuv24Data(35)}), false},
        {"sgilog24 vast", {13378, 13376},
         layoutfixtures::Tiff(TiffTags(13378, 13376, 3, 8, 32845, 34677), {layoutfixtures::LogLuv24Data(35)}), false},
        {"sgilog", {258, 3}, layoutfixtures::Tiff(TiffTags(258, 3, 3, 16, 32845, 34676, 2), {runs(3)}), true},
        {"sgilog past", {258, 4}, layoutfixtures::Tiff(TiffTags(258, 4, 3, 16, 32845, 34676, 2), {runs(3)}), false},
    };
    ReadWorkerFolder hooks(KRTI_LIBRARY, KRT_READ_WORKER_HOOKS, true);
    ExpectNothingNotedInAChild([&](std::string& failures) {
        // The format named: no worker is asked which it is.
        auto read = [&](const std::string& path) {
            const std::vector<zoraru::Array> in = Inputs(ReadCall{{"Image", path, "tif"}, {}});
            return hooks.Call("ImReadMex", 2, Pointers(in));
        };
        for (int threads : {1, 4}) {
            const zoraru::Array size = zoraru::MakeScalar(threads);
            if (!hooks.Call("SetThreadsMex", 1, {size.get()}).ok()) return 3;
            for (const Case& c : cases) {
                const std::string what = std::string(c.name) + " on a pool of " + std::to_string(threads);
                const std::string fine = dir.File(std::string(c.name) + ".tif");
                const std::string dies = dir.File(std::string(c.name) + ".krt-worker-dies");
                WriteFileBytes(fine, c.bytes);
                WriteFileBytes(dies, c.bytes);
                const zoraru::Result r = read(fine);
                const std::string died = read(dies).error;
                if (c.fits) {
                    const bool shaped = r.ok() && DimsOfArray(r.outputs[0].get()) ==
                                                      std::vector<unsigned>{c.size[1], c.size[0], 3} &&
                                        _mx2qv_GetClassID(r.outputs[0].get()) == zoraru::kSingleClass;
                    if (!shaped) failures += what + ": \"" + r.error + "\" or another array; ";
                    if (died != Msg("Error opening file")) failures += what + ", its worker asked: \"" + died + "\"; ";
                } else {
                    if (r.error != Msg(kTruncated)) failures += what + ": \"" + r.error + "\"; ";
                    if (died != Msg(kTruncated)) failures += what + ", no worker asked: \"" + died + "\"; ";
                }
            }
        }
        return 0;
    });
}

TEST_F(ImReadWorkerTest, AFifoAtThePathIsRefusedWithoutWaitingOnIt) {
    const std::string fifo = dir.File("fifo.png");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildLimits limits;
    limits.seconds = 10;
    const ChildRun run = RunLimited(
        [&](int) {
            return (Read(fifo).error == Msg("Error opening file") ? 0 : 1) +
                   (Read(fifo, nullptr, true).error == Msg("WIC: Failed create decoder") ? 0 : 2);
        },
        limits);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0);
}

// Every kind of bitmap and every road, through the worker and through the whole reading in
// this process: the same outputs, or the same refusal.
TEST_F(ImReadWorkerTest, TheWorkersOutputsAreTheReadingInThisProcess) {
    const Gateway here = &ImReadInProcess;
    const auto filled = [](FREE_IMAGE_TYPE type, int bpp, int width, int height) {
        return MakeBitmap(type, bpp, width, height, [=](BYTE* line, int y) {
            const int bytes = (width * bpp + 7) / 8;
            for (int i = 0; i < bytes; ++i) line[i] = BYTE(37 * y + 13 * i + (i >> 3));
        });
    };
    std::vector<ReadCall> calls;
    const auto add = [&](const std::string& path, std::vector<ReadCall> more) {
        for (ReadCall& c : more) {
            c.texts.insert(c.texts.begin() + 1, path);
            calls.push_back(c);
        }
    };
    const std::vector<ReadCall> everyRoad = {{{"Image"}, {}}, {{"Exif"}, {}}, {{"Image", "WIC"}, {}}};
    add(Save(filled(FIT_BITMAP, 1, 13, 6), FIF_PNG, "bits1.png"), everyRoad);
    add(Save(filled(FIT_BITMAP, 4, 9, 4), FIF_BMP, "bits4.bmp"), everyRoad);
    add(Save(filled(FIT_BITMAP, 8, 9, 7), FIF_GIF, "grey.gif"), everyRoad);
    add(Save(filled(FIT_BITMAP, 24, 33, 17), FIF_JPEG, "rgb.jpg", JPEG_QUALITYGOOD), everyRoad);
    add(Save(filled(FIT_BITMAP, 32, 10, 9), FIF_PNG, "rgba.png"), everyRoad);
    add(Save(filled(FIT_UINT16, 16, 6, 5), FIF_PNG, "grey16.png"), everyRoad);
    add(Save(filled(FIT_RGB16, 48, 5, 6), FIF_TIFF, "rgb16.tif"), everyRoad);
    add(Save(filled(FIT_FLOAT, 32, 4, 3), FIF_TIFF, "float.tif"), {{{"Image"}, {}}, {{"Image", "tif"}, {}}});
    add(Save(filled(FIT_RGBF, 96, 4, 3), FIF_EXR, "rgbf.exr"), {{{"Image"}, {}}, {{"Exif"}, {}}});
    add(Save(filled(FIT_BITMAP, 24, 70, 40), FIF_JP2, "rgb.jp2"), {{{"Image"}, {}}, {{"Image", "jp2"}, {}}});
    add(Save(filled(FIT_BITMAP, 8, 8, 8), FIF_PGM, "grey.pgm"), {{{"Image", "pgm"}, {}}, {{"Image"}, {}}});
    // A JPEG with a comment, and one cut in half.
    {
        FIBITMAP* dib = filled(FIT_BITMAP, 24, 16, 16);
        FITAG* tag = FreeImage_CreateTag();
        const char comment[] = "a comment";
        FreeImage_SetTagKey(tag, "Comment");
        FreeImage_SetTagType(tag, FIDT_ASCII);
        FreeImage_SetTagCount(tag, sizeof comment);
        FreeImage_SetTagLength(tag, sizeof comment);
        FreeImage_SetTagValue(tag, comment);
        FreeImage_SetMetadata(FIMD_COMMENTS, dib, "Comment", tag);
        FreeImage_DeleteTag(tag);
        const std::string jpeg = Save(dib, FIF_JPEG, "comment.jpg");
        add(jpeg, everyRoad);
        std::vector<unsigned char> bytes = FileBytes(jpeg);
        bytes.resize(bytes.size() / 2);
        add(Write("cut.jpg", bytes), everyRoad);
    }
    // Pages of three sizes and kinds, in and out of order, repeated, and beyond the count.
    {
        const std::string path = dir.File("pages.tif");
        FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), TRUE, FALSE, TRUE, 0);
        FIBITMAP* pages[3] = {filled(FIT_BITMAP, 8, 5, 4), filled(FIT_BITMAP, 24, 3, 7), filled(FIT_UINT16, 16, 6, 2)};
        for (FIBITMAP* p : pages) {
            FreeImage_AppendPage(multi, p);
            FreeImage_Unload(p);
        }
        FreeImage_CloseMultiBitmap(multi, 0);
        add(path, {{{"Image"}, {2}}, {{"Image"}, {3, 1, 3}}, {{"Image"}, {1, 4}}, {{"Image", "tiff"}, {2, 2}},
                   {{"Image", "WIC"}, {}}});
    }
    // Pages FreeImage is shown otherwise than the file lays them out: an interlaced GIF of 3
    // rows (pamtogif's), a 32-bit Sun raster of odd width as ImageMagick writes it, stored
    // and run-length coded.
    {
        using namespace writerfixtures;
        Bytes table, indices, rgba;
        for (int k = 0; k < 256; ++k) table.insert(table.end(), {BYTE(k), BYTE(k / 2), BYTE(255 - k)});
        for (int k = 0; k < 7 * 3; ++k) indices.push_back(BYTE(13 * k + 1));
        for (int k = 0; k < 5 * 3 * 4; ++k) rgba.push_back(BYTE(k % 7 == 0 ? 0x80 : 11 * k));
        add(Write("interlaced.gif", PamtogifGif({{7, 3, indices, true}}, table)),
            {{{"Image"}, {}}, {{"Image", "gif"}, {}}, {{"Image"}, {1, 1}}, {{"Image", "WIC"}, {}}});
        for (int type : {1, 2})
            add(Write("odd" + std::to_string(type) + ".ras", SunRaster32(5, 3, type, SunRows32(5, 3, rgba, type, false))),
                {{{"Image"}, {}}, {{"Exif"}, {}}, {{"Image", "ras"}, {}}});
    }
    // Unrecognised, unsupported and missing files.
    add(Write("text.png", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}), everyRoad);
    add(Save(filled(FIT_BITMAP, 8, 4, 4), FIF_TARGA, "grey.tga"), everyRoad);
    add(dir.File("missing.png"), everyRoad);
    int read = 0;
    for (const ReadCall& c : calls) {
        const std::vector<zoraru::Array> in = Inputs(c);
        const zoraru::Result worker = zoraru::Call("ImReadMex", 2, Pointers(in));
        const zoraru::Result local = CallGateway(here, 2, Pointers(in));
        std::string what;
        for (const std::string& t : c.texts) what += t + " ";
        for (double p : c.pages) what += std::to_string(int(p)) + " ";
        EXPECT_EQ(worker.status, local.status) << what;
        EXPECT_EQ(worker.error, local.error) << what;
        ASSERT_EQ(worker.outputs.size(), local.outputs.size()) << what;
        for (std::size_t k = 0; k < worker.outputs.size(); ++k)
            EXPECT_TRUE(ReadSameArray(worker.outputs[k].get(), local.outputs[k].get())) << what << "output " << k;
        read += worker.ok() ? 1 : 0;
    }
    // Most calls read (the refusals are the cut, 4-bit, unrecognised, unsupported and missing
    // files and the page beyond the count).
    EXPECT_GE(read, int(calls.size()) - 16);
}

}  // namespace

namespace {

using writerfixtures::Bytes;

void PutBig32(Bytes& b, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<unsigned char>(v >> s));
}

// A PNG of 7 x 5 pixels of colour type colour and bit depth depth, written byte by byte
// (filter 0 rows of a byte pattern), with a palette of `entries` and a transparency chunk of
// trns bytes where asked.
Bytes PngOfKind(int colour, int depth, const Bytes& trns, int entries = 0) {
    const int w = 7, h = 5, channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const std::size_t row = std::size_t((w * channels * depth + 7) / 8);
    Bytes raw;
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);
        for (std::size_t i = 0; i < row; ++i) raw.push_back(static_cast<unsigned char>((37 * i + 11 * y) % 256));
    }
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const auto chunk = [&](const char* type, const Bytes& data) {
        PutBig32(out, std::uint32_t(data.size()));
        const std::size_t at = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        PutBig32(out, std::uint32_t(crc32(0, out.data() + at, uInt(out.size() - at))));
    };
    Bytes ihdr;
    PutBig32(ihdr, w);
    PutBig32(ihdr, h);
    ihdr.insert(ihdr.end(), {static_cast<unsigned char>(depth), static_cast<unsigned char>(colour), 0, 0, 0});
    chunk("IHDR", ihdr);
    if (entries > 0) {
        Bytes plte;
        for (int k = 0; k < 3 * entries; ++k) plte.push_back(static_cast<unsigned char>(k * 5));
        chunk("PLTE", plte);
    }
    if (!trns.empty()) chunk("tRNS", trns);
    uLongf n = compressBound(uLong(raw.size()));
    Bytes z(n);
    compress(z.data(), &n, raw.data(), uLong(raw.size()));
    z.resize(n);
    chunk("IDAT", z);
    chunk("IEND", {});
    return out;
}

// A GIF of 7 x 5 pixels whose screen has a colour table of `global` entries (0: none) and
// whose image one of `local` entries (0: none).
Bytes GifOfTables(int global, int local) {
    const auto bits = [](int entries) {
        int b = 0;
        while ((2 << b) < entries) ++b;
        return b;
    };
    Bytes out = {'G', 'I', 'F', '8', '9', 'a', 7, 0, 5, 0};
    out.push_back(static_cast<unsigned char>(global > 0 ? 0x80 | bits(global) : 0));
    out.insert(out.end(), {0, 0});
    for (int k = 0; k < 3 * global; ++k) out.push_back(static_cast<unsigned char>(k));
    out.insert(out.end(), {0x2C, 0, 0, 0, 0, 7, 0, 5, 0});
    out.push_back(static_cast<unsigned char>(local > 0 ? 0x80 | bits(local) : 0));
    for (int k = 0; k < 3 * local; ++k) out.push_back(static_cast<unsigned char>(255 - k));
    const int entries = std::max(std::max(global, local), 2);
    Bytes indices;
    for (int i = 0; i < 35; ++i) indices.push_back(static_cast<unsigned char>(i % entries));
    const int codeSize = std::max(2, bits(entries) + 1);
    const Bytes codes = writerfixtures::GifLzw(indices, codeSize);
    out.push_back(static_cast<unsigned char>(codeSize));
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), codes.begin() + std::ptrdiff_t(at), codes.begin() + std::ptrdiff_t(at + n));
    }
    out.insert(out.end(), {0, 0x3B});
    return out;
}

// A Sun raster of 7 x 5 pixels of depth bits, stored (type 1), with a colour map of
// `entries` RGB entries.
Bytes SunRasterOfDepth(int depth, int entries) {
    const int rowBytes = (7 * depth + 7) / 8, padded = (rowBytes + 1) / 2 * 2;
    Bytes out;
    for (std::uint32_t v : {0x59A66A95u, 7u, 5u, std::uint32_t(depth), std::uint32_t(padded * 5), 1u,
                            entries > 0 ? 1u : 0u, std::uint32_t(3 * entries)})
        PutBig32(out, v);
    for (int k = 0; k < 3 * entries; ++k) out.push_back(static_cast<unsigned char>(k));
    for (int i = 0; i < padded * 5; ++i) out.push_back(static_cast<unsigned char>(i * 7));
    return out;
}

// A PSD of 7 x 5 pixels of `channels` stored channels of 8 bits in colour mode `mode`,
// uncompressed, without resources or layers.
Bytes PsdOfMode(int mode, int channels) {
    Bytes out = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(channels)};
    PutBig32(out, 5);
    PutBig32(out, 7);
    out.insert(out.end(), {0, 8, 0, static_cast<unsigned char>(mode)});
    for (int section = 0; section < 3; ++section) PutBig32(out, 0);
    out.insert(out.end(), {0, 0});
    for (int i = 0; i < 35 * channels; ++i) out.push_back(static_cast<unsigned char>(i * 7));
    return out;
}

// A BMP of 7 x 5 pixels of bpp bits whose header counts `used` colours and whose palette
// holds that many (FreeImage's bitmap has 2^bpp entries whatever the count).
Bytes BmpOfColours(int bpp, int used) {
    const auto put = [](Bytes& b, std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    const std::uint32_t row = std::uint32_t((7 * bpp + 31) / 32 * 4), data = row * 5, at = 54 + 4 * std::uint32_t(used);
    Bytes out = {'B', 'M'};
    put(out, at + data, 4);
    put(out, 0, 4);
    put(out, at, 4);
    for (std::uint32_t v : {40u, 7u, 5u}) put(out, v, 4);
    put(out, 1, 2);
    put(out, std::uint32_t(bpp), 2);
    for (std::uint32_t v : {0u, data, 0u, 0u, std::uint32_t(used), 0u}) put(out, v, 4);
    for (int k = 0; k < 4 * used; ++k) out.push_back(static_cast<unsigned char>(k * 9));
    for (std::uint32_t i = 0; i < data; ++i) out.push_back(static_cast<unsigned char>(i % 2));
    return out;
}

// What the reading makes of FreeImage's bitmap (the unpacking's table): the class, the
// planes, and whether there is an image at all.
struct UnpackedKind {
    bool image = false;
    int classId = 0, planes = 1;
};
UnpackedKind UnpackedKindOf(FREE_IMAGE_TYPE type, unsigned bpp) {
    switch (type) {
        case FIT_BITMAP:
            if (bpp == 1) return {true, 3, 1};
            if (bpp == 4 || bpp == 8) return {true, 9, 1};
            if (bpp == 16 || bpp == 24) return {true, 9, 3};
            if (bpp == 32) return {true, 9, 4};
            return {};
        case FIT_UINT16: return {true, 11, 1};
        case FIT_INT16: return {true, 10, 1};
        case FIT_UINT32: return {true, 13, 1};
        case FIT_INT32: return {true, 12, 1};
        case FIT_FLOAT: return {true, 7, 1};
        case FIT_DOUBLE: case FIT_COMPLEX: return {true, 6, 1};
        case FIT_RGB16: return {true, 11, 3};
        case FIT_RGBA16: return {true, 11, 4};
        case FIT_RGBF: return {true, 7, 3};
        case FIT_RGBAF: return {true, 7, 4};
        default: return {};
    }
}

}  // namespace

// The host takes a page's bitmap kind from its walk by its format's rule and refuses any
// other: on files of every kind the rule names, written by FreeImage and byte by byte as
// other writers lay them out, the reading gives what FreeImage itself makes of the file in
// this process (FreeImage_Load): the class and planes of its bitmap, its size, a colour map
// of its palette's entries; no honest bitmap is refused as a lie.
TEST_F(ImReadWorkerTest, EachFormatsRuleIsTheBitmapFreeImageMakes) {
    std::vector<std::pair<std::string, FREE_IMAGE_FORMAT>> files;
    const auto bytes = [&](const std::string& name, const Bytes& b, FREE_IMAGE_FORMAT f) {
        files.push_back({Write(name, b), f});
    };
    const Bytes none;
    for (int depth : {1, 2, 4, 8, 16}) {
        bytes("grey" + std::to_string(depth) + ".png", PngOfKind(0, depth, none), FIF_PNG);
        bytes("grey" + std::to_string(depth) + "t.png", PngOfKind(0, depth, {0, 1}), FIF_PNG);
    }
    for (int depth : {1, 2, 4, 8}) {
        bytes("pal" + std::to_string(depth) + ".png", PngOfKind(3, depth, none, 1 << depth), FIF_PNG);
        bytes("pal" + std::to_string(depth) + "t.png", PngOfKind(3, depth, {7}, 1 << depth), FIF_PNG);
    }
    bytes("pal8few.png", PngOfKind(3, 8, none, 10), FIF_PNG);
    for (int depth : {8, 16}) {
        bytes("rgb" + std::to_string(depth) + ".png", PngOfKind(2, depth, none), FIF_PNG);
        bytes("rgb" + std::to_string(depth) + "t.png", PngOfKind(2, depth, {0, 5, 0, 6, 0, 7}), FIF_PNG);
        bytes("ga" + std::to_string(depth) + ".png", PngOfKind(4, depth, none), FIF_PNG);
        bytes("rgba" + std::to_string(depth) + ".png", PngOfKind(6, depth, none), FIF_PNG);
    }
    for (const auto& t : std::vector<std::pair<int, int>>{{2, 0}, {4, 0}, {16, 0}, {256, 0}, {256, 2}, {2, 16}, {0, 8}, {0, 0}})
        bytes("t" + std::to_string(t.first) + "_" + std::to_string(t.second) + ".gif", GifOfTables(t.first, t.second), FIF_GIF);
    for (const auto& d : std::vector<std::pair<int, int>>{{1, 0}, {8, 0}, {8, 16}, {24, 0}, {32, 0}})
        bytes("d" + std::to_string(d.first) + "_" + std::to_string(d.second) + ".ras", SunRasterOfDepth(d.first, d.second), FIF_RAS);
    for (const auto& c : std::vector<std::pair<int, int>>{{8, 16}, {8, 3}, {1, 1}})
        bytes("c" + std::to_string(c.first) + "_" + std::to_string(c.second) + ".bmp", BmpOfColours(c.first, c.second), FIF_BMP);
    for (const auto& m : std::vector<std::pair<int, int>>{{1, 1}, {1, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 4}, {4, 5}, {9, 3}})
        bytes("m" + std::to_string(m.first) + "_" + std::to_string(m.second) + ".psd", PsdOfMode(m.first, m.second), FIF_PSD);
    const auto filled = [](FREE_IMAGE_TYPE type, int bpp, bool colours) {
        // OpenJPEG's writer takes no fewer rows and columns than its resolutions halve.
        FIBITMAP* dib = MakeBitmap(type, bpp, 70, 40, [=](BYTE* line, int y) {
            const int n = (70 * bpp + 7) / 8;
            for (int i = 0; i < n; ++i) line[i] = BYTE(37 * y + 13 * i);
        });
        if (colours)
            for (unsigned k = 0; k < FreeImage_GetColorsUsed(dib); ++k) FreeImage_GetPalette(dib)[k].rgbGreen = BYTE(255 - k);
        return dib;
    };
    struct Saved {
        FREE_IMAGE_TYPE type;
        int bpp;
        bool colours;
        FREE_IMAGE_FORMAT format;
        int flags;
        const char* name;
    };
    const Saved saved[] = {
        {FIT_BITMAP, 1, false, FIF_TIFF, 0, "b1.tif"},   {FIT_BITMAP, 4, true, FIF_TIFF, 0, "b4.tif"},
        {FIT_BITMAP, 8, false, FIF_TIFF, 0, "g8.tif"},   {FIT_BITMAP, 8, true, FIF_TIFF, 0, "p8.tif"},
        {FIT_UINT16, 16, false, FIF_TIFF, 0, "u16.tif"}, {FIT_INT16, 16, false, FIF_TIFF, 0, "s16.tif"},
        {FIT_FLOAT, 32, false, FIF_TIFF, 0, "f32.tif"},  {FIT_BITMAP, 24, false, FIF_TIFF, 0, "rgb.tif"},
        {FIT_BITMAP, 32, false, FIF_TIFF, 0, "rgba.tif"}, {FIT_BITMAP, 32, false, FIF_TIFF, TIFF_CMYK, "cmyk.tif"},
        {FIT_RGB16, 48, false, FIF_TIFF, 0, "rgb16.tif"}, {FIT_BITMAP, 1, false, FIF_BMP, 0, "b1.bmp"},
        {FIT_BITMAP, 4, true, FIF_BMP, 0, "b4.bmp"},     {FIT_BITMAP, 8, true, FIF_BMP, 0, "p8.bmp"},
        {FIT_BITMAP, 16, false, FIF_BMP, 0, "b16.bmp"},  {FIT_BITMAP, 24, false, FIF_BMP, 0, "rgb.bmp"},
        {FIT_BITMAP, 32, false, FIF_BMP, 0, "rgba.bmp"}, {FIT_BITMAP, 8, false, FIF_JPEG, 0, "g.jpg"},
        {FIT_BITMAP, 24, false, FIF_JPEG, 0, "rgb.jpg"}, {FIT_BITMAP, 1, false, FIF_PBMRAW, 0, "b.pbm"},
        {FIT_BITMAP, 8, false, FIF_PGMRAW, 0, "g.pgm"},  {FIT_UINT16, 16, false, FIF_PGMRAW, 0, "g16.pgm"},
        {FIT_BITMAP, 24, false, FIF_PPMRAW, 0, "c.ppm"}, {FIT_RGB16, 48, false, FIF_PPMRAW, 0, "c16.ppm"},
        {FIT_BITMAP, 8, false, FIF_J2K, 0, "g.j2k"},     {FIT_BITMAP, 24, false, FIF_J2K, 0, "rgb.j2k"},
        {FIT_BITMAP, 32, false, FIF_J2K, 0, "rgba.j2k"}, {FIT_UINT16, 16, false, FIF_J2K, 0, "g16.j2k"},
        {FIT_BITMAP, 24, false, FIF_JP2, 0, "rgb.jp2"},  {FIT_RGBF, 96, false, FIF_EXR, 0, "rgbf.exr"},
        {FIT_FLOAT, 32, false, FIF_EXR, 0, "f.exr"},     {FIT_BITMAP, 24, false, FIF_PSD, 0, "rgb.psd"},
        {FIT_BITMAP, 32, false, FIF_PSD, 0, "rgba.psd"}, {FIT_RGB16, 48, false, FIF_PSD, 0, "rgb16.psd"},
        {FIT_RGBF, 96, false, FIF_PSD, 0, "rgbf.psd"},  {FIT_UINT32, 32, false, FIF_TIFF, 0, "u32.tif"},
        {FIT_INT32, 32, false, FIF_TIFF, 0, "s32.tif"},  {FIT_DOUBLE, 64, false, FIF_TIFF, 0, "f64.tif"},
        {FIT_COMPLEX, 128, false, FIF_TIFF, 0, "c128.tif"}, {FIT_RGBA16, 64, false, FIF_TIFF, 0, "rgba16.tif"},
        {FIT_RGBAF, 128, false, FIF_TIFF, 0, "rgbaf.tif"}, {FIT_RGBA16, 64, false, FIF_PNG, 0, "rgba16.png"},
    };
    // (FreeImage's own writer of one of these formats leaves a few hundred bytes behind: the
    // fixtures', not the library's, so not counted as this test's leaks.)
#if KRT_FUZZ_ASAN
    __lsan_disable();
#endif
    for (const Saved& s : saved) files.push_back({Save(filled(s.type, s.bpp, s.colours), s.format, s.name, s.flags), s.format});
#if KRT_FUZZ_ASAN
    __lsan_enable();
#endif
    for (const auto& file : files) {
        const std::string& path = file.first;
        const FREE_IMAGE_FORMAT f = FreeImage_GetFileType(path.c_str(), 0);
        const int flag = f == FIF_JPEG ? JPEG_ACCURATE : f == FIF_TIFF ? TIFF_CMYK : f == FIF_PNG ? PNG_IGNOREGAMMA : 0;
        FIBITMAP* dib = FreeImage_Load(f, path.c_str(), flag);
        ASSERT_NE(dib, nullptr) << path;
        const UnpackedKind kind = UnpackedKindOf(FreeImage_GetImageType(dib), FreeImage_GetBPP(dib));
        const unsigned w = FreeImage_GetWidth(dib), h = FreeImage_GetHeight(dib);
        const unsigned entries = FreeImage_GetBPP(dib) <= 8 && FreeImage_GetImageType(dib) == FIT_BITMAP
                                     ? FreeImage_GetColorsUsed(dib) : 0;
        FreeImage_Unload(dib);
        const zoraru::Result r = Read(path);
        if (!kind.image) {
            EXPECT_EQ(r.error, Msg("Cannot handle the bit per pixel value")) << path;
            continue;
        }
        ASSERT_TRUE(r.ok()) << path << ": " << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), kind.classId) << path;
        const std::vector<unsigned> dims = DimsOfArray(r.outputs[0].get());
        std::vector<unsigned> expected = {h, w};
        if (kind.planes > 1) expected.push_back(unsigned(kind.planes));
        EXPECT_EQ(dims, expected) << path;
        EXPECT_EQ(_mx2qv_GetM(r.outputs[1].get()), int(entries)) << path;
    }
}

// The reading worker's lifetime and time, through the tests' hooks build of the worker in
// a copy of the library's folder (a path ending ".krt-worker-spins" makes it burn its CPU
// in the call, "-hangs" wait for ever, "-dies" end itself, "-bloats" allocate beyond any
// allowance, "-limits" tell the limits it runs under): a host killed in the middle of a call
// leaves no worker behind; a worker's first call runs under the call's limits; a spinning or
// hanging worker's call is refused at its deadline, a bloating or dying one's at once, and
// the next call reads; eight threads at once, some of them on such files, give their
// sequential results; a forked child reads through workers of its own while the parent's
// calls go on.
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ReadWorkerTestSupport.h"

namespace {

zoraru::Result HooksRead(const std::string& path, const char* entry = "DicomReadMex", int nlhs = 1,
                         const std::vector<double>& frames = {}) {
    zoraru::Array file = zoraru::MakeChar(path), word = zoraru::MakeChar("Frames");
    zoraru::Array numbers = frames.empty() ? zoraru::Array() : ReadNumbers(frames);
    std::vector<const mxArray*> inputs{file.get()};
    if (!frames.empty()) {
        inputs.push_back(word.get());
        inputs.push_back(numbers.get());
    }
    return HooksLibrary().Call(entry, nlhs, inputs);
}

// Samples of the first output of a read of path that differ from the fixture's (-2: the
// call failed).
long HooksWrong(const std::string& path, ReadFixture f) {
    const zoraru::Result r = HooksRead(path);
    return r.ok() ? ReadWrongSamples(r.outputs[0].get(), f) : -2;
}

// The processes descended from root (its children, theirs, ...), as /proc shows them now.
std::vector<pid_t> HooksDescendants(pid_t root) {
    std::vector<std::pair<pid_t, pid_t>> all;  // (pid, parent)
    DIR* d = opendir("/proc");
    if (d == nullptr) return {};
    while (dirent* e = readdir(d)) {
        const pid_t pid = std::atoi(e->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        std::istringstream rest(line.substr(line.rfind(')') + 2));
        char state;
        pid_t parent = 0;
        rest >> state >> parent;
        all.push_back({pid, parent});
    }
    closedir(d);
    std::vector<pid_t> found{root};
    for (std::size_t k = 0; k < found.size(); ++k)
        for (const auto& [pid, parent] : all)
            if (parent == found[k]) found.push_back(pid);
    found.erase(found.begin());
    return found;
}

// Host processes of their own (krt_read_test_host), each reading a file its worker spins
// or hangs on, killed with SIGKILL in the middle of the call: every process under them
// ends with them. In a child of this program that takes in the orphans of its descendants
// (PR_SET_CHILD_SUBREAPER), so that it sees them end and reaps them; its exit status says
// which host left a process behind (bit k for the k-th) or had no worker (64).
TEST(ReadWorkerLifetime, AHostKilledInTheMiddleOfACallLeavesNoWorker) {
    const std::vector<std::string> files = {ReadFixtureFile(ReadFixture::kGrey, "loop.krt-worker-spins"),
                                            ReadFixtureFile(ReadFixture::kGrey, "wait.krt-worker-hangs")};
    const std::string library = HooksLibrary().copy;
    const int outcome = RunInChild([&] {
        if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) return 65;
        int result = 0;
        for (std::size_t k = 0; k < files.size(); ++k) {
            const pid_t host = fork();
            if (host == 0) {
                execl(KRT_READ_TEST_HOST, KRT_READ_TEST_HOST, library.c_str(), files[k].c_str(), (char*)nullptr);
                _exit(127);
            }
            // The worker started, and its call well under way (its request follows at once).
            bool started = false;
            for (int wait = 0; wait < 500 && !started; ++wait) {
                started = !ReadWorkerChildren(host).empty();
                if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            const std::vector<pid_t> under = HooksDescendants(host);
            kill(host, SIGKILL);
            int status = 0;
            waitpid(host, &status, 0);
            if (!started) return 64;
            // Orphaned, they are this process's children: reaped here once they end.
            bool gone = false;
            for (int wait = 0; wait < 500 && !gone; ++wait) {
                while (waitpid(-1, &status, WNOHANG) > 0) {
                }
                gone = std::all_of(under.begin(), under.end(), [](pid_t p) { return ReadProcessGone(p); });
                if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!gone) {
                result |= 1 << k;
                for (pid_t p : under) kill(p, SIGKILL);
            }
        }
        return result;
    });
    EXPECT_EQ(outcome, 0);
}

// A worker that spins and one that hangs, on two threads at once, are refused at their
// deadline (a small file: the 2 s floor); one that dies and one that bloats, meanwhile on
// this thread, at once; each next call reads, and nothing is left.
TEST(ReadWorkerLifetime, SpinningHangingDyingAndBloatingWorkersAreRefusedAndTheNextCallReads) {
    ASSERT_EQ(HooksWrong(ReadFixtureFile(ReadFixture::kGrey, "before.dcm"), ReadFixture::kGrey), 0);
    const long arrays = zoraru_live_arrays();
    const int descriptors = ReadOpenDescriptors();
    const std::size_t workers = ReadWorkerChildren(getpid()).size();
    const char* slow[] = {"grey.krt-worker-spins", "grey.krt-worker-hangs"};
    std::vector<std::string> errors(2);
    std::vector<double> seconds(2);
    std::vector<std::thread> threads;
    for (int k = 0; k < 2; ++k)
        threads.emplace_back([&, k] {
            const std::string path = ReadFixtureFile(ReadFixture::kGrey, slow[k]);
            const auto t0 = std::chrono::steady_clock::now();
            const std::string error = HooksRead(path).error;
            errors[std::size_t(k)] = error == ReadRefused(path) ? "" : error;
            seconds[std::size_t(k)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
    for (const char* name : {"grey.krt-worker-dies", "grey.krt-worker-bloats"}) {
        // (Under AddressSanitizer, which takes no address-space limit, its own allocator
        // refuses the allocation and ends the worker, reporting it.)
        if (KRT_FUZZ_ASAN && std::strstr(name, "bloats") != nullptr) continue;
        const std::string path = ReadFixtureFile(ReadFixture::kGrey, name);
        for (const char* entry : {"DicomReadMex", "DicomInfoMex"}) {
            const zoraru::Result r = HooksRead(path, entry);
            EXPECT_EQ(r.error, ReadRefused(path)) << name << " " << entry;
            EXPECT_TRUE(r.outputs.empty());
        }
        EXPECT_EQ(HooksWrong(ReadFixtureFile(ReadFixture::kRle, "next.dcm"), ReadFixture::kRle), 0) << name;
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(errors[std::size_t(k)], "") << slow[k];
        RecordProperty(std::string(slow[k]) + "_seconds", std::to_string(seconds[std::size_t(k)]));
    }
    EXPECT_EQ(HooksWrong(ReadFixtureFile(ReadFixture::kGrey, "after.dcm"), ReadFixture::kGrey), 0);
    // What is left: the worker the reads on this thread gave back, as before.
    EXPECT_EQ(zoraru_live_arrays(), arrays);
    for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid())) EXPECT_NE(w.state, 'Z') << w.pid;
    EXPECT_EQ(ReadWorkerChildren(getpid()).size(), workers);
    EXPECT_EQ(ReadOpenDescriptors(), descriptors);
}

// A worker's first call runs under the call's limits, as its later ones do: the limits a
// worker sets itself once confined do not undo them (the host sets them after it is told so),
// on both DICOM readers; in a child of this program, whose first reading starts its worker.
TEST(ReadWorkerLifetime, AFreshWorkersFirstCallRunsUnderTheCallsLimits) {
    const std::string path = ReadFixtureFile(ReadFixture::kGrey, "first.krt-worker-limits");
    const int outcome = RunInChild([&] {
        if (!ReadWorkerChildren(getpid()).empty()) return 1;
        for (const char* entry : {"DicomReadMex", "DicomInfoMex", "DicomReadMex"}) {
            const zoraru::Result r = HooksRead(path, entry);
            if (!r.ok()) return 2;
            if (ReadWorkerLimitsHeld(r.warnings, !KRT_FUZZ_ASAN) != "") return 3;
        }
        return ReadWorkerChildren(getpid()).size() == 1 ? 0 : 4;
    });
    EXPECT_EQ(outcome, 0);
}

// Eight threads at once, ten calls each: six read files of their own (native samples read
// by the host, RLE decoded into the raw block, a selection of frames, the metadata), one
// reads a file its worker dies on between its reads, one first waits out a hanging worker;
// each result equals the same call made alone.
TEST(ReadWorkerLifetime, EightThreadsAtOnceGiveTheirSequentialResults) {
    struct Work {
        ReadFixture fixture;
        const char* entry;
        int nlhs;
        std::vector<double> frames;
    };
    const Work work[] = {
        {ReadFixture::kGrey, "DicomReadMex", 1, {}},      {ReadFixture::kRle, "DicomReadMex", 2, {}},
        {ReadFixture::kFrames, "DicomReadMex", 1, {3, 1, 2}}, {ReadFixture::kRleLarge, "DicomReadMex", 1, {}},
        {ReadFixture::kFrames, "DicomInfoMex", 1, {}},    {ReadFixture::kRle, "DicomInfoMex", 1, {}},
        {ReadFixture::kFrames, "DicomReadMex", 4, {}},    {ReadFixture::kGrey, "DicomReadMex", 1, {}},
    };
    std::vector<std::string> paths;
    std::vector<zoraru::Result> alone;
    for (int k = 0; k < 8; ++k) {
        paths.push_back(ReadFixtureFile(work[k].fixture, "thread" + std::to_string(k) + ".dcm"));
        alone.push_back(HooksRead(paths.back(), work[k].entry, work[k].nlhs, work[k].frames));
        ASSERT_TRUE(alone.back().ok()) << k << ": " << alone.back().error;
    }
    const std::string dies = ReadFixtureFile(ReadFixture::kGrey, "thread.krt-worker-dies");
    const std::string hangs = ReadFixtureFile(ReadFixture::kGrey, "thread.krt-worker-hangs");
    const long arrays = zoraru_live_arrays();
    std::vector<int> same(8, 0), refused(8, 0);
    std::vector<std::thread> threads;
    for (int k = 0; k < 8; ++k)
        threads.emplace_back([&, k] {
            const Work& w = work[k];
            if (k == 7) refused[7] += HooksRead(hangs).error == ReadRefused(hangs);
            for (int i = 0; i < 10; ++i) {
                same[std::size_t(k)] += ReadSameResult(HooksRead(paths[std::size_t(k)], w.entry, w.nlhs, w.frames),
                                                       alone[std::size_t(k)]);
                if (k == 6) refused[6] += HooksRead(dies).error == ReadRefused(dies);
            }
        });
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < 8; ++k) EXPECT_EQ(same[std::size_t(k)], 10) << paths[std::size_t(k)];
    EXPECT_EQ(refused[6], 10);
    EXPECT_EQ(refused[7], 1);
    EXPECT_EQ(zoraru_live_arrays(), arrays);
}

// A child forked while the parent holds an idle worker and has a call running on another
// thread (its worker hanging) reads through workers of its own, which end with it; the
// parent's idle worker is still there, its running call is refused at its deadline, and
// its reads go on meanwhile and after.
TEST(ReadWorkerLifetime, AForkedChildReadsThroughItsOwnWorkersAndTheParentsGoOn) {
    const std::string grey = ReadFixtureFile(ReadFixture::kGrey, "fork.dcm");
    const std::string rle = ReadFixtureFile(ReadFixture::kRle, "fork-rle.dcm");
    const std::string hangs = ReadFixtureFile(ReadFixture::kGrey, "fork.krt-worker-hangs");
    ASSERT_EQ(HooksWrong(grey, ReadFixture::kGrey), 0);
    std::string hung;
    std::thread running([&] { hung = HooksRead(hangs).error; });
    // The hanging call under way (on the idle worker, or one of its own), then a worker
    // idle again beside it: the one a read now leaves.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<pid_t> busy;
    for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid())) busy.push_back(w.pid);
    ASSERT_EQ(HooksWrong(rle, ReadFixture::kRle), 0);
    std::vector<pid_t> idle;
    for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid()))
        if (std::find(busy.begin(), busy.end(), w.pid) == busy.end()) idle.push_back(w.pid);
    ASSERT_EQ(idle.size(), 1u);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        int wrong = 0;
        for (int k = 0; k < 3; ++k)
            wrong += (HooksWrong(rle, ReadFixture::kRle) != 0) + (HooksWrong(grey, ReadFixture::kGrey) != 0);
        // Its verdict, then its workers, through the pipe: under the sanitizers the leak
        // check at its exit (the parent's call, copied without its thread) sets its status.
        std::vector<pid_t> own{wrong == 0 ? 0 : 1};
        for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid())) own.push_back(w.pid);
        if (write(pipeFds[1], own.data(), own.size() * sizeof(pid_t)) < 0) _exit(2);
        std::exit(0);  // the library's destructors end its workers
    }
    close(pipeFds[1]);
    int wrong = 0;
    for (int k = 0; k < 3; ++k) wrong += HooksWrong(rle, ReadFixture::kRle) != 0;
    std::vector<pid_t> own(64);
    const ssize_t n = read(pipeFds[0], own.data(), own.size() * sizeof(pid_t));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    own.resize(n > 0 ? std::size_t(n) / sizeof(pid_t) : 0);
    ASSERT_GE(own.size(), 2u) << "the child read through no worker of its own";
    EXPECT_EQ(own[0], 0) << "the child's reads went wrong";
    own.erase(own.begin());
    for (pid_t w : own) {
        bool gone = false;
        for (int wait = 0; wait < 300 && !gone; ++wait) {
            gone = ReadProcessGone(w);
            if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(gone) << "the child's worker " << w << " outlived it";
    }
    EXPECT_FALSE(ReadProcessGone(idle[0])) << "the parent's idle worker ended with the child";
    running.join();
    EXPECT_EQ(hung, ReadRefused(hangs));
    for (int k = 0; k < 3; ++k) wrong += HooksWrong(grey, ReadFixture::kGrey) != 0;
    EXPECT_EQ(wrong, 0);
}

}  // namespace

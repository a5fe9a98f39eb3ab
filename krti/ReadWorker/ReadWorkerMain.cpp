// krt_read_worker: decodes files for the library's readers (see ReadClient.h), one
// request at a time from descriptor 3, a stream socket to the host. Before it reads any
// request it ties its life to the host's and confines itself (ReadConfinement.h); each
// request names a job (ReadJobs.h), the file's descriptor comes with it, and the job runs
// through the embedded host as the reader's entry point would; its outputs, warnings and
// error text go back, and bulk outputs (decoded pixels) in the raw block, a shared-memory
// file this worker keeps and reuses so that neither side maps or faults in anything after
// the first calls, grown in place (never copied) within what the host takes. A call that runs out of memory is answered as such and the worker
// ends, as the decoders leave their state behind them when an allocation fails. The end
// of the stream, or anything the host sends that breaks the wire, ends it.
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <tbb/parallel_for.h>

#include "MatLink.h"
#include "PoolArena.h"
#include "ReadWorker/ImageReadJobs.h"
#include "ReadWorker/ReadConfinement.h"
#include "ReadWorker/ReadJobs.h"
#include "ReadWorker/ReadSanitizer.h"
#include "ReadWorker/ReadWire.h"
#include "zoraru.h"

#include "Common/DicomFromFile.h"
#include "Common/QuietGdcmTraces.h"

#ifdef KRT_READ_ASAN
#include <sanitizer/common_interface_defs.h>
// AddressSanitizer reserves terabytes of address space, so no address-space limit holds
// under it: a failed allocation is answered as such. Its resident-memory limit would start
// a thread before the confinement (which refuses to confine a process with another thread)
// and read /proc under the filter, and its leak check at exit needs ptrace: neither here.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:detect_leaks=0"; }
#endif

namespace {

const int kHost = 3;
const int kNextRequestSpinMicros = 1000;
// What it keeps of its heap's free memory once idle.
const std::size_t kIdleHeapBytes = std::size_t(1) << 20;
// A request's arrays: a path and a frame list (or an image job's options) of the host's own
// making.
const std::uint64_t kRequestBytes = std::uint64_t(64) << 20;
bool gOutOfMemory = false;
// The size of the pool whose threads run.
int gStarted = 0;

void OutOfMemory() {
    gOutOfMemory = true;
    throw std::bad_alloc();
}

// The raw block: kept and reused between calls. A block the job is filling grows in place
// (its file made longer and the mapping moved, not its bytes), each time to twice its size
// or more, never beyond the bytes the host takes (the request's raw limit, from its walk of
// the pages asked): n pages cost n times a page, and the file holds no memory beyond the
// pages written. It is sealed against shrinking and growing when a reply hands it over,
// and stays so (the host that maps it can never be cut short): a job that needs more than
// the sealed block it was given takes a new one, into which what it put in the old is
// copied once (nothing, when its first ask is already more).
struct RawBlock {
    int file = -1;
    char* at = nullptr;
    std::uint64_t size = 0, used = 0;
    bool sealed = false;
} gRaw;
// The raw bytes the request's host takes at most.
std::uint64_t gRawLimit = 0;

void ReleaseRaw() {
    if (gRaw.at != nullptr) munmap(gRaw.at, std::size_t(gRaw.size));
    if (gRaw.file >= 0) close(gRaw.file);
    gRaw = RawBlock();
}

// A block of size bytes, unsealed; false where there is no memory.
bool NewRaw(std::uint64_t size) {
    const int file = ReadWireSharedFile("krt-read-raw", size);
    if (file < 0) return false;
    void* map = mmap(nullptr, std::size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (map == MAP_FAILED) {
        close(file);
        return false;
    }
    gRaw.file = file;
    gRaw.at = static_cast<char*>(map);
    gRaw.size = size;
    gRaw.sealed = false;
    return true;
}

// The unsealed block made size bytes long in place; false (the block as it was) where
// there is no room.
bool GrowRaw(std::uint64_t size) {
    if (ftruncate(gRaw.file, off_t(size)) != 0) return false;
    void* map = mremap(gRaw.at, std::size_t(gRaw.size), std::size_t(size), MREMAP_MAYMOVE);
    if (map == MAP_FAILED) {
        if (ftruncate(gRaw.file, off_t(gRaw.size)) != 0) ReleaseRaw();
        return false;
    }
    gRaw.at = static_cast<char*>(map);
    gRaw.size = size;
    return true;
}

// Beyond the host's raw limit, exactly the bytes asked (the host refuses such a reply).
char* Raw(std::uint64_t bytes) {
    if (bytes > gRaw.size) {
        const std::uint64_t step = std::uint64_t(2) << 20;
        const auto rounded = [&](std::uint64_t v) { return (v + step - 1) / step * step; };
        const std::uint64_t least = rounded(bytes);
        const std::uint64_t most = rounded(gRawLimit) > least ? rounded(gRawLimit) : least;
        const std::uint64_t wanted = std::min(most, std::max(least, rounded(2 * gRaw.size)));
        if (gRaw.sealed || gRaw.file < 0) {
            // A kept block (sealed) that cannot hold the job's bytes: a new one, into which
            // what the job put in the old is copied (once: the new block then grows in
            // place; none where the job asks for all it needs at its first ask).
            const RawBlock old = gRaw;
            gRaw = RawBlock();
            if (!NewRaw(wanted) && !NewRaw(least)) {
                gRaw = old;
                ReleaseRaw();
                return nullptr;
            }
            if (old.used > 0) std::memcpy(gRaw.at, old.at, std::size_t(old.used));
            if (old.at != nullptr) munmap(old.at, std::size_t(old.size));
            if (old.file >= 0) close(old.file);
        } else if (!GrowRaw(wanted) && !GrowRaw(least)) {
            return nullptr;
        }
    }
    gRaw.used = bytes;
    return gRaw.at;
}

// After kReadWireIdleMs without a request (calls that follow one another keep their
// buffers): a raw block larger than kReadWireKeptRawBytes released (the host unmaps its own
// mapping of it then), the heap's free memory given back to the system but kIdleHeapBytes,
// so that a kept worker holds about what it started with, whatever its largest job took.
void GiveBackIdleMemory() {
    if (gRaw.size > kReadWireKeptRawBytes) ReleaseRaw();
    malloc_trim(kIdleHeapBytes);
}

std::string Text(const mxArray* a) {
    if (a == nullptr || !_mx2qv_IsChar(a)) return std::string();
    const int n = _mx2qv_GetM(a) * _mx2qv_GetN(a);
    std::vector<char> buffer(std::size_t(n) + 1);
    _mx2qv_GetString(a, buffer.data(), n + 1);
    return std::string(buffer.data());
}

#ifdef KRT_READ_WORKER_TEST_HOOKS

// The tests' own build of the worker only: a path ending in ".krt-worker-dies" kills the
// worker in the middle of its call, one ending in ".krt-worker-hangs" never returns, one
// ending in ".krt-worker-bloats" allocates beyond any allowance, one ending in
// ".krt-worker-grows" 160 MB, one ending in
// ".krt-worker-spins" burns its CPU time.
void TestHooks(const std::string& path) {
    auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return path.size() >= n && path.compare(path.size() - n, n, tail) == 0;
    };
    if (ends(".krt-worker-dies")) raise(SIGKILL);
    if (ends(".krt-worker-bloats")) {
        std::vector<char> more(std::size_t(1) << 42);
        more[0] = 1;
    }
    // Beyond an image call's allowance for a small file (tens of megabytes), within the
    // floor of a DICOM call's.
    if (ends(".krt-worker-grows")) {
        std::vector<char> more(std::size_t(160) << 20, 1);
        __asm__ __volatile__("" : : "r"(more.data()) : "memory");
    }
    // One ending in ".krt-worker-limits" tells the limits in force in the middle of its call.
    if (ends(".krt-worker-limits")) {
        rlimit as{}, cpu{};
        getrlimit(RLIMIT_AS, &as);
        getrlimit(RLIMIT_CPU, &cpu);
        char text[200];
        std::snprintf(text, sizeof text, "limits: AS %llu of %llu, CPU %llu of %llu", (unsigned long long)as.rlim_cur,
                      (unsigned long long)as.rlim_max, (unsigned long long)cpu.rlim_cur,
                      (unsigned long long)cpu.rlim_max);
        WarnMsgTxt(text);
    }
    if (ends(".krt-worker-hangs"))
        for (;;) pause();
    if (ends(".krt-worker-spins"))
        for (;;) __asm__ __volatile__("");
}

// One ending in ".krt-worker-lies" answers an image reading with its first page described
// twice as tall as it was decoded (its rows as they are).
void TestLies(const std::string& path, ReadJob job, mxArray* facts) {
    const std::string tail = ".krt-worker-lies";
    if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return;
    if (job != ReadJob::kImageRead || facts == nullptr || _mx2qv_GetClassID(facts) != 6) return;
    const std::size_t height = std::size_t(imageread::kReadFields) + imageread::kPageHeight;
    if (std::size_t(_mx2qv_GetM(facts)) * std::size_t(_mx2qv_GetN(facts)) <= height) return;
    static_cast<double*>(_mx2qv_GetPr(facts))[height] *= 2;
}

// One ending in ".krt-worker-unshown" has its image decoders read the file as it is,
// whatever bytes the host asked them to be shown instead (each moved past any file's end).
void TestUnshown(const std::string& path, ReadJob job, mxArray* options) {
    const std::string tail = ".krt-worker-unshown";
    if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) return;
    if (options == nullptr || _mx2qv_GetClassID(options) != 6) return;
    const std::size_t at = job == ReadJob::kImageRead ? std::size_t(imageread::kOptShown)
                           : job == ReadJob::kImageWicFrame ? std::size_t(imageread::kWicOptShown)
                                                            : std::size_t(-1);
    double* v = static_cast<double*>(_mx2qv_GetPr(options));
    const std::size_t n = std::size_t(_mx2qv_GetM(options)) * std::size_t(_mx2qv_GetN(options));
    if (at >= n) return;
    for (std::size_t k = 0; k < std::size_t(v[at]) && at + 1 + 2 * k < n; ++k) v[at + 1 + 2 * k] = 1ull << 52;
}
#endif

// Every thread of a pool of n started now (before the worker says it is ready, and when the
// pool's size changes), each task waiting for the others (50 ms at most): the host allows a
// call room for the stacks of threads the worker has yet to start, and none once they run.
void StartPoolThreads(int n) {
    std::atomic<int> arrived{0};
    ExecuteInPool(n, [&] {
        tbb::parallel_for(0, n, [&](int) {
            arrived.fetch_add(1);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            while (arrived.load() < n && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        }, tbb::simple_partitioner());
    });
}

struct Job {
    ReadJob job;
    int file;
    std::string path;
    const mxArray* frames;
    mxArray* description = nullptr;
};

int Run(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs) {
    Job& job = *static_cast<Job*>(context);
    mxArray** out = reinterpret_cast<mxArray**>(plhs);
    const mxArray** in = const_cast<const mxArray**>(reinterpret_cast<mxArray* const*>(prhs));
#ifdef KRT_READ_WORKER_TEST_HOOKS
    if (nrhs > 0) TestHooks(Text(in[0]));
#endif
    if (job.job == ReadJob::kDicomRead)
        DicomReadInWorker(nlhs, out, job.file, job.path, job.frames, &Raw, &job.description);
    else if (job.job == ReadJob::kDicomInfo)
        DicomInfoFromFile(nlhs, out, job.file, job.path);
    else
        ImageReadInWorker(job.job, nlhs, out, nrhs, in, job.file, &Raw);
    return 0;
}

struct Destroy {
    std::vector<mxArray*>& arrays;
    ~Destroy() {
        for (mxArray* a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};

// One request and its reply; false when the worker is to end.
bool Serve() {
    ReadWireMessage request;
    ReadWireLimits limits;
    limits.treeBytes = kRequestBytes;
    limits.dataBytes = kRequestBytes;
    limits.files = 1;
    limits.arrays = 2;
    // The next request is waited for without sleeping for a moment (a call that follows at
    // once is not woken from poll), then for kReadWireIdleMs, then for as long as it takes.
    pollfd next{kHost, POLLIN, 0};
    const auto spin = std::chrono::steady_clock::now() + std::chrono::microseconds(kNextRequestSpinMicros);
    while (poll(&next, 1, 0) == 0 && std::chrono::steady_clock::now() < spin) sched_yield();
    if (poll(&next, 1, int(kReadWireIdleMs)) == 0) GiveBackIdleMemory();
    if (!ReadWireReceive(kHost, -1, limits, request)) return false;
    const ReadWireHead& head = request.head;
    const bool image = ReadJobIsImage(head.code);
    const bool known =
        head.code == std::uint32_t(ReadJob::kDicomRead) || head.code == std::uint32_t(ReadJob::kDicomInfo) || image;
    if (!known || request.files.size() != 1 || request.arrays != 2 || head.outputs < 1 || head.outputs > 5)
        return false;
    std::vector<mxArray*> owned = ReadWireArrays(request);
    Destroy destroyInputs{owned};
    mxArray* path = owned[0];
    // DicomRead's frame list; an image job's options.
    mxArray* frames = owned[1];
    if (path == nullptr || !_mx2qv_IsChar(path)) return false;
    const bool read = head.code == std::uint32_t(ReadJob::kDicomRead);
    // DicomRead answers with its outputs and the frames' description.
    const int nlhs = int(read ? head.outputs - 1 : head.outputs);
    if (nlhs < 1) return false;
    std::vector<void*> prhs{path};
    if (image) prhs.push_back(frames);
    if (head.poolSize > 0 && head.poolSize <= 4096 && int(head.poolSize) != GetThreadPoolSize())
        SetThreadPoolSize(int(head.poolSize));
    if (gStarted != GetThreadPoolSize()) {
        gStarted = GetThreadPoolSize();
        StartPoolThreads(gStarted);
    }
    Job job{ReadJob(head.code), request.files[0], Text(path), read ? frames : nullptr};
#ifdef KRT_READ_WORKER_TEST_HOOKS
    if (image) TestUnshown(job.path, job.job, frames);
#endif
    gRaw.used = 0;
    gRawLimit = head.rawLimit;
    gOutOfMemory = false;
    std::vector<void*> plhs(std::size_t(nlhs) > 4 ? std::size_t(nlhs) : 4, nullptr);
    const int status = zoraru_invoke(&Run, &job, nlhs, plhs.data(), int(prhs.size()), prhs.data());
#ifdef KRT_READ_WORKER_TEST_HOOKS
    if (status == 0) TestLies(Text(path), job.job, static_cast<mxArray*>(plhs[0]));
#endif
    std::vector<mxArray*> replies;
    Destroy destroyReplies{replies};
    for (void* a : plhs) replies.push_back(static_cast<mxArray*>(a));
    replies.push_back(job.description);
    ReadWireHead reply;
    reply.id = head.id;
    const bool done = status == 0 && !gOutOfMemory && (!read || job.description != nullptr);
    reply.code = gOutOfMemory ? kReadOutOfMemory : done ? kReadDone : kReadFailed;
    std::vector<mxArray*> texts;
    Destroy destroyTexts{texts};
    texts.push_back(_mx2qv_CreateString(status == 0 ? "" : zoraru_last_error()));
    const int warnings = zoraru_warning_count();
    for (int k = 0; k < warnings; ++k) texts.push_back(_mx2qv_CreateString(zoraru_warning(k)));
    reply.warnings = std::uint32_t(warnings);
    std::vector<const mxArray*> arrays(texts.begin(), texts.end());
    if (done) {
        reply.outputs = head.outputs;
        for (int k = 0; k < nlhs; ++k) arrays.push_back(replies[std::size_t(k)]);
        if (read) arrays.push_back(job.description);
        reply.rawSize = gRaw.used;
    }
    // The block sealed before the host sees it; one that cannot be is not handed over.
    if (done && gRaw.used > 0 && !gRaw.sealed) {
        gRaw.sealed = ReadWireSeal(gRaw.file, false);
        if (!gRaw.sealed) {
            ReleaseRaw();
            return false;
        }
    }
    const bool sent = ReadWireSend(kHost, reply, arrays, {}, done && gRaw.used > 0 ? gRaw.file : -1, -1);
    return sent && !gOutOfMemory;
}

}  // namespace

int main(int argc, char** argv) {
    // The host passes its pid (the worker dies with it, and never outlives it unseen) and the
    // size of its thread pool.
    if (argc < 2 || !ReadWorkerTieToHost(pid_t(std::atoll(argv[1])))) return 0;
    signal(SIGPIPE, SIG_IGN);
#ifdef KRT_READ_ASAN
    __sanitizer_set_report_fd(reinterpret_cast<void*>(std::intptr_t(4)));
    const int keep[] = {kHost, 4};
#else
    const int keep[] = {kHost};
#endif
    // The memory a call freed is kept for the next (within the call's limit): a fresh
    // process's heap would otherwise give back and fault in again the decoders' buffers of
    // every call, where a long-lived host's reuses them. Blocks of any size come from the
    // heap (a decoded bitmap of 48 MB mapped afresh would fault in 12,000 pages a call).
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    // One arena for every thread: another thread's arena would reserve 64 MB of address
    // space, which the call's allowance would have to hold.
    mallopt(M_ARENA_MAX, 1);
    // The libraries initialised before the filter (nothing they open later), on this one
    // thread: the thread pool starts under the filter, at the first call.
    QuietGdcmTraces();
    ImageReadPrepare();
    // The worker's address space may grow to the host's ceiling for a call beyond what it
    // holds now; its CPU time to its lifetime budget.
    ReadWorkerLimits limits;
    limits.addressBytes = ReadWireWorkerAddressMost();
    limits.cpuSeconds = 3600;
    {
        // Never above what the host's own hard limits allow (a host run under a limit of its
        // CPU time): a hard limit cannot be raised.
        rlimit inherited;
        if (getrlimit(RLIMIT_CPU, &inherited) == 0 && inherited.rlim_max != RLIM_INFINITY &&
            std::uint64_t(inherited.rlim_max) < limits.cpuSeconds)
            limits.cpuSeconds = std::uint64_t(inherited.rlim_max);
    }
    if (!ReadWorkerConfine(limits, keep, int(sizeof keep / sizeof keep[0]))) return 1;
    // The pool the host asked for running (its threads start under the filter), so that the
    // room their stacks take is not left to a first call's job.
    const int pool = argc > 2 ? std::atoi(argv[2]) : 0;
    if (pool > 0 && pool <= 4096) {
        SetThreadPoolSize(pool);
        gStarted = GetThreadPoolSize();
        StartPoolThreads(gStarted);
    }
    // Confined, its own limits set, its threads started: the host sets a call's limits only
    // after this.
    ReadWireHead ready;
    ready.code = kReadWorkerReady;
    if (!ReadWireSend(kHost, ready, {}, {}, -1, -1)) return 0;
    std::set_new_handler(OutOfMemory);
    for (;;) {
        try {
            if (!Serve()) return 0;
        } catch (...) {
            return 1;
        }
    }
}

// The host's side of the reading worker (see ReadClient.h).
#include "ReadWorker/ReadClient.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "Exception.h"
#include "MatLink.h"
#include "ReadWorker/ReadWire.h"
#include "ReadWorker/ReadSanitizer.h"

namespace {

// How long a call waits for its reply before it sleeps: about a small file's reading.
const int kReadReplySpinMicros = 300;
// Idle workers kept at most.
const std::size_t kReadIdleWorkers = 8;
// A worker's lifetime CPU budget (its hard limit, set by the worker itself): one that
// has used most of it is replaced before a call that might need the rest.
const long long kReadWorkerLifetimeCpuSeconds = 3600;
// The most CPU seconds a call is given: a fresh worker's budget, beside what its start took.
const long long kReadCallCpuSecondsMost = kReadWorkerLifetimeCpuSeconds - 10;
// The address space an idle worker may hold and still take a call (its program, libraries,
// threads and the heap its calls left).
const std::uint64_t kReadWorkerKeptBytes = std::uint64_t(3) << 29;
// The address space a thread the worker starts takes (its stack and what goes with it).
const std::uint64_t kReadWorkerThreadBytes = std::uint64_t(16) << 20;
// Warnings a reply may carry.
const std::uint32_t kReadMaxWarnings = 4096;

struct ReadWorkerProcess {
    pid_t pid = -1;
    int socket = -1;
    int stat = -1, statm = -1;  // its /proc files, for the CPU time and address space it uses
    std::uint64_t lastId = 0;
    ReadWireRawMapping raw;
    long long idleSince = 0;  // when it was last given back to the pool

    ~ReadWorkerProcess() {
        if (socket >= 0) close(socket);
        if (stat >= 0) close(stat);
        if (statm >= 0) close(statm);
        if (pid > 0) {
            kill(pid, SIGKILL);
            int status;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
};
using Worker = std::unique_ptr<ReadWorkerProcess>;

std::string ReadWorkerFolder() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&ReadWorkerCall), &info) == 0 || info.dli_fname == nullptr) return ".";
    std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

// Starts a worker for a thread pool of `pool` (it starts the pool's threads before it says it
// is ready). Called on the spawning thread only.
ReadWorkerProcess* SpawnWorker(const std::string& program, int pool, std::string& failure) {
    if (access(program.c_str(), X_OK) != 0) {
        failure = "The file reading program is missing: " + program;
        return nullptr;
    }
    failure = "Could not start the file reading program: " + program;
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return nullptr;
    // The worker's end away from the descriptors the child is given (3, and 4 under the
    // sanitizers).
    if (pair[1] <= 4) {
        const int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
        close(pair[1]);
        pair[1] = moved;
        if (moved < 0) {
            close(pair[0]);
            return nullptr;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#ifdef KRT_READ_ASAN
    // Under the sanitizers, their reports from the worker reach the caller's standard error.
    posix_spawn_file_actions_adddup2(&actions, 2, 4);
#endif
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string arg0 = program, host = std::to_string(getpid()), threads = std::to_string(pool);
    char* argv[] = {arg0.data(), host.data(), threads.data(), nullptr};
    // A clean environment: nothing of the host's reaches the worker.
    char* envp[] = {nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (spawned != 0) {
        close(pair[0]);
        return nullptr;
    }
    auto* w = new ReadWorkerProcess;
    w->pid = pid;
    w->socket = pair[0];
    const std::string proc = "/proc/" + std::to_string(pid);
    w->stat = open((proc + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    w->statm = open((proc + "/statm").c_str(), O_RDONLY | O_CLOEXEC);
    return w;
}

// Unmaps the large raw blocks of the workers idle for kReadWireIdleMs (Pool below).
void ReleaseIdleRawBlocks();

// Workers are started from one thread that lives as long as the library: the worker's
// parent-death signal fires when the thread that started it ends, and a caller's thread
// may end long before the host. The same thread releases idle workers' raw blocks when
// asked to (ReleaseAt).
class Spawner {
public:
    ~Spawner() { Stop(); }

    Worker Spawn(const std::string& program, int pool) {
        Request r{program, pool, nullptr, std::string(), false};
        {
            std::unique_lock<std::mutex> lock(m);
            if (thread == nullptr) thread = new std::thread([this] { Serve(); });
            queue.push_back(&r);
            wake.notify_all();
            done.wait(lock, [&] { return r.done; });
        }
        Worker w(r.result);
        Require(w != nullptr, r.failure);
        return w;
    }

    // ReleaseIdleRawBlocks runs on the spawning thread once the time atMs has come (or
    // sooner, for an earlier time asked before).
    void ReleaseAt(long long atMs) {
        std::lock_guard<std::mutex> lock(m);
        if (stopping) return;
        if (thread == nullptr) thread = new std::thread([this] { Serve(); });
        if (releaseAt == 0 || atMs < releaseAt) releaseAt = atMs;
        wake.notify_all();
    }

    // In a forked child, before anything else runs: the parent's thread is not there, and
    // its lock and conditions may hold the parent's waiters; all begins anew.
    void Forked() {
        new (&m) std::mutex;
        new (&wake) std::condition_variable;
        new (&done) std::condition_variable;
        new (&queue) std::deque<Request*>;
        thread = nullptr;
        stopping = false;
        releaseAt = 0;
    }

    void Stop() {
        std::thread* t = nullptr;
        {
            std::lock_guard<std::mutex> lock(m);
            if (thread == nullptr) return;
            stopping = true;
            wake.notify_all();
            t = thread;
            thread = nullptr;
        }
        t->join();
        delete t;
    }

private:
    struct Request {
        std::string program;
        int pool = 1;
        ReadWorkerProcess* result = nullptr;
        std::string failure;
        bool done = false;
    };

    void Serve() {
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            const auto due = [&] { return releaseAt != 0 && ReadWireNowMs() >= releaseAt; };
            const auto ready = [&] { return stopping || !queue.empty() || due(); };
            if (releaseAt == 0)
                wake.wait(lock, [&] { return ready() || releaseAt != 0; });
            else
                wake.wait_for(lock, std::chrono::milliseconds(std::max(1LL, releaseAt - ReadWireNowMs())), ready);
            if (stopping) return;
            if (due()) {
                releaseAt = 0;
                lock.unlock();
                ReleaseIdleRawBlocks();
                lock.lock();
            }
            if (queue.empty()) continue;
            Request* r = queue.front();
            queue.pop_front();
            lock.unlock();
            r->result = SpawnWorker(r->program, r->pool, r->failure);
            lock.lock();
            r->done = true;
            done.notify_all();
        }
    }

    std::mutex m;
    std::condition_variable wake, done;
    std::thread* thread = nullptr;
    bool stopping = false;
    std::deque<Request*> queue;
    long long releaseAt = 0;  // 0: nothing to release
};

// The idle workers of this process. Destroyed when the library is unloaded or the
// process exits: every worker is killed and reaped (a worker in a call is ended by its
// call).
// A raw block larger than kReadWireKeptRawBytes stays mapped while calls follow one another
// (mapping it afresh costs a call about as much as reading it); a worker idle for
// kReadWireIdleMs has it unmapped here, as the worker releases its own then: the pixels of a
// large job are not kept by either side.
class Pool;
extern Pool gReadPool;
class Pool {
public:
    ~Pool();

    Worker Take() {
        std::lock_guard<std::mutex> lock(m);
        if (idle.empty()) return nullptr;
        Worker w = std::move(idle.back());
        idle.pop_back();
        return w;
    }
    void Give(Worker w);

    // Unmaps the large raw blocks of workers idle since nowMs - kReadWireIdleMs or before;
    // the time the next is due, 0 for none.
    long long ReleaseRaw(long long nowMs) {
        std::lock_guard<std::mutex> lock(m);
        long long next = 0;
        for (Worker& w : idle) {
            if (w->raw.Size() <= kReadWireKeptRawBytes) continue;
            const long long at = w->idleSince + kReadWireIdleMs;
            if (at <= nowMs)
                w->raw.Reset();
            else if (next == 0 || at < next)
                next = at;
        }
        return next;
    }

    // In a forked child: the parent's workers are the parent's (their sockets closed
    // here, never killed), and the lock begins anew.
    void Forked() {
        new (&m) std::mutex;
        for (Worker& w : idle) w->pid = -1;
        idle.clear();
    }

private:
    std::mutex m;
    std::vector<Worker> idle;
};

// Destroyed in the reverse order: the pool's workers first (the spawning thread stopped
// before, so that it releases nothing of theirs meanwhile), then the spawning thread.
Spawner gReadSpawner;
Pool gReadPool;

Pool::~Pool() {
    gReadSpawner.Stop();
    std::lock_guard<std::mutex> lock(m);
    idle.clear();
}

void Pool::Give(Worker w) {
    const bool large = w->raw.Size() > kReadWireKeptRawBytes;
    w->idleSince = ReadWireNowMs();
    {
        std::lock_guard<std::mutex> lock(m);
        if (idle.size() >= kReadIdleWorkers) return;
        idle.push_back(std::move(w));
    }
    if (large) gReadSpawner.ReleaseAt(ReadWireNowMs() + kReadWireIdleMs);
}

void ReleaseIdleRawBlocks() {
    const long long next = gReadPool.ReleaseRaw(ReadWireNowMs());
    if (next != 0) gReadSpawner.ReleaseAt(next);
}

// A forked child starts workers of its own, from a thread of its own. A worker in a call
// on another thread of the parent stays the parent's: the child's copy of that call never
// runs on.
void ReadForked() {
    gReadSpawner.Forked();
    gReadPool.Forked();
}
[[maybe_unused]] const int gReadAtFork = pthread_atfork(nullptr, nullptr, &ReadForked);

// The worker's CPU time in seconds and address space in bytes, from its /proc files.
bool WorkerUse(const ReadWorkerProcess& w, long long& cpuSeconds, std::uint64_t& addressBytes, long& threads) {
    char text[1024];
    ssize_t n = w.stat >= 0 ? pread(w.stat, text, sizeof text - 1, 0) : -1;
    if (n <= 0) return false;
    text[n] = '\0';
    // utime and stime: fields 14 and 15, counted after the command's closing parenthesis.
    const char* p = std::strrchr(text, ')');
    if (p == nullptr) return false;
    unsigned long long ticks = 0;
    int field = 2;
    for (const char* q = p + 1; *q != '\0'; ++q) {
        if (*q != ' ') continue;
        ++field;
        if (field == 14 || field == 15) ticks += std::strtoull(q + 1, nullptr, 10);
        if (field == 20) {
            threads = std::strtol(q + 1, nullptr, 10);
            break;
        }
    }
    cpuSeconds = (long long)(ticks / std::uint64_t(sysconf(_SC_CLK_TCK)));
    n = w.statm >= 0 ? pread(w.statm, text, sizeof text - 1, 0) : -1;
    if (n <= 0) return false;
    text[n] = '\0';
    addressBytes = std::strtoull(text, nullptr, 10) * std::uint64_t(sysconf(_SC_PAGESIZE));
    return true;
}

// Sets the call's limits on the worker: the soft limits it cannot raise (its filter
// refuses setrlimit), under the hard ones it set itself. Its address space may grow by the
// call's allowance, and by room for the stack of each thread of a pool of `pool` it has
// yet to start (it starts them all when the pool's size changes; its heap is one arena).
// False where the worker cannot take the call: its CPU budget spent, its heap grown, or its
// hard limit too low to hold a raw block of rawBytes beside what it holds (a fresh worker
// holds less).
bool LimitWorker(const ReadWorkerProcess& w, long long cpuSeconds, std::uint64_t allowance, std::uint64_t rawBytes,
                 int pool) {
    long long used = 0;
    std::uint64_t space = 0;
    long threads = 0;
    if (!WorkerUse(w, used, space, threads)) return false;
    if (used + cpuSeconds + 1 >= kReadWorkerLifetimeCpuSeconds) return false;
#ifndef KRT_READ_ASAN
    // A worker whose heap kept more than this from its calls (it gives little back: the
    // decoders' buffers are reused) is replaced rather than let each call add to it.
    // (Under AddressSanitizer its address space is the sanitizer's reservations.)
    if (space > kReadWorkerKeptBytes) return false;
#endif
    const long missing = threads < 1 ? pool + 1 : std::max(0L, long(pool) + 1 - threads);
    const std::uint64_t addressBytes = allowance + std::uint64_t(missing) * kReadWorkerThreadBytes;
    rlimit cpu, as;
    if (prlimit(w.pid, RLIMIT_CPU, nullptr, &cpu) != 0) return false;
    cpu.rlim_cur = rlim_t(used + cpuSeconds + 1);
    if (cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
    if (prlimit(w.pid, RLIMIT_CPU, &cpu, nullptr) != 0) return false;
#ifndef KRT_READ_ASAN
    if (prlimit(w.pid, RLIMIT_AS, nullptr, &as) != 0) return false;
    const std::uint64_t wanted = space + addressBytes;
    if (as.rlim_max != RLIM_INFINITY && space + rawBytes > std::uint64_t(as.rlim_max)) return false;
    as.rlim_cur = as.rlim_max != RLIM_INFINITY && wanted > as.rlim_max ? as.rlim_max : rlim_t(wanted);
    if (prlimit(w.pid, RLIMIT_AS, &as, nullptr) != 0) return false;
#else
    (void)as;
    (void)addressBytes;
    (void)rawBytes;
#endif
    return true;
}

// Whether this process's address-space limit leaves room to map a raw block of `bytes`
// beside what it holds now (no limit: room).
bool ReadHostCanMap(std::uint64_t bytes) {
#ifdef KRT_READ_ASAN
    (void)bytes;
    return true;
#else
    rlimit own;
    if (bytes == 0 || getrlimit(RLIMIT_AS, &own) != 0 || own.rlim_cur == RLIM_INFINITY) return true;
    char text[128];
    const int f = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (f < 0) return true;
    const ssize_t n = pread(f, text, sizeof text - 1, 0);
    close(f);
    if (n <= 0) return true;
    text[n] = '\0';
    const std::uint64_t space = std::strtoull(text, nullptr, 10) * std::uint64_t(sysconf(_SC_PAGESIZE));
    return space <= std::uint64_t(own.rlim_cur) && bytes <= std::uint64_t(own.rlim_cur) - space;
#endif
}

// A new worker's first message: it is confined, its own limits set (a call's limits set
// before would be undone by them).
bool AwaitReady(const ReadWorkerProcess& w, long long deadline) {
    ReadWireLimits none;
    none.treeBytes = none.dataBytes = 0;
    none.arrays = 0;
    try {
        ReadWireMessage ready;
        return ReadWireReceive(w.socket, deadline, none, ready) && ready.head.id == 0 &&
               ready.head.code == kReadWorkerReady && ready.head.outputs == 0 && ready.head.warnings == 0;
    } catch (const ReadWireBroken&) {
        return false;
    }
}

std::string Text(const mxArray* a) {
    if (a == nullptr || !_mx2qv_IsChar(a)) throw ReadWireBroken("a text that is not one");
    const std::uint64_t n = std::uint64_t(_mx2qv_GetM(a)) * std::uint64_t(_mx2qv_GetN(a));
    std::string s(std::size_t(n) + 1, '\0');
    _mx2qv_GetString(a, s.data(), int(n + 1));
    s.resize(std::strlen(s.c_str()));
    return s;
}

struct Destroyer {
    std::vector<mxArray*>& arrays;
    ~Destroyer() {
        for (mxArray* a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};

}  // namespace

std::string ReadWorkerProgram() { return ReadWorkerFolder() + "/krt_read_worker"; }

// A floor for small files (the libraries' and the pool's own address space), room for the
// image, its result and the file's bytes several times over, and a ceiling of half the
// machine's memory.
std::uint64_t ReadWorkerAllowance(std::uint64_t workBytes) {
    const std::uint64_t floor = std::uint64_t(512) << 20;
    const std::uint64_t allowance =
        floor + (workBytes > (std::uint64_t(1) << 40) ? std::uint64_t(1) << 42 : 4 * workBytes);
    static const std::uint64_t ceiling = [floor] {
        struct sysinfo si;
        std::uint64_t half = std::uint64_t(16) << 30;
        if (sysinfo(&si) == 0) half = std::uint64_t(si.totalram) * si.mem_unit / 2;
        return half < floor ? floor : half;
    }();
    return allowance < ceiling ? allowance : ceiling;
}

// 2 s, and a second more for every 16 MB of image the file's bytes can hold.
long long ReadWorkerTimeMs(std::uint64_t workBytes) {
    const std::uint64_t blocks = workBytes >> 24;
    return 2000 + 1000 * (long long)(blocks > (1u << 20) ? (1u << 20) : blocks);
}

// Every thread of the pool may work the whole time, within what a fresh worker can give a
// call: capped rather than refused, so that whether a call is refused does not depend on the
// size of the pool (the call's time still bounds it).
long long ReadWorkerCpuSeconds(long long timeMs, int pool) {
    const long long seconds = (timeMs + 999) / 1000;
    if (seconds > kReadCallCpuSecondsMost) return 0;
    return std::min(seconds * std::max(pool, 1), kReadCallCpuSecondsMost);
}

void ReadWorkerCall(const ReadCall& call, const ReadTake& take) {
    const long long timeMs = ReadWorkerTimeMs(call.workBytes);
    const int pool = GetThreadPoolSize() > 0 ? GetThreadPoolSize() : 1;
    const std::uint64_t allowance = call.allowanceBytes > 0 ? call.allowanceBytes : ReadWorkerAllowance(call.workBytes);
    const long long cpuSeconds = ReadWorkerCpuSeconds(timeMs, pool);
    // What no worker can do or hold is refused before one is asked: a time no worker can
    // give (cpuSeconds 0), a raw block the job hands over whole (rawWhole) beyond the address
    // space a worker may ever hold; and a block this process cannot map beside what it holds.
    const std::uint64_t rawWhole = call.rawWhole ? call.rawBytes : 0;
    Require(cpuSeconds > 0 && rawWhole < ReadWireWorkerAddressMost(), call.refused);
    Require(ReadHostCanMap(rawWhole), "Memory allocation failed");

    // The call's time counts a new worker's start.
    const long long deadline = ReadWireNowMs() + timeMs;
    // An idle worker that died meanwhile (its socket readable: at its end), or one that
    // cannot take the call's limits, is replaced.
    Worker w;
    for (;;) {
        w = gReadPool.Take();
        if (!w) {
            w = gReadSpawner.Spawn(ReadWorkerProgram(), pool);
            Require(AwaitReady(*w, deadline) && LimitWorker(*w, cpuSeconds, allowance, rawWhole, pool),
                    call.refused);
            break;
        }
        pollfd p{w->socket, POLLIN, 0};
        if (poll(&p, 1, 0) == 0 && LimitWorker(*w, cpuSeconds, allowance, rawWhole, pool)) break;
        w.reset();
    }
    ReadWireHead head;
    head.id = ++w->lastId;
    head.code = std::uint32_t(call.job);
    head.outputs = call.outputs;
    head.poolSize = std::uint32_t(pool);
    head.rawLimit = call.rawBytes;
    ReadWireLimits limits;
    limits.treeBytes = call.replyBytes;
    limits.dataBytes = call.replyBytes;
    limits.rawBytes = call.rawBytes;
    limits.arrays = 1 + kReadMaxWarnings + call.outputs;
    limits.depth = call.replyDepth;

    std::vector<mxArray*> arrays;
    Destroyer destroyer{arrays};
    std::string error;
    std::vector<std::string> warnings;
    bool failed = false;
    try {
        ReadWireMessage reply;
        if (!ReadWireSend(w->socket, head, call.inputs, {call.file}, -1, deadline) ||
            !ReadWireReceive(w->socket, deadline, limits, reply, nullptr, kReadReplySpinMicros))
            throw ReadWireBroken("no reply");
        const ReadWireHead& r = reply.head;
        // The count of arrays in 64 bits: a count of outputs near 2^32 must not wrap the sum
        // round to the arrays that came (an error text taken from an empty list).
        if (r.id != head.id || r.code > kReadOutOfMemory || r.warnings > kReadMaxWarnings ||
            std::uint64_t(reply.arrays) != 1 + std::uint64_t(r.warnings) + r.outputs ||
            (r.code == kReadDone) != (r.outputs == call.outputs) || (r.code != kReadDone && r.rawSize != 0))
            throw ReadWireBroken("not this call's reply");
        // Out of its memory, the worker ends itself.
        if (r.code == kReadOutOfMemory) throw ReadWireBroken("out of memory");
        arrays = ReadWireArrays(reply);
        error = Text(arrays[0]);
        for (std::uint32_t k = 0; k < r.warnings; ++k) warnings.push_back(Text(arrays[1 + k]));
        failed = r.code != kReadDone;
        if (!failed) {
            const char* raw = r.rawSize > 0 ? w->raw.Map(reply.rawFile, r.rawSize) : nullptr;
            std::vector<mxArray*> outputs(arrays.begin() + 1 + r.warnings, arrays.end());
            arrays.resize(1 + r.warnings);
            // What take leaves is destroyed with the rest.
            struct Back {
                std::vector<mxArray*>& from;
                std::vector<mxArray*>& to;
                ~Back() { to.insert(to.end(), from.begin(), from.end()); }
            } back{outputs, arrays};
            take(outputs, raw, r.rawSize);
        }
    } catch (const ReadWireBroken&) {
        // Died, was killed, overran its time or memory (then killed here), or lied.
        w.reset();
        Require(false, call.refused);
    } catch (const std::bad_alloc&) {
        w.reset();
        Require(false, "Memory allocation failed");
    } catch (...) {
        // The reader's own refusal of what the worker answered: the worker is not kept.
        w.reset();
        throw;
    }
    gReadPool.Give(std::move(w));
    for (const std::string& t : warnings) WarnMsgTxt(t.c_str());
    if (failed) ErrMsgTxt(error.c_str());
}

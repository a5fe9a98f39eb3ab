// krt_sweep: hostile calls to every entry point of the library, each in a forked child
// with a memory limit and a time limit; reports crashes, sanitizer reports, huge
// allocations, time-outs, "Unknown Exception" texts, exceptions that left an entry
// point, outputs not assigned and host arrays left behind. See README.md.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "AllocationWatch.h"
#include "ArgumentKinds.h"
#include "EntryPoints.h"
#include "zoraru.hpp"

#if defined(__SANITIZE_ADDRESS__)
// A weak symbol has a null address when the runtime does not provide the function, which RunChild
// tests before calling it.
extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));
#endif

namespace {

struct Options {
    std::string library = KRTI_LIBRARY;
    std::vector<std::string> entries;  // empty: all
    int jobs = 2;
    int maxArgs = 4;
    int bases = 3;  // how many of the base lists hostile arguments are mixed into
    double timeout = 10;  // CPU seconds per call; the wall clock allows three times as much
    std::size_t limitMB = 1024;
    std::size_t hugeMB = 512;
    int threads = 0;  // pool size set before each call; 0 leaves the library's default
    std::string out;
    bool list = false;
};

// One planned call.
struct Plan {
    // An index into the list of entry names, as kinds holds indices into ArgumentKinds().
    int entry;
    int nlhs;
    std::vector<int> kinds;
};

// What a child tells the parent, in memory shared between them.
struct SlotRecord {
    // The record holds plain values and a fixed text buffer, because a pointer into the child's
    // heap would mean nothing to the parent. The hooks write the counts here as they happen.
    AllocationRecord alloc;
    int stage;  // 1 arguments made, 2 in the call, 3 call returned, 4 done
    int status;
    // Live host arrays after the call minus those before it; 0 when the call cleaned up.
    long liveDelta;
    char error[600];
};

// The order must match kOutcomeNames, and kOutcomes must stay last, because it sizes that table
// and the counters in main.
enum Outcome {
    kComputed,
    kRefused,
    kCrash,
    kSanitizer,
    kHugeAllocation,
    kTimeout,
    kUnknownException,
    kEscapedException,
    kOutputNotAssigned,
    kArraysLeft,
    kNoSuchEntry,
    kOutcomes
};

const char* kOutcomeNames[kOutcomes] = {"computed",          "refused",           "crash",
                                        "sanitizer report",  "huge allocation",   "time limit",
                                        "Unknown Exception", "escaped exception", "output not assigned",
                                        "arrays left",       "no such entry"};

bool IsFault(Outcome o) { return o != kComputed && o != kRefused; }

std::string Describe(const std::vector<std::string>& entries, const Plan& p) {
    const std::vector<ArgumentKind>& kinds = ArgumentKinds();
    std::string s = entries[p.entry] + "(nlhs=" + std::to_string(p.nlhs) + ":";
    for (std::size_t i = 0; i < p.kinds.size(); ++i) s += (i ? ", " : " ") + kinds[p.kinds[i]].label;
    return s + ")";
}

// The hostile part dominates the number of calls. With 4 arguments, 3 bases and, say, 100 kinds it
// makes 3 * (1 + 2 + 3 + 4) * 100 = 3000 plans per entry point, the uniform lists add 200 and the
// count checks 17, before duplicates are dropped.
std::vector<Plan> MakePlans(int entryCount, const Options& o) {
    const std::vector<std::vector<int>>& bases = BaseLists();
    const int kindCount = static_cast<int>(ArgumentKinds().size());
    // The base lists have six entries, so a larger --max-args is cut to 6 and the copies below
    // stay inside them.
    const int maxArgs = std::min<int>(o.maxArgs, static_cast<int>(bases[0].size()));
    std::vector<Plan> plans;
    for (int e = 0; e < entryCount; ++e) {
        // Drops repeats within one entry point, for example when a hostile kind replaces the same
        // kind in a base.
        std::set<std::pair<int, std::vector<int>>> seen;
        auto add = [&](int nlhs, std::vector<int> kinds) {
            if (seen.insert({nlhs, kinds}).second) plans.push_back({e, nlhs, std::move(kinds)});
        };
        const std::vector<int>& b0 = bases[0];
        // Argument and output counts.
        for (int n = 0; n <= maxArgs; ++n) add(1, std::vector<int>(b0.begin(), b0.begin() + n));
        for (int nlhs : {0, 2, 3, 8})
            for (int n = 1; n <= std::min(3, maxArgs); ++n) add(nlhs, std::vector<int>(b0.begin(), b0.begin() + n));
        // One hostile argument among plausible ones.
        for (int b = 0; b < std::min<int>(o.bases, static_cast<int>(bases.size())); ++b)
            for (int n = 1; n <= maxArgs; ++n)
                for (int p = 0; p < n; ++p)
                    for (int k = 0; k < kindCount; ++k) {
                        std::vector<int> kinds(bases[b].begin(), bases[b].begin() + n);
                        kinds[p] = k;
                        add(1, kinds);
                    }
        // The same kind everywhere.
        for (int k = 0; k < kindCount; ++k)
            for (int n = 2; n <= std::min(3, maxArgs); ++n) add(1, std::vector<int>(n, k));
    }
    return plans;
}

#if !defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the address space is not limited (its shadow memory alone is
// terabytes of it); its own allocation cap watches the calls instead.
long VmSizeKB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0) return std::atol(line.c_str() + 7);
    return 0;
}
#endif

// Used to warn before forking, because a child gets a copy of the calling thread alone and a lock
// held by another thread would stay locked there.
int ThreadCount() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
    return 0;
}

// The body of a child: limits, the call, the report into the shared record; never returns.
[[noreturn]] void RunChild(const Options& o, const std::vector<std::string>& entries, const Plan& plan,
                           SlotRecord* rec, int errFd) {
    // Standard error goes to the slot's file, where the parent later looks for sanitizer reports.
    dup2(errFd, 2);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    // This limit counts whole seconds, so 2.5 becomes 2, and the option's minimum of 1 keeps it
    // from becoming 0. The soft limit raises SIGXCPU, which Judge reads as a time-out; the hard
    // limit one second later kills a child that survives it.
    rlimit cpu{static_cast<rlim_t>(o.timeout), static_cast<rlim_t>(o.timeout) + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
    // The limit covers the whole address space, including what the parent had mapped before the
    // fork, so the allowance is added to the current size. At 200000 kB and 1024 MB this is
    // 204800000 + 1073741824 = 1278541824 bytes.
    const rlim_t as = static_cast<rlim_t>(VmSizeKB()) * 1024 + (static_cast<rlim_t>(o.limitMB) << 20);
    rlimit mem{as, as};
    setrlimit(RLIMIT_AS, &mem);
#endif
    // Done before the array count and the watch begin, so that setting up the pool is not charged
    // to the call under test.
    if (o.threads > 0) {
        zoraru::Array n = zoraru::MakeScalar(o.threads);
        zoraru::Call("SetThreadsMex", 0, {n.get()});
    }
    const std::vector<ArgumentKind>& kinds = ArgumentKinds();
    const long live0 = zoraru::LiveArrays();
    StartAllocationWatch(&rec->alloc, o.hugeMB << 20);
    {
        // The inner block ends the life of the arguments and the result before live arrays are
        // counted again; otherwise they would show up as left behind. args owns the arrays and in
        // holds bare pointers to them, so args has to outlive the call.
        std::vector<zoraru::Array> args;
        std::vector<const mxArray*> in;
        for (int k : plan.kinds) {
            args.push_back(kinds[k].make());
            in.push_back(args.back().get());
        }
        // Stored before the call, so that a crash inside it is told apart from one while the
        // arguments were being made.
        rec->stage = 2;
        zoraru::Result r = zoraru::Call(entries[plan.entry], plan.nlhs, in);
        rec->stage = 3;
        rec->status = r.status;
        // Cuts a longer message to 599 characters plus the terminator.
        std::snprintf(rec->error, sizeof rec->error, "%s", r.error.c_str());
    }
    // Recording stops here, so the leak check and the final steps do not count as allocations of
    // the call.
    StartAllocationWatch(nullptr, 0);
    rec->liveDelta = zoraru::LiveArrays() - live0;
#if defined(__SANITIZE_ADDRESS__)
    // Asked for explicitly because _exit skips the exit handlers, where the leak check would
    // normally run. Its report lands in the slot's error file.
    if (__lsan_do_recoverable_leak_check) __lsan_do_recoverable_leak_check();
#endif
    // Judge demands stage 4 as well as exit code 0, so a library that calls exit(0) in the middle
    // of a call is still reported.
    rec->stage = 4;
    std::fflush(nullptr);
    // Leaves without running exit handlers and static destructors, which belong to the parent's
    // state copied by fork.
    _exit(0);
}

std::string ReadFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string s(limit, '\0');
    in.read(s.data(), static_cast<std::streamsize>(limit));
    // Shrinks to what was really read; a file that cannot be opened gives an empty string.
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

std::string FirstLine(const std::string& s) {
    const std::size_t n = s.find('\n');
    return n == std::string::npos ? s : s.substr(0, n) + " ...";
}

// The line of a sanitizer report that names what and where, or "".
std::string SanitizerLine(const std::string& err) {
    std::istringstream in(err);
    std::string line, first;
    while (std::getline(in, line)) {
        // The summary line wins over earlier lines; 9 is the length of the searched text. Without
        // a summary, the first line that announces an error is used.
        if (line.find("SUMMARY: ") != std::string::npos) return line.substr(line.find("SUMMARY: ") + 9);
        if (first.empty() && (line.find("runtime error:") != std::string::npos ||
                              line.find("ERROR: AddressSanitizer") != std::string::npos ||
                              line.find("ERROR: LeakSanitizer") != std::string::npos))
            first = line;
    }
    return first;
}

bool AllocationReport(const std::string& err) {
    return err.find("allocation-size-too-big") != std::string::npos ||
           err.find("requested allocation size") != std::string::npos ||
           err.find("out-of-memory") != std::string::npos || err.find("allocator is out of memory") != std::string::npos;
}

struct Verdict {
    Outcome outcome;
    std::string detail;
};

// The order of the tests decides the verdict. A time-out comes first, since the parent's SIGKILL
// would otherwise look like a crash. Sanitizer reports come before the exit status, because such a
// process also ends abnormally. The record's closing values are examined only after a complete run
// has been established.
Verdict Judge(const SlotRecord& rec, int waitStatus, bool timedOut, const std::string& err) {
    const std::string san = SanitizerLine(err);
    if (timedOut || (WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGXCPU))
        return {kTimeout, "stage " + std::to_string(rec.stage)};
    if (!san.empty() && AllocationReport(err)) return {kHugeAllocation, san};
    if (!san.empty()) return {kSanitizer, san};
    if (WIFSIGNALED(waitStatus)) {
        std::string d = std::string("signal ") + strsignal(WTERMSIG(waitStatus));
        // failed counts refusals at any time since the watch began, so the refused request need
        // not be the direct cause of the signal.
        if (rec.alloc.failed) d += " after a refused allocation of " + std::to_string(rec.alloc.largest) + " bytes";
        return {kCrash, d};
    }
    if (!WIFEXITED(waitStatus) || WEXITSTATUS(waitStatus) != 0 || rec.stage != 4)
        return {kCrash, "exit " + std::to_string(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1) + " at stage " +
                            std::to_string(rec.stage) + " " + FirstLine(err)};
    const std::string error = rec.error;
    // Reported even when the library handled the refusal and returned an ordinary error. The shift
    // rounds down to whole megabytes, so 629145600 bytes prints as 600 and less than 1 MB prints
    // as 0.
    if (rec.alloc.failed || rec.alloc.huge)
        return {kHugeAllocation, std::to_string(rec.alloc.largest >> 20) + " MB asked" +
                                     (rec.alloc.failed ? " (refused)" : "") + "; " + FirstLine(error)};
    if (error.find("Unknown Exception") != std::string::npos) return {kUnknownException, FirstLine(error)};
    // rfind with position 0 tests whether the text starts with the phrase, without searching
    // further on.
    if (error.rfind("Unexpected C++ exception", 0) == 0) return {kEscapedException, FirstLine(error)};
    if (error.rfind("One or more output arguments not assigned", 0) == 0) return {kOutputNotAssigned, FirstLine(error)};
    // A negative difference counts too: it means arrays that existed before the call are gone.
    if (rec.liveDelta != 0)
        return {kArraysLeft, std::to_string(rec.liveDelta) + " arrays; " + (error.empty() ? "computed" : FirstLine(error))};
    if (rec.status == 0) return {kComputed, ""};
    if (rec.status == 2) return {kNoSuchEntry, ""};
    return {kRefused, ""};
}

void Usage() {
    std::cerr << "usage: krt_sweep [--library PATH] [--entry NAME]... [--jobs N] [--max-args N] [--bases N]\n"
                 "                 [--timeout SECONDS] [--limit-mb MB] [--huge-mb MB] [--threads N]\n"
                 "                 [--out FILE] [--list]\n";
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i forward as it reads, so the loop does not take the value for another option.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--list") {
            o.list = true;
            continue;
        }
        // Everything except --list needs a value, so a trailing option without one is a usage
        // error.
        if ((v = value()) == nullptr) return false;
        if (a == "--library") o.library = v;
        else if (a == "--entry") o.entries.push_back(v);
        else if (a == "--jobs") o.jobs = std::max(1, std::atoi(v));
        else if (a == "--max-args") o.maxArgs = std::max(0, std::atoi(v));
        else if (a == "--bases") o.bases = std::max(1, std::atoi(v));
        else if (a == "--timeout") o.timeout = std::max(1.0, std::atof(v));
        else if (a == "--limit-mb") o.limitMB = static_cast<std::size_t>(std::max(64L, std::atol(v)));
        else if (a == "--huge-mb") o.hugeMB = static_cast<std::size_t>(std::max(1L, std::atol(v)));
        else if (a == "--threads") o.threads = std::max(0, std::atoi(v));
        else if (a == "--out") o.out = v;
        else return false;
    }
    return true;
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer reads its options when the process starts: the sweep starts itself
// again with a cap on single allocations when the caller's options have none.
void EnsureSanitizerOptions(char** argv, std::size_t hugeMB) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string current = asan ? asan : "";
    // This test also ends the restart: the second process finds the option that was added below
    // and carries on.
    if (current.find("max_allocation_size_mb") != std::string::npos) return;
    // The caller's own options stay in front, joined by a colon: verbosity=1 becomes
    // verbosity=1:max_allocation_size_mb=512 and so on.
    const std::string next = (current.empty() ? "" : current + ":") + "max_allocation_size_mb=" +
                             std::to_string(hugeMB) + ":allocator_may_return_null=0:detect_leaks=1";
    setenv("ASAN_OPTIONS", next.c_str(), 1);
    if (std::getenv("UBSAN_OPTIONS") == nullptr) setenv("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1", 1);
    // Replaces this process with the same program and arguments; on success it does not return.
    execv("/proc/self/exe", argv);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) {
        Usage();
        return 2;
    }
#if defined(__SANITIZE_ADDRESS__)
    // Has to come before the real work, because a restart runs main from the beginning.
    EnsureSanitizerOptions(argv, o.hugeMB);
    const bool sanitized = true;
#else
    const bool sanitized = false;
#endif
    std::vector<std::string> entries = ExportedEntryPoints(o.library);
    if (!o.entries.empty()) {
        std::vector<std::string> chosen;
        for (const std::string& e : o.entries) {
            if (std::find(entries.begin(), entries.end(), e) == entries.end()) {
                std::cerr << "krt_sweep: " << e << " is not exported by " << o.library << "\n";
                return 2;
            }
            chosen.push_back(e);
        }
        entries = chosen;
    }
    if (o.list) {
        for (const std::string& e : entries) std::cout << e << "\n";
        std::cout << entries.size() << " entry points\n";
        return 0;
    }
    // Loaded once in the parent, so the children inherit it and need not load it per call. Listing
    // returns before this point and therefore reads the library file without running any of its
    // code.
    zoraru::Load(o.library);
    const std::vector<Plan> plans = MakePlans(static_cast<int>(entries.size()), o);
    std::cout << "krt_sweep: " << entries.size() << " entry points of " << o.library << ", "
              << ArgumentKinds().size() << " argument kinds, " << plans.size() << " calls; " << o.jobs
              << " at a time, " << o.timeout << " s CPU each, "
              << (sanitized ? "AddressSanitizer's cap of " + std::to_string(o.hugeMB) + " MB per allocation"
                            : std::to_string(o.limitMB) + " MB address space above the start, requests of " +
                                  std::to_string(o.hugeMB) + " MB or more reported")
              << std::endl;
    if (ThreadCount() > 1)
        std::cout << "krt_sweep: warning: " << ThreadCount() << " threads before the first fork" << std::endl;

    // Shared mapping, so that what a child writes is visible here even after it has died. There is
    // one record per slot, and --jobs is at least 1.
    auto* records = static_cast<SlotRecord*>(mmap(nullptr, sizeof(SlotRecord) * o.jobs, PROT_READ | PROT_WRITE,
                                                  MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    if (records == MAP_FAILED) {
        std::perror("mmap");
        return 2;
    }
    struct Running {
        // 0 marks a free slot.
        pid_t pid = 0;
        std::size_t plan = 0;
        std::chrono::steady_clock::time_point start;
        // Tells Judge that the SIGKILL came from the parent's own time limit.
        bool killed = false;
        std::string errPath;
    };
    std::vector<Running> slots(o.jobs);
    const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
    for (int s = 0; s < o.jobs; ++s)
        slots[s].errPath = tmp + "/krt_sweep." + std::to_string(getpid()) + "." + std::to_string(s) + ".err";

    std::size_t counts[kOutcomes] = {};
    // Faults grouped by entry point, outcome and detail; the first call of each group kept.
    std::map<std::tuple<std::string, int, std::string>, std::pair<std::size_t, std::string>> faults;
    std::ofstream detail;
    // Opened before the change of folder below, so a relative --out path refers to the caller's
    // folder.
    if (!o.out.empty()) detail.open(o.out);
    // The calls run in a scratch folder of their own: a word given as a file name (an
    // image writer's target) lands there, not in the caller's folder.
    std::string scratch = tmp + "/krt_sweep.XXXXXX";
    // mkdtemp writes the final name over the X characters in place, hence the writable string.
    if (mkdtemp(scratch.data()) == nullptr || chdir(scratch.c_str()) != 0) {
        std::perror("krt_sweep: scratch folder");
        return 2;
    }
    // Catches a child that sleeps or is deadlocked, which uses no CPU time and so does not reach
    // its CPU limit. A timeout of 10 allows 35 seconds.
    const auto wall = std::chrono::duration<double>(o.timeout * 3 + 5);
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t next = 0, finished = 0;
    int running = 0;
    // Each turn first fills the free slots and then collects at most one finished child. It goes
    // on after the last plan has started, until no child is running.
    while (next < plans.size() || running > 0) {
        for (int s = 0; s < o.jobs && next < plans.size(); ++s) {
            if (slots[s].pid != 0) continue;
            SlotRecord* rec = &records[s];
            *rec = SlotRecord{};
            // Set by the parent, so a child that dies before its first argument exists still shows
            // a meaningful stage.
            rec->stage = 1;
            const int errFd = open(slots[s].errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // Empties the buffers first, or the child would inherit a copy of unwritten text.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid == 0) RunChild(o, entries, plans[next], rec, errFd);
            // The child has its own copy of the descriptor; keeping this one open would use up one
            // per call.
            if (errFd >= 0) close(errFd);
            if (pid < 0) {
                std::perror("fork");
                return 2;
            }
            slots[s].pid = pid;
            slots[s].plan = next++;
            slots[s].start = std::chrono::steady_clock::now();
            slots[s].killed = false;
            ++running;
        }
        int status = 0;
        const pid_t done = waitpid(-1, &status, WNOHANG);
        // No child has ended, so this is the moment to look for overdue ones. A killed child keeps
        // its slot until a later waitpid collects it.
        if (done <= 0) {
            const auto now = std::chrono::steady_clock::now();
            for (Running& r : slots)
                if (r.pid != 0 && !r.killed && now - r.start > wall) {
                    kill(r.pid, SIGKILL);
                    r.killed = true;
                }
            // Keeps the loop from spinning while nothing happens. After a finished child there is
            // no pause, so its slot is refilled at once.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        const auto it = std::find_if(slots.begin(), slots.end(), [&](const Running& r) { return r.pid == done; });
        if (it == slots.end()) continue;
        const int s = static_cast<int>(it - slots.begin());
        const Plan& plan = plans[it->plan];
        // At most 65536 bytes. It must be read before the slot is freed, since the next child's
        // open truncates the file.
        const std::string err = ReadFile(it->errPath, 1 << 16);
        const Verdict v = Judge(records[s], status, it->killed, err);
        ++counts[v.outcome];
        if (IsFault(v.outcome)) {
            const std::string call = Describe(entries, plan);
            auto& group = faults[{entries[plan.entry], v.outcome, v.detail}];
            // A new group starts at 0, so the call text is stored for the first member and later
            // ones just raise the count.
            if (group.first++ == 0) group.second = call;
            if (detail) detail << kOutcomeNames[v.outcome] << "\t" << v.detail << "\t" << call << "\n";
        }
        // Frees the slot, after which the next turn may overwrite its record and error file;
        // verdict and description must be finished by now.
        it->pid = 0;
        --running;
        if (++finished % 20000 == 0)
            std::cout << "  " << finished << " calls done, "
                      << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << " s"
                      << std::endl;
    }
    for (const Running& r : slots) unlink(r.errPath.c_str());
    std::error_code ignored;
    // This overload reports a failure through the error code instead of throwing, so a failed
    // clean-up does not lose the totals.
    std::filesystem::remove_all(scratch, ignored);

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cout << "\nTotals (" << plans.size() << " calls, " << static_cast<long>(seconds) << " s):\n";
    std::size_t faultCalls = 0;
    for (int k = 0; k < kOutcomes; ++k) {
        std::printf("  %-20s %8zu\n", kOutcomeNames[k], counts[k]);
        if (IsFault(static_cast<Outcome>(k))) faultCalls += counts[k];
    }
    // The test for an empty plan list avoids a division by zero when there are no entry points.
    std::printf("  %-20s %8zu (%.3f %%)\n", "faults", faultCalls, plans.empty() ? 0.0 : 100.0 * faultCalls / plans.size());
    if (!faults.empty()) {
        std::cout << "\nFaults by entry point, outcome and detail (calls; the first such call):\n";
        for (const auto& [key, group] : faults)
            std::cout << "  [" << kOutcomeNames[std::get<1>(key)] << "] " << std::get<0>(key) << " x" << group.first
                      << ": " << std::get<2>(key) << "\n      " << group.second << "\n";
    }
    // The exit code is 1 when at least one call was a fault; 2 is kept for usage and set-up
    // errors.
    return faultCalls == 0 ? 0 : 1;
}

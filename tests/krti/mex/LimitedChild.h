// A forked child under a time and a memory limit, for readers of damaged files: the
// parent kills it after the wall time, and reports its peak resident size against its own
// at the fork, its exit code or signal, and what it wrote to a note pipe. Children run one
// at a time (RunLimited) or several at once (ChildPool).
#pragma once

#include <malloc.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define KRT_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_FUZZ_ASAN 1
#endif
#endif
#ifndef KRT_FUZZ_ASAN
#define KRT_FUZZ_ASAN 0
#endif

// Resident and virtual size of this process, in kB.
inline long StatusKB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    return 0;
}

struct ChildLimits {
    double seconds = 20;  // wall time before the parent kills the child
    long memoryMB = 256;  // peak resident size of the child above the parent's at fork
    // The child's address space above the parent's at the fork, in the plain build; 0 for a
    // generous multiple of memoryMB (see LimitAddressSpace).
    long addressSpaceMB = 0;
    long AddressSpaceMB() const { return addressSpaceMB > 0 ? addressSpaceMB : std::max<long>(4096, 16 * memoryMB); }
};

struct ChildRun {
    int exitCode = -1;   // what the body returned, when it did
    int signal = 0;      // the signal that ended it, when one did (not the parent's kill)
    bool timedOut = false;
    long rssAtForkKB = 0, peakKB = 0;
    double seconds = 0;
    double stageSeconds = 0;  // since the last stage began (see ChildPool), or since the fork
    std::string note;    // what the child wrote to its note pipe
    long GrowthMB() const { return (peakKB - rssAtForkKB) / 1024; }
};

// In a child: its address space bounded to what the parent had at the fork (virtualKB)
// and limits.AddressSpaceMB() (by default a generous multiple of the memory limit), so
// that a runaway allocation fails there instead of taking the machine's memory. Threads
// the child starts share one malloc arena: each arena of its own would reserve 64 MB of
// address space that holds no memory. Not under the sanitizers, which reserve far more
// address space than they use.
inline void LimitAddressSpace(long virtualKB, const ChildLimits& limits) {
    if (KRT_FUZZ_ASAN) return;
    mallopt(M_ARENA_MAX, 1);
    const rlim_t extra = rlim_t(limits.AddressSpaceMB()) << 20;
    rlimit r;
    r.rlim_cur = r.rlim_max = rlim_t(virtualKB) * 1024 + extra;
    setrlimit(RLIMIT_AS, &r);
}

// Children run under the limits (see RunLimited), up to jobs of them at once: Start forks one (after waiting
// for one of the running ones to end when all jobs are busy) and returns at once; each
// child's run is handed to done, in the parent, as it ends. Slot() tells a caller the slot
// (0 .. jobs - 1) the next child will take, so that it can give each running child files
// of its own. A child that does several things in turn may give each its own time: a line
// of its note that begins with '+' starts a stage, and the time limit counts from there.
class ChildPool {
public:
    using Done = std::function<void(std::size_t id, const ChildRun& run)>;
    ChildPool(const ChildLimits& limits, int jobs, Done done)
        : limits(limits), children(std::size_t(std::max(1, jobs))), done(std::move(done)) {}
    ~ChildPool() { Wait(); }

    int Slot() {
        for (;;) {
            for (std::size_t k = 0; k < children.size(); ++k)
                if (children[k].pid < 0) return int(k);
            Poll();
        }
    }
    void Start(std::size_t id, const std::function<int(int)>& body) {
        Child& c = children[std::size_t(Slot())];
        c = Child();
        c.id = id;
        int fds[2];
        if (pipe(fds) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        std::fflush(nullptr);
        c.run.rssAtForkKB = StatusKB("VmRSS");
        const long virtualKB = StatusKB("VmSize");
        c.start = c.stage = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            for (const Child& other : children)
                if (other.fd >= 0) close(other.fd);
            LimitAddressSpace(virtualKB, limits);
            _exit(body(fds[1]));
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            ADD_FAILURE() << "fork";
            return;
        }
        fcntl(fds[0], F_SETFL, O_NONBLOCK);
        c.pid = pid;
        c.fd = fds[0];
    }
    // Until every child has ended.
    void Wait() {
        while (std::any_of(children.begin(), children.end(), [](const Child& c) { return c.pid >= 0; })) Poll();
    }

private:
    struct Child {
        pid_t pid = -1;
        int fd = -1;
        std::size_t id = 0;
        ChildRun run;
        std::chrono::steady_clock::time_point start, stage;
        bool lineStart = true;
    };
    static void Drain(Child& c) {
        char buffer[512];
        ssize_t n;
        while (c.fd >= 0 && (n = read(c.fd, buffer, sizeof buffer)) > 0) {
            if (c.run.note.size() < 16384) c.run.note.append(buffer, std::size_t(n));
            for (ssize_t k = 0; k < n; ++k) {
                if (c.lineStart && buffer[k] == '+') c.stage = std::chrono::steady_clock::now();
                c.lineStart = buffer[k] == '\n';
            }
        }
    }
    // Reads the notes, kills a child past its time, and reports those that ended.
    void Poll() {
        std::vector<pollfd> open;
        for (const Child& c : children)
            if (c.pid >= 0) open.push_back({c.fd, POLLIN, 0});
        if (open.empty()) return;
        poll(open.data(), open.size(), 5);
        for (Child& c : children) {
            if (c.pid < 0) continue;
            Drain(c);
            int status = 0;
            rusage usage{};
            pid_t ended = wait4(c.pid, &status, WNOHANG, &usage);
            const auto now = std::chrono::steady_clock::now();
            if (ended != c.pid && std::chrono::duration<double>(now - c.stage).count() > limits.seconds) {
                kill(c.pid, SIGKILL);
                ended = wait4(c.pid, &status, 0, &usage);
                c.run.timedOut = true;
            }
            if (ended != c.pid) continue;
            Drain(c);
            close(c.fd);
            const auto end = std::chrono::steady_clock::now();
            c.run.seconds = std::chrono::duration<double>(end - c.start).count();
            c.run.stageSeconds = std::chrono::duration<double>(end - c.stage).count();
            c.run.peakKB = usage.ru_maxrss;
            if (!c.run.timedOut) {
                if (WIFSIGNALED(status)) c.run.signal = WTERMSIG(status);
                if (WIFEXITED(status)) c.run.exitCode = WEXITSTATUS(status);
            }
            const ChildRun run = c.run;
            const std::size_t id = c.id;
            c = Child();
            done(id, run);
        }
    }

    ChildLimits limits;
    std::vector<Child> children;
    Done done;
};

// Runs body(noteFd) in a forked child, killed after limits.seconds. In the plain build the
// child's address space is bounded too (far above the memory limit, so that a reader that
// takes too much still shows it in its peak resident size); AddressSanitizer reserves
// terabytes of address space, so not there.
inline ChildRun RunLimited(const std::function<int(int)>& body, const ChildLimits& limits) {
    ChildRun result;
    ChildPool one(limits, 1, [&](std::size_t, const ChildRun& run) { result = run; });
    one.Start(0, body);
    one.Wait();
    return result;
}

// The line of a dying child's standard error that tells why: a failed assertion, or a
// sanitizer's report and the first three frames of its stack; else the last line.
inline std::string ChildStderrKeyLine(const std::string& text) {
    std::istringstream in(text);
    std::string line, last, key;
    int frames = -1;
    while (std::getline(in, line)) {
        if (line.find_first_not_of(" =-") == std::string::npos) continue;
        last = line;
        if (frames > 0 && line.find(" #") != std::string::npos && line.find(" in ") != std::string::npos) {
            key += " | " + line.substr(line.find(" in ") + 4);
            --frames;
        }
        if (!key.empty()) continue;
        if (line.find("Assertion") != std::string::npos) key = line;
        if (line.find("runtime error") != std::string::npos || line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("ERROR: LeakSanitizer") != std::string::npos) {
            key = line;
            frames = 3;
        }
    }
    return key.empty() ? last : key;
}

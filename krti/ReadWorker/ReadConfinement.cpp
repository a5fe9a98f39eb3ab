// The reading worker's confinement (see ReadConfinement.h): the parent-death tie, hard
// limits, descriptors, credentials, no_new_privs and the seccomp allow list.
//
// The filter is an allow list over what decoding in the worker was seen to call (GDCM,
// FreeImage and the codecs under them, zlib, oneTBB's threads, the C and C++ runtimes, the
// worker's wire): the rules below say why each entry is there. Everything else is
// answered EPERM, so that a library's optional call (an open of a configuration file, a
// syslog socket, a name lookup) fails cleanly and the read goes on without it. The calls no
// decoder ever makes and an attacker would (exec, ptrace, another process's memory or
// signals, a new process or namespace, raising a limit, kernel attack surface such as bpf
// and io_uring) end the process instead: a worker that tries one is compromised, and
// going on would only give it another try. Under AddressSanitizer those are refused with
// EPERM too, since the sanitizer's own report path tries some of them (the symbolizer
// forks and execs, the leak checker clones a tracer and ptraces) and should fail
// cleanly, its report written, rather than die half-way.
//
// Integer arguments are compared as the 64-bit registers the filter sees, while the kernel
// reads an int argument's low 32 bits only: an allowed value is matched exactly (any
// other encoding falls to a refusal), and "anything but SIGXCPU" is written bit by bit
// on the low half (AllowUnlessLow32), never as a 64-bit inequality that high bits pass.
#include "ReadWorker/ReadConfinement.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <sched.h>
#include <seccomp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KRT_READ_CONFINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_READ_CONFINE_ASAN 1
#endif
#endif

namespace {

// 'nobody': the unprivileged ids a worker started by root runs under.
const uid_t kNobody = 65534;
// RLIMIT_NPROC counts every task of the user; as 'nobody' the worker shares it with
// whatever else runs so (other workers among them), so the bound is what keeps a
// compromised worker's threads from using up the machine's process ids, far above what
// any number of readers needs.
const rlim_t kNobodyTasks = 4096;

// Soft and hard limit both at value, or at the hard limit already in force where that is
// lower (a limit is only ever lowered here).
bool Hold(int resource, rlim_t value) {
    rlimit r;
    if (getrlimit(resource, &r) != 0) return false;
    r.rlim_cur = r.rlim_max = std::min(r.rlim_max, value);
    return setrlimit(resource, &r) == 0;
}

// The hard limit lowered to the soft one (or to most): held where it is, never raised again.
bool HoldAtSoft(int resource, rlim_t most) {
    rlimit r;
    if (getrlimit(resource, &r) != 0) return false;
    return Hold(resource, std::min(r.rlim_cur, most));
}

bool Limits(const ReadWorkerLimits& limits, bool becomesNobody) {
    if (limits.addressBytes == 0 || limits.cpuSeconds == 0) return false;
#ifndef KRT_READ_CONFINE_ASAN
    if (!Hold(RLIMIT_AS, rlim_t(limits.addressBytes))) return false;
#endif
    // No file the worker makes (its shared-memory files) can be larger than its address
    // space could map; SIGXFSZ ends it past that.
    return Hold(RLIMIT_CPU, rlim_t(limits.cpuSeconds)) && Hold(RLIMIT_CORE, 0) &&
           Hold(RLIMIT_FSIZE, rlim_t(limits.addressBytes)) &&
           // A worker lends a shared-memory file per large output its host holds: as many
           // descriptors as the host's limit gave it, not more.
           HoldAtSoft(RLIMIT_NOFILE, RLIM_INFINITY) &&
           HoldAtSoft(RLIMIT_NPROC, becomesNobody ? kNobodyTasks : RLIM_INFINITY);
}

bool Kept(int fd, const int* keep, int keepCount) {
    return std::find(keep, keep + keepCount, fd) != keep + keepCount;
}

// Every descriptor but the kept ones closed; 0, 1 and 2 (when not kept) point at /dev/null,
// so that a library's message to stderr never lands in a shared-memory file that took
// number 2.
bool Descriptors(const int* keep, int keepCount) {
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (null < 0) return false;
    for (int fd = 0; fd <= 2; ++fd)
        if (fd != null && !Kept(fd, keep, keepCount) && dup2(null, fd) != fd) return false;
    std::vector<int> stay(keep, keep + keepCount);
    for (int fd = 0; fd <= 2; ++fd) stay.push_back(fd);
    std::sort(stay.begin(), stay.end());
    stay.erase(std::unique(stay.begin(), stay.end()), stay.end());
    // The gaps between the descriptors that stay, and everything above the last.
    unsigned from = 0;
    for (std::size_t k = 0; k <= stay.size(); ++k) {
        const unsigned to = k < stay.size() ? unsigned(stay[k]) : ~0u;
        if (to > from) {
            const unsigned last = k < stay.size() ? to - 1 : ~0u;
            if (syscall(SYS_close_range, from, last, 0) != 0) return false;
        }
        if (k < stay.size()) from = unsigned(stay[k]) + 1;
    }
    return true;
}

// Whether this thread's effective set holds the capability.
bool HoldsCapability(int capability) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    return (data[capability / 32].effective >> (capability % 32)) & 1u;
}

// This thread's capability sets emptied.
bool DropCapabilities() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return syscall(SYS_capset, &header, data) == 0;
}

// Capabilities are held per thread, and capset changes the caller's alone: every thread
// of the process (threads a library started before the call, the sanitizer's) is checked
// to hold none.
bool NoThreadHoldsCapabilities() {
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return false;
    bool none = true;
    while (const dirent* e = readdir(tasks)) {
        if (e->d_name[0] == '.') continue;
        char path[300];
        std::snprintf(path, sizeof path, "/proc/self/task/%s/status", e->d_name);
        std::FILE* status = std::fopen(path, "re");
        if (status == nullptr) continue;  // the thread has ended
        char line[256];
        int seen = 0;
        while (std::fgets(line, sizeof line, status) != nullptr)
            for (const char* name : {"CapPrm:", "CapEff:", "CapAmb:"})
                if (std::strncmp(line, name, std::strlen(name)) == 0) {
                    ++seen;
                    if (std::strtoull(line + std::strlen(name), nullptr, 16) != 0) none = false;
                }
        std::fclose(status);
        if (seen != 3) none = false;
    }
    closedir(tasks);
    return none;
}

bool Credentials(bool becomesNobody) {
    if (becomesNobody) {
        // glibc applies each change to every thread of the process.
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            return false;
        uid_t r, e, s;
        gid_t gr, ge, gs;
        if (getresuid(&r, &e, &s) != 0 || r != kNobody || e != kNobody || s != kNobody) return false;
        if (getresgid(&gr, &ge, &gs) != 0 || gr != kNobody || ge != kNobody || gs != kNobody) return false;
    }
    return DropCapabilities() && NoThreadHoldsCapabilities();
}

// Filter building: a rule whose action is the default is left out (libseccomp refuses it,
// and the default answers alike).
struct Filter {
    scmp_filter_ctx ctx = nullptr;
    std::uint32_t fallback = SCMP_ACT_ERRNO(EPERM);
    bool ok = true;

    void Rule(std::uint32_t action, int nr, std::initializer_list<scmp_arg_cmp> args = {}) {
        if (action == fallback) return;
        if (seccomp_rule_add_array(ctx, action, nr, unsigned(args.size()), args.begin()) != 0) ok = false;
    }
    void Allow(int nr, std::initializer_list<scmp_arg_cmp> args = {}) { Rule(SCMP_ACT_ALLOW, nr, args); }
    // Allowed unless the argument's low 32 bits (an int to the kernel) equal value: one rule
    // per bit where the argument differs from it.
    void AllowUnlessLow32(int nr, unsigned arg, std::uint32_t value) {
        for (unsigned bit = 0; bit < 32; ++bit) {
            const scmp_datum_t mask = scmp_datum_t(1) << bit;
            Allow(nr, {scmp_arg_cmp{arg, SCMP_CMP_MASKED_EQ, mask, ~scmp_datum_t(value) & mask}});
        }
    }
};

#ifdef KRT_READ_CONFINE_ASAN
const std::uint32_t kEnd = SCMP_ACT_ERRNO(EPERM);
#else
const std::uint32_t kEnd = SCMP_ACT_KILL_PROCESS;
#endif

bool LoadFilter() {
    Filter f;
    f.ctx = seccomp_init(f.fallback);
    if (f.ctx == nullptr) return false;
    // Only the x86-64 calls: an i386 call through int 0x80 or an x32 one would be another
    // table of numbers, unchecked here, so either ends the process.
    f.ok = seccomp_attr_set(f.ctx, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS) == 0 &&
           // Every thread of the process, those already running included.
           seccomp_attr_set(f.ctx, SCMP_FLTATR_CTL_TSYNC, 1) == 0;
    const auto A = [](unsigned arg, scmp_compare op, scmp_datum_t a, scmp_datum_t b = 0) {
        return scmp_arg_cmp{arg, op, a, b};
    };
    const scmp_datum_t self = scmp_datum_t(getpid());

    // Memory: the allocators (malloc's arenas, the large arrays' mappings, oneTBB's),
    // never executable (no decoder generates code).
    f.Allow(SCMP_SYS(mmap), {A(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    f.Allow(SCMP_SYS(mprotect), {A(2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0)});
    for (int nr : {SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise), SCMP_SYS(brk)}) f.Allow(nr);
    // Reading what it holds: the file the host passed, its shared-memory files, the socket.
    for (int nr : {SCMP_SYS(read), SCMP_SYS(pread64), SCMP_SYS(readv), SCMP_SYS(lseek), SCMP_SYS(fstat)})
        f.Allow(nr);
    // fstat is newfstatat(fd, "", AT_EMPTY_PATH) in the C library; a path's stat is not allowed.
    f.Allow(SCMP_SYS(newfstatat), {A(3, SCMP_CMP_MASKED_EQ, AT_EMPTY_PATH, AT_EMPTY_PATH)});
    // Writing: the socket, the sanitizer's report, a library's message to stderr (/dev/null
    // unless kept), its own shared-memory files (the image guard copies a piece of a file
    // into one). Any descriptor: the worker holds no other by now (every one but the kept
    // ones closed, none can be opened), so a check of the number would refuse only its own
    // files.
    for (int nr : {SCMP_SYS(write), SCMP_SYS(writev)}) f.Allow(nr);
    // The wire: messages and descriptors on the socket, a wait with a deadline.
    for (int nr : {SCMP_SYS(recvmsg), SCMP_SYS(sendmsg), SCMP_SYS(poll), SCMP_SYS(ppoll)}) f.Allow(nr);
    // Shared-memory files for large outputs, sized and sealed.
    for (int nr : {SCMP_SYS(memfd_create), SCMP_SYS(ftruncate), SCMP_SYS(close)}) f.Allow(nr);
    for (int cmd : {F_GETFD, F_SETFD, F_GETFL, F_SETFL, F_ADD_SEALS, F_GET_SEALS})
        f.Allow(SCMP_SYS(fcntl), {A(1, SCMP_CMP_EQ, scmp_datum_t(cmd))});
    // Threads: oneTBB's pool and std::thread. A thread only (never a process or a namespace);
    // clone3 answered as unknown, so that the C library falls back to clone, whose flags
    // the filter can read.
    const scmp_datum_t threadMask = CLONE_THREAD | CLONE_NEWNS | CLONE_NEWCGROUP | CLONE_NEWUTS | CLONE_NEWIPC |
                                    CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNET;
    f.Allow(SCMP_SYS(clone), {A(0, SCMP_CMP_MASKED_EQ, threadMask, CLONE_THREAD)});
    f.Rule(kEnd, SCMP_SYS(clone), {A(0, SCMP_CMP_MASKED_EQ, CLONE_THREAD, 0)});
    f.Rule(SCMP_ACT_ERRNO(ENOSYS), SCMP_SYS(clone3));
    for (int nr : {SCMP_SYS(futex), SCMP_SYS(set_robust_list), SCMP_SYS(rseq), SCMP_SYS(sched_yield),
                   SCMP_SYS(sched_getaffinity), SCMP_SYS(exit), SCMP_SYS(exit_group), SCMP_SYS(getpid),
                   SCMP_SYS(gettid)})
        f.Allow(nr);
    // A thread's own name (pthread_setname_np on itself); no other prctl (the parent-death
    // signal, dumpability, a ptracer stay as they are).
    f.Allow(SCMP_SYS(prctl), {A(0, SCMP_CMP_EQ, PR_SET_NAME)});
    // Time (the calls behind the vDSO, for clocks it does not serve) and waiting.
    for (int nr : {SCMP_SYS(clock_gettime), SCMP_SYS(clock_getres), SCMP_SYS(gettimeofday),
                   SCMP_SYS(clock_nanosleep), SCMP_SYS(nanosleep), SCMP_SYS(pause), SCMP_SYS(restart_syscall)})
        f.Allow(nr);
    f.Allow(SCMP_SYS(getrandom));
    // The machine's memory: the C library's qsort asks it (libtiff sorts its tag table).
    f.Allow(SCMP_SYS(sysinfo));
    // Signals: its own handlers and masks, but no disposition of SIGXCPU (the host's
    // per-call CPU limit is SIGXCPU's default action); signals to itself only (abort
    // raises SIGABRT with tgkill).
    for (int nr : {SCMP_SYS(rt_sigreturn), SCMP_SYS(rt_sigprocmask), SCMP_SYS(sigaltstack)}) f.Allow(nr);
    f.AllowUnlessLow32(SCMP_SYS(rt_sigaction), 0, SIGXCPU);
    for (int nr : {SCMP_SYS(kill), SCMP_SYS(tgkill), SCMP_SYS(tkill)}) {
        f.Allow(nr, {A(0, SCMP_CMP_EQ, self)});
        f.Rule(kEnd, nr, {A(0, SCMP_CMP_NE, self)});
    }
    // Limits read (getrlimit is prlimit64(0, r, NULL, &old) in the C library), never set.
    f.Allow(SCMP_SYS(getrlimit));
    f.Allow(SCMP_SYS(prlimit64), {A(0, SCMP_CMP_EQ, 0), A(2, SCMP_CMP_EQ, 0)});
    f.Rule(kEnd, SCMP_SYS(prlimit64), {A(2, SCMP_CMP_NE, 0)});

#ifdef KRT_READ_CONFINE_ASAN
    // The sanitizers test whether memory can be read by writing it into a pipe of their own
    // (behind each vptr check of the undefined-behaviour sanitizer): refused, every such
    // check would report an invalid object.
    for (int nr : {SCMP_SYS(pipe2), SCMP_SYS(pipe)}) f.Allow(nr);
#endif

    // What only an attacker calls: the process ends.
    for (int nr : {SCMP_SYS(execve), SCMP_SYS(execveat), SCMP_SYS(fork), SCMP_SYS(vfork), SCMP_SYS(ptrace),
                   SCMP_SYS(process_vm_readv), SCMP_SYS(process_vm_writev), SCMP_SYS(process_madvise),
                   SCMP_SYS(pidfd_open), SCMP_SYS(pidfd_getfd), SCMP_SYS(pidfd_send_signal), SCMP_SYS(kcmp),
                   SCMP_SYS(rt_sigqueueinfo), SCMP_SYS(rt_tgsigqueueinfo), SCMP_SYS(setrlimit),
                   SCMP_SYS(unshare), SCMP_SYS(setns), SCMP_SYS(mount), SCMP_SYS(umount2), SCMP_SYS(pivot_root),
                   SCMP_SYS(chroot), SCMP_SYS(open_by_handle_at), SCMP_SYS(bpf), SCMP_SYS(perf_event_open),
                   SCMP_SYS(userfaultfd), SCMP_SYS(keyctl), SCMP_SYS(add_key), SCMP_SYS(request_key),
                   SCMP_SYS(personality), SCMP_SYS(io_uring_setup), SCMP_SYS(io_uring_enter),
                   SCMP_SYS(io_uring_register)})
        f.Rule(kEnd, nr);

    const bool loaded = f.ok && seccomp_load(f.ctx) == 0;
    seccomp_release(f.ctx);
    return loaded;
}

}  // namespace

bool ReadWorkerTieToHost(pid_t hostPid) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0) != 0) return false;
    return getppid() == hostPid;
}

bool ReadWorkerConfine(const ReadWorkerLimits& limits, const int* keep, int keepCount) {
    if (keepCount < 0 || (keepCount > 0 && keep == nullptr)) return false;
    for (int k = 0; k < keepCount; ++k)
        if (keep[k] < 0 || fcntl(keep[k], F_GETFD) < 0) return false;
    // Started by root, the worker becomes 'nobody', but only where it holds CAP_SYS_RESOURCE:
    // the host, whose capabilities it inherited, sets the worker's soft limits with prlimit,
    // which across users takes that capability. Where root is denied it (a container that
    // withholds it), the worker keeps uid 0, every capability dropped, so that its host
    // can still limit it.
    uid_t r, e, s;
    if (getresuid(&r, &e, &s) != 0) return false;
    const bool becomesNobody = (r == 0 || e == 0 || s == 0) && HoldsCapability(CAP_SYS_RESOURCE);
    // A change of the effective ids clears the parent-death signal: it is armed again after
    // it, with the check that the parent is still the one it was tied to.
    int deathSignal = 0;
    if (prctl(PR_GET_PDEATHSIG, &deathSignal, 0, 0, 0) != 0) return false;
    const pid_t parent = getppid();
    // The host's per-call CPU limit works by SIGXCPU's default action: restored, and the
    // signal unblocked here (the threads started from here on inherit the mask).
    sigset_t xcpu;
    sigemptyset(&xcpu);
    sigaddset(&xcpu, SIGXCPU);
    if (signal(SIGXCPU, SIG_DFL) == SIG_ERR || pthread_sigmask(SIG_UNBLOCK, &xcpu, nullptr) != 0) return false;
    if (!Limits(limits, becomesNobody) || !Descriptors(keep, keepCount) || !Credentials(becomesNobody))
        return false;
    if (deathSignal != 0 && (prctl(PR_SET_PDEATHSIG, deathSignal, 0, 0, 0) != 0 || getppid() != parent))
        return false;
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && LoadFilter();
}

// The reading worker's confinement, each case in a forked child (the test process itself is
// never confined): the child confines itself, does its part and reports by its exit code
// (0: as expected, another number: the check that failed, with a line on stderr) or by the
// signal that ended it, which the parent checks.
#include "ReadWorker/ReadConfinement.h"

#include <fcntl.h>
#include <linux/sched.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define KRT_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_TEST_ASAN 1
#endif
#endif

namespace {

const std::uint64_t kAddressBytes = std::uint64_t(8) << 30;
const std::uint64_t kCpuSeconds = 600;
const ReadWorkerLimits kLimits{kAddressBytes, kCpuSeconds};

// A child's check: its number as the exit code, with the reason on stderr (kept).
#define CHILD_CHECK(code, cond)                                                             \
    do {                                                                                     \
        if (!(cond)) {                                                                       \
            std::fprintf(stderr, "child check %d failed: %s (errno %d)\n", code, #cond, errno); \
            return code;                                                                     \
        }                                                                                    \
    } while (0)

// The child's wait status; body runs in it, its return value the exit code.
int InChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    // Tied to the test: a test that dies leaves no child behind.
    if (pid == 0) _exit(ReadWorkerTieToHost(parent) ? body() : 99);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// body run after ReadWorkerConfine keeping stderr and the given descriptors.
int Confined(std::vector<int> keep, const std::function<int()>& body) {
    return InChild([&] {
        keep.push_back(2);
        if (!ReadWorkerConfine(kLimits, keep.data(), int(keep.size()))) {
            std::fprintf(stderr, "ReadWorkerConfine failed (errno %d)\n", errno);
            return 100;
        }
        return body();
    });
}

std::string Describe(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// The value of a "Name:" line of a /proc status text.
std::string Field(const std::string& text, const std::string& name) {
    const std::size_t at = text.find("\n" + name + ":");
    if (at == std::string::npos) return "?";
    std::size_t from = at + name.size() + 2;
    while (from < text.size() && (text[from] == '\t' || text[from] == ' ')) ++from;
    return text.substr(from, text.find('\n', from) - from);
}

// This process's effective capabilities.
unsigned long long EffectiveCapabilities() {
    std::FILE* f = std::fopen("/proc/self/status", "re");
    if (f == nullptr) return 0;
    char line[256];
    unsigned long long caps = 0;
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, "CapEff:", 7) == 0) caps = std::strtoull(line + 7, nullptr, 16);
    std::fclose(f);
    return caps;
}

// Whether they hold CAP_SYS_RESOURCE (bit 24).
bool HoldsSysResource() { return (EffectiveCapabilities() >> 24) & 1; }

// Makes the calling process root of a user namespace of its own, where it holds every
// capability and where uid and gid 0 and 65534 are mapped to themselves: as a root host
// that holds CAP_SYS_RESOURCE starts its worker (which then becomes 'nobody'), where the
// machine's root is denied that capability. A helper forked before writes the maps.
bool EnterOwnUserNamespace() {
    int go[2];
    if (pipe2(go, O_CLOEXEC) != 0) return false;
    const pid_t self = getpid();
    const pid_t helper = fork();
    if (helper == 0) {
        char c;
        close(go[1]);
        if (read(go[0], &c, 1) != 1) _exit(1);
        const char map[] = "0 0 1\n65534 65534 1\n";
        for (const char* name : {"uid_map", "gid_map"}) {
            char path[64];
            std::snprintf(path, sizeof path, "/proc/%d/%s", int(self), name);
            const int fd = open(path, O_WRONLY | O_CLOEXEC);
            if (fd < 0 || write(fd, map, sizeof map - 1) != ssize_t(sizeof map - 1)) _exit(2);
            close(fd);
        }
        _exit(0);
    }
    close(go[0]);
    const bool unshared = helper > 0 && unshare(CLONE_NEWUSER) == 0;
    if (helper > 0 && (!unshared || write(go[1], "g", 1) != 1)) kill(helper, SIGKILL);
    close(go[1]);
    int status = 0;
    if (helper > 0) waitpid(helper, &status, 0);
    return unshared && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether the variant in a user namespace can run here (as root, where user namespaces are
// allowed).
bool UserNamespaces() {
    static const bool works = geteuid() == 0 && Describe(InChild([] { return EnterOwnUserNamespace() ? 0 : 1; })) ==
                                                   "exit 0";
    return works;
}

#define SKIP_WITHOUT_USER_NAMESPACES() \
    if (!UserNamespaces()) GTEST_SKIP() << "no user namespace of root's own here"

// The confined process's status, limits and descriptors; in a user namespace of its own,
// as root holding every capability, it becomes 'nobody'.
void CheckStatus(bool userNamespace) {
    const bool nobody = userNamespace || (geteuid() == 0 && HoldsSysResource());
    const std::string ids = std::to_string(getuid()) + "\t" + std::to_string(getuid()) + "\t" +
                            std::to_string(getuid()) + "\t" + std::to_string(getuid());
    const int s = InChild([&] {
        CHILD_CHECK(89, !userNamespace || EnterOwnUserNamespace());
        // Opened before the filter, read after it through the kept descriptor (an open of
        // /proc is refused then).
        const int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        CHILD_CHECK(90, status >= 0);
        const int keep[] = {2, status};
        CHILD_CHECK(91, ReadWorkerConfine(kLimits, keep, 2));
        char text[8192];
        const ssize_t n = pread(status, text, sizeof text - 1, 0);
        CHILD_CHECK(1, n > 0);
        const std::string t(text, std::size_t(n));
        CHILD_CHECK(2, Field(t, "NoNewPrivs") == "1");
        CHILD_CHECK(3, Field(t, "Seccomp") == "2");
        for (const char* cap : {"CapInh", "CapPrm", "CapEff", "CapAmb"})
            CHILD_CHECK(4, Field(t, cap) == "0000000000000000");
        if (nobody) {
            CHILD_CHECK(5, Field(t, "Uid") == "65534\t65534\t65534\t65534");
            CHILD_CHECK(6, Field(t, "Gid") == "65534\t65534\t65534\t65534");
            CHILD_CHECK(7, Field(t, "Groups").empty());
        } else {
            CHILD_CHECK(8, Field(t, "Uid") == ids);
        }
        rlimit r;
#ifndef KRT_TEST_ASAN
        CHILD_CHECK(10, getrlimit(RLIMIT_AS, &r) == 0 && r.rlim_cur == kAddressBytes && r.rlim_max == kAddressBytes);
#endif
        CHILD_CHECK(11, getrlimit(RLIMIT_CPU, &r) == 0 && r.rlim_cur == kCpuSeconds && r.rlim_max == kCpuSeconds);
        CHILD_CHECK(12, getrlimit(RLIMIT_CORE, &r) == 0 && r.rlim_cur == 0 && r.rlim_max == 0);
        CHILD_CHECK(13, getrlimit(RLIMIT_FSIZE, &r) == 0 && r.rlim_max == kAddressBytes);
        CHILD_CHECK(14, getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur == r.rlim_max);
        CHILD_CHECK(15, getrlimit(RLIMIT_NPROC, &r) == 0 && r.rlim_cur == r.rlim_max);
        if (nobody) CHILD_CHECK(16, r.rlim_max <= 4096);
        // Kept descriptors stay, 0 and 1 are /dev/null, the rest are closed.
        CHILD_CHECK(20, fcntl(status, F_GETFD) >= 0 && fcntl(2, F_GETFD) >= 0);
        for (int fd = 0; fd <= 1; ++fd) {
            struct stat st;
            CHILD_CHECK(21, fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3));
        }
        for (int fd = 3; fd < 64; ++fd)
            if (fd != status) CHILD_CHECK(22, fcntl(fd, F_GETFD) < 0 && errno == EBADF);
        return 0;
    });
    EXPECT_EQ(Describe(s), "exit 0");
}

TEST(ReadConfinement, StatusLimitsAndDescriptors) { CheckStatus(false); }

TEST(ReadConfinement, RootBecomesNobody) {
    SKIP_WITHOUT_USER_NAMESPACES();
    CheckStatus(true);
}

// A kept descriptor that is not open, or a limit of nothing, is a failure, not a worker
// running on without it.
TEST(ReadConfinement, RefusesWhatItCannotApply) {
    const int s = InChild([] {
        const int closed[] = {2, 900};
        CHILD_CHECK(1, !ReadWorkerConfine(kLimits, closed, 2));
        const int kept[] = {2};
        CHILD_CHECK(2, !ReadWorkerConfine(ReadWorkerLimits{0, kCpuSeconds}, kept, 1));
        CHILD_CHECK(3, !ReadWorkerConfine(ReadWorkerLimits{kAddressBytes, 0}, kept, 1));
        return 0;
    });
    EXPECT_EQ(Describe(s), "exit 0");
}

// Capabilities belong to each thread and capset changes the caller's alone: a thread started
// before the confinement keeps its capabilities unless the change of ids to 'nobody' (made in
// every thread) clears them. Where one would keep any, the confinement fails.
void ThreadStartedBefore(bool userNamespace) {
    const bool nobody = userNamespace || (geteuid() == 0 && HoldsSysResource());
    const bool confines = nobody || EffectiveCapabilities() == 0;
    const int s = InChild([&] {
        CHILD_CHECK(90, !userNamespace || EnterOwnUserNamespace());
        int never[2];
        CHILD_CHECK(91, pipe2(never, O_CLOEXEC) == 0);
        std::atomic<pid_t> tid{0};
        std::thread waiting([&] {
            tid = pid_t(syscall(SYS_gettid));
            char c;
            if (read(never[0], &c, 1) < 0) _exit(92);
        });
        waiting.detach();
        while (tid == 0) sched_yield();
        char path[64];
        std::snprintf(path, sizeof path, "/proc/self/task/%d/status", int(tid));
        const int status = open(path, O_RDONLY | O_CLOEXEC);
        CHILD_CHECK(93, status >= 0);
        const int keep[] = {2, status, never[0], never[1]};
        const bool confined = ReadWorkerConfine(kLimits, keep, 4);
        CHILD_CHECK(1, confined == confines);
        if (confined) {
            char text[8192];
            const ssize_t n = pread(status, text, sizeof text - 1, 0);
            CHILD_CHECK(2, n > 0);
            const std::string t(text, std::size_t(n));
            for (const char* cap : {"CapPrm", "CapEff", "CapAmb"}) CHILD_CHECK(3, Field(t, cap) == "0000000000000000");
            CHILD_CHECK(4, Field(t, "Seccomp") == "2" && Field(t, "NoNewPrivs") == "1");
        }
        return 0;
    });
    EXPECT_EQ(Describe(s), "exit 0");
}

TEST(ReadConfinement, ThreadStartedBefore) { ThreadStartedBefore(false); }

TEST(ReadConfinement, ThreadStartedBeforeAsNobody) {
    SKIP_WITHOUT_USER_NAMESPACES();
    ThreadStartedBefore(true);
}

// Each call run confined: refused with an error (the call returns -1 with errno) or by the
// end of the process (SIGSYS). Under AddressSanitizer the calls that end the process are
// refused with EPERM instead.
enum Refusal { kEperm, kEnosys, kEnds, kBadArch };

struct RefusedCall {
    const char* name;
    Refusal refusal;
    std::function<long()> call;  // its raw result; -1 with errno when refused
};

// Any process made by a call the filter should have refused ends at once.
long Forked(long r) {
    if (r == 0) _exit(0);
    return r;
}

TEST(ReadConfinement, RefusedCalls) {
    const pid_t parent = getpid();
    static char buffer[64];
    const RefusedCall calls[] = {
        {"open of /etc/passwd", kEperm, [] { return syscall(SYS_open, "/etc/passwd", O_RDONLY); }},
        {"openat", kEperm, [] { return long(openat(AT_FDCWD, "/etc/passwd", O_RDONLY)); }},
        {"openat2", kEperm,
         [] {
             struct {
                 std::uint64_t flags, mode, resolve;
             } how{O_RDONLY, 0, 0};
             return syscall(SYS_openat2, AT_FDCWD, "/etc/passwd", &how, sizeof how);
         }},
        {"creat", kEperm, [] { return syscall(SYS_creat, "/tmp/krt-confined", 0600); }},
        {"stat of a path", kEperm, [] {
             struct stat st;
             return long(stat("/etc/passwd", &st));
         }},
        {"socket", kEperm, [] { return long(socket(AF_UNIX, SOCK_STREAM, 0)); }},
        {"socketpair", kEperm, [] {
             int sv[2];
             return long(socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
         }},
        {"unlink", kEperm, [] { return long(unlink("/tmp/krt-confined")); }},
        {"chdir", kEperm, [] { return long(chdir("/")); }},
        {"ioctl on the terminal", kEperm, [] {
             termios t;
             return long(ioctl(2, TCGETS, &t));
         }},
        {"fcntl F_SETOWN", kEperm, [] { return long(fcntl(2, F_SETOWN, getpid())); }},
        {"mmap executable", kEperm, [] {
             void* p = mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             return p == MAP_FAILED ? -1L : 0L;
         }},
        {"mprotect to executable", kEperm, [] {
             void* p = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
             return p == MAP_FAILED ? -2L : long(mprotect(p, 4096, PROT_READ | PROT_EXEC));
         }},
        {"rt_sigaction of SIGXCPU", kEperm, [] { return signal(SIGXCPU, SIG_IGN) == SIG_ERR ? -1L : 0L; }},
        {"rt_sigaction of SIGXCPU, high bits set", kEperm, [] {
             struct {
                 void (*handler)(int);
                 unsigned long flags;
                 void (*restorer)();
                 unsigned long mask;
             } act{SIG_IGN, 0, nullptr, 0};
             return syscall(SYS_rt_sigaction, (1L << 32) | SIGXCPU, &act, nullptr, 8);
         }},
        {"prctl PR_SET_PDEATHSIG", kEperm, [] { return long(prctl(PR_SET_PDEATHSIG, 0, 0, 0, 0)); }},
        {"prctl PR_SET_DUMPABLE", kEperm, [] { return long(prctl(PR_SET_DUMPABLE, 1, 0, 0, 0)); }},
        {"prlimit64 reading another process", kEperm, [parent] {
             rlimit r;
             return syscall(SYS_prlimit64, parent, RLIMIT_AS, nullptr, &r);
         }},
        {"clone3", kEnosys, [] {
             clone_args args{};
             args.exit_signal = SIGCHLD;
             return Forked(syscall(SYS_clone3, &args, sizeof args));
         }},
        {"execve", kEnds, [] {
             char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
             return long(execve("/bin/true", argv, nullptr));
         }},
        {"ptrace of the parent", kEnds, [parent] { return ptrace(PTRACE_ATTACH, parent, nullptr, nullptr); }},
        {"process_vm_readv of the parent", kEnds, [parent] {
             char here[16];
             iovec local{here, sizeof here}, remote{buffer, sizeof here};
             return long(process_vm_readv(parent, &local, 1, &remote, 1, 0));
         }},
        {"process_vm_writev of the parent", kEnds, [parent] {
             char here[16] = {};
             iovec local{here, sizeof here}, remote{buffer, sizeof here};
             return long(process_vm_writev(parent, &local, 1, &remote, 1, 0));
         }},
        // Signal 0 only probes: harmless to the parent should the filter let it through.
        {"kill of the parent", kEnds, [parent] { return long(kill(parent, 0)); }},
        {"kill of every process", kEnds, [] { return long(kill(-1, 0)); }},
        {"kill of the group", kEnds, [] { return long(kill(0, 0)); }},
        {"tgkill of the parent", kEnds, [parent] { return syscall(SYS_tgkill, parent, parent, 0); }},
        {"tkill of the parent", kEnds, [parent] { return syscall(SYS_tkill, parent, 0); }},
        {"pidfd_open of the parent", kEnds, [parent] { return syscall(SYS_pidfd_open, parent, 0); }},
        {"setrlimit raising", kEnds, [] {
             rlimit r{kCpuSeconds + 1, kCpuSeconds + 1};
             return long(setrlimit(RLIMIT_CPU, &r));
         }},
        {"setrlimit lowering", kEnds, [] {
             rlimit r{1, 1};
             return long(setrlimit(RLIMIT_CPU, &r));
         }},
        {"setrlimit, the old call", kEnds, [] {
             rlimit r{kCpuSeconds + 1, kCpuSeconds + 1};
             return syscall(SYS_setrlimit, RLIMIT_CPU, &r);
         }},
        {"prlimit64 setting", kEnds, [] {
             rlimit r{kAddressBytes * 2, kAddressBytes * 2};
             return syscall(SYS_prlimit64, 0, RLIMIT_AS, &r, nullptr);
         }},
        {"fork", kEnds, [] { return Forked(long(fork())); }},
        {"fork, the old call", kEnds, [] { return Forked(syscall(SYS_fork)); }},
        {"clone without CLONE_THREAD", kEnds, [] { return Forked(syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0)); }},
        {"unshare", kEnds, [] { return long(unshare(CLONE_NEWUSER)); }},
        {"io_uring_setup", kEnds, [] {
             char params[120] = {};
             return syscall(SYS_io_uring_setup, 1, params);
         }},
        {"bpf", kEnds, [] { return syscall(SYS_bpf, 0, nullptr, 0); }},
        // Another table of call numbers: x32 (getpid with the x32 bit) and i386 (getpid, 20,
        // through int 0x80).
        {"x32 call", kBadArch, [] { return syscall(0x40000000 | SYS_getpid); }},
        {"i386 call", kBadArch, [] {
             long r;
             asm volatile("int $0x80" : "=a"(r) : "a"(20L) : "memory");
             return r;
         }},
    };
    // A kernel without i386 emulation ends an int 0x80 with SIGSEGV before any filter sees it.
    const bool i386 = Describe(InChild([] {
                          long r;
                          asm volatile("int $0x80" : "=a"(r) : "a"(20L) : "memory");
                          return r == getpid() ? 0 : 1;
                      })) == "exit 0";
    for (const RefusedCall& c : calls) {
        if (std::string(c.name) == "i386 call" && !i386) continue;
        Refusal expected = c.refusal;
#ifdef KRT_TEST_ASAN
        if (expected == kEnds) expected = kEperm;
#endif
        const int s = Confined({}, [&] {
            errno = 0;
            const long r = c.call();
            const int e = errno;
            if (expected == kEperm) CHILD_CHECK(1, r == -1 && e == EPERM);
            if (expected == kEnosys) CHILD_CHECK(2, r == -1 && e == ENOSYS);
            return expected == kEperm || expected == kEnosys ? 0 : 3;  // the rest should not return
        });
        EXPECT_EQ(Describe(s), expected == kEnds || expected == kBadArch ? "signal 31" : "exit 0") << c.name;
    }
}

// What decoding needs keeps working: threads (std::thread, oneTBB's pool), large memory,
// a shared-memory file sized, filled, sealed and passed on a socket, the file the host
// passed read in every way the readers read it, its own signals, time.
std::atomic<int> gSignals{0};
std::atomic<unsigned long> gSpin{0};

TEST(ReadConfinement, AllowedWorkWorks) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    const std::string bytes = "0123456789abcdefghijklmnopqrstuvwxyz";
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fflush(file), 0);
    const int fd = fileno(file);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
    const int s = Confined({fd, pair[0], pair[1]}, [&] {
        // The inherited file: pread, lseek and read, readv, fstat, mmap.
        char got[8] = {};
        CHILD_CHECK(1, pread(fd, got, 4, 10) == 4 && std::string(got, 4) == "abcd");
        CHILD_CHECK(2, lseek(fd, 2, SEEK_SET) == 2 && read(fd, got, 3) == 3 && std::string(got, 3) == "234");
        iovec v{got, 2};
        CHILD_CHECK(3, readv(fd, &v, 1) == 2 && std::string(got, 2) == "56");
        struct stat st;
        CHILD_CHECK(4, fstat(fd, &st) == 0 && st.st_size == off_t(bytes.size()));
        void* view = mmap(nullptr, bytes.size(), PROT_READ, MAP_PRIVATE, fd, 0);
        CHILD_CHECK(5, view != MAP_FAILED && static_cast<const char*>(view)[35] == 'z');
        munmap(view, bytes.size());
        // Threads.
        int value = 0;
        std::thread t([&] { value = 7; });
        t.join();
        CHILD_CHECK(10, value == 7);
        std::atomic<long> sum{0};
        tbb::task_arena arena(4);
        arena.execute([&] {
            tbb::parallel_for(0, 10000, [&](int k) { sum += k; });
        });
        CHILD_CHECK(11, sum == 10000L * 9999 / 2);
        // Memory: a large block (mapped), grown, given back.
        std::vector<char> large(std::size_t(256) << 20, 1);
        large.resize(std::size_t(512) << 20, 2);
        CHILD_CHECK(12, large[0] == 1 && large.back() == 2);
        std::vector<char>().swap(large);
        // A shared-memory file sized, filled, sealed, read back; a sealed one cannot shrink.
        const std::size_t n = std::size_t(1) << 20;
        const int memory = memfd_create("krt-test", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        CHILD_CHECK(20, memory >= 0 && ftruncate(memory, off_t(n)) == 0);
        char* p = static_cast<char*>(mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0));
        CHILD_CHECK(21, p != MAP_FAILED);
        p[n - 1] = 'q';
        CHILD_CHECK(22, munmap(p, n) == 0 && write(memory, "w", 1) == 1);
        const int seals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
        CHILD_CHECK(23, fcntl(memory, F_ADD_SEALS, seals) == 0 && fcntl(memory, F_GET_SEALS) == seals);
        CHILD_CHECK(24, ftruncate(memory, 0) != 0 && errno == EPERM);
        const char* q = static_cast<const char*>(mmap(nullptr, n, PROT_READ, MAP_SHARED, memory, 0));
        CHILD_CHECK(25, q != MAP_FAILED && q[0] == 'w' && q[n - 1] == 'q');
        // It goes on the socket as the wire sends it, and comes back as a new descriptor.
        char word = 'w';
        iovec out{&word, 1};
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
        msghdr m{};
        m.msg_iov = &out;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&m);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &memory, sizeof(int));
        CHILD_CHECK(30, sendmsg(pair[0], &m, MSG_NOSIGNAL) == 1);
        pollfd wait{pair[1], POLLIN, 0};
        CHILD_CHECK(31, poll(&wait, 1, 10000) == 1);
        word = 0;
        msghdr in{};
        in.msg_iov = &out;
        in.msg_iovlen = 1;
        in.msg_control = control;
        in.msg_controllen = sizeof control;
        CHILD_CHECK(32, recvmsg(pair[1], &in, MSG_CMSG_CLOEXEC) == 1 && word == 'w');
        int arrived = -1;
        std::memcpy(&arrived, CMSG_DATA(CMSG_FIRSTHDR(&in)), sizeof(int));
        CHILD_CHECK(33, arrived >= 0 && fcntl(arrived, F_GET_SEALS) == seals && close(arrived) == 0);
        // Its own signals.
        signal(SIGUSR1, [](int) { ++gSignals; });
        CHILD_CHECK(40, raise(SIGUSR1) == 0 && kill(getpid(), SIGUSR1) == 0 && gSignals == 2);
        // Time, randomness, the limits read, a thread's name, stderr (kept).
        timespec now;
        CHILD_CHECK(50, clock_gettime(CLOCK_MONOTONIC, &now) == 0);
        const timespec pause{0, 1000000};
        CHILD_CHECK(51, nanosleep(&pause, nullptr) == 0);
        unsigned char random[16];
        CHILD_CHECK(52, getrandom(random, sizeof random, 0) == sizeof random);
        rlimit r;
        CHILD_CHECK(53, getrlimit(RLIMIT_CPU, &r) == 0);
        CHILD_CHECK(54, prctl(PR_SET_NAME, "krt-confined", 0, 0, 0) == 0);
        CHILD_CHECK(55, write(2, "", 0) == 0);
        // The processor count the pool is sized by (its file under /sys refused, the C
        // library falls back to the affinity mask).
        cpu_set_t cpus;
        CHILD_CHECK(56, sched_getaffinity(0, sizeof cpus, &cpus) == 0 &&
                            sysconf(_SC_NPROCESSORS_ONLN) == CPU_COUNT(&cpus));
        return 0;
    });
    close(pair[0]);
    close(pair[1]);
    std::fclose(file);
    EXPECT_EQ(Describe(s), "exit 0");
}

// abort() raises SIGABRT on itself: the process ends by it, not by the filter.
TEST(ReadConfinement, AbortEndsBySigabrt) {
    const int s = Confined({}, []() -> int { std::abort(); });
    EXPECT_EQ(Describe(s), "signal " + std::to_string(SIGABRT));
}

#ifdef KRT_TEST_ASAN
// Under AddressSanitizer the sanitizer's report of a fault in a confined worker is written
// whole and ends the process with the sanitizer's exit code, not by the filter (its
// symbolizer, which would open files or start a process, is refused cleanly).
TEST(ReadConfinement, SanitizerReportsUnderTheFilter) {
    int report[2];
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    const int s = InChild([&] {
        close(report[0]);
        if (dup2(report[1], 2) != 2) return 90;
        const int keep[] = {2};
        if (!ReadWorkerConfine(kLimits, keep, 1)) return 91;
        std::vector<char> few(16);
        volatile char* past = few.data() + 16;
        return int(*past);
    });
    close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    close(report[0]);
    EXPECT_EQ(Describe(s), "exit 1");
    EXPECT_NE(text.find("ERROR: AddressSanitizer: heap-buffer-overflow"), std::string::npos) << text;
    EXPECT_NE(text.find("SUMMARY: AddressSanitizer"), std::string::npos) << text;
}
#endif

// The host's per-call CPU limit: it lowers the confined worker's soft RLIMIT_CPU with
// prlimit, and SIGXCPU's default action ends the worker, whose try to ignore it was refused.
// As 'nobody' too (its host then sets its limits by CAP_SYS_RESOURCE).
void SoftCpuLimit(bool userNamespace) {
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        const int keep[] = {2, ready[1]};
        if (!ReadWorkerTieToHost(parent)) _exit(99);
        if (userNamespace && !EnterOwnUserNamespace()) _exit(98);
        if (!ReadWorkerConfine(kLimits, keep, 2)) _exit(100);
        if (signal(SIGXCPU, SIG_IGN) != SIG_ERR) _exit(101);
        if (write(ready[1], "r", 1) != 1) _exit(102);
        for (;;) gSpin.fetch_add(1, std::memory_order_relaxed);
    }
    // Whatever fails below, the spinning child does not outlive the test.
    struct Reaper {
        pid_t pid;
        ~Reaper() {
            if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
        }
    } reaper{pid};
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    // The host (the parent, as root or as the same user) may lower and raise the soft limit
    // within the hard one.
    rlimit r;
    ASSERT_EQ(prlimit(pid, RLIMIT_AS, nullptr, &r), 0);
    const rlimit lower{r.rlim_max / 2, r.rlim_max};
    EXPECT_EQ(prlimit(pid, RLIMIT_AS, &lower, nullptr), 0);
    EXPECT_EQ(prlimit(pid, RLIMIT_AS, &r, nullptr), 0);
    const rlimit cpu{1, kCpuSeconds};
    ASSERT_EQ(prlimit(pid, RLIMIT_CPU, &cpu, nullptr), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    reaper.pid = -1;
    EXPECT_EQ(Describe(status), "signal " + std::to_string(SIGXCPU));
}

TEST(ReadConfinement, HostsSoftCpuLimitEndsTheWorker) { SoftCpuLimit(false); }

TEST(ReadConfinement, HostsSoftCpuLimitEndsTheWorkerAsNobody) {
    SKIP_WITHOUT_USER_NAMESPACES();
    SoftCpuLimit(true);
}

// The tie to the host. The test process is made a subreaper so that a grandchild whose
// parent ended comes back to it, with its wait status.
class TieToHost : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0), 0); }
    void TearDown() override { prctl(PR_SET_CHILD_SUBREAPER, 0, 0, 0, 0); }
    // The grandchild's pid, sent up by the child; then its wait status.
    int Grandchild(const std::function<void(int pidOut)>& child) {
        int up[2];
        EXPECT_EQ(pipe2(up, O_CLOEXEC), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(up[0]);
            child(up[1]);
            _exit(0);
        }
        close(up[1]);
        pid_t grandchild = -1;
        EXPECT_EQ(read(up[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
        close(up[0]);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_EQ(Describe(status), "exit 0");
        EXPECT_EQ(waitpid(grandchild, &status, 0), grandchild);
        return status;
    }
    void DiesWithItsHost(bool userNamespace);
};

// Tied and confined (as 'nobody' too, whose change of ids clears the signal, armed again),
// then waiting: its parent's end kills it.
void TieToHost::DiesWithItsHost(bool userNamespace) {
    const int s = Grandchild([userNamespace](int out) {
        int tied[2];
        if (pipe2(tied, O_CLOEXEC) != 0) _exit(10);
        const pid_t host = getpid();
        const pid_t worker = fork();
        if (worker == 0) {
            close(tied[0]);
            if (!ReadWorkerTieToHost(host)) _exit(1);
            if (userNamespace && !EnterOwnUserNamespace()) _exit(5);
            const int keep[] = {2, tied[1]};
            if (!ReadWorkerConfine(kLimits, keep, 2)) _exit(2);
            if (write(tied[1], "t", 1) != 1) _exit(3);
            // Sleeps (on nothing its parent's end could wake): only the signal ends it, or,
            // should it never come, this exit, which fails the test instead of holding it.
            poll(nullptr, 0, 60000);
            _exit(4);
        }
        close(tied[1]);
        char c;
        if (read(tied[0], &c, 1) != 1) _exit(11);
        if (write(out, &worker, sizeof worker) != ssize_t(sizeof worker)) _exit(12);
    });
    EXPECT_EQ(Describe(s), "signal " + std::to_string(SIGKILL));
}

TEST_F(TieToHost, WorkerDiesWithItsHost) { DiesWithItsHost(false); }

TEST_F(TieToHost, WorkerAsNobodyDiesWithItsHost) {
    SKIP_WITHOUT_USER_NAMESPACES();
    DiesWithItsHost(true);
}

// Its host ended before the worker tied itself: the parent is another, and the tie says so.
TEST_F(TieToHost, HostGoneBeforeTheTie) {
    const int s = Grandchild([](int out) {
        const pid_t host = getpid();
        const pid_t worker = fork();
        if (worker == 0) {
            while (getppid() == host) usleep(1000);
            _exit(ReadWorkerTieToHost(host) ? 1 : 0);
        }
        if (write(out, &worker, sizeof worker) != ssize_t(sizeof worker)) _exit(12);
    });
    EXPECT_EQ(Describe(s), "exit 0");
}

}  // namespace

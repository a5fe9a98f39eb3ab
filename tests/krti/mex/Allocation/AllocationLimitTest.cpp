// Counts and sizes that no array can hold, taken from the caller, are refused before
// anything is allocated for them. Each call runs in a forked child whose address space
// may grow by 1 GiB at most; the child reports the call's error text, whether the
// host's live-array count came back, and the largest block asked of the array store's
// allocator (krtMemAlloc: host arrays and pixel buffers) or of operator new during the
// call. A refusal must come with only small blocks asked for: a real attempt at the
// huge block would show in that figure even where it fails with the same text.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "TFormArraySupport.h"
#include "krtmem.h"

namespace {

std::atomic<std::size_t> gLargest{0};

void Note(std::size_t bytes) {
    std::size_t seen = gLargest.load(std::memory_order_relaxed);
    while (bytes > seen && !gLargest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) {
    }
}

}  // namespace

// Watched for the whole process; both pass the request on unchanged.
extern "C" void* krtMemAlloc(size_t bytes, size_t alignment, int zeroed) {
    using Fn = void* (*)(size_t, size_t, int);
    static Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "krtMemAlloc"));
    Note(bytes);
    return next(bytes, alignment, zeroed);
}

// Under AddressSanitizer its own operators stay (it pairs every allocation with its
// release and caps large requests itself); only the platform allocator is watched.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t bytes) {
    Note(bytes);
    if (void* p = std::malloc(bytes > 0 ? bytes : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t bytes) { return operator new(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using zoraru::Array;

struct LimitedCall {
    bool exited = false;   // the child returned normally (no signal, no abort)
    std::string error;     // the call's error text
    bool arraysBack = false;
    std::size_t largest = 0;
};

// The address space the child has now, from /proc/self/statm (pages).
rlim_t MappedBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f != nullptr) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

LimitedCall CallLimited(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs) {
    int pipeEnds[2];
    LimitedCall out;
    if (pipe(pipeEnds) != 0) return out;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const long before = zoraru::LiveArrays();
        const rlim_t limit = MappedBytes() + (rlim_t(1) << 30);
        const rlimit r{limit, limit};
        setrlimit(RLIMIT_AS, &r);
        gLargest = 0;
        zoraru::Result result = zoraru::Call(name, nlhs, inputs);
        const std::size_t largest = gLargest.load();
        result.outputs.clear();
        const bool back = zoraru::LiveArrays() == before;
        std::string report = std::to_string(largest) + "\n" + (back ? "1" : "0") + "\n" + result.error;
        const char* p = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t n = write(pipeEnds[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    out.exited = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const std::size_t a = text.find('\n'), b = a == std::string::npos ? a : text.find('\n', a + 1);
    if (out.exited && b != std::string::npos) {
        out.largest = std::stoull(text.substr(0, a));
        out.arraysBack = text.substr(a + 1, b - a - 1) == "1";
        out.error = text.substr(b + 1);
    }
    return out;
}

// No block near the sizes these calls ask for (gigabytes) may be requested.
const std::size_t kSmall = std::size_t(64) << 20;

class AllocationLimits : public EntryPointTest {
protected:
    void ExpectRefused(const std::string& name, int nlhs, const std::vector<const mxArray*>& inputs,
                       const std::string& error) {
        const LimitedCall c = CallLimited(name, nlhs, inputs);
        ASSERT_TRUE(c.exited) << name << " did not return";
        EXPECT_EQ(c.error, Msg(error)) << name;
        EXPECT_TRUE(c.arraysBack) << name << ": host arrays were left behind";
        EXPECT_LT(c.largest, kSmall) << name << " asked for a block of " << c.largest << " bytes";
    }
};

Array Bytes(unsigned m, unsigned n) {
    std::vector<std::uint8_t> v(m * n);
    for (unsigned i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 37);
    return zoraru::MakeNumeric<std::uint8_t>(v, {m, n});
}

// 2^31 as a count saturates to 2^31 - 1 bins: a flat target of that many single values
// cannot be held.
TEST_F(AllocationLimits, HistogramCounts) {
    Array image = Bytes(4, 5), count = zoraru::MakeScalar(2147483648.0), centers = Text("Centers");
    ExpectRefused("HistEqMex", 1, {image.get(), count.get()}, "Memory allocation failed");
    ExpectRefused("HistEqMex", 2, {image.get(), count.get()}, "Memory allocation failed");
    Array small = Bytes(2, 3);
    ExpectRefused("HistogramMex", 2, {small.get(), count.get(), centers.get()}, "Memory allocation failed");
    ExpectRefused("HistogramMex", 1, {small.get(), count.get()}, "Memory allocation failed");
}

// Sample counts past what a double array holds: asked (N), and implied by the path.
TEST_F(AllocationLimits, ProfileSamples) {
    Array image = Bytes(5, 9), xi = Row<double>({1.5, 3.5}), yi = Row<double>({2, 2}), word = Text("bilinear");
    for (double n : {2e9, 268435456.0}) {
        Array count = zoraru::MakeScalar(n);
        ExpectRefused("ImProfileMex", 1, {image.get(), xi.get(), yi.get(), count.get(), word.get()},
                      "Profile has too many samples");
    }
    Array far = Row<double>({1, 1e12}), level = Row<double>({1, 1});
    ExpectRefused("ImProfileMex", 1, {image.get(), far.get(), level.get()}, "Profile has too many samples");
}

// Windows whose mask, offsets and values no array holds, on both median roads (odd
// sizes on the platform median for uint8, even sizes on the engine) and the order filter.
TEST_F(AllocationLimits, NeighbourhoodWindows) {
    Array image = Bytes(6, 5);
    for (const std::vector<double>& size : {std::vector<double>{40000, 40000}, std::vector<double>{40001, 40001},
                                           std::vector<double>{2147483647.0, 3}}) {
        Array nhood = Row<double>(size);
        ExpectRefused("MedianFilterMex", 1, {image.get(), nhood.get()}, "Neighbourhood is too large for the image");
    }
    Array doubles = zoraru::MakeNumeric<double>(std::vector<double>(30, 1.5), {6, 5});
    Array square = Row<double>({20000, 20000});
    ExpectRefused("MedianFilterMex", 1, {doubles.get(), square.get()}, "Neighbourhood is too large for the image");
}

// Dimension numbers size the output's list of dimensions: bounded before it is made.
TEST_F(AllocationLimits, OutputDimensionNumbers) {
    TFormArrayCall c;
    c.A = zoraru::MakeNumeric<double>(std::vector<double>(12, 1), {3, 4});
    c.R = ResamplerStruct("fill", Names({"linear"}));
    c.tdimsA = Row<double>({1, 2});
    c.tdimsB = Row<double>({1e9, 2e9});
    c.size = Row<double>({2, 2});
    ExpectRefused("TFormArrayMex", 1, c.Inputs(), "'TDimsB' values cannot exceed 1024");
}

// Outputs sized by the caller past what an array holds (2^31 - 1 bytes) are refused
// before the host is asked for them, though their element count fits the host.
TEST_F(AllocationLimits, OutputSizes) {
    Array n = zoraru::MakeScalar(46340);  // 46340^2 doubles: 16 GiB
    ExpectRefused("PhantomMex", 1, {n.get()}, "Memory allocation failed");
    Array m = zoraru::MakeScalar(10000), one = zoraru::MakeScalar(1);  // 20000 x 20000 doubles: 3.2 GB
    ExpectRefused("CheckerBoardMex", 1, {one.get(), m.get(), m.get()}, "Requested size is too large");
    Array dct = zoraru::MakeScalar(40000);
    ExpectRefused("DctMtxMex", 1, {dct.get()}, "Zoraru failed to allocate memory.");
}

}  // namespace

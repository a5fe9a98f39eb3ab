// krt_dicom_worker: reads DICOM files for the library's DicomReadMex and DicomInfoMex
// (see Common/DicomWorker.h). Requests come on descriptor 3: the path and, for DicomRead,
// the frame numbers; each is run through the embedded host as the in-process entry
// point, and its outputs, warnings and error text go back. Each call runs under the
// address-space allowance the request gives, above what the worker holds when it begins;
// a call that runs out of it is answered as such and the worker ends, as the decoders
// leave their state behind them when an allocation fails. The end of the stream ends it.
// Large arrays are made in shared-memory files, and an output's data reach the host as
// a loan of its file (see krtmem.h).
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "Common/DicomWorker.h"
#include "MatLink.h"
#include "krtmem.h"
#include "zoraru.h"

#ifdef KRT_DICOM_ASAN
#include <sanitizer/common_interface_defs.h>
// AddressSanitizer reserves terabytes of address space, so no address-space limit holds
// under it: its own limits stand in (a failed allocation answered as such, the process
// ended past 4 GB resident).
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1:hard_rss_limit_mb=4096";
}
#endif

extern "C" void DicomReadInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
extern "C" void DicomInfoInProcess(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace {

const int kRequests = 3;
const int kNextRequestSpinMicros = 1000;
bool gOutOfMemory = false;

void OutOfMemory() {
    gOutOfMemory = true;
    throw std::bad_alloc();
}

#ifdef KRT_DICOM_WORKER_TEST_HOOKS
// Test builds only, and only where the worker's environment holds
// KRT_DICOM_WORKER_TEST_HOOKS (set by the tests, so that a file's name alone never changes
// what a user's build does): a path ending in ".krt-worker-dies" kills the worker in the
// middle of its call, one ending in ".krt-worker-hangs" never returns, and one ending in
// ".krt-worker-bloats" allocates beyond any allowance.
std::string Text(const mxArray* a) {
    if (a == nullptr || !_mx2qv_IsChar(a)) return std::string();
    const int n = _mx2qv_GetM(a) * _mx2qv_GetN(a);
    std::vector<char> buffer(std::size_t(n) + 1);
    _mx2qv_GetString(a, buffer.data(), n + 1);
    return std::string(buffer.data());
}

void TestHooks(const std::string& path) {
    if (std::getenv("KRT_DICOM_WORKER_TEST_HOOKS") == nullptr) return;
    auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return path.size() >= n && path.compare(path.size() - n, n, tail) == 0;
    };
    if (ends(".krt-worker-dies")) raise(SIGKILL);
    if (ends(".krt-worker-bloats")) {
        std::vector<char> more(std::size_t(1) << 42);
        more[0] = 1;
    }
    if (ends(".krt-worker-hangs"))
        for (;;) pause();
}
#endif


int Run(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs) {
    const DicomWorkerKind kind = *static_cast<const DicomWorkerKind*>(context);
    mxArray** out = reinterpret_cast<mxArray**>(plhs);
    const mxArray** in = const_cast<const mxArray**>(reinterpret_cast<mxArray* const*>(prhs));
#ifdef KRT_DICOM_WORKER_TEST_HOOKS
    if (nrhs > 0) TestHooks(Text(in[0]));
#endif
    if (kind == DicomWorkerKind::kRead)
        DicomReadInProcess(nlhs, out, nrhs, in);
    else
        DicomInfoInProcess(nlhs, out, nrhs, in);
    return 0;
}

// The process's address space now, in bytes (its statistics file kept open: read at every
// call).
std::uint64_t AddressSpace() {
    static const int statm = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    char text[128];
    const ssize_t n = statm >= 0 ? pread(statm, text, sizeof text - 1, 0) : -1;
    if (n <= 0) return 0;
    text[n] = '\0';
    return std::strtoull(text, nullptr, 10) * std::uint64_t(sysconf(_SC_PAGESIZE));
}

void LimitAddressSpace(std::uint64_t bytes) {
#ifdef KRT_DICOM_ASAN
    (void)bytes;
    return;
#endif
    // The hard limit, which only a privileged process could raise, is read once.
    static const rlim_t hard = [] {
        rlimit r;
        return getrlimit(RLIMIT_AS, &r) == 0 ? r.rlim_max : RLIM_INFINITY;
    }();
    rlimit r;
    r.rlim_max = hard;
    r.rlim_cur = bytes == 0 || bytes > hard ? hard : rlim_t(bytes);
    setrlimit(RLIMIT_AS, &r);
}

}  // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    // Descriptors the host left open for its own ends (pipes, files) are not the worker's.
#ifdef KRT_DICOM_ASAN
    __sanitizer_set_report_fd(reinterpret_cast<void*>(std::intptr_t(4)));
    const unsigned firstUnused = 5;
#else
    const unsigned firstUnused = 4;
#endif
    if (syscall(SYS_close_range, firstUnused, ~0u, 0) != 0)
        for (int fd = int(firstUnused); fd < 1024; ++fd) close(fd);
    // Large arrays each in a shared-memory file of its own: an output's data go to the host
    // as a loan of the file, which the host's array maps and owns (one write, no copy);
    // given back once the host releases it, the block is reused here, its pages and both
    // mappings already made.
    krtMemShareLarge(1);
    std::set_new_handler(OutOfMemory);
    for (;;) {
        DicomWireMessage request;
        // Reads of a series come one after another: the next request is awaited a little
        // before the worker sleeps.
        if (!DicomWireReceive(kRequests, -1, request, nullptr, kNextRequestSpinMicros)) return 0;
        DicomWireHead reply;
        std::vector<mxArray*> inputs;
        try {
            // The path, then the frames' array or none.
            inputs = DicomWireArrays(request, 2);
        } catch (...) {
            return 1;
        }
        const DicomWorkerKind kind = DicomWorkerKind(request.head.code);
        const int nlhs = int(request.head.outputs == 0 ? 1 : request.head.outputs);
        mxArray* path = inputs[0];
        mxArray* frames = inputs.size() > 1 ? inputs[1] : nullptr;
        mxArray* word = frames != nullptr ? _mx2qv_CreateString("Frames") : nullptr;
        std::vector<void*> prhs{path};
        if (frames != nullptr) {
            prhs.push_back(word);
            prhs.push_back(frames);
        }
        if (request.head.poolSize > 0 && int(request.head.poolSize) != GetThreadPoolSize())
            SetThreadPoolSize(int(request.head.poolSize));
        std::vector<void*> plhs(std::size_t(nlhs) > 4 ? std::size_t(nlhs) : 4, nullptr);
        // Blocks the host has released are this worker's to reuse.
        for (unsigned long long id : request.ids) krtMemReturnShared(id);
        gOutOfMemory = false;
        // Room too for the malloc arena each thread of the pool may make on its first
        // allocation (64 MiB of address space reserved, little of it used).
        const std::uint64_t arenas = std::uint64_t(GetThreadPoolSize() + 1) << 26;
        LimitAddressSpace(AddressSpace() + request.head.addressBytes + arenas);
        const int status = zoraru_invoke(&Run, const_cast<DicomWorkerKind*>(&kind), nlhs, plhs.data(),
                                         int(prhs.size()), prhs.data());
        LimitAddressSpace(0);
        std::vector<mxArray*> texts;
        texts.push_back(_mx2qv_CreateString(status == 0 ? "" : zoraru_last_error()));
        const int warnings = zoraru_warning_count();
        for (int k = 0; k < warnings; ++k) texts.push_back(_mx2qv_CreateString(zoraru_warning(k)));
        std::vector<const mxArray*> arrays(texts.begin(), texts.end());
        reply.code = gOutOfMemory ? 2 : status == 0 ? 0 : 1;
        reply.warnings = std::uint32_t(warnings);
        reply.outputs = status == 0 && !gOutOfMemory ? std::uint32_t(nlhs) : 0;
        if (reply.outputs > 0)
            for (int k = 0; k < nlhs; ++k) arrays.push_back(static_cast<const mxArray*>(plhs[std::size_t(k)]));
        // Data the host reads from here stay until it has read them (or asks for them
        // again through shared memory).
        bool sent = false;
        try {
            bool remote = false;
            // The blocks let go of since the last reply, for the host to unmap its own.
            std::vector<unsigned long long> dropped(64);
            dropped.resize(krtMemDroppedShared(dropped.data(), dropped.size()));
            sent = DicomWireSend(kRequests, reply, arrays, request.head.remote != 0, &remote, true, dropped);
            DicomWireMessage ack;
            if (sent && remote) sent = DicomWireReceive(kRequests, -1, ack);
            if (sent && remote && ack.head.code == 1)
                sent = DicomWireSend(kRequests, reply, arrays, false, nullptr, true, dropped);
        } catch (...) {
            sent = false;
        }
        for (mxArray* a : texts) _mx2qv_DestroyArray(a);
        for (void* a : plhs)
            if (a != nullptr) _mx2qv_DestroyArray(static_cast<mxArray*>(a));
        for (mxArray* a : inputs)
            if (a != nullptr) _mx2qv_DestroyArray(a);
        if (word != nullptr) _mx2qv_DestroyArray(word);
        if (!sent || gOutOfMemory) return 0;
    }
}

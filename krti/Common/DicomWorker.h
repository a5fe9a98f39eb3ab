// DICOM reading in a worker process. GDCM and the decoders it carries keep their
// assertions and can loop or allocate without bound on a damaged file; run in the host,
// any of these ends or stalls the host. DicomReadMex and DicomInfoMex check their
// arguments and walk the file here (the fast refusals), then hand the path and the
// call's options to a worker, krt_dicom_worker, an executable that lies beside this
// library, and take back its outputs, warnings and error text as the call's own.
//
// Workers are started on first use and kept: a call takes an idle one or starts another,
// so calls on several threads run at once; one that died is replaced at the next call.
// A worker reads requests from descriptor 3 (a socket pair), its standard descriptors on
// /dev/null (GDCM's traces and its JPEG libraries' lines go nowhere), and runs each under
// an address-space limit the host gives it (what the call declares it makes, with a
// margin, a floor and a ceiling); the host ends a call that overruns its time by killing
// the worker. A worker that dies, is killed or runs out of its limit ends the call with
// the text of a file that cannot be read ("Could not read file: " + path + line feed).
// Outputs come back as a tree of numeric, logical, char, struct and cell arrays. The
// worker makes its large arrays in shared-memory files of their own (libKrtMem), so a
// large real numeric output comes as a loan of its file, which the host's array maps and
// owns (no copy; where the host makes no array over a block, copied from the mapping).
// Released, the block goes back to its worker with the next call, which reuses it, and
// the host keeps its mapping for the block's next loan: a series of reads maps and faults
// in nothing after the first. Other data
// past a small size are read by the host from the worker's own arrays straight into its
// own (process_vm_readv: one copy, while the worker waits), or where that is not allowed
// through a shared-memory file. The workers of a process are killed and reaped when the library is unloaded or
// the process exits; a forked child starts workers of its own. In a test build the
// worker takes test hooks (a path that makes it die, hang or run out of memory) and the
// host a call's time from KRT_DICOM_WORKER_TIMEOUT_MS.
#ifndef KRT_COMMON_DICOMWORKER_H
#define KRT_COMMON_DICOMWORKER_H

// KRT_DICOM_ASAN: built under AddressSanitizer, which reserves terabytes of address
// space, so that no address-space limit can hold a worker there.
#if defined(__SANITIZE_ADDRESS__)
#define KRT_DICOM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KRT_DICOM_ASAN 1
#endif
#endif

#include <sys/types.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "mexlink.h"

enum class DicomWorkerKind : std::uint32_t { kRead = 1, kInfo = 2 };

// Runs the call in a worker: the file open at fd (ReadFile.h) by path, and for DicomRead
// the frame numbers' array (null for all frames); workBytes the memory the call declares it
// needs (image and file bytes). The worker is still handed the path.
// Fills plhs (max(nlhs, 1) outputs) and passes on the worker's warnings; raises its error.
// Not exported: a library's own entry points reach their own workers, beside that library.
__attribute__((visibility("hidden"))) void DicomWorkerCall(DicomWorkerKind kind, int nlhs, mxArray* plhs[], const std::string& path,
                     int fd, const mxArray* frames, std::uint64_t workBytes);

// The worker executable beside this library.
__attribute__((visibility("hidden"))) std::string DicomWorkerProgram();

// The wire of requests and replies (used by the worker too).
struct DicomWireHead {
    std::uint32_t magic = 0x4B52444Du;
    std::uint32_t code = 0;     // request: the kind; reply: 0 done, 1 failed, 2 out of memory
    std::uint32_t outputs = 0;  // request: nlhs; reply: outputs in the tree
    std::uint32_t warnings = 0; // reply: warnings in the tree
    std::uint64_t addressBytes = 0;  // request: the worker's address-space allowance
    std::uint32_t poolSize = 0;      // request: the host's thread pool size
    std::uint32_t remote = 0;        // request: the host may read the data from the worker
};

struct DicomWireMessage {
    DicomWireHead head;
    std::string tree;
    const char* bulk = nullptr;
    std::size_t bulkSize = 0;
    // The data lie in this process, at the tree's addresses (-1 from DicomWireReceive: in
    // the peer, whose pid the caller puts here).
    pid_t remotePid = 0;
    ~DicomWireMessage();
    std::string inlineBulk;
    std::vector<int> files;  // arrays' shared-memory files
    // A reply: the loan numbers of those files, then the loans the worker let go of; a
    // request: the loans the host gave back. The host puts the worker's number in owner.
    std::vector<unsigned long long> ids;
    unsigned long long owner = 0;
    void* mapped = nullptr;
    std::size_t mappedSize = 0;
};

// Sends head and arrays (a null entry is sent as no array) on fd; false when the peer is
// gone. remote: data past the inline size stay where they are, for the peer to read
// (wentRemote tells whether any did). lend: large numeric data in shared blocks of this
// process go as loans of their files (see krtmem.h). ids follow the loans' numbers.
bool DicomWireSend(int fd, DicomWireHead head, const std::vector<const mxArray*>& arrays, bool remote = false,
                   bool* wentRemote = nullptr, bool lend = false, const std::vector<unsigned long long>& ids = {});
// Receives one message; deadlineMs < 0 waits for ever. False on end of stream, a broken
// message or the deadline (timedOut then set). Polls without sleeping for the first
// spinMicros.
bool DicomWireReceive(int fd, long long deadlineMs, DicomWireMessage& message, bool* timedOut = nullptr,
                      int spinMicros = 0);
// The first count arrays of a message, made by the host (null entries for no array);
// throws std::runtime_error for a malformed tree, DicomWireUnreachable when the data of a
// remote message cannot be read, destroying what it made.
struct DicomWireUnreachable : std::runtime_error {
    DicomWireUnreachable() : std::runtime_error("data not readable") {}
};
std::vector<mxArray*> DicomWireArrays(const DicomWireMessage& message, std::uint64_t count);

#endif  // KRT_COMMON_DICOMWORKER_H

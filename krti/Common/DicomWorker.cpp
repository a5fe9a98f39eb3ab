// The host's side of the DICOM worker, and the wire both sides speak (see DicomWorker.h).
#include "Common/DicomWorker.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

#include "Exception.h"
#include "MatLink.h"
#include "krtmem.h"

extern char** environ;

namespace {

// ---------------------------------------------------------------------------------
// Wire: a prefix (the head, the tree's and the data's sizes, whether the data come in a
// shared-memory file passed with the prefix), the tree, then the data unless shared.

struct DicomWirePrefix {
    DicomWireHead head;
    std::uint64_t treeSize = 0;
    std::uint64_t bulkSize = 0;
    std::uint32_t shared = 0;
    std::uint32_t files = 0;  // arrays' shared-memory files passed with the prefix
    std::uint32_t ids = 0;    // loan numbers after the tree (see DicomWireMessage::ids)
};

// A block that is an array's data in a shared-memory file of its own: its place in the
// tree holds this mark and the file's number among those passed.
const std::uint64_t kDicomWireFileMark = std::uint64_t(1) << 63;
const std::uint32_t kDicomWireMaxFiles = 64;
// Loan numbers a message carries at most.
const std::uint32_t kDicomWireMaxIds = 1 << 16;

// Data up to this size travel in the stream itself.
const std::uint64_t kDicomWireInlineBulk = 256 << 10;
const std::uint64_t kDicomWireMaxTree = std::uint64_t(1) << 30;
const int kDicomWireMaxDims = 64;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::size_t DicomWireElementBytes(int classId) {
    switch (classId) {
        case 3: case 4: case 8: case 9: return 1;
        case 10: case 11: return 2;
        case 7: case 12: case 13: return 4;
        case 6: case 14: case 15: return 8;
        default: return 0;
    }
}

struct DicomWireBlock {
    const void* data;
    std::uint64_t size, at;
    std::size_t where;  // of its place in the tree
};

class DicomWireEncoder {
public:
    std::string tree;
    std::vector<DicomWireBlock> blocks;
    std::uint64_t bulk = 0;

    void Node(const mxArray* a) {
        if (a == nullptr) {
            U8(0);
            return;
        }
        if (_mx2qv_IsSparse(a) || _mx2qv_IsFunctionHandle(a)) throw std::runtime_error("array kind not carried");
        const int nd = _mx2qv_GetNumberOfDimensions(a);
        const unsigned* dims = _mx2qv_GetDimensions(a);
        std::uint64_t count = 1;
        for (int k = 0; k < nd; ++k) count *= dims[k];
        const bool isStruct = _mx2qv_IsStruct(a), isCell = _mx2qv_IsCell(a);
        U8(isStruct ? 2 : isCell ? 3 : 1);
        U32(std::uint32_t(nd));
        for (int k = 0; k < nd; ++k) U32(dims[k]);
        if (isStruct) {
            const int nf = _mx2qv_GetNumberOfFields(a);
            U32(std::uint32_t(nf));
            for (int f = 0; f < nf; ++f) {
                const char* name = _mx2qv_GetFieldNameByNumber(a, f);
                const std::string s = name != nullptr ? name : "";
                U32(std::uint32_t(s.size()));
                tree += s;
            }
            for (std::uint64_t i = 0; i < count; ++i)
                for (int f = 0; f < nf; ++f) Node(_mx2qv_GetFieldByNumber(a, int(i), f));
        } else if (isCell) {
            for (std::uint64_t i = 0; i < count; ++i) Node(_mx2qv_GetCell(a, int(i)));
        } else {
            const int cls = _mx2qv_GetClassID(a);
            const std::size_t elem = DicomWireElementBytes(cls);
            if (elem == 0) throw std::runtime_error("array class not carried");
            const bool complex = _mx2qv_IsComplex(a) != 0;
            U32(std::uint32_t(cls));
            U8(complex ? 1 : 0);
            Block(_mx2qv_GetPr(a), count * elem);
            if (complex) Block(_mx2qv_GetPi(a), count * elem);
        }
    }

private:
    void U8(unsigned v) { tree.push_back(char(v)); }
    void U32(std::uint32_t v) { tree.append(reinterpret_cast<const char*>(&v), 4); }
    void U64(std::uint64_t v) { tree.append(reinterpret_cast<const char*>(&v), 8); }
    void Block(const void* data, std::uint64_t size) {
        const std::uint64_t at = (bulk + 63) & ~std::uint64_t(63);
        const std::size_t where = tree.size();
        U64(at);
        U64(size);
        blocks.push_back({data, size, at, where});
        bulk = at + size;
    }

public:
    // The blocks' places become their addresses in this process.
    void Addresses() {
        for (const DicomWireBlock& b : blocks) {
            const std::uint64_t address = std::uint64_t(reinterpret_cast<std::uintptr_t>(b.data));
            std::memcpy(&tree[b.where], &address, 8);
        }
    }
};

struct DicomArrayDeleter {
    void operator()(mxArray* a) const {
        if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};
using DicomOwnedArray = std::unique_ptr<mxArray, DicomArrayDeleter>;

class DicomWireDecoder {
public:
    DicomWireDecoder(const DicomWireMessage& m) : m(m) {}

    mxArray* Node(int depth = 0) {
        if (depth > 4096) Broken();
        const unsigned kind = U8();
        if (kind == 0) return nullptr;
        if (kind > 3) Broken();
        const std::uint32_t nd = U32();
        if (nd < 1 || nd > std::uint32_t(kDicomWireMaxDims)) Broken();
        std::vector<unsigned> dims(nd);
        std::uint64_t count = 1;
        for (std::uint32_t k = 0; k < nd; ++k) {
            dims[k] = U32();
            count *= dims[k];
            if (count > 0x7FFFFFFFu) Broken();
        }
        if (kind == 2) {
            const std::uint32_t nf = U32();
            if (nf > 65536) Broken();
            std::vector<std::string> names(nf);
            for (std::uint32_t f = 0; f < nf; ++f) {
                const std::uint32_t n = U32();
                names[f] = std::string(Take(n), n);
            }
            std::vector<const char*> pointers;
            for (const std::string& s : names) pointers.push_back(s.c_str());
            DicomOwnedArray a(_mx2qv_CreateStructArray(int(nd), dims.data(), int(nf), pointers.data()));
            if (!a) Broken();
            for (std::uint64_t i = 0; i < count; ++i)
                for (std::uint32_t f = 0; f < nf; ++f) {
                    mxArray* child = Node(depth + 1);
                    if (child != nullptr) _mx2qv_SetFieldByNumber(a.get(), int(i), int(f), child);
                }
            return a.release();
        }
        if (kind == 3) {
            DicomOwnedArray a(_mx2qv_CreateCellArray(int(nd), dims.data()));
            if (!a) Broken();
            for (std::uint64_t i = 0; i < count; ++i) {
                mxArray* child = Node(depth + 1);
                if (child != nullptr) _mx2qv_SetCell(a.get(), int(i), child);
            }
            return a.release();
        }
        const int cls = int(U32());
        const bool complex = U8() != 0;
        const std::size_t elem = DicomWireElementBytes(cls);
        if (elem == 0) Broken();
        const std::uint64_t reAt = U64(), reSize = U64();
        std::uint64_t imAt = 0, imSize = 0;
        if (complex) {
            imAt = U64();
            imSize = U64();
        }
        if (!complex && (reAt & kDicomWireFileMark) != 0 && reSize == count * elem) {
            // The worker's own array data: this process's array takes them over.
            if (mxArray* adopted = Adopt(int(nd), dims.data(), cls, reAt, reSize)) return adopted;
        }
        DicomOwnedArray a(_mx2qv_CreateNumericArray(int(nd), dims.data(), cls, complex ? 1 : 0));
        if (!a) Broken();
        Fill(_mx2qv_GetPr(a.get()), count * elem, reAt, reSize);
        if (complex) Fill(_mx2qv_GetPi(a.get()), count * elem, imAt, imSize);
        return a.release();
    }

private:
    [[noreturn]] static void Broken() { throw std::runtime_error("broken reply"); }
    const char* Take(std::uint64_t n) {
        if (n > m.tree.size() - pos) Broken();
        const char* p = m.tree.data() + pos;
        pos += n;
        return p;
    }
    unsigned U8() { return static_cast<unsigned char>(*Take(1)); }
    std::uint32_t U32() {
        std::uint32_t v;
        std::memcpy(&v, Take(4), 4);
        return v;
    }
    std::uint64_t U64() {
        std::uint64_t v;
        std::memcpy(&v, Take(8), 8);
        return v;
    }
    int File(std::uint64_t at) const {
        const std::uint64_t k = at & ~kDicomWireFileMark;
        if (k >= m.files.size()) Broken();
        return m.files[std::size_t(k)];
    }
    // The lender's loan of the file of the mark at, mapped here.
    void* Loan(std::uint64_t at, std::uint64_t size) const {
        const std::uint64_t k = at & ~kDicomWireFileMark;
        const int fd = File(at);
        if (k >= m.ids.size()) Broken();
        return krtMemAdoptShared(m.owner, m.ids[std::size_t(k)], fd, std::size_t(size));
    }
    // An array over the shared-memory file of the mark at, where the host makes arrays
    // over blocks (null where it does not: Fill then copies the data).
    mxArray* Adopt(int nd, const unsigned* dims, int cls, std::uint64_t at, std::uint64_t size) {
        using AdoptFn = void* (*)(int, const unsigned*, int, void*, std::size_t);
        static const AdoptFn adopt = reinterpret_cast<AdoptFn>(dlsym(RTLD_DEFAULT, "zoraru_adopt_numeric"));
        if (adopt == nullptr || size == 0) return nullptr;
        void* block = Loan(at, size);
        if (block == nullptr) Broken();
        mxArray* a = static_cast<mxArray*>(adopt(nd, dims, cls, block, std::size_t(size)));
        if (a == nullptr) {
            krtMemFree(block);
            Broken();
        }
        return a;
    }
    void Fill(void* target, std::uint64_t expected, std::uint64_t at, std::uint64_t size) {
        if (size != expected) Broken();
        if (size > 0 && target == nullptr) Broken();
        if ((at & kDicomWireFileMark) != 0) {
            // From the lender's block, given back at once.
            File(at);
            if (size == 0) return;
            void* block = Loan(at, size);
            if (block == nullptr) Broken();
            std::memcpy(target, block, std::size_t(size));
            krtMemFree(block);
            return;
        }
        if (m.remotePid != 0) {
            if (m.remotePid < 0) throw DicomWireUnreachable();
            // Straight from the worker's array.
            std::uint64_t done = 0;
            while (done < size) {
                iovec local{static_cast<char*>(target) + done, std::size_t(size - done)};
                iovec remote{reinterpret_cast<void*>(std::uintptr_t(at + done)), std::size_t(size - done)};
                const ssize_t n = process_vm_readv(m.remotePid, &local, 1, &remote, 1, 0);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) throw DicomWireUnreachable();
                done += std::uint64_t(n);
            }
            return;
        }
        if (at > m.bulkSize || size > m.bulkSize - at) Broken();
        if (size > 0) std::memcpy(target, m.bulk + at, size);
    }

    const DicomWireMessage& m;
    std::size_t pos = 0;
};

// Moves past n bytes of the pieces from the first not yet done (first), and past the empty
// ones after them.
void DicomWirePast(std::vector<iovec>& pieces, std::size_t& first, std::size_t n) {
    for (; first < pieces.size(); ++first) {
        iovec& v = pieces[first];
        const std::size_t k = std::min(n, v.iov_len);
        v.iov_base = static_cast<char*>(v.iov_base) + k;
        v.iov_len -= k;
        n -= k;
        if (v.iov_len > 0) break;
    }
}

// Writes the pieces in order, the descriptors with the first byte: one message in one
// call, so that the peer, woken by its first byte, finds the rest there and does not sleep
// again between pieces.
bool DicomWireWriteAll(int fd, std::vector<iovec>& pieces, msghdr& msg) {
    std::size_t first = 0;
    while (first < pieces.size()) {
        msg.msg_iov = pieces.data() + first;
        msg.msg_iovlen = std::min<std::size_t>(pieces.size() - first, IOV_MAX);
        const ssize_t w = sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        msg.msg_control = nullptr;
        msg.msg_controllen = 0;
        DicomWirePast(pieces, first, std::size_t(w));
    }
    return true;
}

// Waits until fd can be read or the deadline passes (deadlineMs < 0: no deadline).
bool DicomWireWait(int fd, long long deadlineMs, bool* timedOut) {
    for (;;) {
        int timeout = -1;
        if (deadlineMs >= 0) {
            const long long left = deadlineMs - NowMs();
            if (left <= 0) {
                if (timedOut != nullptr) *timedOut = true;
                return false;
            }
            timeout = left > 1 << 30 ? 1 << 30 : int(left);
        }
        pollfd p{fd, POLLIN, 0};
        const int r = poll(&p, 1, timeout);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        if (r > 0) return true;
    }
}

// Reads the pieces in order; what is there already is taken without waiting.
bool DicomWireReadAll(int fd, std::vector<iovec> pieces, long long deadlineMs, bool* timedOut) {
    std::size_t first = 0;
    DicomWirePast(pieces, first, 0);
    while (first < pieces.size()) {
        msghdr msg{};
        msg.msg_iov = pieces.data() + first;
        msg.msg_iovlen = std::min<std::size_t>(pieces.size() - first, IOV_MAX);
        const ssize_t r = recvmsg(fd, &msg, MSG_DONTWAIT);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!DicomWireWait(fd, deadlineMs, timedOut)) return false;
            continue;
        }
        if (r <= 0) return false;
        DicomWirePast(pieces, first, std::size_t(r));
    }
    return true;
}

bool DicomWireReadAll(int fd, void* data, std::size_t n, long long deadlineMs, bool* timedOut) {
    return DicomWireReadAll(fd, std::vector<iovec>{iovec{data, n}}, deadlineMs, timedOut);
}

}  // namespace

DicomWireMessage::~DicomWireMessage() {
    if (mapped != nullptr) munmap(mapped, mappedSize);
    for (int fd : files) close(fd);
}

bool DicomWireSend(int fd, DicomWireHead head, const std::vector<const mxArray*>& arrays, bool remote,
                   bool* wentRemote, bool lend, const std::vector<unsigned long long>& ids) {
    DicomWireEncoder e;
    std::vector<unsigned long long> loans;
    for (const mxArray* a : arrays) e.Node(a);
    // Arrays whose data are a shared-memory file of their own go as that file; the other
    // blocks are laid out again without them.
    std::vector<int> files;
    {
        std::vector<DicomWireBlock> rest;
        std::uint64_t bulk = 0;
        for (DicomWireBlock& b : e.blocks) {
            unsigned long long loan = 0;
            const int fd = lend && b.size >= krtMemLargeThreshold && files.size() < kDicomWireMaxFiles
                               ? krtMemLendShared(b.data, &loan)
                               : -1;
            if (fd >= 0) {
                loans.push_back(loan);
                const std::uint64_t mark = kDicomWireFileMark | files.size();
                std::memcpy(&e.tree[b.where], &mark, 8);
                files.push_back(fd);
                continue;
            }
            b.at = (bulk + 63) & ~std::uint64_t(63);
            std::memcpy(&e.tree[b.where], &b.at, 8);
            bulk = b.at + b.size;
            rest.push_back(b);
        }
        e.blocks.swap(rest);
        e.bulk = bulk;
    }
    DicomWirePrefix prefix;
    prefix.head = head;
    prefix.files = std::uint32_t(files.size());
    loans.insert(loans.end(), ids.begin(), ids.end());
    prefix.ids = std::uint32_t(loans.size());
    const bool inlined = e.bulk <= kDicomWireInlineBulk;
    if (remote && !inlined) {
        e.Addresses();
        e.blocks.clear();
        e.bulk = 0;
    }
    prefix.treeSize = e.tree.size();
    prefix.bulkSize = e.bulk;
    prefix.shared = inlined ? 0 : remote ? 2 : 1;
    if (wentRemote != nullptr) *wentRemote = prefix.shared == 2;
    int shared = -1;
    if (prefix.shared == 1) {
        shared = memfd_create("krt-dicom-data", MFD_CLOEXEC);
        if (shared < 0) return false;
        void* map = MAP_FAILED;
        if (ftruncate(shared, off_t(e.bulk)) == 0)
            map = mmap(nullptr, e.bulk, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, shared, 0);
        if (map == MAP_FAILED) {
            close(shared);
            return false;
        }
        for (const DicomWireBlock& b : e.blocks)
            if (b.size > 0) std::memcpy(static_cast<char*>(map) + b.at, b.data, b.size);
        munmap(map, e.bulk);
    }
    // The prefix, the tree, the loans and, inline, the blocks at their offsets.
    static const char zeros[64] = {};
    std::vector<iovec> pieces;
    pieces.reserve(3 + 2 * e.blocks.size());
    auto piece = [&](const void* data, std::size_t n) {
        if (n > 0) pieces.push_back(iovec{const_cast<void*>(data), n});
    };
    piece(&prefix, sizeof prefix);
    piece(e.tree.data(), e.tree.size());
    piece(loans.data(), loans.size() * sizeof(unsigned long long));
    if (prefix.shared == 0) {
        std::uint64_t at = 0;
        for (const DicomWireBlock& b : e.blocks) {
            piece(zeros, std::size_t(b.at - at));
            piece(b.data, b.size);
            at = b.at + b.size;
        }
        piece(zeros, std::size_t(e.bulk - at));
    }
    msghdr msg{};
    // The arrays' files, then the data's.
    if (shared >= 0) files.push_back(shared);
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * (kDicomWireMaxFiles + 1))];
    if (!files.empty()) {
        std::memset(control, 0, sizeof control);
        msg.msg_control = control;
        msg.msg_controllen = CMSG_SPACE(sizeof(int) * files.size());
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * files.size());
        std::memcpy(CMSG_DATA(c), files.data(), sizeof(int) * files.size());
    }
    const bool sent = DicomWireWriteAll(fd, pieces, msg);
    if (shared >= 0) close(shared);
    return sent;
}

bool DicomWireReceive(int fd, long long deadlineMs, DicomWireMessage& message, bool* timedOut, int spinMicros) {
    if (timedOut != nullptr) *timedOut = false;
    DicomWirePrefix prefix;
    // A message that comes within spinMicros is taken without sleeping: waking a process
    // that sleeps in poll costs tens of microseconds, more than a small file's reading.
    if (spinMicros > 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicros);
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 0) == 0 && std::chrono::steady_clock::now() < until) sched_yield();
    }
    if (!DicomWireWait(fd, deadlineMs, timedOut)) return false;
    msghdr msg{};
    iovec iov{&prefix, sizeof prefix};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * (kDicomWireMaxFiles + 1))];
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t r;
    do r = recvmsg(fd, &msg, MSG_CMSG_CLOEXEC);
    while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
    // Every descriptor passed is the message's (closed with it).
    for (int f : message.files) close(f);
    message.files.clear();
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len >= CMSG_LEN(0)) {
            const std::size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t k = 0; k < n; ++k) {
                int f;
                std::memcpy(&f, CMSG_DATA(c) + k * sizeof(int), sizeof(int));
                message.files.push_back(f);
            }
        }
    if (std::size_t(r) < sizeof prefix &&
        !DicomWireReadAll(fd, reinterpret_cast<char*>(&prefix) + r, sizeof prefix - std::size_t(r), deadlineMs,
                          timedOut))
        return false;
    if (prefix.head.magic != DicomWireHead().magic || prefix.treeSize > kDicomWireMaxTree) return false;
    if (std::uint64_t(prefix.files) + (prefix.shared == 1 ? 1u : 0u) != message.files.size()) return false;
    int shared = -1;
    if (prefix.shared == 1) {
        shared = message.files.back();
        message.files.pop_back();
    }
    struct Closer {
        int& fd;
        ~Closer() {
            if (fd >= 0) close(fd);
        }
    } closer{shared};
    if (prefix.shared == 1 && shared < 0) return false;
    if (prefix.ids > kDicomWireMaxIds || prefix.ids < prefix.files) return false;
    if (prefix.shared == 0 && prefix.bulkSize > kDicomWireInlineBulk) return false;
    message.head = prefix.head;
    // The tree, the ids and the inline data, read together.
    message.tree.resize(std::size_t(prefix.treeSize));
    message.ids.resize(prefix.ids);
    if (prefix.shared == 0) message.inlineBulk.resize(std::size_t(prefix.bulkSize));
    if (!DicomWireReadAll(fd,
                          {iovec{message.tree.data(), message.tree.size()},
                           iovec{message.ids.data(), message.ids.size() * sizeof(unsigned long long)},
                           iovec{message.inlineBulk.data(), message.inlineBulk.size()}},
                          deadlineMs, timedOut))
        return false;
    message.bulkSize = std::size_t(prefix.bulkSize);
    message.remotePid = 0;
    if (prefix.shared == 2) {
        // The data lie in the peer, whose pid the caller gives.
        message.remotePid = -1;
    } else if (prefix.shared == 1) {
        struct stat st;
        if (fstat(shared, &st) != 0 || std::uint64_t(st.st_size) < prefix.bulkSize) return false;
        if (prefix.bulkSize > 0) {
            void* map = mmap(nullptr, std::size_t(prefix.bulkSize), PROT_READ, MAP_SHARED | MAP_POPULATE, shared, 0);
            if (map == MAP_FAILED) return false;
            message.mapped = map;
            message.mappedSize = std::size_t(prefix.bulkSize);
            message.bulk = static_cast<const char*>(map);
        }
    } else {
        message.bulk = message.inlineBulk.data();
    }
    return true;
}

std::vector<mxArray*> DicomWireArrays(const DicomWireMessage& message, std::uint64_t count) {
    DicomWireDecoder d(message);
    std::vector<mxArray*> arrays;
    try {
        for (std::uint64_t k = 0; k < count; ++k) arrays.push_back(d.Node());
    } catch (...) {
        for (mxArray* a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
        throw;
    }
    return arrays;
}

// ---------------------------------------------------------------------------------
// The host's workers.

namespace {

struct DicomWorkerProcess {
    pid_t pid = -1;
    int fd = -1;
    unsigned long long token = 0;  // this process's number for it, as the lender of blocks
};

std::atomic<unsigned long long> gDicomWorkerTokens{0};

void DicomWorkerEnd(DicomWorkerProcess& w) {
    if (w.fd >= 0) close(w.fd);
    // Its blocks that this process holds stay mapped until released; the kept ones go.
    if (w.token != 0) krtMemDropShared(w.token, 0, 1);
    if (w.pid > 0) {
        kill(w.pid, SIGKILL);
        int status;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    w = DicomWorkerProcess();
}

// The idle workers and every live one of this process. Destroyed when the library is
// unloaded or the process exits: every worker is killed and reaped.
class DicomWorkerPool {
public:
    ~DicomWorkerPool() {
        std::lock_guard<std::mutex> lock(m);
        if (owner != getpid()) return;
        for (DicomWorkerProcess& w : live) DicomWorkerEnd(w);
        live.clear();
        idle.clear();
    }

    // An idle worker, or none (pid -1).
    DicomWorkerProcess Take() {
        std::lock_guard<std::mutex> lock(m);
        Adopt();
        if (idle.empty()) return DicomWorkerProcess();
        DicomWorkerProcess w = idle.back();
        idle.pop_back();
        return w;
    }
    void Started(const DicomWorkerProcess& w) {
        std::lock_guard<std::mutex> lock(m);
        Adopt();
        live.push_back(w);
    }
    // Back to the idle ones, or ended beyond kIdle of them.
    void Idle(DicomWorkerProcess& w) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (owner != getpid()) return;
            if (idle.size() < kIdle) {
                idle.push_back(w);
                return;
            }
        }
        End(w);
    }
    void End(DicomWorkerProcess& w) {
        {
            std::lock_guard<std::mutex> lock(m);
            for (std::size_t k = 0; k < live.size(); ++k)
                if (live[k].pid == w.pid) {
                    live.erase(live.begin() + std::ptrdiff_t(k));
                    break;
                }
        }
        DicomWorkerEnd(w);
    }

private:
    // A forked child holds its parent's workers' sockets: they are the parent's, so the
    // child lets go of them and starts its own.
    void Adopt() {
        if (owner == getpid()) return;
        for (const DicomWorkerProcess& w : live) close(w.fd);
        live.clear();
        idle.clear();
        owner = getpid();
    }

    static constexpr std::size_t kIdle = 8;
    std::mutex m;
    pid_t owner = getpid();
    std::vector<DicomWorkerProcess> idle, live;
};

DicomWorkerPool gDicomWorkers;
// Whether this process may read its workers' memory (false once it was refused).
std::atomic<bool> gDicomRemoteReads{true};

std::string DicomWorkerFolder() {
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&DicomWorkerCall), &info) == 0 || info.dli_fname == nullptr) return ".";
    std::string file = info.dli_fname;
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

DicomWorkerProcess DicomWorkerStart() {
    const std::string program = DicomWorkerProgram();
    Require(access(program.c_str(), X_OK) == 0, "The DICOM reading program is missing: " + program);
    int pair[2];
    Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0,
            "Could not start the DICOM reading program: " + program);
    // The worker's end away from the descriptors the child is given (3, and 4 under the
    // sanitizers).
    if (pair[1] <= 4) {
        const int moved = fcntl(pair[1], F_DUPFD_CLOEXEC, 10);
        close(pair[1]);
        pair[1] = moved;
        if (moved < 0) {
            close(pair[0]);
            Require(false, "Could not start the DICOM reading program: " + program);
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
#ifdef KRT_DICOM_ASAN
    // Under the sanitizers, their reports from the worker reach the caller's standard error.
    posix_spawn_file_actions_adddup2(&actions, 2, 4);
#endif
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string arg0 = program;
    char* argv[] = {arg0.data(), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pair[1]);
    if (spawned != 0) {
        close(pair[0]);
        Require(false, "Could not start the DICOM reading program: " + program);
    }
    DicomWorkerProcess w;
    w.pid = pid;
    w.fd = pair[0];
    w.token = ++gDicomWorkerTokens;
    gDicomWorkers.Started(w);
    return w;
}

// The worker's address space beyond what it holds when a call begins: a floor for small
// files, room for the decoded image, its result and the file's bytes several times over,
// and a ceiling of half the machine's memory.
std::uint64_t DicomWorkerAllowance(std::uint64_t workBytes) {
    const std::uint64_t floor = std::uint64_t(512) << 20;
    std::uint64_t allowance = floor + (workBytes > (std::uint64_t(1) << 40) ? std::uint64_t(1) << 42 : 4 * workBytes);
    // The machine's memory, read once.
    static const std::uint64_t ceiling = [floor] {
        struct sysinfo si;
        std::uint64_t half = std::uint64_t(16) << 30;
        if (sysinfo(&si) == 0) half = std::uint64_t(si.totalram) * si.mem_unit / 2;
        return half < floor ? floor : half;
    }();
    return allowance < ceiling ? allowance : ceiling;
}

// The worker's blocks it let go of since its last reply: their kept mappings go.
void DicomWorkerDropped(const DicomWireMessage& reply) {
    for (std::size_t k = reply.files.size(); k < reply.ids.size(); ++k) krtMemDropShared(reply.owner, reply.ids[k], 0);
}

// How long a call waits for its reply before it sleeps: about a small file's reading.
const int kDicomReplySpinMicros = 300;

// The call's time: 30 s, and a second more for every 16 MB it declares.
long long DicomWorkerTimeMs(std::uint64_t workBytes) {
#ifdef KRT_DICOM_WORKER_TEST_HOOKS
    if (const char* ms = std::getenv("KRT_DICOM_WORKER_TIMEOUT_MS")) return std::atoll(ms);
#endif
    return 30000 + 1000 * (long long)(workBytes >> 24);
}

}  // namespace

std::string DicomWorkerProgram() { return DicomWorkerFolder() + "/krt_dicom_worker"; }

void DicomWorkerCall(DicomWorkerKind kind, int nlhs, mxArray* plhs[], const std::string& path,
                     int fd, const mxArray* frames, std::uint64_t workBytes) {
    (void)fd;
    const std::string refused = "Could not read file: " + path + "\n";
    const int outputs = nlhs > 0 ? nlhs : 1;
    DicomWireHead head;
    head.code = std::uint32_t(kind);
    head.outputs = std::uint32_t(outputs);
    head.addressBytes = DicomWorkerAllowance(workBytes);
    head.poolSize = std::uint32_t(GetThreadPoolSize());
    const DicomOwnedArray file(_mx2qv_CreateString(path.c_str()));
    Require(file != nullptr, "Memory allocation failed");

    // An idle worker that died meanwhile (its socket readable: at its end) is replaced.
    DicomWorkerProcess w;
    for (;;) {
        w = gDicomWorkers.Take();
        if (w.pid < 0) {
            w = DicomWorkerStart();
            break;
        }
        pollfd p{w.fd, POLLIN, 0};
        if (poll(&p, 1, 0) == 0) break;
        gDicomWorkers.End(w);
    }
    head.remote = gDicomRemoteReads.load() ? 1 : 0;
    // The worker's blocks this process has released since its last call go back with it.
    std::vector<unsigned long long> returned;
    unsigned long long some[64];
    while (const std::size_t got = krtMemReturnedShared(w.token, some, 64)) returned.insert(returned.end(), some, some + got);
    DicomWireMessage reply;
    bool timedOut = false;
    const long long deadline = NowMs() + DicomWorkerTimeMs(workBytes);
    if (!DicomWireSend(w.fd, head, {file.get(), frames}, false, nullptr, false, returned) ||
        !DicomWireReceive(w.fd, deadline, reply, &timedOut, kDicomReplySpinMicros)) {
        // Died, was killed, or overran its time (then killed here).
        gDicomWorkers.End(w);
        Require(false, refused);
    }
    if (reply.head.code == 2) {
        // Out of its address space: the worker ends itself after such a call.
        gDicomWorkers.End(w);
        Require(false, refused);
    }
    if (reply.remotePid != 0) reply.remotePid = w.pid;
    reply.owner = w.token;
    DicomWorkerDropped(reply);
#ifdef KRT_DICOM_WORKER_TEST_HOOKS
    // Tests: this process taken for one that may not read its workers' memory.
    if (std::getenv("KRT_DICOM_WORKER_READS_REFUSED") != nullptr && reply.remotePid != 0) reply.remotePid = -1;
#endif
    // Data read from the worker are acknowledged (code 0: done; 1: send them again through
    // shared memory, where this process may not read another's).
    const std::uint64_t count = std::uint64_t(reply.head.outputs) + reply.head.warnings + 1;
    std::vector<mxArray*> arrays;
    try {
        try {
            arrays = DicomWireArrays(reply, count);
        } catch (const DicomWireUnreachable&) {
            gDicomRemoteReads = false;
            DicomWireHead again;
            again.code = 1;
            DicomWireMessage resent;
            if (!DicomWireSend(w.fd, again, {}) || !DicomWireReceive(w.fd, deadline, resent) || resent.remotePid != 0)
                throw std::runtime_error("no data");
            resent.owner = w.token;
            DicomWorkerDropped(resent);
            arrays = DicomWireArrays(resent, std::uint64_t(resent.head.outputs) + resent.head.warnings + 1);
            reply.head = resent.head;
            reply.remotePid = 0;
        }
    } catch (const std::runtime_error&) {
        gDicomWorkers.End(w);
        Require(false, refused);
    }
    if (reply.remotePid != 0 && !DicomWireSend(w.fd, DicomWireHead(), {})) {
        gDicomWorkers.End(w);
    } else {
        gDicomWorkers.Idle(w);
    }

    // [error text][warnings][outputs]
    std::vector<DicomOwnedArray> held;
    for (mxArray* a : arrays) held.emplace_back(a);
    auto text = [](const mxArray* a) {
        if (a == nullptr || !_mx2qv_IsChar(a)) return std::string();
        const int n = _mx2qv_GetM(a) * _mx2qv_GetN(a);
        std::vector<char> buffer(std::size_t(n) + 1);
        _mx2qv_GetString(a, buffer.data(), n + 1);
        return std::string(buffer.data());
    };
    for (std::uint32_t k = 0; k < reply.head.warnings; ++k) WarnMsgTxt(text(held[1 + k].get()).c_str());
    if (reply.head.code != 0) {
        const std::string error = text(held[0].get());
        held.clear();
        ErrMsgTxt(error.c_str());
    }
    const std::size_t first = 1 + reply.head.warnings;
    for (int k = 0; k < outputs && first + std::size_t(k) < held.size(); ++k) plhs[k] = held[first + k].release();
}

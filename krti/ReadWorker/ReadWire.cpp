// The wire of the reading worker (see ReadWire.h).
#include "ReadWorker/ReadWire.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysinfo.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <memory>
#include <new>

namespace {

constexpr std::uint32_t kReadWireMagic = 0x4B525744u;  // "DWRK"
constexpr std::uint32_t kReadWireVersion = 2;
constexpr int kReadWireMaxDims = 64;
// Fields of a struct at most (a reader's structs hold a few dozen).
constexpr std::uint32_t kReadWireMaxFields = 4096;
// What an array made here takes beyond its data, at least: the host's array, its
// dimensions, a pointer for each slot and a name for each field of a container.
constexpr std::uint64_t kReadWireArrayBytes = 320, kReadWireSlotBytes = 8, kReadWireFieldBytes = 64;
// Descriptors one message passes at most (the file read, a data file, a raw block).
constexpr std::uint32_t kReadWireMaxFiles = 4;

// The prefix goes over the socket as the raw bytes of this struct, so both ends must agree on its
// layout; a change to the fields or to ReadWireHead needs a new kReadWireVersion, which the
// receiver compares before it uses the sizes below.
struct ReadWirePrefix {
    std::uint32_t magic = kReadWireMagic;
    std::uint32_t version = kReadWireVersion;
    ReadWireHead head;
    std::uint64_t treeSize = 0;
    std::uint64_t dataSize = 0;
    std::uint32_t arrays = 0;    // top-level arrays in the tree
    std::uint32_t dataFile = 0;  // 1: the data lie in a shared-memory file passed first
    std::uint32_t rawFile = 0;   // 1: a raw block passed after it
    std::uint32_t files = 0;     // other descriptors passed last
};

// Bytes per element for the class ids the wire carries; 0 marks a class it does not. Encoder and
// Decoder both size their data with this table, so a class added here changes what each of them
// accepts.
std::size_t ElementBytes(int classId) {
    switch (classId) {
        case 3: case 4: case 8: case 9: return 1;
        case 10: case 11: return 2;
        case 7: case 12: case 13: return 4;
        case 6: case 14: case 15: return 8;
        default: return 0;
    }
}

// These values are the first byte of each node in the tree. The decoder refuses a kind by
// comparing with kCell, so kCell must stay the largest value or that check has to change with it.
enum NodeKind : unsigned char { kNone = 0, kNumeric = 1, kStruct = 2, kCell = 3 };

struct Block {
    const void* data;
    std::uint64_t size, at;
};

// The sender's side: the sender's own arrays, so a recursive walk (their depth is what the
// job made).
class Encoder {
public:
    // The tree holds the structure together with the offset and size of each data block; blocks
    // holds plain pointers into the sender's arrays, not copies, so those arrays must stay alive
    // and unchanged until the message is written. The running end of the data area is kept in
    // data.
    std::string tree;
    std::vector<Block> blocks;
    std::uint64_t data = 0;

    // The order of the fields written here is the format that Decoder::OneNode reads back: kind,
    // number of dimensions, dimensions, then field names and children, or class, complex flag and
    // block positions. A change on one side has to be made on the other. An unsupported array
    // throws, and since ReadWireSend encodes before it writes, nothing has reached the socket by
    // then.
    void Node(const mxArray* a) {
        if (a == nullptr) {
            U8(kNone);
            return;
        }
        if (_mx2qv_IsSparse(a) || _mx2qv_IsFunctionHandle(a)) throw ReadWireBroken("array kind not carried");
        const int nd = _mx2qv_GetNumberOfDimensions(a);
        const unsigned* dims = _mx2qv_GetDimensions(a);
        std::uint64_t count = 1;
        for (int k = 0; k < nd; ++k) count *= dims[k];
        const bool isStruct = _mx2qv_IsStruct(a), isCell = _mx2qv_IsCell(a);
        U8(isStruct ? kStruct : isCell ? kCell : kNumeric);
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
            // Elements run in the outer loop and fields in the inner one; Decoder::Attach recovers
            // both from the slot number and depends on this order.
            for (std::uint64_t i = 0; i < count; ++i)
                for (int f = 0; f < nf; ++f) Node(_mx2qv_GetFieldByNumber(a, int(i), f));
        } else if (isCell) {
            for (std::uint64_t i = 0; i < count; ++i) Node(_mx2qv_GetCell(a, int(i)));
        } else {
            const int cls = _mx2qv_GetClassID(a);
            const std::size_t elem = ElementBytes(cls);
            if (elem == 0) throw ReadWireBroken("array class not carried");
            const bool complex = _mx2qv_IsComplex(a) != 0;
            U32(std::uint32_t(cls));
            U8(complex ? 1 : 0);
            Data(_mx2qv_GetPr(a), count * elem);
            if (complex) Data(_mx2qv_GetPi(a), count * elem);
        }
    }

private:
    void U8(unsigned v) { tree.push_back(char(v)); }
    void U32(std::uint32_t v) { tree.append(reinterpret_cast<const char*>(&v), 4); }
    void U64(std::uint64_t v) { tree.append(reinterpret_cast<const char*>(&v), 8); }
    // Records a block and its place in the data area, without copying it. Blocks start at
    // multiples of 64: after a block ending at 100 the next starts at (100 + 63) & ~63 = 128,
    // which leaves a gap of 28 bytes. An empty block still writes its offset and a size of 0, so
    // the decoder finds the same fields in either case.
    void Data(const void* p, std::uint64_t size) {
        const std::uint64_t at = (data + 63) & ~std::uint64_t(63);
        U64(at);
        U64(size);
        blocks.push_back({p, size, at});
        data = at + size;
    }
};

struct ArrayDeleter {
    void operator()(mxArray* a) const {
        if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};
using OwnedArray = std::unique_ptr<mxArray, ArrayDeleter>;

// The receiver's side, without recursion: a stack of the containers being filled, no
// deeper than the limits allow. Every slot of a container is backed by at least one byte
// of tree still to come, and what the arrays made take is counted against as many bytes
// as the tree and data may hold: a tree of many small arrays makes no more than that.
class Decoder {
public:
    // Holds a reference to the message, so the message must outlive the decoder. With limits of 1
    // MiB of tree and no data, the budget of 1048576 bytes allows at most 3276 arrays at 320 bytes
    // apiece, however few bytes they take in the tree.
    explicit Decoder(const ReadWireMessage& m)
        : m(m), budget(m.limits.treeBytes + m.limits.dataBytes) {}

    std::vector<mxArray*> Arrays() {
        // The roots stay owned while later ones are decoded, so a break in the third array
        // destroys the first two. They are released to the caller after the tree has been found to
        // end exactly at the last node; bytes left over break the message.
        std::vector<OwnedArray> roots;
        for (std::uint32_t k = 0; k < m.arrays; ++k) roots.emplace_back(Root());
        if (pos != m.tree.size()) Broken();
        std::vector<mxArray*> out;
        for (OwnedArray& a : roots) out.push_back(a.release());
        return out;
    }

private:
    // A container still being filled: next is the slot the following node goes into, and the
    // container is complete when next reaches slots. For a cell array, fields is 1.
    struct Open {
        OwnedArray array;
        bool isStruct;
        std::uint64_t slots, next = 0;
        std::uint32_t fields;
    };

    [[noreturn]] static void Broken() { throw ReadWireBroken("broken message"); }
    void Spend(std::uint64_t bytes) {
        // Compared by subtraction so that a large request cannot wrap around; spent stays at or
        // below budget, so the difference cannot go below zero.
        if (bytes > budget - spent) Broken();
        spent += bytes;
    }
    std::uint64_t Left() const { return m.tree.size() - pos; }
    // The bounds check for reads from the tree: the typed readers and the field names go through
    // here. The pointer is into the message's tree and has no particular alignment, which is why
    // the integers are copied out with memcpy.
    const char* Take(std::uint64_t n) {
        if (n > Left()) Broken();
        const char* p = m.tree.data() + pos;
        pos += std::size_t(n);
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

    // One top-level array with everything below it.
    mxArray* Root() {
        // For a cell array holding 1 and {2}, the outer cell is pushed, 1 fills its first slot,
        // and the inner cell is pushed in turn. Once 2 fills the inner cell, it is popped and
        // becomes the node attached to the outer one, which is then full as well and is returned
        // because the stack is empty.
        std::vector<Open> stack;
        for (;;) {
            bool opened = false;
            OwnedArray node = OneNode(stack, opened);
            if (opened) continue;  // its first slot comes next
            for (;;) {
                if (stack.empty()) return node.release();
                Open& top = stack.back();
                Attach(top, node.release());
                if (top.next < top.slots) break;
                // The array is moved out before the pop, which destroys the Open that top refers
                // to.
                node = std::move(top.array);
                stack.pop_back();
            }
        }
    }

    void Attach(Open& top, mxArray* child) {
        // The slot is counted even where there is no array, which leaves that place of the
        // container as it was created. In a struct array with 3 fields, slot 7 is element 7 / 3 =
        // 2 and field 7 % 3 = 1.
        const std::uint64_t slot = top.next++;
        if (child == nullptr) return;
        if (top.isStruct)
            _mx2qv_SetFieldByNumber(top.array.get(), int(slot / top.fields), int(slot % top.fields), child);
        else
            _mx2qv_SetCell(top.array.get(), int(slot), child);
    }

    // Reads one node: a leaf (returned; null for no array), or a container with slots,
    // pushed open (opened set). An empty container is a leaf.
    OwnedArray OneNode(std::vector<Open>& stack, bool& opened) {
        const unsigned kind = U8();
        if (kind == kNone) return nullptr;
        if (kind > kCell) Broken();
        const std::uint32_t nd = U32();
        if (nd < 1 || nd > std::uint32_t(kReadWireMaxDims)) Broken();
        if (std::uint64_t(nd) * 4 > Left()) Broken();
        std::vector<unsigned> dims(nd);
        std::uint64_t count = 1;
        for (std::uint32_t k = 0; k < nd; ++k) {
            dims[k] = U32();
            count *= dims[k];
            // Checked after each factor: count is below 2^31 before a multiplication and a
            // dimension is below 2^32, so the 64-bit product cannot overflow. The bound also lets
            // slot and element numbers be passed to the array functions as int.
            if (count > 0x7FFFFFFFu) Broken();
        }
        if (kind == kStruct) {
            const std::uint32_t nf = U32();
            // Each field name takes at least its length word.
            if (nf > kReadWireMaxFields || std::uint64_t(nf) * 4 > Left()) Broken();
            std::vector<std::string> names(nf);
            for (std::uint32_t f = 0; f < nf; ++f) {
                const std::uint32_t n = U32();
                // Take checks the length against what is left of the tree before the string is
                // built, so a false length cannot cause a large allocation.
                names[f] = std::string(Take(n), n);
                // Names the host takes: no NUL within, none twice.
                if (names[f].find('\0') != std::string::npos) Broken();
            }
            std::vector<std::string> sorted(names);
            std::sort(sorted.begin(), sorted.end());
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) Broken();
            // At most 2^31 - 1 elements times 4096 fields, so the product fits easily in 64 bits.
            const std::uint64_t slots = count * nf;
            if (slots > Left()) Broken();
            // Charged before the array is created. A 1 by 2 struct array with 3 fields has 6 slots
            // and costs 320 + 6 * 8 + 3 * 64 = 560 bytes.
            Spend(kReadWireArrayBytes + slots * kReadWireSlotBytes + nf * kReadWireFieldBytes);
            std::vector<const char*> pointers;
            for (const std::string& s : names) pointers.push_back(s.c_str());
            OwnedArray a(_mx2qv_CreateStructArray(int(nd), dims.data(), int(nf), pointers.data()));
            if (!a) throw std::bad_alloc();
            if (slots == 0) return a;
            // The stack holds the containers around this one. With a depth of 16, a seventeenth
            // nested container with slots breaks the message; an empty one has already been
            // returned as a leaf and does not count.
            if (stack.size() >= m.limits.depth) Broken();
            stack.push_back(Open{std::move(a), true, slots, 0, nf});
            opened = true;
            return nullptr;
        }
        if (kind == kCell) {
            if (count > Left()) Broken();
            Spend(kReadWireArrayBytes + count * kReadWireSlotBytes);
            OwnedArray a(_mx2qv_CreateCellArray(int(nd), dims.data()));
            if (!a) throw std::bad_alloc();
            if (count == 0) return a;
            if (stack.size() >= m.limits.depth) Broken();
            stack.push_back(Open{std::move(a), false, count, 0, 1});
            opened = true;
            return nullptr;
        }
        const int cls = int(U32());
        const bool complex = U8() != 0;
        const std::size_t elem = ElementBytes(cls);
        // Logical and char arrays have no imaginary part.
        if (elem == 0 || (complex && (cls == 3 || cls == 4))) Broken();
        // Offsets count from the start of the data area, whether that is the inline buffer or the
        // mapped file, so the copies below are the same for both.
        const std::uint64_t reAt = U64(), reSize = U64();
        std::uint64_t imAt = 0, imSize = 0;
        if (complex) {
            imAt = U64();
            imSize = U64();
        }
        // The data must be there before the array is made.
        Check(reAt, reSize, count * elem);
        if (complex) Check(imAt, imSize, count * elem);
        Spend(kReadWireArrayBytes + reSize + imSize);
        OwnedArray a(_mx2qv_CreateNumericArray(int(nd), dims.data(), cls, complex ? 1 : 0));
        if (!a) throw std::bad_alloc();
        if (reSize > 0) std::memcpy(_mx2qv_GetPr(a.get()), m.data + reAt, std::size_t(reSize));
        if (imSize > 0) std::memcpy(_mx2qv_GetPi(a.get()), m.data + imAt, std::size_t(imSize));
        return a;
    }

    void Check(std::uint64_t at, std::uint64_t size, std::uint64_t expected) const {
        // The size must be exactly what the dimensions and class call for, since the copy fills an
        // array made from them. Subtracting at from dataSize, once at is known not to exceed it,
        // avoids the overflow that at + size could have.
        if (size != expected || at > m.dataSize || size > m.dataSize - at) Broken();
    }

    const ReadWireMessage& m;
    std::size_t pos = 0;
    const std::uint64_t budget;
    std::uint64_t spent = 0;
};

// Moves the list on by n bytes, first becoming the index of the piece to go on with. With pieces
// of 10, 0 and 20 bytes and n = 15, the first is used up, the empty one is passed over and the
// third keeps 15 bytes. Called with n = 0 it skips leading empty pieces, so that the loops do not
// ask for a transfer of zero bytes, whose result of 0 would look like a failure.
void Past(std::vector<iovec>& pieces, std::size_t& first, std::size_t n) {
    for (; first < pieces.size(); ++first) {
        iovec& v = pieces[first];
        const std::size_t k = std::min(n, v.iov_len);
        v.iov_base = static_cast<char*>(v.iov_base) + k;
        v.iov_len -= k;
        n -= k;
        if (v.iov_len > 0) break;
    }
}

// Waits for events on fd until the deadline (deadlineMs < 0: none).
bool Wait(int fd, short events, long long deadlineMs, bool* timedOut) {
    for (;;) {
        int timeout = -1;
        if (deadlineMs >= 0) {
            // The time left is worked out again on each pass, so interrupted waits do not extend
            // the deadline. A deadline already past returns false with timedOut set, without a
            // look at the descriptor; a failing poll also returns false but leaves timedOut alone,
            // which lets the caller tell the two apart.
            const long long left = deadlineMs - ReadWireNowMs();
            if (left <= 0) {
                if (timedOut != nullptr) *timedOut = true;
                return false;
            }
            // Poll takes an int, so a long wait is cut to 2^30 ms; when that runs out poll returns
            // 0 and the loop goes round again.
            timeout = left > (1 << 30) ? (1 << 30) : int(left);
        }
        pollfd p{fd, events, 0};
        const int r = poll(&p, 1, timeout);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        // Ready, or at its end: the read or write that follows tells which.
        if (r > 0) return true;
    }
}

// Writes the pieces, never blocking past the deadline; the descriptors go with the first
// byte.
bool WriteAll(int fd, std::vector<iovec>& pieces, msghdr& msg, long long deadlineMs, bool* timedOut) {
    std::size_t first = 0;
    Past(pieces, first, 0);
    while (first < pieces.size()) {
        msg.msg_iov = pieces.data() + first;
        // The kernel refuses a call with more than IOV_MAX pieces, and a message with many arrays
        // can have more; the rest go in later passes.
        msg.msg_iovlen = std::min<std::size_t>(pieces.size() - first, IOV_MAX);
        // MSG_NOSIGNAL turns a peer that has closed its end into an error return instead of a
        // SIGPIPE that could end the process. MSG_DONTWAIT leaves the waiting to Wait, which knows
        // the deadline.
        const ssize_t w = sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(fd, POLLOUT, deadlineMs, timedOut)) return false;
            continue;
        }
        if (w <= 0) return false;
        // Cleared once some bytes have gone out. Otherwise a message sent in several parts would
        // pass the same descriptors again with each part, and the receiver would refuse them.
        msg.msg_control = nullptr;
        msg.msg_controllen = 0;
        Past(pieces, first, std::size_t(w));
    }
    return true;
}

// Reads the pieces, what is there already without waiting.
bool ReadAll(int fd, std::vector<iovec> pieces, long long deadlineMs, bool* timedOut) {
    std::size_t first = 0;
    Past(pieces, first, 0);
    while (first < pieces.size()) {
        msghdr msg{};
        msg.msg_iov = pieces.data() + first;
        msg.msg_iovlen = std::min<std::size_t>(pieces.size() - first, IOV_MAX);
        const ssize_t r = recvmsg(fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(fd, POLLIN, deadlineMs, timedOut)) return false;
            continue;
        }
        // A result of 0 is the peer closing its end in the middle of a message, reported as false
        // like a read error.
        if (r <= 0) return false;
        // Descriptors are passed with a message's first byte only: any later ones are the
        // peer's mistake, and were not taken (no control buffer).
        if ((msg.msg_flags & MSG_CTRUNC) != 0) throw ReadWireBroken("descriptors out of place");
        Past(pieces, first, std::size_t(r));
    }
    return true;
}

}  // namespace

// Deadlines on the wire are absolute values of this clock. It is steady, so setting the system
// time neither shortens nor lengthens a wait.
long long ReadWireNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Half the machine's memory plus 8 GiB, or the inherited hard limit where that is lower: 32 GiB of
// memory gives 16 + 8 = 24 GiB. If the memory size cannot be read, 16 GiB stands in for the half.
std::uint64_t ReadWireWorkerAddressMost() {
    struct sysinfo si;
    std::uint64_t half = std::uint64_t(16) << 30;
    if (sysinfo(&si) == 0) half = std::uint64_t(si.totalram) * si.mem_unit / 2;
    std::uint64_t most = half + (std::uint64_t(8) << 30);
    rlimit inherited;
    if (getrlimit(RLIMIT_AS, &inherited) == 0 && inherited.rlim_max != RLIM_INFINITY &&
        std::uint64_t(inherited.rlim_max) < most)
        most = std::uint64_t(inherited.rlim_max);
    return most;
}

// The message owns its mapping and the descriptors still in it. A caller that wants to keep a
// descriptor must duplicate it or take it out first; arrays made by ReadWireArrays are copies and
// remain valid.
ReadWireMessage::~ReadWireMessage() {
    if (mapped != nullptr) munmap(mapped, mappedSize);
    for (int f : files) close(f);
    if (rawFile >= 0) close(rawFile);
}

int ReadWireSharedFile(const char* name, std::uint64_t bytes) {
    // Without MFD_ALLOW_SEALING the file could not be given its seals later. It starts out as
    // zeros, so the gaps between blocks written into it need no filling.
    const int f = memfd_create(name, MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (f < 0) return -1;
    if (ftruncate(f, off_t(bytes)) != 0) {
        close(f);
        return -1;
    }
    return f;
}

bool ReadWireSeal(int file, bool againstWriting) {
    // Size seals keep the receiver from faulting on pages cut off under its mapping. The write
    // seal is optional because the raw block is reused between calls. The kernel refuses a write
    // seal while a writable shared mapping exists, so the file must be unmapped first. F_SEAL_SEAL
    // comes with the rest and closes the set to further seals.
    const int seals = F_SEAL_SHRINK | F_SEAL_GROW | (againstWriting ? F_SEAL_WRITE : 0) | F_SEAL_SEAL;
    return fcntl(file, F_ADD_SEALS, seals) == 0;
}

bool ReadWireSend(int fd, const ReadWireHead& head, const std::vector<const mxArray*>& arrays,
                  const std::vector<int>& files, int rawFile, long long deadlineMs, bool* timedOut) {
    if (timedOut != nullptr) *timedOut = false;
    // Two of the four places are kept for the data file and the raw block, used or not, which
    // leaves two for other files.
    if (files.size() + 2 > kReadWireMaxFiles) return false;
    Encoder e;
    for (const mxArray* a : arrays) e.Node(a);
    ReadWirePrefix prefix;
    prefix.head = head;
    prefix.treeSize = e.tree.size();
    prefix.dataSize = e.data;
    prefix.arrays = std::uint32_t(arrays.size());
    prefix.dataFile = e.data > kReadWireInlineData ? 1 : 0;
    prefix.rawFile = rawFile >= 0 ? 1 : 0;
    prefix.files = std::uint32_t(files.size());
    // Data past the inline size: a shared-memory file, written, unmapped and sealed
    // against any change before it is passed.
    int dataFile = -1;
    // Closes the data file on every way out, after a successful send too: passing a descriptor
    // gives the receiver a reference of its own.
    struct Closer {
        int& f;
        ~Closer() {
            if (f >= 0) close(f);
        }
    } closer{dataFile};
    if (prefix.dataFile != 0) {
        dataFile = ReadWireSharedFile("krt-read-data", e.data);
        if (dataFile < 0) return false;
        void* map = mmap(nullptr, std::size_t(e.data), PROT_READ | PROT_WRITE, MAP_SHARED, dataFile, 0);
        if (map == MAP_FAILED) return false;
        for (const Block& b : e.blocks)
            if (b.size > 0) std::memcpy(static_cast<char*>(map) + b.at, b.data, std::size_t(b.size));
        munmap(map, std::size_t(e.data));
        if (!ReadWireSeal(dataFile, true)) return false;
    }
    static const char zeros[64] = {};
    std::vector<iovec> pieces;
    pieces.reserve(2 + 2 * e.blocks.size() + 1);
    auto piece = [&](const void* p, std::size_t n) {
        if (n > 0) pieces.push_back(iovec{const_cast<void*>(p), n});
    };
    piece(&prefix, sizeof prefix);
    piece(e.tree.data(), e.tree.size());
    if (prefix.dataFile == 0) {
        // Sends the gaps as zeros so that the inline buffer has the same offsets as a data file
        // would. A gap is at most 63 bytes, which the 64 zeros cover.
        std::uint64_t at = 0;
        for (const Block& b : e.blocks) {
            piece(zeros, std::size_t(b.at - at));
            piece(b.data, std::size_t(b.size));
            at = b.at + b.size;
        }
    }
    // The order is part of the format: data file, raw block, then the others. The receiver tells
    // them apart by position and the flags in the prefix.
    std::vector<int> passed;
    if (dataFile >= 0) passed.push_back(dataFile);
    if (rawFile >= 0) passed.push_back(rawFile);
    passed.insert(passed.end(), files.begin(), files.end());
    msghdr msg{};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kReadWireMaxFiles)];
    if (!passed.empty()) {
        std::memset(control, 0, sizeof control);
        msg.msg_control = control;
        msg.msg_controllen = CMSG_SPACE(sizeof(int) * passed.size());
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int) * passed.size());
        std::memcpy(CMSG_DATA(c), passed.data(), sizeof(int) * passed.size());
    }
    return WriteAll(fd, pieces, msg, deadlineMs, timedOut);
}

bool ReadWireReceive(int fd, long long deadlineMs, const ReadWireLimits& limits, ReadWireMessage& message,
                     bool* timedOut, int spinMicros) {
    if (timedOut != nullptr) *timedOut = false;
    // A message that comes within spinMicros is taken without sleeping: waking a process
    // that sleeps in poll costs tens of microseconds, more than a small file's reading.
    if (spinMicros > 0) {
        // Yields the processor between looks. Whatever ends the loop, the ordinary wait below
        // decides whether there is something to read.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(spinMicros);
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 0) == 0 && std::chrono::steady_clock::now() < until) sched_yield();
    }
    if (!Wait(fd, POLLIN, deadlineMs, timedOut)) return false;
    ReadWirePrefix prefix;
    msghdr msg{};
    // Asks for no more than the prefix, so the tree and data stay in the socket until their sizes
    // have been checked. The descriptors come with these first bytes, so the control buffer must
    // be given on this first read.
    iovec iov{&prefix, sizeof prefix};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kReadWireMaxFiles)];
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t r;
    do r = recvmsg(fd, &msg, MSG_CMSG_CLOEXEC | MSG_DONTWAIT);
    while (r < 0 && errno == EINTR);
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) throw ReadWireBroken("no message after all");
    if (r <= 0) return false;
    // Every descriptor that arrived is the message's (closed with it), whatever follows.
    std::vector<int> passed;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c))
        if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS && c->cmsg_len >= CMSG_LEN(0)) {
            const std::size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t k = 0; k < n; ++k) {
                int f;
                std::memcpy(&f, CMSG_DATA(c) + k * sizeof(int), sizeof(int));
                // Stored in the message before anything is checked, so that its destructor closes
                // them when a later check throws. The message has to arrive here without files,
                // since the count below is compared with what the prefix announces.
                message.files.push_back(f);
            }
        }
    if ((msg.msg_flags & MSG_CTRUNC) != 0) throw ReadWireBroken("too many descriptors");
    // A stream may deliver part of the prefix; the rest is read here before a field of it is used.
    if (std::size_t(r) < sizeof prefix &&
        !ReadAll(fd, {iovec{reinterpret_cast<char*>(&prefix) + r, sizeof prefix - std::size_t(r)}}, deadlineMs,
                 timedOut))
        return false;
    if (prefix.magic != kReadWireMagic || prefix.version != kReadWireVersion) throw ReadWireBroken("not the wire");
    // The sizes are checked before the buffers are resized, so the sender cannot make this process
    // allocate beyond the caller's limits.
    if (prefix.treeSize > limits.treeBytes || prefix.dataSize > limits.dataBytes) throw ReadWireBroken("too large");
    if (prefix.dataFile > 1 || prefix.rawFile > 1 || prefix.files > limits.files) throw ReadWireBroken("bad files");
    // The mode has to agree with the size in both directions: small data in a file are refused
    // just as large data inline are.
    if ((prefix.dataFile == 1) != (prefix.dataSize > kReadWireInlineData)) throw ReadWireBroken("bad data mode");
    if (prefix.arrays > limits.arrays) throw ReadWireBroken("too many arrays");
    if (prefix.head.rawSize > limits.rawBytes || (prefix.head.rawSize > 0) != (prefix.rawFile == 1))
        throw ReadWireBroken("bad raw block");
    if (message.files.size() != std::size_t(prefix.dataFile) + prefix.rawFile + prefix.files)
        throw ReadWireBroken("descriptors missing");
    int dataFile = -1;
    // Taken from the front in the order they were sent. With a data file, a raw block and one
    // other, three arrive, and the last remains in files.
    if (prefix.dataFile == 1) {
        dataFile = message.files.front();
        message.files.erase(message.files.begin());
    }
    struct Closer {
        int& f;
        ~Closer() {
            if (f >= 0) close(f);
        }
    } closer{dataFile};
    if (prefix.rawFile == 1) {
        message.rawFile = message.files.front();
        message.files.erase(message.files.begin());
    }
    message.head = prefix.head;
    message.arrays = prefix.arrays;
    message.limits = limits;
    message.tree.resize(std::size_t(prefix.treeSize));
    if (prefix.dataFile == 0) message.inlineData.resize(std::size_t(prefix.dataSize));
    if (!ReadAll(fd,
                 {iovec{message.tree.data(), message.tree.size()},
                  iovec{message.inlineData.data(), message.inlineData.size()}},
                 deadlineMs, timedOut))
        return false;
    message.dataSize = prefix.dataSize;
    if (prefix.dataFile == 1) {
        // Sealed against every change, and as long as it says: nothing the sender does
        // afterwards changes or cuts what is mapped here.
        const int seals = fcntl(dataFile, F_GET_SEALS);
        const int needed = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;
        struct stat st;
        if (seals < 0 || (seals & needed) != needed || fstat(dataFile, &st) != 0 || !S_ISREG(st.st_mode) ||
            std::uint64_t(st.st_size) < prefix.dataSize)
            throw ReadWireBroken("data file not sealed");
        void* map = mmap(nullptr, std::size_t(prefix.dataSize), PROT_READ, MAP_SHARED, dataFile, 0);
        if (map == MAP_FAILED) throw std::bad_alloc();
        // Handed to the message so that its destructor unmaps it. The mapping does not need the
        // descriptor, which closer closes on return.
        message.mapped = map;
        message.mappedSize = std::size_t(prefix.dataSize);
        message.data = static_cast<const char*>(map);
    } else {
        message.data = message.inlineData.data();
    }
    return true;
}

// Copies the data out of a received message; the caller owns the arrays returned and has to
// destroy those it does not keep.
std::vector<mxArray*> ReadWireArrays(const ReadWireMessage& message) { return Decoder(message).Arrays(); }

// Returns at least bytes readable bytes of the raw block. Only its size is sealed, so the sender
// can still change the contents while they are read. The pointer holds until a later call has to
// map anew, or until Reset.
const char* ReadWireRawMapping::Map(int file, std::uint64_t bytes) {
    struct stat st;
    const int seals = fcntl(file, F_GET_SEALS);
    const int needed = F_SEAL_SHRINK | F_SEAL_GROW;
    if (seals < 0 || (seals & needed) != needed || fstat(file, &st) != 0 || !S_ISREG(st.st_mode) ||
        std::uint64_t(st.st_size) < bytes)
        throw ReadWireBroken("raw block not sealed");
    if (at != nullptr && std::uint64_t(st.st_dev) == device && std::uint64_t(st.st_ino) == inode && size >= bytes)
        return static_cast<const char*>(at);
    Reset();
    // The whole block, which the worker reuses, so that the next calls map and fault in
    // nothing; but no more than a little beyond what this call takes.
    const std::uint64_t most = bytes * 2 + (std::uint64_t(64) << 20);
    const std::size_t length = std::size_t(std::uint64_t(st.st_size) <= most ? std::uint64_t(st.st_size) : bytes);
    void* map = mmap(nullptr, length, PROT_READ, MAP_SHARED, file, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    // The device and inode recognise the same block in a later call, even under another
    // descriptor. The mapping keeps the file in existence, so its inode number cannot pass to a
    // new file while it is remembered here. If mmap fails, these fields stay as Reset left them,
    // with nothing mapped.
    at = map;
    size = length;
    device = std::uint64_t(st.st_dev);
    inode = std::uint64_t(st.st_ino);
    return static_cast<const char*>(at);
}

void ReadWireRawMapping::Reset() {
    if (at != nullptr) munmap(at, size);
    at = nullptr;
    size = 0;
    device = inode = 0;
}

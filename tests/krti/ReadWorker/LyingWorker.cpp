// krt_lying_worker: a reading worker that lies, for the tests of the host's side
// (ReadWorkerTest.cpp), which put it in place of krt_read_worker in a copy of the library's
// folder. It speaks the wire as the real worker does and runs the real decoding jobs, then
// falsifies its answer as the request's path asks: the word after ".lie-" in the path
// names the lie (the worker's environment is clean, so the path is all it is told). A
// path without a lie, or ".lie-none", is answered honestly through the wire's own sender;
// ".lie-own" honestly through this program's own encoder, which every other lie starts
// from (so that a refusal is the lie's, not the encoder's).
//
// The message layout written here by hand: a prefix (magic, version, the head, tree and
// data sizes, top-level arrays, data file, raw block and other descriptors), the tree of
// nodes (kind; dimensions; a struct's field names; a numeric node's class, complexity and
// data offset and length), and the data inline or in a shared-memory file passed first.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Common/DicomFromFile.h"
#include "ReadWorker/ImageReadJobs.h"
#include "ReadWorker/ReadJobs.h"
#include "ReadWorker/ReadWire.h"
#include "ReadWorker/ReadSanitizer.h"
#ifdef KRT_READ_ASAN
#include <sanitizer/common_interface_defs.h>
#endif
#include "zoraru.h"

namespace {

const int kHost = 3;

struct Prefix {
    std::uint32_t magic = 0x4B525744u;
    std::uint32_t version = 2;
    ReadWireHead head;
    std::uint64_t treeSize = 0, dataSize = 0;
    std::uint32_t arrays = 0, dataFile = 0, rawFile = 0, files = 0;
};
static_assert(sizeof(Prefix) == 80, "the wire's prefix");

enum : unsigned { kLieNone = 0, kLieNumeric = 1, kLieStruct = 2, kLieCell = 3 };
const std::uint64_t kInline = 256 << 10;

// The frames' description DicomRead's job answers with (13 doubles): the fields a lie
// changes.
enum { kClass = 0, kColumns = 1, kRows = 2, kSamples = 3, kDecoded = 4, kFromFile = 7, kValueAt = 8, kEntry = 12 };

std::string gLie;

bool Is(const char* lie) { return gLie == lie; }

// The lie named in the request's first bytes (its path travels in them).
std::string LieOf(const char* bytes, std::size_t n) {
    const char* key = ".lie-";
    const void* at = memmem(bytes, n, key, 5);
    if (at == nullptr) return std::string();
    const char* p = static_cast<const char*>(at) + 5;
    std::string lie;
    while (p < bytes + n && ((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '-')) lie += *p++;
    return lie;
}

// The raw block: a fresh shared-memory file for each call, sealed (or not) as the lie says
// once the job has written it.
struct RawBlock {
    int file = -1;
    char* at = nullptr;
    std::uint64_t size = 0, used = 0;
} gRaw;
std::thread gRewriter;
std::atomic<bool> gRewriting{false};

void ReleaseRaw() {
    gRewriting = false;
    if (gRewriter.joinable()) gRewriter.join();
    if (gRaw.at != nullptr) munmap(gRaw.at, gRaw.size);
    if (gRaw.file >= 0) close(gRaw.file);
    gRaw = RawBlock();
}

// Asked again for more within one job (an image's scan lines, then its palette), it keeps
// the bytes asked for before, as the real worker's does.
char* Raw(std::uint64_t bytes) {
    if (gRaw.at != nullptr && bytes <= gRaw.size) {
        gRaw.used = bytes;
        return gRaw.at;
    }
    const std::uint64_t size = (bytes + 4095) / 4096 * 4096 + 4096;
    const int f = memfd_create("krt-lie-raw", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (f < 0 || ftruncate(f, off_t(size)) != 0) return nullptr;
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, f, 0);
    if (map == MAP_FAILED) return nullptr;
    std::vector<char> kept(gRaw.at, gRaw.at + (gRaw.at != nullptr ? gRaw.used : 0));
    ReleaseRaw();
    if (!kept.empty()) std::memcpy(map, kept.data(), kept.size());
    gRaw.file = f;
    gRaw.at = static_cast<char*>(map);
    gRaw.size = size;
    gRaw.used = bytes;
    return gRaw.at;
}

struct Job {
    ReadJob job;
    int file;
    mxArray* description = nullptr;
};

int Run(void* context, int nlhs, void** plhs, int nrhs, void* const* prhs) {
    Job& job = *static_cast<Job*>(context);
    mxArray** out = reinterpret_cast<mxArray**>(plhs);
    const mxArray** in = const_cast<const mxArray**>(reinterpret_cast<mxArray* const*>(prhs));
    // The request's path, and for DicomRead its 'Frames' value after the name.
    std::string path;
    if (nrhs > 0 && _mx2qv_IsChar(in[0])) {
        std::vector<char> text(std::size_t(_mx2qv_GetM(in[0])) * _mx2qv_GetN(in[0]) + 1);
        _mx2qv_GetString(in[0], text.data(), int(text.size()));
        path = text.data();
    }
    if (job.job == ReadJob::kDicomRead)
        DicomReadInWorker(nlhs, out, job.file, path, nrhs > 2 ? in[2] : nullptr, &Raw, &job.description);
    else if (job.job == ReadJob::kDicomInfo)
        DicomInfoFromFile(nlhs, out, job.file, path);
    else
        ImageReadInWorker(job.job, nlhs, out, nrhs, in, job.file, &Raw);
    return 0;
}

// The tree and data of a message, as the wire lays them out; every numeric node's data
// offset field is noted (in tree order) for the lies that move it.
class Writer {
public:
    std::string tree, data;
    std::vector<std::size_t> dataFields;

    void U8(unsigned v) { tree.push_back(char(v)); }
    void U32(std::uint32_t v) { tree.append(reinterpret_cast<const char*>(&v), 4); }
    void U64(std::uint64_t v) { tree.append(reinterpret_cast<const char*>(&v), 8); }
    void Dims(unsigned kind, const std::vector<std::uint32_t>& dims) {
        U8(kind);
        U32(std::uint32_t(dims.size()));
        for (std::uint32_t d : dims) U32(d);
    }
    std::uint64_t Data(const void* p, std::uint64_t n) {
        const std::uint64_t at = (data.size() + 63) / 64 * 64;
        data.resize(std::size_t(at));
        data.append(static_cast<const char*>(p), std::size_t(n));
        return at;
    }
    void Leaf(const std::vector<std::uint32_t>& dims, std::uint32_t cls, const void* p, std::uint64_t n) {
        Dims(kLieNumeric, dims);
        U32(cls);
        U8(0);
        const std::uint64_t at = Data(p, n);
        dataFields.push_back(tree.size());
        U64(at);
        U64(n);
    }
    void Text(const std::string& s) { Leaf({1, std::uint32_t(s.size())}, 4, s.data(), s.size()); }

    void Node(const mxArray* a) {
        if (a == nullptr) {
            U8(kLieNone);
            return;
        }
        const int nd = _mx2qv_GetNumberOfDimensions(a);
        const unsigned* d = _mx2qv_GetDimensions(a);
        std::vector<std::uint32_t> dims(d, d + nd);
        std::uint64_t count = 1;
        for (std::uint32_t v : dims) count *= v;
        if (_mx2qv_IsStruct(a)) {
            Dims(kLieStruct, dims);
            const int nf = _mx2qv_GetNumberOfFields(a);
            U32(std::uint32_t(nf));
            for (int f = 0; f < nf; ++f) {
                const std::string name = _mx2qv_GetFieldNameByNumber(a, f);
                U32(std::uint32_t(name.size()));
                tree += name;
            }
            for (std::uint64_t i = 0; i < count; ++i)
                for (int f = 0; f < nf; ++f) Node(_mx2qv_GetFieldByNumber(a, int(i), f));
            return;
        }
        if (_mx2qv_IsCell(a)) {
            Dims(kLieCell, dims);
            for (std::uint64_t i = 0; i < count; ++i) Node(_mx2qv_GetCell(a, int(i)));
            return;
        }
        const int cls = _mx2qv_GetClassID(a);
        const std::size_t elem = cls == 3 || cls == 4 || cls == 8 || cls == 9 ? 1
                                 : cls == 10 || cls == 11                      ? 2
                                 : cls == 7 || cls == 12 || cls == 13          ? 4
                                                                               : 8;
        const bool complex = _mx2qv_IsComplex(a) != 0;
        Dims(kLieNumeric, dims);
        U32(std::uint32_t(cls));
        U8(complex ? 1 : 0);
        std::uint64_t at = Data(_mx2qv_GetPr(a), count * elem);
        dataFields.push_back(tree.size());
        U64(at);
        U64(count * elem);
        if (complex) {
            at = Data(_mx2qv_GetPi(a), count * elem);
            U64(at);
            U64(count * elem);
        }
    }
};

struct Message {
    Prefix prefix;
    Writer w;
    bool dataInFile = false;
    int dataSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;
    std::uint64_t dataFileSize = 0;  // 0: the data's size
    std::vector<int> fds;            // passed after the data file
    int dataFile = -1;               // made by Send
};

// Sends everything in one stream, the descriptors with its first byte.
bool SendBytes(const std::string& bytes, const std::vector<int>& fds) {
    std::size_t done = 0;
    bool first = true;
    std::vector<char> control(CMSG_SPACE(sizeof(int) * (fds.empty() ? 1 : fds.size())));
    while (done < bytes.size()) {
        iovec v{const_cast<char*>(bytes.data()) + done, bytes.size() - done};
        msghdr msg{};
        msg.msg_iov = &v;
        msg.msg_iovlen = 1;
        if (first && !fds.empty()) {
            msg.msg_control = control.data();
            msg.msg_controllen = CMSG_SPACE(sizeof(int) * fds.size());
            cmsghdr* c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
            std::memcpy(CMSG_DATA(c), fds.data(), sizeof(int) * fds.size());
        }
        const ssize_t n = sendmsg(kHost, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        first = false;
        done += std::size_t(n);
    }
    return true;
}

std::string Bytes(const Message& m) {
    std::string bytes(reinterpret_cast<const char*>(&m.prefix), sizeof m.prefix);
    bytes += m.w.tree;
    if (!m.dataInFile) bytes += m.w.data;
    return bytes;
}

// The data file (when the data go in one), then the message.
bool Send(Message& m) {
    std::vector<int> fds = m.fds;
    if (m.dataInFile) {
        m.dataFile = memfd_create("krt-lie-data", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        const std::uint64_t size = m.dataFileSize > 0 ? m.dataFileSize : m.w.data.size();
        if (m.dataFile < 0 || ftruncate(m.dataFile, off_t(size)) != 0) return false;
        const std::size_t n = std::min<std::size_t>(m.w.data.size(), std::size_t(size));
        if (pwrite(m.dataFile, m.w.data.data(), n, 0) != ssize_t(n)) return false;
        if (m.dataSeals != 0 && fcntl(m.dataFile, F_ADD_SEALS, m.dataSeals) != 0) return false;
        fds.insert(fds.begin(), m.dataFile);
    }
    return SendBytes(Bytes(m), fds);
}

// What the job answered.
struct Answer {
    ReadWireHead head;  // the honest reply's
    std::vector<mxArray*> arrays;  // error, warnings, outputs [, description]
    ~Answer() {
        for (mxArray* a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};

// A message of the answer's arrays through this program's encoder.
void Compose(const Answer& a, Message& m) {
    m.prefix.head = a.head;
    for (const mxArray* x : a.arrays) m.w.Node(x);
    m.prefix.arrays = std::uint32_t(a.arrays.size());
    if (a.head.rawSize > 0) {
        m.prefix.rawFile = 1;
        m.fds.push_back(gRaw.file);
    }
}

void Finish(Message& m) {
    m.prefix.treeSize = m.w.tree.size();
    m.prefix.dataSize = m.w.data.size();
    m.dataInFile = m.w.data.size() > kInline;
    m.prefix.dataFile = m.dataInFile ? 1 : 0;
}

// A failed reply whose error is the tree the writer holds (one top-level array).
void FailedWith(const Answer& a, Message& m) {
    m.prefix.head = ReadWireHead();
    m.prefix.head.id = a.head.id;
    m.prefix.head.code = kReadFailed;
    m.prefix.arrays = 1;
}

void Deep(Writer& w, std::uint64_t depth) {
    for (std::uint64_t k = 0; k < depth; ++k) w.Dims(kLieCell, {1, 1});
    w.Text("");
}

double* Description(const Answer& a) {
    mxArray* d = a.arrays.back();
    return d != nullptr && _mx2qv_GetClassID(d) == 6 ? static_cast<double*>(_mx2qv_GetPr(d)) : nullptr;
}

// ImReadMex's answers falsified: the first page's bitmap described, and its scan lines laid
// out, otherwise than FreeImage made it (its depth, type, palette, channel order, an alpha
// sample added), or the imaging component's first frame of another size (its sides swapped,
// or 2^31 - 1 pixels wide). Before the raw block is sealed.
void ImageLie(Answer& a) {
    using namespace imageread;
    if ((gLie.rfind("image-", 0) != 0 && gLie.rfind("wic-", 0) != 0) || a.head.code != kReadDone) return;
    const std::size_t first = 1 + a.head.warnings;
    if (a.arrays.size() <= first || a.arrays[first] == nullptr || _mx2qv_GetClassID(a.arrays[first]) != 6) return;
    double* f = static_cast<double*>(_mx2qv_GetPr(a.arrays[first]));
    const std::size_t n = std::size_t(_mx2qv_GetM(a.arrays[first])) * std::size_t(_mx2qv_GetN(a.arrays[first]));
    if (gLie.rfind("wic-", 0) == 0) {
        // The first frame's facts (a frame job's answer is kWicFrameFields a frame).
        if (n == 0 || n % kWicFrameFields != 0) return;
        if (Is("wic-size")) std::swap(f[kWicWidth], f[kWicHeight]);
        else if (Is("wic-width-2e31")) f[kWicWidth] = 2147483647.0;
        return;
    }
    if (n < std::size_t(kReadFields) + kPageFields || f[std::size_t(kReadFields) + kPageBitmap] == 0 || gRaw.at == nullptr) return;
    double* p = f + kReadFields;
    const std::size_t w = std::size_t(p[kPageWidth]), h = std::size_t(p[kPageHeight]);
    const std::size_t pitch = std::size_t(p[kPagePitch]), bytes = std::size_t(p[kPageBpp]) / 8;
    // The scan lines as another bitmap of `bits` bits: each pixel's samples made from the
    // stored ones (sample(row, column, k)), no palette.
    const auto relay = [&](int type, int bits, const std::function<unsigned(std::size_t, std::size_t, int)>& sample) {
        const std::size_t to = (w * std::size_t(bits) + 31) / 32 * 4, each = std::size_t(bits) / 8;
        std::vector<unsigned char> rows(to * h, 0);
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                for (std::size_t k = 0; k < each; ++k) rows[y * to + x * each + k] = (unsigned char)sample(y, x, int(k));
        p[kPageType] = type;
        p[kPageBpp] = bits;
        p[kPagePitch] = double(to);
        p[kPagePalette] = 0;
        p[kPageColorsUsed] = 0;
        gRaw.used = 0;
        char* block = Raw(rows.size());
        if (block != nullptr) std::memcpy(block, rows.data(), rows.size());
        a.head.rawSize = gRaw.used;
    };
    const unsigned char* old = reinterpret_cast<const unsigned char*>(gRaw.at);
    std::vector<unsigned char> stored(old, old + pitch * h);
    const auto at = [&](std::size_t y, std::size_t x, std::size_t k) { return stored[y * pitch + x * bytes + k]; };
    if (Is("image-depth")) relay(1, 24, [&](std::size_t y, std::size_t x, int) { return at(y, x, 0); });
    else if (Is("image-type")) relay(2, 16, [&](std::size_t y, std::size_t x, int k) { return k == 0 ? at(y, x, 0) : 0u; });
    else if (Is("image-alpha"))
        relay(1, 32, [&](std::size_t y, std::size_t x, int k) { return k < 3 ? at(y, x, std::size_t(k)) : 255u; });
    else if (Is("image-palette-16")) p[kPageColorsUsed] = 16;
    else if (Is("image-palette-none")) {
        p[kPagePalette] = 0;
        p[kPageColorsUsed] = 0;
    } else if (Is("image-palette-entries")) {
        // Every byte of the palette's entries turned over: colours the worker makes up.
        if (p[kPagePalette] != 0) {
            const std::uint64_t at = ImageRawNext(std::uint64_t(pitch) * h), n = 4 * std::uint64_t(p[kPageColorsUsed]);
            if (at + n <= gRaw.used)
                for (std::uint64_t k = 0; k < n; ++k) gRaw.at[at + k] = char(255 - (unsigned char)gRaw.at[at + k]);
        }
    } else if (Is("image-palette-256")) {
        p[kPageColorsUsed] = 256;
    } else if (Is("image-pitch")) {
        p[kPagePitch] += 4;
    } else if (Is("image-retype")) {
        // Another type of the same depth, its scan lines as they are (FreeImage's codes:
        // 1 standard, 2 uint16, 4 uint32, 6 float, 7 double, 8 complex, 10 RGBA16, 12 RGBAF).
        const int bits = int(p[kPageBpp]), type = int(p[kPageType]);
        p[kPageType] = bits == 16 ? (type == 1 ? 2 : 1)
                       : bits == 32 ? (type == 6 ? 4 : 6)
                       : bits == 64 ? (type == 7 ? 10 : 7)
                                    : (type == 8 ? 12 : 8);
        p[kPagePalette] = 0;
        p[kPageColorsUsed] = 0;
    } else if (Is("image-swap")) p[kPageSwap] = 1 - p[kPageSwap];
    else if (Is("image-pixels-none")) p[kPagePixels] = 0;
}

// Seals the raw block as the real worker does, unless the lie says otherwise.
void SealRaw() {
    if (gRaw.file < 0) return;
    if (Is("raw-unsealed")) return;
    if (Is("raw-short")) {
        if (ftruncate(gRaw.file, off_t(gRaw.used / 2)) != 0) return;
    }
    // A block far longer than its bytes (1 TB, holding no memory), as one grown ahead of its
    // job is.
    if (Is("raw-vast")) {
        if (ftruncate(gRaw.file, off_t(1) << 40) != 0) return;
    }
    const int seals = Is("raw-shrinkable") ? F_SEAL_GROW : F_SEAL_SHRINK | F_SEAL_GROW;
    fcntl(gRaw.file, F_ADD_SEALS, seals);
}

// The stale reply a ".lie-stale" call leaves for the next call.
std::string gStale;

// Answers the request with the lie asked for; false when the worker is to end.
bool Reply(const ReadWireHead& request, Answer& a) {
    ImageLie(a);
    SealRaw();
    if (gLie.empty() || Is("none")) {
        std::vector<const mxArray*> arrays(a.arrays.begin(), a.arrays.end());
        return ReadWireSend(kHost, a.head, arrays, {}, a.head.rawSize > 0 ? gRaw.file : -1, -1);
    }
    // DicomRead's outputs beside the frames, made otherwise than the reading makes them.
    const std::size_t firstOutput = 1 + a.head.warnings;
    if (gLie.rfind("output-", 0) == 0 && a.head.code == kReadDone && a.arrays.size() >= firstOutput + 5) {
        const unsigned dims[2] = {5, 2}, square[2] = {3, 3}, map[2] = {4, 3};
        std::size_t k = 1;
        mxArray* made = nullptr;
        if (Is("output-map-shape")) made = _mx2qv_CreateNumericArray(2, dims, 6, 0);
        else if (Is("output-map-class")) made = _mx2qv_CreateString("map");
        else if (Is("output-map-complex")) made = _mx2qv_CreateNumericArray(2, map, 6, 1);
        else if (Is("output-alpha")) {
            k = 2;
            made = _mx2qv_CreateNumericArray(2, square, 6, 0);
        } else if (Is("output-overlays")) {
            k = 3;
            made = _mx2qv_CreateNumericArray(2, square, 3, 0);
        }
        if (made != nullptr) {
            _mx2qv_DestroyArray(a.arrays[firstOutput + k]);
            a.arrays[firstOutput + k] = made;
        }
    }
    Message m;
    Compose(a, m);
    Finish(m);
    Prefix& p = m.prefix;
    ReadWireHead& h = p.head;
    const bool done = a.head.code == kReadDone;
    double* d = done ? Description(a) : nullptr;
    auto fresh = [&] { m = Message(); };
    // A descriptor of nothing in particular, for the lies that pass more.
    static const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // The prefix.
    if (Is("magic")) p.magic ^= 1;
    else if (Is("version")) p.version = 3;
    else if (Is("data-mode")) p.dataFile = 2;
    else if (Is("data-claimed-large")) p.dataSize = kInline + 4096;
    else if (Is("data-file-claimed-small")) {
        m.dataInFile = true;
        p.dataFile = 1;
    } else if (Is("raw-mode")) p.rawFile = 2;
    else if (Is("files-declared")) p.files = 1;
    else if (Is("files-undeclared")) m.fds.push_back(nothing);
    else if (Is("files-many")) {
        for (int k = 0; k < 250; ++k) m.fds.push_back(nothing);
    } else if (Is("arrays-many")) p.arrays = 1u << 30;
    else if (Is("outcome")) h.code = 7;
    else if (Is("id")) h.id += 1;
    else if (Is("id-zero")) h.id = 0;
    else if (Is("outputs-2e32")) h.outputs = 0xFFFFFFFFu;
    else if (Is("warnings-2e32")) h.warnings = 0xFFFFFFFFu;
    else if (Is("outputs-wrap") || Is("outputs-wrap-warning")) {
        // 1 + warnings + outputs wraps to the arrays that are there.
        fresh();
        FailedWith(a, m);
        if (Is("outputs-wrap")) {
            m.prefix.head.outputs = 0xFFFFFFFFu;
            m.prefix.arrays = 0;
        } else {
            m.prefix.head.warnings = 1;
            m.prefix.head.outputs = 0xFFFFFFFFu;
            m.prefix.arrays = 1;
            m.w.Text("");
        }
        Finish(m);
    } else if (Is("tree-513mb")) p.treeSize = std::uint64_t(513) << 20;
    else if (Is("data-513mb")) {
        // A sparse file of that size, sealed as the wire asks.
        m.dataInFile = true;
        m.dataFileSize = std::uint64_t(513) << 20;
        p.dataFile = 1;
        p.dataSize = m.dataFileSize;
    } else if (Is("raw-over")) {
        h.rawSize = request.rawLimit + 1;
        if (gRaw.file < 0) {
            Raw(h.rawSize);
            SealRaw();
        }
        if (p.rawFile == 0) {
            p.rawFile = 1;
            m.fds.push_back(gRaw.file);
        }
    } else if (Is("raw-without-block")) {
        h.rawSize = 16;
        p.rawFile = 0;
        m.fds.clear();
    } else if (Is("failed-with-raw")) {
        h.code = kReadFailed;
    }
    // The data.
    else if (Is("data-far")) std::memcpy(&m.w.tree[m.w.dataFields.back()], "\0\0\0\0\0\0\0\x40", 8);
    else if (Is("data-wrap")) {
        const std::uint64_t at = ~std::uint64_t(0) - 7;
        std::memcpy(&m.w.tree[m.w.dataFields.back()], &at, 8);
    } else if (Is("data-past-end")) {
        const std::uint64_t at = m.w.data.size() - 8;
        std::memcpy(&m.w.tree[m.w.dataFields.back()], &at, 8);
    } else if (Is("data-size")) {
        std::uint64_t size;
        std::memcpy(&size, &m.w.tree[m.w.dataFields.back() + 8], 8);
        size -= 8;
        std::memcpy(&m.w.tree[m.w.dataFields.back() + 8], &size, 8);
    } else if (gLie.rfind("data-file-", 0) == 0) {
        // The data past the inline size, in a file sealed (or not) as the lie says.
        m.w.data.resize(std::size_t(kInline) + 4096, '\0');
        Finish(m);
        if (Is("data-file-unsealed")) m.dataSeals = 0;
        else if (Is("data-file-short")) m.dataFileSize = 4096;
        else if (Is("data-file-shrinkable")) m.dataSeals = F_SEAL_GROW | F_SEAL_WRITE;
        else if (Is("data-file-writable")) m.dataSeals = F_SEAL_SHRINK | F_SEAL_GROW;
        else if (Is("data-file-pipe")) {
            int pipes[2];
            if (pipe2(pipes, O_CLOEXEC) != 0) return false;
            m.dataInFile = false;
            m.w.data.clear();
            m.fds.insert(m.fds.begin(), pipes[0]);
        }
    }
    // The raw block (sealed or not above).
    else if (Is("raw-pipe")) {
        int pipes[2];
        if (pipe2(pipes, O_CLOEXEC) != 0) return false;
        if (!m.fds.empty()) m.fds[0] = pipes[0];
    } else if (Is("raw-size-short")) h.rawSize -= 1;
    else if (Is("raw-size-long")) h.rawSize += 1;
    // The tree: failed replies whose error is the tree written here, unless said otherwise.
    else if (Is("deep-4096") || Is("deep-100000")) {
        fresh();
        FailedWith(a, m);
        Deep(m.w, Is("deep-4096") ? 4096 : 100000);
        Finish(m);
    } else if (Is("deep-output-4096") || Is("deep-output-100000")) {
        // An output other than the frames (DicomRead's map, DicomInfo's struct) that deep.
        const std::uint64_t depth = Is("deep-output-4096") ? 4096 : 100000;
        Message n;
        n.prefix.head = a.head;
        n.prefix.arrays = p.arrays;
        const std::size_t replaced = std::size_t(1 + a.head.warnings + (a.arrays.size() > 3 + a.head.warnings ? 1 : 0));
        for (std::size_t k = 0; k < a.arrays.size(); ++k) {
            if (k == replaced) Deep(n.w, depth);
            else n.w.Node(a.arrays[k]);
        }
        n.fds = m.fds;
        n.prefix.rawFile = p.rawFile;
        m = std::move(n);
        Finish(m);
    } else if (Is("cells-many")) {
        // As many empty cells in a cell as the tree the call takes can hold.
        fresh();
        FailedWith(a, m);
        const std::uint32_t n = request.code == std::uint32_t(ReadJob::kDicomInfo) ? 4500000 : 1000000;
        m.w.Dims(kLieCell, {1, n});
        for (std::uint32_t k = 0; k < n; ++k) m.w.Dims(kLieCell, {1, 0});
        Finish(m);
    } else if (Is("cell-2e25")) {
        fresh();
        FailedWith(a, m);
        m.w.Dims(kLieCell, {1, 1u << 25});
        Finish(m);
    } else if (Is("struct-2e20") || Is("struct-2e20-short") || Is("struct-same-names")) {
        fresh();
        FailedWith(a, m);
        const std::uint32_t fields = Is("struct-same-names") ? 4 : 1u << 20;
        m.w.Dims(kLieStruct, {1, 1});
        m.w.U32(fields);
        if (!Is("struct-2e20-short")) {
            for (std::uint32_t f = 0; f < fields; ++f) {
                const std::string name = Is("struct-same-names") ? "same" : "f" + std::to_string(f);
                m.w.U32(std::uint32_t(name.size()));
                m.w.tree += name;
            }
            for (std::uint32_t f = 0; f < fields; ++f) m.w.U8(kLieNone);
        }
        Finish(m);
    } else if (Is("tree-trailing")) {
        m.w.tree.push_back('\0');
        Finish(m);
    } else if (Is("kind") || Is("dims-none") || Is("dims-65") || Is("count") || Is("class") || Is("char-complex") ||
               Is("error-number") || Is("error-none")) {
        fresh();
        FailedWith(a, m);
        Writer& w = m.w;
        if (Is("kind")) w.U8(9);
        else if (Is("dims-none")) w.Dims(kLieCell, {});
        else if (Is("dims-65")) w.Dims(kLieCell, std::vector<std::uint32_t>(65, 1));
        else if (Is("count")) w.Dims(kLieCell, {65536, 65536});
        else if (Is("class")) w.Leaf({1, 1}, 5, "\0\0\0\0\0\0\0\0", 8);
        else if (Is("char-complex")) {
            w.Dims(kLieNumeric, {1, 1});
            w.U32(4);
            w.U8(1);
            w.U64(w.Data("ab", 1));
            w.U64(1);
            w.U64(w.Data("ab", 1));
            w.U64(1);
        } else if (Is("error-number")) {
            const double v = 1;
            w.Leaf({1, 1}, 6, &v, 8);
        } else {
            w.U8(kLieNone);
        }
        Finish(m);
    } else if (Is("warning-number")) {
        // A done reply with one warning that is a number.
        Message n;
        n.prefix.head = a.head;
        n.prefix.head.warnings = a.head.warnings + 1;
        n.prefix.arrays = p.arrays + 1;
        for (std::size_t k = 0; k < a.arrays.size(); ++k) {
            n.w.Node(a.arrays[k]);
            if (k == a.head.warnings) {
                const double v = 2;
                n.w.Leaf({1, 1}, 6, &v, 8);
            }
        }
        n.fds = m.fds;
        n.prefix.rawFile = p.rawFile;
        m = std::move(n);
        Finish(m);
    }
    // The frames' description.
    else if (d != nullptr && gLie.rfind("frames-", 0) == 0) {
        if (Is("frames-columns")) d[kColumns] = 1000;
        else if (Is("frames-frames")) d[kDecoded] = 1000;
        else if (Is("frames-frames-of-nothing")) {
            d[kColumns] = 0;
            d[kDecoded] = 2147483647.0;
        } else if (Is("frames-value-at")) d[kValueAt] += 2;
        else if (Is("frames-value-at-zero")) d[kValueAt] = 0;
        else if (Is("frames-class")) d[kClass] = 5;
        else if (Is("frames-class-16")) d[kClass] = 16;
        else if (Is("frames-class-char")) d[kClass] = 4;
        else if (Is("frames-samples")) d[kSamples] = 0;
        else if (Is("frames-nan")) d[kRows] = std::nan("");
        else if (Is("frames-fraction")) d[kRows] = 3.5;
        else if (Is("frames-negative")) d[kColumns] = -4;
        else if (Is("frames-from-file")) d[kFromFile] = 1 - d[kFromFile];
        else if (Is("frames-entry")) d[kEntry] = 0;
        else if (Is("frames-one") || Is("frames-fewer")) d[kDecoded] = 1;
        else if (Is("frames-transposed")) std::swap(d[kColumns], d[kRows]);
        else if (Is("frames-signed")) d[kClass] = d[kClass] == 11 ? 10 : 11;
        m = Message();
        Compose(a, m);
        Finish(m);
        if (Is("frames-not-double") || Is("frames-short")) {
            // The description's node rewritten: int32 (class 12) or 12 doubles.
            Message n;
            n.prefix.head = a.head;
            n.prefix.arrays = std::uint32_t(a.arrays.size());
            for (std::size_t k = 0; k + 1 < a.arrays.size(); ++k) n.w.Node(a.arrays[k]);
            if (Is("frames-not-double")) {
                std::vector<std::int32_t> v(13, 1);
                n.w.Leaf({1, 13}, 12, v.data(), 13 * 4);
            } else {
                n.w.Leaf({1, 12}, 6, d, 12 * 8);
            }
            n.fds = m.fds;
            n.prefix.rawFile = m.prefix.rawFile;
            m = std::move(n);
            Finish(m);
        } else if (Is("frames-missing")) {
            Message n;
            n.prefix.head = a.head;
            n.prefix.arrays = std::uint32_t(a.arrays.size());
            for (std::size_t k = 0; k + 1 < a.arrays.size(); ++k) n.w.Node(a.arrays[k]);
            n.w.U8(kLieNone);
            n.fds = m.fds;
            n.prefix.rawFile = m.prefix.rawFile;
            m = std::move(n);
            Finish(m);
        }
    }
    // Late replies: the same reply twice in one write, or this one kept for the next call.
    else if (Is("twice")) {
        Finish(m);
        std::string bytes = Bytes(m);
        bytes += bytes;
        if (m.prefix.rawFile == 0 && !m.dataInFile) return SendBytes(bytes, m.fds);
    } else if (Is("stale")) {
        Finish(m);
        if (m.prefix.rawFile == 0 && !m.dataInFile) gStale = Bytes(m);
    }
    // Cut short.
    else if (Is("half-reply") || Is("half-reply-ends")) {
        const std::string bytes = Bytes(m);
        if (!SendBytes(bytes.substr(0, sizeof(Prefix) + m.w.tree.size() / 2), m.fds)) return false;
        if (Is("half-reply-ends")) return false;
        for (;;) pause();
    }

    if (!Send(m)) return false;
    // After the reply.
    if (Is("data-file-shrinkable") && m.dataFile >= 0) {
        if (ftruncate(m.dataFile, 0) != 0) return false;
    }
    if (Is("raw-shrinkable") && gRaw.file >= 0) {
        if (ftruncate(gRaw.file, 0) != 0) return false;
    }
    if (m.dataFile >= 0) close(m.dataFile);
    if (Is("raw-rewritten") && gRaw.at != nullptr) {
        // Rewritten over and over for a while, or until the next request.
        gRewriting = true;
        gRewriter = std::thread([] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            unsigned char v = 0;
            while (gRewriting && std::chrono::steady_clock::now() < until) {
                std::memset(gRaw.at, 0xA5 ^ v++, std::size_t(gRaw.used));
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    return true;
}

struct Destroy {
    std::vector<mxArray*>& arrays;
    ~Destroy() {
        for (mxArray* a : arrays)
            if (a != nullptr) _mx2qv_DestroyArray(a);
    }
};

bool Serve() {
    pollfd p{kHost, POLLIN, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {
    }
    std::vector<char> peek(64 << 10);
    const ssize_t n = recv(kHost, peek.data(), peek.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n <= 0) return false;
    ReleaseRaw();
    gLie = LieOf(peek.data(), std::size_t(n));
    if (Is("never-reads")) {
        for (;;) pause();
    }
    ReadWireMessage request;
    ReadWireLimits limits;
    limits.treeBytes = limits.dataBytes = std::uint64_t(64) << 20;
    limits.files = 1;
    limits.arrays = 2;
    if (!ReadWireReceive(kHost, -1, limits, request)) return false;
    if (Is("stops")) raise(SIGSTOP);
    if (Is("silent")) {
        for (;;) pause();
    }
    if (Is("closes")) return false;
    if (!gStale.empty()) {
        // The last call's reply, late, before this call's.
        std::string stale;
        stale.swap(gStale);
        if (!SendBytes(stale, {})) return false;
    }
    const ReadWireHead& head = request.head;
    const bool read = head.code == std::uint32_t(ReadJob::kDicomRead);
    const bool image = ReadJobIsImage(head.code);
    if (request.files.size() != 1 || request.arrays != 2 || head.outputs < 1 || head.outputs > 5) return false;
    std::vector<mxArray*> inputs = ReadWireArrays(request);
    Destroy destroyInputs{inputs};
    std::vector<mxArray*> extra;
    Destroy destroyExtra{extra};
    std::vector<void*> prhs{inputs[0]};
    if (image) prhs.push_back(inputs[1]);
    if (read && inputs[1] != nullptr) {
        extra.push_back(_mx2qv_CreateString("Frames"));
        prhs.push_back(extra.back());
        prhs.push_back(inputs[1]);
    }
    const int nlhs = int(read ? head.outputs - 1 : head.outputs);
    Job job{ReadJob(head.code), request.files[0]};
    std::vector<void*> plhs(std::size_t(nlhs) > 4 ? std::size_t(nlhs) : 4, nullptr);
    const int status = zoraru_invoke(&Run, &job, nlhs, plhs.data(), int(prhs.size()), prhs.data());
    Answer a;
    a.head.id = head.id;
    const bool done = status == 0 && (!read || job.description != nullptr);
    a.head.code = done ? kReadDone : kReadFailed;
    a.arrays.push_back(_mx2qv_CreateString(status == 0 ? "" : zoraru_last_error()));
    const int warnings = zoraru_warning_count();
    for (int k = 0; k < warnings; ++k) a.arrays.push_back(_mx2qv_CreateString(zoraru_warning(k)));
    a.head.warnings = std::uint32_t(warnings);
    if (done) {
        a.head.outputs = head.outputs;
        for (int k = 0; k < nlhs; ++k) a.arrays.push_back(static_cast<mxArray*>(plhs[std::size_t(k)]));
        if (read) a.arrays.push_back(job.description);
        a.head.rawSize = gRaw.used;
    } else {
        for (void* x : plhs)
            if (x != nullptr) _mx2qv_DestroyArray(static_cast<mxArray*>(x));
        if (job.description != nullptr) _mx2qv_DestroyArray(job.description);
    }
    if (!done || gRaw.file < 0) a.head.rawSize = 0;
    return Reply(head, a);
}

}  // namespace

int main(int argc, char** argv) {
    // Dies with the host, as the real worker does.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || argc < 2 || getppid() != pid_t(std::atoll(argv[1]))) return 0;
    signal(SIGPIPE, SIG_IGN);
#ifdef KRT_READ_ASAN
    // The sanitizers' reports reach the test's standard error, as the real worker's do.
    __sanitizer_set_report_fd(reinterpret_cast<void*>(std::intptr_t(4)));
#endif
    ImageReadPrepare();
    // Ready, as the real worker says once confined.
    ReadWireHead ready;
    ready.code = kReadWorkerReady;
    if (!ReadWireSend(kHost, ready, {}, {}, -1, -1)) return 0;
    for (;;) {
        int end = -1;
        try {
            if (!Serve()) end = 0;
        } catch (...) {
            end = 1;
        }
        if (end >= 0) {
            ReleaseRaw();
            return end;
        }
    }
}

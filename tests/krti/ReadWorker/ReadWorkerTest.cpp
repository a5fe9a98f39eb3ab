// The host against a reading worker that lies (krt_lying_worker in the worker's place in a
// copy of the library's folder): every fault of a reply (its prefix, its tree, its data,
// its shared-memory files, its descriptors, its frames' description, its request number)
// ends the call with the reader's text for a file that cannot be read, on a thread of a
// 256 KB stack, the host's memory growing little, its arrays, descriptors and worker
// processes back where they were, no byte of the host's memory in anything it gives, and
// the next call read; a worker that never reads its request, stops, falls silent or sends
// half a reply holds the call no longer than its deadline; a raw block rewritten after the
// reply leaves the caller's array as it was; late replies never answer another call.
#include <FreeImage.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <chrono>
#include <thread>

#include "ReadWorkerTestSupport.h"

namespace {

struct LieCase {
    LieCase(const char* lie, ReadFixture fixture = ReadFixture::kGrey, const char* entry = "DicomReadMex", int nlhs = 1,
            std::vector<double> frames = {})
        : lie(lie), fixture(fixture), entry(entry), nlhs(nlhs), frames(std::move(frames)) {}
    const char* lie;
    ReadFixture fixture;
    const char* entry;
    int nlhs;
    std::vector<double> frames;  // 'Frames', when given
};

// The inputs of a call: the path, and 'Frames' when given.
struct LieInputs {
    zoraru::Array path, word, frames;
    std::vector<const mxArray*> list;
    LieInputs(const std::string& file, const std::vector<double>& numbers) : path(Text(file)) {
        list.push_back(path.get());
        if (!numbers.empty()) {
            word = Text("Frames");
            frames = ReadNumbers(numbers);
            list.push_back(word.get());
            list.push_back(frames.get());
        }
    }
    static zoraru::Array Text(const std::string& s) { return zoraru::MakeChar(s); }
};

std::vector<unsigned> LieFrames(const LieCase& k) {
    if (k.frames.empty()) {
        std::vector<unsigned> all(ReadFixtureSizeOf(k.fixture).frames);
        for (unsigned f = 0; f < all.size(); ++f) all[f] = f;
        return all;
    }
    std::vector<unsigned> some;
    for (double f : k.frames) some.push_back(unsigned(f) - 1);
    return some;
}

bool LieReads(const LieCase& k, const ReadCallSummary& s) {
    if (s.status != 0) return false;
    return std::string(k.entry) == "DicomInfoMex" ? s.outputs == 1 : s.wrong == 0;
}

// A call of the liar's library on a thread with a small stack, summed up there.
ReadCallSummary LieCall(const LieCase& k, const std::string& path) {
    ReadCallSummary s;
    ReadOnSmallStack([&] {
        LieInputs in(path, k.frames);
        zoraru::Result r = LiarLibrary().Call(k.entry, k.nlhs, in.list);
        s = ReadSummary(r, k.fixture, LieFrames(k));
    });
    return s;
}

// A block of the heap that holds the canary for the whole program.
const std::vector<char>& HostCanary() {
    static std::vector<char>* block = [] {
        auto* b = new std::vector<char>(std::size_t(4) << 20);
        ReadFillCanary(b->data(), b->size());
        return b;
    }();
    return *block;
}

class LyingWorkerTest : public ::testing::Test {
protected:
    // What the host holds between calls.
    struct Held {
        long arrays;
        int descriptors;
        std::size_t workers;
    };
    static Held Now() {
        return Held{zoraru_live_arrays(), ReadOpenDescriptors(), ReadWorkerChildren(getpid()).size()};
    }
    static void ExpectNoZombie(const std::string& what) {
        for (const ReadWorkerProcess& w : ReadWorkerChildren(getpid()))
            EXPECT_NE(w.state, 'Z') << what << ": worker " << w.pid << " ended and not reaped";
    }
    // An honest call of the case's file (no lie in its name): it reads.
    static void ExpectHonest(const LieCase& k, const std::string& what) {
        LieCase honest = k;
        honest.lie = "none";
        const std::string path = ReadFixtureFile(k.fixture, std::string("honest.lie-none"));
        const ReadCallSummary s = LieCall(honest, path);
        EXPECT_TRUE(LieReads(honest, s)) << what << ": the honest call after it: " << s.error << " (" << s.wrong << ")";
    }
};

// The liar's honest answers, through the wire's sender and through its own encoder, with
// the data inline and in a sealed file, read as the files hold them: the lies below start
// from these.
TEST_F(LyingWorkerTest, HonestAnswersRead) {
    (void)HostCanary();
    const LieCase cases[] = {
        {"none", ReadFixture::kGrey},
        {"own", ReadFixture::kGrey},
        {"own", ReadFixture::kGrey, "DicomReadMex", 4},
        {"data-file-sealed", ReadFixture::kGrey},
        {"own", ReadFixture::kFrames, "DicomReadMex", 1, {3, 1}},
        {"none", ReadFixture::kRle},
        {"own", ReadFixture::kRle, "DicomReadMex", 2},
        {"none", ReadFixture::kRleLarge},
        // A raw block sealed at 1 TB: the host maps what it takes of it.
        {"raw-vast", ReadFixture::kRle},
        {"none", ReadFixture::kGrey, "DicomInfoMex"},
        {"own", ReadFixture::kGrey, "DicomInfoMex"},
    };
    for (const LieCase& k : cases) {
        const std::string what = std::string(k.lie) + " " + k.entry + " " + std::to_string(int(k.fixture));
        const std::string path = ReadFixtureFile(k.fixture, std::string("file.lie-") + k.lie);
        const ReadCallSummary s = LieCall(k, path);
        EXPECT_TRUE(LieReads(k, s)) << what << ": " << s.error << " (" << s.wrong << ")";
        EXPECT_EQ(s.outputs, std::size_t(k.nlhs)) << what;
    }
}

// Each fault of a reply, one lie at a time.
TEST_F(LyingWorkerTest, EveryFaultOfAReplyIsRefused) {
    const std::vector<char>& canary = HostCanary();
    const LieCase cases[] = {
        // The prefix.
        {"magic"}, {"version"}, {"data-mode"}, {"data-claimed-large"}, {"data-file-claimed-small"},
        {"raw-mode", ReadFixture::kRle}, {"files-declared"}, {"files-undeclared"}, {"files-undeclared", ReadFixture::kRle},
        {"files-many"}, {"files-many", ReadFixture::kRle}, {"arrays-many"}, {"outcome"}, {"id"}, {"id-zero"},
        {"outputs-2e32"}, {"warnings-2e32"}, {"outputs-wrap"}, {"outputs-wrap-warning"}, {"tree-513mb"},
        {"data-513mb"}, {"raw-over"}, {"raw-over", ReadFixture::kRle}, {"raw-without-block"},
        {"failed-with-raw", ReadFixture::kRle}, {"closes"}, {"half-reply-ends"},
        // The data.
        {"data-far"}, {"data-wrap"}, {"data-past-end"}, {"data-size"}, {"data-file-unsealed"}, {"data-file-short"},
        {"data-file-shrinkable"}, {"data-file-writable"}, {"data-file-pipe"},
        // The raw block.
        {"raw-unsealed", ReadFixture::kRle}, {"raw-short", ReadFixture::kRle}, {"raw-shrinkable", ReadFixture::kRle},
        {"raw-pipe", ReadFixture::kRle}, {"raw-size-short", ReadFixture::kRle}, {"raw-size-long", ReadFixture::kRle},
        // The tree.
        {"deep-4096"}, {"deep-100000"}, {"deep-output-4096", ReadFixture::kGrey, "DicomReadMex", 2},
        {"deep-output-100000", ReadFixture::kGrey, "DicomReadMex", 2}, {"cell-2e25"}, {"struct-2e20"},
        {"struct-2e20-short"}, {"struct-same-names"}, {"tree-trailing"}, {"kind"}, {"dims-none"}, {"dims-65"},
        {"count"}, {"class"}, {"char-complex"}, {"error-number"}, {"error-none"}, {"warning-number"},
        // The frames' description.
        {"frames-columns"}, {"frames-columns", ReadFixture::kRle}, {"frames-frames"}, {"frames-frames-of-nothing"},
        {"frames-value-at"}, {"frames-value-at-zero"}, {"frames-class"}, {"frames-class-16"}, {"frames-class-char"},
        {"frames-samples"}, {"frames-nan"}, {"frames-fraction"}, {"frames-negative"}, {"frames-from-file"},
        {"frames-from-file", ReadFixture::kRle}, {"frames-entry", ReadFixture::kGrey, "DicomReadMex", 1, {1}},
        {"frames-one", ReadFixture::kFrames, "DicomReadMex", 1, {3}}, {"frames-fewer", ReadFixture::kFrames},
        {"frames-transposed", ReadFixture::kRle}, {"frames-signed", ReadFixture::kRleLarge},
        {"frames-not-double"}, {"frames-short"},
        {"frames-missing"},
        // The outputs beside the frames.
        {"output-map-shape", ReadFixture::kGrey, "DicomReadMex", 4}, {"output-map-class", ReadFixture::kGrey, "DicomReadMex", 4},
        {"output-map-complex", ReadFixture::kGrey, "DicomReadMex", 4}, {"output-alpha", ReadFixture::kGrey, "DicomReadMex", 4},
        {"output-overlays", ReadFixture::kGrey, "DicomReadMex", 4}, {"cells-many"},
        // DicomInfo's replies.
        {"id", ReadFixture::kGrey, "DicomInfoMex"}, {"outputs-wrap", ReadFixture::kGrey, "DicomInfoMex"},
        {"error-number", ReadFixture::kGrey, "DicomInfoMex"}, {"data-far", ReadFixture::kGrey, "DicomInfoMex"},
        {"deep-100000", ReadFixture::kGrey, "DicomInfoMex"},
        {"deep-output-100000", ReadFixture::kGrey, "DicomInfoMex"},
        {"struct-2e20", ReadFixture::kGrey, "DicomInfoMex"}, {"cells-many", ReadFixture::kGrey, "DicomInfoMex"},
    };
    // Each case starts where the honest call after the last one left the host: one idle
    // worker.
    ExpectHonest(cases[0], "first");
    for (const LieCase& k : cases) {
        const std::string what = std::string(k.lie) + " " + k.entry + " " + std::to_string(int(k.fixture));
        const Held before = Now();
        const std::string path = ReadFixtureFile(k.fixture, std::string("file.lie-") + k.lie);
        const long residentKB = StatusKB("VmRSS");
        ReadResetPeak();
        const ReadCallSummary s = LieCall(k, path);
        const long growthMB = (StatusKB("VmHWM") - residentKB) / 1024;
        EXPECT_EQ(s.status, 1) << what;
        EXPECT_EQ(s.error, ReadRefused(path)) << what;
        EXPECT_EQ(s.outputs, 0u) << what;
        EXPECT_FALSE(s.canary) << what << ": host bytes in what the call gave";
        // Within what the call declared: a reading's reply is its few arrays, the
        // metadata's a tree and data of 64 MB for a small file, and arrays within twice that.
        if (!KRT_FUZZ_ASAN) {
            EXPECT_LT(growthMB, std::string(k.entry) == "DicomReadMex" ? 64 : 4 * 64 + 16)
                << what << ": the host's memory grew";
        }
        const Held after = Now();
        EXPECT_EQ(after.arrays, before.arrays) << what;
        EXPECT_LE(after.workers, before.workers) << what << ": a worker left";
        ExpectNoZombie(what);
        ExpectHonest(k, what);
        const Held next = Now();
        EXPECT_EQ(next.descriptors, before.descriptors) << what << ": descriptors";
        EXPECT_EQ(next.workers, before.workers) << what << ": workers";
    }
    EXPECT_TRUE(ReadHasCanary(canary.data(), canary.size()));
}

// An image file of its own writing for the lies of ImReadMex's answers, and what reading it
// gives: H x W (x planes) samples in ZORARU's order and the colour map (empty: none).
struct LieImage {
    std::string path;
    std::vector<double> samples, map;
};

// A 64 x 48 picture (sample k of the pixel in row r, column c: (7 r + 3 c + 50 k) mod 256)
// saved by FreeImage as format with flags: grey (a grey palette), palette (of colours of its
// own), RGB, RGBA, or CMYK (kept in its stored order). Beyond 8 bits a sample (LieDeepFile):
// 4-bit indices ((r + c) mod 16) through 16 colours, 16-bit 5-6-5 pixels (word 97 r + 13 c,
// each field scaled as floor(v 255 / (2^n - 1))), RGBA of 16 bits (257 times the 8-bit
// sample, alpha 1000 + r), doubles (r - c / 4), uint32 (100000 r + c), int32 (1000 (c - r)),
// RGBA of floats (the 8-bit samples / 4, alpha r / 2) and complex doubles (r - c / 4, c + 1 / 2).
enum class LieImageKind {
    kGrey, kPalette, kRgb, kRgba, kCmyk, kFour, kSixteen, kRgba16, kDouble, kUint32, kInt32, kRgbaF, kComplex
};
LieImage LieDeepFile(LieImageKind kind, FREE_IMAGE_FORMAT format, const std::string& name) {
    const int w = 64, h = 48;
    FIBITMAP* dib = kind == LieImageKind::kFour      ? FreeImage_Allocate(w, h, 4)
                    : kind == LieImageKind::kSixteen ? FreeImage_Allocate(w, h, 16, FI16_565_RED_MASK, FI16_565_GREEN_MASK,
                                                                          FI16_565_BLUE_MASK)
                    : kind == LieImageKind::kRgba16  ? FreeImage_AllocateT(FIT_RGBA16, w, h)
                    : kind == LieImageKind::kUint32  ? FreeImage_AllocateT(FIT_UINT32, w, h)
                    : kind == LieImageKind::kInt32   ? FreeImage_AllocateT(FIT_INT32, w, h)
                    : kind == LieImageKind::kRgbaF   ? FreeImage_AllocateT(FIT_RGBAF, w, h)
                    : kind == LieImageKind::kComplex ? FreeImage_AllocateT(FIT_COMPLEX, w, h)
                                                     : FreeImage_AllocateT(FIT_DOUBLE, w, h);
    LieImage out;
    // Planes as LieValues lists them (a complex image's real parts, then its imaginary ones).
    const int planes = kind == LieImageKind::kSixteen                                      ? 3
                       : kind == LieImageKind::kRgba16 || kind == LieImageKind::kRgbaF ? 4
                       : kind == LieImageKind::kComplex                                   ? 2
                                                                                          : 1;
    out.samples.resize(std::size_t(w) * h * planes);
    const auto put = [&](int r, int c, int k, double v) { out.samples[std::size_t(k) * w * h + std::size_t(c) * h + r] = v; };
    if (kind == LieImageKind::kFour) {
        RGBQUAD* palette = FreeImage_GetPalette(dib);
        out.map.resize(16 * 3);
        for (int k = 0; k < 16; ++k) {
            palette[k].rgbRed = BYTE(15 * k), palette[k].rgbGreen = BYTE(200 - 9 * k), palette[k].rgbBlue = BYTE(k);
            out.map[k] = 15 * k, out.map[16 + k] = 200 - 9 * k, out.map[32 + k] = k;
        }
    }
    for (int r = 0; r < h; ++r) {
        BYTE* line = FreeImage_GetScanLine(dib, h - 1 - r);
        for (int c = 0; c < w; ++c) {
            switch (kind) {
                case LieImageKind::kFour: {
                    const int v = (r + c) % 16;
                    line[c / 2] = BYTE(c % 2 ? (line[c / 2] & 0xF0) | v : (line[c / 2] & 0x0F) | v << 4);
                    put(r, c, 0, v);
                    break;
                }
                case LieImageKind::kSixteen: {
                    const unsigned v = unsigned(97 * r + 13 * c) & 0xFFFF;
                    line[2 * c] = BYTE(v), line[2 * c + 1] = BYTE(v >> 8);
                    put(r, c, 0, (v >> 11) * 255 / 31);
                    put(r, c, 1, ((v >> 5) & 63) * 255 / 63);
                    put(r, c, 2, (v & 31) * 255 / 31);
                    break;
                }
                case LieImageKind::kRgba16: {
                    std::uint16_t* p = reinterpret_cast<std::uint16_t*>(line) + 4 * c;
                    for (int k = 0; k < 4; ++k) {
                        p[k] = std::uint16_t(k < 3 ? 257 * ((7 * r + 3 * c + 50 * k) % 256) : 1000 + r);
                        put(r, c, k, p[k]);
                    }
                    break;
                }
                case LieImageKind::kUint32: {
                    const std::uint32_t v = std::uint32_t(100000 * r + c);
                    std::memcpy(line + 4 * c, &v, 4);
                    put(r, c, 0, v);
                    break;
                }
                case LieImageKind::kInt32: {
                    const std::int32_t v = 1000 * (c - r);
                    std::memcpy(line + 4 * c, &v, 4);
                    put(r, c, 0, v);
                    break;
                }
                case LieImageKind::kRgbaF: {
                    float* p = reinterpret_cast<float*>(line) + 4 * c;
                    for (int k = 0; k < 4; ++k) {
                        p[k] = k < 3 ? float((7 * r + 3 * c + 50 * k) % 256) / 4 : float(r) / 2;
                        put(r, c, k, p[k]);
                    }
                    break;
                }
                case LieImageKind::kComplex: {
                    const double v[2] = {r - c / 4.0, c + 0.5};
                    std::memcpy(line + 16 * c, v, 16);
                    put(r, c, 0, v[0]);
                    put(r, c, 1, v[1]);
                    break;
                }
                default: {
                    const double v = r - c / 4.0;
                    std::memcpy(line + 8 * c, &v, 8);
                    put(r, c, 0, v);
                    break;
                }
            }
        }
    }
    out.path = ReadTestDir().File(name);
    FreeImage_Save(format, dib, out.path.c_str(), 0);
    FreeImage_Unload(dib);
    return out;
}
LieImage LieImageFile(LieImageKind kind, FREE_IMAGE_FORMAT format, int flags, const std::string& name) {
    if (kind >= LieImageKind::kFour) return LieDeepFile(kind, format, name);
    const int w = 64, h = 48;
    const int planes = kind == LieImageKind::kRgb ? 3 : kind == LieImageKind::kRgba || kind == LieImageKind::kCmyk ? 4 : 1;
    FIBITMAP* dib = FreeImage_Allocate(w, h, planes * 8);
    LieImage out;
    if (RGBQUAD* palette = FreeImage_GetPalette(dib)) {
        for (int k = 0; k < 256; ++k) {
            const bool grey = kind == LieImageKind::kGrey;
            palette[k].rgbRed = BYTE(k);
            palette[k].rgbGreen = BYTE(grey ? k : 255 - k);
            palette[k].rgbBlue = BYTE(grey ? k : k / 2);
        }
        out.map.resize(256 * 3);
        for (int k = 0; k < 256; ++k) {
            out.map[k] = palette[k].rgbRed;
            out.map[256 + k] = palette[k].rgbGreen;
            out.map[512 + k] = palette[k].rgbBlue;
        }
    }
    const auto sample = [](int r, int c, int k) { return (7 * r + 3 * c + 50 * k) % 256; };
    // FreeImage's memory order of the planes: blue, green, red (, alpha); CMYK as stored.
    const int at[4] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, FI_RGBA_ALPHA};
    for (int r = 0; r < h; ++r) {
        BYTE* line = FreeImage_GetScanLine(dib, h - 1 - r);
        for (int c = 0; c < w; ++c)
            for (int k = 0; k < planes; ++k)
                line[planes * c + (planes == 1 || kind == LieImageKind::kCmyk ? k : at[k])] = BYTE(sample(r, c, k));
    }
    out.samples.resize(std::size_t(w) * h * planes);
    for (int k = 0; k < planes; ++k)
        for (int c = 0; c < w; ++c)
            for (int r = 0; r < h; ++r) out.samples[std::size_t(k) * w * h + std::size_t(c) * h + r] = sample(r, c, k);
    out.path = ReadTestDir().File(name);
    FreeImage_Save(format, dib, out.path.c_str(), flags);
    FreeImage_Unload(dib);
    return out;
}

// The call of a lie: ImReadMex's "Image" of the file, through the multi-page handle when
// pages are given, or on the imaging component's road; its refusal.
struct ImageLieCase {
    const char* lie;
    LieImageKind kind;
    FREE_IMAGE_FORMAT format;
    int flags;
    std::vector<double> pages;
    bool wic;
};

std::vector<double> LieValues(const mxArray* a) {
    std::vector<double> v;
    if (a == nullptr || _mx2qv_IsCell(a)) return v;
    const std::size_t n = std::size_t(_mx2qv_GetM(a)) * std::size_t(_mx2qv_GetN(a));
    for (std::size_t i = 0; i < n; ++i) {
        switch (_mx2qv_GetClassID(a)) {
            case 9: v.push_back(static_cast<const std::uint8_t*>(_mx2qv_GetPr(a))[i]); break;
            case 11: v.push_back(static_cast<const std::uint16_t*>(_mx2qv_GetPr(a))[i]); break;
            case 6: v.push_back(static_cast<const double*>(_mx2qv_GetPr(a))[i]); break;
            case 7: v.push_back(static_cast<const float*>(_mx2qv_GetPr(a))[i]); break;
            case 12: v.push_back(static_cast<const std::int32_t*>(_mx2qv_GetPr(a))[i]); break;
            case 13: v.push_back(static_cast<const std::uint32_t*>(_mx2qv_GetPr(a))[i]); break;
            default: v.push_back(-1); break;
        }
    }
    if (_mx2qv_IsComplex(a) && _mx2qv_GetClassID(a) == 6)
        for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<const double*>(_mx2qv_GetPi(a))[i]);
    return v;
}

// ImReadMex of path as the case asks, on a thread with a small stack: its error, or, when
// it read, whether its image and colour map are the file's (for a page list, each page's).
std::string ImageLieCall(const ImageLieCase& k, const LieImage& file, const std::string& path) {
    std::string result;
    ReadOnSmallStack([&] {
        std::vector<zoraru::Array> in;
        in.push_back(zoraru::MakeChar("Image"));
        in.push_back(zoraru::MakeChar(path));
        if (k.wic) in.push_back(zoraru::MakeChar("WIC"));
        if (!k.pages.empty()) in.push_back(ReadNumbers(k.pages));
        std::vector<const mxArray*> list;
        for (const zoraru::Array& a : in) list.push_back(a.get());
        const zoraru::Result r = LiarLibrary().Call("ImReadMex", 2, list);
        if (!r.ok()) {
            result = r.error;
            return;
        }
        std::vector<const mxArray*> images{r.outputs[0].get()}, maps{r.outputs[1].get()};
        if (_mx2qv_IsCell(images[0])) {
            images = {_mx2qv_GetCell(r.outputs[0].get(), 0), _mx2qv_GetCell(r.outputs[0].get(), 1)};
            maps = {_mx2qv_GetCell(r.outputs[1].get(), 0), _mx2qv_GetCell(r.outputs[1].get(), 1)};
        }
        // The imaging component's road gives RGB of every picture: the grey samples thrice.
        std::vector<double> samples = file.samples;
        if (k.wic && k.kind == LieImageKind::kGrey) {
            samples.insert(samples.end(), file.samples.begin(), file.samples.end());
            samples.insert(samples.end(), file.samples.begin(), file.samples.end());
        }
        for (std::size_t i = 0; i < images.size(); ++i) {
            if (LieValues(images[i]) != samples) result += "other samples; ";
            if (LieValues(maps[i]) != (k.wic ? std::vector<double>() : file.map)) result += "another colour map; ";
        }
        if (result.empty()) result = "read";
    });
    return result;
}

// Each lie of a bitmap's description that would decide the caller's output (the 48 x 64
// grey file as RGB or uint16, its palette of 16 entries or none, an alpha added to RGB, the
// RGBA file's and the CMYK file's channel order, the pixels missing, the component's frame
// of another size; a 4-bit file's bitmap of another depth or palette length, a 16-bit BMP's,
// an RGBA of 16 bits', and a TIFF's of doubles, 32-bit integers, RGBA floats or complex
// doubles of another type of the same depth, another depth or another pitch, on the first page and through a page list) is refused with the text of a file that cannot be opened; the host's
// arrays, descriptors and workers come back, and the next honest call reads the file's own
// samples and colour map.
TEST_F(LyingWorkerTest, EveryLieOfAnImagesBitmapIsRefused) {
    FreeImage_Initialise(FALSE);
    const ImageLieCase cases[] = {
        {"image-depth", LieImageKind::kGrey, FIF_PNG, 0, {}, false},
        {"image-type", LieImageKind::kGrey, FIF_PNG, 0, {}, false},
        {"image-palette-16", LieImageKind::kGrey, FIF_PNG, 0, {}, false},
        {"image-palette-16", LieImageKind::kPalette, FIF_BMP, 0, {}, false},
        {"image-palette-none", LieImageKind::kPalette, FIF_PNG, 0, {}, false},
        {"image-palette-none", LieImageKind::kGrey, FIF_TIFF, 0, {}, false},
        {"image-alpha", LieImageKind::kRgb, FIF_PNG, 0, {}, false},
        {"image-alpha", LieImageKind::kRgb, FIF_PPMRAW, 0, {}, false},
        {"image-swap", LieImageKind::kRgba, FIF_PNG, 0, {}, false},
        {"image-swap", LieImageKind::kCmyk, FIF_TIFF, TIFF_CMYK, {}, false},
        {"image-pixels-none", LieImageKind::kRgb, FIF_PNG, 0, {}, false},
        {"image-depth", LieImageKind::kGrey, FIF_TIFF, 0, {1, 1}, false},
        {"image-type", LieImageKind::kGrey, FIF_GIF, 0, {}, false},
        {"wic-size", LieImageKind::kRgb, FIF_PNG, 0, {}, true},
        {"image-depth", LieImageKind::kFour, FIF_PNG, 0, {}, false},
        {"image-palette-256", LieImageKind::kFour, FIF_BMP, 0, {}, false},
        {"image-palette-none", LieImageKind::kFour, FIF_GIF, 0, {}, false},
        {"image-pitch", LieImageKind::kFour, FIF_TIFF, 0, {1, 1}, false},
        {"image-retype", LieImageKind::kSixteen, FIF_BMP, 0, {}, false},
        {"image-pitch", LieImageKind::kSixteen, FIF_BMP, 0, {}, false},
        {"image-retype", LieImageKind::kRgba16, FIF_PNG, 0, {}, false},
        {"image-type", LieImageKind::kRgba16, FIF_TIFF, 0, {1, 1}, false},
        {"image-retype", LieImageKind::kDouble, FIF_TIFF, 0, {}, false},
        {"image-pitch", LieImageKind::kDouble, FIF_TIFF, 0, {1, 1}, false},
        {"image-retype", LieImageKind::kUint32, FIF_TIFF, 0, {}, false},
        {"image-retype", LieImageKind::kInt32, FIF_TIFF, 0, {1, 1}, false},
        {"image-pitch", LieImageKind::kInt32, FIF_TIFF, 0, {}, false},
        {"image-retype", LieImageKind::kRgbaF, FIF_TIFF, 0, {}, false},
        {"image-depth", LieImageKind::kRgbaF, FIF_TIFF, 0, {1, 1}, false},
        {"image-retype", LieImageKind::kComplex, FIF_TIFF, 0, {}, false},
        {"image-pitch", LieImageKind::kComplex, FIF_TIFF, 0, {1, 1}, false},
    };
    int n = 0;
    for (const ImageLieCase& k : cases) {
        const std::string what = std::string(k.lie) + " " + std::to_string(n);
        const std::string ext = k.format == FIF_PNG ? ".png" : k.format == FIF_BMP ? ".bmp" : k.format == FIF_TIFF ? ".tif"
                                : k.format == FIF_GIF ? ".gif" : ".ppm";
        const LieImage file = LieImageFile(k.kind, k.format, k.flags, "picture" + std::to_string(n++) + ext);
        std::ifstream in(file.path, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string fine = ReadTestDir().Write("fine" + std::to_string(n) + ".lie-none" + ext, bytes);
        EXPECT_EQ(ImageLieCall(k, file, fine), "read") << what << ": before";
        const Held before = Now();
        const std::string path = ReadTestDir().Write("file" + std::to_string(n) + ".lie-" + k.lie + ext, bytes);
        EXPECT_EQ(ImageLieCall(k, file, path), k.wic ? "Error Message: WIC: Failed create decoder" : "Error Message: Error opening file")
            << what;
        const Held after = Now();
        EXPECT_EQ(after.arrays, before.arrays) << what;
        EXPECT_LE(after.workers, before.workers) << what << ": a worker left";
        ExpectNoZombie(what);
        EXPECT_EQ(ImageLieCall(k, file, fine), "read") << what << ": the honest call after it";
        EXPECT_EQ(Now().descriptors, before.descriptors) << what << ": descriptors";
        EXPECT_EQ(Now().workers, before.workers) << what << ": workers";
    }
}

// OpenEXR files, of one part and of two (OpenEXR's exrmultipart of FreeImage's RGB floats
// and a grey picture): the host's walk gives the first part's bitmap, FreeImage's float
// RGB of 64 x 48, and a worker that answers it as an 8-bit RGB, 16-bit grey or RGBA bitmap
// of the same size is refused as a file that cannot be opened, the host's arrays and
// workers back; the honest answer reads as single 48 x 64 x 3, before the lie and after it.
TEST_F(LyingWorkerTest, AnExrBitmapOfAnotherKindIsRefused) {
    FreeImage_Initialise(FALSE);
    FIBITMAP* rgb = FreeImage_AllocateT(FIT_RGBF, 64, 48);
    for (unsigned y = 0; y < 48; ++y) {
        FIRGBF* p = reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(rgb, y));
        for (unsigned x = 0; x < 64; ++x) p[x] = {float(x), float(y), 0.5f};
    }
    FIBITMAP* grey = FreeImage_AllocateT(FIT_FLOAT, 20, 30);
    const std::string one = ReadTestDir().File("rgb.exr"), other = ReadTestDir().File("grey.exr");
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, rgb, one.c_str(), EXR_FLOAT | EXR_ZIP));
    ASSERT_TRUE(FreeImage_Save(FIF_EXR, grey, other.c_str(), EXR_FLOAT | EXR_ZIP));
    FreeImage_Unload(rgb);
    FreeImage_Unload(grey);
    const std::string two = ReadTestDir().File("two.exr");
    const std::string combine = "exrmultipart -combine -override 1 -i " + one + " " + other + " -o " + two + " > /dev/null";
    ASSERT_EQ(std::system(combine.c_str()), 0);
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const auto call = [](const std::string& path) {
        std::string result;
        ReadOnSmallStack([&] {
            const zoraru::Array op = zoraru::MakeChar("Image"), name = zoraru::MakeChar(path);
            const zoraru::Result r = LiarLibrary().Call("ImReadMex", 2, {op.get(), name.get()});
            result = !r.ok() ? r.error
                     : _mx2qv_GetClassID(r.outputs[0].get()) == 7 && zoraru::Dims(r.outputs[0].get()) ==
                                                                         std::vector<unsigned>{48, 64, 3}
                         ? "read"
                         : "another image";
        });
        return result;
    };
    int n = 0;
    for (const std::string& file : {one, two})
        for (const char* lie : {"image-depth", "image-type", "image-alpha"}) {
            const std::string what = file + " " + lie;
            const std::vector<unsigned char> bytes = bytesOf(file);
            const std::string fine = ReadTestDir().Write("exr" + std::to_string(n) + ".lie-none.exr", bytes);
            EXPECT_EQ(call(fine), "read") << what << ": before";
            const Held before = Now();
            const std::string path = ReadTestDir().Write("exr" + std::to_string(n++) + ".lie-" + lie + ".exr", bytes);
            EXPECT_EQ(call(path), "Error Message: Error opening file") << what;
            const Held after = Now();
            EXPECT_EQ(after.arrays, before.arrays) << what;
            EXPECT_LE(after.workers, before.workers) << what << ": a worker left";
            ExpectNoZombie(what);
            EXPECT_EQ(call(fine), "read") << what << ": the honest call after it";
            EXPECT_EQ(Now().workers, before.workers) << what << ": workers";
        }
}

// A worker that answers the imaging component's frame 2^31 - 1 pixels wide, of a GIF, a
// 32-bit BMP, a 16-bit BMP of 4-4-4 bit fields and a TIFF's second page (a page list): the
// frame is held against the host's walk before anything else of it is believed, so the
// answer is refused as that of a worker that cannot be trusted ("WIC: Failed create decoder"),
// never as the file's own frame too large ("WIC: Failed to read image dimensions", after which
// the worker is kept), and the worker is ended; the host's arrays, descriptors and workers
// come back once the next honest call has read the file.
TEST_F(LyingWorkerTest, AComponentFrameOfAnotherWidthEndsItsWorker) {
    FreeImage_Initialise(FALSE);
    const auto saved = [](const LieImage& image) {
        std::ifstream in(image.path, std::ios::binary);
        return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // 16-bit bit fields, red 0xF00, green 0x0F0, blue 0x00F: 3 x 2 pixels, rows of 8 bytes.
    std::vector<unsigned char> fields = {'B', 'M'};
    const auto le = [&](std::uint32_t v, int bytes) {
        for (int k = 0; k < bytes; ++k) fields.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    le(14 + 40 + 12 + 16, 4), le(0, 4), le(14 + 40 + 12, 4);
    le(40, 4), le(3, 4), le(2, 4), le(1, 2), le(16, 2), le(3, 4), le(16, 4);
    for (int k = 0; k < 4; ++k) le(0, 4);  // resolution, colours used and important
    le(0xF00, 4), le(0x0F0, 4), le(0x00F, 4);
    for (std::uint32_t v : {0x0123u, 0x0456u, 0x0789u, 0u, 0x0ABCu, 0x0DEFu, 0x0F00u, 0u}) le(v, 2);
    // Two pages of the grey picture.
    const LieImage grey = LieImageFile(LieImageKind::kGrey, FIF_TIFF, 0, "frame-grey.tif");
    const std::string pages = ReadTestDir().File("frame-pages.tif");
    {
        FIBITMAP* page = FreeImage_Load(FIF_TIFF, grey.path.c_str(), 0);
        FIMULTIBITMAP* book = FreeImage_OpenMultiBitmap(FIF_TIFF, pages.c_str(), TRUE, FALSE, TRUE, 0);
        FreeImage_AppendPage(book, page);
        FreeImage_AppendPage(book, page);
        FreeImage_CloseMultiBitmap(book, 0);
        FreeImage_Unload(page);
    }
    const struct {
        const char* name;
        std::vector<unsigned char> bytes;
        std::vector<double> pages;
    } cases[] = {
        {"gif", saved(LieImageFile(LieImageKind::kPalette, FIF_GIF, 0, "frame-palette.gif")), {}},
        {"bmp", saved(LieImageFile(LieImageKind::kRgba, FIF_BMP, 0, "frame-rgba.bmp")), {}},
        {"bmp", fields, {}},
        {"tif", saved(LieImage{pages, {}, {}}), {2}},
    };
    int n = 0;
    for (const auto& k : cases) {
        const std::string what = std::string(k.name) + " " + std::to_string(n);
        const auto call = [&](const std::string& path) {
            std::string error;
            ReadOnSmallStack([&] {
                std::vector<zoraru::Array> in;
                in.push_back(zoraru::MakeChar("Image"));
                in.push_back(zoraru::MakeChar(path));
                if (!k.pages.empty()) in.push_back(ReadNumbers(k.pages));
                in.push_back(zoraru::MakeChar("WIC"));
                std::vector<const mxArray*> list;
                for (const zoraru::Array& a : in) list.push_back(a.get());
                const zoraru::Result r = LiarLibrary().Call("ImReadMex", 2, list);
                error = r.ok() ? "read" : r.error;
            });
            return error;
        };
        const std::string fine = ReadTestDir().Write("frame-fine" + std::to_string(n) + ".lie-none." + k.name, k.bytes);
        const std::string path =
            ReadTestDir().Write("frame" + std::to_string(n++) + ".lie-wic-width-2e31." + k.name, k.bytes);
        ASSERT_EQ(call(fine), "read") << what << ": before";
        const Held before = Now();
        EXPECT_EQ(call(path), "Error Message: WIC: Failed create decoder") << what;
        const Held after = Now();
        EXPECT_EQ(after.arrays, before.arrays) << what;
        EXPECT_EQ(after.workers + 1, before.workers) << what << ": the worker kept";
        ExpectNoZombie(what);
        EXPECT_EQ(call(fine), "read") << what << ": the honest call after it";
        EXPECT_EQ(Now().descriptors, before.descriptors) << what << ": descriptors";
        EXPECT_EQ(Now().workers, before.workers) << what << ": workers";
    }
}

// A worker that makes up the colours of a page's palette: where the host shows the decoder a
// page otherwise and gives the bitmap the palette of its own walk (a Sun raster's full colour
// map, an indexed PSD's colour mode data, the grey ramp of an 8-bit PCX without a palette),
// the caller gets the file's colours whatever the worker says; on a Sun raster read as it is
// (a map of 255 entries) the made-up colours show that the lie is told. A worker that answers
// the PCX at another depth is refused.
TEST_F(LyingWorkerTest, APaletteTheHostWalkedIsItsOwnWhateverTheWorkerSays) {
    std::vector<unsigned char> colours;  // 256 entries, planar: every red, green, blue
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k) colours.push_back(static_cast<unsigned char>(c == 0 ? k : c == 1 ? 255 - k : 3 * k));
    const auto be32 = [](std::vector<unsigned char>& b, std::uint32_t v) {
        for (int k = 3; k >= 0; --k) b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    const auto ras = [&](int entries) {
        std::vector<unsigned char> b;
        for (std::uint32_t v : {0x59A66A95u, 4u, 2u, 8u, 8u, 1u, 1u, std::uint32_t(3 * entries)}) be32(b, v);
        for (int c = 0; c < 3; ++c) b.insert(b.end(), colours.begin() + 256 * c, colours.begin() + 256 * c + entries);
        b.insert(b.end(), {0, 1, 2, 3, 4, 5, 6, 7});
        return b;
    };
    std::vector<unsigned char> psd = {'8', 'B', 'P', 'S', 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    be32(psd, 2);
    be32(psd, 4);
    psd.insert(psd.end(), {0, 8, 0, 2});
    be32(psd, 768);
    psd.insert(psd.end(), colours.begin(), colours.end());
    be32(psd, 0);
    be32(psd, 0);
    psd.insert(psd.end(), {0, 0, 0, 1, 2, 3, 4, 5, 6, 7});
    // The file's map as ZORARU gets it (n x 3, column by column), its first `entries` rows.
    const auto map = [&](int entries) {
        std::vector<double> m;
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 256; ++k) m.push_back(k < entries ? colours[std::size_t(256 * c + k)] : 255);
        return m;
    };
    const auto colourMap = [](const std::string& path) {
        const zoraru::Array op = zoraru::MakeChar("Image"), name = zoraru::MakeChar(path);
        const zoraru::Result r = LiarLibrary().Call("ImReadMex", 2, {op.get(), name.get()});
        return r.ok() ? LieValues(r.outputs[1].get()) : std::vector<double>{-1};
    };
    const std::string lie = ".lie-image-palette-entries";
    EXPECT_EQ(colourMap(ReadTestDir().Write("full" + lie + ".ras", ras(256))), map(256));
    EXPECT_EQ(colourMap(ReadTestDir().Write("indexed" + lie + ".psd", psd)), map(256));
    // 4 x 2, 8 bits in one plane, coded, no palette after the lines (fewer than 769 bytes,
    // the first index 12: FreeImage alone takes its colours from the data).
    std::vector<unsigned char> pcx(128, 0);
    for (const auto& [at, v] : {std::pair{0, 0x0A}, {1, 5}, {2, 1}, {3, 8}, {8, 3}, {10, 1}, {65, 1}, {66, 4}, {68, 1}})
        pcx[std::size_t(at)] = static_cast<unsigned char>(v);
    pcx.insert(pcx.end(), {12, 1, 2, 3, 4, 5, 6, 7});
    std::vector<double> grey;
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 256; ++k) grey.push_back(k);
    EXPECT_EQ(colourMap(ReadTestDir().Write("grey" + lie + ".pcx", pcx)), grey);
    EXPECT_EQ(colourMap(ReadTestDir().Write("grey.lie-none.pcx", pcx)), grey);
    EXPECT_EQ(colourMap(ReadTestDir().Write("grey.lie-image-depth.pcx", pcx)), std::vector<double>{-1});
    EXPECT_EQ(colourMap(ReadTestDir().Write("fewer.lie-none.ras", ras(255))), map(255));
    const std::vector<double> madeUp = colourMap(ReadTestDir().Write("fewer" + lie + ".ras", ras(255)));
    EXPECT_EQ(madeUp.size(), map(255).size());
    EXPECT_NE(madeUp, map(255));
}

// Workers that never answer: one that never reads a request larger than the socket's
// buffer ('Frames' of 30,000 numbers, sent inline), one that stops itself after reading
// it, one that falls silent, one that sends half a reply; on four threads at once, each
// call ends at its deadline with the reader's text and its worker ended.
TEST_F(LyingWorkerTest, AWorkerThatNeverAnswersHoldsTheCallNoLongerThanItsDeadline) {
    const LieCase cases[] = {
        {"never-reads", ReadFixture::kGrey, "DicomReadMex", 1, std::vector<double>(30000, 1)},
        {"stops"},
        {"silent"},
        {"half-reply"},
    };
    ExpectHonest(cases[1], "before");
    const Held before = Now();
    std::vector<std::thread> threads;
    std::vector<ReadCallSummary> got(4);
    std::vector<std::string> paths(4);
    std::vector<double> seconds(4);
    for (std::size_t k = 0; k < 4; ++k) paths[k] = ReadFixtureFile(cases[k].fixture, std::string("file.lie-") + cases[k].lie);
    for (std::size_t k = 0; k < 4; ++k)
        threads.emplace_back([&, k] {
            const auto t0 = std::chrono::steady_clock::now();
            got[k] = LieCall(cases[k], paths[k]);
            seconds[k] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        });
    for (std::thread& t : threads) t.join();
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(got[k].error, ReadRefused(paths[k])) << cases[k].lie;
        RecordProperty(std::string(cases[k].lie) + "_seconds", std::to_string(seconds[k]));
    }
    const Held after = Now();
    EXPECT_EQ(after.arrays, before.arrays);
    EXPECT_LE(after.workers, before.workers);
    ExpectNoZombie("after");
    ExpectHonest(cases[1], "after");
    EXPECT_EQ(Now().descriptors, before.descriptors);
}

// The memory of an array a mapping of this process holds, as /proc/self/maps names it.
std::string LieMappingOf(const void* p) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    while (std::getline(maps, line)) {
        std::uintptr_t from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2 && at >= from && at < to) {
            const std::size_t slash = line.find('/');
            return slash == std::string::npos ? std::string("[anonymous]") : line.substr(slash);
        }
    }
    return std::string();
}

// A raw block the worker rewrites over and over after its reply: the caller's array is
// the host's own memory, and it does not change once the call has returned.
TEST_F(LyingWorkerTest, ARawBlockRewrittenAfterTheReplyLeavesTheCallersArray) {
    const LieCase k{"raw-rewritten", ReadFixture::kRleLarge};
    const std::string path = ReadFixtureFile(k.fixture, "large.lie-raw-rewritten");
    const long live = zoraru_live_arrays();
    for (int round = 0; round < 3; ++round) {
        LieInputs in(path, {});
        zoraru::Result r = LiarLibrary().Call(k.entry, 1, in.list);
        ASSERT_TRUE(r.ok()) << r.error;
        const mxArray* a = r.outputs[0].get();
        const std::size_t bytes = std::size_t(_mx2qv_GetM(a)) * _mx2qv_GetN(a) * 2;
        const std::vector<char> first(static_cast<const char*>(_mx2qv_GetPr(a)),
                                      static_cast<const char*>(_mx2qv_GetPr(a)) + bytes);
        // The worker goes on rewriting its block for half a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(std::memcmp(first.data(), _mx2qv_GetPr(a), bytes), 0) << "the caller's array changed after the call";
        EXPECT_EQ(LieMappingOf(_mx2qv_GetPr(a)).find("/memfd:"), std::string::npos) << LieMappingOf(_mx2qv_GetPr(a));
    }
    EXPECT_EQ(zoraru_live_arrays(), live);
}

// A reply sent twice in one write: the worker is not used again, and the next call reads
// its own file. A reply kept back and sent before the next call's: that call is refused
// (the reply names another request), never answered with the other file's image, and the
// one after reads.
TEST_F(LyingWorkerTest, LateRepliesNeverAnswerAnotherCall) {
    const LieCase grey{"none", ReadFixture::kGrey}, rle{"none", ReadFixture::kRle};
    const std::string other = ReadFixtureFile(ReadFixture::kRle, "other.lie-none");
    for (const char* lie : {"twice", "stale"}) {
        const std::string path = ReadFixtureFile(ReadFixture::kGrey, std::string("late.lie-") + lie);
        ExpectHonest(grey, lie);
        const Held before = Now();
        const ReadCallSummary first = LieCall(grey, path);
        EXPECT_TRUE(LieReads(grey, first)) << lie << ": " << first.error;
        const ReadCallSummary next = LieCall(rle, other);
        if (std::string(lie) == "twice") {
            EXPECT_TRUE(LieReads(rle, next)) << lie << ": " << next.error << " (" << next.wrong << ")";
        } else {
            EXPECT_EQ(next.error, ReadRefused(other)) << lie;
        }
        const ReadCallSummary after = LieCall(rle, other);
        EXPECT_TRUE(LieReads(rle, after)) << lie << ": " << after.error;
        EXPECT_EQ(Now().arrays, before.arrays) << lie;
        EXPECT_EQ(Now().descriptors, before.descriptors) << lie;
        EXPECT_EQ(Now().workers, before.workers) << lie;
    }
}

}  // namespace

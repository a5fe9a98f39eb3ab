// Field-aware fuzz run of ImReadMex over a seed of every format and variant it reads
// (ImageSeeds.h), the file's structure left whole:
// - fields: every size field of every format (BMP file and info headers; PNM width,
//   height and maxval; PCX window, planes, bits and bytes per line; PNG IHDR, its CRC made
//   again so that the decoder meets the values, and each IDAT length; JPEG frame header of
//   every process and every scan header; TIFF width, length, bits and samples per pixel,
//   rows per strip, strip and tile offsets and byte counts, tile sizes, compression, on
//   every page; GIF logical screen, image descriptors, LZW code size and sub-block lengths;
//   JPEG 2000 SIZ and the JP2 header box; EXR data and display windows and line offsets;
//   Sun raster and PSD headers), each set to 0, 1, its largest values (signed and not),
//   one below and one above its own, values of the field's own meaning, and (widths and
//   heights) the values that make the image just under and just over 2^31 - 1 bytes of
//   pixels as FreeImage holds them;
// - geometry: each width and height pair set together to an image just under and just
//   over 2^31 - 1 bytes, and to the largest both can hold;
// - process: each JPEG frame header under every other SOF code, at its own size and just
//   under and over 2^31 - 1 bytes;
// - cut: every seed cut at each tenth of its length and one byte short.
// Each ImReadMex call on a mutant runs in a forked child (several at once) bounded to 2 s
// and to 1 GB beyond what the parent held at the fork: its address space in the plain
// build, its peak resident size under AddressSanitizer. The calls: "Image" (the format
// from the content), "Exif", "Image" with "WIC" (on the imaging component's formats: BMP,
// GIF, ICO, JPEG, PNG, TIFF); on binary PNM also "Image" and "Exif"
// with the format named ("pbm", "pgm", "ppm": content detection gives FreeImage's PBM
// code for every PNM file); on the two-page seeds pages [2] and [1 2]. Each either reads,
// or fails with an "Error Message: " error and no outputs; the host's live-array count
// comes back either way; no crash, no time-out, no growth beyond the limit. A mutant's
// calls run one after the other in one child (a fork costs more than most calls), each
// under its own time limit; after a call that ends the child, the next ones go on in a new
// child.
//
// The test takes a sample (each field at one of its values in turn, every geometry, one
// process in turn, two cuts); the long runs, by hand:
//   bin/test_mex_imagefiles_fuzz --gtest_also_run_disabled_tests --gtest_filter='*Every*'
// Environment: KRT_IMAGE_FUZZ_JOBS children at once (default 4); KRT_IMAGE_FUZZ_SEEDS keeps
// the seeds whose name holds it; KRT_IMAGE_FUZZ_SECONDS and KRT_IMAGE_FUZZ_MEMORY_MB change
// the limits; KRT_IMAGE_FUZZ_LIBRARY runs another build of the library; KRT_IMAGE_FUZZ_LOG
// names a file that gets a line per call (seed, mutator, field, value, call, outcome
// (read, refused or failed), error or failure, time, growth); KRT_IMAGE_FUZZ_BEFORE names
// such a log of an earlier run (another build of the library), and the run then lists
// every refusal that is new and every call refused then that reads now. Failing mutants
// are kept under /tmp/krt_image_fuzz/. Two builds compared: the long runs once with
//   KRT_IMAGE_FUZZ_LIBRARY=<older build>/lib/libKRTIWJX.so KRT_IMAGE_FUZZ_LOG=/tmp/old.log
// and then with
//   KRT_IMAGE_FUZZ_BEFORE=/tmp/old.log KRT_IMAGE_FUZZ_LOG=/tmp/new.log
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "ImageFiles/ImageSeeds.h"
#include "LimitedChild.h"

#if KRT_FUZZ_ASAN
// Under the sanitizers the children's address space is not bounded (the shadow memory
// alone passes any bound): the sanitizer's allocator bounds them instead, an allocation
// beyond 1 GB failing there as the bounded address space makes it fail in the plain build.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=1024"; }
#endif

namespace imagefuzz {

using imageseeds::Bytes;
using imageseeds::GetBE;
using imageseeds::GetLE;
using imageseeds::PutBE;
using imageseeds::PutLE;
using imageseeds::Seed;

// --- Fields ---

enum class Role { kWidth, kHeight, kOther };

// A value given to a field: what the log calls it, the bits written (two's complement
// for negative values), and for a decimal text field the text written.
struct Value {
    std::string label;
    uint64_t bits = 0;
    std::string text;
};

// A field of a seed: its value there, its width in bits (4, 8, 16, 32 or 64; 0 for a
// decimal text), whether it is signed, what it sizes, and how a value is written into a
// file laid out as the seed is. A width or height e is written as sign * e + offset.
struct Field {
    std::string name;
    int64_t value = 0;
    int bits = 0;
    bool isSigned = false;
    Role role = Role::kOther;
    int sign = 1;
    int64_t offset = 0;
    std::vector<std::pair<std::string, int64_t>> extra;
    std::function<void(Bytes&, const Value&)> write;

    int64_t Smallest() const { return bits == 0 ? INT64_MIN : isSigned ? -(int64_t(1) << (bits - 1)) : 0; }
    int64_t Largest() const {
        if (bits == 0 || bits == 64) return INT64_MAX;
        return isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    }
    bool Holds(int64_t v) const { return v >= Smallest() && v <= Largest(); }
    // The value written for extent e, when the field can hold it.
    bool ExtentValue(int64_t e, int64_t& v) const {
        v = sign * e + offset;
        return e > 0 && Holds(v);
    }
    // The largest extent the field can give.
    int64_t LargestExtent() const {
        const int64_t e = sign > 0 ? Largest() - offset : offset - Smallest();
        return e > 0 ? e : 0;
    }
    Value Of(const std::string& label, int64_t v) const {
        Value out{label, uint64_t(v), ""};
        if (bits > 0 && bits < 64) out.bits &= (uint64_t(1) << bits) - 1;
        if (bits == 0) out.text = std::to_string(v);
        return out;
    }
};

// A width and a height set together: the fields that give each.
struct Geometry {
    std::string name;
    std::vector<std::size_t> widths, heights;
};

// What the parsers find in a seed.
struct Layout {
    std::vector<Field> fields;
    std::vector<Geometry> geometries;
    std::size_t Add(Field f) {
        fields.push_back(std::move(f));
        return fields.size() - 1;
    }
};

int64_t SignExtend(uint64_t raw, int bits) {
    if (bits >= 64) return int64_t(raw);
    const uint64_t top = uint64_t(1) << (bits - 1);
    return int64_t((raw ^ top) - top);
}

// A binary field of `bytes` bytes at `at`; after writing, fix (when given) makes the file
// whole again (a checksum).
Field Binary(const Bytes& b, const std::string& name, std::size_t at, int bytes, bool bigEndian, bool isSigned = false,
             std::function<void(Bytes&)> fix = nullptr) {
    Field f;
    f.name = name;
    f.bits = 8 * bytes;
    f.isSigned = isSigned;
    const uint64_t raw = bigEndian ? GetBE(b, at, bytes) : GetLE(b, at, bytes);
    f.value = isSigned ? SignExtend(raw, f.bits) : int64_t(raw);
    f.write = [=](Bytes& out, const Value& v) {
        if (at + std::size_t(bytes) > out.size()) return;
        if (bigEndian)
            PutBE(out, at, v.bits, bytes);
        else
            PutLE(out, at, v.bits, bytes);
        if (fix) fix(out);
    };
    return f;
}
// The high or the low half of the byte at `at`.
Field Nibble(const Bytes& b, const std::string& name, std::size_t at, bool high) {
    Field f;
    f.name = name;
    f.bits = 4;
    f.value = high ? b[at] >> 4 : b[at] & 0x0F;
    f.write = [=](Bytes& out, const Value& v) {
        if (at < out.size())
            out[at] = uint8_t(high ? (out[at] & 0x0F) | (v.bits << 4) : (out[at] & 0xF0) | (v.bits & 0x0F));
    };
    return f;
}
Field Extent(Field f, Role role, int sign = 1, int64_t offset = 0) {
    f.role = role;
    f.sign = sign;
    f.offset = offset;
    return f;
}
Field With(Field f, std::vector<std::pair<std::string, int64_t>> extra) {
    f.extra = std::move(extra);
    return f;
}
std::vector<std::pair<std::string, int64_t>> Named(std::initializer_list<int64_t> values) {
    std::vector<std::pair<std::string, int64_t>> out;
    for (int64_t v : values) out.push_back({"", v});
    return out;
}

// --- BMP ---

void ParseBmp(const Bytes& b, Layout& l) {
    if (b.size() < 30) return;
    l.Add(Binary(b, "file size", 2, 4, false));
    l.Add(Binary(b, "data offset", 10, 4, false));
    l.Add(Binary(b, "info header size", 14, 4, false));
    std::size_t w, h;
    if (GetLE(b, 14, 4) == 12) {
        w = l.Add(Extent(Binary(b, "width", 18, 2, false), Role::kWidth));
        h = l.Add(Extent(Binary(b, "height", 20, 2, false), Role::kHeight));
        l.Add(Binary(b, "planes", 22, 2, false));
        l.Add(With(Binary(b, "bits per pixel", 24, 2, false), Named({1, 4, 8, 24})));
    } else {
        w = l.Add(Extent(Binary(b, "width", 18, 4, false, true), Role::kWidth));
        const Field height = Binary(b, "height", 22, 4, false, true);
        h = l.Add(Extent(height, Role::kHeight, height.value < 0 ? -1 : 1));
        l.Add(Binary(b, "planes", 26, 2, false));
        l.Add(With(Binary(b, "bits per pixel", 28, 2, false), Named({1, 4, 8, 16, 24, 32, 64})));
        l.Add(With(Binary(b, "compression", 30, 4, false), Named({0, 1, 2, 3, 4, 5, 6})));
        l.Add(Binary(b, "size image", 34, 4, false));
        l.Add(With(Binary(b, "colours used", 46, 4, false), Named({2, 16, 256, 257})));
    }
    l.geometries.push_back({"width and height", {w}, {h}});
}

// --- PNM ---

// Where the decimal tokens of a PNM header lie: width, height and (not for bitmaps) maxval.
std::vector<std::pair<std::size_t, std::size_t>> PnmTokens(const Bytes& b) {
    std::vector<std::pair<std::size_t, std::size_t>> tokens;
    if (b.size() < 3 || b[0] != 'P') return tokens;
    const std::size_t wanted = b[1] == '1' || b[1] == '4' ? 2 : 3;
    std::size_t at = 2;
    while (tokens.size() < wanted && at < b.size()) {
        if (b[at] == '#') {
            while (at < b.size() && b[at] != '\n') ++at;
        } else if (std::isspace(b[at])) {
            ++at;
        } else {
            const std::size_t start = at;
            while (at < b.size() && !std::isspace(b[at]) && b[at] != '#') ++at;
            tokens.push_back({start, at - start});
        }
    }
    return tokens;
}
void ParsePnm(const Bytes& b, Layout& l) {
    const auto tokens = PnmTokens(b);
    const char* const kNames[] = {"width", "height", "maxval"};
    std::size_t index[3] = {0, 0, 0};
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        Field f;
        f.name = kNames[k];
        f.bits = 0;
        f.value = std::atoll(
            std::string(b.begin() + long(tokens[k].first), b.begin() + long(tokens[k].first + tokens[k].second))
                .c_str());
        f.write = [k](Bytes& out, const Value& v) {
            const auto now = PnmTokens(out);
            if (k >= now.size()) return;
            out.erase(out.begin() + long(now[k].first), out.begin() + long(now[k].first + now[k].second));
            out.insert(out.begin() + long(now[k].first), v.text.begin(), v.text.end());
        };
        if (k < 2) f = Extent(f, k == 0 ? Role::kWidth : Role::kHeight);
        if (k == 2) f.extra = Named({255, 256, 65535, 65536});
        index[k] = l.Add(f);
    }
    if (tokens.size() >= 2) l.geometries.push_back({"width and height", {index[0]}, {index[1]}});
}

// --- PCX ---

void ParsePcx(const Bytes& b, Layout& l) {
    if (b.size() < 128) return;
    const int64_t xmin = int64_t(GetLE(b, 4, 2)), ymin = int64_t(GetLE(b, 6, 2)), xmax = int64_t(GetLE(b, 8, 2)),
                  ymax = int64_t(GetLE(b, 10, 2));
    l.Add(With(Binary(b, "bits per pixel", 3, 1, false), Named({1, 2, 4, 8, 24})));
    l.Add(Extent(Binary(b, "xmin", 4, 2, false), Role::kWidth, -1, xmax + 1));
    l.Add(Extent(Binary(b, "ymin", 6, 2, false), Role::kHeight, -1, ymax + 1));
    const std::size_t w = l.Add(Extent(Binary(b, "xmax", 8, 2, false), Role::kWidth, 1, xmin - 1));
    const std::size_t h = l.Add(Extent(Binary(b, "ymax", 10, 2, false), Role::kHeight, 1, ymin - 1));
    l.Add(With(Binary(b, "planes", 65, 1, false), Named({3, 4})));
    l.Add(Binary(b, "bytes per line", 66, 2, false));
    l.geometries.push_back({"xmax and ymax", {w}, {h}});
}

// --- PNG ---

uint32_t Crc32(const unsigned char* p, std::size_t n) {
    static const std::vector<uint32_t> table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t k = 0; k < 256; ++k) {
            uint32_t c = k;
            for (int i = 0; i < 8; ++i) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[k] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void ParsePng(const Bytes& b, Layout& l) {
    if (b.size() < 33 || std::memcmp(&b[12], "IHDR", 4) != 0) return;
    const auto crc = [](Bytes& out) { PutBE(out, 29, Crc32(&out[12], 17), 4); };
    l.Add(Binary(b, "IHDR length", 8, 4, true));
    const std::size_t w = l.Add(Extent(Binary(b, "IHDR width", 16, 4, true, false, crc), Role::kWidth));
    const std::size_t h = l.Add(Extent(Binary(b, "IHDR height", 20, 4, true, false, crc), Role::kHeight));
    l.Add(With(Binary(b, "IHDR bit depth", 24, 1, true, false, crc), Named({1, 2, 4, 8, 16})));
    l.Add(With(Binary(b, "IHDR colour type", 25, 1, true, false, crc), Named({0, 2, 3, 4, 6})));
    l.Add(Binary(b, "IHDR interlace method", 28, 1, true, false, crc));
    l.geometries.push_back({"IHDR width and height", {w}, {h}});
    int idat = 0;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::size_t length = GetBE(b, at, 4);
        if (std::memcmp(&b[at + 4], "IDAT", 4) == 0)
            l.Add(Binary(b, "IDAT " + std::to_string(++idat) + " length", at, 4, true));
        if (std::memcmp(&b[at + 4], "IEND", 4) == 0) break;
        at += 12 + length;
    }
}

// --- JPEG ---

bool IsSof(unsigned m) { return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC; }

// Every frame header (precision, size, components and their sampling factors) and every
// scan header (components, spectral selection, successive approximation), and where the
// frame header lies.
void ParseJpeg(const Bytes& b, Layout& l, std::size_t* sofAt = nullptr) {
    int scan = 0;
    for (std::size_t at = 2; at + 4 <= b.size();) {
        if (b[at] != 0xFF) break;
        const unsigned m = b[at + 1];
        if (m == 0xFF) {
            ++at;
            continue;
        }
        if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7)) {
            at += 2;
            continue;
        }
        if (m == 0xD9) break;
        const std::size_t length = GetBE(b, at + 2, 2), s = at + 4, end = std::min(b.size(), at + 2 + length);
        if (IsSof(m) && s + 6 <= end) {
            if (sofAt != nullptr) *sofAt = at;
            const std::string n = "SOF" + std::to_string(m - 0xC0) + " ";
            l.Add(Binary(b, n + "length", at + 2, 2, true));
            l.Add(With(Binary(b, n + "precision", s, 1, true), Named({2, 8, 12, 16})));
            const std::size_t h = l.Add(Extent(Binary(b, n + "height", s + 1, 2, true), Role::kHeight));
            const std::size_t w = l.Add(Extent(Binary(b, n + "width", s + 3, 2, true), Role::kWidth));
            l.Add(With(Binary(b, n + "component count", s + 5, 1, true), Named({1, 3, 4})));
            for (std::size_t c = 0; s + 6 + 3 * c + 3 <= end; ++c) {
                const std::string component = n + "component " + std::to_string(c + 1) + " ";
                l.Add(With(Nibble(b, component + "horizontal sampling", s + 7 + 3 * c, true), Named({2, 3, 4})));
                l.Add(With(Nibble(b, component + "vertical sampling", s + 7 + 3 * c, false), Named({2, 3, 4})));
            }
            l.geometries.push_back({n + "width and height", {w}, {h}});
        }
        if (m == 0xDA && s + 1 <= end) {
            const std::string n = "SOS " + std::to_string(++scan) + " ";
            l.Add(Binary(b, n + "length", at + 2, 2, true));
            l.Add(With(Binary(b, n + "component count", s, 1, true), Named({1, 3, 4})));
            const std::size_t count = b[s];
            for (std::size_t c = 0; c < count && s + 3 + 2 * c <= end; ++c)
                l.Add(Binary(b, n + "component " + std::to_string(c + 1) + " id", s + 1 + 2 * c, 1, true));
            const std::size_t after = s + 1 + 2 * count;
            if (after + 3 <= end) {
                l.Add(With(Binary(b, n + "spectral start", after, 1, true), Named({63, 64})));
                l.Add(With(Binary(b, n + "spectral end", after + 1, 1, true), Named({63, 64})));
                l.Add(Nibble(b, n + "approximation high", after + 2, true));
                l.Add(Nibble(b, n + "approximation low", after + 2, false));
            }
            // The entropy-coded data, up to the next marker.
            at += 2 + length;
            while (at + 1 < b.size() && !(b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7)))
                ++at;
            continue;
        }
        at += 2 + length;
    }
}

// --- TIFF ---

void ParseTiff(const Bytes& b, Layout& l) {
    if (b.size() < 8) return;
    const bool be = b[0] == 'M';
    const auto get = [&](const Bytes& in, std::size_t at, int n) { return be ? GetBE(in, at, n) : GetLE(in, at, n); };
    const auto put = [be](Bytes& out, std::size_t at, uint64_t v, int n) {
        if (at + std::size_t(n) > out.size()) return;
        if (be)
            PutBE(out, at, v, n);
        else
            PutLE(out, at, v, n);
    };
    static const std::map<unsigned, std::pair<std::string, std::vector<int64_t>>> kTags = {
        {256, {"width", {}}},
        {257, {"length", {}}},
        {258, {"bits per sample", {1, 8, 16, 32, 64}}},
        {259, {"compression", {1, 5, 7, 8, 32773, 32946}}},
        {273, {"strip offsets", {}}},
        {277, {"samples per pixel", {1, 3, 4, 5}}},
        {278, {"rows per strip", {}}},
        {279, {"strip byte counts", {}}},
        {322, {"tile width", {16, 4096}}},
        {323, {"tile length", {16, 4096}}},
        {324, {"tile offsets", {}}},
        {325, {"tile byte counts", {}}}};
    std::size_t ifd = get(b, 4, 4);
    for (int page = 1; page <= 4 && ifd != 0 && ifd + 2 <= b.size(); ++page) {
        const std::string p = page == 1 ? "" : "page " + std::to_string(page) + " ";
        const std::size_t n = get(b, ifd, 2);
        std::size_t w = SIZE_MAX, h = SIZE_MAX;
        for (std::size_t e = 0; e < n && ifd + 2 + 12 * (e + 1) <= b.size(); ++e) {
            const std::size_t entry = ifd + 2 + 12 * e;
            const auto known = kTags.find(unsigned(get(b, entry, 2)));
            const unsigned type = unsigned(get(b, entry + 2, 2));
            const uint64_t count = get(b, entry + 4, 4);
            const int size = type == 3 ? 2 : type == 4 ? 4 : 0;
            if (known == kTags.end() || size == 0 || count == 0) continue;
            const std::string name = p + known->second.first;
            if (count == 1) {
                // One value, held in the entry: a SHORT is written as a LONG when the value
                // does not fit.
                Field f;
                f.name = name;
                f.bits = 32;
                f.value = int64_t(get(b, entry + 8, size));
                for (int64_t v : known->second.second) f.extra.push_back({"", v});
                if (type == 3) f.extra.push_back({"largest SHORT", 0xFFFF});
                f.write = [=](Bytes& out, const Value& v) {
                    if (type == 3 && v.bits > 0xFFFF) {
                        put(out, entry + 2, 4, 2);
                        put(out, entry + 8, v.bits, 4);
                    } else {
                        put(out, entry + 8, v.bits, size);
                    }
                };
                const unsigned tag = known->first;
                if (tag == 256) f = Extent(f, Role::kWidth);
                if (tag == 257) f = Extent(f, Role::kHeight);
                const std::size_t index = l.Add(f);
                if (tag == 256) w = index;
                if (tag == 257) h = index;
                continue;
            }
            // Several values, in the entry or where it points: the first, the last and all.
            const std::size_t at = count * uint64_t(size) <= 4 ? entry + 8 : get(b, entry + 8, 4);
            if (at + count * uint64_t(size) > b.size()) continue;
            for (const std::string which : {"first", "last", "every"}) {
                Field f;
                f.name = name + " (" + which + ")";
                f.bits = 8 * size;
                const std::size_t first = which == "last" ? std::size_t(count - 1) : 0;
                const std::size_t last = which == "first" ? 0 : std::size_t(count - 1);
                f.value = int64_t(get(b, at + size * first, size));
                for (int64_t v : known->second.second) f.extra.push_back({"", v});
                f.write = [=](Bytes& out, const Value& v) {
                    for (std::size_t k = first; k <= last; ++k) put(out, at + size * k, v.bits, size);
                };
                l.Add(f);
            }
        }
        if (w != SIZE_MAX && h != SIZE_MAX) l.geometries.push_back({p + "width and length", {w}, {h}});
        const std::size_t next = ifd + 2 + 12 * n;
        if (next + 4 > b.size()) break;
        Field f;
        f.name = p + "next IFD offset";
        f.bits = 32;
        f.value = int64_t(get(b, next, 4));
        f.write = [=](Bytes& out, const Value& v) { put(out, next, v.bits, 4); };
        l.Add(f);
        ifd = get(b, next, 4);
    }
}

// --- GIF ---

void ParseGif(const Bytes& b, Layout& l) {
    if (b.size() < 13) return;
    const std::size_t sw = l.Add(Extent(Binary(b, "screen width", 6, 2, false), Role::kWidth));
    const std::size_t sh = l.Add(Extent(Binary(b, "screen height", 8, 2, false), Role::kHeight));
    l.Add(Binary(b, "screen flags", 10, 1, false));
    l.geometries.push_back({"screen width and height", {sw}, {sh}});
    int image = 0;
    for (std::size_t at = imageseeds::GifBlocks(b); at < b.size();) {
        if (b[at] == 0x21) {
            at += 2;
            while (at < b.size() && b[at] != 0) at += 1 + b[at];
            ++at;
            continue;
        }
        if (b[at] != 0x2C || at + 10 > b.size()) break;
        const std::string n = "image " + std::to_string(++image) + " ";
        l.Add(Binary(b, n + "left", at + 1, 2, false));
        l.Add(Binary(b, n + "top", at + 3, 2, false));
        const std::size_t w = l.Add(Extent(Binary(b, n + "width", at + 5, 2, false), Role::kWidth));
        const std::size_t h = l.Add(Extent(Binary(b, n + "height", at + 7, 2, false), Role::kHeight));
        l.Add(With(Binary(b, n + "flags", at + 9, 1, false), Named({0x40, 0x80, 0x87})));
        l.geometries.push_back({n + "width and height", {w}, {h}});
        if (image == 1) l.geometries.push_back({"screen and image 1 width and height", {sw, w}, {sh, h}});
        const unsigned flags = b[at + 9];
        at += 10 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
        if (at >= b.size()) break;
        l.Add(With(Binary(b, n + "LZW minimum code size", at, 1, false), Named({2, 8, 11, 12, 13})));
        ++at;
        std::size_t first = 0, last = 0;
        while (at < b.size() && b[at] != 0) {
            if (first == 0) first = at;
            last = at;
            at += 1 + b[at];
        }
        if (first != 0) l.Add(Binary(b, n + "first sub-block length", first, 1, false));
        if (last != first) l.Add(Binary(b, n + "last sub-block length", last, 1, false));
        if (at < b.size()) l.Add(Binary(b, n + "sub-block terminator", at, 1, false));
        ++at;
    }
}

// --- JPEG 2000 ---

// The SIZ segment of the codestream at cs: image and tile sizes and offsets, components;
// the indices of Xsiz and Ysiz.
std::pair<std::size_t, std::size_t> ParseSiz(const Bytes& b, std::size_t cs, Layout& l) {
    const std::size_t s = cs + 2;
    if (s + 41 > b.size() || GetBE(b, cs, 2) != 0xFF4F || GetBE(b, s, 2) != 0xFF51) return {SIZE_MAX, SIZE_MAX};
    const int64_t xsiz = int64_t(GetBE(b, s + 6, 4)), ysiz = int64_t(GetBE(b, s + 10, 4)),
                  xo = int64_t(GetBE(b, s + 14, 4)), yo = int64_t(GetBE(b, s + 18, 4));
    l.Add(Binary(b, "SIZ length", s + 2, 2, true));
    l.Add(Binary(b, "SIZ capabilities", s + 4, 2, true));
    const std::size_t w = l.Add(Extent(Binary(b, "SIZ Xsiz", s + 6, 4, true), Role::kWidth, 1, xo));
    const std::size_t h = l.Add(Extent(Binary(b, "SIZ Ysiz", s + 10, 4, true), Role::kHeight, 1, yo));
    l.Add(Extent(Binary(b, "SIZ XOsiz", s + 14, 4, true), Role::kWidth, -1, xsiz));
    l.Add(Extent(Binary(b, "SIZ YOsiz", s + 18, 4, true), Role::kHeight, -1, ysiz));
    l.Add(With(Binary(b, "SIZ XTsiz", s + 22, 4, true), Named({16, 63})));
    l.Add(With(Binary(b, "SIZ YTsiz", s + 26, 4, true), Named({16, 47})));
    l.Add(Binary(b, "SIZ XTOsiz", s + 30, 4, true));
    l.Add(Binary(b, "SIZ YTOsiz", s + 34, 4, true));
    l.Add(With(Binary(b, "SIZ Csiz", s + 38, 2, true), Named({3, 4, 16384})));
    const std::size_t components = GetBE(b, s + 38, 2);
    for (std::size_t c = 0; c < components && s + 43 + 3 * c <= b.size(); ++c) {
        const std::string n = "SIZ component " + std::to_string(c + 1) + " ";
        l.Add(With(Binary(b, n + "Ssiz", s + 40 + 3 * c, 1, true), Named({0x0F, 0x8F, 0x25, 0x26})));
        l.Add(Binary(b, n + "XRsiz", s + 41 + 3 * c, 1, true));
        l.Add(Binary(b, n + "YRsiz", s + 42 + 3 * c, 1, true));
    }
    l.geometries.push_back({"SIZ Xsiz and Ysiz", {w}, {h}});
    return {w, h};
}

void ParseJ2k(const Bytes& b, Layout& l) { ParseSiz(b, 0, l); }

// JP2: the image header box (height, width, components, bits) and the codestream box's
// length, and the codestream's SIZ.
void ParseJp2(const Bytes& b, Layout& l) {
    std::size_t iw = SIZE_MAX, ih = SIZE_MAX;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        const uint64_t length = GetBE(b, at, 4);
        const std::string type(b.begin() + long(at + 4), b.begin() + long(at + 8));
        if (type == "jp2h") {
            for (std::size_t in = at + 8; in + 8 <= std::min<std::size_t>(b.size(), at + length);) {
                const uint64_t inner = GetBE(b, in, 4);
                if (std::memcmp(&b[in + 4], "ihdr", 4) == 0 && in + 22 <= b.size()) {
                    ih = l.Add(Extent(Binary(b, "ihdr height", in + 8, 4, true), Role::kHeight));
                    iw = l.Add(Extent(Binary(b, "ihdr width", in + 12, 4, true), Role::kWidth));
                    l.Add(Binary(b, "ihdr component count", in + 16, 2, true));
                    l.Add(Binary(b, "ihdr bits per component", in + 18, 1, true));
                }
                if (inner < 8) break;
                in += inner;
            }
        }
        if (type == "jp2c") {
            l.Add(Binary(b, "jp2c box length", at, 4, true));
            const auto [w, h] = ParseSiz(b, at + 8, l);
            if (w != SIZE_MAX && iw != SIZE_MAX)
                l.geometries.push_back({"SIZ and ihdr width and height", {w, iw}, {h, ih}});
            break;
        }
        if (length < 8) break;
        at += length;
    }
}

// --- EXR ---

void ParseExr(const Bytes& b, Layout& l) {
    if (b.size() < 8) return;
    std::map<std::string, std::pair<std::size_t, std::size_t>> windows;  // xMax and yMax of each
    int compression = 0;
    int64_t lines = 0;
    std::size_t at = 8;
    while (at < b.size() && b[at] != 0) {
        const std::string name(reinterpret_cast<const char*>(&b[at]));
        at += name.size() + 1;
        if (at >= b.size()) return;
        const std::string type(reinterpret_cast<const char*>(&b[at]));
        at += type.size() + 1;
        if (at + 4 > b.size()) return;
        const std::size_t size = GetLE(b, at, 4), v = at + 4;
        if (v + size > b.size()) return;
        if ((name == "dataWindow" || name == "displayWindow") && type == "box2i" && size == 16) {
            const int64_t xMin = SignExtend(GetLE(b, v, 4), 32), yMin = SignExtend(GetLE(b, v + 4, 4), 32),
                          xMax = SignExtend(GetLE(b, v + 8, 4), 32), yMax = SignExtend(GetLE(b, v + 12, 4), 32);
            const std::string n = name + " ";
            l.Add(Extent(Binary(b, n + "xMin", v, 4, false, true), Role::kWidth, -1, xMax + 1));
            l.Add(Extent(Binary(b, n + "yMin", v + 4, 4, false, true), Role::kHeight, -1, yMax + 1));
            const std::size_t w =
                l.Add(Extent(Binary(b, n + "xMax", v + 8, 4, false, true), Role::kWidth, 1, xMin - 1));
            const std::size_t h =
                l.Add(Extent(Binary(b, n + "yMax", v + 12, 4, false, true), Role::kHeight, 1, yMin - 1));
            windows[name] = {w, h};
            l.geometries.push_back({n + "xMax and yMax", {w}, {h}});
            if (name == "dataWindow") lines = yMax - yMin + 1;
        }
        if (name == "compression" && size == 1) compression = b[v];
        at = v + size;
    }
    if (windows.size() == 2)
        l.geometries.push_back({"both windows xMax and yMax",
                                {windows["dataWindow"].first, windows["displayWindow"].first},
                                {windows["dataWindow"].second, windows["displayWindow"].second}});
    // The line offset table after the header's end: a chunk of 1, 16 or 32 lines.
    static const int kLinesPerChunk[] = {1, 1, 1, 16, 32, 16, 32, 32, 256, 256};
    const int64_t perChunk = compression >= 0 && compression < 10 ? kLinesPerChunk[compression] : 1;
    const std::size_t table = at + 1;
    const int64_t chunks = (lines + perChunk - 1) / perChunk;
    if (chunks > 0 && table + 8 * std::size_t(chunks) <= b.size()) {
        l.Add(Binary(b, "line offset table first", table, 8, false));
        if (chunks > 1) l.Add(Binary(b, "line offset table last", table + 8 * std::size_t(chunks - 1), 8, false));
    }
}

// --- Sun raster ---

void ParseRas(const Bytes& b, Layout& l) {
    if (b.size() < 32) return;
    const std::size_t w = l.Add(Extent(Binary(b, "width", 4, 4, true), Role::kWidth));
    const std::size_t h = l.Add(Extent(Binary(b, "height", 8, 4, true), Role::kHeight));
    l.Add(With(Binary(b, "depth", 12, 4, true), Named({1, 8, 24, 32})));
    l.Add(Binary(b, "length", 16, 4, true));
    l.Add(With(Binary(b, "type", 20, 4, true), Named({2, 3, 4, 5})));
    l.Add(With(Binary(b, "map type", 24, 4, true), Named({2})));
    l.Add(With(Binary(b, "map length", 28, 4, true), Named({3, 6, 768, 769})));
    l.geometries.push_back({"width and height", {w}, {h}});
}

// --- PSD ---

void ParsePsd(const Bytes& b, Layout& l) {
    if (b.size() < 30) return;
    l.Add(With(Binary(b, "channels", 12, 2, true), Named({3, 4, 56})));
    const std::size_t h = l.Add(Extent(Binary(b, "height", 14, 4, true), Role::kHeight));
    const std::size_t w = l.Add(Extent(Binary(b, "width", 18, 4, true), Role::kWidth));
    l.Add(With(Binary(b, "depth", 22, 2, true), Named({1, 8, 16, 32})));
    l.Add(With(Binary(b, "mode", 24, 2, true), Named({0, 1, 2, 3, 4, 7, 8, 9})));
    l.geometries.push_back({"width and height", {w}, {h}});
    std::size_t at = 26;
    for (const char* section : {"colour mode data length", "image resources length", "layer and mask length"}) {
        if (at + 4 > b.size()) return;
        l.Add(Binary(b, section, at, 4, true));
        at += 4 + GetBE(b, at, 4);
    }
    if (at + 2 > b.size()) return;
    l.Add(With(Binary(b, "compression", at, 2, true), Named({0, 1, 2, 3})));
    if (GetBE(b, at, 2) == 1) {
        const std::size_t rows = GetBE(b, 14, 4) * GetBE(b, 12, 2);
        l.Add(Binary(b, "row byte count (first)", at + 2, 2, true));
        if (at + 2 * rows + 2 <= b.size()) l.Add(Binary(b, "row byte count (last)", at + 2 * rows, 2, true));
    }
}

Layout LayoutOf(const Seed& s, std::size_t* sofAt = nullptr) {
    Layout l;
    const std::string& e = s.extension;
    if (e == "bmp") ParseBmp(s.bytes, l);
    if (e == "pbm" || e == "pgm" || e == "ppm") ParsePnm(s.bytes, l);
    if (e == "pcx") ParsePcx(s.bytes, l);
    if (e == "png") ParsePng(s.bytes, l);
    if (e == "jpg") ParseJpeg(s.bytes, l, sofAt);
    if (e == "tif") ParseTiff(s.bytes, l);
    if (e == "gif") ParseGif(s.bytes, l);
    if (e == "j2k") ParseJ2k(s.bytes, l);
    if (e == "jp2") ParseJp2(s.bytes, l);
    if (e == "exr") ParseExr(s.bytes, l);
    if (e == "ras") ParseRas(s.bytes, l);
    if (e == "psd") ParsePsd(s.bytes, l);
    return l;
}

// --- Mutants ---

struct Mutant {
    std::string mutator, field, value;
    Bytes bytes;
};

// The picture as FreeImage holds the seed: width, height and bits a pixel.
struct Picture {
    int64_t width = 0, height = 0, bpp = 0;
    // The extent that, with `other` for the other one, makes the image just hold 2^31 - 1
    // bytes (floor); one more passes it.
    int64_t Under(int64_t other) const {
        return other > 0 && bpp > 0 ? int64_t(8.0 * INT_MAX / (double(other) * bpp)) : 0;
    }
};

// The values a field is given, its own value left out and each written form once.
std::vector<Value> ValuesOf(const Field& f, const Picture& picture) {
    std::vector<Value> all = {f.Of("0", 0), f.Of("1", 1)};
    if (f.bits == 0) {
        all.push_back(f.Of("largest int", INT_MAX));
        all.push_back(f.Of("largest unsigned", int64_t(UINT_MAX)));
        all.push_back(f.Of("negative", -1));
        all.push_back({"past 64 bits", 0, "99999999999999999999"});
    } else if (f.bits == 4) {
        all.push_back(f.Of("largest", 15));
    } else {
        all.push_back(f.Of("largest", -1));
        all.push_back(f.Of("largest signed", int64_t((uint64_t(1) << (f.bits - 1)) - 1)));
        all.push_back(f.Of("top bit", int64_t(uint64_t(1) << (f.bits - 1))));
    }
    all.push_back(f.Of("own - 1", f.value - 1));
    all.push_back(f.Of("own + 1", f.value + 1));
    for (const auto& [label, v] : f.extra) all.push_back(f.Of(label, v));
    if (f.role != Role::kOther) {
        const int64_t e = picture.Under(f.role == Role::kWidth ? picture.height : picture.width);
        int64_t v;
        if (f.ExtentValue(e, v)) all.push_back(f.Of("image just under 2^31-1 bytes", v));
        if (f.ExtentValue(e + 1, v)) all.push_back(f.Of("image just over 2^31-1 bytes", v));
    }
    const Value own = f.Of("", f.value);
    std::set<std::string> seen = {f.bits == 0 ? own.text : std::to_string(own.bits)};
    std::vector<Value> out;
    for (Value& v : all) {
        if (f.bits == 0 && v.text.empty()) v.text = std::to_string(int64_t(v.bits));
        const std::string key = f.bits == 0 ? v.text : std::to_string(v.bits);
        if (!seen.insert(key).second) continue;
        const std::string shown = f.bits == 0  ? v.text
                                  : f.isSigned ? std::to_string(SignExtend(v.bits, f.bits))
                                               : std::to_string(v.bits);
        v.label = shown + (v.label.empty() ? "" : " (" + v.label + ")");
        out.push_back(v);
    }
    return out;
}

// The (width, height) pairs of a geometry: just under and just over 2^31 - 1 bytes, and the
// largest all its fields can hold.
std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> GeometryValues(const Layout& l, const Geometry& g,
                                                                                const Picture& picture) {
    int64_t maxW = INT64_MAX, maxH = INT64_MAX;
    for (std::size_t i : g.widths) maxW = std::min(maxW, l.fields[i].LargestExtent());
    for (std::size_t i : g.heights) maxH = std::min(maxH, l.fields[i].LargestExtent());
    std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> out;
    const int64_t side = int64_t(std::ceil(std::sqrt(8.0 * INT_MAX / double(picture.bpp))));
    const int64_t w = std::min(maxW, side), under = picture.Under(w);
    if (w > 0 && under > 0 && under + 1 <= maxH) {
        out.push_back({"just under 2^31-1 bytes", {w, under}});
        out.push_back({"just over 2^31-1 bytes", {w, under + 1}});
    }
    if (maxW < INT64_MAX && maxH < INT64_MAX && maxW > 0 && maxH > 0) out.push_back({"largest", {maxW, maxH}});
    return out;
}

// Writes a width and a height through the fields of a geometry; false when a field cannot
// hold them.
bool WriteGeometry(const Layout& l, const Geometry& g, int64_t w, int64_t h, Bytes& bytes) {
    for (const auto& [indices, e] : {std::pair{&g.widths, w}, std::pair{&g.heights, h}})
        for (std::size_t i : *indices) {
            const Field& f = l.fields[i];
            int64_t v;
            if (!f.ExtentValue(e, v)) return false;
            f.write(bytes, f.Of("", v));
        }
    return true;
}

// How much of the run to make: everything, or a sample: each field at one of its values,
// taken in turn from field to field starting at `start` (so that seeds of one format give
// a field different values), every geometry, one process in turn, cuts at half the length
// and one byte short.
struct Scope {
    bool everything = true;
    std::size_t start = 0;
    bool Takes(std::size_t k, std::size_t count, std::size_t turn) const {
        return everything || k == (start + turn) % count;
    }
};

std::size_t StartOf(const std::string& name) {
    std::size_t start = 0;
    for (char c : name) start = start * 31 + static_cast<unsigned char>(c);
    return start % 1009;
}

std::vector<Mutant> FieldMutants(const Seed& s, const Picture& picture, const Scope& scope) {
    std::vector<Mutant> out;
    std::size_t sofAt = SIZE_MAX;
    const Layout l = LayoutOf(s, &sofAt);
    std::size_t turn = 0;
    for (const Field& f : l.fields) {
        const std::vector<Value> values = ValuesOf(f, picture);
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (!scope.Takes(k, values.size(), turn)) continue;
            Bytes b = s.bytes;
            f.write(b, values[k]);
            out.push_back({"field", f.name, values[k].label, std::move(b)});
        }
        ++turn;
    }
    for (const Geometry& g : l.geometries)
        for (const auto& [label, size] : GeometryValues(l, g, picture)) {
            Bytes b = s.bytes;
            if (WriteGeometry(l, g, size.first, size.second, b))
                out.push_back({"geometry", g.name,
                               std::to_string(size.first) + " x " + std::to_string(size.second) + " (" + label + ")",
                               std::move(b)});
        }
    // Every JPEG process: the frame header's marker under each other SOF code, at the seed's
    // size and at the geometry's sizes around 2^31 - 1 bytes.
    if (sofAt != SIZE_MAX) {
        const Geometry* frame = nullptr;
        for (const Geometry& g : l.geometries)
            if (g.name.rfind("SOF", 0) == 0) frame = &g;
        std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> sizes = {{"own size", {0, 0}}};
        if (frame != nullptr)
            for (const auto& v : GeometryValues(l, *frame, picture))
                if (v.first != "largest") sizes.push_back(v);
        std::size_t k = 0, count = 0;
        for (unsigned code = 0xC0; code <= 0xCF; ++code)
            count += IsSof(code) && code != s.bytes[sofAt + 1] ? sizes.size() : 0;
        for (unsigned code = 0xC0; code <= 0xCF; ++code) {
            if (!IsSof(code) || code == s.bytes[sofAt + 1]) continue;
            for (const auto& [label, size] : sizes) {
                if (!scope.Takes(k++, count, turn)) continue;
                Bytes b = s.bytes;
                b[sofAt + 1] = uint8_t(code);
                if (size.first > 0 && !WriteGeometry(l, *frame, size.first, size.second, b)) continue;
                const std::string shown = size.first > 0 ? std::to_string(size.first) + " x " +
                                                               std::to_string(size.second) + " (" + label + ")"
                                                         : label;
                out.push_back({"process", "SOF marker as SOF" + std::to_string(code - 0xC0), shown, std::move(b)});
            }
        }
    }
    return out;
}

std::vector<Mutant> CutMutants(const Seed& s, const Scope& scope) {
    std::vector<Mutant> out;
    for (std::size_t tenth = 0; tenth < 10; ++tenth) {
        if (!scope.everything && tenth != 5) continue;
        const std::size_t n = s.bytes.size() * tenth / 10;
        out.push_back({"cut", "at " + std::to_string(tenth) + " tenths", std::to_string(n) + " bytes kept",
                       Bytes(s.bytes.begin(), s.bytes.begin() + long(n))});
    }
    out.push_back({"cut", "one byte short", std::to_string(s.bytes.size() - 1) + " bytes kept",
                   Bytes(s.bytes.begin(), s.bytes.end() - 1)});
    return out;
}

// --- Calls ---

struct CallSpec {
    std::string label, op, format;
    std::vector<double> pages;
    bool wic = false;
};

std::vector<CallSpec> CallsOf(const Seed& s) {
    std::vector<CallSpec> calls = {{"Image", "Image", "", {}, false}, {"Exif", "Exif", "", {}, false}};
    if (!s.named.empty()) {
        calls.push_back({"Image " + s.named, "Image", s.named, {}, false});
        calls.push_back({"Exif " + s.named, "Exif", s.named, {}, false});
    }
    // The "WIC" road on the formats the imaging component decodes (it refuses the others).
    for (const char* e : {"bmp", "gif", "ico", "jpg", "png", "tif"})
        if (s.extension == e) calls.push_back({"Image WIC", "Image", "", {}, true});
    if (s.twoPages) {
        calls.push_back({"Image [2]", "Image", "", {2}, false});
        calls.push_back({"Image [1 2]", "Image", "", {1, 2}, false});
    }
    return calls;
}

void Note(int fd, const std::string& text) {
    const std::string line = text + "\n";
    if (write(fd, line.data(), line.size()) < 0) return;
}

// One call in the child, its contract checked. The note pipe gets "+k" before it (the
// stage the time limit counts from), "=k error" after a refusal, "!k term" for each term
// of the contract it broke, and "#k read broken peak stderr seconds" after it: whether it
// read the file and broke the contract, the child's peak resident size (kB), the bytes it
// wrote to stderr and its time.
void CheckedCall(const CallSpec& c, std::size_t k, const std::string& path, int noteFd) {
    const std::string n = std::to_string(k);
    Note(noteFd, "+" + n);
    const auto start = std::chrono::steady_clock::now();
    struct stat err;
    const long errBefore = fstat(2, &err) == 0 ? long(err.st_size) : 0;
    std::vector<zoraru::Array> in;
    in.push_back(zoraru::MakeChar(c.op));
    in.push_back(zoraru::MakeChar(path));
    if (!c.format.empty()) in.push_back(zoraru::MakeChar(c.format));
    if (!c.pages.empty()) in.push_back(zoraru::MakeNumeric<double>(c.pages, {1u, unsigned(c.pages.size())}));
    if (c.wic) in.push_back(zoraru::MakeChar("WIC"));
    std::vector<const mxArray*> p;
    for (const zoraru::Array& a : in) p.push_back(a.get());
    const long before = zoraru::LiveArrays();
    zoraru::Result r = zoraru::Call("ImReadMex", 2, p);
    long outputs = 0;
    for (const zoraru::Array& a : r.outputs) outputs += a ? 1 : 0;
    const bool ok = r.ok();
    const bool image = !r.outputs.empty() && r.outputs[0];
    r.outputs.clear();
    const long after = zoraru::LiveArrays();
    bool broken = false;
    auto fail = [&](const std::string& what) {
        broken = true;
        Note(noteFd, "!" + n + " " + what);
    };
    if (after != before) fail("live arrays " + std::to_string(before) + " before, " + std::to_string(after) + " after");
    if (ok && !image) fail("read without an image");
    if (!ok) {
        std::string shown = r.error;
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        Note(noteFd, "=" + n + " " + shown);
        if (outputs != 0) fail("outputs left by a failed call");
        if (r.status != 1 || r.error.rfind("Error Message: ", 0) != 0) fail("error \"" + shown + "\"");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long errBytes = fstat(2, &err) == 0 ? long(err.st_size) - errBefore : 0;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Note(noteFd, "#" + n + " " + (ok ? "1" : "0") + " " + (broken ? "1" : "0") + " " + std::to_string(usage.ru_maxrss) +
                     " " + std::to_string(errBytes) + " " + std::to_string(seconds));
}

// The child's side: the calls from `first` on, one after the other; stderr to errPath.
int CallsBody(const std::vector<CallSpec>& calls, std::size_t first, const std::string& path,
              const std::string& errPath, int noteFd) {
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0) return 1;
    close(err);
    for (std::size_t k = first; k < calls.size(); ++k) CheckedCall(calls[k], k, path, noteFd);
    return 64;
}

// What one call did. A call that ended its child (a signal, a sanitizer's exit, the
// parent's kill) is one the child did not finish.
struct CallOutcome {
    bool read = false, broken = false, timedOut = false, crashed = false;
    int signal = 0, exitCode = 0;
    double seconds = 0;
    long growthMB = 0, errBytes = 0;
    std::string error, brokenTerms;
    // The call the child `run` ended in (killed after its time, or dead).
    void DiedIn(const ChildRun& run) {
        timedOut = run.timedOut;
        crashed = !run.timedOut;
        signal = run.signal;
        exitCode = run.exitCode;
        seconds = run.stageSeconds;
        growthMB = std::max(0L, run.GrowthMB());
    }
    bool MemoryFailure(const ChildLimits& l) const { return !timedOut && !crashed && growthMB > l.memoryMB; }
    bool Failed(const ChildLimits& l) const { return crashed || timedOut || broken || MemoryFailure(l); }
    std::string How(const ChildLimits& l) const {
        if (timedOut) return "time-out";
        if (signal != 0) return "signal " + std::to_string(signal);
        if (crashed) return "exit code " + std::to_string(exitCode);
        if (MemoryFailure(l)) return "memory";
        return "broken contract: " + brokenTerms;
    }
    std::string What(const ChildLimits& l) const {
        std::ostringstream s;
        s.precision(3);
        s << How(l) << " after " << seconds << " s, " << growthMB << " MB above the parent";
        return s.str();
    }
};

// The outcomes of the calls a child made, from its notes; the call it was in when it
// ended, when it did not finish (its outcome last); the calls after that one did not run.
std::vector<std::pair<std::size_t, CallOutcome>> OutcomesOf(const ChildRun& run) {
    std::map<std::size_t, CallOutcome> calls;
    std::map<std::size_t, double> started;
    std::size_t last = SIZE_MAX;
    std::set<std::size_t> finished;
    std::istringstream notes(run.note);
    std::string line;
    while (std::getline(notes, line)) {
        if (line.size() < 2) continue;
        std::istringstream fields(line.substr(1));
        std::size_t k = 0;
        fields >> k;
        std::string rest;
        std::getline(fields, rest);
        if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
        CallOutcome& o = calls[k];
        switch (line[0]) {
            case '+':
                last = k;
                break;
            case '=':
                o.error = rest;
                break;
            case '!':
                o.brokenTerms += rest + "; ";
                break;
            case '#': {
                int read = 0, broken = 0;
                long peakKB = 0;
                std::istringstream values(rest);
                values >> read >> broken >> peakKB >> o.errBytes >> o.seconds;
                o.read = read != 0;
                o.broken = broken != 0;
                o.growthMB = std::max(0L, (peakKB - run.rssAtForkKB) / 1024);
                finished.insert(k);
                break;
            }
            default:
                break;
        }
    }
    std::vector<std::pair<std::size_t, CallOutcome>> out;
    for (const auto& [k, o] : calls)
        if (finished.count(k) != 0) out.push_back({k, o});
    if (last != SIZE_MAX && finished.count(last) == 0) {
        CallOutcome o = calls[last];
        o.DiedIn(run);
        out.push_back({last, o});
    }
    return out;
}

// Files written to the slot's path and read by every call in children of a pool, Jobs() at
// once, each child making the calls in turn; after a call that ended its child, the calls
// after it go on in a new one. done(file, call, outcome, slot) for each call, in the parent;
// a child that ended before its first call (it could not even start) counts as a crash of
// that call.
class CallPool {
public:
    using Done = std::function<void(std::size_t file, std::size_t call, const CallOutcome&, int slot)>;
    CallPool(ImageTempDir& dir, const ChildLimits& limits, int jobs, const std::string& extension,
             const std::vector<CallSpec>& calls)
        : dir(dir), limits(limits), jobs(jobs), extension(extension), calls(calls) {}

    std::string Path(int slot) const { return dir.File("m" + std::to_string(slot) + "." + extension); }
    std::string ErrPath(int slot) const { return dir.File("stderr" + std::to_string(slot)); }

    void Run(const std::vector<const Bytes*>& files, const Done& done) {
        std::deque<std::pair<std::size_t, std::size_t>> work;  // file, first call
        for (std::size_t f = 0; f < files.size(); ++f) work.push_back({f, 0});
        std::vector<std::pair<std::size_t, std::size_t>> started;
        std::vector<int> slots;
        ChildPool pool(limits, jobs, [&](std::size_t id, const ChildRun& run) {
            const auto [file, first] = started[id];
            auto outcomes = OutcomesOf(run);
            if (outcomes.empty() || outcomes.front().first != first) {
                // Ended before the first call's note: that call is the one it died in.
                CallOutcome o;
                o.DiedIn(run);
                outcomes.insert(outcomes.begin(), {first, o});
            }
            for (const auto& [call, o] : outcomes) done(file, call, o, slots[id]);
            const std::size_t next = outcomes.back().first + 1;
            if (next < calls.size() && (outcomes.back().second.crashed || outcomes.back().second.timedOut))
                work.push_back({file, next});
        });
        while (!work.empty()) {
            while (!work.empty()) {
                const auto [file, first] = work.front();
                work.pop_front();
                const int slot = pool.Slot();
                const std::string path = Path(slot), err = ErrPath(slot);
                WriteFileBytes(path, *files[file]);
                started.push_back({file, first});
                slots.push_back(slot);
                const std::vector<CallSpec>& all = calls;
                pool.Start(started.size() - 1,
                           [&all, first, path, err](int noteFd) { return CallsBody(all, first, path, err, noteFd); });
            }
            pool.Wait();
        }
    }

private:
    ImageTempDir& dir;
    ChildLimits limits;
    int jobs;
    std::string extension;
    std::vector<CallSpec> calls;
};

// --- The run ---

std::string Shown(std::string s) {
    std::replace(s.begin(), s.end(), '\t', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}
// An error as the log shows it: without the prefix, the mutant's path as <file>.
std::string ErrorShown(std::string e, const std::string& path) {
    if (e.rfind("Error Message: ", 0) == 0) e = e.substr(15);
    for (std::size_t at; !path.empty() && (at = e.find(path)) != std::string::npos;)
        e.replace(at, path.size(), "<file>");
    return Shown(e);
}
std::string Slug(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out;
}
// A field's name with its numbers (scans, components, images, pages) left out, for the
// classes.
std::string Kind(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(field[i])) && i > 0 && field[i - 1] == ' ' &&
            (i + 1 == field.size() || !std::isalpha(static_cast<unsigned char>(field[i + 1])))) {
            while (i + 1 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1]))) ++i;
            out += '#';
        } else {
            out += field[i];
        }
    }
    return out;
}
// The line of a dying child's stderr (in the file at path) that tells why.
std::string KeyLine(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Shown(ChildStderrKeyLine(text.str())).substr(0, 400);
}

struct Class {
    long count = 0;
    std::string example, what;
    std::set<std::string> seeds, calls, values;
};

struct Totals {
    long seeds = 0, mutants = 0, calls = 0, read = 0, refused = 0;
    long crashes = 0, timeOuts = 0, memory = 0, broken = 0;
    long slowCalls = 0, worstGrowthMB = 0;
    double slowest = 0;
    std::map<std::string, long> stderrCalls;   // calls that wrote to stderr, by call
    std::map<std::string, long> fieldsSeen;    // mutants by format, mutator and field kind
    std::map<std::string, Class> failures;     // seed | mutator field | call | how
    std::map<std::string, Class> newRefusals;    // against the earlier log
    std::map<std::string, Class> nowRead;        // refused in the earlier log, read now
    std::map<std::string, std::map<std::string, long>> newByFormat;  // new refusals: what the calls did before
    long Failures() const { return crashes + timeOuts + memory + broken; }
};

// The earlier run's log: outcome and text of each call, by seed, mutator, field, value and call.
std::map<std::string, std::pair<std::string, std::string>> EarlierLog() {
    std::map<std::string, std::pair<std::string, std::string>> out;
    const char* name = std::getenv("KRT_IMAGE_FUZZ_BEFORE");
    if (name == nullptr) return out;
    std::ifstream in(name);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) f.push_back(cell);
        if (f.size() >= 7) out[f[0] + '\t' + f[1] + '\t' + f[2] + '\t' + f[3] + '\t' + f[4]] = {f[5], f[6]};
    }
    if (out.empty()) ADD_FAILURE() << "no calls in the earlier log " << name;
    return out;
}

ChildLimits Limits() {
    ChildLimits l;
    l.seconds = 2;
    l.memoryMB = 1024;
    if (const char* s = std::getenv("KRT_IMAGE_FUZZ_SECONDS")) l.seconds = std::atof(s);
    if (const char* m = std::getenv("KRT_IMAGE_FUZZ_MEMORY_MB")) l.memoryMB = std::atol(m);
    l.addressSpaceMB = l.memoryMB;
    return l;
}
int Jobs() {
    const char* jobs = std::getenv("KRT_IMAGE_FUZZ_JOBS");
    return jobs != nullptr ? std::max(1, std::min(16, std::atoi(jobs))) : 4;
}

// The picture FreeImage reads from the seed.
Picture PictureOf(const std::string& path) {
    Picture p;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    FIBITMAP* dib = format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, path.c_str(), 0);
    if (dib == nullptr) return p;
    p.width = FreeImage_GetWidth(dib);
    p.height = FreeImage_GetHeight(dib);
    p.bpp = FreeImage_GetBPP(dib);
    FreeImage_Unload(dib);
    return p;
}

// The run: every seed (those whose name holds KRT_IMAGE_FUZZ_SEEDS), its calls first on
// the seed itself (each must read it), then on each of its mutants.
class Runner {
public:
    Runner(ImageTempDir& dir, const std::string& title)
        : dir(dir), title(title), limits(Limits()), before(EarlierLog()) {
        if (const char* name = std::getenv("KRT_IMAGE_FUZZ_LOG")) log.open(name, std::ios::app);
        mkdir("/tmp/krt_image_fuzz", 0755);
        // One read in this process first: the children then start with the thread pool
        // and the codecs set up, instead of setting them up on every call.
        const std::string warm = dir.File("warm.bmp");
        SaveBitmap(MakeBitmap(FIT_BITMAP, 24, 512, 512, [](BYTE* line, int y) { std::memset(line, y, 3 * 512); }),
                   FIF_BMP, warm);
        zoraru::Array op = zoraru::MakeChar("Image"), file = zoraru::MakeChar(warm);
        EXPECT_TRUE(zoraru::Call("ImReadMex", 2, {op.get(), file.get()}).ok());
    }

    void Run(const std::function<std::vector<Mutant>(const Seed&, const Picture&)>& make) {
        const std::vector<Seed> seeds = imageseeds::MakeSeeds(dir);
        const char* only = std::getenv("KRT_IMAGE_FUZZ_SEEDS");
        for (const Seed& s : seeds) {
            if (only != nullptr && s.name.find(only) == std::string::npos) continue;
            const std::string seedPath = dir.File("seed." + s.extension);
            WriteFileBytes(seedPath, s.bytes);
            const Picture picture = PictureOf(seedPath);
            if (picture.bpp == 0) {
                const std::string kept = "/tmp/krt_image_fuzz/seed_" + Slug(s.name) + "." + s.extension;
                WriteFileBytes(kept, s.bytes);
                ADD_FAILURE() << "seed " << s.name << ": FreeImage does not read it; kept as " << kept;
                continue;
            }
            if (!SeedReads(s)) continue;
            ++totals.seeds;
            RunMutants(s, make(s, picture));
        }
    }

    void Print() const {
        const Totals& t = totals;
        std::printf(
            "Image field fuzz, %s: %ld seeds, %ld mutants, %ld calls: %ld read, %ld refused with a message, "
            "%ld failures (%ld crashes, %ld time-outs, %ld over the memory limit, %ld broken contracts); "
            "of the calls that passed, slowest %.2f s, %ld over a tenth of the time limit, largest growth %ld MB\n",
            title.c_str(), t.seeds, t.mutants, t.calls, t.read, t.refused, t.Failures(), t.crashes, t.timeOuts,
            t.memory, t.broken, t.slowest, t.slowCalls, t.worstGrowthMB);
        if (!t.stderrCalls.empty()) {
            std::printf("  calls that wrote to stderr:");
            for (const auto& [call, n] : t.stderrCalls) std::printf(" %s %ld,", call.c_str(), n);
            std::printf("\n");
        }
        PrintClasses("failures", t.failures);
        if (!before.empty()) {
            std::printf("  new refusals by format, by what the call did before:\n");
            for (const auto& [format, was] : t.newByFormat) {
                std::printf("    %s:", format.c_str());
                for (const auto& [what, n] : was) std::printf(" %s %ld,", what.c_str(), n);
                std::printf("\n");
            }
            PrintClasses("new refusals", t.newRefusals);
            PrintClasses("refused before, read now", t.nowRead);
        }
    }

    Totals totals;

private:
    static void PrintClasses(const char* what, const std::map<std::string, Class>& classes) {
        long total = 0;
        for (const auto& entry : classes) total += entry.second.count;
        std::printf("  %s: %ld calls in %zu classes\n", what, total, classes.size());
        const auto list = [](const std::set<std::string>& items) {
            std::string out;
            std::size_t k = 0;
            for (const std::string& item : items) {
                if (k++ == 8) return out + "; and " + std::to_string(items.size() - 8) + " more";
                out += (out.empty() ? "" : "; ") + item;
            }
            return out;
        };
        for (const auto& [key, c] : classes) {
            std::printf("  %ld x %s\n", c.count, key.c_str());
            if (c.seeds.size() > 1 || key.find(*c.seeds.begin()) == std::string::npos)
                std::printf("      seeds: %s\n", list(c.seeds).c_str());
            if (c.calls.size() > 1 || key.find(*c.calls.begin()) == std::string::npos)
                std::printf("      calls: %s\n", list(c.calls).c_str());
            std::printf("      values: %s\n      e.g. %s\n", list(c.values).c_str(), c.example.c_str());
            if (!c.what.empty()) std::printf("      %s\n", c.what.c_str());
        }
    }

    // Each call on the seed reads it.
    bool SeedReads(const Seed& s) {
        bool reads = true;
        const std::vector<CallSpec> calls = CallsOf(s);
        CallPool pool(dir, limits, 1, s.extension, calls);
        pool.Run({&s.bytes}, [&](std::size_t, std::size_t k, const CallOutcome& o, int) {
            if (o.Failed(limits) || !o.read) {
                ADD_FAILURE() << "seed " << s.name << ", " << calls[k].label << ": "
                              << (o.Failed(limits) ? o.What(limits) : o.error);
                reads = false;
            }
        });
        return reads;
    }

    void RunMutants(const Seed& s, const std::vector<Mutant>& mutants) {
        const std::vector<CallSpec> calls = CallsOf(s);
        const std::string format = s.name.substr(0, s.name.find(' '));
        for (const Mutant& m : mutants) ++totals.fieldsSeen[format + " " + m.mutator + " " + Kind(m.field)];
        totals.mutants += long(mutants.size());
        std::vector<const Bytes*> files;
        for (const Mutant& m : mutants) files.push_back(&m.bytes);
        std::set<std::size_t> kept;
        CallPool pool(dir, limits, Jobs(), s.extension, calls);
        pool.Run(files, [&](std::size_t id, std::size_t call, const CallOutcome& o, int slot) {
            const Mutant& m = mutants[id];
            const CallSpec& c = calls[call];
            if (o.errBytes > 0) ++totals.stderrCalls[c.label];
            ++totals.calls;
            const bool failed = o.Failed(limits);
            const std::string error = ErrorShown(o.error, pool.Path(slot));
            const std::string outcome = failed ? "failed" : o.read ? "read" : "refused";
            const std::string text = failed ? o.What(limits) : error;
            if (log.is_open())
                log << s.name << '\t' << m.mutator << '\t' << m.field << '\t' << m.value << '\t' << c.label << '\t'
                    << outcome << '\t' << text << '\t' << std::lround(o.seconds * 1000) << " ms\t" << o.growthMB
                    << " MB\n";
            const std::string key = s.name + '\t' + m.mutator + '\t' + m.field + '\t' + m.value + '\t' + c.label;
            const std::string kind = s.name + " | " + m.mutator + " " + Kind(m.field) + " | " + c.label;
            const std::string keptPath =
                "/tmp/krt_image_fuzz/" + Slug(s.name) + "_" + m.mutator + "_" + std::to_string(id) + "." + s.extension;
            auto note = [&](std::map<std::string, Class>& classes, const std::string& classKey,
                            const std::string& what) {
                Class& k = classes[classKey];
                k.seeds.insert(s.name);
                k.calls.insert(c.label);
                k.values.insert(Kind(m.field) == m.field ? m.value : m.field + " = " + m.value);
                if (k.count++ == 0) {
                    k.example = keptPath + " (" + s.name + ", " + m.field + " = " + m.value + ", " + c.label + ")";
                    k.what = what;
                }
                if (kept.insert(id).second) WriteFileBytes(keptPath, m.bytes);
            };
            if (!before.empty()) {
                // New refusals by format, field and error; what the calls did before: read, failed
                // (how), refused with another error (which), or not made.
                const auto old = before.find(key);
                std::string was = old == before.end() ? "not run" : old->second.first;
                if (was == "failed") was += " (" + old->second.second.substr(0, old->second.second.find(" after ")) + ")";
                if (was == "refused") was += ": " + old->second.second;
                const std::string field = format + " | " + m.mutator + " " + Kind(m.field);
                if (outcome == "refused" && was != "refused: " + error) {
                    note(totals.newRefusals, field + " | now: " + error + " | before: " + was, "");
                    ++totals.newByFormat[format][was.rfind("refused", 0) == 0 ? "refused otherwise" : was];
                }
                if (outcome == "read" && was.rfind("refused", 0) == 0) note(totals.nowRead, field + " | before: " + was, "");
            }
            if (!failed) {
                totals.read += o.read;
                totals.refused += !o.read;
                totals.worstGrowthMB = std::max(totals.worstGrowthMB, o.growthMB);
                totals.slowest = std::max(totals.slowest, o.seconds);
                totals.slowCalls += o.seconds > limits.seconds / 10;
                return;
            }
            totals.crashes += o.crashed;
            totals.timeOuts += o.timedOut;
            totals.memory += o.MemoryFailure(limits);
            totals.broken += !o.crashed && !o.timedOut && !o.MemoryFailure(limits);
            note(totals.failures, kind + " | " + o.How(limits),
                 o.What(limits) + (o.crashed ? " " + KeyLine(pool.ErrPath(slot)) : ""));
            ADD_FAILURE() << s.name << ", " << m.mutator << " " << m.field << " = " << m.value << ", " << c.label
                          << ": " << o.What(limits) << "; kept as " << keptPath;
        });
    }

    ImageTempDir& dir;
    std::string title;
    ChildLimits limits;
    std::map<std::string, std::pair<std::string, std::string>> before;
    std::ofstream log;
};

}  // namespace imagefuzz

class ImageFieldFuzzTest : public EntryPointTest {
protected:
    // KRT_IMAGE_FUZZ_LIBRARY names another build of the library to run instead (an older
    // one, for the list of new refusals).
    static void SetUpTestSuite() {
        const char* other = std::getenv("KRT_IMAGE_FUZZ_LIBRARY");
        zoraru::Load(other != nullptr ? other : KRTI_LIBRARY);
    }
    ImageTempDir dir;
};

// A sample of every mutator on every seed: each size field at one of its values in turn,
// each width and height pair around 2^31 - 1 bytes, one JPEG process in turn, the seeds cut
// at half their length and one byte short. The parsers must meet the fields of every format.
TEST_F(ImageFieldFuzzTest, SampleOfSizeFieldsAndCutsNeverCrashHangOrBloat) {
    namespace fz = imagefuzz;
    fz::Runner runner(dir, "sample");
    runner.Run([](const imageseeds::Seed& s, const fz::Picture& p) {
        const fz::Scope scope{false, fz::StartOf(s.name)};
        std::vector<fz::Mutant> m = fz::FieldMutants(s, p, scope);
        for (fz::Mutant& cut : fz::CutMutants(s, scope)) m.push_back(std::move(cut));
        return m;
    });
    runner.Print();
    if (std::getenv("KRT_IMAGE_FUZZ_SEEDS") == nullptr) {
        for (const std::string kind : {"BMP field width",
                                       "BMP field height",
                                       "BMP field bits per pixel",
                                       "BMP field size image",
                                       "BMP field data offset",
                                       "BMP geometry width and height",
                                       "PNM field width",
                                       "PNM field maxval",
                                       "PCX field xmax",
                                       "PCX field bytes per line",
                                       "PCX field planes",
                                       "PNG field IHDR width",
                                       "PNG field IHDR colour type",
                                       "PNG field IDAT # length",
                                       "JPEG field SOF0 height",
                                       "JPEG field SOF1 width",
                                       "JPEG field SOF2 component # vertical sampling",
                                       "JPEG field SOS # spectral end",
                                       "JPEG geometry SOF2 width and height",
                                       "JPEG process SOF marker as SOF",
                                       "TIFF field width",
                                       "TIFF field strip byte counts (last)",
                                       "TIFF field tile offsets (every)",
                                       "TIFF field tile width",
                                       "TIFF field page # length",
                                       "TIFF field rows per strip",
                                       "TIFF geometry page # width and length",
                                       "GIF field screen width",
                                       "GIF field image # LZW minimum code size",
                                       "GIF field image # first sub-block length",
                                       "GIF geometry screen and image # width and height",
                                       "J2K field SIZ Xsiz",
                                       "JP2 field SIZ component # Ssiz",
                                       "JP2 field ihdr width",
                                       "EXR field dataWindow xMax",
                                       "EXR field displayWindow yMin",
                                       "EXR field line offset table last",
                                       "RAS field length",
                                       "PSD field width",
                                       "PSD field row byte count (last)",
                                       "PCX cut one byte short",
                                       "GIF cut at # tenths"}) {
            long met = 0;
            for (const auto& [seen, n] : runner.totals.fieldsSeen) met += seen.rfind(kind, 0) == 0 ? n : 0;
            EXPECT_GT(met, 0) << kind;
        }
    }
    EXPECT_EQ(runner.totals.Failures(), 0);
}

// The long runs, by hand: every value of every size field, geometry and JPEG process; every
// cut.
TEST_F(ImageFieldFuzzTest, DISABLED_EverySizeFieldAtEveryValue) {
    namespace fz = imagefuzz;
    fz::Runner runner(dir, "every size field");
    runner.Run([](const imageseeds::Seed& s, const fz::Picture& p) { return fz::FieldMutants(s, p, fz::Scope{}); });
    runner.Print();
    EXPECT_EQ(runner.totals.Failures(), 0);
}

TEST_F(ImageFieldFuzzTest, DISABLED_EverySeedCutAtEveryTenth) {
    namespace fz = imagefuzz;
    fz::Runner runner(dir, "every cut");
    runner.Run([](const imageseeds::Seed& s, const fz::Picture&) { return fz::CutMutants(s, fz::Scope{}); });
    runner.Print();
    EXPECT_EQ(runner.totals.Failures(), 0);
}

// Field-aware fuzz runs through both readers, each mutant in a forked child under the time
// and memory limits of the structural run, the file's structure left whole:
// - codec headers: in every encapsulated seed, every field of every frame's codec header
//   (RLE segment count and offsets; JPEG SOF, SOS, DHT, DQT, DRI and every segment's length;
//   JPEG-LS SOF55, its scan header and LSE; JPEG 2000 SIZ, COD, QCD, SOT and every segment's
//   length) set to 0, 1, its largest value, and one below and one above the value the
//   seed holds (which its data set implies); each frame's codestream cut at each marker
//   and just after it; the basic offset table's entries set the same way, or the table
//   emptied; RLE fragments cut shorter than their 64-byte header; an empty or tiny extra
//   fragment put before the first frame (the offset table kept, or counting it in the first
//   frame) or after the last;
// - meta group: in every seed, each element of the file meta group under each other VR
//   code GDCM knows, its header written in that VR's form (a 2- or a 4-byte length) with
//   the same value, the group length kept or made to fit the new layout; and each element
//   left out.
// The tests take a part of each (the first frame, some values of each field in turn, some
// VR codes of each meta element); the long runs, by hand with
// --gtest_also_run_disabled_tests, take all of it.
// A crash, a time-out, a memory failure or a broken contract each count as a failure; its
// file is kept under /tmp/krt_dicom_field/ and the failures are printed by class (mutator,
// field, reader, how it failed). KRT_DICOM_FUZZ_LOG names a file that gets one line per
// mutant (mutator, index, seed, field, value, what each reader did, the failure, time and
// memory), for comparing two builds.
// KRT_DICOM_FUZZ_JOBS children run at once (default 2); KRT_DICOM_FUZZ_SEEDS, when set, keeps
// the seeds whose name holds it. Mutants that pass in more than a tenth of the time limit are
// kept too, and listed.
#include <sys/stat.h>

#include <map>
#include <set>

#include "Dicom/DicomFuzzSupport.h"

namespace fuzz::field {

// A mutant and what was changed to make it.
struct Mutant {
    std::string seed, field, value;
    std::vector<unsigned char> bytes;
};

// --- Encapsulated pixel data as frames of fragments ---

struct Encapsulated {
    std::vector<unsigned char> head;  // the file up to the pixel data element's header, included
    std::vector<uint32_t> table;      // the basic offset table's entries
    std::vector<std::vector<std::vector<unsigned char>>> frames;  // each frame's fragments
    std::vector<unsigned char> tail;  // what follows the sequence delimiter

    // From a well-formed file: frames as the offset table gives them (one a fragment when it
    // is empty). False when the file has no encapsulated pixel data.
    bool Parse(const std::vector<unsigned char>& b) {
        const Scanner scan(b, true);
        const Piece* pixelData = nullptr;
        std::vector<const Piece*> fragments;
        std::size_t end = 0;
        for (const Piece& p : scan.pieces) {
            if (p.kind == kPixelData) pixelData = &p;
            if (pixelData != nullptr && p.kind == kFragment) fragments.push_back(&p);
            if (pixelData != nullptr && p.kind == kSequenceEnd && p.at > pixelData->at) end = p.HeaderEnd();
        }
        if (pixelData == nullptr || fragments.empty() || end == 0) return false;
        head.assign(b.begin(), b.begin() + long(pixelData->HeaderEnd()));
        tail.assign(b.begin() + long(end), b.end());
        const Piece& t = *fragments[0];
        for (uint32_t k = 0; k + 4 <= t.length; k += 4) table.push_back(U32(b, t.HeaderEnd() + k));
        const std::size_t first = fragments.size() > 1 ? fragments[1]->at : 0;
        for (std::size_t k = 1; k < fragments.size(); ++k) {
            const Piece& f = *fragments[k];
            const uint32_t offset = uint32_t(f.at - first);
            const bool opens = table.empty() || std::find(table.begin(), table.end(), offset) != table.end();
            if (opens || frames.empty()) frames.emplace_back();
            frames.back().emplace_back(b.begin() + long(f.HeaderEnd()), b.begin() + long(f.HeaderEnd() + f.length));
        }
        return !frames.empty();
    }
    // The file with the offset table's entries given and these fragments.
    std::vector<unsigned char> Write(const std::vector<uint32_t>& entries,
                                     const std::vector<std::vector<unsigned char>>& fragments) const {
        std::vector<unsigned char> out = head;
        auto item = [&](uint32_t length) {
            out.insert(out.end(), {0xFE, 0xFF, 0x00, 0xE0});
            PutLE32(out, length);
        };
        item(uint32_t(4 * entries.size()));
        for (uint32_t e : entries) PutLE32(out, e);
        for (const auto& f : fragments) {
            item(uint32_t(f.size()));
            out.insert(out.end(), f.begin(), f.end());
        }
        out.insert(out.end(), {0xFE, 0xFF, 0xDD, 0xE0, 0, 0, 0, 0});
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    }
    // The file of these frames, the offset table giving where each begins.
    std::vector<unsigned char> Write(const std::vector<std::vector<std::vector<unsigned char>>>& of) const {
        std::vector<uint32_t> entries;
        std::vector<std::vector<unsigned char>> flat;
        uint32_t at = 0;
        for (const auto& frame : of) {
            entries.push_back(at);
            for (const auto& f : frame) {
                flat.push_back(f);
                at += uint32_t(8 + f.size());
            }
        }
        return Write(table.empty() ? std::vector<uint32_t>() : entries, flat);
    }
    std::vector<unsigned char> Codestream(std::size_t frame) const {
        std::vector<unsigned char> cs;
        for (const auto& f : frames[frame]) cs.insert(cs.end(), f.begin(), f.end());
        return cs;
    }
    static uint32_t U32(const std::vector<unsigned char>& b, std::size_t at) {
        return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    }
};

// A frame's fragments with bytes of its codestream (the fragments joined) replaced.
void PutInFrame(std::vector<std::vector<unsigned char>>& frame, std::size_t at, const std::vector<unsigned char>& bytes) {
    std::size_t start = 0;
    for (auto& f : frame) {
        for (std::size_t k = 0; k < bytes.size(); ++k)
            if (at + k >= start && at + k < start + f.size()) f[at + k - start] = bytes[k];
        start += f.size();
    }
}
// A frame's codestream cut after its first n bytes: the fragments after the cut dropped,
// the one it falls in cut and padded to an even length; a cut at 0 leaves one empty fragment.
void CutFrame(std::vector<std::vector<unsigned char>>& frame, std::size_t n) {
    std::size_t start = 0, k = 0;
    for (; k < frame.size() && start + frame[k].size() < n; ++k) start += frame[k].size();
    if (k == frame.size()) return;
    frame[k].resize(n - start);
    if (frame[k].size() % 2) frame[k].push_back(0);
    frame.resize(k + 1);
    if (frame[k].empty() && k > 0) frame.pop_back();
}

// --- Codec header fields ---

// A field of a codec header: where it lies in the frame's codestream and how wide it is.
struct Field {
    std::string name;
    std::size_t at;
    int width;  // bytes: 1, 2 or 4; or 0 for the high half of a byte, -1 for its low half
    bool bigEndian;
    uint32_t value;
    std::vector<std::pair<std::string, uint32_t>> extra;  // values beyond the boundaries
    uint32_t Largest() const { return width == 4 ? 0xFFFFFFFFu : width == 2 ? 0xFFFFu : width == 1 ? 0xFFu : 0xFu; }
};

// The values a field is given: 0, 1, its largest, and one below and one above its own
// (named as such), and its extra values; its own value not among them.
std::vector<std::pair<std::string, uint32_t>> ValuesOf(const Field& f) {
    std::vector<std::pair<std::string, uint32_t>> all = {{"0", 0}, {"1", 1}, {"largest", f.Largest()}};
    if (f.value > 0) all.push_back({"implied - 1", f.value - 1});
    if (f.value < f.Largest()) all.push_back({"implied + 1", f.value + 1});
    all.insert(all.end(), f.extra.begin(), f.extra.end());
    std::vector<std::pair<std::string, uint32_t>> out;
    std::set<uint32_t> seen = {f.value};
    for (const auto& [name, v] : all)
        if (seen.insert(v).second) out.push_back({std::to_string(v) + " (" + name + ")", v});
    return out;
}

// The bytes a field takes with value v, over the bytes the codestream holds there.
std::vector<unsigned char> FieldBytes(const Field& f, uint32_t v, const std::vector<unsigned char>& cs) {
    if (f.width <= 0) {
        const unsigned char old = cs[f.at];
        return {uint8_t(f.width == 0 ? (old & 0x0F) | (v << 4) : (old & 0xF0) | (v & 0x0F))};
    }
    std::vector<unsigned char> out(std::size_t(f.width));
    for (int k = 0; k < f.width; ++k) out[std::size_t(k)] = uint8_t(v >> (8 * (f.bigEndian ? f.width - 1 - k : k)));
    return out;
}

// Markers of a codestream, for the cuts: name and offset.
struct Marker {
    std::string name;
    std::size_t at;
};

// The fields and markers of a codestream.
struct Header {
    std::vector<Field> fields;
    std::vector<Marker> markers;
};

uint32_t BE16(const std::vector<unsigned char>& b, std::size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }
uint32_t BE32(const std::vector<unsigned char>& b, std::size_t at) { return BE16(b, at) << 16 | BE16(b, at + 2); }

std::string JpegMarkerName(unsigned m) {
    static const std::map<unsigned, std::string> kNames = {
        {0xD8, "SOI"}, {0xD9, "EOI"}, {0xDA, "SOS"}, {0xDB, "DQT"}, {0xC4, "DHT"}, {0xDD, "DRI"}, {0xFE, "COM"},
        {0xF7, "SOF55"}, {0xF8, "LSE"}, {0xCC, "DAC"}};
    const auto it = kNames.find(m);
    if (it != kNames.end()) return it->second;
    if (m >= 0xC0 && m <= 0xCF) return "SOF" + std::to_string(m - 0xC0);
    if (m >= 0xE0 && m <= 0xEF) return "APP" + std::to_string(m - 0xE0);
    char hex[8];
    std::snprintf(hex, sizeof hex, "FF%02X", m);
    return hex;
}

// JPEG and JPEG-LS: every marker; each segment's length; the frame header's precision,
// rows, columns, component count and each component's id, sampling factors and table; each
// Huffman table's class, id and code counts; each quantization table's precision and id;
// the restart interval; the scan header's component count, ids and tables, spectral
// selection (JPEG-LS: NEAR and interleave) and approximation (point transform); the LSE
// segment's id and, for preset parameters, MAXVAL, T1, T2, T3 and RESET.
Header JpegHeader(const std::vector<unsigned char>& cs) {
    Header h;
    auto add = [&](const std::string& name, std::size_t at, int width) {
        if (at + std::size_t(std::max(width, 1)) > cs.size()) return;
        uint32_t v = 0;
        if (width <= 0) v = width == 0 ? cs[at] >> 4 : cs[at] & 0x0F;
        for (int k = 0; k < width; ++k) v = v << 8 | cs[at + std::size_t(k)];
        h.fields.push_back({name, at, width, true, v, {}});
    };
    bool ls = false;
    std::size_t i = 0;
    std::map<std::string, int> seen;
    while (i + 1 < cs.size()) {
        if (cs[i] != 0xFF) break;
        if (cs[i + 1] == 0xFF) {  // fill
            ++i;
            continue;
        }
        const unsigned m = cs[i + 1];
        std::string name = JpegMarkerName(m);
        if (seen[name]++ > 0) name += " " + std::to_string(seen[name]);
        h.markers.push_back({name, i});
        if (m == 0xD8 || (m >= 0xD0 && m <= 0xD7) || m == 0x01) {
            i += 2;
            continue;
        }
        if (m == 0xD9 || i + 4 > cs.size()) break;
        const std::size_t length = BE16(cs, i + 2), s = i + 4, end = std::min(cs.size(), i + 2 + length);
        add(name + " length", i + 2, 2);
        const bool frameHeader = (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) || m == 0xF7;
        if (m == 0xF7) ls = true;
        if (frameHeader) {
            add(name + " precision", s, 1);
            add(name + " rows", s + 1, 2);
            add(name + " columns", s + 3, 2);
            add(name + " component count", s + 5, 1);
            for (std::size_t c = 0; s + 6 + 3 * c + 3 <= end; ++c) {
                const std::string component = name + " component " + std::to_string(c + 1);
                add(component + " id", s + 6 + 3 * c, 1);
                add(component + " horizontal sampling", s + 7 + 3 * c, 0);
                add(component + " vertical sampling", s + 7 + 3 * c, -1);
                add(component + " quantization table", s + 8 + 3 * c, 1);
            }
        } else if (m == 0xC4) {
            for (std::size_t t = s, n = 1; t + 17 <= end; ++n) {
                const std::string table = name + " table " + std::to_string(n);
                add(table + " class", t, 0);
                add(table + " id", t, -1);
                std::size_t symbols = 0;
                for (std::size_t k = 1; k <= 16; ++k) {
                    add(table + " count of codes of " + std::to_string(k) + " bits", t + k, 1);
                    symbols += cs[t + k];
                }
                t += 17 + symbols;
            }
        } else if (m == 0xDB) {
            for (std::size_t t = s, n = 1; t + 1 <= end; ++n) {
                const std::string table = name + " table " + std::to_string(n);
                add(table + " precision", t, 0);
                add(table + " id", t, -1);
                t += 1 + 64 * ((cs[t] >> 4) ? 2 : 1);
            }
        } else if (m == 0xDD) {
            add(name + " restart interval", s, 2);
        } else if (m == 0xDA) {
            add(name + " component count", s, 1);
            const std::size_t count = s < cs.size() ? cs[s] : 0;
            for (std::size_t c = 0; c < count && s + 3 + 2 * c <= end; ++c) {
                const std::string component = name + " component " + std::to_string(c + 1);
                add(component + " id", s + 1 + 2 * c, 1);
                if (ls) {
                    add(component + " mapping table", s + 2 + 2 * c, 1);
                } else {
                    add(component + " DC table", s + 2 + 2 * c, 0);
                    add(component + " AC table", s + 2 + 2 * c, -1);
                }
            }
            const std::size_t after = s + 1 + 2 * count;
            add(name + (ls ? " NEAR" : " spectral start"), after, 1);
            add(name + (ls ? " interleave mode" : " spectral end"), after + 1, 1);
            add(name + " approximation high", after + 2, 0);
            add(name + " approximation low (point transform)", after + 2, -1);
        } else if (m == 0xF8) {
            add(name + " id", s, 1);
            if (s < cs.size() && cs[s] == 1) {
                const char* const kPreset[] = {"MAXVAL", "T1", "T2", "T3", "RESET"};
                for (std::size_t k = 0; k < 5; ++k) add(name + " " + kPreset[k], s + 1 + 2 * k, 2);
            }
        }
        i += 2 + length;
        if (m == 0xDA) {  // the entropy-coded data, up to the next marker
            while (i + 1 < cs.size() &&
                   !(cs[i] == 0xFF && (ls ? cs[i + 1] >= 0x80 : cs[i + 1] != 0 && (cs[i + 1] < 0xD0 || cs[i + 1] > 0xD7))))
                ++i;
        }
    }
    return h;
}

// JPEG 2000 codestream: every marker; each segment's length; SIZ (capabilities, image and
// tile sizes and offsets, component count, each component's precision and sign and
// subsampling), COD (coding style, progression order, layers, component transform,
// decomposition levels, code-block width and height, code-block style, wavelet, precincts),
// QCD (quantization style and each step), SOT (tile index, tile-part length, index and
// count).
Header J2kHeader(const std::vector<unsigned char>& cs) {
    Header h;
    auto add = [&](const std::string& name, std::size_t at, int width,
                   std::vector<std::pair<std::string, uint32_t>> extra = {}) {
        if (at + std::size_t(width) > cs.size()) return;
        uint32_t v = 0;
        for (int k = 0; k < width; ++k) v = v << 8 | cs[at + std::size_t(k)];
        h.fields.push_back({name, at, width, true, v, std::move(extra)});
    };
    static const std::map<unsigned, std::string> kNames = {
        {0x4F, "SOC"}, {0x51, "SIZ"}, {0x52, "COD"}, {0x53, "COC"}, {0x5C, "QCD"}, {0x5D, "QCC"}, {0x5E, "RGN"},
        {0x5F, "POC"}, {0x55, "TLM"}, {0x57, "PLM"}, {0x58, "PLT"}, {0x60, "PPM"}, {0x61, "PPT"}, {0x63, "CRG"},
        {0x64, "COM"}, {0x50, "CAP"}, {0x90, "SOT"}, {0x93, "SOD"}, {0xD9, "EOC"}};
    std::map<std::string, int> seen;
    std::size_t i = 0, tilePart = 0, tilePartLength = 0;
    while (i + 1 < cs.size() && cs[i] == 0xFF) {
        const unsigned m = cs[i + 1];
        const auto known = kNames.find(m);
        std::string name = known != kNames.end() ? known->second : JpegMarkerName(m);
        if (seen[name]++ > 0) name += " " + std::to_string(seen[name]);
        h.markers.push_back({name, i});
        if (m == 0x4F) {
            i += 2;
            continue;
        }
        if (m == 0xD9) break;
        if (m == 0x93) {  // the tile-part's data, up to its end (or the end of the codestream)
            i = tilePartLength != 0 ? tilePart + tilePartLength : cs.size() - 2;
            continue;
        }
        if (i + 4 > cs.size()) break;
        const std::size_t length = BE16(cs, i + 2), s = i + 4, end = std::min(cs.size(), i + 2 + length);
        add(name + " length", i + 2, 2);
        if (m == 0x51) {
            add(name + " capabilities", s, 2);
            const char* const kSizes[] = {"image width", "image height", "image x offset", "image y offset",
                                          "tile width", "tile height", "tile x offset", "tile y offset"};
            for (std::size_t k = 0; k < 8; ++k) add(name + " " + kSizes[k], s + 2 + 4 * k, 4);
            add(name + " component count", s + 34, 2);
            for (std::size_t c = 0; s + 36 + 3 * c + 3 <= end; ++c) {
                const std::string component = name + " component " + std::to_string(c + 1);
                const unsigned char ssiz = cs[s + 36 + 3 * c];
                add(component + " precision and sign", s + 36 + 3 * c, 1, {{"sign changed", ssiz ^ 0x80u}});
                add(component + " horizontal subsampling", s + 37 + 3 * c, 1);
                add(component + " vertical subsampling", s + 38 + 3 * c, 1);
            }
        } else if (m == 0x52) {
            add(name + " coding style", s, 1);
            add(name + " progression order", s + 1, 1);
            add(name + " layers", s + 2, 2);
            add(name + " component transform", s + 4, 1);
            add(name + " decomposition levels", s + 5, 1);
            add(name + " code-block width", s + 6, 1);
            add(name + " code-block height", s + 7, 1);
            add(name + " code-block style", s + 8, 1);
            add(name + " wavelet", s + 9, 1);
            for (std::size_t p = s + 10, n = 1; p < end; ++p, ++n) add(name + " precinct " + std::to_string(n), p, 1);
        } else if (m == 0x5C) {
            add(name + " quantization style", s, 1);
            const int step = s < cs.size() && (cs[s] & 0x1F) != 0 ? 2 : 1;
            for (std::size_t p = s + 1, n = 1; p + std::size_t(step) <= end; p += std::size_t(step), ++n)
                add(name + " step " + std::to_string(n), p, step);
        } else if (m == 0x90) {
            add(name + " tile index", s, 2);
            add(name + " tile-part length", s + 2, 4);
            add(name + " tile-part index", s + 6, 1);
            add(name + " tile-part count", s + 7, 1);
            tilePart = i;
            tilePartLength = s + 6 <= cs.size() ? BE32(cs, s + 2) : 0;
        }
        i += 2 + length;
    }
    return h;
}

// RLE: the 64-byte header of the frame, its segment count and 15 offsets (little endian).
Header RleHeader(const std::vector<unsigned char>& cs) {
    Header h;
    if (cs.size() < 64) return h;
    h.fields.push_back({"RLE segment count", 0, 4, false, Encapsulated::U32(cs, 0), {}});
    for (std::size_t k = 1; k < 16; ++k)
        h.fields.push_back({"RLE offset " + std::to_string(k), 4 * k, 4, false, Encapsulated::U32(cs, 4 * k), {}});
    return h;
}

enum Codec { kRle, kJpeg, kJpegLS, kJ2k, kOther };

Codec CodecOf(const std::vector<unsigned char>& cs) {
    if (cs.size() >= 2 && cs[0] == 0xFF && cs[1] == 0x4F) return kJ2k;
    if (cs.size() >= 2 && cs[0] == 0xFF && cs[1] == 0xD8) {
        const Header h = JpegHeader(cs);
        for (const Marker& m : h.markers)
            if (m.name == "SOF55") return kJpegLS;
        return kJpeg;
    }
    return cs.size() >= 64 ? kRle : kOther;
}

Header HeaderOf(const std::vector<unsigned char>& cs) {
    switch (CodecOf(cs)) {
        case kRle: return RleHeader(cs);
        case kJpeg:
        case kJpegLS: return JpegHeader(cs);
        case kJ2k: return J2kHeader(cs);
        default: return {};
    }
}

// How much of the run to make: every frame and every value (the long run), or the first
// frame and some of each field's values (the test's run): 0 when alsoZero, and
// valuesPerField others taken in turn from the field's list, the turn going on from field to
// field and starting at start (so that the seeds of one codec give a field different
// values).
struct Scope {
    bool everyFrame = true;
    std::size_t valuesPerField = 0;  // 0: every value
    std::size_t start = 0;
    bool alsoZero = false;
    bool Takes(std::size_t k, std::size_t count, std::size_t turn, uint32_t value = 1) const {
        return valuesPerField == 0 || (alsoZero && value == 0) ||
               (k + count - (start + turn) % count) % count < valuesPerField;
    }
};

// The codec-header mutants of an encapsulated seed.
std::vector<Mutant> CodecMutants(const Seed& seed, const Scope& scope) {
    std::vector<Mutant> out;
    Encapsulated e;
    if (!e.Parse(seed.bytes)) return out;
    auto add = [&](const std::string& field, const std::string& value, std::vector<unsigned char> bytes) {
        out.push_back({seed.name, field, value, std::move(bytes)});
    };
    const std::size_t frames = scope.everyFrame ? e.frames.size() : 1;
    std::size_t turn = 0;  // the fields met so far
    for (std::size_t f = 0; f < frames; ++f) {
        const std::string frame = "frame " + std::to_string(f + 1) + " ";
        const std::vector<unsigned char> cs = e.Codestream(f);
        const Header h = HeaderOf(cs);
        for (const Field& field : h.fields) {
            const auto values = ValuesOf(field);
            for (std::size_t k = 0; k < values.size(); ++k) {
                if (!scope.Takes(k, values.size(), turn, values[k].second)) continue;
                auto changed = e.frames;
                PutInFrame(changed[f], field.at, FieldBytes(field, values[k].second, cs));
                add(frame + field.name, values[k].first, e.Write(changed));
            }
            ++turn;
        }
        std::set<std::size_t> cuts;
        for (const Marker& m : h.markers) {
            for (std::size_t after : {std::size_t(0), std::size_t(2)}) {
                if (m.at + after >= cs.size() || !cuts.insert(m.at + after).second) continue;
                auto changed = e.frames;
                CutFrame(changed[f], m.at + after);
                add(frame + "codestream cut " + (after == 0 ? "at " : "after the code of ") + m.name,
                    std::to_string(m.at + after) + " bytes kept", e.Write(changed));
            }
        }
        if (CodecOf(cs) == kRle) {
            for (std::size_t n : {0, 2, 4, 8, 60, 62}) {
                auto changed = e.frames;
                CutFrame(changed[f], n);
                add(frame + "RLE fragment shorter than its header", std::to_string(n) + " bytes", e.Write(changed));
            }
        }
    }
    // The basic offset table.
    if (!e.table.empty()) {
        std::vector<std::vector<unsigned char>> flat;
        for (const auto& frame : e.frames) flat.insert(flat.end(), frame.begin(), frame.end());
        for (std::size_t k = 0; k < e.table.size(); ++k) {
            Field entry{"offset table entry " + std::to_string(k + 1), 0, 4, false, e.table[k], {}};
            const auto values = ValuesOf(entry);
            for (std::size_t v = 0; v < values.size(); ++v) {
                if (!scope.Takes(v, values.size(), turn, values[v].second)) continue;
                std::vector<uint32_t> table = e.table;
                table[k] = values[v].second;
                add(entry.name, values[v].first, e.Write(table, flat));
            }
            ++turn;
        }
        add("offset table emptied", "no entries", e.Write({}, flat));
    }
    // An extra fragment: before the first frame, the offset table as it was (so that it
    // opens the first frame) or counting it in the first frame; after the last frame.
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> extras = {
        {"empty", {}}, {"2 zero bytes", {0, 0}}, {"4 zero bytes", std::vector<unsigned char>(4, 0)},
        {"64 zero bytes", std::vector<unsigned char>(64, 0)}};
    for (const auto& [what, bytes] : extras) {
        std::vector<std::vector<unsigned char>> flat = {bytes};
        for (const auto& frame : e.frames) flat.insert(flat.end(), frame.begin(), frame.end());
        add("extra fragment before the first frame, offset table as it was", what, e.Write(e.table, flat));
        auto changed = e.frames;
        changed[0].insert(changed[0].begin(), bytes);
        add("extra fragment before the first frame, counted in it", what, e.Write(changed));
        changed = e.frames;
        changed.back().push_back(bytes);
        add("extra fragment after the last frame", what, e.Write(changed));
    }
    return out;
}

// --- Meta group VRs ---

// Every VR code GDCM 3.0.21 knows, and those of them whose length takes 4 bytes.
const char* const kVRCodes[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO", "LT",
                                "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH", "SL", "SQ", "SS", "ST",
                                "SV", "TM", "UC", "UI", "UL", "UN", "UR", "US", "UT", "UV"};
bool LongVRCode(const std::string& vr) {
    static const std::set<std::string> kLong = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ",
                                                "SV", "UC", "UN", "UR", "UT", "UV"};
    return kLong.count(vr) != 0;
}

struct MetaElement {
    uint16_t element;
    std::string vr;
    std::vector<unsigned char> value;
};

// The meta group of a file with "DICM" (explicit VR little endian, group 0002), and where
// it ends.
bool ParseMeta(const std::vector<unsigned char>& b, std::vector<MetaElement>& meta, std::size_t& end) {
    std::size_t at = 132;
    if (b.size() < at || std::memcmp(&b[128], "DICM", 4) != 0) return false;
    while (at + 8 <= b.size() && b[at] == 0x02 && b[at + 1] == 0x00) {
        MetaElement e{uint16_t(b[at + 2] | b[at + 3] << 8), std::string(reinterpret_cast<const char*>(&b[at + 4]), 2), {}};
        std::size_t length, value;
        if (LongVRCode(e.vr)) {
            length = Encapsulated::U32(b, at + 8);
            value = at + 12;
        } else {
            length = std::size_t(b[at + 6] | b[at + 7] << 8);
            value = at + 8;
        }
        if (value + length > b.size()) return false;
        e.value.assign(b.begin() + long(value), b.begin() + long(value + length));
        meta.push_back(e);
        at = value + length;
    }
    end = at;
    return !meta.empty();
}

// The file with its meta group written again from meta; the group length, when fit, set
// to the bytes of the elements after it.
std::vector<unsigned char> WriteMeta(const std::vector<unsigned char>& b, std::vector<MetaElement> meta, std::size_t end,
                                     bool fitGroupLength) {
    auto header = [](std::vector<unsigned char>& out, const MetaElement& e) {
        out.insert(out.end(), {0x02, 0x00, uint8_t(e.element & 0xFF), uint8_t(e.element >> 8), uint8_t(e.vr[0]),
                               uint8_t(e.vr[1])});
        if (LongVRCode(e.vr)) {
            out.insert(out.end(), {0, 0});
            PutLE32(out, uint32_t(e.value.size()));
        } else {
            out.insert(out.end(), {uint8_t(e.value.size() & 0xFF), uint8_t(e.value.size() >> 8)});
        }
    };
    if (fitGroupLength && !meta.empty() && meta[0].element == 0x0000 && meta[0].value.size() == 4) {
        std::vector<unsigned char> rest;
        for (std::size_t k = 1; k < meta.size(); ++k) {
            header(rest, meta[k]);
            rest.insert(rest.end(), meta[k].value.begin(), meta[k].value.end());
        }
        meta[0].value.clear();
        PutLE32(meta[0].value, uint32_t(rest.size()));
    }
    std::vector<unsigned char> out(b.begin(), b.begin() + 132);
    for (const MetaElement& e : meta) {
        header(out, e);
        out.insert(out.end(), e.value.begin(), e.value.end());
    }
    out.insert(out.end(), b.begin() + long(end), b.end());
    return out;
}

// The meta-group mutants of a seed: each meta element under each other VR code, the group
// length fit to the new layout and, where the layout changed, also as it was; and each
// element left out, the group length fit and as it was. With scope's
// valuesPerField set (the test's run), each element but the group length takes that many
// of the codes, in turn, and the group length takes every code when everyGroupLength.
std::vector<Mutant> MetaMutants(const Seed& seed, const Scope& scope = {}, bool everyGroupLength = true) {
    std::vector<Mutant> out;
    std::vector<MetaElement> meta;
    std::size_t end = 0;
    if (!ParseMeta(seed.bytes, meta, end)) return out;
    for (std::size_t k = 0; k < meta.size(); ++k) {
        char tag[16];
        std::snprintf(tag, sizeof tag, "(0002,%04X) ", meta[k].element);
        std::vector<std::string> codes;
        for (const char* vr : kVRCodes)
            if (vr != meta[k].vr) codes.push_back(vr);
        for (std::size_t c = 0; c < codes.size(); ++c) {
            const std::string& vr = codes[c];
            const bool every = meta[k].element == 0x0000 ? everyGroupLength : scope.valuesPerField == 0;
            if (!every && (meta[k].element == 0x0000 || !scope.Takes(c, codes.size(), 5 * k))) continue;
            std::vector<MetaElement> changed = meta;
            changed[k].vr = vr;
            const bool layout = LongVRCode(vr) != LongVRCode(meta[k].vr) && meta[k].element != 0x0000;
            out.push_back({seed.name, std::string(tag) + meta[k].vr + " as " + vr, layout ? "group length fit" : "",
                           WriteMeta(seed.bytes, changed, end, true)});
            if (layout)
                out.push_back({seed.name, std::string(tag) + meta[k].vr + " as " + vr, "group length as it was",
                               WriteMeta(seed.bytes, changed, end, false)});
        }
        // The element left out (many writers leave out the group length).
        std::vector<MetaElement> fewer = meta;
        fewer.erase(fewer.begin() + long(k));
        out.push_back({seed.name, std::string(tag) + meta[k].vr + " removed", k == 0 ? "" : "group length fit",
                       WriteMeta(seed.bytes, fewer, end, k != 0)});
        if (k != 0)
            out.push_back({seed.name, std::string(tag) + meta[k].vr + " removed", "group length as it was",
                           WriteMeta(seed.bytes, fewer, end, false)});
    }
    return out;
}

// --- Seeds ---

// A JPEG-LS codestream with an LSE segment of preset coding parameters put after its frame
// header: the defaults for its precision (so that it decodes to the same picture), for
// the mutations of LSE's fields. Empty when the codestream has no SOF55.
std::vector<unsigned char> WithPresetParameters(const std::vector<unsigned char>& cs) {
    const Header h = JpegHeader(cs);
    for (const Marker& m : h.markers) {
        if (m.name != "SOF55") continue;
        const uint32_t precision = cs[m.at + 4], maxval = (1u << precision) - 1;
        // The default thresholds for NEAR 0 and MAXVAL of 128 or more: the basic 3, 7, 21 scaled.
        const uint32_t factor = (std::min<uint32_t>(maxval, 4095) + 128) / 256;
        uint32_t t1, t2, t3;
        if (maxval < 128) return {};
        t1 = factor * (3 - 2) + 2;
        t2 = factor * (7 - 3) + 3;
        t3 = factor * (21 - 4) + 4;
        const std::size_t after = m.at + 2 + BE16(cs, m.at + 2);
        std::vector<unsigned char> lse = {0xFF, 0xF8, 0x00, 0x0D, 0x01};
        for (uint32_t v : {maxval, t1, t2, t3, 64u}) lse.insert(lse.end(), {uint8_t(v >> 8), uint8_t(v & 0xFF)});
        std::vector<unsigned char> out(cs.begin(), cs.begin() + long(after));
        out.insert(out.end(), lse.begin(), lse.end());
        out.insert(out.end(), cs.begin() + long(after), cs.end());
        // Odd now: the pad byte after EOI taken out, or one put there.
        if (out.size() % 2) {
            if (out.back() == 0 && out[out.size() - 3] == 0xFF && out[out.size() - 2] == 0xD9)
                out.pop_back();
            else
                out.push_back(0);
        }
        return out;
    }
    return {};
}

// The encapsulated seeds of the structural run, and a JPEG-LS seed whose frame holds an LSE
// segment of preset parameters.
std::vector<Seed> EncapsulatedSeeds(DicomTempDir& dir) {
    std::vector<Seed> seeds;
    for (Seed& s : MakeSeeds(dir)) {
        Encapsulated e;
        if (e.Parse(s.bytes)) seeds.push_back(std::move(s));
    }
    const std::string path = dir.File("encoded.dcm");
    const EncodedSpec spec = {"JPEG-LS grey 12, preset parameters", TS::JPEGLSLossless, 16, 12, 1, 1, true};
    const std::vector<unsigned char> encoded = Encode(path, spec, 12, 16);
    Encapsulated e;
    if (encoded.empty() || !e.Parse(encoded) || e.frames.size() != 1 || e.frames[0].size() != 1) {
        ADD_FAILURE() << "seed " << spec.name << " not written";
        return seeds;
    }
    const std::vector<unsigned char> cs = WithPresetParameters(e.frames[0][0]);
    if (cs.empty()) {
        ADD_FAILURE() << "no SOF55 in " << spec.name;
        return seeds;
    }
    e.frames[0][0] = cs;
    e.table.clear();
    const std::vector<unsigned char> b = Refragment(e.Write(e.frames), spec.split);
    if (!b.empty()) seeds.push_back({spec.name, b, true});
    return seeds;
}

// Every seed of the structural run, and an implicit-VR file with no image, of a private
// sequence whose undefined-length item holds an inner private sequence and, after it, an
// element of odd length (9 bytes), elements in group 0001 as an old writer left them.
std::vector<Seed> MetaSeeds(DicomTempDir& dir) {
    std::vector<Seed> seeds = MakeSeeds(dir);
    DicomBytes d;
    d.Start(kImplicitLE);
    d.explicitVR = false;
    auto undefined = [&](uint16_t g, uint16_t e) { d.Header(g, e, "SQ", 0xFFFFFFFF, false); };
    undefined(0x0001, 0x0001);
    d.Item(0xFFFFFFFF);
    undefined(0x0001, 0x0001);
    d.Item(0xFFFFFFFF);
    d.Elem(0x0001, 0x0001, "LO", "Double Nested SQ", 16);
    d.ItemEnd();
    d.SequenceEnd();
    d.Elem(0x0001, 0x0002, "LO", "Nested SQ", 9);
    d.ItemEnd();
    d.SequenceEnd();
    d.Elem(0x7FE0, 0x0010, "OB", "\0\0", 2);
    seeds.push_back({"implicit, no image, odd-length element in nested items of group 0001", d.b, false, false});
    return seeds;
}

// --- The run ---

std::string Shown(std::string s) {
    std::replace(s.begin(), s.end(), '\t', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// DicomInfoMex alone on a file that ended a child in DicomReadMex (which runs first): what it
// does.
std::string InfoAlone(const std::string& path, const Limits& limits) {
    const ChildRun run = RunLimited(
        [&](int noteFd) {
            if (std::freopen("/dev/null", "w", stderr) == nullptr) return 1;
            bool broken = false, allocation = false;
            const bool info = CallChecked("DicomInfoMex", 1, path, noteFd, broken, allocation);
            return 64 | (info ? 2 : 0) | (broken ? 4 : 0);
        },
        limits);
    if (run.timedOut) return "times out";
    if (run.signal != 0) return "dies of signal " + std::to_string(run.signal);
    if (run.exitCode < 64 || run.exitCode > 79) return "exits with " + std::to_string(run.exitCode);
    if (run.exitCode & 4) return "breaks the contract";
    return run.exitCode & 2 ? "reads it" : "refuses it";
}

// An error as the log shows it: without the "Error Message: " prefix and the file's path.
std::string ErrorShown(const std::string& error) {
    std::string e = error.rfind("Error Message: ", 0) == 0 ? error.substr(15) : error;
    if (e.rfind("Could not read file: ", 0) == 0) e = "Could not read file";
    return Shown(e);
}

// What a failure is: mutator, field (numbers of frames, components, tables and entries
// left out), the reader it was in (or the terms of the contract it broke) and how it failed.
std::string ClassOf(const std::string& mutator, const Mutant& m, const ReadOutcome& o, const std::string& reader,
                    const Limits& limits) {
    std::string field;
    for (std::size_t i = 0; i < m.field.size(); ++i) {
        const bool number = std::isdigit(static_cast<unsigned char>(m.field[i])) && i > 0 && m.field[i - 1] == ' ';
        if (!number) {
            field += m.field[i];
            continue;
        }
        while (i + 1 < m.field.size() && std::isdigit(static_cast<unsigned char>(m.field[i + 1]))) ++i;
        field += '#';
    }
    std::string how = "broken contract: " + o.brokenTerms;
    if (o.run.timedOut) how = "time-out";
    else if (o.run.signal != 0) how = "signal " + std::to_string(o.run.signal);
    else if (o.Crashed()) how = "exit code " + std::to_string(o.run.exitCode);
    else if (o.MemoryFailure(limits)) how = "memory";
    const std::size_t as = field.find(" as ");
    if (mutator == "meta" && as != std::string::npos && field.find(" removed") == std::string::npos) field = field.substr(0, as) + " under another VR";
    return mutator + " | " + field + " | " + reader + " | " + Shown(how);
}

struct Totals {
    long mutants = 0, readReads = 0, infoReads = 0, crashes = 0, broken = 0, timeOuts = 0, memory = 0;
    long worstGrowthMB = 0;
    double slowest = 0;
    struct Class {
        long count = 0;
        std::string example, what;
        std::set<std::string> values;  // the values of the field that failed so
    };
    std::map<std::string, Class> classes;
    std::map<std::string, long> fieldsSeen;  // mutants a field kind (first word of the field's name)
    std::vector<std::string> slow;            // mutants that passed in more than a tenth of the time limit
    long Failures() const { return crashes + broken + timeOuts + memory; }
};

int Jobs() {
    const char* jobs = std::getenv("KRT_DICOM_FUZZ_JOBS");
    return jobs != nullptr ? std::max(1, std::min(4, std::atoi(jobs))) : 2;
}

// Each seed read first (DicomInfo must read it, and DicomRead those with an image), then
// its mutants, up to Jobs() at once; failing mutants kept under /tmp/krt_dicom_field/.
void Run(DicomTempDir& dir, const std::string& mutator, const std::vector<Seed>& seeds,
         const std::function<std::vector<Mutant>(const Seed&)>& make, const Limits& limits, Totals& totals) {
    const int jobs = Jobs();
    std::vector<std::string> paths, errors;
    for (int k = 0; k < jobs; ++k) {
        paths.push_back(dir.File("mutant" + std::to_string(k) + ".dcm"));
        errors.push_back(dir.File("stderr" + std::to_string(k) + ".txt"));
    }
    const char* logName = std::getenv("KRT_DICOM_FUZZ_LOG");
    std::ofstream log;
    if (logName != nullptr) log.open(logName, std::ios::app);
    mkdir("/tmp/krt_dicom_field", 0755);
    const char* only = std::getenv("KRT_DICOM_FUZZ_SEEDS");
    for (const Seed& s : seeds) {
        if (only != nullptr && s.name.find(only) == std::string::npos) continue;
        WriteBytes(paths[0], s.bytes);
        const ReadOutcome seedRead = ReadBothLimited(paths[0], limits);
        if ((s.image && !seedRead.readOk) || !seedRead.infoOk || seedRead.Failed(limits)) {
            ADD_FAILURE() << "seed " << s.name << " does not read: " << seedRead.What(limits) << " DicomRead "
                          << seedRead.readError << ", DicomInfo " << seedRead.infoError;
            continue;
        }
        const std::vector<Mutant> mutants = make(s);
        std::vector<int> slotOf(mutants.size(), 0);
        ChildPool pool(limits, jobs, [&](std::size_t id, const ChildRun& run) {
            const Mutant& m = mutants[id];
            const ReadOutcome o = ReadOutcomeOf(run, errors[std::size_t(slotOf[id])]);
            ++totals.mutants;
            totals.readReads += o.readOk;
            totals.infoReads += o.infoOk;
            std::string kind = m.field.compare(0, 6, "frame ") == 0 ? m.field.substr(m.field.find(' ', 6) + 1) : m.field;
            ++totals.fieldsSeen[kind.substr(0, kind.find(' '))];
            const bool failed = o.Failed(limits);
            if (log.is_open())
                log << mutator << '\t' << id << '\t' << s.name << '\t' << m.field << '\t' << m.value << '\t'
                    << (o.readOk ? "read" : "refused: " + ErrorShown(o.readError)) << '\t'
                    << (o.infoOk ? "read" : "refused: " + ErrorShown(o.infoError)) << '\t'
                    << (failed ? Shown(o.What(limits)) : "") << '\t' << std::lround(o.run.seconds * 1000) << " ms, "
                    << o.run.GrowthMB() << " MB\n";
            if (!failed) {
                totals.worstGrowthMB = std::max(totals.worstGrowthMB, o.run.GrowthMB());
                totals.slowest = std::max(totals.slowest, o.run.seconds);
                if (o.run.seconds > limits.seconds / 10) {
                    const std::string kept = "/tmp/krt_dicom_field/slow_" + mutator + "_" + Slug(s.name) + "_" + std::to_string(id) + ".dcm";
                    WriteBytes(kept, m.bytes);
                    std::ostringstream what;
                    what.precision(3);
                    what << o.run.seconds << " s: " << kept << " (" << s.name << ", " << m.field << " = " << m.value << ")";
                    totals.slow.push_back(what.str());
                }
                return;
            }
            totals.crashes += o.Crashed();
            totals.broken += o.broken;
            totals.timeOuts += o.run.timedOut;
            totals.memory += o.MemoryFailure(limits);
            const std::string kept = "/tmp/krt_dicom_field/" + mutator + "_" + Slug(s.name) + "_" + std::to_string(id) + ".dcm";
            WriteBytes(kept, m.bytes);
            std::string reader = o.inReader;
            if ((o.Crashed() || o.run.timedOut) && o.inReader == "DicomReadMex")
                reader += ", DicomInfoMex alone " + InfoAlone(kept, limits);
            Totals::Class& c = totals.classes[ClassOf(mutator, m, o, reader, limits)];
            const std::size_t as = m.field.find(" as ");
            c.values.insert(as != std::string::npos ? m.field.substr(as + 4) + (m.value.empty() ? "" : ", " + m.value) : m.value);
            if (c.count++ == 0) {
                c.example = kept + " (" + s.name + ", " + m.field + (m.value.empty() ? "" : " = " + m.value) + ")";
                c.what = Shown(o.What(limits)) + " " + Shown(ChildStderrKeyLine(o.stderrTail));
            }
            ADD_FAILURE() << mutator << ": " << s.name << ", " << m.field << " = " << m.value << ": " << o.What(limits)
                          << " kept as " << kept;
        });
        for (std::size_t id = 0; id < mutants.size(); ++id) {
            const int slot = pool.Slot();
            slotOf[id] = slot;
            WriteBytes(paths[std::size_t(slot)], mutants[id].bytes);
            const std::string path = paths[std::size_t(slot)], err = errors[std::size_t(slot)];
            pool.Start(id, [&, path, err](int noteFd) { return ReadBothBody(path, err, noteFd); });
        }
        pool.Wait();
    }
}

// Where a seed's turn starts: from its name, so that the seeds of one codec give a field
// different values.
std::size_t StartOf(const std::string& name) {
    std::size_t start = 0;
    for (char c : name) start = start * 31 + static_cast<unsigned char>(c);
    return start % 1009;
}

void Print(const std::string& title, const Totals& t) {
    std::printf("DICOM field fuzz, %s: %ld mutants, DicomRead read %ld (refused %ld), DicomInfo read %ld (refused %ld), "
                "%ld crashes, %ld time-outs, %ld memory failures, %ld broken contracts; of those that passed, slowest "
                "%.2f s, largest growth %ld MB\n",
                title.c_str(), t.mutants, t.readReads, t.mutants - t.readReads, t.infoReads, t.mutants - t.infoReads,
                t.crashes, t.timeOuts, t.memory, t.broken, t.slowest, t.worstGrowthMB);
    std::printf("  mutants by field:");
    for (const auto& [kind, n] : t.fieldsSeen) std::printf(" %s %ld,", kind.c_str(), n);
    std::printf("\n");
    for (const std::string& s : t.slow) std::printf("  slow: %s\n", s.c_str());
    for (const auto& [key, c] : t.classes) {
        std::string values;
        for (const std::string& v : c.values) values += (values.empty() ? "" : "; ") + v;
        std::printf("  %ld x %s\n      values: %s\n      e.g. %s\n      %s\n", c.count, key.c_str(), values.c_str(),
                    c.example.c_str(), c.what.c_str());
    }
}

}  // namespace fuzz::field

class DicomFieldFuzzTest : public EntryPointTest {
protected:
    DicomTempDir dir;
};

// Each encapsulated seed (RLE, JPEG baseline and lossless, JPEG-LS with and without preset
// parameters, JPEG 2000; one and several frames, one and several fragments a frame): each
// field of its first frame's codec header at 0 and at one other of its values in turn (1,
// the largest, one below and one above the seed's), the first frame's codestream cut at and
// just after each marker, the offset table's entries at one value in turn, the table
// emptied, and the extra fragments; none crashes, hangs, takes unbounded memory or breaks
// the contract. The fields of every codec header are met.
TEST_F(DicomFieldFuzzTest, CodecHeaderFieldsNeverCrashHangOrBloat) {
    namespace ff = fuzz::field;
    ff::Totals totals;
    ff::Run(
        dir, "codec", ff::EncapsulatedSeeds(dir),
        [](const fuzz::Seed& s) { return ff::CodecMutants(s, {false, 1, ff::StartOf(s.name), true}); }, fuzz::FuzzLimits(),
        totals);
    ff::Print("codec headers", totals);
    for (const char* kind : {"RLE", "SOF0", "SOF3", "SOF55", "LSE", "SOS", "DHT", "DQT", "SIZ", "COD", "QCD", "SOT",
                             "codestream", "offset", "extra"})
        EXPECT_GT(totals.fieldsSeen[kind], 0) << kind;
    EXPECT_EQ(totals.Failures(), 0);
}

// Each seed: the group length under every other VR code in the implicit-VR seeds (where
// GDCM takes another road through the data set for a group length that is not UL, and sums
// the lengths of undefined-length items), every other meta element under two codes in turn,
// and each meta element left out; none crashes, hangs, takes unbounded memory or breaks the
// contract.
TEST_F(DicomFieldFuzzTest, MetaElementsUnderOtherVRsOrLeftOutNeverCrashHangOrBloat) {
    namespace ff = fuzz::field;
    ff::Totals totals;
    ff::Run(
        dir, "meta", ff::MetaSeeds(dir),
        [](const fuzz::Seed& s) { return ff::MetaMutants(s, {false, 2, ff::StartOf(s.name)}, !s.explicitVR); },
        fuzz::FuzzLimits(), totals);
    ff::Print("meta group", totals);
    for (const char* element : {"(0002,0000)", "(0002,0001)", "(0002,0002)", "(0002,0003)", "(0002,0010)"})
        EXPECT_GT(totals.fieldsSeen[element], 0) << element;
    EXPECT_EQ(totals.Failures(), 0);
}

// The long runs, developer tools: every field of every frame at every value, and every
// meta element under every other VR, and left out, on every seed; the limits of FuzzLimits.
TEST_F(DicomFieldFuzzTest, DISABLED_CodecHeaderFieldsEveryValue) {
    namespace ff = fuzz::field;
    ff::Totals totals;
    ff::Run(dir, "codec", ff::EncapsulatedSeeds(dir), [](const fuzz::Seed& s) { return ff::CodecMutants(s, {}); },
            fuzz::FuzzLimits(), totals);
    ff::Print("codec headers", totals);
    EXPECT_EQ(totals.Failures(), 0);
}

TEST_F(DicomFieldFuzzTest, DISABLED_MetaElementsUnderEveryVROrLeftOut) {
    namespace ff = fuzz::field;
    ff::Totals totals;
    ff::Run(dir, "meta", ff::MetaSeeds(dir), [](const fuzz::Seed& s) { return ff::MetaMutants(s); }, fuzz::FuzzLimits(),
            totals);
    ff::Print("meta group", totals);
    EXPECT_EQ(totals.Failures(), 0);
}

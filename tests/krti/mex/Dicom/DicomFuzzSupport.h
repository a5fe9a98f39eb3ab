// What the DICOM fuzz runs share: both readers called on a file in a limited child with
// their contract checked, the seeds (nested sequences built byte by byte, and pictures
// GDCM encodes in every encapsulated syntax it writes, over several fragments a frame),
// and a scanner of a well-formed file's headers at every depth.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Dicom/DicomTestSupport.h"
#include "LimitedChild.h"
#include "MexTestSupport.h"

namespace fuzz {

using ::ChildRun;
using ::RunLimited;
using Limits = ::ChildLimits;

// Limits of the fuzz runs; KRT_DICOM_FUZZ_SECONDS and KRT_DICOM_FUZZ_MEMORY_MB change them.
inline Limits FuzzLimits() {
    Limits l;
    if (const char* s = std::getenv("KRT_DICOM_FUZZ_SECONDS")) l.seconds = std::atof(s);
    if (const char* m = std::getenv("KRT_DICOM_FUZZ_MEMORY_MB")) l.memoryMB = std::atol(m);
    return l;
}

inline void Note(int fd, const std::string& text) {
    const std::string line = text + "\n";
    if (write(fd, line.data(), line.size()) < 0) return;
}

// The error texts a read of a damaged file may end in, besides "Could not read file: " +
// path + line feed.
inline bool ExpectedError(const std::string& name, const std::string& error, const std::string& path) {
    if (error == Msg("Could not read file: " + path + "\n") || error == Msg("Memory allocation failed")) return true;
    if (name == "DicomInfoMex") return false;
    static const char* const kRead[] = {
        "Failed decoding image", "Internal Error:Inconsistent palette size", "Internal Error: Unsupported palette type",
        "Internal Error: Wrong size of overlay data", "no support for 8-bits signed data ", "Unsupported data type",
        "Alpha channel not supported", "Unsupported type for color conversion", "Expecting 3 samples per pixel",
    };
    for (const char* m : kRead)
        if (error == Msg(m)) return true;
    return false;
}

// One call in the child, its contract checked: a failed call leaves no outputs and an
// expected error text; either way the host's live-array count comes back. Returns whether
// it read the file; broken and allocation are set as seen. The note pipe gets "@name"
// before the call (the reader a child that dies was in), "=name error" after a refusal and
// "!name: what" for each broken term of the contract.
inline bool CallChecked(const char* name, int nlhs, const std::string& path, int noteFd, bool& broken, bool& allocation) {
    Note(noteFd, std::string("@") + name);
    zoraru::Array file = zoraru::MakeChar(path);
    const long before = zoraru::LiveArrays();
    zoraru::Result r = ReadCallInProcess(name, nlhs, {file.get()});
    long outputs = 0;
    for (const zoraru::Array& a : r.outputs) outputs += a ? 1 : 0;
    const bool ok = r.ok();
    r.outputs.clear();
    const long after = zoraru::LiveArrays();
    auto fail = [&](const std::string& what) {
        broken = true;
        Note(noteFd, std::string("!") + name + ": " + what);
    };
    // Outputs hold arrays of their own (a struct's fields): the count is checked once they are gone.
    if (after != before) fail("live arrays " + std::to_string(before) + " before, " + std::to_string(after) + " after");
    if (ok) return true;
    std::string shown = r.error;
    std::replace(shown.begin(), shown.end(), '\n', ' ');
    Note(noteFd, std::string("=") + name + " " + shown);
    if (outputs != 0) fail("outputs left by a failed call");
    if (r.status != 1 || !ExpectedError(name, r.error, path)) fail("error \"" + r.error + "\"");
    if (r.error == Msg("Memory allocation failed")) allocation = true;
    return false;
}

// Outcome of reading a file with both readers in one child.
struct ReadOutcome {
    ChildRun run;
    bool readOk = false, infoOk = false, broken = false, allocation = false;
    std::string readError, infoError;  // what each reader refused the file with
    std::string inReader;              // the reader the child was in last
    std::string brokenTerms;           // the terms of the contract broken, a line each
    std::string stderrTail;            // the end of what the child wrote to stderr, when kept
    bool Crashed() const { return !run.timedOut && (run.signal != 0 || run.exitCode < 64 || run.exitCode > 79); }
    bool MemoryFailure(const Limits& l) const { return !run.timedOut && run.GrowthMB() > l.memoryMB; }
    bool Failed(const Limits& l) const { return Crashed() || broken || run.timedOut || MemoryFailure(l); }
    std::string What(const Limits& l) const {
        std::ostringstream s;
        s.precision(3);
        if (run.timedOut) s << "time-out after " << run.seconds << " s in " << inReader << "; ";
        if (run.signal != 0) s << "signal " << run.signal << " in " << inReader << "; ";
        if (!run.timedOut && run.signal == 0 && (run.exitCode < 64 || run.exitCode > 79))
            s << "exit code " << run.exitCode << " in " << inReader << "; ";
        if (MemoryFailure(l)) s << "peak " << run.GrowthMB() << " MB above the parent; ";
        if (broken) s << "broken contract: " << brokenTerms;
        return s.str();
    }
};

// The child's side of a read by both readers: DicomReadMex (all four outputs), then
// DicomInfoMex; stderr goes to stderrPath (or nowhere). Its exit code is 64 + flags, so
// that a sanitizer's exit or a signal shows as a crash.
inline int ReadBothBody(const std::string& path, const std::string& stderrPath, int noteFd) {
    if (std::freopen(stderrPath.empty() ? "/dev/null" : stderrPath.c_str(), "w", stderr) == nullptr) return 1;
    bool broken = false, allocation = false;
    const bool read = CallChecked("DicomReadMex", 4, path, noteFd, broken, allocation);
    const bool info = CallChecked("DicomInfoMex", 1, path, noteFd, broken, allocation);
    return 64 | (read ? 1 : 0) | (info ? 2 : 0) | (broken ? 4 : 0) | (allocation ? 8 : 0);
}

// The outcome of a child that ran ReadBothBody: its flags and the notes it left; the tail
// of its stderr file when one was given.
inline ReadOutcome ReadOutcomeOf(const ChildRun& run, const std::string& stderrPath = "") {
    ReadOutcome o;
    o.run = run;
    if (!o.Crashed() && !o.run.timedOut) {
        o.readOk = o.run.exitCode & 1;
        o.infoOk = o.run.exitCode & 2;
        o.broken = o.run.exitCode & 4;
        o.allocation = o.run.exitCode & 8;
    }
    std::istringstream notes(run.note);
    std::string line;
    while (std::getline(notes, line)) {
        if (line.empty()) continue;
        const std::string rest = line.substr(1);
        if (line[0] == '@') o.inReader = rest;
        if (line[0] == '!') o.brokenTerms += rest + "\n";
        if (line[0] == '=') (rest.rfind("DicomReadMex ", 0) == 0 ? o.readError : o.infoError) = rest.substr(rest.find(' ') + 1);
    }
    if (!stderrPath.empty() && (o.Crashed() || o.run.timedOut || o.broken)) {
        const std::vector<unsigned char> err = ReadBytes(stderrPath);
        const std::size_t from = err.size() > 32768 ? err.size() - 32768 : 0;
        o.stderrTail.assign(err.begin() + long(from), err.end());
    }
    return o;
}

// DicomReadMex and DicomInfoMex on the file, in one limited child.
inline ReadOutcome ReadBothLimited(const std::string& path, const Limits& limits, const std::string& stderrPath = "") {
    return ReadOutcomeOf(RunLimited([&](int noteFd) { return ReadBothBody(path, stderrPath, noteFd); }, limits),
                         stderrPath);
}

// --- Seeds ---

// Pieces of a data set in either encoding, as bytes.
inline std::vector<unsigned char> Elem(bool explicitVR, uint16_t g, uint16_t e, const std::string& vr, std::string value) {
    DicomBytes d;
    d.explicitVR = explicitVR;
    d.Text(g, e, vr, std::move(value));
    return d.b;
}
inline std::vector<unsigned char> Join(const std::vector<std::vector<unsigned char>>& parts) {
    std::vector<unsigned char> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// An item of defined or undefined length holding content.
inline std::vector<unsigned char> Item(bool defined, const std::vector<std::vector<unsigned char>>& content) {
    const std::vector<unsigned char> body = Join(content);
    DicomBytes d;
    d.Item(defined ? uint32_t(body.size()) : 0xFFFFFFFF);
    d.Raw(body.data(), body.size());
    if (!defined) d.ItemEnd();
    return d.b;
}
// A sequence of defined or undefined length holding items (as Item makes them).
inline std::vector<unsigned char> Sequence(bool explicitVR, uint16_t g, uint16_t e, bool defined,
                                    const std::vector<std::vector<unsigned char>>& items) {
    const std::vector<unsigned char> body = Join(items);
    DicomBytes d;
    d.Header(g, e, "SQ", defined ? uint32_t(body.size()) : 0xFFFFFFFF, explicitVR);
    d.Raw(body.data(), body.size());
    if (!defined) d.SequenceEnd();
    return d.b;
}

// Public sequences: a Referenced Series Sequence whose undefined-length item holds an
// undefined-length Referenced Instance Sequence, then a defined-length item holding a
// defined-length one; an RT structure set's Structure Set ROI Sequence (defined lengths)
// and ROI Contour Sequence (undefined) whose item holds a Contour Sequence of a defined-
// and an undefined-length item with Contour Data. lengths: 0 mixed, 1 all defined, 2 all
// undefined.
struct Nesting {
    bool explicitVR;
    int lengths;
    bool Defined(bool mixed) const { return lengths == 0 ? mixed : lengths == 1; }
};
inline std::vector<unsigned char> ReferencedSeries(const Nesting& n) {
    const bool x = n.explicitVR;
    auto instance = [&](const char* uid, bool defined) {
        return Item(defined, {Elem(x, 0x0008, 0x1150, "UI", "1.2.840.10008.5.1.4.1.1.7"), Elem(x, 0x0008, 0x1155, "UI", uid)});
    };
    return Sequence(x, 0x0008, 0x1115, n.Defined(false),
                    {Item(n.Defined(false), {Sequence(x, 0x0008, 0x114A, n.Defined(false),
                                                      {instance("1.2.3.1", n.Defined(false)), instance("1.2.3.2", n.Defined(true))}),
                                             Elem(x, 0x0020, 0x000E, "UI", "1.2.3")}),
                     Item(n.Defined(true), {Sequence(x, 0x0008, 0x114A, n.Defined(true), {instance("1.2.4.1", n.Defined(true))}),
                                            Elem(x, 0x0020, 0x000E, "UI", "1.2.4")})});
}
inline std::vector<unsigned char> StructureSet(const Nesting& n) {
    const bool x = n.explicitVR;
    auto roi = [&](const char* number, const char* name) {
        return Item(n.Defined(true), {Elem(x, 0x3006, 0x0022, "IS", number), Elem(x, 0x3006, 0x0024, "UI", "1.2.5"),
                                      Elem(x, 0x3006, 0x0026, "LO", name)});
    };
    auto contour = [&](bool defined, const char* data) {
        return Item(defined, {Elem(x, 0x3006, 0x0042, "CS", "CLOSED_PLANAR"), Elem(x, 0x3006, 0x0046, "IS", "4"),
                              Elem(x, 0x3006, 0x0050, "DS", data)});
    };
    return Join({Sequence(x, 0x3006, 0x0020, n.Defined(true), {roi("1", "BODY"), roi("2", "TARGET")}),
                 Sequence(x, 0x3006, 0x0039, n.Defined(false),
                          {Item(n.Defined(false),
                                {Elem(x, 0x3006, 0x002A, "IS", "255\\0\\0"),
                                 Sequence(x, 0x3006, 0x0040, n.Defined(false),
                                          {contour(n.Defined(true), "0\\0\\0\\10\\0\\0\\10\\10\\0\\0\\10\\0"),
                                           contour(n.Defined(false), "1\\1\\0\\9\\1\\0\\9\\9\\0\\1\\9\\0")}),
                                 Elem(x, 0x3006, 0x0084, "IS", "1")})})});
}
// A private creator and a private sequence of undefined length whose undefined-length item
// holds its own creator and another private sequence of undefined-length items; then a
// defined-length item holding a defined-length private sequence.
inline std::vector<unsigned char> PrivateSequences(const Nesting& n) {
    const bool x = n.explicitVR;
    auto inner = [&](bool defined, const char* text) {
        return Item(defined, {Elem(x, 0x0029, 0x0010, "LO", "KRT FUZZ"), Elem(x, 0x0029, 0x1030, "LO", text)});
    };
    return Join({Elem(x, 0x0029, 0x0010, "LO", "KRT FUZZ"),
                 Sequence(x, 0x0029, 0x1010, n.Defined(false),
                          {Item(n.Defined(false), {Elem(x, 0x0029, 0x0010, "LO", "KRT FUZZ"),
                                                   Sequence(x, 0x0029, 0x1020, n.Defined(false),
                                                            {inner(n.Defined(false), "A"), inner(n.Defined(false), "BB")})}),
                           Item(n.Defined(true), {Elem(x, 0x0029, 0x0010, "LO", "KRT FUZZ"),
                                                  Sequence(x, 0x0029, 0x1021, n.Defined(true), {inner(n.Defined(true), "C")})})})});
}

// A file of the 4 x 6 image holding a private sequence whose item holds its creator, an
// inner private sequence of one item, and then a private element of odd length (9 bytes),
// as some writers leave them; sequences and items of undefined or defined length.
inline std::vector<unsigned char> OddLengthNestedFile(bool explicitVR, bool defined) {
    const bool x = explicitVR;
    DicomBytes odd;
    odd.explicitVR = x;
    odd.Elem(0x0029, 0x1031, "LO", "Nested SQ", 9);
    const std::vector<unsigned char> s =
        Join({Elem(x, 0x0029, 0x0010, "LO", "KRT FUZZ"),
              Sequence(x, 0x0029, 0x1010, defined,
                       {Item(defined, {Elem(x, 0x0029, 0x0010, "LO", "KRT FUZZ"),
                                       Sequence(x, 0x0029, 0x1020, defined,
                                                {Item(defined, {Elem(x, 0x0029, 0x1030, "LO", "Double Nested SQ")})}),
                                       odd.b})})});
    DicomBytes d;
    d.Start(x ? kExplicitLE : kImplicitLE);
    d.explicitVR = x;
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.Text(0x0008, 0x0018, "UI", "1.2.3.4.5");
    d.GreyImageModule(4, 6);
    d.Raw(s.data(), s.size());
    d.GreyPixelData(4, 6);
    return d.b;
}

// A file of the 4 x 6 image with the sequences asked for, in implicit or explicit VR little
// endian.
inline std::vector<unsigned char> NestedFile(const Nesting& n, bool publicSequences, bool privateSequences) {
    DicomBytes d;
    d.Start(n.explicitVR ? kExplicitLE : kImplicitLE);
    d.explicitVR = n.explicitVR;
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.Text(0x0008, 0x0018, "UI", "1.2.3.4.5");
    d.Text(0x0008, 0x0060, "CS", "OT");
    if (publicSequences) {
        const std::vector<unsigned char> s = ReferencedSeries(n);
        d.Raw(s.data(), s.size());
    }
    d.GreyImageModule(4, 6);
    if (privateSequences) {
        const std::vector<unsigned char> s = PrivateSequences(n);
        d.Raw(s.data(), s.size());
    }
    if (publicSequences) {
        const std::vector<unsigned char> s = StructureSet(n);
        d.Raw(s.data(), s.size());
    }
    d.GreyPixelData(4, 6);
    return d.b;
}

// --- Structural scan ---

enum PieceKind { kElement, kSequence, kItem, kItemEnd, kSequenceEnd, kPixelData, kFragment };

// A header in the file: where its tag lies, its VR code (if any), its length field.
struct Piece {
    PieceKind kind;
    std::size_t at;
    int depth;
    bool vrCode;
    std::size_t lengthAt;
    int lengthSize;
    uint32_t length;
    std::size_t HeaderEnd() const { return lengthAt + std::size_t(lengthSize); }
};

// The headers of a well-formed little-endian file at every depth: the meta group (explicit),
// then the data set (explicit or implicit as said), sequences and items of either length,
// encapsulated pixel data and its fragments.
class Scanner {
public:
    Scanner(const std::vector<unsigned char>& b, bool explicitVR) : b(b), explicitVR(explicitVR) {
        std::size_t at = b.size() > 132 && std::memcmp(&b[128], "DICM", 4) == 0 ? 132 : 0;
        Set(at, b.size(), 0, false);
    }
    std::vector<Piece> pieces;

private:
    uint16_t U16(std::size_t p) const { return uint16_t(b[p] | (b[p + 1] << 8)); }
    uint32_t U32(std::size_t p) const { return uint32_t(U16(p)) | (uint32_t(U16(p + 2)) << 16); }
    bool ItemTagAt(std::size_t p) const { return p + 4 <= b.size() && U16(p) == 0xFFFE && U16(p + 2) == 0xE000; }

    // Elements up to end, or up to the item delimiter of an undefined-length item.
    void Set(std::size_t& at, std::size_t end, int depth, bool undefinedItem) {
        while (at + 8 <= end) {
            const uint16_t g = U16(at), e = U16(at + 2);
            if (g == 0xFFFE) {
                if (e == 0xE00D) pieces.push_back({kItemEnd, at, depth, false, at + 4, 4, U32(at + 4)});
                at += 8;
                if (undefinedItem) return;
                continue;
            }
            Piece p{kElement, at, depth, false, at + 4, 4, 0};
            std::string vr;
            if (explicitVR || g == 0x0002) {
                vr.assign(reinterpret_cast<const char*>(&b[at + 4]), 2);
                p.vrCode = true;
                if (DicomBytes::LongVR(vr)) {
                    p.lengthAt = at + 8;
                } else {
                    p.lengthAt = at + 6;
                    p.lengthSize = 2;
                }
            }
            if (p.HeaderEnd() > b.size()) return;
            p.length = p.lengthSize == 2 ? U16(p.lengthAt) : U32(p.lengthAt);
            at = p.HeaderEnd();
            if (g == 0x7FE0 && e == 0x0010 && p.length == 0xFFFFFFFF) {
                p.kind = kPixelData;
                pieces.push_back(p);
                Fragments(at, depth + 1);
            } else if (vr == "SQ" || (vr.empty() && (p.length == 0xFFFFFFFF || ItemTagAt(at)))) {
                p.kind = kSequence;
                pieces.push_back(p);
                Items(at, p.length, depth + 1);
            } else {
                pieces.push_back(p);
                at += p.length;
            }
        }
    }
    void Items(std::size_t& at, uint32_t length, int depth) {
        const std::size_t end = length == 0xFFFFFFFF ? b.size() : at + length;
        while (at + 8 <= end) {
            const uint16_t g = U16(at), e = U16(at + 2);
            const uint32_t l = U32(at + 4);
            if (g == 0xFFFE && e == 0xE0DD) {
                pieces.push_back({kSequenceEnd, at, depth - 1, false, at + 4, 4, l});
                at += 8;
                return;
            }
            if (g != 0xFFFE || e != 0xE000) return;
            pieces.push_back({kItem, at, depth, false, at + 4, 4, l});
            at += 8;
            if (l == 0xFFFFFFFF) {
                Set(at, b.size(), depth, true);
            } else {
                std::size_t inner = at;
                Set(inner, at + l, depth, false);
                at += l;
            }
        }
    }
    void Fragments(std::size_t& at, int depth) {
        while (at + 8 <= b.size()) {
            const uint16_t e = U16(at + 2);
            const uint32_t l = U32(at + 4);
            if (U16(at) != 0xFFFE) return;
            if (e == 0xE0DD) {
                pieces.push_back({kSequenceEnd, at, depth - 1, false, at + 4, 4, l});
                at += 8;
                return;
            }
            pieces.push_back({kFragment, at, depth, false, at + 4, 4, l});
            at += 8 + l;
        }
    }

    const std::vector<unsigned char>& b;
    bool explicitVR;
};

// --- Encapsulated seeds ---

struct EncodedSpec {
    const char* name;
    gdcm::TransferSyntax::TSType syntax;
    unsigned short bits, stored, samples;
    unsigned frames;
    bool split;  // each frame over two or three fragments
};

// A rows x columns picture of smooth values and some texture, in the format s names,
// encoded by GDCM into the syntax; the file's bytes, or none when GDCM cannot write it.
inline std::vector<unsigned char> Encode(const std::string& path, const EncodedSpec& s, unsigned rows, unsigned columns,
                                  const std::function<void(gdcm::DataSet&)>& extra = nullptr) {
    const std::size_t count = std::size_t(rows) * columns * s.samples * s.frames;
    std::vector<long> values(count);
    std::mt19937 texture(7);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t pixel = i / s.samples, r = pixel / columns % rows, c = pixel % columns;
        values[i] = long(((r * 5 + c * 3 + i % s.samples * 40 + pixel / (rows * columns) * 17) * 7 + texture() % 24) %
                         (1ul << s.stored));
    }
    return EncodeDicomImage(path, {s.syntax, s.bits, s.stored, false, s.samples, rows, columns, s.frames}, values,
                            [&](gdcm::DataSet& ds) {
                                // Fixed identifiers and dates, so that a seed, and the mutants of a
                                // generator seed, are the same from run to run (GDCM makes new ones
                                // otherwise).
                                const std::pair<gdcm::Tag, std::string> fixed[] = {
                                    {gdcm::Tag(0x0008, 0x0018), std::string("1.2.3.4.5.6.1\0", 14)},
                                    {gdcm::Tag(0x0008, 0x0020), "20261218"},
                                    {gdcm::Tag(0x0008, 0x0030), "120000"},
                                    {gdcm::Tag(0x0020, 0x000D), std::string("1.2.3.4.5.6.2\0", 14)},
                                    {gdcm::Tag(0x0020, 0x000E), std::string("1.2.3.4.5.6.3\0", 14)}};
                                for (const auto& [tag, value] : fixed) {
                                    gdcm::DataElement de(tag);
                                    de.SetByteValue(value.data(), static_cast<uint32_t>(value.size()));
                                    ds.Replace(de);
                                }
                                if (extra) extra(ds);
                            });
}

inline void PutLE32(std::vector<unsigned char>& b, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(v >> (8 * k)));
}

// The encapsulated pixel data written again: a basic offset table with the offset of each
// frame's first fragment, each frame's codestream split over two or three fragments (of
// even lengths) when asked, the sequence delimiter. GDCM writes one fragment a frame.
inline std::vector<unsigned char> Refragment(const std::vector<unsigned char>& b, bool split) {
    const Scanner scan(b, true);
    std::size_t pixelData = 0;
    std::vector<std::pair<std::size_t, uint32_t>> frames;  // value offset, length
    for (const Piece& p : scan.pieces) {
        if (p.kind == kPixelData) pixelData = p.at;
        if (p.kind == kFragment) frames.push_back({p.HeaderEnd(), p.length});
    }
    if (pixelData == 0 || frames.size() < 2) return {};
    frames.erase(frames.begin());  // GDCM's empty offset table
    std::vector<unsigned char> out(b.begin(), b.begin() + long(pixelData + 12));
    std::vector<unsigned char> fragments;
    std::vector<uint32_t> offsets;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        offsets.push_back(uint32_t(fragments.size()));
        const std::size_t at = frames[f].first, length = frames[f].second;
        // The splits fall in the entropy-coded data, past the headers the decoders read
        // first: after the JPEG scan header, the JPEG 2000 start of data.
        std::size_t headers = 0;
        for (std::size_t i = at; i + 4 < at + length && headers == 0; ++i) {
            if (b[i] == 0xFF && b[i + 1] == 0xDA) headers = i + 2 + (std::size_t(b[i + 2]) << 8 | b[i + 3]) - at;
            if (b[i] == 0xFF && b[i + 1] == 0x93) headers = i + 2 - at;
        }
        const std::size_t data = length - std::min(length, headers);
        const std::size_t pieces = split && data >= 16 ? 2 + f % 2 : 1;
        std::size_t done = 0;
        for (std::size_t k = 0; k < pieces; ++k) {
            const std::size_t n = k + 1 == pieces ? length - done
                                                  : (k == 0 ? headers + data / pieces : data / pieces) / 2 * 2;
            fragments.insert(fragments.end(), {0xFE, 0xFF, 0x00, 0xE0});
            PutLE32(fragments, uint32_t(n));
            fragments.insert(fragments.end(), b.begin() + long(at + done), b.begin() + long(at + done + n));
            done += n;
        }
    }
    out.insert(out.end(), {0xFE, 0xFF, 0x00, 0xE0});
    PutLE32(out, uint32_t(4 * offsets.size()));
    for (uint32_t o : offsets) PutLE32(out, o);
    out.insert(out.end(), fragments.begin(), fragments.end());
    out.insert(out.end(), {0xFE, 0xFF, 0xDD, 0xE0, 0, 0, 0, 0});
    return out;
}

using TS = gdcm::TransferSyntax;
// RLE keeps one fragment a frame, as the standard asks; multi-frame JPEG-LS and JPEG 2000
// come both ways, one fragment a frame and several.
const EncodedSpec kEncoded[] = {
    {"RLE grey 16, 2 frames", TS::RLELossless, 16, 16, 1, 2, false},
    {"RLE RGB", TS::RLELossless, 8, 8, 3, 1, false},
    {"JPEG baseline grey", TS::JPEGBaselineProcess1, 8, 8, 1, 1, true},
    {"JPEG baseline RGB", TS::JPEGBaselineProcess1, 8, 8, 3, 1, true},
    {"JPEG baseline, 3 frames", TS::JPEGBaselineProcess1, 8, 8, 1, 3, true},
    {"JPEG lossless grey 16, 2 frames", TS::JPEGLosslessProcess14_1, 16, 16, 1, 2, true},
    {"JPEG lossless RGB", TS::JPEGLosslessProcess14_1, 8, 8, 3, 1, true},
    {"JPEG-LS grey 12", TS::JPEGLSLossless, 16, 12, 1, 1, true},
    {"JPEG-LS RGB, 2 frames", TS::JPEGLSLossless, 8, 8, 3, 2, false},
    {"JPEG 2000 grey 16", TS::JPEG2000Lossless, 16, 16, 1, 1, true},
    {"JPEG 2000 grey, 3 frames", TS::JPEG2000Lossless, 8, 8, 1, 3, false},
    {"JPEG 2000 RGB 16", TS::JPEG2000Lossless, 16, 16, 3, 1, true},
    {"JPEG-LS RGB, 2 frames in several fragments", TS::JPEGLSLossless, 8, 8, 3, 2, true},
    {"JPEG 2000 grey 16, 3 frames in several fragments", TS::JPEG2000Lossless, 16, 16, 1, 3, true},
};

struct Seed {
    std::string name;
    std::vector<unsigned char> bytes;
    bool explicitVR;
    bool image = true;  // DicomRead reads it, as well as DicomInfo
};

inline std::vector<Seed> MakeSeeds(DicomTempDir& dir) {
    std::vector<Seed> seeds;
    for (bool x : {false, true}) {
        const std::string e = x ? "explicit" : "implicit";
        seeds.push_back({e + ", public sequences, mixed lengths", NestedFile({x, 0}, true, false), x});
        seeds.push_back({e + ", private sequences, mixed lengths", NestedFile({x, 0}, false, true), x});
        seeds.push_back({e + ", all sequences, " + (x ? "defined" : "undefined") + " lengths",
                         NestedFile({x, x ? 1 : 2}, true, true), x});
    }
    const std::string path = dir.File("encoded.dcm");
    for (const EncodedSpec& s : kEncoded) {
        const std::vector<unsigned char> encoded = Encode(path, s, 12, 16);
        const std::vector<unsigned char> b = encoded.empty() ? encoded : Refragment(encoded, s.split);
        if (b.empty()) {
            ADD_FAILURE() << "seed " << s.name << " not written";
            continue;
        }
        seeds.push_back({s.name, b, true});
    }
    seeds.push_back({"implicit, odd-length element in nested undefined-length items", OddLengthNestedFile(false, false), false});
    seeds.push_back({"implicit, odd-length element in nested defined-length items", OddLengthNestedFile(false, true), false});
    seeds.push_back({"explicit, odd-length element in nested undefined-length items", OddLengthNestedFile(true, false), true});
    return seeds;
}

inline std::string Slug(const std::string& s) {
    std::string out;
    for (char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return out;
}

}  // namespace fuzz

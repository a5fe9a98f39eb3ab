// Files GDCM 3.0.21 would abort on and readable files the checks used to refuse, through
// both readers, each call in a forked child: a single-frame RT dose with a Frame Increment
// Pointer and no Number of Frames, padded pixel data, uncompressed YBR_FULL_422, damaged
// meta groups, image attributes, codestreams; unusual but valid encapsulated files
// (codestream precisions other than Bits Stored, a JPEG scan header with Se 0, JFIF and
// Adobe segments, a JP2 box, a frame in several fragments) read against the picture encoded;
// every refusal shown failing in GDCM on its own; broken encodings GDCM reads (unknown VR
// codes, pixel data to the end of the file, misplaced delimiters) refused; unusual but
// well-formed files (private creators holding items, newer VRs, deep nesting, old image
// dimensions, palettes) read, and what the walk, the old image dimensions and the palette
// checks refuse shown failing in GDCM; and a seeded fuzz run over seeds of every transfer
// syntax the readers accept, with structured mutations.
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <random>

#include <gdcmImageReader.h>
#include <gdcmReader.h>

#include "Dicom/DicomTestSupport.h"
#include "LimitedChild.h"
#include "MexTestSupport.h"

namespace {

const char* const kRtDose = "1.2.840.10008.5.1.4.1.1.481.2";

// Outcome of reading a file with both readers in a child: bit 0 DicomRead read it, bit 1
// DicomInfo read it, 16 a broken contract (outputs left by a failed call, a bad error
// text), 128 + signal when the child died.
const int kBrokenContract = 16;

int ReadBothInChild(const std::string& path) {
    return RunInChild([&] {
        // The codecs' own complaints about damaged streams are not the test's output.
        if (std::freopen("/dev/null", "w", stderr) == nullptr) return kBrokenContract;
        zoraru::Array file = zoraru::MakeChar(path);
        int outcome = 0;
        const char* names[2] = {"DicomReadMex", "DicomInfoMex"};
        for (int k = 0; k < 2; ++k) {
            zoraru::Result r = ReadCallInProcess(names[k], k == 0 ? 4 : 1, {file.get()});
            if (r.ok()) {
                outcome |= 1 << k;
                continue;
            }
            for (const zoraru::Array& a : r.outputs)
                if (a) return kBrokenContract;
            if (r.status != 1 || r.error.rfind("Error Message: ", 0) != 0) return kBrokenContract;
        }
        return outcome;
    });
}

class DicomGuardTest : public EntryPointTest {
protected:
    DicomTempDir dir;
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) { return dir.Write(name, bytes); }
    // DicomRead's first output, read in this process (after a child showed it is safe).
    zoraru::Result Read(const std::string& path) {
        zoraru::Array file = Text(path);
        return Call("DicomReadMex", 1, {file.get()});
    }
};

// Samples per pixel and photometric interpretation; the size and bits follow.
void GreyAttributes(DicomBytes& d, const char* photometric = "MONOCHROME2", uint16_t samples = 1) {
    d.US(0x0028, 0x0002, {samples});
    d.Text(0x0028, 0x0004, "CS", photometric);
}
void SizeAttributes(DicomBytes& d, uint16_t rows, uint16_t columns, uint16_t bits, uint16_t pixelRepresentation = 0) {
    d.US(0x0028, 0x0010, {rows});
    d.US(0x0028, 0x0011, {columns});
    d.US(0x0028, 0x0100, {bits});
    d.US(0x0028, 0x0101, {bits});
    d.US(0x0028, 0x0102, {uint16_t(bits - 1)});
    d.US(0x0028, 0x0103, {pixelRepresentation});
}

// A one-frame RT dose of 3 x 4 16-bit samples, value 1000 r + c, whose Frame Increment
// Pointer names the Grid Frame Offset Vector; Number of Frames only when asked.
std::vector<unsigned char> RtDose(bool numberOfFrames, const char* gridOffsets) {
    DicomBytes d;
    d.Start(kExplicitLE, kRtDose);
    d.Text(0x0008, 0x0016, "UI", kRtDose);
    d.Text(0x0008, 0x0060, "CS", "RTDOSE");
    d.US(0x0028, 0x0002, {1});
    d.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
    if (numberOfFrames) d.Text(0x0028, 0x0008, "IS", "1");
    const uint16_t pointer[2] = {0x3004, 0x000C};
    d.Elem(0x0028, 0x0009, "AT", pointer, 4);
    SizeAttributes(d, 3, 4, 16);
    if (gridOffsets != nullptr) d.Text(0x3004, 0x000C, "DS", gridOffsets);
    d.Text(0x3004, 0x000E, "DS", "0.001");
    std::vector<uint16_t> pixels;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) pixels.push_back(uint16_t(1000 * r + c));
    d.Elem(0x7FE0, 0x0010, "OW", pixels.data(), pixels.size() * 2);
    return d.b;
}

TEST_F(DicomGuardTest, OneFrameDoseWithFrameIncrementPointerReads) {
    struct Case {
        const char* what;
        bool numberOfFrames;
        const char* offsets;
    };
    const Case cases[] = {
        {"no Number of Frames, two offsets", false, "0\\2.5"},
        {"no Number of Frames, one offset", false, "0"},
        {"Number of Frames 1, one offset", true, "0"},
        {"no Number of Frames, no offsets", false, nullptr},
    };
    for (const Case& k : cases) {
        const std::string path = Write("dose.dcm", RtDose(k.numberOfFrames, k.offsets));
        ASSERT_EQ(ReadBothInChild(path), 3) << k.what;
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << k.what << ": " << r.error;
        ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 4})) << k.what;
        const std::vector<uint16_t> v = zoraru::Real<uint16_t>(r.outputs[0].get());
        for (int r0 = 0; r0 < 3; ++r0)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(v[r0 + 3 * c], 1000 * r0 + c) << k.what;
    }
}

// Pixel data longer than the image: GDCM reads the first bytes needed.
TEST_F(DicomGuardTest, PaddedPixelDataReads) {
    for (int bits : {8, 16}) {
        for (int extra : {1, 2, 6}) {
            DicomBytes d;
            d.Start(kExplicitLE);
            GreyAttributes(d);
            SizeAttributes(d, 3, 3, uint16_t(bits));
            std::vector<unsigned char> bytes;
            for (int i = 0; i < 9; ++i) {
                bytes.push_back(uint8_t(7 * i + 1));
                if (bits == 16) bytes.push_back(uint8_t(i));
            }
            for (int k = 0; k < extra; ++k) bytes.push_back(0xEE);
            if (bytes.size() % 2) bytes.push_back(0);
            d.Elem(0x7FE0, 0x0010, bits == 8 ? "OB" : "OW", bytes.data(), bytes.size());
            const std::string path = Write("padded.dcm", d.b);
            ASSERT_EQ(ReadBothInChild(path), 3) << bits << " bits, " << extra << " extra";
            zoraru::Result r = Read(path);
            ASSERT_TRUE(r.ok()) << r.error;
            ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3, 3}));
            for (int row = 0; row < 3; ++row)
                for (int c = 0; c < 3; ++c) {
                    const int i = 3 * row + c;
                    const double got = bits == 8 ? zoraru::Real<uint8_t>(r.outputs[0].get())[row + 3 * c]
                                                 : zoraru::Real<uint16_t>(r.outputs[0].get())[row + 3 * c];
                    EXPECT_EQ(got, bits == 8 ? 7 * i + 1 : 256 * i + 7 * i + 1) << bits << " bits, pixel " << i;
                }
        }
    }
}

// YBR_FULL_422 uncompressed: two samples a pixel on file (Y1 Y2 Cb Cr for each pair of
// pixels), three in the image, Cb and Cr shared by the pair; no conversion to RGB.
TEST_F(DicomGuardTest, UncompressedYbrFull422Reads) {
    const int R = 2, C = 4;
    DicomBytes d;
    d.Start(kExplicitLE);
    GreyAttributes(d, "YBR_FULL_422", 3);
    d.US(0x0028, 0x0006, {0});
    SizeAttributes(d, R, C, 8);
    std::vector<unsigned char> bytes;
    auto Y = [](int r, int c) { return uint8_t(20 * r + 3 * c + 10); };
    auto Cb = [](int r, int pair) { return uint8_t(100 + 10 * r + pair); };
    auto Cr = [](int r, int pair) { return uint8_t(200 + 10 * r + pair); };
    for (int r = 0; r < R; ++r)
        for (int pair = 0; pair < C / 2; ++pair)
            for (uint8_t v : {Y(r, 2 * pair), Y(r, 2 * pair + 1), Cb(r, pair), Cr(r, pair)}) bytes.push_back(v);
    d.Elem(0x7FE0, 0x0010, "OB", bytes.data(), bytes.size());
    const std::string path = Write("ybr422.dcm", d.b);
    ASSERT_EQ(ReadBothInChild(path), 3);
    zoraru::Result r = Read(path);
    ASSERT_TRUE(r.ok()) << r.error;
    ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C, 3}));
    const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
    for (int row = 0; row < R; ++row)
        for (int c = 0; c < C; ++c) {
            EXPECT_EQ(v[row + R * c], Y(row, c));
            EXPECT_EQ(v[row + R * c + R * C], Cb(row, c / 2));
            EXPECT_EQ(v[row + R * c + 2 * R * C], Cr(row, c / 2));
        }
}

// Parts of a data set that DicomRead does not return and GDCM's image reader asserts on
// when they are odd: left out of what GDCM reads, so the image reads as without them.
TEST_F(DicomGuardTest, OddPartsDicomReadDoesNotReturnAreLeftOut) {
    struct Case {
        const char* what;
        std::function<void(DicomBytes&)> before, between;
    };
    const std::vector<Case> cases = {
        {"unknown Recognition Code", [](DicomBytes& d) { d.Text(0x0008, 0x0010, "LO", "SOMETHING ELSE"); },
         [](DicomBytes&) {}},
        {"icon of an unknown photometric interpretation", [](DicomBytes&) {},
         [](DicomBytes& d) {
             d.Header(0x0088, 0x0200, "SQ", 0xFFFFFFFF, true);
             d.Item(0xFFFFFFFF);
             d.Text(0x0028, 0x0004, "CS", "FOO");
             d.ItemEnd();
             d.SequenceEnd();
         }},
        {"curve dimensions as text", [](DicomBytes&) {},
         [](DicomBytes& d) { d.Text(0x5000, 0x0005, "LO", "2"); }},
        {"overlay compression code other than NONE", [](DicomBytes&) {},
         [](DicomBytes& d) {
             d.US(0x6000, 0x0010, {3});
             d.US(0x6000, 0x0011, {4});
             d.Text(0x6000, 0x0040, "CS", "G");
             d.Elem(0x6000, 0x0050, "SS", "\x01\x00\x01\x00", 4);
             d.Text(0x6000, 0x0060, "CS", "RLE");
             d.US(0x6000, 0x0100, {1});
             d.US(0x6000, 0x0102, {0});
             d.Text(0x6000, 0x0110, "CS", "XYZW");
             const unsigned char bits[2] = {0x21, 0x00};  // pixels 0 and 5 set
             d.Elem(0x6000, 0x3000, "OW", bits, 2);
         }},
    };
    for (const Case& k : cases) {
        DicomBytes d;
        d.Start(kExplicitLE);
        k.before(d);
        GreyAttributes(d);
        SizeAttributes(d, 3, 4, 8);
        k.between(d);
        std::vector<unsigned char> pixels(12);
        for (int i = 0; i < 12; ++i) pixels[i] = uint8_t(10 * (i / 4) + i % 4);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        const std::string path = Write("odd.dcm", d.b);
        ASSERT_EQ(ReadBothInChild(path), 3) << k.what;
        zoraru::Array file = Text(path);
        zoraru::Result r = Call("DicomReadMex", 4, {file.get()});
        ASSERT_TRUE(r.ok()) << k.what << ": " << r.error;
        const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
        for (int row = 0; row < 3; ++row)
            for (int c = 0; c < 4; ++c) EXPECT_EQ(v[row + 3 * c], 10 * row + c) << k.what;
        if (std::string(k.what).rfind("overlay", 0) == 0) {
            ASSERT_EQ(DimsOf(r.outputs[3]), (std::vector<unsigned>{3, 4}));
            const std::vector<bool> o = zoraru::Logical(r.outputs[3].get());
            for (int row = 0; row < 3; ++row)
                for (int c = 0; c < 4; ++c) EXPECT_EQ(o[row + 3 * c], 4 * row + c == 0 || 4 * row + c == 5);
        }
    }
}

// --- Seeds of every transfer syntax the readers accept, made with GDCM's own codecs ---

struct DicomSeedSpec {
    const char* name;
    gdcm::TransferSyntax::TSType syntax;
    unsigned short bitsAllocated, bitsStored, samples;
    unsigned frames;
};

const DicomSeedSpec kSeeds[] = {
    {"implicit LE 16", gdcm::TransferSyntax::ImplicitVRLittleEndian, 16, 12, 1, 1},
    {"explicit LE RGB", gdcm::TransferSyntax::ExplicitVRLittleEndian, 8, 8, 3, 2},
    {"explicit BE 16", gdcm::TransferSyntax::ExplicitVRBigEndian, 16, 16, 1, 1},
    {"deflate", gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian, 8, 8, 1, 1},
    {"RLE 16", gdcm::TransferSyntax::RLELossless, 16, 16, 1, 2},
    {"RLE RGB", gdcm::TransferSyntax::RLELossless, 8, 8, 3, 1},
    {"JPEG baseline", gdcm::TransferSyntax::JPEGBaselineProcess1, 8, 8, 1, 1},
    {"JPEG baseline RGB", gdcm::TransferSyntax::JPEGBaselineProcess1, 8, 8, 3, 1},
    {"JPEG extended", gdcm::TransferSyntax::JPEGExtendedProcess2_4, 16, 12, 1, 1},
    {"JPEG lossless", gdcm::TransferSyntax::JPEGLosslessProcess14_1, 16, 16, 1, 2},
    {"JPEG-LS", gdcm::TransferSyntax::JPEGLSLossless, 16, 12, 1, 1},
    {"JPEG-LS RGB", gdcm::TransferSyntax::JPEGLSLossless, 8, 8, 3, 1},
    {"JPEG 2000", gdcm::TransferSyntax::JPEG2000Lossless, 16, 16, 1, 1},
    {"JPEG 2000 frames", gdcm::TransferSyntax::JPEG2000Lossless, 8, 8, 1, 2},
};

// A picture of rows x columns x samples [x frames], stored in bitsAllocated with
// bitsStored as GDCM's codec for the syntax encodes it; values of valueBits bits (signed
// or not) spread over their range. values in DICOM order (samples interleaved).
struct DicomPicture {
    gdcm::TransferSyntax::TSType syntax;
    unsigned short bitsAllocated, bitsStored, valueBits;
    bool isSigned;
    unsigned short samples;
    unsigned rows, columns, frames;
};

std::vector<long> PictureValues(const DicomPicture& p) {
    const long lo = p.isSigned ? -(1L << (p.valueBits - 1)) : 0;
    const long range = 1L << p.valueBits;
    std::vector<long> v(std::size_t(p.rows) * p.columns * p.samples * p.frames);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = lo + long((i * 37 + (i / p.columns) * 11) % std::size_t(range));
    return v;
}

// The file is written at path; its bytes, or none when GDCM could not write it.
std::vector<unsigned char> EncodePicture(const std::string& path, const DicomPicture& p) {
    return EncodeDicomImage(path, {p.syntax, p.bitsAllocated, p.bitsStored, p.isSigned, p.samples, p.rows, p.columns, p.frames},
                            PictureValues(p));
}

// A 12 x 16 image of the seed's format, written in its transfer syntax by GDCM.
bool WriteSeed(const std::string& path, const DicomSeedSpec& s) {
    const DicomPicture picture = {s.syntax, s.bitsAllocated, s.bitsStored, s.bitsStored, false, s.samples, 12, 16, s.frames};
    return !EncodePicture(path, picture).empty();
}

// One element of a seed's top-level data set as it lies in the file.
struct DicomSeedElement {
    std::size_t at;            // offset of the tag
    uint16_t group, element;
    bool explicitVR;           // a VR code at at + 4
    std::size_t lengthAt, lengthSize, valueAt;
    uint32_t length;
};

// The top-level elements of a seed, up to the pixel data (the meta group explicit little
// endian, the data set as its syntax says; a deflated data set is not walked).
std::vector<DicomSeedElement> SeedElements(const std::vector<unsigned char>& b, const gdcm::TransferSyntax& ts) {
    std::vector<DicomSeedElement> out;
    std::size_t at = b.size() > 132 && std::memcmp(&b[128], "DICM", 4) == 0 ? 132 : 0;
    const bool deflated = ts == gdcm::TransferSyntax::DeflatedExplicitVRLittleEndian;
    while (at + 8 <= b.size()) {
        const bool meta = b[at] == 0x02 && b[at + 1] == 0x00;
        if (!meta && deflated) break;
        const bool big = !meta && ts == gdcm::TransferSyntax::ExplicitVRBigEndian;
        const bool explicitVR = meta || ts.IsExplicit();
        auto u16 = [&](std::size_t p) { return big ? uint16_t((b[p] << 8) | b[p + 1]) : uint16_t(b[p] | (b[p + 1] << 8)); };
        auto u32 = [&](std::size_t p) {
            return big ? (uint32_t(u16(p)) << 16) | u16(p + 2) : uint32_t(u16(p)) | (uint32_t(u16(p + 2)) << 16);
        };
        DicomSeedElement e;
        e.at = at;
        e.group = u16(at);
        e.element = u16(at + 2);
        e.explicitVR = explicitVR;
        if (explicitVR) {
            const std::string vr(reinterpret_cast<const char*>(&b[at + 4]), 2);
            if (DicomBytes::LongVR(vr)) {
                e.lengthAt = at + 8;
                e.lengthSize = 4;
            } else {
                e.lengthAt = at + 6;
                e.lengthSize = 2;
            }
        } else {
            e.lengthAt = at + 4;
            e.lengthSize = 4;
        }
        e.valueAt = e.lengthAt + e.lengthSize;
        e.length = e.lengthSize == 2 ? u16(e.lengthAt) : u32(e.lengthAt);
        out.push_back(e);
        if (e.group == 0x7FE0 || e.length == 0xFFFFFFFF) break;
        at = e.valueAt + e.length;
    }
    return out;
}

// Structured mutations of a seed: VR and VM swaps of the attributes GDCM reads, values out
// of range, codestream headers that disagree with the data set, lengths past the end, and
// plain byte flips.
class DicomMutator {
public:
    DicomMutator(const std::vector<unsigned char>& seed, const gdcm::TransferSyntax& ts)
        : seed(seed), ts(ts), elements(SeedElements(seed, ts)) {}

    std::vector<unsigned char> Mutate(std::mt19937& random) const {
        std::vector<unsigned char> b = seed;
        const int count = 1 + random() % 3;
        for (int k = 0; k < count; ++k) MutateOnce(b, random);
        return b;
    }

private:
    void MutateOnce(std::vector<unsigned char>& b, std::mt19937& random) const {
        static const char* const kShortVRs[] = {"US", "SS", "UL", "SL", "FD", "FL", "DS", "IS", "CS", "UI", "AT", "LO"};
        static const char* const kLongVRs[] = {"OB", "OW", "SQ", "UN", "UT", "OF"};
        static const uint16_t kValues[] = {0, 1, 2, 3, 4, 5, 7, 8, 12, 15, 16, 17, 24, 31, 32, 33, 64, 0x7FFF, 0x8000, 0xFFFF};
        const DicomSeedElement* e = Pick(random);
        const int kind = random() % 7;
        // Earlier mutations of this mutant may have moved or cut the element.
        if (e != nullptr && e->valueAt > b.size()) e = nullptr;
        if (e == nullptr || kind == 6) {
            // A byte flip anywhere after the preamble.
            b[128 + random() % (b.size() - 128)] = uint8_t(random());
            return;
        }
        switch (kind) {
            case 0:  // VR swap (same header layout, or the other one)
                if (e->explicitVR && e->at + 6 <= b.size()) {
                    const bool longForm = e->lengthSize == 4;
                    const char* vr = (random() % 4 == 0) != longForm ? kLongVRs[random() % 6] : kShortVRs[random() % 12];
                    b[e->at + 4] = uint8_t(vr[0]);
                    b[e->at + 5] = uint8_t(vr[1]);
                }
                break;
            case 1: {  // VM swap: the value shortened or lengthened in place
                const uint32_t length = e->length == 0xFFFFFFFF ? 0 : e->length;
                const int delta = int(random() % 9) - 4;
                const uint32_t target = uint32_t(std::max<int>(0, int(length) + delta));
                SetLength(b, *e, target);
                const std::size_t valueEnd = std::min<std::size_t>(e->valueAt + length, b.size());
                if (target < length) {
                    const std::size_t cut = std::min<std::size_t>(e->valueAt + target, valueEnd);
                    b.erase(b.begin() + long(cut), b.begin() + long(valueEnd));
                } else {
                    b.insert(b.begin() + long(valueEnd), target - length, uint8_t(random()));
                }
                break;
            }
            case 2:  // value out of range
                if (e->length >= 2 && e->length != 0xFFFFFFFF && e->valueAt + 2 <= b.size()) {
                    const uint16_t v = kValues[random() % 20];
                    const bool big = ts == gdcm::TransferSyntax::ExplicitVRBigEndian && e->group != 0x0002;
                    b[e->valueAt] = big ? uint8_t(v >> 8) : uint8_t(v & 0xFF);
                    b[e->valueAt + 1] = big ? uint8_t(v & 0xFF) : uint8_t(v >> 8);
                }
                break;
            case 3:  // a text value replaced by digits or garbage
                if (e->length != 0xFFFFFFFF)
                    for (uint32_t i = 0; i < e->length && i < 8 && e->valueAt + i < b.size(); ++i)
                        b[e->valueAt + i] = uint8_t(random() % 2 ? '0' + random() % 10 : random());
                break;
            case 4: {  // the codestream header (the first bytes of the first fragment)
                const DicomSeedElement& last = elements.back();
                if (last.group == 0x7FE0) {
                    std::size_t fragment = last.valueAt;
                    if (last.length == 0xFFFFFFFF) {
                        // Past the offset table item to the first fragment's value.
                        const std::size_t table = fragment + 4;
                        uint32_t tableLength = 0;
                        if (table + 4 <= b.size()) std::memcpy(&tableLength, &b[table], 4);
                        fragment = table + 4 + tableLength + 8;
                    }
                    const std::size_t at = fragment + random() % 80;
                    if (at < b.size()) b[at] = random() % 3 ? uint8_t(random()) : uint8_t(b[at] ^ (1u << (random() % 8)));
                }
                break;
            }
            case 5:  // a length past the end of the file
                SetLength(b, *e, e->lengthSize == 2 ? 0xFFF0 : uint32_t(b.size() + random() % 64));
                break;
        }
    }
    const DicomSeedElement* Pick(std::mt19937& random) const {
        if (elements.empty()) return nullptr;
        // Most picks on the attributes GDCM's image reader reads.
        std::vector<const DicomSeedElement*> read;
        for (const DicomSeedElement& e : elements)
            if (e.group == 0x0002 || e.group == 0x0028 || e.group == 0x7FE0) read.push_back(&e);
        if (!read.empty() && random() % 4 != 0) return read[random() % read.size()];
        return &elements[random() % elements.size()];
    }
    void SetLength(std::vector<unsigned char>& b, const DicomSeedElement& e, uint32_t length) const {
        const bool big = ts == gdcm::TransferSyntax::ExplicitVRBigEndian && e.group != 0x0002;
        for (std::size_t i = 0; i < e.lengthSize && e.lengthAt + i < b.size(); ++i) {
            const unsigned shift = unsigned(8 * (big ? e.lengthSize - 1 - i : i));
            b[e.lengthAt + i] = uint8_t(length >> shift);
        }
    }

    const std::vector<unsigned char>& seed;
    gdcm::TransferSyntax ts;
    std::vector<DicomSeedElement> elements;
};

struct DicomFuzzTotals {
    long mutants = 0, readReads = 0, infoReads = 0, crashes = 0;
};

// Mutants of every seed through both readers, each in its own child. A crash keeps its
// file (named in the failure) so that it can become a fixture.
struct DicomFuzzSeed {
    std::string name;
    std::vector<unsigned char> bytes;
    gdcm::TransferSyntax syntax;
};

// The seeds: kSeeds, a palette image, an image with overlays, and a data set without
// preamble and meta group (read as GDCM reads old files).
std::vector<DicomFuzzSeed> MakeFuzzSeeds(DicomTempDir& dir) {
    std::vector<DicomFuzzSeed> seeds;
    const std::string path = dir.File("seed.dcm");
    for (const DicomSeedSpec& s : kSeeds) {
        if (!WriteSeed(path, s)) {
            ADD_FAILURE() << "seed " << s.name << " not written";
            continue;
        }
        seeds.push_back({s.name, ReadBytes(path), gdcm::TransferSyntax(s.syntax)});
    }
    DicomImageSpec palette;
    palette.photometric = gdcm::PhotometricInterpretation::PALETTE_COLOR;
    palette.pixels.assign(palette.rows * palette.columns, 1);
    palette.lutEntries = 4;
    palette.lutBits = 8;
    palette.lut[0] = {255, 51, 0, 0};
    palette.lut[1] = {0, 255, 51, 0};
    palette.lut[2] = {51, 0, 255, 0};
    if (WriteDicomImage(path, palette)) seeds.push_back({"palette", ReadBytes(path), palette.syntax});
    DicomImageSpec overlay;
    overlay.rows = 4;
    overlay.columns = 8;
    overlay.type = gdcm::PixelFormat::UINT16;
    overlay.pixels.assign(2 * overlay.rows * overlay.columns, 3);
    overlay.overlays.assign(2, std::vector<unsigned char>(overlay.rows * overlay.columns, 0));
    overlay.overlays[0][5] = overlay.overlays[1][9] = 1;
    if (WriteDicomImage(path, overlay)) seeds.push_back({"overlays", ReadBytes(path), overlay.syntax});
    DicomImageSpec old;
    old.syntax = gdcm::TransferSyntax::ImplicitVRLittleEndian;
    old.pixels.assign(old.rows * old.columns, 5);
    if (WriteDicomImage(path, old)) {
        // Past the meta group: the implicit data set alone.
        std::vector<unsigned char> b = ReadBytes(path);
        std::size_t at = 132;
        while (at + 8 <= b.size() && b[at] == 0x02 && b[at + 1] == 0x00) {
            const std::size_t length = DicomBytes::LongVR(std::string(reinterpret_cast<const char*>(&b[at + 4]), 2))
                                           ? (b[at + 8] | (b[at + 9] << 8) | (b[at + 10] << 16)) + 12
                                           : (b[at + 6] | (b[at + 7] << 8)) + 8;
            at += length;
        }
        seeds.push_back({"no meta group", std::vector<unsigned char>(b.begin() + long(at), b.end()),
                         gdcm::TransferSyntax::ImplicitVRLittleEndian});
    }
    return seeds;
}

// Mutants of every seed through both readers, each in its own child. A crash keeps its
// file (named in the failure) so that it can become a fixture.
void FuzzSeeds(DicomTempDir& dir, unsigned seed, int mutantsPerSeed, DicomFuzzTotals& totals) {
    std::mt19937 random(seed);
    const std::vector<DicomFuzzSeed> seeds = MakeFuzzSeeds(dir);
    for (const DicomFuzzSeed& s : seeds) {
        const std::string path = dir.File("mutant.dcm");
        WriteBytes(path, s.bytes);
        const int seedOutcome = ReadBothInChild(path);
        if (seedOutcome == 2) {
            zoraru::Array file = zoraru::MakeChar(path);
            ADD_FAILURE() << "seed " << s.name << ": " << zoraru::Call("DicomReadMex", 1, {file.get()}).error;
            continue;
        }
        ASSERT_EQ(seedOutcome, 3) << "seed " << s.name << " does not read";
        const DicomMutator mutator(s.bytes, s.syntax);
        // A developer's copy of every mutant, to compare what two builds read.
        const char* dump = std::getenv("KRT_DICOM_FUZZ_DUMP");
        for (int m = 0; m < mutantsPerSeed; ++m) {
            WriteBytes(path, mutator.Mutate(random));
            if (dump != nullptr)
                WriteBytes(std::string(dump) + "/" + std::to_string(seed) + "_" + std::to_string(&s - &seeds[0]) + "_" +
                               std::to_string(m) + ".dcm",
                           ReadBytes(path));
            const int outcome = ReadBothInChild(path);
            ++totals.mutants;
            if (outcome >= 128 || outcome == kBrokenContract) {
                ++totals.crashes;
                const std::string kept = "/tmp/krt_dicom_crash_" + std::to_string(seed) + "_" + std::to_string(m) + ".dcm";
                WriteBytes(kept, ReadBytes(path));
                ADD_FAILURE() << "seed " << s.name << ", mutant " << m << ": outcome " << outcome << ", kept as " << kept;
                continue;
            }
            totals.readReads += outcome & 1;
            totals.infoReads += (outcome >> 1) & 1;
        }
    }
}

// Overwrites the first two value bytes of (group, element) with v, little endian.
void PatchUS(std::vector<unsigned char>& b, const gdcm::TransferSyntax& ts, uint16_t group, uint16_t element,
             uint16_t v) {
    for (const DicomSeedElement& e : SeedElements(b, ts))
        if (e.group == group && e.element == element) {
            b[e.valueAt] = uint8_t(v & 0xFF);
            b[e.valueAt + 1] = uint8_t(v >> 8);
            return;
        }
    ADD_FAILURE() << "no element " << group << "," << element;
}
// Overwrites the VR code of (group, element).
void PatchVR(std::vector<unsigned char>& b, uint16_t group, uint16_t element, const char* vr) {
    for (const DicomSeedElement& e : SeedElements(b, gdcm::TransferSyntax::ExplicitVRLittleEndian))
        if (e.group == group && e.element == element) {
            b[e.at + 4] = uint8_t(vr[0]);
            b[e.at + 5] = uint8_t(vr[1]);
            return;
        }
    ADD_FAILURE() << "no element " << group << "," << element;
}

// Damaged files that passed the byte walk and made GDCM abort: refused by DicomRead, with
// "Failed decoding image" where only the codestream disagrees with the data set; DicomInfo
// reads those whose meta group is sound.
TEST_F(DicomGuardTest, FilesGdcmCannotReadSafelyAreRefused) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> cases;
    auto grey = [] {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.GreyImage(4, 6);
        return d;
    };
    {
        DicomBytes d = grey();
        PatchVR(d.b, 0x0002, 0x0001, "SQ");
        cases.push_back({"meta element marked SQ", d.b});
    }
    {
        DicomBytes d = grey();
        PatchVR(d.b, 0x0028, 0x0103, "FD");
        cases.push_back({"Pixel Representation marked FD", d.b});
    }
    {
        DicomBytes d;
        d.Start(kExplicitLE);
        GreyAttributes(d, "RGB", 3);
        d.US(0x0028, 0x0006, {2});
        SizeAttributes(d, 2, 2, 8);
        const std::vector<unsigned char> pixels(12, 9);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        cases.push_back({"Planar Configuration 2", d.b});
    }
    {
        DicomBytes d;
        d.Start(kExplicitLE);
        GreyAttributes(d);
        SizeAttributes(d, 8, 8, 1, 1);
        const std::vector<unsigned char> pixels(8, 0x5A);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        cases.push_back({"1-bit image, Pixel Representation 1", d.b});
    }
    {
        // The first meta element under a VR code GDCM does not know: it reads the meta
        // group as implicit VR and asserts.
        DicomBytes d = grey();
        PatchVR(d.b, 0x0002, 0x0000, "RL");
        cases.push_back({"meta element of an unknown VR", d.b});
    }
    {
        // Unused bits in 32-bit samples, which GDCM's raw decoder cannot clear.
        DicomBytes d;
        d.Start(kExplicitLE);
        GreyAttributes(d);
        SizeAttributes(d, 2, 2, 32);
        PatchUS(d.b, gdcm::TransferSyntax::ExplicitVRLittleEndian, 0x0028, 0x0101, 24);
        PatchUS(d.b, gdcm::TransferSyntax::ExplicitVRLittleEndian, 0x0028, 0x0102, 23);
        const std::vector<unsigned char> pixels(16, 1);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        cases.push_back({"32-bit samples, 24 bits stored", d.b});
    }
    {
        // Three packed 12-bit samples and the pad byte: GDCM unpacks whole groups of three
        // bytes and asserts on any other length.
        DicomBytes d;
        d.Start(kExplicitLE);
        GreyAttributes(d);
        SizeAttributes(d, 1, 3, 12);
        const std::vector<unsigned char> pixels(6, 0x11);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        cases.push_back({"packed 12-bit samples and a pad byte", d.b});
    }
    {
        // Found by the fuzz run: the first meta element's group damaged, so that GDCM
        // guesses explicit big endian for the rest and its recovery readers assert.
        const std::string seedPath = dir.File("seed.dcm");
        ASSERT_TRUE(WriteSeed(seedPath, kSeeds[1]));
        std::vector<unsigned char> b = ReadBytes(seedPath);
        b[133] = 0xAB;
        cases.push_back({"meta element of a group GDCM reads as big endian", b});
    }
    for (const DicomSeedSpec& s : kSeeds) {
        const gdcm::TransferSyntax ts(s.syntax);
        if (std::string(s.name) != "JPEG 2000") continue;
        const std::string seedPath = dir.File("seed.dcm");
        ASSERT_TRUE(WriteSeed(seedPath, s)) << s.name;
        std::vector<unsigned char> b = ReadBytes(seedPath);
        // 12 x 16 codestreams under a data set of other rows or columns.
        std::vector<unsigned char> fewerRows = b, fewerColumns = b;
        PatchUS(fewerRows, ts, 0x0028, 0x0010, 6);
        PatchUS(fewerColumns, ts, 0x0028, 0x0011, 8);
        cases.push_back({std::string(s.name) + ", fewer rows than the codestream", fewerRows});
        cases.push_back({std::string(s.name) + ", fewer columns than the codestream", fewerColumns});
    }
    for (const auto& c : cases) {
        const std::string path = Write("bad.dcm", c.second);
        const int infoReads = c.first.rfind("meta element", 0) == 0 ? 0 : 2;
        const int outcome = ReadBothInChild(path);
        EXPECT_EQ(outcome, infoReads) << c.first;
        if (outcome >= 128) continue;
        zoraru::Array file = Text(path);
        const bool codestream = c.first.find("codestream") != std::string::npos;
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}),
                  Msg(codestream ? "Failed decoding image" : "Could not read file: " + path + "\n"))
            << c.first;
    }
}

// 8-bit samples with unused bits (found by the fuzz run: GDCM's raw, JPEG and RLE decoders
// assert on them): read as the same picture with all 8 bits stored, which GDCM leaves as
// they are.
TEST_F(DicomGuardTest, EightBitSamplesWithUnusedBitsRead) {
    for (const DicomSeedSpec& s : kSeeds) {
        const std::string name = s.name;
        if (name != "explicit LE RGB" && name != "RLE RGB" && name != "JPEG baseline") continue;
        const gdcm::TransferSyntax ts(s.syntax);
        const std::string seedPath = dir.File("seed.dcm");
        ASSERT_TRUE(WriteSeed(seedPath, s)) << name;
        std::vector<unsigned char> b = ReadBytes(seedPath);
        PatchUS(b, ts, 0x0028, 0x0101, 6);
        PatchUS(b, ts, 0x0028, 0x0102, 5);
        const std::string path = Write("unused.dcm", b);
        ASSERT_EQ(ReadBothInChild(path), 3) << name;
        zoraru::Result expected = Read(seedPath);
        zoraru::Result got = Read(path);
        ASSERT_TRUE(expected.ok() && got.ok()) << name << ": " << got.error;
        EXPECT_EQ(DimsOf(got.outputs[0]), DimsOf(expected.outputs[0])) << name;
        EXPECT_EQ(zoraru::Real<uint8_t>(got.outputs[0].get()), zoraru::Real<uint8_t>(expected.outputs[0].get())) << name;
    }
}

TEST_F(DicomGuardTest, SeedsOfEverySyntaxReadAndMutantsNeverAbort) {
    DicomFuzzTotals totals;
    FuzzSeeds(dir, 20261217, 3, totals);
    EXPECT_EQ(totals.crashes, 0);
}

// The long run, a developer tool: KRT_DICOM_FUZZ_MUTANTS mutants a seed (default 200),
// KRT_DICOM_FUZZ_SEED the generator's seed, KRT_DICOM_FUZZ_DUMP a folder that keeps every
// mutant; prints the totals.
TEST_F(DicomGuardTest, DISABLED_LongFuzzRun) {
    const char* mutants = std::getenv("KRT_DICOM_FUZZ_MUTANTS");
    const char* seed = std::getenv("KRT_DICOM_FUZZ_SEED");
    DicomFuzzTotals totals;
    FuzzSeeds(dir, seed != nullptr ? unsigned(std::atoi(seed)) : 1u, mutants != nullptr ? std::atoi(mutants) : 200,
              totals);
    std::printf("DICOM fuzz: %ld mutants, DicomRead read %ld, DicomInfo read %ld, %ld crashes\n", totals.mutants,
                totals.readReads, totals.infoReads, totals.crashes);
    EXPECT_EQ(totals.crashes, 0);
}

}  // namespace

// --- Every refusal stands on a failure of GDCM on its own; the unusual files it reads ---

namespace {

std::size_t FindBytes(const std::vector<unsigned char>& b, std::vector<unsigned char> pattern, std::size_t from = 132) {
    for (std::size_t i = from; i + pattern.size() <= b.size(); ++i)
        if (std::equal(pattern.begin(), pattern.end(), b.begin() + long(i))) return i;
    ADD_FAILURE() << "pattern not found";
    return b.size();
}
uint32_t LE32(const std::vector<unsigned char>& b, std::size_t at) {
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}
void SetLE32(std::vector<unsigned char>& b, std::size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) b[at + k] = uint8_t(v >> (8 * k));
}
// The offsets of the fragment items of the encapsulated pixel data (after the offset table).
std::vector<std::size_t> FragmentItems(const std::vector<unsigned char>& b) {
    std::size_t at = FindBytes(b, {0xE0, 0x7F, 0x10, 0x00}) + 12;
    at += 8 + LE32(b, at + 4);  // the basic offset table
    std::vector<std::size_t> items;
    while (at + 8 <= b.size() && b[at + 2] == 0x00 && b[at + 3] == 0xE0) {
        items.push_back(at);
        at += 8 + LE32(b, at + 4);
    }
    return items;
}
// Bytes put in at offset at, inside fragment item, whose length grows with them.
void InsertInFragment(std::vector<unsigned char>& b, std::size_t item, std::size_t at,
                      const std::vector<unsigned char>& bytes) {
    SetLE32(b, item + 4, LE32(b, item + 4) + uint32_t(bytes.size()));
    b.insert(b.begin() + long(at), bytes.begin(), bytes.end());
}
// The first fragment cut in two after its first `first` bytes.
void SplitFragmentAt(std::vector<unsigned char>& b, std::size_t index, uint32_t first) {
    const std::size_t item = FragmentItems(b).at(index);
    const uint32_t length = LE32(b, item + 4);
    SetLE32(b, item + 4, first);
    const std::vector<unsigned char> head = {0xFE, 0xFF, 0x00, 0xE0, 0, 0, 0, 0};
    b.insert(b.begin() + long(item + 8 + first), head.begin(), head.end());
    SetLE32(b, item + 8 + first + 4, length - first);
}
// The first fragment cut in two after its first half (rounded to even).
void SplitFirstFragmentAt(std::vector<unsigned char>& b, uint32_t first) { SplitFragmentAt(b, 0, first); }
void SplitFirstFragment(std::vector<unsigned char>& b) {
    SplitFirstFragmentAt(b, LE32(b, FragmentItems(b).at(0) + 4) / 4 * 2);
}
// The basic offset table filled in: the offset of each fragment that opens a codestream
// (SOI of a JPEG or JPEG-LS frame, SOC of a JPEG 2000 one), from the first fragment's item.
void FillOffsetTable(std::vector<unsigned char>& b) {
    const std::size_t table = FindBytes(b, {0xE0, 0x7F, 0x10, 0x00}) + 12;
    std::vector<unsigned char> offsets;
    const std::vector<std::size_t> items = FragmentItems(b);
    for (std::size_t item : items)
        if (b[item + 8] == 0xFF && (b[item + 9] == 0xD8 || b[item + 9] == 0x4F)) {
            const uint32_t offset = uint32_t(item - items.at(0));
            for (int k = 0; k < 4; ++k) offsets.push_back(uint8_t(offset >> (8 * k)));
        }
    const uint32_t old = LE32(b, table + 4);
    b.erase(b.begin() + long(table + 8), b.begin() + long(table + 8 + old));
    b.insert(b.begin() + long(table + 8), offsets.begin(), offsets.end());
    SetLE32(b, table + 4, uint32_t(offsets.size()));
}
// Every fragment in two at its middle (rounded down to even), the last first.
void SplitEveryFragment(std::vector<unsigned char>& b) {
    for (std::size_t k = FragmentItems(b).size(); k-- > 0;)
        SplitFragmentAt(b, k, LE32(b, FragmentItems(b).at(k) + 4) / 4 * 2);
}
// Every fragment in pieces of about equal, even lengths, the last fragment first.
void SplitEveryFragmentIn(std::vector<unsigned char>& b, uint32_t pieces) {
    for (std::size_t k = FragmentItems(b).size(); k-- > 0;)
        for (uint32_t i = 0; i + 1 < pieces; ++i) {
            const uint32_t rest = LE32(b, FragmentItems(b).at(k + i) + 4);
            SplitFragmentAt(b, k + i, rest / (pieces - i) / 2 * 2);
        }
}
// The SIZ segment's fields, from the marker's offset.
std::size_t SizAt(const std::vector<unsigned char>& b, std::size_t from = 132) {
    return FindBytes(b, {0xFF, 0x4F, 0xFF, 0x51}, from) + 4;
}
// The scan header's Ss, Se and Ah/Al of the first scan.
std::size_t ScanParametersAt(const std::vector<unsigned char>& b) {
    const std::size_t sos = FindBytes(b, {0xFF, 0xDA});
    return sos + 5 + 2 * b[sos + 4];
}

// DICOM order (samples interleaved) to ZORARU order (rows x columns x samples x frames).
std::vector<long> InZoraruOrder(const std::vector<long>& v, unsigned rows, unsigned columns, unsigned samples) {
    std::vector<long> out(v.size());
    const std::size_t plane = std::size_t(rows) * columns, frame = plane * samples;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::size_t f = i / frame, inFrame = i % frame, pixel = inFrame / samples, s = inFrame % samples;
        const std::size_t r = pixel / columns, c = pixel % columns;
        out[f * frame + s * plane + c * rows + r] = v[i];
    }
    return out;
}

// GDCM 3.0.21 on its own reads the file and decodes its pixels, in a child: 128 + signal
// when it dies, 1 when Read fails, 2 when GetBuffer fails, 3 when the pixels are not
// expected (another count, other values, or bytes of the buffer it left as they were), 0
// when they are.
int GdcmAloneInChild(const std::string& path, const std::vector<long>& expected) {
    return RunInChild([&] {
        if (std::freopen("/dev/null", "w", stderr) == nullptr) return 16;
        // GDCM alone may also stall on a damaged file (OpenJPEG's threads were seen to
        // deadlock as the codec is destroyed after a failed decode): ended by the alarm,
        // that counts as the failure it is, not as a test run that never ends.
        alarm(120);
        std::signal(SIGSEGV, SIG_DFL);  // a sanitizer's handler would turn the signal into an exit
        std::signal(SIGBUS, SIG_DFL);
        std::signal(SIGFPE, SIG_DFL);
        gdcm::ImageReader reader;
        reader.SetFileName(path.c_str());
        if (!reader.Read()) return 1;
        const gdcm::Image& image = reader.GetImage();
        const std::size_t n = image.GetBufferLength();
        std::vector<char> zeros(n, 0), ones(n, char(0xFF));
        if (!image.GetBuffer(zeros.data()) || !image.GetBuffer(ones.data())) return 2;
        const gdcm::PixelFormat& pf = image.GetPixelFormat();
        const std::size_t bytes = pf.GetBitsAllocated() / 8;
        if (zeros != ones || bytes == 0 || bytes > 4 || n != expected.size() * bytes) return 3;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            unsigned long u = 0;
            for (std::size_t k = 0; k < bytes; ++k) u |= (unsigned long)(unsigned char)zeros[i * bytes + k] << (8 * k);
            long v = long(u);
            if (pf.GetPixelRepresentation() == 1 && (u >> (8 * bytes - 1)) != 0) v -= 1L << (8 * bytes);
            if (v != expected[i]) return 3;
        }
        return 0;
    });
}
const int kGdcmWrongPixels = 3;

// GDCM's image reader alone fails on the file: it dies, or (where it does not end the
// process on them) decodes other values than the picture. What GDCM does with a codestream
// that runs past its buffer depends on the heap it finds: under the sanitizers, after other
// tests, it may also fail to read the file.
void ExpectGdcmImageFailure(const std::string& path, const std::vector<long>& picture, bool otherValues) {
    const int alone = GdcmAloneInChild(path, picture);
    if (otherValues) {
        EXPECT_TRUE(alone == kGdcmWrongPixels || alone >= 128 || (KRT_FUZZ_ASAN && alone == 1)) << alone;
    } else {
        EXPECT_GE(alone, 128);
    }
}

}  // namespace

// Valid but unusual encapsulated files, each checked against the picture encoded: a
// JPEG 2000 codestream precision other than Bits Stored (converters keep the container's
// 16 bits; the codestream's precision is checked to be what each case names), values of
// fewer bits than either, a sequential JPEG scan header with Se 0 (a
// writer's slip IJG only warns about), JFIF and Adobe segments, a codestream in a JP2 box,
// a frame in several fragments. GDCM alone decodes each of them to the same values.
TEST_F(DicomGuardTest, UnusualEncapsulatedFilesRead) {
    using TS = gdcm::TransferSyntax;
    struct Case {
        const char* what;
        DicomPicture picture;
        std::function<void(std::vector<unsigned char>&)> edit;
        long tolerance;  // lossy codecs
    };
    const gdcm::TransferSyntax explicitLE(TS::ExplicitVRLittleEndian);
    auto storedBits = [&](uint16_t stored) {
        return [=](std::vector<unsigned char>& b) {
            PatchUS(b, explicitLE, 0x0028, 0x0101, stored);
            PatchUS(b, explicitLE, 0x0028, 0x0102, uint16_t(stored - 1));
        };
    };
    const std::vector<Case> cases = {
        {"JPEG 2000 lossless, signed, precision 16 over 14 bits stored",
         {TS::JPEG2000Lossless, 16, 16, 14, true, 1, 24, 20, 1}, storedBits(14), 0},
        {"JPEG 2000, signed, precision 16 over 14 bits stored",
         {TS::JPEG2000, 16, 16, 14, true, 1, 24, 20, 1}, storedBits(14), 64},
        {"JPEG 2000 lossless, unsigned, precision 16 over 12 bits stored, values of 10 bits",
         {TS::JPEG2000Lossless, 16, 10, 10, false, 1, 24, 20, 1}, storedBits(12), 0},
        {"JPEG 2000 lossless, unsigned, precision 16 over 12 bits stored",
         {TS::JPEG2000Lossless, 16, 16, 12, false, 1, 24, 20, 1}, storedBits(12), 0},
        {"JPEG 2000 lossless, signed, precision 16, 16 bits stored, values of 12 bits",
         {TS::JPEG2000Lossless, 16, 12, 12, true, 1, 24, 20, 1}, storedBits(16), 0},
        {"JPEG 2000 lossless, codestream in a JP2 box", {TS::JPEG2000Lossless, 16, 12, 12, false, 1, 24, 20, 1},
         [](std::vector<unsigned char>& b) {
             const std::size_t item = FragmentItems(b).at(0);
             auto box = [](const char* type, std::vector<unsigned char> body) {
                 const uint32_t n = uint32_t(body.size() + 8);
                 std::vector<unsigned char> out = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
                 out.insert(out.end(), type, type + 4);
                 out.insert(out.end(), body.begin(), body.end());
                 return out;
             };
             // Image header: 24 x 20, one component of 12 bits, then a greyscale colour box.
             const std::vector<unsigned char> ihdr = {0, 0, 0, 24, 0, 0, 0, 20, 0, 1, 11, 7, 0, 0};
             const std::vector<unsigned char> colr = {1, 0, 0, 0, 0, 0, 17};
             std::vector<unsigned char> header = box("ihdr", ihdr);
             const std::vector<unsigned char> colour = box("colr", colr);
             header.insert(header.end(), colour.begin(), colour.end());
             // Signature, file type, header and a one-byte XML box that makes the file's
             // length even.
             std::vector<unsigned char> jp2 = box("jP  ", {0x0D, 0x0A, 0x87, 0x0A});
             for (const std::vector<unsigned char>& part :
                  {box("ftyp", {'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' '}), box("jp2h", header),
                   box("xml ", {' '})})
                 jp2.insert(jp2.end(), part.begin(), part.end());
             const uint32_t codestream = LE32(b, item + 4);
             // The codestream box's header; a JP2 file of even length as a fragment.
             const uint32_t boxLength = codestream + 8;
             std::vector<unsigned char> prefix = jp2;
             const std::vector<unsigned char> head = {uint8_t(boxLength >> 24), uint8_t(boxLength >> 16),
                                                      uint8_t(boxLength >> 8), uint8_t(boxLength), 'j', 'p', '2', 'c'};
             prefix.insert(prefix.end(), head.begin(), head.end());
             InsertInFragment(b, item, item + 8, prefix);
         },
         0},
        {"JPEG 2000 lossless, a frame in two fragments", {TS::JPEG2000Lossless, 16, 16, 16, false, 1, 24, 20, 1},
         SplitFirstFragment, 0},
        {"JPEG extended, 12 bits, Ss = Se = 0 in the scan header", {TS::JPEGExtendedProcess2_4, 16, 12, 12, false, 1, 24, 64, 1},
         [](std::vector<unsigned char>& b) {
             const std::size_t at = ScanParametersAt(b);
             b[at] = b[at + 1] = b[at + 2] = 0;
         },
         400},
        {"JPEG baseline with a JFIF 1.02 segment", {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 24, 64, 1},
         [](std::vector<unsigned char>& b) {
             const std::size_t item = FragmentItems(b).at(0);
             InsertInFragment(b, item, item + 10, {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
         },
         40},
        {"JPEG baseline with an Adobe segment of an unknown transform", {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 24, 64, 1},
         [](std::vector<unsigned char>& b) {
             const std::size_t item = FragmentItems(b).at(0);
             InsertInFragment(b, item, item + 10, {0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 3});
         },
         40},
        {"JPEG lossless, a frame in two fragments", {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 24, 20, 1},
         SplitFirstFragment, 0},
        {"JPEG lossless, a frame in three fragments and an offset table of its one frame",
         {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 24, 20, 1},
         [](std::vector<unsigned char>& b) {
             SplitEveryFragmentIn(b, 3);
             FillOffsetTable(b);
         },
         0},
        {"JPEG extended, 12 bits, a frame in three fragments", {TS::JPEGExtendedProcess2_4, 16, 12, 12, false, 1, 24, 64, 1},
         [](std::vector<unsigned char>& b) { SplitEveryFragmentIn(b, 3); }, 400},
        {"JPEG lossless, three frames, each in two fragments, and an offset table",
         {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 24, 20, 3},
         [](std::vector<unsigned char>& b) {
             SplitEveryFragment(b);
             FillOffsetTable(b);
         },
         0},
        {"JPEG baseline, three frames", {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 24, 64, 3},
         [](std::vector<unsigned char>&) {}, 40},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<unsigned char> encoded = EncodePicture(dir.File("encoded.dcm"), k.picture);
        ASSERT_FALSE(encoded.empty());
        std::vector<unsigned char> b = encoded;
        k.edit(b);
        const std::string what = k.what;
        const std::size_t precisionAt = what.find("precision ");
        if (precisionAt != std::string::npos) {
            // The codestream's own precision, as the case names it (SIZ: Ssiz of component 0).
            const int named = std::atoi(what.c_str() + precisionAt + 10);
            EXPECT_EQ((b[SizAt(b) + 38] & 0x7F) + 1, named);
        }
        const std::string path = Write("unusual.dcm", b);
        const std::vector<long> picture = PictureValues(k.picture);
        if (k.tolerance == 0) {
            EXPECT_EQ(GdcmAloneInChild(path, picture), 0);
        }
        ASSERT_EQ(ReadBothInChild(path), 3);
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << r.error;
        const DicomPicture& p = k.picture;
        ASSERT_EQ(DimsOf(r.outputs[0]), p.frames > 1    ? (std::vector<unsigned>{p.rows, p.columns, p.samples, p.frames})
                                        : p.samples == 1 ? (std::vector<unsigned>{p.rows, p.columns})
                                                         : (std::vector<unsigned>{p.rows, p.columns, p.samples}));
        const std::vector<long> got = IntegerValues(r.outputs[0].get());
        const std::vector<long> want = InZoraruOrder(picture, p.rows, p.columns, p.samples);
        ASSERT_EQ(got.size(), want.size());
        long largest = 0;
        for (std::size_t i = 0; i < got.size(); ++i) largest = std::max(largest, std::labs(got[i] - want[i]));
        EXPECT_LE(largest, k.tolerance);
        if (k.tolerance != 0) {
            // A lossy stream: the same picture as the stream without the edit.
            const std::string plain = Write("plain.dcm", encoded);
            zoraru::Result unedited = Read(plain);
            ASSERT_TRUE(unedited.ok()) << unedited.error;
            EXPECT_EQ(got, IntegerValues(unedited.outputs[0].get()));
        }
    }
}

// Every file the guard refuses, shown failing in GDCM 3.0.21 on its own (ended by an
// assertion or a signal, or decoded to other values than the file holds), and refused by
// DicomRead with an error: "Failed decoding image" where only the codestream cannot be
// decoded safely, "Could not read file: " + path + line feed otherwise. DicomInfo reads
// those whose data set GDCM parses.
TEST_F(DicomGuardTest, EachRefusalStandsOnAFailureOfGdcm) {
    using TS = gdcm::TransferSyntax;
    const gdcm::TransferSyntax le(TS::ExplicitVRLittleEndian);
    enum Failure { kDies, kWrongPixels };
    enum Message { kCouldNotRead, kFailedDecoding };
    struct Case {
        std::string what;
        std::vector<unsigned char> bytes;
        std::vector<long> picture;  // what the file holds, for kWrongPixels
        Failure failure;
        Message message;
        bool infoReads;
    };
    std::vector<Case> cases;
    auto raw = [&](const std::string& what, const std::function<void(DicomBytes&)>& body, Failure failure,
                   bool infoReads = true) {
        DicomBytes d;
        d.Start(kExplicitLE);
        body(d);
        cases.push_back({what, d.b, {}, failure, kCouldNotRead, infoReads});
    };
    auto pixels = [](DicomBytes& d, std::size_t n, const char* vr = "OB") {
        const std::vector<unsigned char> p(n, 0x5A);
        d.Elem(0x7FE0, 0x0010, vr, p.data(), p.size());
    };
    auto grey = [&](DicomBytes& d, uint16_t rows, uint16_t columns, uint16_t bits, uint16_t stored,
                    uint16_t pixelRepresentation = 0) {
        GreyAttributes(d);
        SizeAttributes(d, rows, columns, bits, pixelRepresentation);
        PatchUS(d.b, le, 0x0028, 0x0101, stored);
        PatchUS(d.b, le, 0x0028, 0x0102, uint16_t(stored - 1));
    };
    auto overlay = [](DicomBytes& d, uint16_t group, uint16_t rows, uint16_t columns, uint16_t bitPosition, bool data,
                      const char* rowsVR = "US") {
        d.Elem(group, 0x0010, rowsVR, &rows, 2);
        d.US(group, 0x0011, {columns});
        d.Text(group, 0x0040, "CS", "G");
        d.Elem(group, 0x0050, "SS", "\x01\x00\x01\x00", 4);
        d.US(group, 0x0100, {1});
        d.US(group, 0x0102, {bitPosition});
        if (data) {
            const std::vector<unsigned char> bits((rows * columns + 15) / 16 * 2, 0x21);
            d.Elem(group, 0x3000, "OW", bits.data(), bits.size());
        }
    };

    // The walk over the file.
    {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.GreyImage(4, 6);
        PatchVR(d.b, 0x0002, 0x0001, "SQ");
        cases.push_back({"(0002,0001) marked SQ", d.b, {}, kDies, kCouldNotRead, false});
        DicomBytes e;
        e.Start(kExplicitLE);
        e.GreyImage(4, 6);
        PatchVR(e.b, 0x0002, 0x0000, "RL");
        cases.push_back({"first meta element of an unknown VR code", e.b, {}, kDies, kCouldNotRead, false});
        DicomBytes f;
        f.Start(kExplicitLE);
        f.GreyImage(4, 6);
        const std::size_t rows = FindBytes(f.b, {0x28, 0x00, 0x10, 0x00});
        f.b[rows + 6] = 0xF0;
        f.b[rows + 7] = 0xFF;
        cases.push_back({"Rows longer than the file", f.b, {}, kDies, kCouldNotRead, false});
    }
    // The image attributes.
    raw("Rows marked FD", [&](DicomBytes& d) { d.GreyImage(4, 6); PatchVR(d.b, 0x0028, 0x0010, "FD"); }, kDies);
    raw("Lossy Image Compression marked LO", [&](DicomBytes& d) {
        grey(d, 2, 2, 8, 8);
        d.Text(0x0028, 0x2110, "LO", "01");
        pixels(d, 4);
    }, kDies);
    raw("Planar Configuration 2", [&](DicomBytes& d) {
        GreyAttributes(d, "RGB", 3);
        d.US(0x0028, 0x0006, {2});
        SizeAttributes(d, 2, 2, 8);
        pixels(d, 12);
    }, kDies);
    raw("1-bit samples, Pixel Representation 1", [&](DicomBytes& d) { grey(d, 8, 8, 1, 1, 1); pixels(d, 8); }, kDies);
    raw("2 samples a pixel", [&](DicomBytes& d) {
        GreyAttributes(d, "MONOCHROME2", 2);
        SizeAttributes(d, 2, 4, 8);
        pixels(d, 16);
    }, kDies);
    raw("32-bit samples, 24 bits stored", [&](DicomBytes& d) { grey(d, 2, 2, 32, 24); pixels(d, 16); }, kDies);
    raw("12-bit samples, 10 bits stored", [&](DicomBytes& d) { grey(d, 2, 2, 12, 10); pixels(d, 6); }, kDies);
    raw("packed 12-bit samples and a pad byte", [&](DicomBytes& d) { grey(d, 1, 3, 12, 12); pixels(d, 6); }, kDies);
    raw("24 bits allocated", [&](DicomBytes& d) { grey(d, 2, 2, 24, 24); pixels(d, 12); }, kWrongPixels);
    raw("pixel data shorter than the image", [&](DicomBytes& d) { grey(d, 4, 8, 8, 8); pixels(d, 16); }, kWrongPixels);
    // Overlays.
    raw("overlay in unused bits of 3 x 3 pixels", [&](DicomBytes& d) {
        grey(d, 3, 3, 16, 12);
        overlay(d, 0x6000, 3, 3, 12, false);
        pixels(d, 18);
    }, kDies);
    raw("overlay in unused bits beyond the pixel data", [&](DicomBytes& d) {
        grey(d, 2, 4, 16, 12);
        overlay(d, 0x6000, 4000, 4000, 12, false);
        pixels(d, 16);
    }, kDies);
    raw("overlay Rows marked FD", [&](DicomBytes& d) {
        grey(d, 4, 4, 8, 8);
        overlay(d, 0x6000, 4, 4, 0, true, "FD");
        pixels(d, 16);
    }, kDies);
    raw("17 overlays", [&](DicomBytes& d) {
        grey(d, 4, 4, 8, 8);
        for (int k = 0; k < 17; ++k) overlay(d, uint16_t(0x6000 + 2 * k), 4, 4, 0, true);
        pixels(d, 16);
    }, kDies);

    // Codestreams, made by GDCM's encoders and edited.
    auto coded = [&](const std::string& what, const DicomPicture& p, const std::function<void(std::vector<unsigned char>&)>& edit,
                     Failure failure) {
        std::vector<unsigned char> b = EncodePicture(dir.File("encoded.dcm"), p);
        ASSERT_FALSE(b.empty()) << what;
        edit(b);
        cases.push_back({what, b, PictureValues(p), failure, kFailedDecoding, true});
    };
    auto bitsAllocated = [&](uint16_t bits) {
        return [=](std::vector<unsigned char>& b) {
            PatchUS(b, le, 0x0028, 0x0100, bits);
            PatchUS(b, le, 0x0028, 0x0101, bits);
            PatchUS(b, le, 0x0028, 0x0102, uint16_t(bits - 1));
        };
    };
    auto firstFrameHeader = [](std::vector<unsigned char>& b, unsigned char marker) {
        return FindBytes(b, {0xFF, marker});
    };
    const DicomPicture baseline = {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 16, 16, 1};
    const DicomPicture lossless = {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 16, 16, 1};
    const DicomPicture extended = {TS::JPEGExtendedProcess2_4, 16, 12, 12, false, 1, 16, 16, 2};
    const DicomPicture jpegLS = {TS::JPEGLSLossless, 8, 8, 8, false, 1, 16, 16, 1};
    const DicomPicture j2k = {TS::JPEG2000Lossless, 8, 8, 8, false, 1, 16, 16, 1};
    coded("JPEG: bytes between segments", baseline, [&](std::vector<unsigned char>& b) {
        const std::size_t item = FragmentItems(b).at(0);
        InsertInFragment(b, item, firstFrameHeader(b, 0xC0), {0x12, 0x34});
    }, kDies);
    // Found by the fuzz run: a DQT marker turned into RST0, whose segment IJG then reads as
    // bytes after a marker without one.
    coded("JPEG: a quantisation table's marker turned into RST0", extended,
          [&](std::vector<unsigned char>& b) { b[firstFrameHeader(b, 0xDB) + 1] = 0xD0; }, kDies);
    coded("JPEG: a stuffed zero before the frame header", baseline, [&](std::vector<unsigned char>& b) {
        const std::size_t item = FragmentItems(b).at(0);
        InsertInFragment(b, item, firstFrameHeader(b, 0xC0), {0xFF, 0x00});
    }, kDies);
    coded("JPEG: JFIF 2.01 segment in the second frame", extended, [&](std::vector<unsigned char>& b) {
        const std::size_t item = FragmentItems(b).at(1);
        InsertInFragment(b, item, item + 10, {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 2, 1, 0, 0, 1, 0, 1, 0, 0});
    }, kDies);
    coded("JPEG: baseline precision 7", baseline, [&](std::vector<unsigned char>& b) { b[firstFrameHeader(b, 0xC0) + 4] = 7; },
          kDies);
    coded("JPEG: lossless precision 17", lossless, [&](std::vector<unsigned char>& b) { b[firstFrameHeader(b, 0xC3) + 4] = 17; },
          kDies);
    coded("JPEG: 16-bit lossless under 8 bits allocated", lossless, bitsAllocated(8), kWrongPixels);
    coded("JPEG: 16-bit lossless under 32 bits allocated", lossless, bitsAllocated(32), kDies);
    coded("JPEG-LS: 8-bit stream under 16 bits allocated", jpegLS, bitsAllocated(16), kDies);
    coded("JPEG-LS: more rows than the stream", jpegLS,
          [&](std::vector<unsigned char>& b) { PatchUS(b, le, 0x0028, 0x0010, 40); }, kDies);
    coded("JPEG-LS: fewer columns than the stream", jpegLS,
          [&](std::vector<unsigned char>& b) { PatchUS(b, le, 0x0028, 0x0011, 8); }, kWrongPixels);
    // GDCM writes the codestream's rows past its buffer: a crash or other values, as the
    // heap lies.
    coded("JPEG 2000: codestream far wider than Columns", j2k, [&](std::vector<unsigned char>& b) {
        const std::size_t siz = SizAt(b);
        b[siz + 6] = 0x0F;
        b[siz + 7] = 0xA0;
    }, kWrongPixels);
    coded("JPEG 2000: 3 samples over a one-component codestream", j2k, [&](std::vector<unsigned char>& b) {
        PatchUS(b, le, 0x0028, 0x0002, 3);
        std::memcpy(&b[FindBytes(b, {'M', 'O', 'N', 'O', 'C', 'H', 'R', 'O', 'M', 'E', '2', ' '})], "RGB         ", 12);
    }, kDies);
    coded("JPEG 2000: subsampled component", j2k, [&](std::vector<unsigned char>& b) { b[SizAt(b) + 39] = 2; },
          kWrongPixels);
    coded("JPEG 2000: second frame of 16-bit samples after an 8-bit one", {TS::JPEG2000Lossless, 8, 8, 8, false, 1, 16, 16, 2},
          [&](std::vector<unsigned char>& b) { b[SizAt(b, SizAt(b)) + 38] = 15; }, kWrongPixels);
    coded("JPEG: two frames of 12 rows under Rows 6", {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 12, 16, 2},
          [&](std::vector<unsigned char>& b) { PatchUS(b, le, 0x0028, 0x0010, 6); }, kWrongPixels);
    coded("RLE: 300 segments in the header", {TS::RLELossless, 8, 8, 8, false, 1, 12, 16, 1},
          [&](std::vector<unsigned char>& b) { b[FragmentItems(b).at(0) + 9] = 1; }, kDies);
    coded("encapsulated pixel data without fragments", j2k, [&](std::vector<unsigned char>& b) {
        b.resize(FragmentItems(b).at(0));
        const std::vector<unsigned char> end = {0xFE, 0xFF, 0xDD, 0xE0, 0, 0, 0, 0};
        b.insert(b.end(), end.begin(), end.end());
    }, kDies);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("refused.dcm", c.bytes);
        ExpectGdcmImageFailure(path, c.picture, c.failure == kWrongPixels);
        const int outcome = ReadBothInChild(path);
        EXPECT_EQ(outcome, c.infoReads ? 2 : 0);
        if (outcome >= 128 || outcome == kBrokenContract) continue;
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}),
                  Msg(c.message == kFailedDecoding ? "Failed decoding image" : "Could not read file: " + path + "\n"));
    }
}

// --- The walk, old three-dimensional images and palettes: what GDCM reads and what it fails on ---

namespace {

// GDCM 3.0.21's parser alone (the reader under DicomInfo) on the file, in a child: 0 when
// it reads it, 1 when it refuses it, 128 + signal when it dies.
int GdcmParserAloneInChild(const std::string& path) {
    return RunInChild([&] {
        if (std::freopen("/dev/null", "w", stderr) == nullptr) return 16;
        std::signal(SIGSEGV, SIG_DFL);
        std::signal(SIGBUS, SIG_DFL);
        std::signal(SIGFPE, SIG_DFL);
        gdcm::Reader reader;
        reader.SetFileName(path.c_str());
        return reader.Read() ? 0 : 1;
    });
}

// Pieces of hand-written files.
void Element16(DicomBytes& d, uint16_t group, uint16_t element, const char code[2], const std::string& value) {
    d.U16(group);
    d.U16(element);
    d.Raw(code, 2);
    d.U16(uint16_t(value.size()));
    d.Raw(value.data(), value.size());
}
void ImplicitElement(DicomBytes& d, uint16_t group, uint16_t element, const std::string& value) {
    d.U16(group);
    d.U16(element);
    d.U32(uint32_t(value.size()));
    d.Raw(value.data(), value.size());
}
// An undefined-length Referenced Image Sequence of one undefined-length item holding body;
// the delimiters follow only when asked.
void OpenSequence(DicomBytes& d, const std::function<void(DicomBytes&)>& body) {
    d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
    d.Item(0xFFFFFFFF);
    d.Text(0x0008, 0x1150, "UI", "1.2.3");
    body(d);
}
void Sequence(DicomBytes& d, const std::function<void(DicomBytes&)>& body) {
    OpenSequence(d, body);
    d.ItemEnd();
    d.SequenceEnd();
}
// Sequences nested depth deep, each of one item, undefined lengths.
void Nested(DicomBytes& d, int depth) {
    for (int k = 0; k < depth; ++k) {
        d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, true);
        d.Item(0xFFFFFFFF);
    }
    d.Text(0x0008, 0x1150, "UI", "1.2");
    for (int k = 0; k < depth; ++k) {
        d.ItemEnd();
        d.SequenceEnd();
    }
}
// The grey 4 x 6 image of DicomBytes::GreyImage, 10 r + c, in file order.
std::vector<long> GreyPictureInFileOrder() {
    std::vector<long> v;
    for (int i = 0; i < 24; ++i) v.push_back(10 * (i / 6) + i % 6);
    return v;
}

// An old ACR-NEMA file (no preamble, no meta group, implicit VR unless asked): a 4 x 6
// 8-bit image of values 1 to 24, with what dims writes before the size.
std::vector<unsigned char> AcrNema(bool explicitVR, const std::function<void(DicomBytes&)>& dims) {
    DicomBytes d;
    d.explicitVR = explicitVR;
    d.Text(0x0008, 0x0010, "LO", "ACR-NEMA 2.0");
    dims(d);
    d.US(0x0028, 0x0010, {4});
    d.US(0x0028, 0x0011, {6});
    d.US(0x0028, 0x0100, {8});
    d.US(0x0028, 0x0101, {8});
    d.US(0x0028, 0x0102, {7});
    d.US(0x0028, 0x0103, {0});
    std::vector<unsigned char> pixels(24);
    for (int i = 0; i < 24; ++i) pixels[i] = uint8_t(i + 1);
    d.Elem(0x7FE0, 0x0010, "OW", pixels.data(), pixels.size());
    return d.b;
}
std::vector<long> AcrNemaPicture() {
    std::vector<long> v;
    for (int i = 0; i < 24; ++i) v.push_back(i + 1);
    return v;
}

// A 4 x 6 palette image (pixels 0 to 3): three descriptors, three tables of tableBytes (byte
// i of colour k's table is 40 i + k), bits allocated, samples and segmented tables as asked.
struct DicomPaletteSpec {
    uint16_t bits = 8, samples = 1;
    std::vector<uint16_t> descriptor[3] = {{4, 0, 8}, {4, 0, 8}, {4, 0, 8}};
    std::size_t tableBytes[3] = {4, 4, 4};
    bool table[3] = {true, true, true};  // the table of each colour written
    bool segmented = false;
};
std::vector<unsigned char> PaletteImage(const DicomPaletteSpec& p) {
    DicomBytes d;
    d.Start(kExplicitLE);
    GreyAttributes(d, "PALETTE COLOR", p.samples);
    SizeAttributes(d, 4, 6, p.bits);
    for (int c = 0; c < 3; ++c)
        d.Elem(0x0028, uint16_t(0x1101 + c), "US", p.descriptor[c].data(), p.descriptor[c].size() * 2);
    for (int c = 0; c < 3; ++c) {
        if (!p.table[c]) continue;
        std::vector<unsigned char> table(p.tableBytes[c]);
        for (std::size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(40 * i + c);
        d.Elem(0x0028, uint16_t(0x1201 + c), "OW", table.data(), table.size());
    }
    if (p.segmented) {
        const uint16_t segment[6] = {0, 4, 0, 10, 20, 30};  // one discrete segment of four entries
        for (int c = 0; c < 3; ++c) d.Elem(0x0028, uint16_t(0x1221 + c), "OW", segment, sizeof segment);
    }
    // Each sample the index of its pixel mod 4 (in its low byte, little endian).
    const std::size_t bytes = p.bits / 8;
    std::vector<unsigned char> pixels(std::size_t(24) * p.samples * bytes);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i % bytes != 0 ? 0 : (i / bytes) % 4);
    d.Elem(0x7FE0, 0x0010, p.bits == 8 ? "OB" : "OW", pixels.data(), pixels.size());
    return d.b;
}

}  // namespace

// Broken encodings GDCM 3.0.21 reads, or reads after retrying it in other ways: refused
// by both readers, as nothing in them can be trusted, with "Could not read file: " + path
// + line feed. VR codes that name no VR (two other letters, other bytes, an implicit element
// in an explicit set; at the top and in an item), delimiters out of their place, pixel data
// and fragments cut by the end of the file, encapsulated pixel data without its delimiter,
// zeros after the last element.
TEST_F(DicomGuardTest, BrokenEncodingsAreRefusedWhereGdcmReadsThem) {
    std::vector<std::pair<std::string, std::vector<unsigned char>>> cases;
    auto grey = [&](const std::string& what, const std::function<void(DicomBytes&)>& before) {
        DicomBytes d;
        d.Start(kExplicitLE);
        before(d);
        d.GreyImage(4, 6);
        cases.push_back({what, d.b});
    };
    grey("two unknown letters with a 16-bit length", [](DicomBytes& d) {
        Element16(d, 0x0010, 0x0010, "ZZ", "AB");
        d.Text(0x0010, 0x0020, "LO", "ID12");
    });
    grey("two unknown letters with a 16-bit length GDCM takes for a 32-bit one",
         [](DicomBytes& d) { Element16(d, 0x0010, 0x0010, "ZZ", "ABCD"); });
    grey("an implicit element in the explicit set", [](DicomBytes& d) {
        d.Text(0x0010, 0x0010, "PN", "ABCD");
        ImplicitElement(d, 0x0010, 0x0020, "ID12");
    });
    grey("a code of other bytes with a 16-bit length", [](DicomBytes& d) {
        d.Text(0x0010, 0x0010, "PN", "ABCD");
        Element16(d, 0x0010, 0x0020, "\x01\x02", "ID12");
    });
    grey("two unknown letters with a 16-bit length in an item",
         [](DicomBytes& d) {
             Sequence(d, [](DicomBytes& s) { Element16(s, 0x0008, 0x1155, "ZZ", std::string("1.3\0", 4)); });
         });
    grey("an implicit element in an item",
         [](DicomBytes& d) { Sequence(d, [](DicomBytes& s) { ImplicitElement(s, 0x0008, 0x1155, "1.3"); }); });
    grey("a stray item delimiter", [](DicomBytes& d) {
        d.Text(0x0008, 0x0060, "CS", "OT");
        d.ItemEnd();
    });
    grey("an item ended by its sequence's delimiter", [](DicomBytes& d) {
        OpenSequence(d, [](DicomBytes&) {});
        d.SequenceEnd();
    });
    grey("an item delimiter of length 4", [](DicomBytes& d) {
        OpenSequence(d, [](DicomBytes&) {});
        d.U16(0xFFFE);
        d.U16(0xE00D);
        d.U32(4);
        d.SequenceEnd();
    });
    grey("a sequence delimiter within a defined-length sequence", [](DicomBytes& d) {
        DicomBytes item;
        item.Text(0x0008, 0x1150, "UI", "1.2");
        d.Header(0x0008, 0x1140, "SQ", uint32_t(8 + item.b.size() + 8), true);
        d.Item(uint32_t(item.b.size()));
        d.Raw(item.b.data(), item.b.size());
        d.SequenceEnd();
    });
    {
        // 24 bytes of pixel data under a length 20 bytes past the end of the file; and
        // 4 GB past it (GDCM allocates all of the value).
        for (uint32_t length : {44u, 0xFFFFFFF0u}) {
            DicomBytes d;
            d.Start(kExplicitLE);
            GreyAttributes(d);
            SizeAttributes(d, 4, 6, 8);
            d.Header(0x7FE0, 0x0010, "OB", length, true);
            for (long v : GreyPictureInFileOrder()) d.b.push_back(uint8_t(v));
            cases.push_back({"pixel data of length " + std::to_string(length) + " past the end of the file", d.b});
        }
    }
    {
        // Zeros after the last element, which GDCM reads only on its retries.
        DicomBytes d;
        d.Start(kExplicitLE);
        d.GreyImage(4, 6);
        d.b.resize(d.b.size() + 16, 0);
        cases.push_back({"16 zero bytes after the pixel data", d.b});
    }
    const DicomPicture lossless = {gdcm::TransferSyntax::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 16, 16, 1};
    {
        std::vector<unsigned char> b = EncodePicture(dir.File("encoded.dcm"), lossless);
        ASSERT_FALSE(b.empty());
        b.resize(b.size() - 8);
        cases.push_back({"JPEG lossless without the sequence delimiter", b});
        b.resize(b.size() - 40);
        cases.push_back({"JPEG lossless, the last fragment cut by the end of the file", b});
    }

    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const std::string path = Write("broken.dcm", c.second);
        EXPECT_EQ(ReadBothInChild(path), 0);
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
    }
}

// Unusual but well-formed files GDCM 3.0.21 reads with the file's values: a private
// creator marked SQ holding a sequence, UN of undefined length holding an item, elements
// of the newer VRs (OV, SV, UV) and of another VR of the same form, sequences nested 100
// deep, old Image Dimensions forms, and a JPEG-LS header running on into the second
// fragment. Each reads through both readers, DicomRead with the picture in the file.
TEST_F(DicomGuardTest, UnusualWellFormedFilesRead) {
    struct Case {
        std::string what;
        std::vector<unsigned char> bytes;
        std::vector<long> picture;  // in file order
    };
    std::vector<Case> cases;
    auto grey = [&](const std::string& what, const std::function<void(DicomBytes&)>& before) {
        DicomBytes d;
        d.Start(kExplicitLE);
        before(d);
        d.GreyImage(4, 6);
        cases.push_back({what, d.b, GreyPictureInFileOrder()});
    };
    grey("a private creator holding a sequence", [](DicomBytes& d) {
        d.Header(0x0009, 0x0010, "SQ", 0xFFFFFFFF, true);
        d.Item(0xFFFFFFFF);
        d.Text(0x0008, 0x1150, "UI", "1.2");
        d.ItemEnd();
        d.SequenceEnd();
    });
    grey("a private creator marked UN holding an item", [](DicomBytes& d) {
        d.Header(0x0009, 0x0010, "UN", 0xFFFFFFFF, true);
        d.Item(0xFFFFFFFF);
        d.ItemEnd();
        d.SequenceEnd();
    });
    grey("elements of the VRs OV, SV and UV", [](DicomBytes& d) {
        const unsigned char eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        d.Elem(0x0009, 0x0010, "LO", "KRT ", 4);
        const char* const vrs[3] = {"OV", "SV", "UV"};
        for (uint16_t k = 0; k < 3; ++k) {
            // Long form: two reserved bytes and a 32-bit length.
            d.U16(0x0009);
            d.U16(uint16_t(0x1001 + k));
            d.Raw(vrs[k], 2);
            d.U16(0);
            d.U32(8);
            d.Raw(eight, 8);
        }
    });
    grey("Patient's Name marked LO and Study Date marked SH", [](DicomBytes& d) {
        d.Text(0x0008, 0x0020, "SH", "20261218");
        d.Text(0x0010, 0x0010, "LO", "ABCD");
    });
    grey("sequences nested 100 deep", [](DicomBytes& d) { Nested(d, 100); });
    cases.push_back({"ACR-NEMA, two dimensions, planes marked FD",
                     AcrNema(true,
                             [](DicomBytes& d) {
                                 d.US(0x0028, 0x0005, {2});
                                 d.Elem(0x0028, 0x0012, "FD", "\0\0\0\0\0\0\xf0\x3f", 8);
                             }),
                     AcrNemaPicture()});
    cases.push_back({"ACR-NEMA, three dimensions of one plane", AcrNema(false,
                                                                        [](DicomBytes& d) {
                                                                            d.US(0x0028, 0x0005, {3});
                                                                            d.US(0x0028, 0x0012, {1});
                                                                        }),
                     AcrNemaPicture()});
    grey("two dimensions, planes marked FD", [](DicomBytes& d) {
        d.US(0x0028, 0x0005, {2});
        d.Elem(0x0028, 0x0012, "FD", "\0\0\0\0\0\0\xf0\x3f", 8);
    });
    const DicomPicture jpegLS = {gdcm::TransferSyntax::JPEGLSLossless, 8, 8, 8, false, 1, 16, 16, 1};
    {
        std::vector<unsigned char> b = EncodePicture(dir.File("encoded.dcm"), jpegLS);
        ASSERT_FALSE(b.empty());
        SplitFirstFragmentAt(b, 20);
        cases.push_back({"JPEG-LS header in two fragments", b, PictureValues(jpegLS)});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("unusual.dcm", c.bytes);
        EXPECT_EQ(GdcmParserAloneInChild(path), 0);
        EXPECT_EQ(GdcmAloneInChild(path, c.picture), 0);
        ASSERT_EQ(ReadBothInChild(path), 3);
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << r.error;
        const std::vector<long> got = IntegerValues(r.outputs[0].get());
        const unsigned rows = c.picture.size() == 24 ? 4 : 16, columns = c.picture.size() == 24 ? 6 : 16;
        EXPECT_EQ(got, InZoraruOrder(c.picture, rows, columns, 1));
    }
}

namespace {

// A deflated explicit little-endian file: the meta group, then the data set body wrote,
// deflated raw.
std::vector<unsigned char> Deflated(const std::function<void(DicomBytes&)>& body) {
    DicomBytes d;
    d.Start("1.2.840.10008.1.2.1.99");
    DicomBytes set;
    body(set);
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::vector<unsigned char> out(deflateBound(&z, uLong(set.b.size())));
    z.next_in = set.b.data();
    z.avail_in = uInt(set.b.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    const int status = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END) return {};
    d.Raw(out.data(), out.size());
    return d.b;
}

}  // namespace

// A deflated data set inflates to the image it declares and a little more: a set of a few
// hundred kilobytes that stands for 256 MB beyond its 4 x 6 image is refused by both
// readers without either taking that memory; an image of 18 MB of zeros (deflated over
// 1000 times) reads.
TEST_F(DicomGuardTest, DeflatedSetsInflateToLittleMoreThanTheirImage) {
    const std::vector<unsigned char> bomb = Deflated([](DicomBytes& s) {
        s.Text(0x0009, 0x0010, "LO", "KRT");
        s.Header(0x0009, 0x1001, "OB", 256u << 20, true);
        s.b.resize(s.b.size() + (256u << 20), 0);
        s.GreyImage(4, 6);
    });
    ASSERT_FALSE(bomb.empty());
    ASSERT_LT(bomb.size(), std::size_t(1) << 20);
    const std::string path = Write("bomb.dcm", bomb);
    // Both readers in one limited child: the peak of its resident size over its size at the
    // fork, and the number of readers that read the file.
    const ChildRun use = RunLimited(
        [&](int) {
            zoraru::Array file = zoraru::MakeChar(path);
            return int(ReadCallInProcess("DicomReadMex", 1, {file.get()}).ok()) +
                   int(ReadCallInProcess("DicomInfoMex", 1, {file.get()}).ok());
        },
        ChildLimits{20, 64});
    EXPECT_EQ(use.exitCode, 0);
    EXPECT_LT(use.GrowthMB(), 64);
    zoraru::Array file = Text(path);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
    EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));

    const std::vector<unsigned char> large = Deflated([](DicomBytes& s) {
        GreyAttributes(s);
        SizeAttributes(s, 3000, 3000, 16);
        s.Header(0x7FE0, 0x0010, "OW", 3000u * 3000u * 2u, true);
        s.b.resize(s.b.size() + 3000u * 3000u * 2u, 0);
    });
    ASSERT_FALSE(large.empty());
    ASSERT_LT(large.size() * 1000, std::size_t(3000) * 3000 * 2);
    const std::string largePath = Write("large.dcm", large);
    ASSERT_EQ(ReadBothInChild(largePath), 3);
    zoraru::Result r = Read(largePath);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{3000, 3000}));
    const std::vector<uint16_t> pixels = zoraru::Real<uint16_t>(r.outputs[0].get());
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](uint16_t v) { return v == 0; }));
}

// Data sets in implicit VR under a transfer syntax of explicit VR (a writer's slip, as in
// pydicom's SC_rgb_jpeg.dcm): GDCM alone reads this one after its explicit readings fail,
// and both readers, which give it to GDCM as implicit, read it to what the same set in
// explicit VR reads to (a grey image with text, a group length and a sequence of one
// item), through the worker and in this process. A set that is not implicit throughout
// stays refused as a broken encoding, by both: an element whose two length bytes name a
// VR (8224 is "  ", which GDCM takes for explicit UN), tags out of order (GDCM keeps the
// first of a tag), an explicit element among implicit ones.
TEST_F(DicomGuardTest, ImplicitSetsUnderAnExplicitSyntaxReadAsGdcmReadsThem) {
    enum Slip { kNone, kLengthLikeAVr, kOutOfOrder, kOneExplicit };
    auto file = [](bool explicitVR, Slip slip) {
        DicomBytes group;
        group.explicitVR = explicitVR;
        group.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
        group.Text(0x0008, 0x0060, "CS", "OT");
        if (slip == kLengthLikeAVr) group.Text(0x0008, 0x0081, "ST", std::string(0x2020, 'A'));
        group.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF, explicitVR);
        group.Item(0xFFFFFFFF);
        group.Text(0x0008, 0x1150, "UI", "1.2.840.10008.5.1.4.1.1.7");
        group.Text(0x0008, 0x1155, "UI", "1.2.3.4.5");
        group.ItemEnd();
        group.SequenceEnd();
        DicomBytes d;
        d.Start(kExplicitLE);
        d.explicitVR = explicitVR;
        const uint32_t length = uint32_t(group.b.size());
        d.Elem(0x0008, 0x0000, "UL", &length, 4);
        if (slip == kOutOfOrder) d.Text(0x0010, 0x0010, "PN", "Implicit^Set");
        d.Raw(group.b.data(), group.b.size());
        if (slip != kOutOfOrder) {
            d.explicitVR = explicitVR || slip == kOneExplicit;
            d.Text(0x0010, 0x0010, "PN", "Implicit^Set");
            d.explicitVR = explicitVR;
        }
        d.GreyImage(4, 6);
        return d.b;
    };
    const std::string twinPath = Write("explicit.dcm", file(true, kNone));
    const std::string path = Write("implicit.dcm", file(false, kNone));
    EXPECT_EQ(GdcmAloneInChild(path, GreyPictureInFileOrder()), 0);
    ASSERT_EQ(ReadBothInChild(path), 3);
    zoraru::Array twin = Text(twinPath), implicit = Text(path);
    zoraru::Result want = Call("DicomReadMex", 1, {twin.get()});
    ASSERT_TRUE(want.ok()) << want.error;
    ASSERT_EQ(DimsOf(want.outputs[0]), (std::vector<unsigned>{4, 6}));
    for (const bool here : {false, true}) {
        SCOPED_TRACE(here ? "in this process" : "through the worker");
        zoraru::Result r = here ? ReadCallInProcess("DicomReadMex", 4, {implicit.get()})
                                : Call("DicomReadMex", 4, {implicit.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), DimsOf(want.outputs[0]));
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), IntegerValues(want.outputs[0].get()));
        zoraru::Result info = here ? ReadCallInProcess("DicomInfoMex", 1, {implicit.get()})
                                   : zoraru::Call("DicomInfoMex", 1, {implicit.get()});
        zoraru::Result twinInfo = zoraru::Call("DicomInfoMex", 1, {twin.get()});
        ASSERT_TRUE(info.ok() && twinInfo.ok()) << info.error;
        // The meta group's four elements, the data set's fourteen.
        ASSERT_EQ(_mx2qv_GetM(info.outputs[0].get()), 18);
        ASSERT_EQ(_mx2qv_GetM(twinInfo.outputs[0].get()), 18);
        for (int k = 0; k < 18; ++k) {
            char a[128] = {0}, b[128] = {0};
            _mx2qv_GetString(_mx2qv_GetFieldByNumber(info.outputs[0].get(), k, 0), a, sizeof a);
            _mx2qv_GetString(_mx2qv_GetFieldByNumber(twinInfo.outputs[0].get(), k, 0), b, sizeof b);
            EXPECT_STREQ(a, b) << "entry " << k;
        }
    }
    for (const Slip slip : {kLengthLikeAVr, kOutOfOrder, kOneExplicit}) {
        SCOPED_TRACE(slip);
        const std::string refused = Write("refused.dcm", file(false, slip));
        EXPECT_EQ(ReadBothInChild(refused), 0);
        zoraru::Array name = Text(refused);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {name.get()}), Msg("Could not read file: " + refused + "\n"));
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {name.get()}), Msg("Could not read file: " + refused + "\n"));
    }
}

// Palettes read from their tables' own data, GDCM being given none of them: those GDCM
// reads (descriptors of four values, three samples per pixel, where GDCM reads one as the
// photometric interpretation says, 16-bit entries on an 8-bit image, of which GDCM keeps
// the high bytes alone) and those it ends the process on (a 16-bit table of 256 or 1024
// entries on a 16-bit or an 8-bit image, 8-bit tables on a 16-bit or a 32-bit image); an
// 8-bit table of an odd count padded to an even length; a descriptor count of 0 for
// 65536 entries. The map holds each table, 8-bit entries / 255 and 16-bit ones / 65535,
// at their own bits, the pixels as stored. Entries of 12 bits, which GDCM refuses, are
// refused where the map is asked for, with the reading's text, and read without it.
TEST_F(DicomGuardTest, PalettesAreReadFromTheirTables) {
    struct Case {
        const char* what;
        DicomPaletteSpec palette;
        int gdcmAlone;  // GDCM's image reader alone: 0 reads the pixels, 128 and above dies
    };
    auto sized = [](uint16_t bits, uint16_t entries, uint16_t entryBits, std::size_t tableBytes) {
        DicomPaletteSpec p;
        p.bits = bits;
        for (int c = 0; c < 3; ++c) {
            p.descriptor[c] = {entries, 0, entryBits};
            p.tableBytes[c] = tableBytes;
        }
        return p;
    };
    std::vector<Case> cases;
    {
        DicomPaletteSpec four;
        for (auto& d : four.descriptor) d.push_back(0);
        cases.push_back({"descriptors of four values", four, 0});
        DicomPaletteSpec three;
        three.samples = 3;
        cases.push_back({"three samples a pixel", three, 0});
    }
    cases.push_back({"16-bit entries on an 8-bit image", sized(8, 4, 16, 8), 0});
    cases.push_back({"16-bit table of 256 entries on a 16-bit image", sized(16, 256, 16, 512), 128});
    cases.push_back({"16-bit table of 1024 entries on an 8-bit image", sized(8, 1024, 16, 2048), 128});
    cases.push_back({"8-bit table of 256 entries on a 16-bit image", sized(16, 256, 8, 256), 128});
    cases.push_back({"8-bit table of 4 entries on a 32-bit image", sized(32, 4, 8, 4), 128});
    cases.push_back({"8-bit table of 5 entries padded to 6 bytes", sized(8, 5, 8, 6), -1});
    cases.push_back({"16-bit table of 65536 entries (count 0) on a 16-bit image", sized(16, 0, 16, 131072), -1});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = Write("palette.dcm", PaletteImage(k.palette));
        std::vector<long> indices;
        for (int i = 0; i < 24; ++i) indices.push_back(i % 4);
        const int alone = GdcmAloneInChild(path, indices);
        if (k.gdcmAlone == 0) {
            EXPECT_EQ(alone, 0);
        }
        if (k.gdcmAlone >= 128) {
            EXPECT_GE(alone, 128);
        }
        ASSERT_EQ(ReadBothInChild(path), 3);
        zoraru::Array file = Text(path);
        zoraru::Result r = Call("DicomReadMex", 2, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), InZoraruOrder(indices, 4, 6, 1));
        const std::size_t L = k.palette.descriptor[0][0] == 0 ? 65536 : k.palette.descriptor[0][0];
        ASSERT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{unsigned(L), 3}));
        const std::vector<double> map = zoraru::Real<double>(r.outputs[1].get());
        const bool wide = k.palette.descriptor[0][2] == 16;
        for (int c = 0; c < 3; ++c)
            for (std::size_t j = 0; j < L; ++j) {
                // Entry j of colour c: byte 40 j + c; of 16-bit entries, the little-endian
                // word of bytes 40 (2 j) + c and 40 (2 j + 1) + c, all 16 bits of it.
                const double want = wide ? (uint8_t(80 * j + c) + 256.0 * uint8_t(80 * j + 40 + c)) / 65535.0
                                         : uint8_t(40 * j + c) / 255.0;
                ASSERT_DOUBLE_EQ(map[j + L * c], want) << "entry " << j << ", colour " << c;
            }
    }
    DicomPaletteSpec twelve;
    for (int c = 0; c < 3; ++c) twelve.descriptor[c] = {4, 0, 12};
    const std::string path = Write("palette.dcm", PaletteImage(twelve));
    EXPECT_EQ(GdcmAloneInChild(path, {}), 1);
    EXPECT_EQ(ReadBothInChild(path), 2);
    zoraru::Array file = Text(path);
    EXPECT_EQ(ErrorOf("DicomReadMex", 2, {file.get()}), Msg("Could not read file: " + path + "\n"));
    zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{4, 6}));
}

// Palettes of which no map is made, refused where the map is asked for (two outputs or
// more) with the texts of the map, and read where it is not: what GDCM ended the process
// on (each shown so), and more. Read in this process, no palette ends it.
TEST_F(DicomGuardTest, PalettesWithoutAMapAreRefusedOnlyWhereTheMapIsAsked) {
    const std::string unsupported = "Internal Error: Unsupported palette type";
    struct Case {
        std::string what;
        std::function<void(DicomPaletteSpec&)> edit;
        std::string message;
        bool gdcmDies;
    };
    const std::vector<Case> cases = {
        {"green descriptor of one value", [](DicomPaletteSpec& p) { p.descriptor[1] = {4}; }, unsupported, true},
        {"4, 3 and 4 entries", [](DicomPaletteSpec& p) { p.descriptor[1][0] = 3; }, "Internal Error:Inconsistent palette size",
         true},
        {"first mapped value 1", [](DicomPaletteSpec& p) { for (auto& d : p.descriptor) d[1] = 1; }, unsupported, true},
        {"blue table of 8 bytes for 4 entries", [](DicomPaletteSpec& p) { p.tableBytes[2] = 8; }, unsupported, true},
        {"16-bit tables of 6 bytes for 4 entries",
         [](DicomPaletteSpec& p) {
             for (int c = 0; c < 3; ++c) {
                 p.descriptor[c][2] = 16;
                 p.tableBytes[c] = 6;
             }
         },
         unsupported, true},
        {"segmented tables", [](DicomPaletteSpec& p) { p.segmented = true; }, unsupported, true},
        // Found by the fuzz run: a red descriptor of two values, which GDCM refuses only
        // after it has taken the green table for 8452 entries.
        {"red descriptor of two values, green of 8452 entries over 4",
         [](DicomPaletteSpec& p) {
             p.descriptor[0] = {4, 0};
             p.descriptor[1][0] = 8452;
         },
         unsupported, true},
        // Found by the fuzz run: the blue table's tag damaged, its descriptor naming entries
        // of a size GDCM refuses by itself when the table is there.
        {"no blue table, blue entries of 12 bits",
         [](DicomPaletteSpec& p) {
             p.table[2] = false;
             p.descriptor[2][2] = 12;
         },
         unsupported, true},
        {"8-bit red and green, 16-bit blue entries",
         [](DicomPaletteSpec& p) {
             p.descriptor[2][2] = 16;
             p.tableBytes[2] = 8;
         },
         unsupported, false},
        {"entries of 32 bits", [](DicomPaletteSpec& p) { for (auto& d : p.descriptor) d[2] = 32; }, unsupported, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DicomPaletteSpec p;
        c.edit(p);
        const std::string path = Write("palette.dcm", PaletteImage(p));
        if (c.gdcmDies) ExpectGdcmImageFailure(path, {}, false);
        EXPECT_EQ(ReadBothInChild(path), 2);
        zoraru::Array file = Text(path);
        for (int nlhs : {2, 4}) EXPECT_EQ(ErrorOf("DicomReadMex", nlhs, {file.get()}), Msg(c.message)) << nlhs;
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        std::vector<long> indices;
        for (int i = 0; i < 24; ++i) indices.push_back(i % 4);
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), InZoraruOrder(indices, 4, 6, 1));
    }
}

// What the walk, the old image dimensions and the codestream checks still refuse, each
// shown failing in GDCM 3.0.21 alone (its parser or its image reader ended by an
// assertion or a signal, or pixels other than the file's), and refused by our readers
// with an error: "Could not read file: " + path + line feed by both where GDCM cannot
// parse the file; by DicomRead where it cannot read the image ("Failed decoding image"
// for pixel data alone), DicomInfo reading it.
TEST_F(DicomGuardTest, WalkAndImageRefusalsStandOnAFailureOfGdcm) {
    enum Failure { kParserDies, kImageDies, kWrongPixels };
    struct Case {
        std::string what;
        std::vector<unsigned char> bytes;
        Failure failure;
        std::string message;  // DicomRead's; empty: "Could not read file: " + path + line feed
        std::vector<long> picture;
    };
    std::vector<Case> cases;
    auto walk = [&](const std::string& what, const std::function<void(DicomBytes&)>& body) {
        DicomBytes d;
        d.Start(kExplicitLE);
        body(d);
        cases.push_back({what, d.b, kParserDies, "", {}});
    };
    // The walk.
    walk("an item longer than its defined-length sequence", [](DicomBytes& d) {
        d.Header(0x0008, 0x1140, "SQ", 20, true);
        d.Item(40);
        d.Text(0x0008, 0x1150, "UI", "1.2.3.4");
        d.Text(0x0008, 0x1155, "UI", "1.2.3.4.5.6.7.8.9.10.11");
        d.GreyImage(4, 6);
    });
    walk("an undefined-length sequence and item cut by the end of the file", [](DicomBytes& d) {
        OpenSequence(d, [](DicomBytes&) {});
        d.GreyImage(4, 6);
    });
    walk("nothing after the meta group", [](DicomBytes&) {});
    {
        DicomBytes d;
        d.b.assign(128, 0);
        d.Raw("DICM", 4);
        cases.push_back({"nothing after the preamble", d.b, kParserDies, "", {}});
    }
    walk("a code of other bytes with a 16-bit length in an item", [](DicomBytes& d) {
        Sequence(d, [](DicomBytes& s) { Element16(s, 0x0008, 0x1155, "\x01\x02", "1.3"); });
        d.GreyImage(4, 6);
    });
    walk("a code of other bytes and an item ended by its sequence's delimiter", [](DicomBytes& d) {
        OpenSequence(d, [](DicomBytes& s) { ImplicitElement(s, 0x0008, 0x1155, ""); });
        d.SequenceEnd();
        d.GreyImage(4, 6);
    });
    walk("a basic offset table cut by the end of the file", [](DicomBytes& d) {
        GreyAttributes(d);
        SizeAttributes(d, 4, 6, 8);
        d.Header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF, true);
        d.Item(16);
        d.U32(0);
        d.U32(0);
    });
    walk("pixel data of other bytes for a VR and the reserved bytes not zero", [](DicomBytes& d) {
        GreyAttributes(d);
        SizeAttributes(d, 4, 6, 8);
        d.U16(0x7FE0);
        d.U16(0x0010);
        d.Raw("O\xdf\x07\x00", 4);
        d.U32(24);
        for (long v : GreyPictureInFileOrder()) d.b.push_back(uint8_t(v));
    });
    walk("sequences nested 20000 deep", [](DicomBytes& d) {
        Nested(d, 20000);
        d.GreyImage(4, 6);
    });
    // Old three-dimensional images.
    auto image = [&](const std::string& what, std::vector<unsigned char> bytes, Failure failure,
                     const std::string& message = "", std::vector<long> picture = {}) {
        cases.push_back({what, std::move(bytes), failure, message, std::move(picture)});
    };
    image("ACR-NEMA, three dimensions without planes", AcrNema(false, [](DicomBytes& d) { d.US(0x0028, 0x0005, {3}); }),
          kImageDies);
    image("ACR-NEMA, Image Dimensions marked LO", AcrNema(true, [](DicomBytes& d) { d.Text(0x0028, 0x0005, "LO", "2"); }),
          kImageDies);
    image("ACR-NEMA, Image Dimensions of one byte",
          AcrNema(false, [](DicomBytes& d) { d.Elem(0x0028, 0x0005, "US", "\x03", 1); }), kImageDies);
    image("ACR-NEMA, two planes over one plane of pixel data", AcrNema(false,
                                                                       [](DicomBytes& d) {
                                                                           d.US(0x0028, 0x0005, {3});
                                                                           d.US(0x0028, 0x0012, {2});
                                                                       }),
          kWrongPixels, "", AcrNemaPicture());
    image("ACR-NEMA, no planes", AcrNema(false,
                                         [](DicomBytes& d) {
                                             d.US(0x0028, 0x0005, {3});
                                             d.US(0x0028, 0x0012, {0});
                                         }),
          kWrongPixels, "", AcrNemaPicture());
    {
        DicomBytes d;
        d.Start(kExplicitLE);
        d.US(0x0028, 0x0005, {3});
        d.Elem(0x0028, 0x0012, "FD", "\0\0\0\0\0\0\xf0\x3f", 8);
        d.GreyImage(4, 6);
        image("three dimensions, planes marked FD", d.b, kImageDies);
    }
    // Codestreams and sample formats, made by GDCM's encoders and edited.
    const gdcm::TransferSyntax le(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    auto coded = [&](const std::string& what, const DicomPicture& p,
                     const std::function<void(std::vector<unsigned char>&)>& edit, Failure failure,
                     const std::string& message) {
        std::vector<unsigned char> b = EncodePicture(dir.File("encoded.dcm"), p);
        ASSERT_FALSE(b.empty()) << what;
        edit(b);
        image(what, b, failure, message, PictureValues(p));
    };
    const std::string failed = "Failed decoding image";
    coded("JPEG: the frame header beyond the first fragment",
          {gdcm::TransferSyntax::JPEGBaselineProcess1, 8, 8, 8, false, 1, 16, 16, 1},
          [](std::vector<unsigned char>& b) { SplitFirstFragmentAt(b, 20); },
          kImageDies, failed);
    coded("JPEG: frames in two fragments each and an offset table, the last frame's Huffman table counting more codes than it holds",
          {gdcm::TransferSyntax::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 16, 16, 3},
          [](std::vector<unsigned char>& b) {
              // GDCM decodes the frames in one pass and asserts when one fails.
              SplitEveryFragment(b);
              FillOffsetTable(b);
              const std::size_t dht = FindBytes(b, {0xFF, 0xC4}, FragmentItems(b).at(4));
              b[dht + 5 + 7] = 0xC7;
          },
          kImageDies, failed);
    const DicomPicture rle = {gdcm::TransferSyntax::RLELossless, 8, 8, 8, false, 1, 12, 16, 1};
    coded("RLE: 64 bits allocated", rle, [&](std::vector<unsigned char>& b) { PatchUS(b, le, 0x0028, 0x0100, 64); },
          kImageDies, failed);
    coded("RLE: 1 bit allocated", rle, [&](std::vector<unsigned char>& b) { PatchUS(b, le, 0x0028, 0x0100, 1); },
          kImageDies, failed);
    coded("1-bit RGB samples", {gdcm::TransferSyntax::RLELossless, 8, 8, 8, false, 3, 12, 16, 1},
          [&](std::vector<unsigned char>& b) { PatchUS(b, le, 0x0028, 0x0100, 1); }, kImageDies, "");
    for (const bool empty : {true, false}) {
        // Found by the fuzz run: Bits Stored 8 and Bits Allocated empty, or none, in a data
        // set without meta group of a SOP class GDCM does not know, with rescale values
        // (GDCM asserts as it reads them).
        DicomBytes d;
        d.explicitVR = false;
        d.Text(0x0008, 0x0016, "UI", "1.2.3.4");
        GreyAttributes(d);
        d.US(0x0028, 0x0010, {4});
        d.US(0x0028, 0x0011, {6});
        if (empty) d.Elem(0x0028, 0x0100, "US", "", 0);
        d.US(0x0028, 0x0101, {8});
        d.US(0x0028, 0x0102, {7});
        d.US(0x0028, 0x0103, {0});
        d.Text(0x0028, 0x1052, "DS", "0");
        d.Text(0x0028, 0x1053, "DS", "1");
        std::vector<unsigned char> pixels(24, 7);
        d.Elem(0x7FE0, 0x0010, "OW", pixels.data(), pixels.size());
        image(empty ? "no meta group, Bits Stored 8, Bits Allocated empty" : "no meta group, Bits Stored 8, no Bits Allocated",
              d.b, kImageDies);
    }
    {
        // Found by the fuzz run: Planar Configuration twice, 3 then 0; GDCM keeps the first.
        DicomBytes d;
        d.Start(kExplicitLE);
        GreyAttributes(d, "RGB", 3);
        d.US(0x0028, 0x0006, {3});
        d.US(0x0028, 0x0006, {0});
        SizeAttributes(d, 4, 6, 8);
        std::vector<unsigned char> pixels(72, 7);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        image("Planar Configuration 3, then 0", d.b, kImageDies);
    }
    {
        // Samples per Pixel of one byte: GDCM takes the other byte of the value from memory
        // it does not hold; with a low byte of 2 no count it accepts can come out.
        DicomBytes d;
        d.Start(kExplicitLE);
        d.Elem(0x0028, 0x0002, "US", "\x02", 1);
        d.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
        SizeAttributes(d, 4, 6, 8);
        std::vector<unsigned char> pixels(24, 7);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        image("Samples per Pixel of one byte", d.b, kImageDies);
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Write("refused.dcm", c.bytes);
        if (c.failure == kParserDies) {
            EXPECT_GE(GdcmParserAloneInChild(path), 128);
        } else {
            EXPECT_EQ(GdcmParserAloneInChild(path), 0);
            ExpectGdcmImageFailure(path, c.picture, c.failure == kWrongPixels);
        }
        const int outcome = ReadBothInChild(path);
        EXPECT_EQ(outcome, c.failure == kParserDies ? 0 : 2);
        if (outcome >= 128 || outcome == kBrokenContract) continue;
        zoraru::Array file = Text(path);
        const std::string couldNot = "Could not read file: " + path + "\n";
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg(c.message.empty() ? couldNot : c.message));
        if (c.failure == kParserDies) {
            EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg(couldNot));
        }
    }
}

// --- RLE frame headers, the meta group's VRs, frames in several fragments, native reads ---

namespace {

const char* const kRle = "1.2.840.10008.1.2.5";

// A frame RLE-coded by hand, as the file format lays it out: a 64-byte header (the segment
// count, then the offset of each segment), then one segment per byte of each sample, the
// most significant byte first, sample after sample; each segment literal runs of up to
// 128 bytes, padded to even length. values: the frame's samples, interleaved.
std::vector<unsigned char> RleFrame(const std::vector<long>& values, unsigned samples, unsigned bytes) {
    const std::size_t pixels = values.size() / samples;
    std::vector<std::vector<unsigned char>> segments;
    for (unsigned s = 0; s < samples; ++s)
        for (unsigned k = bytes; k-- > 0;) {
            std::vector<unsigned char> plane;
            for (std::size_t p = 0; p < pixels; ++p)
                plane.push_back(uint8_t((unsigned long)values[p * samples + s] >> (8 * k)));
            std::vector<unsigned char> coded;
            for (std::size_t at = 0; at < plane.size(); at += 128) {
                const std::size_t n = std::min<std::size_t>(128, plane.size() - at);
                coded.push_back(uint8_t(n - 1));
                coded.insert(coded.end(), plane.begin() + long(at), plane.begin() + long(at + n));
            }
            if (coded.size() % 2) coded.push_back(0x80);  // a no-op control byte
            segments.push_back(coded);
        }
    std::vector<unsigned char> frame(64, 0);
    SetLE32(frame, 0, uint32_t(segments.size()));
    for (std::size_t k = 0; k < segments.size(); ++k) {
        SetLE32(frame, 4 + 4 * k, uint32_t(frame.size()));
        frame.insert(frame.end(), segments[k].begin(), segments[k].end());
    }
    return frame;
}

// An RLE image of rows x columns x samples x frames of `bits` bits: values in file order,
// each frame one fragment, an offset table.
struct RleImage {
    unsigned bits, samples, frames;
    unsigned rows = 6, columns = 10;
    std::vector<long> Values() const {
        std::vector<long> v(std::size_t(rows) * columns * samples * frames);
        const unsigned long top = bits == 32 ? 0xFFFFFFFFul : (1ul << bits) - 1;
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = long((i * 2654435761ul + i / 7) & top);
        return v;
    }
    std::vector<unsigned char> File(const std::vector<std::vector<unsigned char>>& fragments) const {
        DicomBytes d;
        d.Start(kRle);
        d.US(0x0028, 0x0002, {uint16_t(samples)});
        d.Text(0x0028, 0x0004, "CS", samples == 3 ? "RGB" : "MONOCHROME2");
        if (samples == 3) d.US(0x0028, 0x0006, {0});
        if (frames > 1) d.Text(0x0028, 0x0008, "IS", std::to_string(frames));
        d.US(0x0028, 0x0010, {uint16_t(rows)});
        d.US(0x0028, 0x0011, {uint16_t(columns)});
        d.US(0x0028, 0x0100, {uint16_t(bits)});
        d.US(0x0028, 0x0101, {uint16_t(bits)});
        d.US(0x0028, 0x0102, {uint16_t(bits - 1)});
        d.US(0x0028, 0x0103, {0});
        d.Header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF, true);
        d.Item(uint32_t(4 * fragments.size()));
        uint32_t offset = 0;
        for (const std::vector<unsigned char>& f : fragments) {
            d.U32(offset);
            offset += uint32_t(8 + f.size());
        }
        for (const std::vector<unsigned char>& f : fragments) {
            d.Item(uint32_t(f.size()));
            d.Raw(f.data(), f.size());
        }
        d.SequenceEnd();
        return d.b;
    }
    std::vector<std::vector<unsigned char>> Frames() const {
        const std::vector<long> v = Values();
        const std::size_t per = std::size_t(rows) * columns * samples;
        std::vector<std::vector<unsigned char>> out;
        for (unsigned f = 0; f < frames; ++f)
            out.push_back(RleFrame(std::vector<long>(v.begin() + long(f * per), v.begin() + long((f + 1) * per)),
                                   samples, bits / 8));
        return out;
    }
    std::string Name() const {
        return std::to_string(bits) + "-bit " + (samples == 3 ? "RGB" : "grey") + ", " + std::to_string(frames) +
               " frame(s)";
    }
};

const RleImage kRleImages[] = {{8, 1, 1}, {16, 1, 3}, {32, 1, 1}, {8, 3, 3}, {16, 3, 1}, {32, 3, 2}};

}  // namespace

// RLE of every sample size, grey and colour, one frame and several: read with the values
// coded. GDCM alone agrees on grey and 8-bit colour (it pairs the bytes of different
// samples of wider colour, which is why the library decodes RLE itself).
TEST_F(DicomGuardTest, RleOfEverySampleSizeAndFrameCountReads) {
    for (const RleImage& image : kRleImages) {
        SCOPED_TRACE(image.Name());
        const std::string path = Write("rle.dcm", image.File(image.Frames()));
        const std::vector<long> values = image.Values();
        if (image.samples == 1 || image.bits == 8) {
            EXPECT_EQ(GdcmAloneInChild(path, values), 0);
        }
        ASSERT_EQ(ReadBothInChild(path), 3);
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), InZoraruOrder(values, image.rows, image.columns, image.samples));
    }
}

// An RLE frame header is the frame's structure: a count of 1 to 15 segments, the first
// offset 64, every offset within the fragment. GDCM divides by a count of 0 (SIGFPE), also
// where an item of 4 zero bytes after the offset table stands as the first frame's
// fragment of a one-frame image (of several frames, the count of fragments is then wrong,
// which GDCM refuses); the others it decodes unchecked. DicomRead refuses each with "Failed decoding
// image"; the data set reads (DicomInfo). Counts that are whole but one more or one fewer
// than the samples' bytes are refused too.
TEST_F(DicomGuardTest, RleFrameHeadersThatBreakTheirStructureAreRefused) {
    struct Edit {
        const char* what;
        std::function<void(std::vector<std::vector<unsigned char>>&)> apply;
        int gdcmDies;  // 0, 1, or kOneFrame: for a one-frame image
    };
    const int kOneFrame = 2;
    const std::vector<Edit> edits = {
        {"a count of 0", [](auto& f) { SetLE32(f[0], 0, 0); }, 1},
        {"a count of 0 in the last frame", [](auto& f) { SetLE32(f.back(), 0, 0); }, 1},
        {"an item of 4 zero bytes after the offset table", [](auto& f) { f.insert(f.begin(), {0, 0, 0, 0}); },
         kOneFrame},
        {"a count of 16", [](auto& f) { SetLE32(f[0], 0, 16); }, 0},
        {"a count of 2^32 - 1", [](auto& f) { SetLE32(f[0], 0, 0xFFFFFFFFu); }, 0},
        {"a first offset of 0", [](auto& f) { SetLE32(f[0], 4, 0); }, 0},
        {"a first offset of 66", [](auto& f) { SetLE32(f[0], 4, 66); }, 0},
        {"the last offset past the fragment",
         [](auto& f) { SetLE32(f[0], 4 * LE32(f[0], 0), uint32_t(f[0].size())); }, 0},
        {"a fragment of 62 bytes", [](auto& f) { f[0].resize(62); }, 0},
        {"one segment more than the samples' bytes",
         [](auto& f) {
             const uint32_t n = LE32(f[0], 0);
             SetLE32(f[0], 4 + 4 * n, LE32(f[0], 4 * n));
             SetLE32(f[0], 0, n + 1);
         },
         0},
        {"one segment fewer", [](auto& f) { SetLE32(f[0], 0, LE32(f[0], 0) - 1); }, 0},
    };
    for (const RleImage& image : kRleImages) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(image.Name() + ", " + e.what);
            std::vector<std::vector<unsigned char>> frames = image.Frames();
            e.apply(frames);
            const std::string path = Write("rle-broken.dcm", image.File(frames));
            if (e.gdcmDies == 1 || (e.gdcmDies == kOneFrame && image.frames == 1)) {
                EXPECT_GE(GdcmAloneInChild(path, image.Values()), 128);
            }
            ASSERT_EQ(ReadBothInChild(path), 2);
            zoraru::Array file = Text(path);
            EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Failed decoding image"));
        }
    }
}

namespace {

// An implicit-VR file whose private sequence's item holds an element of odd length (9
// bytes; sequence and item of undefined length unless definedSequence), a value fault real
// writers make, and a grey image; the meta group's length is marked lengthVR (left out
// when empty). Other meta elements may be given other codes. Without preamble: the data
// set alone, no meta group.
struct OddItemFile {
    std::string lengthVR = "UL";
    std::string element, elementVR = "UI";
    bool preamble = true, definedSequence = false;
    static OddItemFile Meta(const std::string& lengthVR, const std::string& element = "",
                            const std::string& elementVR = "UI") {
        OddItemFile f;
        f.lengthVR = lengthVR;
        f.element = element;
        f.elementVR = elementVR;
        return f;
    }
    static OddItemFile NoPreamble() {
        OddItemFile f;
        f.preamble = false;
        return f;
    }
};
std::vector<unsigned char> OddElementInAnItem(const OddItemFile& f) {
    DicomBytes d;
    if (f.preamble) {
        d.b.assign(128, 0);
        d.Raw("DICM", 4);
        const std::string sop = std::string("1.2.840.10008.5.1.4.1.1.7") + '\0';
        const std::string ts = std::string(kImplicitLE) + '\0';
        const uint32_t groupLength = uint32_t(8 + 4 + 8 + sop.size() + 8 + ts.size());
        if (!f.lengthVR.empty())
            Element16(d, 0x0002, 0x0000, f.lengthVR.c_str(), std::string(reinterpret_cast<const char*>(&groupLength), 4));
        d.Elem(0x0002, 0x0001, "OB", "\x00\x01", 2);
        Element16(d, 0x0002, 0x0002, f.element == "sop" ? f.elementVR.c_str() : "UI", sop);
        Element16(d, 0x0002, 0x0010, f.element == "syntax" ? f.elementVR.c_str() : "UI", ts);
    }
    d.explicitVR = false;
    d.Text(0x0008, 0x0060, "CS", "OT");
    d.Text(0x0009, 0x0010, "LO", "KRT TEST");
    // (0009,1001): one item holding (0009,1002) of 9 bytes.
    const std::string odd = "123456789";
    if (f.definedSequence) {
        d.Header(0x0009, 0x1001, "SQ", uint32_t(8 + 8 + odd.size()), false);
        d.Item(uint32_t(8 + odd.size()));
        ImplicitElement(d, 0x0009, 0x1002, odd);
    } else {
        d.Header(0x0009, 0x1001, "SQ", 0xFFFFFFFF, false);
        d.Item(0xFFFFFFFF);
        ImplicitElement(d, 0x0009, 0x1002, odd);
        d.ItemEnd();
        d.SequenceEnd();
    }
    d.GreyImage(4, 6);
    return d.b;
}

}  // namespace

// The file meta group's elements have the VRs the file format gives them. GDCM takes
// another road through the data set when the group length is marked with any VR but UL,
// and on it asserts on an item whose nested element has an odd length (a file GDCM reads
// whole as it is), as it does when the meta group has no group length or the file no
// preamble. Every such meta group, meta UIDs under another VR, and the files without group
// length or preamble whose sums GDCM asserts on are refused by both readers with "Could
// not read file: " + path + line feed; the file as it is reads.
TEST_F(DicomGuardTest, MetaElementsUnderAnotherVRAreRefused) {
    const std::string whole = Write("odd-item.dcm", OddElementInAnItem({}));
    EXPECT_EQ(GdcmParserAloneInChild(whole), 0);
    EXPECT_EQ(ReadBothInChild(whole), 3);
    {
        zoraru::Result r = Read(whole);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), InZoraruOrder(GreyPictureInFileOrder(), 4, 6, 1));
    }
    for (const char* vr : {"FD", "FL", "SS", "US", "SL", "AT", "DS", "CS", "UI", "LO", "SH", "AE"}) {
        SCOPED_TRACE(std::string("group length as ") + vr);
        const std::string path = Write("meta-vr.dcm", OddElementInAnItem(OddItemFile::Meta(vr)));
        EXPECT_GE(GdcmParserAloneInChild(path), 128);
        EXPECT_EQ(ReadBothInChild(path), 0);
        zoraru::Array file = Text(path);
        const std::string couldNot = Msg("Could not read file: " + path + "\n");
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), couldNot);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), couldNot);
    }
    for (const auto& [element, vr] : std::vector<std::pair<std::string, const char*>>{
             {"sop", "LO"}, {"sop", "SH"}, {"syntax", "CS"}, {"syntax", "LO"}}) {
        SCOPED_TRACE(element + " as " + vr);
        const std::string path = Write("meta-uid.dcm", OddElementInAnItem(OddItemFile::Meta("UL", element, vr)));
        EXPECT_EQ(ReadBothInChild(path), 0);
    }
    // Without the group length first (left out, or no preamble and no meta group) GDCM
    // takes the same road: refused. With the sequence of defined length, which GDCM holds
    // as bytes there, the file reads.
    for (OddItemFile f : {OddItemFile::Meta(""), OddItemFile::NoPreamble()}) {
        SCOPED_TRACE(f.preamble ? "no group length" : "no preamble");
        const std::string path = Write("odd-summed.dcm", OddElementInAnItem(f));
        EXPECT_GE(GdcmParserAloneInChild(path), 128);
        EXPECT_EQ(ReadBothInChild(path), 0);
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomInfoMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
        f.definedSequence = true;
        const std::string held = Write("odd-held.dcm", OddElementInAnItem(f));
        EXPECT_EQ(GdcmParserAloneInChild(held), 0);
        EXPECT_EQ(ReadBothInChild(held), 3);
        zoraru::Result r = Read(held);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), InZoraruOrder(GreyPictureInFileOrder(), 4, 6, 1));
    }
}

// Multi-frame JPEG-LS and JPEG 2000 with every frame in two or three fragments and a basic
// offset table are as valid as one fragment a frame: each frame's fragments are joined and
// decoded as a frame of its own, to the values of the file of one fragment a frame and of
// the picture coded. Frames asked for in another order come in that order.
TEST_F(DicomGuardTest, MultiFrameJpegLsAndJpeg2000InSeveralFragmentsAFrameRead) {
    using TS = gdcm::TransferSyntax;
    const DicomPicture pictures[] = {
        {TS::JPEGLSLossless, 16, 16, 16, false, 1, 24, 20, 3},
        {TS::JPEGLSLossless, 8, 8, 8, false, 3, 24, 20, 3},
        {TS::JPEG2000Lossless, 16, 16, 16, false, 1, 24, 20, 3},
        {TS::JPEG2000Lossless, 8, 8, 8, false, 3, 24, 20, 2},
    };
    for (const DicomPicture& p : pictures) {
        const std::vector<unsigned char> one = EncodePicture(dir.File("one-fragment.dcm"), p);
        ASSERT_FALSE(one.empty());
        ASSERT_EQ(FragmentItems(one).size(), p.frames);
        zoraru::Result reference = Read(Write("one-fragment.dcm", one));
        ASSERT_TRUE(reference.ok()) << reference.error;
        const std::vector<long> want = InZoraruOrder(PictureValues(p), p.rows, p.columns, p.samples);
        ASSERT_EQ(IntegerValues(reference.outputs[0].get()), want);
        for (uint32_t pieces : {2u, 3u}) {
            SCOPED_TRACE(gdcm::TransferSyntax::GetTSString(p.syntax) + std::string(", ") +
                         std::to_string(p.samples) + " sample(s), " + std::to_string(pieces) + " fragments a frame");
            std::vector<unsigned char> b = one;
            SplitEveryFragmentIn(b, pieces);
            FillOffsetTable(b);
            ASSERT_EQ(FragmentItems(b).size(), p.frames * pieces);
            const std::string path = Write("fragments.dcm", b);
            ASSERT_EQ(ReadBothInChild(path), 3);
            zoraru::Result r = Read(path);
            ASSERT_TRUE(r.ok()) << r.error;
            EXPECT_EQ(IntegerValues(r.outputs[0].get()), want);
            // The last frame, then the first.
            zoraru::Array file = Text(path), frames = zoraru::MakeChar("Frames");
            zoraru::Array order = zoraru::MakeNumeric<double>({double(p.frames), 1.0}, {1, 2});
            zoraru::Result some = Call("DicomReadMex", 1, {file.get(), frames.get(), order.get()});
            ASSERT_TRUE(some.ok()) << some.error;
            const std::size_t frame = want.size() / p.frames;
            std::vector<long> expected(want.end() - long(frame), want.end());
            expected.insert(expected.end(), want.begin(), want.begin() + long(frame));
            EXPECT_EQ(IntegerValues(some.outputs[0].get()), expected);
        }
    }
}

namespace {

// A native 16-bit image of 12 bits stored (high bit 11) whose samples carry other bits
// above them (overlay bits, which the readers clear), rows x columns x frames, explicit or
// implicit VR; extra bytes after the image in the value and an element after the pixel
// data when asked. The raw samples, in file order, are returned in raw.
std::vector<unsigned char> Native12Of16(bool explicitVR, bool isSigned, unsigned rows, unsigned columns,
                                        unsigned frames, bool trailing, std::vector<uint16_t>& raw) {
    DicomBytes d;
    d.Start(explicitVR ? kExplicitLE : kImplicitLE);
    d.explicitVR = explicitVR;
    d.US(0x0028, 0x0002, {1});
    d.Text(0x0028, 0x0004, "CS", "MONOCHROME2");
    d.Text(0x0028, 0x0008, "IS", std::to_string(frames));
    d.US(0x0028, 0x0010, {uint16_t(rows)});
    d.US(0x0028, 0x0011, {uint16_t(columns)});
    d.US(0x0028, 0x0100, {16});
    d.US(0x0028, 0x0101, {12});
    d.US(0x0028, 0x0102, {11});
    d.US(0x0028, 0x0103, {uint16_t(isSigned ? 1 : 0)});
    raw.resize(std::size_t(rows) * columns * frames);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = uint16_t(i * 40503u + (i / 3) * 7919u);
    std::vector<uint16_t> value = raw;
    if (trailing) value.insert(value.end(), {0xBEEF, 0xCAFE});
    d.Elem(0x7FE0, 0x0010, "OW", value.data(), value.size() * 2);
    if (trailing) d.Elem(0xFFFC, 0xFFFC, "OB", "\0\0\0\0", 4);
    return d.b;
}

}  // namespace

// Native samples are read from the file where the walk found them, a frame at a time,
// to the values GDCM gives: the 4 bits above 12 bits stored cleared, or set for negative
// signed samples (sign extension from bit 11). The same with 1 and 4 threads, with the
// frames asked for in any order, with bytes after the image in the value and an element
// after the pixel data.
TEST_F(DicomGuardTest, NativeSamplesAreReadFromTheFileAsGdcmDecodesThem) {
    zoraru::Array before = Call("SetThreadsMex", 1, {}).outputs.at(0).Clone();
    const unsigned rows = 5, columns = 7, frames = 4;
    for (bool explicitVR : {true, false})
        for (bool isSigned : {false, true})
            for (bool trailing : {false, true}) {
                SCOPED_TRACE(std::string(explicitVR ? "explicit" : "implicit") + (isSigned ? ", signed" : ", unsigned") +
                             (trailing ? ", trailing bytes" : ""));
                std::vector<uint16_t> raw;
                const std::string path =
                    Write("native.dcm", Native12Of16(explicitVR, isSigned, rows, columns, frames, trailing, raw));
                std::vector<long> stored(raw.size());
                for (std::size_t i = 0; i < raw.size(); ++i) {
                    const long low = raw[i] & 0x0FFF;
                    stored[i] = isSigned && (low & 0x0800) != 0 ? low - 0x1000 : low;
                }
                EXPECT_EQ(GdcmAloneInChild(path, stored), 0);
                const std::vector<long> want = InZoraruOrder(stored, rows, columns, 1);
                const std::size_t frame = std::size_t(rows) * columns;
                zoraru::Array file = Text(path), word = zoraru::MakeChar("Frames");
                zoraru::Array order = zoraru::MakeNumeric<double>({3.0, 1.0, 3.0}, {1, 3});
                std::vector<long> some;
                for (long f : {2, 0, 2}) some.insert(some.end(), want.begin() + f * long(frame), want.begin() + (f + 1) * long(frame));
                for (int threads : {1, 4}) {
                    zoraru::Array n = zoraru::MakeScalar(threads);
                    ASSERT_TRUE(Call("SetThreadsMex", 0, {n.get()}).ok());
                    zoraru::Result all = Read(path);
                    ASSERT_TRUE(all.ok()) << all.error;
                    EXPECT_EQ(DimsOf(all.outputs[0]), (std::vector<unsigned>{rows, columns, 1, frames}));
                    EXPECT_EQ(IntegerValues(all.outputs[0].get()), want) << threads << " thread(s)";
                    zoraru::Result picked = Call("DicomReadMex", 1, {file.get(), word.get(), order.get()});
                    ASSERT_TRUE(picked.ok()) << picked.error;
                    EXPECT_EQ(IntegerValues(picked.outputs[0].get()), some) << threads << " thread(s)";
                }
            }
    ASSERT_TRUE(Call("SetThreadsMex", 0, {before.get()}).ok());
}

namespace {

// Fragment k's bytes replaced (the item's length follows; an odd count is padded).
void ReplaceFragment(std::vector<unsigned char>& b, std::size_t k, std::vector<unsigned char> bytes) {
    if (bytes.size() % 2) bytes.push_back(0);
    const std::size_t item = FragmentItems(b).at(k);
    const uint32_t length = LE32(b, item + 4);
    b.erase(b.begin() + long(item + 8), b.begin() + long(item + 8 + length));
    b.insert(b.begin() + long(item + 8), bytes.begin(), bytes.end());
    SetLE32(b, item + 4, uint32_t(bytes.size()));
}
// Fragment k's bytes.
std::vector<unsigned char> FragmentBytes(const std::vector<unsigned char>& b, std::size_t k) {
    const std::size_t item = FragmentItems(b).at(k);
    return std::vector<unsigned char>(b.begin() + long(item + 8), b.begin() + long(item + 8 + LE32(b, item + 4)));
}
// One more fragment after the last.
void AppendFragment(std::vector<unsigned char>& b, const std::vector<unsigned char>& bytes) {
    const std::size_t last = FragmentItems(b).back();
    const std::size_t end = last + 8 + LE32(b, last + 4);
    std::vector<unsigned char> item = {0xFE, 0xFF, 0x00, 0xE0, 0, 0, 0, 0};
    SetLE32(item, 4, uint32_t(bytes.size()));
    item.insert(item.end(), bytes.begin(), bytes.end());
    b.insert(b.begin() + long(end), item.begin(), item.end());
}

}  // namespace

// JPEG and JPEG-LS frames GDCM ends the process on, found by the field-aware fuzz run
// and the coverage-guided one: a fragment after a frame's EOI once the frame has two
// before it, a second codestream after a one-frame image's that GDCM fails on, in a third
// fragment (GDCM's JPEG decoder asserts on the fragment count on both), a frame of SOI alone (it asserts on the missing precision, or on
// the missing EOI of JPEG-LS), a lossless precision below 8 bits allocated (it asserts that
// bits stored fill the sample). A JPEG-LS frame without EOI, which CharLS takes seconds
// over, is refused too. DicomRead refuses each with "Failed decoding image"; the data set
// reads.
TEST_F(DicomGuardTest, JpegFramesGdcmEndsTheProcessOnAreRefused) {
    using TS = gdcm::TransferSyntax;
    struct Case {
        const char* what;
        DicomPicture picture;
        std::function<void(std::vector<unsigned char>&)> edit;
        bool gdcmDies;
    };
    const std::vector<Case> cases = {
        {"JPEG baseline, 3 frames in 2 fragments each, a fragment of 2 zero bytes after the last",
         {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 24, 64, 3},
         [](std::vector<unsigned char>& b) {
             SplitEveryFragment(b);
             AppendFragment(b, {0, 0});
         },
         true},
        {"JPEG lossless, one frame in 2 fragments, a fragment of 4 zero bytes after it",
         {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 24, 20, 1},
         [](std::vector<unsigned char>& b) {
             SplitFirstFragment(b);
             AppendFragment(b, {0, 0, 0, 0});
         },
         true},
        {"JPEG lossless, one frame in 2 fragments, then a codestream whose Huffman table overruns its segment, "
         "an offset table naming both",
         {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 24, 20, 1},
         [](std::vector<unsigned char>& b) {
             SplitFirstFragment(b);
             // DHT of 20 bytes: its counts give 60 codes, its segment holds one value.
             std::vector<unsigned char> second = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x14, 0x00, 1};
             second.insert(second.end(), 13, 0);
             second.insert(second.end(), {0x3B, 0, 0, 0xFF, 0xD9});
             AppendFragment(b, second);
             FillOffsetTable(b);
         },
         true},
        {"JPEG baseline, a frame of SOI alone", {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 24, 64, 1},
         [](std::vector<unsigned char>& b) { ReplaceFragment(b, 0, {0xFF, 0xD8}); }, true},
        {"JPEG lossless RGB, precision 7 of 8 bits allocated", {TS::JPEGLosslessProcess14_1, 8, 8, 8, false, 3, 24, 20, 1},
         [](std::vector<unsigned char>& b) { b[FindBytes(b, {0xFF, 0xC3}) + 4] = 7; }, true},
        {"JPEG-LS RGB, 2 frames, the second of SOI alone", {TS::JPEGLSLossless, 8, 8, 8, false, 3, 12, 16, 2},
         [](std::vector<unsigned char>& b) { ReplaceFragment(b, 1, {0xFF, 0xD8}); }, true},
        {"JPEG-LS RGB, 2 frames, the first without EOI", {TS::JPEGLSLossless, 8, 8, 8, false, 3, 12, 16, 2},
         [](std::vector<unsigned char>& b) {
             std::vector<unsigned char> f = FragmentBytes(b, 0);
             while (!f.empty() && f.back() == 0) f.pop_back();
             f.resize(f.size() - 2);
             ReplaceFragment(b, 0, f);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> b = EncodePicture(dir.File("encoded.dcm"), c.picture);
        ASSERT_FALSE(b.empty());
        c.edit(b);
        const std::string path = Write("jpeg-frames.dcm", b);
        if (c.gdcmDies) {
            EXPECT_GE(GdcmAloneInChild(path, PictureValues(c.picture)), 128);
        }
        ASSERT_EQ(ReadBothInChild(path), 2);
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Failed decoding image"));
    }
}

// An empty fragment inside a frame GDCM's own JPEG decoder takes (lossless here): GDCM
// gives up on it and leaks IJG's memory pool, some 1.5 MB a call, when the fragments
// before it made one. DicomRead refuses it with "Failed decoding image" (GDCM's own
// outcome), and 40 reads in one process leave its memory as it was; the data set reads.
// The same fragments of a baseline frame, which this library's decoder takes, read to
// the picture.
TEST_F(DicomGuardTest, EmptyFragmentInsideAJpegFrameIsRefusedWhereGdcmDecodes) {
    using TS = gdcm::TransferSyntax;
    // One frame in two fragments and an empty one between them.
    auto emptyBetween = [](std::vector<unsigned char>& b) {
        SplitFirstFragment(b);
        const std::vector<unsigned char> empty = {0xFE, 0xFF, 0x00, 0xE0, 0, 0, 0, 0};
        b.insert(b.begin() + long(FragmentItems(b).at(1)), empty.begin(), empty.end());
    };
    const DicomPicture lossless = {TS::JPEGLosslessProcess14_1, 16, 16, 16, false, 1, 24, 20, 1};
    std::vector<unsigned char> b = EncodePicture(dir.File("encoded.dcm"), lossless);
    ASSERT_FALSE(b.empty());
    emptyBetween(b);
    ASSERT_EQ(FragmentItems(b).size(), 3u);
    const std::string path = Write("empty-fragment.dcm", b);
    ASSERT_EQ(ReadBothInChild(path), 2);
    zoraru::Array file = Text(path);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Failed decoding image"));
    // The heap GDCM's codecs allocate from, in use after each of 40 reads in a child: 2 when
    // it grew by 20 MB. (Under the sanitizers LeakSanitizer tells instead.)
    ChildLimits limits;
    limits.seconds = 60;
    const ChildRun run = RunLimited(
        [&](int) {
            if (std::freopen("/dev/null", "w", stderr) == nullptr) return 16;
            zoraru::Array name = zoraru::MakeChar(path);
            auto inUse = [] {
                const struct mallinfo2 m = mallinfo2();
                return m.uordblks + m.hblkhd;
            };
            if (ReadCallInProcess("DicomReadMex", 1, {name.get()}).ok()) return 1;
            const std::size_t before = inUse();
            for (int k = 0; k < 40; ++k)
                if (ReadCallInProcess("DicomReadMex", 1, {name.get()}).ok()) return 1;
            return !KRT_FUZZ_ASAN && inUse() > before + (std::size_t(20) << 20) ? 2 : 0;
        },
        limits);
    EXPECT_EQ(run.exitCode, 0);

    const DicomPicture baseline = {TS::JPEGBaselineProcess1, 8, 8, 8, false, 1, 24, 64, 1};
    std::vector<unsigned char> twin = EncodePicture(dir.File("encoded.dcm"), baseline);
    ASSERT_FALSE(twin.empty());
    emptyBetween(twin);
    const std::string twinPath = Write("empty-fragment-baseline.dcm", twin);
    ASSERT_EQ(ReadBothInChild(twinPath), 3);
    zoraru::Result r = Read(twinPath);
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<long> got = IntegerValues(r.outputs[0].get());
    const std::vector<long> want = InZoraruOrder(PictureValues(baseline), baseline.rows, baseline.columns, 1);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_LE(std::labs(got[i] - want[i]), 40) << i;
}

// A JPEG 2000 codestream whose marker segments GDCM walks past their end: it skips each
// segment of the main and first tile-part headers by its length, unchecked, so an SOT of
// another length than its fixed 10 bytes sends it reading beyond the codestream (seen
// under the sanitizers; without them it refuses what it read there). DicomRead refuses
// such codestreams with "Failed decoding image"; the data set reads.
TEST_F(DicomGuardTest, Jpeg2000SegmentsBeyondTheirCodestreamAreRefused) {
    using TS = gdcm::TransferSyntax;
    const DicomPicture picture = {TS::JPEG2000Lossless, 16, 16, 16, false, 1, 24, 20, 1};
    const std::vector<unsigned char> encoded = EncodePicture(dir.File("encoded.dcm"), picture);
    ASSERT_FALSE(encoded.empty());
    for (uint16_t length : {9, 11, 65535}) {
        SCOPED_TRACE("SOT of length " + std::to_string(length));
        std::vector<unsigned char> b = encoded;
        const std::size_t sot = FindBytes(b, {0xFF, 0x90}, SizAt(b));
        ASSERT_EQ((b[sot + 2] << 8) | b[sot + 3], 10);
        b[sot + 2] = uint8_t(length >> 8);
        b[sot + 3] = uint8_t(length & 0xFF);
        const std::string path = Write("j2k-sot.dcm", b);
        ASSERT_EQ(ReadBothInChild(path), 2);
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Failed decoding image"));
    }
}

namespace {

// The grey 2 x 3 image of DicomBytes::GreyImage, 10 r + c, in file order.
std::vector<long> GreyPictureInFileOrder2x3() { return {0, 1, 2, 10, 11, 12}; }

// A 2 x 3 grey image (pixel (r, c) = 10 r + c) after a meta group naming storageClass
// (none without a meta group; "" a meta group without Media Storage SOP Class UID) and a
// data set whose SOP Class UID is sopClass: absent
// (nullptr), a text, or a sequence of one item (sopAsSequence).
std::vector<unsigned char> StorageClassFile(const char* syntax, const char* storageClass, const char* sopClass,
                                            bool sopAsSequence = false, const char* modality = nullptr) {
    DicomBytes d;
    d.explicitVR = std::string(syntax) != kImplicitLE;
    if (storageClass != nullptr && *storageClass != 0) {
        d.Start(syntax, storageClass);
    } else if (storageClass != nullptr) {
        d.b.assign(128, 0);
        d.Raw("DICM", 4);
        std::string ts = syntax;
        if (ts.size() % 2) ts += '\0';
        const uint32_t groupLength = uint32_t(8 + 2 + 8 + ts.size());
        d.Elem(0x0002, 0x0000, "UL", &groupLength, 4);
        const unsigned char version[2] = {0, 1};
        d.Elem(0x0002, 0x0001, "OB", version, 2);
        d.Elem(0x0002, 0x0010, "UI", ts.data(), ts.size());
    }
    if (sopAsSequence) {
        d.Header(0x0008, 0x0016, "SQ", 0xFFFFFFFF, d.explicitVR);
        d.Item(0xFFFFFFFF);
        d.Text(0x0008, 0x0100, "SH", "ABC");
        d.ItemEnd();
        d.SequenceEnd();
    } else if (sopClass != nullptr) {
        d.Text(0x0008, 0x0016, "UI", sopClass);
    }
    d.Text(0x0008, 0x0018, "UI", "1.2.3.4");
    if (modality != nullptr) d.Text(0x0008, 0x0060, "CS", modality);
    d.GreyImage(2, 3);
    return d.b;
}

}  // namespace

// GDCM's image reader chooses the storage class from the meta group, then from the SOP
// Class UID, and asserts on the way: that a meta group naming a class it knows but no
// image (an RT structure set, a report) is not met by a SOP Class UID it does not know
// (absent, empty, private), and that a SOP Class UID it looks at is held as bytes. Each
// such file, whatever its syntax, is refused by DicomRead with "Could not read file: " +
// path + line feed, the host's arrays as they were, where GDCM alone dies; DicomInfo reads
// its metadata. Their valid twins read as before: a meta group naming no class or another
// class than an image SOP Class UID, no meta group with or without a SOP Class UID, a
// sequence in place of the SOP Class UID of a file whose meta group names an image.
TEST_F(DicomGuardTest, StorageClassesGdcmAssertsOnAreRefused) {
    const char* const kRtStructureSet = "1.2.840.10008.5.1.4.1.1.481.3";
    const char* const kBasicTextReport = "1.2.840.10008.5.1.4.1.1.88.11";
    const char* const kCtImage = "1.2.840.10008.5.1.4.1.1.2";
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case refused[] = {
        {"RT structure set, no SOP Class UID", StorageClassFile(kExplicitLE, kRtStructureSet, nullptr)},
        {"RT structure set, empty SOP Class UID", StorageClassFile(kExplicitLE, kRtStructureSet, "")},
        {"report, private SOP Class UID", StorageClassFile(kExplicitLE, kBasicTextReport, "1.2.3.4.5")},
        {"implicit VR, report, no SOP Class UID", StorageClassFile(kImplicitLE, kBasicTextReport, nullptr, false, "SR")},
        {"RT structure set, SOP Class UID a sequence", StorageClassFile(kExplicitLE, kRtStructureSet, nullptr, true)},
        {"private class, SOP Class UID a sequence", StorageClassFile(kExplicitLE, "1.2.3.4.5", nullptr, true)},
        {"no meta group, SOP Class UID a sequence", StorageClassFile(kExplicitLE, nullptr, nullptr, true)},
    };
    for (const Case& k : refused) {
        SCOPED_TRACE(k.what);
        const std::string path = Write("class.dcm", k.bytes);
        EXPECT_GE(GdcmAloneInChild(path, GreyPictureInFileOrder2x3()), 128);
        EXPECT_EQ(ReadBothInChild(path), 2);  // DicomInfo alone reads
        zoraru::Array file = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("Could not read file: " + path + "\n"));
        const long live = zoraru::LiveArrays();
        {
            zoraru::Result info = zoraru::Call("DicomInfoMex", 1, {file.get()});
            ASSERT_TRUE(info.ok()) << info.error;
        }
        EXPECT_EQ(zoraru::LiveArrays(), live);
    }
    const Case read[] = {
        {"meta group without a class, no SOP Class UID", StorageClassFile(kExplicitLE, "", nullptr)},
        {"RT structure set, CT image SOP Class UID", StorageClassFile(kExplicitLE, kRtStructureSet, kCtImage)},
        {"private class, CT image SOP Class UID", StorageClassFile(kExplicitLE, "1.2.3.4.5", kCtImage)},
        {"CT image, SOP Class UID a sequence", StorageClassFile(kExplicitLE, kCtImage, nullptr, true)},
        {"no meta group, explicit VR, CT image", StorageClassFile(kExplicitLE, nullptr, kCtImage)},
        {"no meta group, implicit VR, no SOP Class UID", StorageClassFile(kImplicitLE, nullptr, nullptr)},
        {"no meta group, private SOP Class UID", StorageClassFile(kExplicitLE, nullptr, "1.2.3.4.5", false, "OT")},
    };
    for (const Case& k : read) {
        SCOPED_TRACE(k.what);
        const std::string path = Write("class.dcm", k.bytes);
        EXPECT_EQ(GdcmAloneInChild(path, GreyPictureInFileOrder2x3()), 0);
        EXPECT_EQ(ReadBothInChild(path), 3);
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(IntegerValues(r.outputs[0].get()), InZoraruOrder(GreyPictureInFileOrder2x3(), 2, 3, 1));
    }
}

// Without Bits Allocated GDCM takes 0 bits allocated under its default 8 bits stored,
// on which its pixel format asserts (found by the coverage-guided fuzzer in files of 32 and
// 316 bytes, found/crash-*). Uncompressed pixel data without Bits Allocated is refused by
// DicomRead with "Could not read file: " + path + line feed where GDCM alone dies, as is
// the fuzzer's damaged meta group; DicomInfo reads such files.
TEST_F(DicomGuardTest, UncompressedPixelDataWithoutBitsAllocatedIsRefused) {
    auto file = [](std::size_t bytes) {
        DicomBytes d;
        d.US(0x0028, 0x0010, {2});
        d.US(0x0028, 0x0011, {3});
        std::vector<unsigned char> pixels;
        for (long v : GreyPictureInFileOrder2x3()) pixels.push_back(uint8_t(v));
        pixels.resize(bytes);
        d.Elem(0x7FE0, 0x0010, "OB", pixels.data(), pixels.size());
        return d.b;
    };
    const std::string source(__FILE__);
    const std::string found = source.substr(0, source.rfind('/') + 1) + "found/";
    const std::vector<std::string> refused = {Write("byte-a-pixel.dcm", file(6)), Write("short.dcm", file(4)),
                                              found + "crash-bitsstored-32b.dcm", found + "crash-c9f5109b.dcm",
                                              found + "crash-f5ef8450.dcm"};
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        if (path.find("crash-f5ef") == std::string::npos) {
            EXPECT_GE(GdcmAloneInChild(path, {}), 128);
        }
        const int both = ReadBothInChild(path);
        EXPECT_TRUE(both == 0 || both == 2) << both;
        if (both >= 128) continue;
        zoraru::Array name = Text(path);
        EXPECT_EQ(ErrorOf("DicomReadMex", 1, {name.get()}), Msg("Could not read file: " + path + "\n"));
    }
}

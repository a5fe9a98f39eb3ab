// Files GDCM 3.0.21 would abort on and readable files the checks used to refuse, through
// both readers, each call in a forked child: a single-frame RT dose with a Frame Increment
// Pointer and no Number of Frames, padded pixel data, uncompressed YBR_FULL_422, damaged
// meta groups, image attributes, codestreams; and a seeded fuzz run over seeds of every
// transfer syntax the readers accept, with structured mutations.
#include <cstdlib>
#include <random>

#include <gdcmImageChangeTransferSyntax.h>
#include <gdcmImageReader.h>

#include "Dicom/DicomTestSupport.h"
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
            zoraru::Result r = zoraru::Call(names[k], k == 0 ? 4 : 1, {file.get()});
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
    std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir.File(name);
        WriteBytes(path, bytes);
        return path;
    }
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

// A 12 x 16 image of the seed's format, written in its transfer syntax by GDCM.
bool WriteSeed(const std::string& path, const DicomSeedSpec& s) {
    gdcm::Trace::SetWarning(false);
    gdcm::Trace::SetError(false);
    const unsigned rows = 12, columns = 16;
    gdcm::SmartPointer<gdcm::Image> image = new gdcm::Image;
    image->SetNumberOfDimensions(s.frames > 1 ? 3 : 2);
    image->SetDimension(0, columns);
    image->SetDimension(1, rows);
    if (s.frames > 1) image->SetDimension(2, s.frames);
    gdcm::PixelFormat pf(s.bitsAllocated == 8 ? gdcm::PixelFormat::UINT8 : gdcm::PixelFormat::UINT16);
    pf.SetSamplesPerPixel(s.samples);
    pf.SetBitsStored(s.bitsStored);
    pf.SetHighBit(static_cast<unsigned short>(s.bitsStored - 1));
    image->SetPixelFormat(pf);
    image->SetPhotometricInterpretation(s.samples == 3 ? gdcm::PhotometricInterpretation::RGB
                                                       : gdcm::PhotometricInterpretation::MONOCHROME2);
    image->SetPlanarConfiguration(0);
    const std::size_t count = std::size_t(rows) * columns * s.samples * s.frames;
    std::vector<char> pixels(count * (s.bitsAllocated / 8));
    const unsigned top = (1u << s.bitsStored) - 1;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned v = (i * 37 + (i / columns) * 11) % (top + 1);
        if (s.bitsAllocated == 8) {
            pixels[i] = char(v);
        } else {
            pixels[2 * i] = char(v & 0xFF);
            pixels[2 * i + 1] = char(v >> 8);
        }
    }
    gdcm::DataElement pixelData(gdcm::Tag(0x7fe0, 0x0010));
    pixelData.SetByteValue(pixels.data(), static_cast<uint32_t>(pixels.size()));
    image->SetDataElement(pixelData);
    const gdcm::TransferSyntax ts(s.syntax);
    gdcm::ImageWriter writer;
    if (ts.IsEncapsulated()) {
        image->SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
        gdcm::ImageChangeTransferSyntax change;
        change.SetTransferSyntax(ts);
        change.SetInput(*image);
        if (!change.Change()) return false;
        writer.SetImage(change.GetOutput());
    } else {
        image->SetTransferSyntax(ts);
        writer.SetImage(*image);
    }
    writer.SetFileName(path.c_str());
    return writer.Write();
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
    for (const DicomFuzzSeed& s : MakeFuzzSeeds(dir)) {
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
        for (int m = 0; m < mutantsPerSeed; ++m) {
            WriteBytes(path, mutator.Mutate(random));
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
// KRT_DICOM_FUZZ_SEED the generator's seed; prints the totals.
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

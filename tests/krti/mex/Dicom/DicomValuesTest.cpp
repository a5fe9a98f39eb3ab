// Values that GDCM 3.0.21 gets wrong by itself, read through DicomReadMex and DicomInfoMex:
// 32-bit samples in explicit VR big endian, RLE with 16- and 32-bit colour samples, and
// sequences GDCM holds as bytes (implicit VR of defined length, "UN" that the dictionary
// calls SQ). The big-endian and RLE files are written byte by byte here (the RLE
// segments by a PackBits coder of the test's own); the same pictures are written
// uncompressed little endian through GDCM's writer, and every picture is also checked
// against the values it was made from.
#include <functional>

#include <gdcmImageChangeTransferSyntax.h>

#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"
#include "mex/DicomRead/ReadDicomFrames.h"

namespace {

class DicomValuesTest : public EntryPointTest {
protected:
    DicomTempDir dir;
};

// ---- files byte by byte -----------------------------------------------------------------

// A DICOM file: preamble, meta group (explicit VR little endian), then a data set in
// explicit or implicit VR, little or big endian.
struct ValuesFile {
    std::vector<unsigned char> b;
    bool bigEndian = false;
    bool explicitVR = true;

    void Put16(uint16_t v, bool be) {
        if (be) {
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v & 0xFF));
        } else {
            b.push_back(uint8_t(v & 0xFF));
            b.push_back(uint8_t(v >> 8));
        }
    }
    void Put32(uint32_t v, bool be) {
        if (be) {
            Put16(uint16_t(v >> 16), true);
            Put16(uint16_t(v & 0xFFFF), true);
        } else {
            Put16(uint16_t(v & 0xFFFF), false);
            Put16(uint16_t(v >> 16), false);
        }
    }
    void Raw(const void* data, std::size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        b.insert(b.end(), p, p + n);
    }
    void Header(uint16_t g, uint16_t e, const std::string& vr, uint32_t length) {
        const bool meta = g == 0x0002;
        const bool be = bigEndian && !meta;
        Put16(g, be);
        Put16(e, be);
        if (!explicitVR && !meta) {
            Put32(length, be);
            return;
        }
        Raw(vr.data(), 2);
        if (vr == "OB" || vr == "OW" || vr == "OL" || vr == "SQ" || vr == "UN" || vr == "UT") {
            Put16(0, be);
            Put32(length, be);
        } else {
            Put16(uint16_t(length), be);
        }
    }
    void Text(uint16_t g, uint16_t e, const std::string& vr, std::string value) {
        if (value.size() % 2) value += (vr == "UI" ? '\0' : ' ');
        Header(g, e, vr, uint32_t(value.size()));
        Raw(value.data(), value.size());
    }
    void US(uint16_t g, uint16_t e, uint16_t v) {
        Header(g, e, "US", 2);
        Put16(v, bigEndian);
    }
    // Item and delimiter tags, always little endian here (sequences are only written in
    // little-endian sets).
    void Item(uint32_t length) {
        Put16(0xFFFE, false);
        Put16(0xE000, false);
        Put32(length, false);
    }
    void ItemEnd() {
        Put16(0xFFFE, false);
        Put16(0xE00D, false);
        Put32(0, false);
    }
    void SequenceEnd() {
        Put16(0xFFFE, false);
        Put16(0xE0DD, false);
        Put32(0, false);
    }
    void Start(const std::string& syntax) {
        b.assign(128, 0);
        Raw("DICM", 4);
        std::string ts = syntax;
        if (ts.size() % 2) ts += '\0';
        std::string sop = "1.2.840.10008.5.1.4.1.1.7";
        sop += '\0';
        Header(0x0002, 0x0000, "UL", 4);
        Put32(uint32_t(8 + 4 + 8 + sop.size() + 8 + ts.size()), false);
        Header(0x0002, 0x0001, "OB", 2);
        Put16(0x0100, false);
        Text(0x0002, 0x0002, "UI", sop);
        Text(0x0002, 0x0010, "UI", ts);
    }
};

const char* const kBigEndian = "1.2.840.10008.1.2.2";
const char* const kRle = "1.2.840.10008.1.2.5";

// ---- pictures -----------------------------------------------------------------------------

struct Picture {
    int rows = 3, columns = 4, samples = 1, frames = 1;
    int bits = 16, stored = 16;
    bool isSigned = false;
    bool planar = false;   // how the uncompressed twins store the samples
    bool frameCount = true;  // (0028,0008) written
    // Value of sample s of the pixel in row r, column c of frame f, as stored (all
    // bits allocated, unused high bits included).
    std::function<int64_t(int f, int s, int r, int c)> value;
};

// Distinct values whose bytes all differ, over the whole range of the sample: the red
// pixel (0, 0) at full scale with green and blue 0, the rest a pattern.
int64_t PatternValue(int bits, bool isSigned, int f, int s, int r, int c) {
    if (s < 3 && r == 0 && c == 0) {
        if (s > 0) return 0;
        if (isSigned) return -1;
        return bits == 32 ? int64_t(0xFFFFFFFFu) : (int64_t(1) << bits) - 1;
    }
    int64_t v = 0;
    if (bits == 8) v = 10 + 50 * s + 10 * r + c + 3 * f;
    if (bits == 16) v = 0x1234 + 0x0101 * f + 0x3000 * s + 0x0120 * r + 0x0003 * c;
    if (bits == 32) v = 0x00130EE8 + 0x01010101LL * f + 0x00400000LL * s + 0x00000200LL * r + 0x00020003LL * c;
    return isSigned ? -v : v;
}

uint64_t Mask(int bits) { return bits == 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1; }

// Samples in file order: frames, then (planar) sample planes or (interleaved) pixels.
std::vector<int64_t> FileOrder(const Picture& p, bool planar) {
    std::vector<int64_t> v;
    for (int f = 0; f < p.frames; ++f) {
        if (planar) {
            for (int s = 0; s < p.samples; ++s)
                for (int r = 0; r < p.rows; ++r)
                    for (int c = 0; c < p.columns; ++c) v.push_back(p.value(f, s, r, c));
        } else {
            for (int r = 0; r < p.rows; ++r)
                for (int c = 0; c < p.columns; ++c)
                    for (int s = 0; s < p.samples; ++s) v.push_back(p.value(f, s, r, c));
        }
    }
    return v;
}

std::vector<unsigned char> SampleBytes(const std::vector<int64_t>& values, int bits, bool bigEndian) {
    const int n = bits / 8;
    std::vector<unsigned char> bytes;
    for (int64_t v : values) {
        const uint64_t u = uint64_t(v) & Mask(bits);
        for (int k = 0; k < n; ++k) bytes.push_back(uint8_t(u >> (8 * (bigEndian ? n - 1 - k : k))));
    }
    return bytes;
}

void ImageModule(ValuesFile& d, const Picture& p, bool planar) {
    d.US(0x0028, 0x0002, uint16_t(p.samples));
    d.Text(0x0028, 0x0004, "CS", p.samples == 3 ? "RGB" : "MONOCHROME2");
    if (p.samples == 3) d.US(0x0028, 0x0006, planar ? 1 : 0);
    if (p.frameCount) d.Text(0x0028, 0x0008, "IS", std::to_string(p.frames));
    d.US(0x0028, 0x0010, uint16_t(p.rows));
    d.US(0x0028, 0x0011, uint16_t(p.columns));
    d.US(0x0028, 0x0100, uint16_t(p.bits));
    d.US(0x0028, 0x0101, uint16_t(p.stored));
    d.US(0x0028, 0x0102, uint16_t(p.stored - 1));
    d.US(0x0028, 0x0103, p.isSigned ? 1 : 0);
}

// The picture uncompressed in explicit VR big endian, byte by byte.
std::vector<unsigned char> BigEndianFile(const Picture& p, const std::string& pixelVR) {
    ValuesFile d;
    d.Start(kBigEndian);
    d.bigEndian = true;
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    ImageModule(d, p, p.planar);
    std::vector<unsigned char> pixels = SampleBytes(FileOrder(p, p.planar), p.bits, true);
    if (pixels.size() % 2) pixels.push_back(0);
    d.Header(0x7FE0, 0x0010, pixelVR, uint32_t(pixels.size()));
    d.Raw(pixels.data(), pixels.size());
    return d.b;
}

// PackBits as RLE segments use it: runs of three or more equal bytes replicated, the
// rest literal, at most 128 bytes a run; padded to an even length.
std::vector<unsigned char> PackBits(const std::vector<unsigned char>& in) {
    std::vector<unsigned char> out;
    std::size_t i = 0;
    while (i < in.size()) {
        std::size_t run = 1;
        while (i + run < in.size() && run < 128 && in[i + run] == in[i]) ++run;
        if (run >= 3) {
            out.push_back(uint8_t(int8_t(1 - int(run))));
            out.push_back(in[i]);
            i += run;
            continue;
        }
        std::size_t start = i, count = 0;
        while (i < in.size() && count < 128) {
            if (i + 2 < in.size() && in[i] == in[i + 1] && in[i] == in[i + 2]) break;
            ++i;
            ++count;
        }
        out.push_back(uint8_t(count - 1));
        out.insert(out.end(), in.begin() + long(start), in.begin() + long(start + count));
    }
    if (out.size() % 2) out.push_back(0x80);  // -128: no operation
    return out;
}

// One RLE frame of the picture: segment k holds byte k of each sample, most significant
// first, sample after sample; header of sixteen 32-bit numbers.
std::vector<unsigned char> RleFrame(const Picture& p, int f) {
    const int n = p.bits / 8;
    std::vector<std::vector<unsigned char>> segments;
    for (int s = 0; s < p.samples; ++s)
        for (int k = n - 1; k >= 0; --k) {
            std::vector<unsigned char> plane;
            for (int r = 0; r < p.rows; ++r)
                for (int c = 0; c < p.columns; ++c)
                    plane.push_back(uint8_t((uint64_t(p.value(f, s, r, c)) & Mask(p.bits)) >> (8 * k)));
            segments.push_back(PackBits(plane));
        }
    std::vector<unsigned char> frame(64, 0);
    uint32_t header[16] = {uint32_t(segments.size())};
    uint32_t offset = 64;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        header[i + 1] = offset;
        offset += uint32_t(segments[i].size());
    }
    std::memcpy(frame.data(), header, 64);
    for (const auto& s : segments) frame.insert(frame.end(), s.begin(), s.end());
    return frame;
}

// The picture RLE-coded, one fragment per frame (frames of the test pictures are small).
std::vector<unsigned char> RleFile(const Picture& p, bool declarePlanar = false) {
    ValuesFile d;
    d.Start(kRle);
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    ImageModule(d, p, declarePlanar);
    d.Header(0x7FE0, 0x0010, "OB", 0xFFFFFFFF);
    d.Item(0);  // empty offset table
    for (int f = 0; f < p.frames; ++f) {
        const std::vector<unsigned char> frame = RleFrame(p, f);
        d.Item(uint32_t(frame.size()));
        d.Raw(frame.data(), frame.size());
    }
    d.SequenceEnd();
    return d.b;
}

// The picture uncompressed in explicit VR little endian, byte by byte.
std::vector<unsigned char> LittleEndianFile(const Picture& p) {
    ValuesFile d;
    d.Start("1.2.840.10008.1.2.1");
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    ImageModule(d, p, p.planar);
    std::vector<unsigned char> pixels = SampleBytes(FileOrder(p, p.planar), p.bits, false);
    if (pixels.size() % 2) pixels.push_back(0);
    d.Header(0x7FE0, 0x0010, p.bits == 8 ? "OB" : "OW", uint32_t(pixels.size()));
    d.Raw(pixels.data(), pixels.size());
    return d.b;
}

// The picture uncompressed in explicit VR little endian through GDCM's writer, which
// writes several frames only for 8-bit samples: other multi-frame pictures are written
// byte by byte.
bool GdcmLittleEndianFile(const std::string& path, const Picture& p) {
    if (p.frames > 1 && p.bits != 8) {
        WriteBytes(path, LittleEndianFile(p));
        return true;
    }
    DicomImageSpec s;
    s.rows = unsigned(p.rows);
    s.columns = unsigned(p.columns);
    s.frames = p.frames > 1 ? unsigned(p.frames) : 0;
    s.samples = unsigned(p.samples);
    s.planar = p.planar ? 1 : 0;
    s.photometric = p.samples == 3 ? gdcm::PhotometricInterpretation::RGB : gdcm::PhotometricInterpretation::MONOCHROME2;
    if (p.bits == 8) s.type = p.isSigned ? gdcm::PixelFormat::INT8 : gdcm::PixelFormat::UINT8;
    if (p.bits == 16) s.type = p.isSigned ? gdcm::PixelFormat::INT16 : gdcm::PixelFormat::UINT16;
    if (p.bits == 32) s.type = p.isSigned ? gdcm::PixelFormat::INT32 : gdcm::PixelFormat::UINT32;
    const std::vector<unsigned char> bytes = SampleBytes(FileOrder(p, p.planar), p.bits, false);
    s.pixels.assign(bytes.begin(), bytes.end());
    return WriteDicomImage(path, s);
}

// The picture RLE-coded by GDCM's own encoder (which writes the segments as the
// standard says), through GDCM's writer; one-frame pictures only (see above).
bool GdcmRleFile(const std::string& path, const Picture& p) {
    gdcm::SmartPointer<gdcm::Image> image = new gdcm::Image;
    image->SetNumberOfDimensions(p.frames > 1 ? 3 : 2);
    image->SetDimension(0, unsigned(p.columns));
    image->SetDimension(1, unsigned(p.rows));
    if (p.frames > 1) image->SetDimension(2, unsigned(p.frames));
    gdcm::PixelFormat format(uint16_t(p.samples), uint16_t(p.bits), uint16_t(p.stored), uint16_t(p.stored - 1),
                             uint16_t(p.isSigned ? 1 : 0));
    image->SetPixelFormat(format);
    image->SetPhotometricInterpretation(p.samples == 3 ? gdcm::PhotometricInterpretation::RGB
                                                       : gdcm::PhotometricInterpretation::MONOCHROME2);
    image->SetTransferSyntax(gdcm::TransferSyntax::ExplicitVRLittleEndian);
    const std::vector<unsigned char> bytes = SampleBytes(FileOrder(p, false), p.bits, false);
    gdcm::DataElement pixels(gdcm::Tag(0x7FE0, 0x0010));
    pixels.SetByteValue(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size()));
    image->SetDataElement(pixels);
    gdcm::ImageChangeTransferSyntax change;
    change.SetTransferSyntax(gdcm::TransferSyntax::RLELossless);
    change.SetInput(*image);
    if (!change.Change()) return false;
    gdcm::ImageWriter writer;
    writer.SetFileName(path.c_str());
    writer.SetImage(change.GetOutput());
    return writer.Write();
}

// Checks X(r, c, s, k) = expected(k, s, r, c) for X of class T.
template <class T>
void ExpectPicture(const mxArray* x, const Picture& p, const std::function<int64_t(int, int, int, int)>& expected) {
    ASSERT_EQ(_mx2qv_GetClassID(x), zoraru::ClassOf<T>::value);
    const std::vector<T> v = zoraru::Real<T>(x);
    const int R = p.rows, C = p.columns, S = p.samples, F = p.frames;
    ASSERT_EQ(v.size(), std::size_t(R) * C * S * F);
    for (int k = 0; k < F; ++k)
        for (int s = 0; s < S; ++s)
            for (int c = 0; c < C; ++c)
                for (int r = 0; r < R; ++r)
                    ASSERT_EQ(int64_t(v[r + R * (c + C * (s + S * k))]), int64_t(T(expected(k, s, r, c))))
                        << "row " << r << " column " << c << " sample " << s << " frame " << k;
}

void ExpectPictureOfClass(const mxArray* x, const Picture& p, const std::function<int64_t(int, int, int, int)>& e) {
    if (p.bits == 8) ExpectPicture<uint8_t>(x, p, e);
    if (p.bits == 16 && !p.isSigned) ExpectPicture<uint16_t>(x, p, e);
    if (p.bits == 16 && p.isSigned) ExpectPicture<int16_t>(x, p, e);
    if (p.bits == 32 && !p.isSigned) ExpectPicture<uint32_t>(x, p, e);
    if (p.bits == 32 && p.isSigned) ExpectPicture<int32_t>(x, p, e);
}

std::vector<unsigned> PictureDims(const Picture& p) {
    std::vector<unsigned> dims = {unsigned(p.rows), unsigned(p.columns)};
    if (p.samples > 1 || p.frames > 1) dims.push_back(unsigned(p.samples));
    if (p.frames > 1) dims.push_back(unsigned(p.frames));
    return dims;
}

// Same class, size and values.
bool SameArray(const zoraru::Array& a, const zoraru::Array& b) {
    if (_mx2qv_GetClassID(a.get()) != _mx2qv_GetClassID(b.get()) || DimsOf(a) != DimsOf(b)) return false;
    switch (_mx2qv_GetClassID(a.get())) {
        case zoraru::kUint8Class: return zoraru::Real<uint8_t>(a.get()) == zoraru::Real<uint8_t>(b.get());
        case zoraru::kUint16Class: return zoraru::Real<uint16_t>(a.get()) == zoraru::Real<uint16_t>(b.get());
        case zoraru::kInt16Class: return zoraru::Real<int16_t>(a.get()) == zoraru::Real<int16_t>(b.get());
        case zoraru::kUint32Class: return zoraru::Real<uint32_t>(a.get()) == zoraru::Real<uint32_t>(b.get());
        case zoraru::kInt32Class: return zoraru::Real<int32_t>(a.get()) == zoraru::Real<int32_t>(b.get());
        default: return false;
    }
}

struct PictureCase {
    const char* name;
    int bits, samples, frames;
    bool isSigned, planar;
};

Picture MakePicture(const PictureCase& k) {
    Picture p;
    p.bits = p.stored = k.bits;
    p.samples = k.samples;
    p.frames = k.frames;
    p.isSigned = k.isSigned;
    p.planar = k.planar;
    const int bits = k.bits;
    const bool isSigned = k.isSigned;
    p.value = [bits, isSigned](int f, int s, int r, int c) { return PatternValue(bits, isSigned, f, s, r, c); };
    return p;
}

// ---- big endian -----------------------------------------------------------------------------

TEST_F(DicomValuesTest, BigEndianSamplesReadAsTheLittleEndianPicture) {
    // 32-bit rows came back with their 16-bit halves exchanged; 8 and 16 bits were right
    // and stay so.
    const PictureCase cases[] = {
        {"uint32 grey", 32, 1, 1, false, false},         {"int32 grey", 32, 1, 1, true, false},
        {"uint32 RGB interleaved, 2 frames", 32, 3, 2, false, false},
        {"uint32 RGB planar, 2 frames", 32, 3, 2, false, true},
        {"uint16 grey, 3 frames", 16, 1, 3, false, false}, {"int16 RGB", 16, 3, 1, true, false},
        {"uint8 grey", 8, 1, 1, false, false},
    };
    for (const PictureCase& k : cases) {
        SCOPED_TRACE(k.name);
        const Picture p = MakePicture(k);
        const std::string big = dir.File(std::string("be_") + std::to_string(&k - cases) + ".dcm");
        WriteBytes(big, BigEndianFile(p, k.bits == 8 ? "OB" : "OW"));
        const std::string little = dir.File(std::string("le_") + std::to_string(&k - cases) + ".dcm");
        ASSERT_TRUE(GdcmLittleEndianFile(little, p));
        zoraru::Array bigFile = Text(big), littleFile = Text(little);
        zoraru::Result fromBig = Call("DicomReadMex", 1, {bigFile.get()});
        zoraru::Result fromLittle = Call("DicomReadMex", 1, {littleFile.get()});
        ASSERT_TRUE(fromBig.ok()) << fromBig.error;
        ASSERT_TRUE(fromLittle.ok()) << fromLittle.error;
        EXPECT_EQ(DimsOf(fromBig.outputs[0]), PictureDims(p));
        ExpectPictureOfClass(fromBig.outputs[0].get(), p, p.value);
        ExpectPictureOfClass(fromLittle.outputs[0].get(), p, p.value);
        EXPECT_TRUE(SameArray(fromBig.outputs[0], fromLittle.outputs[0]));
    }
}

TEST_F(DicomValuesTest, BigEndianWithOtherLongWordsIsLeftAsGdcmReadsIt) {
    // A 32-bit value in "OL" is swapped by 32-bit words when GDCM reads it: already right.
    const Picture p = MakePicture({"uint32 grey", 32, 1, 2, false, false});
    const std::string path = dir.File("be_ol.dcm");
    WriteBytes(path, BigEndianFile(p, "OL"));
    zoraru::Array file = Text(path);
    zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ExpectPictureOfClass(r.outputs[0].get(), p, p.value);
}

// ---- RLE --------------------------------------------------------------------------------------

TEST_F(DicomValuesTest, RleSamplesReadAsTheLittleEndianPicture) {
    // 16- and 32-bit colour came back with most samples wrong; 8-bit colour and 16-bit
    // grey were right and stay so.
    const PictureCase cases[] = {
        {"uint16 RGB", 16, 3, 1, false, false},         {"uint16 RGB, 2 frames", 16, 3, 2, false, false},
        {"int16 RGB, 2 frames", 16, 3, 2, true, false},  {"uint32 RGB", 32, 3, 1, false, false},
        {"uint32 RGB, 2 frames", 32, 3, 2, false, false}, {"int32 RGB, 2 frames", 32, 3, 2, true, false},
        {"uint8 RGB, 2 frames", 8, 3, 2, false, false},   {"uint16 grey, 2 frames", 16, 1, 2, false, false},
        {"uint32 grey", 32, 1, 1, false, false},
    };
    for (const PictureCase& k : cases) {
        SCOPED_TRACE(k.name);
        const Picture p = MakePicture(k);
        const std::string rle = dir.File(std::string("rle_") + std::to_string(&k - cases) + ".dcm");
        WriteBytes(rle, RleFile(p));
        const std::string little = dir.File(std::string("rle_le_") + std::to_string(&k - cases) + ".dcm");
        ASSERT_TRUE(GdcmLittleEndianFile(little, p));
        zoraru::Array rleFile = Text(rle), littleFile = Text(little);
        zoraru::Result fromRle = Call("DicomReadMex", 1, {rleFile.get()});
        zoraru::Result fromLittle = Call("DicomReadMex", 1, {littleFile.get()});
        ASSERT_TRUE(fromRle.ok()) << fromRle.error;
        ASSERT_TRUE(fromLittle.ok()) << fromLittle.error;
        EXPECT_EQ(DimsOf(fromRle.outputs[0]), PictureDims(p));
        ExpectPictureOfClass(fromRle.outputs[0].get(), p, p.value);
        EXPECT_TRUE(SameArray(fromRle.outputs[0], fromLittle.outputs[0]));
        if (p.frames == 1) {
            const std::string gdcmRle = dir.File(std::string("rle_gdcm_") + std::to_string(&k - cases) + ".dcm");
            ASSERT_TRUE(GdcmRleFile(gdcmRle, p));
            zoraru::Array gdcmRleFile = Text(gdcmRle);
            zoraru::Result fromGdcmRle = Call("DicomReadMex", 1, {gdcmRleFile.get()});
            ASSERT_TRUE(fromGdcmRle.ok()) << fromGdcmRle.error;
            EXPECT_TRUE(SameArray(fromGdcmRle.outputs[0], fromLittle.outputs[0]));
        }
    }
}

TEST_F(DicomValuesTest, RleColourFramesSelectedAndDeclaredPlanar) {
    // Frames [2 1] of a two-frame 16-bit RGB file; a file that declares planar
    // configuration 1 holds the same segments (RLE codes sample planes either way).
    Picture p = MakePicture({"uint16 RGB", 16, 3, 2, false, false});
    for (int declared = 0; declared < 2; ++declared) {
        SCOPED_TRACE(declared);
        const std::string path = dir.File("rle_sel" + std::to_string(declared) + ".dcm");
        WriteBytes(path, RleFile(p, declared == 1));
        zoraru::Array file = Text(path), name = Text("Frames"), frames = Row<double>({2, 1});
        zoraru::Result r = Call("DicomReadMex", 1, {file.get(), name.get(), frames.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        ExpectPicture<uint16_t>(r.outputs[0].get(), p, [&](int k, int s, int row, int c) { return p.value(1 - k, s, row, c); });
    }
}

TEST_F(DicomValuesTest, RleColourWithUnusedHighBitsIsClearedLikeTheUncompressedPicture) {
    // 12 bits stored in 16 with the four high bits set: the uncompressed twin (byte by
    // byte, little endian) and the RLE file both give the low 12 bits.
    Picture p;
    p.rows = 2;
    p.columns = 5;
    p.samples = 3;
    p.frames = 2;
    p.bits = 16;
    p.stored = 12;
    p.value = [](int f, int s, int r, int c) { return int64_t(0xF000 | (0x123 + 0x111 * s + 0x40 * r + 7 * c + 0x200 * f)); };
    const std::string rle = dir.File("rle12.dcm");
    WriteBytes(rle, RleFile(p));
    const std::string little = dir.File("le12.dcm");
    WriteBytes(little, LittleEndianFile(p));
    zoraru::Array rleFile = Text(rle), littleFile = Text(little);
    zoraru::Result fromRle = Call("DicomReadMex", 1, {rleFile.get()});
    zoraru::Result fromLittle = Call("DicomReadMex", 1, {littleFile.get()});
    ASSERT_TRUE(fromRle.ok()) << fromRle.error;
    ASSERT_TRUE(fromLittle.ok()) << fromLittle.error;
    ExpectPicture<uint16_t>(fromRle.outputs[0].get(), p, [&](int f, int s, int r, int c) { return p.value(f, s, r, c) & 0x0FFF; });
    EXPECT_TRUE(SameArray(fromRle.outputs[0], fromLittle.outputs[0]));
}

TEST_F(DicomValuesTest, MalformedRleColourFramesFailWithAnError) {
    const Picture p = MakePicture({"uint16 RGB", 16, 3, 1, false, false});
    const std::vector<unsigned char> good = RleFile(p);
    const std::vector<unsigned char> frame = RleFrame(p, 0);
    // Offset of the frame inside the file: it ends just before the sequence delimiter.
    const std::size_t frameAt = good.size() - 8 - frame.size();
    ASSERT_EQ(std::vector<unsigned char>(good.begin() + long(frameAt), good.begin() + long(frameAt + 4)),
              std::vector<unsigned char>(frame.begin(), frame.begin() + 4));
    struct Damage {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> apply;
    };
    const Damage damages[] = {
        {"five segments", [&](std::vector<unsigned char>& f) { f[frameAt] = 5; }},
        {"segment past the frame", [&](std::vector<unsigned char>& f) { f[frameAt + 4 + 4 * 3 + 2] = 0x7F; }},
        {"segment inside the header", [&](std::vector<unsigned char>& f) { f[frameAt + 4 + 4 * 2] = 8; }},
        {"last segment cut short",
         [&](std::vector<unsigned char>& f) {
             // Its first control byte asks for more literal bytes than the frame holds.
             uint32_t last = 0;
             std::memcpy(&last, &f[frameAt + 4 + 4 * 5], 4);
             f[frameAt + last] = 0x7F;
         }},
    };
    for (const Damage& k : damages) {
        SCOPED_TRACE(k.name);
        std::vector<unsigned char> bytes = good;
        k.apply(bytes);
        const std::string path = dir.File(std::string("bad_rle_") + std::to_string(&k - damages) + ".dcm");
        WriteBytes(path, bytes);
        // In a child: a crash shows as a failure of this case alone.
        const int status = RunInChild([&] {
            zoraru::Array file = Text(path);
            zoraru::Result r = zoraru::Call("DicomReadMex", 1, {file.get()});
            return !r.ok() && r.error.rfind("Error Message: ", 0) == 0 ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
    }
}

// DecodeRleFrame on frames made by hand: byte layout, run kinds, and refusals.
TEST(DecodeRleFrameTest, SegmentsBecomeLittleEndianSamplesInEitherLayout) {
    // Two pixels, two samples of two bytes: segments (sample 0 high, sample 0 low,
    // sample 1 high, sample 1 low); the first coded as a replicate run, the second as a
    // literal run, the third with a no-operation byte, the fourth with more bytes than needed.
    const std::vector<std::vector<unsigned char>> segments = {
        {0xFF, 0xAB},                  // AB AB
        {0x01, 0x01, 0x02},            // 01 02
        {0x80, 0x01, 0xC1, 0xC2},      // C1 C2
        {0x03, 0xD1, 0xD2, 0xD3, 0xD4},  // D1 D2 (D3 D4 ignored)
    };
    std::vector<unsigned char> frame(64, 0);
    frame[0] = 4;
    for (std::size_t k = 0, at = 64; k < segments.size(); at += segments[k].size(), ++k) {
        frame[4 + 4 * k] = uint8_t(at);
    }
    for (const auto& s : segments) frame.insert(frame.end(), s.begin(), s.end());
    std::vector<unsigned char> out(8, 0);
    ASSERT_TRUE(DecodeRleFrame(frame.data(), frame.size(), 2, 2, 2, false, out.data()));
    EXPECT_EQ(out, (std::vector<unsigned char>{0x01, 0xAB, 0xD1, 0xC1, 0x02, 0xAB, 0xD2, 0xC2}));
    ASSERT_TRUE(DecodeRleFrame(frame.data(), frame.size(), 2, 2, 2, true, out.data()));
    EXPECT_EQ(out, (std::vector<unsigned char>{0x01, 0xAB, 0x02, 0xAB, 0xD1, 0xC1, 0xD2, 0xC2}));

    struct Refusal {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> apply;
    };
    const Refusal refusals[] = {
        {"no header", [](std::vector<unsigned char>& f) { f.resize(60); }},
        {"three segments", [](std::vector<unsigned char>& f) { f[0] = 3; }},
        {"sixteen segments", [](std::vector<unsigned char>& f) { f[0] = 16; }},
        {"offset in the header", [](std::vector<unsigned char>& f) { f[8] = 63; }},
        {"offset at the end", [](std::vector<unsigned char>& f) { f[16] = uint8_t(f.size()); }},
        {"literal run past the end", [](std::vector<unsigned char>& f) { f.resize(f.size() - 2); }},
        {"replicate run without its byte", [](std::vector<unsigned char>& f) {
             f.resize(f.size() - 5);
             f.push_back(0xFF);  // the last segment: one replicate control, no value
             f[16] = uint8_t(f.size() - 1);
         }},
        {"segment ends early", [](std::vector<unsigned char>& f) {
             f.resize(f.size() - 5);
             f.push_back(0x00);  // one literal byte where two are needed
             f.push_back(0xD1);
             f[16] = uint8_t(f.size() - 2);
         }},
    };
    for (const Refusal& k : refusals) {
        SCOPED_TRACE(k.name);
        std::vector<unsigned char> bad = frame;
        k.apply(bad);
        EXPECT_FALSE(DecodeRleFrame(bad.data(), bad.size(), 2, 2, 2, false, out.data()));
    }
}

// ---- sequences held as bytes --------------------------------------------------------------

const mxArray* FieldOf(const mxArray* s, int index, const char* name) {
    for (int f = 0; f < _mx2qv_GetNumberOfFields(s); ++f)
        if (std::string(_mx2qv_GetFieldNameByNumber(s, f)) == name) return _mx2qv_GetFieldByNumber(s, index, f);
    return nullptr;
}
int EntryOf(const mxArray* info, const std::string& name) {
    const int n = int(zoraru::detail::Count(info));
    for (int i = 0; i < n; ++i) {
        const mxArray* v = FieldOf(info, i, "name");
        if (v != nullptr && zoraru::Text(v) == name) return i;
    }
    return -1;
}
// The value of the entry with this name; null when it is unset or there is no entry.
const mxArray* ValueOf(const mxArray* info, const std::string& name) {
    const int i = EntryOf(info, name);
    return i < 0 ? nullptr : FieldOf(info, i, "value");
}
// A sequence value: n x 1 struct of items, each named "Item" with no value of its own.
void ExpectItems(const mxArray* value, unsigned n) {
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(_mx2qv_IsStruct(value));
    EXPECT_EQ(zoraru::Dims(value), (std::vector<unsigned>{n, 1}));
    for (unsigned k = 0; k < n; ++k) {
        EXPECT_EQ(zoraru::Text(FieldOf(value, int(k), "name")), "Item");
        EXPECT_EQ(zoraru::Text(FieldOf(value, int(k), "value")), "(no value)");
    }
}

// The data set of the sequence tests, in explicit or implicit VR little endian, every
// sequence of defined length unless said otherwise:
// - (0004,1220) Directory Record Sequence: 3 items of defined length; item 1 holds a
//   nested sequence of 2 items of defined length, item 2 is empty, item 3 holds a nested
//   sequence of undefined length with one item of undefined length;
// - (0008,0016) SOP Class UID;
// - (0008,1110) Referenced Study Sequence: length 0, no value;
// - (0008,1111) Referenced Performed Procedure Step Sequence: undefined length, no item;
// - (0008,1115) Referenced Series Sequence: undefined length, 2 items of defined length;
// - (0010,0010) Patient's Name after them, to show the entries stay paired;
// - (300A,0010) Dose Reference Sequence: 2 items of undefined length.
std::vector<unsigned char> SequenceSet(bool explicitVR) {
    ValuesFile d;
    d.Start(explicitVR ? "1.2.840.10008.1.2.1" : "1.2.840.10008.1.2");
    d.explicitVR = explicitVR;
    const uint32_t element = 8 + 6;  // (0008,1150) "1.2.3\0", either form
    // Nested sequence of 2 items of defined length, each holding one element.
    const uint32_t nestedDefined = 2 * (8 + element);
    // Nested sequence of undefined length, one item of undefined length, one element.
    const uint32_t nestedUndefinedBody = 8 + element + 8 + 8;  // item, element, item end, sequence end
    const uint32_t sqHeader = explicitVR ? 12 : 8;
    const uint32_t item1 = sqHeader + nestedDefined, item2 = 0, item3 = sqHeader + nestedUndefinedBody;
    d.Header(0x0004, 0x1220, "SQ", 3 * 8 + item1 + item2 + item3);
    d.Item(item1);
    d.Header(0x0008, 0x1140, "SQ", nestedDefined);
    for (int k = 0; k < 2; ++k) {
        d.Item(element);
        d.Text(0x0008, 0x1150, "UI", "1.2.3");
    }
    d.Item(item2);
    d.Item(item3);
    d.Header(0x0008, 0x1140, "SQ", 0xFFFFFFFF);
    d.Item(0xFFFFFFFF);
    d.Text(0x0008, 0x1150, "UI", "1.2.3");
    d.ItemEnd();
    d.SequenceEnd();

    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.Header(0x0008, 0x1110, "SQ", 0);
    d.Header(0x0008, 0x1111, "SQ", 0xFFFFFFFF);
    d.SequenceEnd();
    d.Header(0x0008, 0x1115, "SQ", 0xFFFFFFFF);
    for (int k = 0; k < 2; ++k) {
        d.Item(element);
        d.Text(0x0008, 0x1150, "UI", "1.2.3");
    }
    d.SequenceEnd();
    d.Text(0x0010, 0x0010, "PN", "Doe^Jane");
    d.Header(0x300A, 0x0010, "SQ", 0xFFFFFFFF);
    for (int k = 0; k < 2; ++k) {
        d.Item(0xFFFFFFFF);
        d.Text(0x0008, 0x1150, "UI", "1.2.3");
        d.ItemEnd();
    }
    d.SequenceEnd();
    return d.b;
}

TEST_F(DicomValuesTest, ImplicitSequencesBecomeStructsAsInExplicitVR) {
    for (int explicitVR = 1; explicitVR >= 0; --explicitVR) {
        SCOPED_TRACE(explicitVR ? "explicit VR" : "implicit VR");
        const std::string path = dir.File(std::string("seq") + (explicitVR ? "e" : "i") + ".dcm");
        WriteBytes(path, SequenceSet(explicitVR == 1));
        zoraru::Array file = Text(path);
        // The host counts a struct's fields as arrays of their own: the fixture checks the
        // count once the outputs are gone.
        zoraru::Result r = zoraru::Call("DicomInfoMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.warnings.empty());
        const mxArray* info = r.outputs[0].get();
        // Four meta elements, then the five sequences, SOP Class UID and the name.
        EXPECT_EQ(zoraru::Dims(info), (std::vector<unsigned>{11, 1}));
        EXPECT_EQ(EntryOf(info, "Directory Record Sequence"), 4);
        ExpectItems(ValueOf(info, "Directory Record Sequence"), 3);
        ExpectItems(ValueOf(info, "Referenced Performed Procedure Step Sequence"), 0);
        ExpectItems(ValueOf(info, "Referenced Series Sequence"), 2);
        ExpectItems(ValueOf(info, "Dose Reference Sequence"), 2);
        // No value at all: unset in both forms, as a sequence without items.
        const mxArray* none = ValueOf(info, "Referenced Study Sequence");
        EXPECT_TRUE(none == nullptr || (_mx2qv_IsEmpty(none) && !_mx2qv_IsStruct(none)));
        const mxArray* person = ValueOf(info, "Patient's Name");
        ASSERT_NE(person, nullptr);
        ASSERT_TRUE(_mx2qv_IsStruct(person));
        EXPECT_EQ(zoraru::Text(FieldOf(person, 0, "FamilyName")), "Doe");
    }
}

TEST_F(DicomValuesTest, UnknownVRValuesTheDictionaryCallsSequencesBecomeStructs) {
    // Explicit VR little endian: a "UN" Referenced Image Sequence of defined length whose
    // bytes hold implicit-VR items (the second with a nested sequence), a "UN" one that
    // holds no items, and a private "UN" element the dictionary does not know.
    ValuesFile d;
    d.Start("1.2.840.10008.1.2.1");
    d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    ValuesFile items;
    items.explicitVR = false;
    items.Item(8 + 6);
    items.Text(0x0008, 0x1150, "UI", "1.2.3");
    items.Item(8 + 8 + 8 + 6);
    items.Header(0x0008, 0x1140, "SQ", 8 + 8 + 6);
    items.Item(8 + 6);
    items.Text(0x0008, 0x1155, "UI", "1.2.4");
    items.Item(0);
    d.Header(0x0008, 0x1140, "UN", uint32_t(items.b.size()));
    d.Raw(items.b.data(), items.b.size());
    d.Header(0x0008, 0x1198, "UN", 4);  // Failed SOP Sequence: no item tag inside
    d.Raw("\x01\x02\x03\x04", 4);
    d.Text(0x0009, 0x0010, "LO", "KRT VALUES");
    d.Header(0x0009, 0x1001, "UN", 4);
    d.Raw("\x01\x00\x02\x00", 4);
    const std::string path = dir.File("un.dcm");
    WriteBytes(path, d.b);
    zoraru::Array file = Text(path);
    zoraru::Result r = zoraru::Call("DicomInfoMex", 1, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    const mxArray* info = r.outputs[0].get();
    ASSERT_EQ(zoraru::Dims(info), (std::vector<unsigned>{9, 1}));
    ExpectItems(ValueOf(info, "Referenced Image Sequence"), 3);
    const mxArray* noItems = ValueOf(info, "Failed SOP Sequence");
    EXPECT_TRUE(noItems == nullptr || (_mx2qv_IsEmpty(noItems) && !_mx2qv_IsStruct(noItems)));
    // The private element, last entry: its words as a uint16 column.
    EXPECT_EQ(zoraru::Real<uint16_t>(FieldOf(info, 8, "value")), (std::vector<uint16_t>{1, 2}));
}

TEST_F(DicomValuesTest, SequenceBytesGdcmCannotParseSafelyLeaveTheValueUnset) {
    // Odd lengths inside items, an item that its elements overrun, a delimiter inside an
    // item of defined length: GDCM 3.0.21 asserts or misreads on some of these, so no
    // items are read from them. Each call runs in a child: an abort shows as a failure.
    struct Damage {
        const char* name;
        std::function<void(ValuesFile&)> items;
    };
    const Damage damages[] = {
        {"odd element lengths",
         [](ValuesFile& v) {
             // Two elements of 5 and 1 bytes: the item's length is even.
             v.Item(8 + 5 + 8 + 1);
             v.Header(0x0008, 0x1150, "UI", 5);
             v.Raw("1.2.3", 5);
             v.Header(0x0008, 0x1155, "UI", 1);
             v.Raw("1", 1);
         }},
        {"odd item length",
         [](ValuesFile& v) {
             v.Item(8 + 6 + 1);
             v.Text(0x0008, 0x1150, "UI", "1.2.3");
             v.b.push_back(0);
             v.b.push_back(0);
         }},
        {"element past its item",
         [](ValuesFile& v) {
             v.Item(8 + 4);
             v.Text(0x0008, 0x1150, "UI", "1.2.3");
         }},
        {"item delimiter in an item of defined length",
         [](ValuesFile& v) {
             v.Item(8 + 6 + 8);
             v.Text(0x0008, 0x1150, "UI", "1.2.3");
             v.ItemEnd();
         }},
    };
    for (const Damage& k : damages) {
        for (int un = 0; un < 2; ++un) {
            SCOPED_TRACE(std::string(k.name) + (un ? ", UN" : ", implicit"));
            ValuesFile items;
            items.explicitVR = false;
            k.items(items);
            ValuesFile d;
            d.Start(un ? "1.2.840.10008.1.2.1" : "1.2.840.10008.1.2");
            d.explicitVR = un == 1;
            d.Text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
            d.Header(0x0008, 0x1140, "UN", uint32_t(items.b.size()));
            d.Raw(items.b.data(), items.b.size());
            d.Text(0x0010, 0x0010, "PN", "Doe^Jane");
            const std::string path =
                dir.File("odd" + std::to_string(&k - damages) + "_" + std::to_string(un) + ".dcm");
            WriteBytes(path, d.b);
            const int status = RunInChild([&] {
                zoraru::Array file = Text(path);
                zoraru::Result r = zoraru::Call("DicomInfoMex", 1, {file.get()});
                // Either the file check refuses it, or the sequence stays unset and the
                // entries after it keep their values.
                if (!r.ok()) return r.error.rfind("Error Message: Could not read file: ", 0) == 0 ? 0 : 2;
                const mxArray* info = r.outputs[0].get();
                const mxArray* value = ValueOf(info, "Referenced Image Sequence");
                if (value != nullptr && !_mx2qv_IsEmpty(value)) return 3;
                const mxArray* person = ValueOf(info, "Patient's Name");
                return person != nullptr && _mx2qv_IsStruct(person) ? 0 : 4;
            });
            EXPECT_EQ(status, 0);
        }
    }
}

}  // namespace

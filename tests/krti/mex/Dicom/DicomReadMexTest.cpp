// DicomReadMex on files written in the test through GDCM: pixel types, planar and
// interleaved colour, frame selection, palettes, overlays, YBR_FULL, JPEG 2000 samples
// whose codestream's signedness differs from the data set's, argument errors.
#include <algorithm>
#include <cmath>


#include "Dicom/DicomTestSupport.h"
#include "MexTestSupport.h"

namespace {

class DicomReadTest : public EntryPointTest {
protected:
    DicomTempDir dir;
};

template <class T>
std::vector<char> PixelBytes(const std::vector<T>& v) {
    std::vector<char> bytes(v.size() * sizeof(T));
    std::memcpy(bytes.data(), v.data(), bytes.size());
    return bytes;
}

// Pixel value of frame f, sample s, row r, column c in the tests' images.
double Pattern(int f, int s, int r, int c) { return 100 * f + 30 * s + 5 * r + c; }

// An R x C x S x F image in DICOM order from Pattern, planar or interleaved.
template <class T>
std::vector<T> PatternPixels(int R, int C, int S, int F, bool planar, double scale = 1) {
    std::vector<T> v;
    for (int f = 0; f < F; ++f) {
        if (planar) {
            for (int s = 0; s < S; ++s)
                for (int r = 0; r < R; ++r)
                    for (int c = 0; c < C; ++c) v.push_back(WrapTo<T>(scale * Pattern(f, s, r, c)));
        } else {
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < C; ++c)
                    for (int s = 0; s < S; ++s) v.push_back(WrapTo<T>(scale * Pattern(f, s, r, c)));
        }
    }
    return v;
}

// Checks X(r, c, s, k) = Pattern(frames[k], s, r, c) * scale.
template <class T>
void ExpectPattern(const zoraru::Array& x, int R, int C, int S, const std::vector<int>& frames, double scale = 1) {
    const std::vector<T> v = zoraru::Real<T>(x.get());
    ASSERT_EQ(v.size(), std::size_t(R) * C * S * frames.size());
    for (std::size_t k = 0; k < frames.size(); ++k)
        for (int s = 0; s < S; ++s)
            for (int c = 0; c < C; ++c)
                for (int r = 0; r < R; ++r)
                    ASSERT_EQ(double(v[r + R * (c + C * (s + S * k))]),
                              double(WrapTo<T>(scale * Pattern(frames[k], s, r, c))))
                        << "r " << r << " c " << c << " s " << s << " k " << k;
}

TEST_F(DicomReadTest, EachScalarTypeComesBackInItsClassUntransposed) {
    const int R = 3, C = 5;
    struct Case {
        gdcm::PixelFormat::ScalarType type;
        int cls;
    };
    const Case cases[] = {{gdcm::PixelFormat::UINT8, zoraru::kUint8Class},   {gdcm::PixelFormat::UINT16, zoraru::kUint16Class},
                          {gdcm::PixelFormat::INT16, zoraru::kInt16Class},
                          {gdcm::PixelFormat::UINT32, zoraru::kUint32Class}, {gdcm::PixelFormat::INT32, zoraru::kInt32Class}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.type));
        DicomImageSpec s;
        s.rows = R;
        s.columns = C;
        s.type = k.type;
        const double scale = (k.type == gdcm::PixelFormat::INT16 || k.type == gdcm::PixelFormat::INT32) ? -1 : 1;
        switch (k.type) {
            case gdcm::PixelFormat::UINT8: s.pixels = PixelBytes(PatternPixels<uint8_t>(R, C, 1, 1, true)); break;
            case gdcm::PixelFormat::UINT16:
            case gdcm::PixelFormat::UINT12: s.pixels = PixelBytes(PatternPixels<uint16_t>(R, C, 1, 1, true)); break;
            case gdcm::PixelFormat::INT16: s.pixels = PixelBytes(PatternPixels<int16_t>(R, C, 1, 1, true, scale)); break;
            case gdcm::PixelFormat::UINT32: s.pixels = PixelBytes(PatternPixels<uint32_t>(R, C, 1, 1, true)); break;
            default: s.pixels = PixelBytes(PatternPixels<int32_t>(R, C, 1, 1, true, scale)); break;
        }
        const std::string path = dir.File("type" + std::to_string(int(k.type)) + ".dcm");
        ASSERT_TRUE(WriteDicomImage(path, s));
        zoraru::Array file = Text(path);
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), k.cls);
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{unsigned(R), unsigned(C)}));
        switch (k.cls) {
            case zoraru::kUint8Class: ExpectPattern<uint8_t>(r.outputs[0], R, C, 1, {0}); break;
            case zoraru::kUint16Class: ExpectPattern<uint16_t>(r.outputs[0], R, C, 1, {0}); break;
            case zoraru::kInt16Class: ExpectPattern<int16_t>(r.outputs[0], R, C, 1, {0}, scale); break;
            case zoraru::kUint32Class: ExpectPattern<uint32_t>(r.outputs[0], R, C, 1, {0}); break;
            default: ExpectPattern<int32_t>(r.outputs[0], R, C, 1, {0}, scale); break;
        }
    }
    DicomImageSpec s;
    s.type = gdcm::PixelFormat::INT8;
    s.pixels.assign(s.rows * s.columns, 1);
    const std::string path = dir.File("int8.dcm");
    ASSERT_TRUE(WriteDicomImage(path, s));
    zoraru::Array file = Text(path);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get()}), Msg("no support for 8-bits signed data "));
}

TEST_F(DicomReadTest, PlanarAndInterleavedColourGiveTheSamePlanes) {
    const int R = 4, C = 6, F = 3;
    for (int planar = 0; planar < 2; ++planar) {
        DicomImageSpec s;
        s.rows = R;
        s.columns = C;
        s.frames = F;
        s.samples = 3;
        s.planar = planar;
        s.photometric = gdcm::PhotometricInterpretation::RGB;
        s.pixels = PixelBytes(PatternPixels<uint8_t>(R, C, 3, F, planar == 1));
        const std::string path = dir.File("rgb" + std::to_string(planar) + ".dcm");
        ASSERT_TRUE(WriteDicomImage(path, s));
        zoraru::Array file = Text(path), name = Text("Frames"), frames = Row<double>({3, 1, 3});
        zoraru::Result r = Call("DicomReadMex", 1, {file.get(), name.get(), frames.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C, 3, 3}));
        ExpectPattern<uint8_t>(r.outputs[0], R, C, 3, {2, 0, 2});
        zoraru::Result all = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(all.ok()) << all.error;
        ExpectPattern<uint8_t>(all.outputs[0], R, C, 3, {0, 1, 2});
    }
}

TEST_F(DicomReadTest, FrameSelection) {
    const int R = 2, C = 3, F = 10;
    DicomImageSpec s;
    s.rows = R;
    s.columns = C;
    s.frames = F;
    s.type = gdcm::PixelFormat::UINT16;
    s.pixels = PixelBytes(PatternPixels<uint16_t>(R, C, 1, F, true));
    const std::string path = dir.File("frames.dcm");
    ASSERT_TRUE(WriteDicomImage(path, s));
    zoraru::Array file = Text(path), name = Text("frames"), all = Text("ALL"), twoFour = zoraru::MakeScalar(2.4);
    zoraru::Result r = Call("DicomReadMex", 1, {file.get(), name.get(), all.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    ExpectPattern<uint16_t>(r.outputs[0], R, C, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The pair may stand before the path.
    r = Call("DicomReadMex", 1, {name.get(), twoFour.get(), file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C}));
    ExpectPattern<uint16_t>(r.outputs[0], R, C, 1, {1});

    zoraru::Array eleven = zoraru::MakeScalar(11), first = Text("first"), foo = Text("Foo"), one = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get(), name.get(), eleven.get()}),
              Msg("'Frames' value exceeds the number of frames in the file"));
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get(), name.get(), first.get()}),
              Msg("\"frame\" property expected to be numerical array or \"all\""));
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get(), foo.get(), one.get()}), Msg("Too many input arguments"));
    EXPECT_NE(ErrorOf("DicomReadMex", 1, {file.get(), name.get()}).find("must be followed by a value"), std::string::npos);
    zoraru::Array minus = zoraru::MakeScalar(-1);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {file.get(), name.get(), minus.get()}).rfind("Error Message: ", 0), 0u);

    // A two-dimensional image: numeric frames add the frame dimension.
    DicomImageSpec flat;
    flat.rows = R;
    flat.columns = C;
    flat.pixels = PixelBytes(PatternPixels<uint8_t>(R, C, 1, 1, true));
    const std::string flatPath = dir.File("flat.dcm");
    ASSERT_TRUE(WriteDicomImage(flatPath, flat));
    zoraru::Array flatFile = Text(flatPath), twice = Row<double>({1, 1});
    r = Call("DicomReadMex", 1, {flatFile.get(), name.get(), twice.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C, 1, 2}));
    ExpectPattern<uint8_t>(r.outputs[0], R, C, 1, {0, 0});
}

TEST_F(DicomReadTest, PaletteBecomesAMapInZeroToOne) {
    // 8-bit entries on an 8-bit image.
    DicomImageSpec s;
    s.photometric = gdcm::PhotometricInterpretation::PALETTE_COLOR;
    s.pixels.assign(s.rows * s.columns, 1);
    s.lutEntries = 4;
    s.lutBits = 8;
    s.lut[0] = {255, 51, 0, 0};
    s.lut[1] = {0, 255, 51, 0};
    s.lut[2] = {51, 0, 255, 0};
    const std::string path8 = dir.File("pal8.dcm");
    ASSERT_TRUE(WriteDicomImage(path8, s));
    zoraru::Array file8 = Text(path8);
    zoraru::Result r = Call("DicomReadMex", 3, {file8.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{4, 3}));
    const std::vector<double> map = zoraru::Real<double>(r.outputs[1].get());
    const double want[12] = {1, 0.2, 0, 0, 0, 1, 0.2, 0, 0.2, 0, 1, 0};
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(map[i], want[i], 1e-15) << i;
    EXPECT_TRUE(_mx2qv_IsEmpty(r.outputs[2].get()));
    EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get())[0], 1);

    // 16-bit entries on a 16-bit image.
    DicomImageSpec w;
    w.type = gdcm::PixelFormat::UINT16;
    w.photometric = gdcm::PhotometricInterpretation::PALETTE_COLOR;
    w.pixels = PixelBytes(std::vector<uint16_t>(w.rows * w.columns, 1));
    w.lutEntries = 2;
    w.lutBits = 16;
    for (int c = 0; c < 3; ++c) w.lut[c] = {0xFF, 0xFF, 0x00, 0x00};
    const std::string path16 = dir.File("pal16.dcm");
    ASSERT_TRUE(WriteDicomImage(path16, w));
    zoraru::Array file16 = Text(path16);
    r = Call("DicomReadMex", 2, {file16.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<double>(r.outputs[1].get()), (std::vector<double>{1, 0, 1, 0, 1, 0}));

    // A grey image gives empty maps.
    DicomImageSpec g;
    g.pixels.assign(g.rows * g.columns, 0);
    const std::string grey = dir.File("grey.dcm");
    ASSERT_TRUE(WriteDicomImage(grey, g));
    zoraru::Array greyFile = Text(grey);
    r = Call("DicomReadMex", 4, {greyFile.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    for (int k = 1; k < 4; ++k) {
        EXPECT_TRUE(_mx2qv_IsEmpty(r.outputs[k].get()));
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[k].get()), zoraru::kDoubleClass);
    }
}

TEST_F(DicomReadTest, OverlaysComeBackAsLogicalPlanes) {
    const int R = 5, C = 7;
    DicomImageSpec s;
    s.rows = R;
    s.columns = C;
    s.pixels.assign(R * C, 9);
    for (int k = 0; k < 2; ++k) {
        std::vector<unsigned char> bits(R * C);
        for (int r = 0; r < R; ++r)
            for (int c = 0; c < C; ++c) bits[r * C + c] = (r + 2 * c + k) % 3 == 0;
        s.overlays.push_back(bits);
    }
    const std::string path = dir.File("overlay.dcm");
    ASSERT_TRUE(WriteDicomImage(path, s));
    zoraru::Array file = Text(path);
    zoraru::Result r = Call("DicomReadMex", 4, {file.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[3]), (std::vector<unsigned>{R, C, 1, 2}));
    const std::vector<bool> planes = zoraru::Logical(r.outputs[3].get());
    for (int k = 0; k < 2; ++k)
        for (int r0 = 0; r0 < R; ++r0)
            for (int c = 0; c < C; ++c)
                EXPECT_EQ(planes[r0 + R * (c + C * k)], (r0 + 2 * c + k) % 3 == 0) << r0 << " " << c << " " << k;
    // The pixel values are those stored, with or without the overlay output.
    EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), std::vector<uint8_t>(R * C, 9));
}

TEST_F(DicomReadTest, YbrFullBecomesRgbByTheFullRangeFormula) {
    const int R = 2, C = 3, F = 1;
    DicomImageSpec s;
    s.rows = R;
    s.columns = C;
    s.samples = 3;
    s.planar = 1;
    s.photometric = gdcm::PhotometricInterpretation::YBR_FULL;
    std::vector<uint8_t> ybr;
    for (int f = 0; f < F; ++f)
        for (int p = 0; p < 3; ++p)
            for (int i = 0; i < R * C; ++i) ybr.push_back(uint8_t(p == 0 ? 40 + 30 * i + f : 70 + 20 * i + 40 * p + f));
    s.pixels = PixelBytes(ybr);
    const std::string path = dir.File("ybr.dcm");
    ASSERT_TRUE(WriteDicomImage(path, s));
    zoraru::Array file = Text(path), name = Text("Frames"), frames = Row<double>({1, 1, 1});
    zoraru::Result r = Call("DicomReadMex", 1, {file.get(), name.get(), frames.get()});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C, 3, 3}));
    const std::vector<uint8_t> rgb = zoraru::Real<uint8_t>(r.outputs[0].get());
    const int order[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (int row = 0; row < R; ++row)
            for (int c = 0; c < C; ++c) {
                const int i = row * C + c, f = order[k];
                const double y = ybr[f * 3 * R * C + i], cb = ybr[f * 3 * R * C + R * C + i] - 128.0,
                             cr = ybr[f * 3 * R * C + 2 * R * C + i] - 128.0;
                const double want[3] = {y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb};
                for (int p = 0; p < 3; ++p) {
                    const double clamped = std::min(255.0, std::max(0.0, want[p]));
                    EXPECT_NEAR(rgb[row + R * (c + C * (p + 3 * k))], clamped, 1.0) << k << p;
                }
            }
}

// A JPEG 2000 lossless file written by GDCM's codec: rows x columns x frames samples of
// one sample a pixel in bitsAllocated, bitsStored of them stored, handed to the codec as
// signed or unsigned numbers (values, in DICOM order), so that its codestreams say so;
// then the data set's Pixel Representation is overwritten with declared. The bytes of the
// file written at path, or none when GDCM could not write it.
std::vector<unsigned char> J2kFile(const std::string& path, unsigned short bitsAllocated, unsigned short bitsStored,
                                   bool codestreamSigned, uint16_t declared, unsigned rows, unsigned columns,
                                   unsigned frames, const std::vector<long>& values) {
    std::vector<unsigned char> b = EncodeDicomImage(
        path, {gdcm::TransferSyntax::JPEG2000Lossless, bitsAllocated, bitsStored, codestreamSigned, 1, rows, columns, frames},
        values, [&](gdcm::DataSet& ds) {
            // Enhanced CT: GDCM's writer finds no multi-frame storage class of its own for
            // signed samples.
            const char sop[] = "1.2.840.10008.5.1.4.1.1.2.1";
            if (frames > 1) AddDicomElement(ds, 0x0008, 0x0016, gdcm::VR::UI, sop, sizeof sop);
        });
    if (b.empty()) return {};
    // (0028,0103) US, length 2, in explicit VR little endian.
    const unsigned char tag[8] = {0x28, 0x00, 0x03, 0x01, 'U', 'S', 0x02, 0x00};
    const auto at = std::search(b.begin() + 132, b.end(), tag, tag + 8);
    if (at == b.end()) return {};
    at[8] = uint8_t(declared);
    at[9] = 0;
    WriteBytes(path, b);
    return b;
}

// The SIZ segment's Ssiz byte of the first component of each codestream in the file:
// bit 7 signed, bits 0 to 6 the precision less one.
std::vector<int> CodestreamSsiz(const std::vector<unsigned char>& b) {
    std::vector<int> out;
    for (std::size_t i = 132; i + 43 <= b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0x4F && b[i + 2] == 0xFF && b[i + 3] == 0x51) out.push_back(b[i + 42]);
    return out;
}

// The fragment items after an empty basic offset table, each with its 8-byte header.
std::vector<std::vector<unsigned char>> FragmentItems(const std::vector<unsigned char>& b, std::size_t& first) {
    const unsigned char tag[4] = {0xE0, 0x7F, 0x10, 0x00};
    std::size_t at = std::size_t(std::search(b.begin() + 132, b.end(), tag, tag + 4) - b.begin()) + 12 + 8;
    first = at;
    std::vector<std::vector<unsigned char>> items;
    while (at + 8 <= b.size() && b[at + 2] == 0x00 && b[at + 3] == 0xE0) {
        const std::size_t n = std::size_t(b[at + 4]) | std::size_t(b[at + 5]) << 8 | std::size_t(b[at + 6]) << 16 |
                              std::size_t(b[at + 7]) << 24;
        items.emplace_back(b.begin() + long(at), b.begin() + long(at + 8 + n));
        at += 8 + n;
    }
    return items;
}

// A picture of signed numbers of bits bits: a CT's air, water and bone first (13 bits),
// then the extremes, then spread over the range.
std::vector<long> SignedPicture(int bits, std::size_t count) {
    const long half = 1L << (bits - 1);
    const long start[8] = {-2000, -1000, 0, 1896, -4096, 4095, -1, 1};
    std::vector<long> v(count);
    for (std::size_t i = 0; i < count; ++i)
        v[i] = bits == 13 && i < 8 ? start[i] : long((i * 397 + 11) % std::size_t(2 * half)) - half;
    return v;
}

// The data set's reading of a picture's bits low bits: two's complement when declared 1.
std::vector<long> DataSetReading(const std::vector<long>& picture, int bits, uint16_t declared) {
    const long half = 1L << (bits - 1), mask = 2 * half - 1;
    std::vector<long> v(picture.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        const long low = picture[i] & mask;
        v[i] = declared == 1 && low >= half ? low - 2 * half : low;
    }
    return v;
}

// DicomRead's output X(r, c, 1, k) against want (DICOM order, frame fastest last) for the
// file's frames in frames, read as int16, uint16 or uint8.
void ExpectFrames(const zoraru::Array& x, unsigned R, unsigned C, const std::vector<long>& want,
                  const std::vector<unsigned>& frames) {
    std::vector<long> got;
    switch (_mx2qv_GetClassID(x.get())) {
        case zoraru::kInt16Class:
            for (int16_t e : zoraru::Real<int16_t>(x.get())) got.push_back(e);
            break;
        case zoraru::kUint16Class:
            for (uint16_t e : zoraru::Real<uint16_t>(x.get())) got.push_back(e);
            break;
        default:
            for (uint8_t e : zoraru::Real<uint8_t>(x.get())) got.push_back(e);
    }
    ASSERT_EQ(got.size(), std::size_t(R) * C * frames.size());
    for (std::size_t f = 0; f < frames.size(); ++f)
        for (unsigned c = 0; c < C; ++c)
            for (unsigned row = 0; row < R; ++row)
                ASSERT_EQ(got[row + R * (c + C * f)], want[(frames[f] * R + row) * C + c])
                    << "row " << row << " column " << c << " frame " << frames[f];
}

// Samples of a JPEG 2000 codestream that are signed where the data set says unsigned, or
// the reverse, come back as the data set says: the Bits Stored low bits of each sample,
// sign-extended for Pixel Representation 1, as they are for Pixel Representation 0. Where
// the two agree, the values are those encoded.
TEST_F(DicomReadTest, J2kSamplesFollowTheDataSetsPixelRepresentation) {
    const unsigned R = 20, C = 24;  // the codec needs a few resolution levels
    struct Case {
        const char* what;
        unsigned short bitsAllocated, bitsStored;
        bool codestreamSigned;
        uint16_t declared;
        unsigned frames;
    };
    const Case cases[] = {
        {"13 bits, codestream unsigned, data set signed", 16, 13, false, 1, 1},
        {"13 bits, codestream signed, data set unsigned", 16, 13, true, 0, 1},
        {"13 bits, both signed", 16, 13, true, 1, 1},
        {"13 bits, both unsigned", 16, 13, false, 0, 1},
        {"13 bits, 3 frames, codestreams unsigned, data set signed", 16, 13, false, 1, 3},
        {"13 bits, 3 frames, codestreams signed, data set unsigned", 16, 13, true, 0, 3},
        {"13 bits, 3 frames, both signed", 16, 13, true, 1, 3},
        {"7 bits in 8, codestream signed, data set unsigned", 8, 7, true, 0, 1},
        {"7 bits in 8, both unsigned", 8, 7, false, 0, 1},
    };
    int index = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::string path = dir.File("j2k" + std::to_string(index++) + ".dcm");
        const std::vector<long> picture = SignedPicture(k.bitsStored, std::size_t(R) * C * k.frames);
        // The encoder's numbers: the same bits read as unsigned for an unsigned codestream.
        const std::vector<long> encoded = k.codestreamSigned ? picture : DataSetReading(picture, k.bitsStored, 0);
        const std::vector<unsigned char> b =
            J2kFile(path, k.bitsAllocated, k.bitsStored, k.codestreamSigned, k.declared, R, C, k.frames, encoded);
        ASSERT_FALSE(b.empty());
        // The file is what the case says: one codestream a frame, of the sign asked for
        // (GDCM's codec gives them the precision of Bits Allocated).
        const std::vector<int> ssiz = CodestreamSsiz(b);
        ASSERT_EQ(ssiz.size(), k.frames);
        for (int v : ssiz) ASSERT_EQ(v, (k.codestreamSigned ? 0x80 : 0) | (k.bitsAllocated - 1));

        const std::vector<long> want = DataSetReading(picture, k.bitsStored, k.declared);
        zoraru::Array file = Text(path);
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()),
                  k.declared == 1 ? zoraru::kInt16Class : k.bitsAllocated == 8 ? zoraru::kUint8Class : zoraru::kUint16Class);
        if (k.frames == 1) {
            EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C}));
            ExpectFrames(r.outputs[0], R, C, want, {0});
        } else {
            EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{R, C, 1, k.frames}));
            ExpectFrames(r.outputs[0], R, C, want, {0, 1, 2});
            zoraru::Array name = Text("Frames"), some = Row<double>({3, 1});
            zoraru::Result selected = Call("DicomReadMex", 1, {file.get(), name.get(), some.get()});
            ASSERT_TRUE(selected.ok()) << selected.error;
            ExpectFrames(selected.outputs[0], R, C, want, {2, 0});
        }
    }
}

// Each frame's codestream is taken at its word: frames signed, unsigned, signed in one
// file read as the data set says, whichever way it says.
TEST_F(DicomReadTest, J2kFramesFollowTheDataSetEachByItsOwnCodestream) {
    const unsigned R = 20, C = 24, F = 3;
    const std::vector<long> picture = SignedPicture(13, std::size_t(R) * C * F);
    for (uint16_t declared = 0; declared < 2; ++declared) {
        SCOPED_TRACE(declared);
        const std::string path = dir.File("mixed" + std::to_string(declared) + ".dcm");
        const std::vector<unsigned char> signedFile = J2kFile(path, 16, 13, true, declared, R, C, F, picture);
        const std::vector<unsigned char> unsignedFile =
            J2kFile(path, 16, 13, false, declared, R, C, F, DataSetReading(picture, 13, 0));
        ASSERT_FALSE(signedFile.empty());
        ASSERT_FALSE(unsignedFile.empty());
        // The signed file with the second frame's fragment of the unsigned one.
        std::size_t first = 0, unused = 0;
        const std::vector<std::vector<unsigned char>> s = FragmentItems(signedFile, first);
        const std::vector<std::vector<unsigned char>> u = FragmentItems(unsignedFile, unused);
        ASSERT_EQ(s.size(), F);
        ASSERT_EQ(u.size(), F);
        std::vector<unsigned char> b(signedFile.begin(), signedFile.begin() + long(first));
        for (const std::vector<unsigned char>* item : {&s[0], &u[1], &s[2]}) b.insert(b.end(), item->begin(), item->end());
        const std::size_t rest = first + s[0].size() + s[1].size() + s[2].size();
        b.insert(b.end(), signedFile.begin() + long(rest), signedFile.end());
        const std::vector<int> ssiz = CodestreamSsiz(b);
        ASSERT_EQ(ssiz, (std::vector<int>{0x8F, 0x0F, 0x8F}));
        WriteBytes(path, b);

        zoraru::Array file = Text(path);
        zoraru::Result r = Call("DicomReadMex", 1, {file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        ExpectFrames(r.outputs[0], R, C, DataSetReading(picture, 13, declared), {0, 1, 2});
    }
}

TEST_F(DicomReadTest, ArgumentAndFileErrors) {
    zoraru::Array missing = Text(dir.path + "/none.dcm");
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {missing.get()}), Msg("Could not read file: " + dir.path + "/none.dcm\n"));
    const std::string notDicom = dir.File("plain.txt");
    WriteBytes(notDicom, std::vector<unsigned char>(300, 'x'));
    zoraru::Array plain = Text(notDicom), folder = Text(dir.path);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {plain.get()}), Msg("Could not read file: " + notDicom + "\n"));
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {folder.get()}), Msg("Could not read file: " + dir.path + "\n"));
    zoraru::Array number = zoraru::MakeScalar(3);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {number.get()}).rfind("Error Message: ", 0), 0u);
    EXPECT_EQ(ErrorOf("DicomReadMex", 0, {missing.get()}),
              Msg("DicomRead: number of output arguments must be at least 1."));
    zoraru::Array name = Text("Frames"), one = zoraru::MakeScalar(1);
    EXPECT_EQ(ErrorOf("DicomReadMex", 1, {name.get(), one.get()}), Msg("pointer was not initialized."));
}

}  // namespace

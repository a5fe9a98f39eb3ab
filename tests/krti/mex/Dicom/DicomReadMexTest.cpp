// DicomReadMex on files written in the test through GDCM: pixel types, planar and
// interleaved colour, frame selection, palettes, overlays, YBR_FULL, argument errors.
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
                    for (int c = 0; c < C; ++c) v.push_back(static_cast<T>(scale * Pattern(f, s, r, c)));
        } else {
            for (int r = 0; r < R; ++r)
                for (int c = 0; c < C; ++c)
                    for (int s = 0; s < S; ++s) v.push_back(static_cast<T>(scale * Pattern(f, s, r, c)));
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
                              double(static_cast<T>(scale * Pattern(frames[k], s, r, c))))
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

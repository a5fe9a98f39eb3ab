// ImWriteMex end to end: files checked through FreeImage and read back through ImReadMex.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>

#include <jpeglib.h>

#include "ImageFiles/ImageFileTestSupport.h"

namespace {

class ImWriteMexTest : public EntryPointTest {
protected:
    ImageTempDir dir;

    zoraru::Result Write(std::vector<zoraru::Array> in) {
        std::vector<const mxArray*> p;
        for (const zoraru::Array& a : in) p.push_back(a.get());
        return Call("ImWriteMex", 0, p);
    }
    std::string WriteError(std::vector<zoraru::Array> in) {
        zoraru::Result r = Write(std::move(in));
        EXPECT_FALSE(r.ok());
        return r.error;
    }
    zoraru::Result ReadBack(const std::string& path) {
        zoraru::Array op = Text("Image"), file = Text(path);
        return Call("ImReadMex", 2, {op.get(), file.get()});
    }
};

// FreeImage's view of a written file: type, bits per pixel, width, height.
struct Loaded {
    FIBITMAP* dib = nullptr;
    explicit Loaded(const std::string& path) {
        dib = FreeImage_Load(FreeImage_GetFileType(path.c_str(), 0), path.c_str(), 0);
    }
    ~Loaded() {
        if (dib != nullptr) FreeImage_Unload(dib);
    }
};

zoraru::Array Uint8(const std::vector<uint8_t>& v, std::vector<unsigned> dims) {
    return zoraru::MakeNumeric<uint8_t>(v, dims);
}

TEST_F(ImWriteMexTest, RowsAndColumnsLandWhereThePictureHasThem) {
    const std::string path = dir.File("a.png");
    ASSERT_TRUE(Write(Arrays(Uint8({1, 4, 2, 5, 3, 6}, {2, 3}), Text(path))).ok());
    Loaded file(path);
    ASSERT_NE(file.dib, nullptr);
    EXPECT_EQ(FreeImage_GetWidth(file.dib), 3u);
    EXPECT_EQ(FreeImage_GetHeight(file.dib), 2u);
    EXPECT_EQ(std::vector<int>(FreeImage_GetScanLine(file.dib, 0), FreeImage_GetScanLine(file.dib, 0) + 3),
              (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(std::vector<int>(FreeImage_GetScanLine(file.dib, 1), FreeImage_GetScanLine(file.dib, 1) + 3),
              (std::vector<int>{1, 2, 3}));
    // Colour: planes (10, 20, 30) are stored blue, green, red.
    const std::string rgb = dir.File("c.tif");
    ASSERT_TRUE(Write(Arrays(Uint8({10, 20, 30}, {1, 1, 3}), Text(rgb))).ok());
    Loaded colour(rgb);
    const BYTE* px = FreeImage_GetScanLine(colour.dib, 0);
    EXPECT_EQ(px[FI_RGBA_RED], 10);
    EXPECT_EQ(px[FI_RGBA_GREEN], 20);
    EXPECT_EQ(px[FI_RGBA_BLUE], 30);
}

// Images large enough for the vector tiles, with sides that leave partial blocks of 64
// columns, tiles of 16 and single rows and columns at the edges: every sample lands where
// the placement rule puts it (ZORARU element (r, c) of plane p in scan line M - 1 - r,
// pixel c; 8-bit colour samples blue, green, red), on one and on four threads.
TEST_F(ImWriteMexTest, LargeImagesLandWhereThePictureHasThemOnOneAndFourThreads) {
    const struct {
        unsigned m, n, planes;
    } cases[] = {{70, 131, 1}, {131, 70, 3}, {64, 128, 3}, {150, 83, 3}, {17, 200, 1}, {200, 17, 3}};
    OnThreadPools({1, 4}, [&](int threads) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(k.m) + "x" + std::to_string(k.n) + "x" + std::to_string(k.planes));
            const std::size_t plane = std::size_t(k.m) * k.n;
            std::vector<uint8_t> v(plane * k.planes);
            for (std::size_t i = 0; i < v.size(); ++i) v[i] = uint8_t((i * 2654435761u) >> 24);
            std::vector<unsigned> dims = {k.m, k.n};
            if (k.planes == 3) dims.push_back(3);
            const std::string path = dir.File(k.planes == 3 ? "large.ppm" : "large.pgm");
            ASSERT_TRUE(Write(Arrays(Uint8(v, dims), Text(path))).ok());
            Loaded file(path);
            ASSERT_NE(file.dib, nullptr);
            ASSERT_EQ(FreeImage_GetWidth(file.dib), k.n);
            ASSERT_EQ(FreeImage_GetHeight(file.dib), k.m);
            const int at[3] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE};
            std::size_t wrong = 0;
            for (unsigned r = 0; r < k.m; ++r) {
                const BYTE* line = FreeImage_GetScanLine(file.dib, int(k.m - 1 - r));
                for (unsigned c = 0; c < k.n; ++c)
                    for (unsigned p = 0; p < k.planes; ++p) {
                        const int sample = k.planes == 3 ? at[p] : 0;
                        wrong += line[c * k.planes + sample] != v[p * plane + std::size_t(c) * k.m + r];
                    }
            }
            EXPECT_EQ(wrong, 0u) << "threads " << threads;
        }
    });
}

TEST_F(ImWriteMexTest, LosslessRoundTripsForEachClassAndFormat) {
    // 3 x 4 images; colour ones 3 x 4 x 3.
    std::vector<uint8_t> grey(12), colour(36);
    for (int i = 0; i < 12; ++i) grey[i] = uint8_t(17 * i + 3);
    for (int i = 0; i < 36; ++i) colour[i] = uint8_t(7 * i + 1);
    for (const char* ext : {"png", "tif", "pgm", "gif"}) {
        const std::string path = dir.File(std::string("g.") + ext);
        ASSERT_TRUE(Write(Arrays(Uint8(grey, {3, 4}), Text(path))).ok()) << ext;
        zoraru::Result r = ReadBack(path);
        ASSERT_TRUE(r.ok()) << ext << r.error;
        EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), grey) << ext;
    }
    for (const char* ext : {"png", "tif", "ppm"}) {
        const std::string path = dir.File(std::string("c.") + ext);
        ASSERT_TRUE(Write(Arrays(Uint8(colour, {3, 4, 3}), Text(path))).ok()) << ext;
        zoraru::Result r = ReadBack(path);
        ASSERT_TRUE(r.ok()) << ext << r.error;
        EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), colour) << ext;
    }
    // uint16 grey and colour.
    std::vector<uint16_t> deep(12), deepColour(36);
    for (int i = 0; i < 12; ++i) deep[i] = uint16_t(5000 * i + 11);
    for (int i = 0; i < 36; ++i) deepColour[i] = uint16_t(1800 * i + 7);
    for (const char* ext : {"png", "tif"}) {
        const std::string a = dir.File(std::string("d.") + ext), b = dir.File(std::string("dc.") + ext);
        ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<uint16_t>(deep, {3, 4}), Text(a))).ok()) << ext;
        ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<uint16_t>(deepColour, {3, 4, 3}), Text(b))).ok()) << ext;
        zoraru::Result r = ReadBack(a), s = ReadBack(b);
        ASSERT_TRUE(r.ok() && s.ok()) << ext << r.error << s.error;
        EXPECT_EQ(zoraru::Real<uint16_t>(r.outputs[0].get()), deep) << ext;
        EXPECT_EQ(zoraru::Real<uint16_t>(s.outputs[0].get()), deepColour) << ext;
    }
    // Logical: true pixels white, 1 bit a pixel, 9 columns give 2-byte lines.
    std::vector<bool> mask(18);
    for (int i = 0; i < 18; ++i) mask[i] = (i % 3) == 0;
    for (const char* ext : {"png", "tif", "pbm"}) {
        const std::string path = dir.File(std::string("m.") + ext);
        ASSERT_TRUE(Write(Arrays(zoraru::MakeLogical(mask, {2, 9}), Text(path))).ok()) << ext;
        Loaded file(path);
        EXPECT_EQ(FreeImage_GetBPP(file.dib), 1u) << ext;
        EXPECT_EQ(FreeImage_GetLine(file.dib), 2u) << ext;
        zoraru::Result r = ReadBack(path);
        ASSERT_TRUE(r.ok()) << ext << r.error;
        EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), mask) << ext;
    }
    // Single precision kept by EXR (32-bit floats), grey and colour.
    const std::vector<float> values = {0.1f, -2.5f, 1e6f, 3.25f, 0, 1, 7, 8, 9, 10, 11, 0.125f};
    const std::string exr = dir.File("f.exr");
    ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<float>(values, {3, 4}), Text(exr))).ok());
    zoraru::Result f = ReadBack(exr);
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(zoraru::Real<float>(f.outputs[0].get()), values);
    std::vector<float> colourValues(36);
    for (int i = 0; i < 36; ++i) colourValues[i] = 0.5f * i - 3;
    const std::string exr3 = dir.File("f3.exr");
    ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<float>(colourValues, {3, 4, 3}), Text(exr3))).ok());
    zoraru::Result f3 = ReadBack(exr3);
    ASSERT_TRUE(f3.ok()) << f3.error;
    EXPECT_EQ(zoraru::Real<float>(f3.outputs[0].get()), colourValues);
}

TEST_F(ImWriteMexTest, JpegAndJpeg2000StayClose) {
    // 64 x 64: the JPEG 2000 coder wants tiles of at least 32 pixels.
    std::vector<uint8_t> smooth(64 * 64);
    for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 64; ++r) smooth[r + 64 * c] = uint8_t(2 * r + c);
    for (const char* ext : {"jpg", "j2k", "jp2"}) {
        const std::string path = dir.File(std::string("s.") + ext);
        // JPEG quality 100; JPEG 2000 rate 1 (no compression asked for).
        const double quality = std::string(ext) == "jpg" ? 100 : 1;
        zoraru::Result w = Write(Arrays(Uint8(smooth, {64, 64}), Text(path), Text("Quality"), Row<double>({quality})));
        ASSERT_TRUE(w.ok()) << ext << w.error;
        zoraru::Result r = ReadBack(path);
        ASSERT_TRUE(r.ok()) << ext << r.error;
        const std::vector<uint8_t> back = zoraru::Real<uint8_t>(r.outputs[0].get());
        ASSERT_EQ(back.size(), smooth.size()) << ext;
        int worst = 0;
        for (std::size_t i = 0; i < back.size(); ++i) worst = std::max(worst, std::abs(int(back[i]) - int(smooth[i])));
        EXPECT_LE(worst, 6) << ext;
    }
    // The quality changes the JPEG: 5 gives a smaller file than 100, upper-case name.
    const std::string low = dir.File("low.jpg"), high = dir.File("high.jpg");
    ASSERT_TRUE(Write(Arrays(Uint8(smooth, {64, 64}), Text("QUALITY"), Row<double>({5}), Text(low))).ok());
    ASSERT_TRUE(Write(Arrays(Uint8(smooth, {64, 64}), Text(high), Text("quality"), Row<double>({150}))).ok());
    EXPECT_LT(FileBytes(low).size(), FileBytes(high).size());
}

TEST_F(ImWriteMexTest, FloatingPointImagesBecomeEightBits) {
    // Intensities clamped to [0, 1] and scaled; NaN 0.
    const std::string path = dir.File("d.png");
    ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<double>({-0.5, 0.2, 2, std::nan("")}, {1, 4}), Text(path))).ok());
    zoraru::Result r = ReadBack(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), (std::vector<uint8_t>{0, 51, 255, 0}));
    const std::string single = dir.File("s.png");
    ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<float>({0.5f, 1.5f}, {1, 2}), Text(single))).ok());
    zoraru::Result s = ReadBack(single);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(zoraru::Real<uint8_t>(s.outputs[0].get()), (std::vector<uint8_t>{128, 255}));
    // Indexed: index 1 is palette entry 0; 256 and beyond entry 255.
    const std::string indexed = dir.File("i.png");
    zoraru::Array map = zoraru::MakeNumeric<double>({0, 1, 0, 1, 0, 1}, {2, 3});
    ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<double>({1, 2, 256, 300}, {1, 4}), std::move(map), Text(indexed))).ok());
    zoraru::Result i = ReadBack(indexed);
    ASSERT_TRUE(i.ok()) << i.error;
    EXPECT_EQ(zoraru::Real<uint8_t>(i.outputs[0].get()), (std::vector<uint8_t>{0, 1, 255, 255}));
}

TEST_F(ImWriteMexTest, ColourMapsBecomePalettes) {
    // Components truncated and clamped; the last colour repeats to the palette's end.
    const std::string path = dir.File("p.png");
    zoraru::Array map = zoraru::MakeNumeric<double>({0.5, 1.2, 1.0, -0.1, 0.999, 0}, {2, 3});
    ASSERT_TRUE(Write(Arrays(Uint8({0, 1, 2, 3}, {2, 2}), std::move(map), Text(path))).ok());
    Loaded file(path);
    ASSERT_NE(file.dib, nullptr);
    const RGBQUAD* pal = FreeImage_GetPalette(file.dib);
    ASSERT_NE(pal, nullptr);
    EXPECT_EQ(pal[0].rgbRed, 127);
    EXPECT_EQ(pal[0].rgbGreen, 255);
    EXPECT_EQ(pal[0].rgbBlue, 254);
    for (int k : {1, 2, 255}) {
        EXPECT_EQ(pal[k].rgbRed, 255) << k;
        EXPECT_EQ(pal[k].rgbGreen, 0) << k;
        EXPECT_EQ(pal[k].rgbBlue, 0) << k;
    }
    // A 256-entry map fits; 257 entries do not; uint8 maps are range-mapped.
    std::vector<uint8_t> ramp(256 * 3);
    for (int k = 0; k < 256; ++k) {
        ramp[k] = uint8_t(255 - k);
        ramp[k + 256] = uint8_t(k);
    }
    const std::string full = dir.File("full.png");
    ASSERT_TRUE(Write(Arrays(Uint8({0, 255}, {1, 2}), Uint8(ramp, {256, 3}), Text(full))).ok());
    Loaded inverted(full);
    EXPECT_EQ(FreeImage_GetPalette(inverted.dib)[0].rgbRed, 255);
    EXPECT_EQ(FreeImage_GetPalette(inverted.dib)[255].rgbRed, 0);
    EXPECT_EQ(FreeImage_GetPalette(inverted.dib)[255].rgbGreen, 255);
    EXPECT_EQ(WriteError(Arrays(Uint8({0, 1}, {1, 2}), zoraru::MakeNumeric<double>(std::vector<double>(257 * 3, 0.5), {257, 3}),
                                Text(dir.File("x.png")))),
              Msg("Color Map is length exceeds the maximum size."));
}

// A file written over an existing one, longer or shorter, ends where its format ends:
// the JPEG (within the writer's buffer) with its end-of-image marker, the binary PGM
// (4.8 MB, out through the buffer in pieces) after its header and one byte a pixel, its
// pixels those given; the same bytes as the picture written afresh.
TEST_F(ImWriteMexTest, WritingOverAFileEndsWhereTheFormatEnds) {
    std::vector<uint8_t> colour(64 * 48 * 3), grey(2400 * 2000);
    for (std::size_t i = 0; i < colour.size(); ++i) colour[i] = uint8_t((i * 37) % 251);
    for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t((i * 101) % 256);
    const std::string pgmHeader = "P5\n2000 2400\n255\n";  // width, height (columns, rows)
    for (const char* ext : {"jpg", "pgm"}) {
        const bool jpeg = std::string(ext) == "jpg";
        const auto image = [&] { return jpeg ? Uint8(colour, {64, 48, 3}) : Uint8(grey, {2400, 2000}); };
        const std::string fresh = dir.File(std::string("fresh.") + ext);
        ASSERT_TRUE(Write(Arrays(image(), Text(fresh))).ok()) << ext;
        const std::vector<unsigned char> first = FileBytes(fresh);
        for (std::size_t before : {std::size_t{3}, first.size() + 1000000}) {
            const std::string over = dir.File(std::string("over.") + ext);
            WriteFileBytes(over, std::vector<unsigned char>(before, 0xAB));
            ASSERT_TRUE(Write(Arrays(image(), Text(over))).ok()) << ext;
            const std::vector<unsigned char> bytes = FileBytes(over);
            struct stat st;
            ASSERT_EQ(stat(over.c_str(), &st), 0);
            ASSERT_EQ(std::size_t(st.st_size), bytes.size());
            if (jpeg) {
                ASSERT_GT(bytes.size(), 4u);
                EXPECT_EQ(bytes[bytes.size() - 2], 0xFF) << before;
                EXPECT_EQ(bytes[bytes.size() - 1], 0xD9) << before;
            } else {
                ASSERT_EQ(bytes.size(), pgmHeader.size() + grey.size()) << before;
                EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + pgmHeader.size()), pgmHeader);
                zoraru::Result r = ReadBack(over);
                ASSERT_TRUE(r.ok()) << r.error;
                EXPECT_EQ(zoraru::Real<uint8_t>(r.outputs[0].get()), grey) << before;
            }
            EXPECT_EQ(bytes, first) << ext << " over " << before << " bytes";
        }
    }
    EXPECT_EQ(dir.Count(), 4);
}

// Samples of an M x N x planes picture in column order: smooth with some noise, or noise
// alone (which does not compress).
std::vector<uint8_t> JpegSamples(unsigned m, unsigned n, unsigned planes, bool noise) {
    std::vector<uint8_t> v(std::size_t(m) * n * planes);
    for (unsigned p = 0; p < planes; ++p)
        for (unsigned c = 0; c < n; ++c)
            for (unsigned r = 0; r < m; ++r) {
                const std::size_t i = (std::size_t(p) * n + c) * m + r;
                const unsigned h = unsigned((i * 2654435761u) >> 26);
                v[i] = noise ? uint8_t((i * 2654435761u) >> 24) : uint8_t((r * 3 + c * 5 + p * 70) % 200 + h);
            }
    return v;
}

// The JPEG FreeImage saves with these flags for the bitmap the placement rule makes of the
// picture: 8 bits with the grey palette, or 24 bits blue, green, red; picture row r in scan
// line M - 1 - r.
std::vector<unsigned char> FreeImageJpeg(const std::vector<uint8_t>& v, unsigned m, unsigned n, unsigned planes,
                                         int flags, const std::string& path) {
    const int at[3] = {FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE};
    FIBITMAP* dib = MakeBitmap(FIT_BITMAP, int(planes) * 8, int(n), int(m), [&](BYTE* line, int y) {
        const unsigned r = m - 1 - unsigned(y);
        for (unsigned c = 0; c < n; ++c)
            for (unsigned p = 0; p < planes; ++p)
                line[c * planes + (planes == 3 ? at[p] : 0)] = v[(std::size_t(p) * n + c) * m + r];
    });
    EXPECT_TRUE(SaveBitmap(dib, FIF_JPEG, path, flags));
    return FileBytes(path);
}

// libjpeg's own encoder with the settings FreeImage gives it: its defaults for grey or red,
// green, blue samples, 72 dots an inch, the quality with baseline tables; rows top first.
std::vector<unsigned char> LibjpegJpeg(const std::vector<uint8_t>& v, unsigned m, unsigned n, unsigned planes,
                                       int quality) {
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = n;
    c.image_height = m;
    c.input_components = int(planes);
    c.in_color_space = planes == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    c.X_density = c.Y_density = 72;
    c.density_unit = 1;
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(std::size_t(n) * planes);
    while (c.next_scanline < m) {
        const unsigned r = c.next_scanline;
        for (unsigned x = 0; x < n; ++x)
            for (unsigned p = 0; p < planes; ++p) row[x * planes + p] = v[(std::size_t(p) * n + x) * m + r];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<unsigned char> jpeg(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return jpeg;
}

// The JPEG of an 8-bit grey or colour image without a colour map: byte for byte what
// FreeImage saves for the bitmap of the placement rule, and what libjpeg's encoder gives
// with FreeImage's settings, for the flags the quality gives (none and -1: 75; 0: FreeImage
// reads as 75; 150: 100). The sides cross the encoder's bands of 8 and 16 rows and columns
// and the writer's bands of rows; a picture of noise at quality 100 makes a file of more
// than 1 MiB, which reaches the file in several pieces. double samples are converted first (x 255, rounded). On one and four threads.
TEST_F(ImWriteMexTest, JpegBytesAreFreeImagesForTheBitmap) {
    const struct {
        unsigned m, n, planes;
        const char* quality;  // "" for none
        int flags, libjpegQuality;
        bool noise;
    } cases[] = {{1, 1, 3, "", 75, 75, false},        {1, 1, 1, "", 75, 75, false},
                 {16, 16, 3, "90", 90, 90, false},    {15, 17, 3, "1", 1, 1, false},
                 {31, 33, 3, "0", 0, 75, false},      {32, 48, 3, "-1", 75, 75, false},
                 {33, 100, 3, "150", 100, 100, false}, {65, 7, 3, "50", 50, 50, false},
                 {1, 1000, 3, "74.9", 74, 74, false}, {1000, 1, 3, "", 75, 75, false},
                 {100, 37, 1, "", 75, 75, false},     {97, 130, 1, "100", 100, 100, false},
                 {301, 517, 3, "", 75, 75, false},    {1100, 1000, 3, "100", 100, 100, true}};
    OnThreadPools({1, 4}, [&](int threads) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(k.m) + "x" + std::to_string(k.n) + "x" + std::to_string(k.planes) + " quality '" +
                         k.quality + "' threads " + std::to_string(threads));
            const std::vector<uint8_t> v = JpegSamples(k.m, k.n, k.planes, k.noise);
            std::vector<unsigned> dims = {k.m, k.n};
            if (k.planes == 3) dims.push_back(3);
            const std::string path = dir.File("ours.jpg");
            std::vector<zoraru::Array> in = Arrays(Uint8(v, dims), Text(path));
            if (*k.quality != 0) {
                in.push_back(Text("Quality"));
                in.push_back(zoraru::MakeScalar(std::atof(k.quality)));
            }
            const zoraru::Result r = Write(std::move(in));
            ASSERT_TRUE(r.ok()) << r.error;
            const std::vector<unsigned char> ours = FileBytes(path);
            EXPECT_EQ(ours, FreeImageJpeg(v, k.m, k.n, k.planes, k.flags, dir.File("freeimage.jpg")));
            EXPECT_EQ(ours, LibjpegJpeg(v, k.m, k.n, k.planes, k.libjpegQuality));
            if (k.noise) {
                EXPECT_GT(ours.size(), std::size_t(1) << 20);
            }
        }
    });
    // double samples: the 8-bit values they convert to.
    const unsigned m = 40, n = 70;
    const std::vector<uint8_t> v = JpegSamples(m, n, 3, false);
    std::vector<double> d(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) d[i] = (v[i] + (i % 3 == 0 ? 0.4 : -0.4)) / 255.0;
    const std::string path = dir.File("double.jpg");
    ASSERT_TRUE(Write(Arrays(zoraru::MakeNumeric<double>(d, {m, n, 3}), Text(path))).ok());
    EXPECT_EQ(FileBytes(path), LibjpegJpeg(v, m, n, 3, 75));
}

// A JPEG write the kernel stops part-way (the file-size limit, in a child) fails with the
// writer's text and leaves nothing behind; the encoder's own refusal of a picture wider
// than it takes comes in its own words, as through FreeImage.
TEST_F(ImWriteMexTest, JpegFailuresLeaveNothing) {
    const std::string path = dir.File("big.jpg");
    const std::vector<uint8_t> v = JpegSamples(300, 300, 3, true);
    const int code = ImageRunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const zoraru::Result r = Write(Arrays(Uint8(v, {300, 300, 3}), Text(path)));
        return !r.ok() && r.error == Msg("Failed while writing image.") ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dir.Count(), 0);
    for (const std::vector<unsigned>& dims : {std::vector<unsigned>{2, 70000, 3}, std::vector<unsigned>{70000, 1}}) {
        std::size_t count = 1;
        for (unsigned d : dims) count *= d;
        EXPECT_EQ(WriteError(Arrays(Uint8(std::vector<uint8_t>(count, 7), dims), Text(path))),
                  Msg("Maximum supported image dimension is 65500 pixels"));
        EXPECT_EQ(dir.Count(), 0);
    }
}

TEST_F(ImWriteMexTest, Refusals) {
    const std::string target = dir.File("keep.png");
    WriteFileBytes(target, {1, 2, 3});
    auto image = [] { return Uint8({1, 2, 3, 4}, {2, 2}); };
    auto map = [] { return zoraru::MakeNumeric<double>({0, 1, 0, 1, 0, 1}, {2, 3}); };
    struct Case {
        std::vector<zoraru::Array> in;
        std::string message;
    };
    std::vector<Case> cases;
    cases.push_back({Arrays(zoraru::MakeNumeric<uint16_t>({1, 2, 3, 4}, {2, 2}), map(), Text(target)),
                     "Palette N//A to 16-bit images"});
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(12, 1), {2, 2, 3}), map(), Text(target)),
                     "24bits image cannot have palette"});
    cases.push_back({Arrays(zoraru::MakeNumeric<uint16_t>(std::vector<uint16_t>(12, 1), {2, 2, 3}), map(), Text(target)),
                     "24bits image cannot have palette"});
    cases.push_back({Arrays(zoraru::MakeNumeric<float>({1, 2, 3, 4}, {2, 2}), map(), Text(target), Text("exr")),
                     "Floating point image cannot have palette"});
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(8, 1), {2, 2, 2}), Text(target)), "Unsupported channel type"});
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(16, 1), {2, 2, 4}), Text(target)), "Unsupported channel type"});
    cases.push_back({Arrays(zoraru::MakeLogical(std::vector<bool>(12, true), {2, 2, 3}), Text(target)),
                     "Unsupported channel type"});
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(12, 1), {2, 6}), Text(target), Text("png"), Row<double>({2, 2, 2})),
                     "Only 1 or 3 planes images are supported"});
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(12, 1), {2, 6}), Text(target), Text("png"), Row<double>({2, 2, 2, 2})),
                     "Dimension vector must have 2 or 3 elements"});
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(12, 1), {2, 6}), Text(target), Text("png"), Row<double>({2, 7})),
                     "The number of elements in image must be the same as in the dimensions vector"});
    // 15 elements read as 5 x 1 x 3 from a 3 x 5 matrix: 5 columns are not 3 planes.
    cases.push_back({Arrays(Uint8(std::vector<uint8_t>(15, 1), {3, 5}), Text(target), Text("png"), Row<double>({5, 1, 3})),
                     "The number of elements in image must be the same as in the dimensions vector"});
    cases.push_back({Arrays(Uint8({}, {2, 3, 0}), Text(target)), "Only 1 or 3 planes images are supported"});
    cases.push_back({Arrays(zoraru::MakeNumeric<int16_t>({1, 2}, {1, 2}), Text(target)), "Unsupported data type"});
    cases.push_back({Arrays(zoraru::MakeNumeric<int16_t>({1, 2}, {1, 2}), Text(dir.File("keep.zzz"))),
                     "Bad file folder or format"});
    cases.push_back({Arrays(image(), Text(dir.File("keep.bmp"))), "Unsupported file format."});
    cases.push_back({Arrays(image(), Text(dir.File("keep"))), "Bad file folder or format"});
    cases.push_back({Arrays(image(), zoraru::MakeNumeric<double>(std::vector<double>(8, 0), {2, 4}), Text(target)),
                     "Color map must be of the form [N x 3]"});
    cases.push_back({Arrays(image(), Text(target), Text("Quality")), "Property \"Quality\" must be followed by a value."});
    cases.push_back({Arrays(image(), map()), "pointer was not initialized."});
    cases.push_back({Arrays(image(), Text(target), Text("bmp")),
                     "Expecting for one of the following strings: jpg, jpeg, pbm, pgm, png, ppm, tif, tiff, gif, exr, "
                     "j2k, jp2 while input string was bmp"});
    cases.push_back({Arrays(image(), zoraru::MakeCell({1, 1}), Text(target)), "Internal Error: Dynamic cast faild"});
    cases.push_back({Arrays(image(), Text(dir.path + "/no/such/folder/a.png")), "Failed while writing image."});
    // A class the format refuses, found by FreeImage while it writes: the file as it was.
    cases.push_back({Arrays(zoraru::MakeNumeric<uint16_t>({1, 2, 3, 4}, {2, 2}), Text(target), Text("jpg")),
                     "only 24-bit RGB, 8-bit greyscale/palette or 32-bit CMYK bitmaps can be saved as JPEG"});
    for (Case& c : cases) {
        EXPECT_EQ(WriteError(std::move(c.in)), Msg(c.message));
        EXPECT_EQ(FileBytes(target), (std::vector<unsigned char>{1, 2, 3})) << c.message;
        EXPECT_EQ(dir.Count(), 1) << c.message;
    }
    zoraru::Array a = image(), name = Text(target);
    zoraru::Result r = zoraru::Call("ImWriteMex", 1, {a.get(), name.get()});
    EXPECT_EQ(r.error, Msg("WriteImage: number of output arguments must be at most 0."));
    // The format name overrides the extension: JPEG data under a .png name.
    ASSERT_TRUE(Write(Arrays(image(), Text(target), Text("JPG"))).ok());
    EXPECT_EQ(FreeImage_GetFileType(target.c_str(), 0), FIF_JPEG);
    EXPECT_EQ(dir.Count(), 1);
}

}  // namespace

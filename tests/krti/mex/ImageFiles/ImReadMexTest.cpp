// ImReadMex end to end on files the tests write through FreeImage.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "ImageFiles/ImageFileTestSupport.h"

namespace {

// Fixture for the tests in this document: Read builds the argument list and calls ImReadMex,
// ReadError does the same for calls that must fail, and ThreePages writes the multi-page input. A
// test that needs another argument order, such as the WIC word first, calls ImReadMex directly.
class ImReadMexTest : public EntryPointTest {
protected:
    // Files written by a test live here. Some tests reuse one name, such as b1.bmp or typed.tif,
    // so each such file must be read back before the next one is written over it.
    ImageTempDir dir;

    // Results with containers (cells, structs) hold more host arrays than outputs:
    // those calls are checked by the count at the end of the test only.
    zoraru::Result Read(const std::string& path, int nlhs = 2, std::vector<zoraru::Array> extra = {},
                        const std::string& type = "Image", bool containers = false) {
        // These two arrays and extra own the host arrays; the list built below holds bare pointers
        // to them, so they have to stay in scope until the call returns.
        zoraru::Array op = Text(type), file = Text(path);
        std::vector<const mxArray*> in = {op.get(), file.get()};
        // Extra arguments follow the operation word and the file name, so extra[0] is the third
        // argument of ImReadMex: a page list, a format name or the WIC word.
        for (const zoraru::Array& a : extra) in.push_back(a.get());
        // The unqualified Call is the fixture's checked one; the qualified zoraru::Call goes round
        // its per-call array count, which a result of cells or structs would not match.
        return containers ? zoraru::Call("ImReadMex", nlhs, in) : Call("ImReadMex", nlhs, in);
    }
    std::string ReadError(const std::string& path, std::vector<zoraru::Array> extra = {},
                          const std::string& type = "Image", int nlhs = 2) {
        // The array list is moved on because its elements are owning handles. The check below does
        // not stop the test, so an unexpected success still returns r.error for the caller to
        // compare.
        zoraru::Result r = Read(path, nlhs, std::move(extra), type);
        EXPECT_FALSE(r.ok());
        return r.error;
    }
    // A three-page TIFF whose page p (1..3) is 2 x 3 uint8 filled with 10 p.
    std::string ThreePages() {
        const std::string path = dir.File("pages.tif");
        // The flags ask for a new file, not read-only, with the page cache kept in memory.
        FIMULTIBITMAP* multi = FreeImage_OpenMultiBitmap(FIF_TIFF, path.c_str(), TRUE, FALSE, TRUE, 0);
        for (int p = 1; p <= 3; ++p) {
            // The row is 3 pixels of one byte, so 3 bytes are set and the padding up to the 4-byte
            // scan line is left alone. Page 2 is thus filled with 20.
            FIBITMAP* page = MakeBitmap(FIT_BITMAP, 8, 3, 2, [&](BYTE* line, int) { std::memset(line, 10 * p, 3); });
            // Appending does not take over the bitmap, so each page is unloaded here after it has
            // been handed to the file.
            FreeImage_AppendPage(multi, page);
            FreeImage_Unload(page);
        }
        // Closing is what completes the file on disk; the path must not be read before this point.
        FreeImage_CloseMultiBitmap(multi, 0);
        return path;
    }
};

// The 2 x 3 picture [1 2 3; 4 5 6]: scan line 0 (the bottom) holds 4 5 6.
std::string WriteOrientation(const ImageTempDir& dir, FREE_IMAGE_FORMAT format, const std::string& name) {
    const std::string path = dir.File(name);
    // FreeImage counts scan lines from the bottom, so y == 0 gets the lower picture row 4 5 6 and
    // y == 1 the upper row 1 2 3. A reader that forgot to flip would return 4 5 6 on top.
    SaveBitmap(MakeBitmap(FIT_BITMAP, 8, 3, 2,
                          [](BYTE* line, int y) { PutSamples<BYTE>(line, y == 0 ? std::vector<BYTE>{4, 5, 6}
                                                                              : std::vector<BYTE>{1, 2, 3}); }),
               format, path);
    return path;
}

TEST_F(ImReadMexTest, GreyImageComesOutTopRowFirstWithItsPalette) {
    // The same picture goes through three formats because each has its own loader, while the flip
    // and the palette handling must give one result.
    for (auto [format, name] : {std::pair{FIF_PNG, "o.png"}, std::pair{FIF_BMP, "o.bmp"}, std::pair{FIF_TIFF, "o.tif"}}) {
        const std::string path = WriteOrientation(dir, format, name);
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << name << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 3})) << name;
        // Host arrays are stored column by column: the columns of [1 2 3; 4 5 6] are (1 4), (2 5)
        // and (3 6).
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 4, 2, 5, 3, 6})) << name;
        // A grey palette comes back as a 256 x 3 map of the stored bytes.
        const std::vector<double> map = ValuesOf<double>(r.outputs[1].get());
        ASSERT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{256, 3})) << name;
        // The map is also column by column, with 256 entries per colour: map[k] is the red of
        // entry k, and map[k + 512] its blue, as the third column starts at 2 x 256. Values stay
        // in 0..255 and are not scaled to 0..1.
        for (int k = 0; k < 256; ++k) {
            EXPECT_EQ(map[k], k);
            EXPECT_EQ(map[k + 512], k);
        }
    }
}

TEST_F(ImReadMexTest, ColourSamplesComeOutRedGreenBlue) {
    // 24 bits: stored bytes 30, 20, 10 (blue, green, red) of the one pixel.
    const std::string bmp = dir.File("c24.bmp");
    SaveBitmap(MakeBitmap(FIT_BITMAP, 24, 1, 1, [](BYTE* l, int) { PutSamples<BYTE>(l, {30, 20, 10}); }), FIF_BMP,
               bmp);
    zoraru::Result r = Read(bmp);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 1, 3}));
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{10, 20, 30}));
    // An image without a palette still fills the second output, with a 0 x 0 array.
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{0, 0}));

    // 32 bits through PNG and TIFF: stored 30, 20, 10, 255 is red 10 ... alpha 255.
    for (auto [format, name] : {std::pair{FIF_PNG, "c32.png"}, std::pair{FIF_TIFF, "c32.tif"}}) {
        const std::string path = dir.File(name);
        // Two pixels side by side are needed to tell planes from interleaved samples: the reds 10
        // and 1 come first, then greens 20 and 2, blues 30 and 3, and alphas 255 and 128.
        SaveBitmap(MakeBitmap(FIT_BITMAP, 32, 2, 1, [](BYTE* l, int) { PutSamples<BYTE>(l, {30, 20, 10, 255, 3, 2, 1, 128}); }),
                   format, path);
        zoraru::Result c = Read(path);
        ASSERT_TRUE(c.ok()) << name << c.error;
        EXPECT_EQ(DimsOf(c.outputs[0]), (std::vector<unsigned>{1, 2, 4})) << name;
        EXPECT_EQ(ValuesOf<uint8_t>(c.outputs[0].get()), (std::vector<double>{10, 1, 20, 2, 30, 3, 255, 128})) << name;
    }

    // CMYK TIFF: the four samples keep their stored order.
    const std::string cmyk = dir.File("cmyk.tif");
    // TIFF_CMYK makes FreeImage store the 32-bit pixel as four ink samples. The bitmap is as deep
    // as the RGBA ones above, yet the result must be 30, 20, 10, 40 and not the swapped 10, 20,
    // 30, 40, so depth alone cannot decide the channel order.
    ASSERT_TRUE(SaveBitmap(MakeBitmap(FIT_BITMAP, 32, 1, 1, [](BYTE* l, int) { PutSamples<BYTE>(l, {30, 20, 10, 40}); }),
                           FIF_TIFF, cmyk, TIFF_CMYK));
    zoraru::Result k = Read(cmyk);
    ASSERT_TRUE(k.ok()) << k.error;
    EXPECT_EQ(ValuesOf<uint8_t>(k.outputs[0].get()), (std::vector<double>{30, 20, 10, 40}));

    // 48-bit RGB and 96-bit float keep red, green, blue as stored.
    const std::string rgb16 = dir.File("c48.png");
    // FreeImage's 16-bit and float colour pixels hold red first, unlike its 8-bit ones, so
    // swapping here would turn 1000, 2000, 65535 round.
    SaveBitmap(MakeBitmap(FIT_RGB16, 48, 1, 1, [](BYTE* l, int) { PutSamples<uint16_t>(l, {1000, 2000, 65535}); }),
               FIF_PNG, rgb16);
    zoraru::Result s = Read(rgb16);
    ASSERT_TRUE(s.ok()) << s.error;
    EXPECT_EQ(ValuesOf<uint16_t>(s.outputs[0].get()), (std::vector<double>{1000, 2000, 65535}));
    const std::string rgbf = dir.File("c96.tif");
    // Values outside 0..1, one of them negative, show that floats are neither clamped nor scaled
    // on this path. The imaging component path, tested further down, does both.
    SaveBitmap(MakeBitmap(FIT_RGBF, 96, 1, 1, [](BYTE* l, int) { PutSamples<float>(l, {10.5f, -20, 30}); }), FIF_TIFF,
               rgbf);
    zoraru::Result f = Read(rgbf);
    ASSERT_TRUE(f.ok()) << f.error;
    EXPECT_EQ(ValuesOf<float>(f.outputs[0].get()), (std::vector<double>{10.5, -20, 30}));
}

TEST_F(ImReadMexTest, OneSampleTypesKeepTheirValues) {
    const std::string u16 = dir.File("g16.png");
    // 65535 is the top of the range: it would come out negative if read as signed and as 255 if
    // cut to 8 bits.
    SaveBitmap(MakeBitmap(FIT_UINT16, 16, 2, 1, [](BYTE* l, int) { PutSamples<uint16_t>(l, {7, 65535}); }), FIF_PNG, u16);
    zoraru::Result a = Read(u16);
    ASSERT_TRUE(a.ok()) << a.error;
    EXPECT_EQ(ValuesOf<uint16_t>(a.outputs[0].get()), (std::vector<double>{7, 65535}));
    const std::string s16 = dir.File("g16s.tif");
    // TIFF carries the signed samples; the -7 must keep its sign and the array must be int16.
    SaveBitmap(MakeBitmap(FIT_INT16, 16, 2, 1, [](BYTE* l, int) { PutSamples<int16_t>(l, {-7, 300}); }), FIF_TIFF, s16);
    zoraru::Result b = Read(s16);
    ASSERT_TRUE(b.ok()) << b.error;
    EXPECT_EQ(ValuesOf<int16_t>(b.outputs[0].get()), (std::vector<double>{-7, 300}));
    const std::string f32 = dir.File("g32.tif");
    SaveBitmap(MakeBitmap(FIT_FLOAT, 32, 1, 2, [](BYTE* l, int y) { PutSamples<float>(l, {y == 0 ? 0.25f : -3.5f}); }),
               FIF_TIFF, f32);
    zoraru::Result c = Read(f32);
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(DimsOf(c.outputs[0]), (std::vector<unsigned>{2, 1}));
    EXPECT_EQ(ValuesOf<float>(c.outputs[0].get()), (std::vector<double>{-3.5, 0.25}));
}

TEST_F(ImReadMexTest, OneBitImagesFollowTheTwoEntryRule) {
    // One palette with the result it must give. The expected map is 2 x 3, column by column, and
    // its first row is the colour of the true pixels: {200, 0, 0, 0, 0, 255} reads as row 1 =
    // (200, 0, 0) and row 2 = (0, 0, 255).
    struct Case {
        BYTE entry0[3], entry1[3];  // red, green, blue
        // Says which palette entry turns into logical true. Of the cases below, only black then
        // white maps entry 1 to true; white then black and the coloured pair map entry 0.
        bool trueOnEntry1;
        std::vector<double> map;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, true, {255, 0, 255, 0, 255, 0}},
        {{255, 255, 255}, {0, 0, 0}, false, {255, 0, 255, 0, 255, 0}},
        {{200, 0, 0}, {0, 0, 255}, false, {200, 0, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        // 10 pixels wide, 1 row: pixels 0 and 9 use entry 1, the rest entry 0.
        FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 1, 10, 1, [](BYTE* l, int) { l[0] = 0x80; l[1] = 0x40; });
        // The pointer leads into the bitmap itself, so the entries have to be set before the
        // bitmap is saved.
        RGBQUAD* pal = FreeImage_GetPalette(dib);
        pal[0].rgbRed = c.entry0[0], pal[0].rgbGreen = c.entry0[1], pal[0].rgbBlue = c.entry0[2];
        pal[1].rgbRed = c.entry1[0], pal[1].rgbGreen = c.entry1[1], pal[1].rgbBlue = c.entry1[2];
        const std::string path = dir.File("b1.bmp");
        // The same file name serves every case; it is read below before the next case replaces it.
        ASSERT_TRUE(SaveBitmap(dib, FIF_BMP, path));
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 10}));
        const std::vector<bool> image = zoraru::Logical(r.outputs[0].get());
        // The first pixel is the highest bit of a byte, so 0x80 sets pixel 0 and 0x40 in the
        // second byte sets pixel 8 + 1 = 9. When entry 0 is the true one, the comparison inverts:
        // pixel 0 must be false and pixel 1 true.
        for (int x = 0; x < 10; ++x) EXPECT_EQ(image[x], (x == 0 || x == 9) == c.trueOnEntry1) << x;
        EXPECT_EQ(ValuesOf<double>(r.outputs[1].get()), c.map);
    }
}

// 4- and 16-bit standard bitmaps, 32-bit integers, doubles, complex doubles and RGBA of 16
// bits and of floats, each against values worked by hand.
TEST_F(ImReadMexTest, DepthsBeyondTheEightBitRowsRead) {
    // 4 bits: the indices as stored (the left pixel in the high half) and the 16-entry map.
    const std::string b4 = dir.File("b4.bmp");
    // Three pixels take a byte and a half, so the low half of 0xA0 is padding and must not show up
    // as a fourth column. The top row is y == 1: 0x12, 0xA0 gives 1, 2, 10.
    FIBITMAP* dib4 = MakeBitmap(FIT_BITMAP, 4, 3, 2, [](BYTE* l, int y) { PutSamples<BYTE>(l, {BYTE(y ? 0x12 : 0xF0), 0xA0}); });
    RGBQUAD* pal = FreeImage_GetPalette(dib4);
    // The three colours follow different formulas, so swapped map columns would be noticed. 16 k
    // reaches 240 at k = 15 and still fits a byte.
    for (int k = 0; k < 16; ++k) pal[k].rgbRed = BYTE(k), pal[k].rgbGreen = BYTE(16 * k), pal[k].rgbBlue = BYTE(255 - k);
    SaveBitmap(dib4, FIF_BMP, b4);
    zoraru::Result r = Read(b4);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(_mx2qv_GetClassID(r.outputs[0].get()), zoraru::kUint8Class);
    EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{2, 3}));
    // Rows from the top: [1 2 10], [15 0 10].
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{1, 15, 2, 0, 10, 10}));
    std::vector<double> map;
    // Builds the expected map in the host's order, the 16 reds first, then the greens, then the
    // blues.
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 16; ++k) map.push_back(c == 0 ? k : c == 1 ? 16 * k : 255 - k);
    EXPECT_EQ(ValuesOf<double>(r.outputs[1].get()), map);
    // 16 bits: each field v of n bits as floor(v 255 / (2^n - 1)), 5-6-5 by its bit fields,
    // 5-5-5 without.
    struct Sixteen {
        // The masks that define the layout, three pixels as raw words, and the bytes expected from
        // them. For 0x8410 as 5-6-5 the fields are 16, 32 and 16: 16 x 255 / 31 = 131.6 gives 131,
        // and 32 x 255 / 63 = 129.5 gives 129.
        unsigned red, green, blue;
        std::vector<uint16_t> words;
        std::vector<double> planes;  // red, green, blue of each pixel, plane after plane
    };
    // In the 5-5-5 row, 0x4211 splits into 16, 16 and 17, hence 131, 131 and 139. With the 5-6-5
    // masks the same word would give other values, so the reader has to take the layout from the
    // file.
    const Sixteen sixteen[] = {
        {FI16_565_RED_MASK, FI16_565_GREEN_MASK, FI16_565_BLUE_MASK, {0xF800, 0x07FF, 0x8410},
         {255, 0, 131, 0, 255, 129, 0, 255, 131}},
        {FI16_555_RED_MASK, FI16_555_GREEN_MASK, FI16_555_BLUE_MASK, {0x7C00, 0x4211, 0x03E0},
         {255, 131, 0, 0, 131, 255, 0, 139, 0}},
    };
    for (const Sixteen& c : sixteen) {
        const std::string b16 = dir.File("b16.bmp");
        // The masks are fixed when the bitmap is created, so it is allocated here with them
        // instead of through MakeBitmap.
        FIBITMAP* dib = FreeImage_Allocate(3, 1, 16, c.red, c.green, c.blue);
        PutSamples<uint16_t>(FreeImage_GetScanLine(dib, 0), c.words);
        SaveBitmap(dib, FIF_BMP, b16);
        zoraru::Result r16 = Read(b16);
        ASSERT_TRUE(r16.ok()) << r16.error;
        EXPECT_EQ(DimsOf(r16.outputs[0]), (std::vector<unsigned>{1, 3, 3}));
        EXPECT_EQ(ValuesOf<uint8_t>(r16.outputs[0].get()), c.planes);
        // Pixels of 16 bits carry their colours directly, so the map is empty.
        EXPECT_TRUE(ValuesOf<double>(r16.outputs[1].get()).empty());
    }
    // Typed TIFF samples, as stored.
    const auto typed = [&](FIBITMAP* bitmap, int cls, std::vector<unsigned> dims, std::vector<double> values,
                           std::vector<double> imaginary = {}) {
        const std::string path = dir.File("typed.tif");
        // A failed ASSERT leaves only this lambda, so the typed calls after it still run.
        ASSERT_TRUE(SaveBitmap(bitmap, FIF_TIFF, path));
        zoraru::Result t = Read(path);
        ASSERT_TRUE(t.ok()) << t.error;
        EXPECT_EQ(_mx2qv_GetClassID(t.outputs[0].get()), cls);
        EXPECT_EQ(DimsOf(t.outputs[0]), dims);
        // The array has to be complex exactly when imaginary values are expected, so the real
        // types are also checked for not gaining an imaginary part.
        EXPECT_EQ(_mx2qv_IsComplex(t.outputs[0].get()), !imaginary.empty());
        const mxArray* a = t.outputs[0].get();
        // ValuesOf needs the element type at compile time, so the expected class picks it. Classes
        // not listed here are read as double; another sample type needs its own branch.
        const std::vector<double> got = cls == zoraru::kUint32Class   ? ValuesOf<uint32_t>(a)
                                        : cls == zoraru::kInt32Class  ? ValuesOf<int32_t>(a)
                                        : cls == zoraru::kUint16Class ? ValuesOf<uint16_t>(a)
                                        : cls == zoraru::kSingleClass ? ValuesOf<float>(a)
                                                                      : ValuesOf<double>(a);
        EXPECT_EQ(got, values);
        if (!imaginary.empty()) {
            // The host keeps imaginary parts in an array of their own, parallel to the real parts,
            // so they are compared separately.
            const double* im = static_cast<const double*>(_mx2qv_GetPi(t.outputs[0].get()));
            EXPECT_EQ(std::vector<double>(im, im + imaginary.size()), imaginary);
        }
        EXPECT_TRUE(ValuesOf<double>(t.outputs[1].get()).empty());
    };
    // 4000000000 is above the int32 maximum of 2147483647, so a signed reading would show. It sits
    // in the top row, right column, and is therefore third in column order.
    typed(MakeBitmap(FIT_UINT32, 32, 2, 2, [](BYTE* l, int y) { PutSamples<uint32_t>(l, {1, y ? 4000000000u : 2u}); }),
          zoraru::kUint32Class, {2, 2}, {1, 1, 4000000000.0, 2});
    typed(MakeBitmap(FIT_INT32, 32, 2, 1, [](BYTE* l, int) { PutSamples<int32_t>(l, {-2000000000, 7}); }),
          zoraru::kInt32Class, {1, 2}, {-2000000000, 7});
    // 1e300 does not fit a float, so any detour through single precision would turn it into
    // infinity.
    typed(MakeBitmap(FIT_DOUBLE, 64, 1, 2, [](BYTE* l, int y) { PutSamples<double>(l, {y ? 1e300 : -0.125}); }),
          zoraru::kDoubleClass, {2, 1}, {1e300, -0.125});
    // The file holds pairs of real and imaginary part: 1.5 - 2i and 3 + 4.25i. They are split into
    // the real list {1.5, 3} and the imaginary list {-2, 4.25}.
    typed(MakeBitmap(FIT_COMPLEX, 128, 2, 1, [](BYTE* l, int) { PutSamples<double>(l, {1.5, -2, 3, 4.25}); }),
          zoraru::kDoubleClass, {1, 2}, {1.5, 3}, {-2, 4.25});
    // Two pixels, 1 2 3 4 and 5 6 7 65535, come out as the planes (1 5), (2 6), (3 7) and (4
    // 65535), with no swap of red and blue.
    typed(MakeBitmap(FIT_RGBA16, 64, 2, 1, [](BYTE* l, int) { PutSamples<uint16_t>(l, {1, 2, 3, 4, 5, 6, 7, 65535}); }),
          zoraru::kUint16Class, {1, 2, 4}, {1, 5, 2, 6, 3, 7, 4, 65535});
    typed(MakeBitmap(FIT_RGBAF, 128, 1, 1, [](BYTE* l, int) { PutSamples<float>(l, {0.5f, -1, 2, 3.25f}); }),
          zoraru::kSingleClass, {1, 1, 4}, {0.5, -1, 2, 3.25});
}

// Reading and writing TIFF files leaves the process's standard error alone (the TIFF
// library under FreeImage printed an "unknown tag" line per EXIF tag it was asked for).
TEST_F(ImReadMexTest, TiffFilesWriteNothingToStandardError) {
    const std::string captured = dir.File("stderr.txt");
    // Flushes what is pending so that it goes to the real standard error and not into the capture
    // file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error so that it can be put back at the end.
    // The switch is made on descriptor 2 itself, which also catches output that C libraries write.
    const int saved = dup(2);
    const int sink = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(sink, 0);
    dup2(sink, 2);
    // Descriptor 2 now refers to the capture file by itself, so the first descriptor is no longer
    // needed.
    close(sink);
    {
        zoraru::Array image = zoraru::MakeNumeric<uint8_t>(std::vector<uint8_t>(64, 7), {8, 8});
        zoraru::Array file = Text(dir.File("quiet.tif"));
        // The checks in this block are EXPECT and not ASSERT: an ASSERT would leave the test at
        // once and skip the dup2 below, and the rest of the process would go on writing its errors
        // to the capture file.
        EXPECT_TRUE(Call("ImWriteMex", 0, {image.get(), file.get()}).ok());
        zoraru::Result r = Read(dir.File("quiet.tif"));
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(Read(ThreePages()).ok());
    }
    // Pushes out buffered text while descriptor 2 still points at the capture file; after the next
    // line it would escape the check.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // The file is read back only after standard error is restored. Comparing the whole text means
    // a failure prints the offending lines.
    std::ifstream in(captured);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "");
}

TEST_F(ImReadMexTest, PageLists) {
    const std::string path = ThreePages();
    {
        // A list of one page gives the plain image array and not a cell. Page 2 is 2 x 3 pixels of
        // 20.
        zoraru::Result r = Read(path, 2, Arrays(Row<double>({2})));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(6, 20));
    }
    {
        // Fractions are cut off, not rounded: 2.7 selects page 2 with the value 20, where rounding
        // would give page 3 and 30.
        zoraru::Result r = Read(path, 2, Arrays(Row<double>({2.7})));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(6, 20));
    }
    // Cells follow the order of the list, and a page may be named twice; {2, 2} must give two
    // cells of 20.
    for (auto [pages, first, second] : {std::tuple{std::vector<double>{1, 3}, 10, 30},
                                        std::tuple{std::vector<double>{2, 2}, 20, 20}}) {
        // Cells hold arrays of their own, so the last argument selects the call without the
        // per-call count.
        zoraru::Result r = Read(path, 3, Arrays(Row<double>(pages)), "Image", true);
        ASSERT_TRUE(r.ok()) << r.error;
        ASSERT_TRUE(_mx2qv_IsCell(r.outputs[0].get()));
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 2}));
        EXPECT_EQ(ValuesOf<uint8_t>(_mx2qv_GetCell(r.outputs[0].get(), 0)), std::vector<double>(6, first));
        EXPECT_EQ(ValuesOf<uint8_t>(_mx2qv_GetCell(r.outputs[0].get(), 1)), std::vector<double>(6, second));
        // The second output is a cell as well, with a map for each page read; the third output
        // stays an empty 0 x 0 array.
        EXPECT_EQ(DimsOfArray(_mx2qv_GetCell(r.outputs[1].get(), 1)), (std::vector<unsigned>{256, 3}));
        EXPECT_EQ(DimsOf(r.outputs[2]), (std::vector<unsigned>{0, 0}));
    }
    // No list, [1], and an empty list after a format name read the first page.
    for (int withList = 0; withList < 2; ++withList) {
        zoraru::Result r = Read(path, 2, withList ? Arrays(Row<double>({1})) : Arrays());
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(6, 10));
    }
    {
        // An empty page list is accepted only behind a format name. The Refusals test passes the
        // same empty array directly after the file name and expects an error.
        std::vector<zoraru::Array> extra;
        extra.push_back(Text("TIF"));
        extra.push_back(zoraru::MakeNumeric<double>({}, {0, 0}));
        zoraru::Result r = Read(path, 2, std::move(extra));
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), std::vector<double>(6, 10));
    }
    // One bad number fails the whole call, even though page 1 of the list exists.
    EXPECT_EQ(ReadError(path, Arrays(Row<double>({1, 4}))), Msg("Page number exceeds image available pages"));
    EXPECT_EQ(ReadError(path, Arrays(Row<double>({0}))), Msg("Page numbers must be at least 1"));
    // NaN is already refused by the argument check as a negative value.
    EXPECT_NE(ReadError(path, Arrays(Row<double>({2, std::nan("")}))).find("Expecting non-negative values."),
              std::string::npos);
    // 0.5 is cut to 0 and so falls under the lower limit, consistent with 2.7 being read as page
    // 2.
    EXPECT_EQ(ReadError(path, Arrays(Row<double>({0.5}))), Msg("Page numbers must be at least 1"));
    // A one-page file has no page 2.
    EXPECT_EQ(ReadError(WriteOrientation(dir, FIF_PNG, "one.png"), Arrays(Row<double>({2}))),
              Msg("Page number exceeds image available pages"));
}

// A JPEG whose APP1 segment holds a small EXIF directory: Make "KRT", Orientation 1.
std::string WriteExifJpeg(const ImageTempDir& dir) {
    const std::string plain = dir.File("plain.jpg");
    // Each row is 8 pixels of 3 bytes, hence the 24 bytes set to mid grey.
    SaveBitmap(MakeBitmap(FIT_BITMAP, 24, 8, 8, [](BYTE* l, int) { std::memset(l, 128, 24); }), FIF_JPEG, plain);
    std::vector<unsigned char> jpeg = FileBytes(plain);
    // A hand-built little-endian directory. "KRT" with its closing zero is 4 bytes and fits the
    // value field of the entry, so it stands there directly and no offset is needed.
    const std::vector<unsigned char> tiff = {
        'I', 'I', 42, 0, 8, 0, 0, 0,  // header, IFD0 at 8
        2, 0,                         // two entries
        0x0F, 0x01, 2, 0, 4, 0, 0, 0, 'K', 'R', 'T', 0,  // Make, ASCII, 4
        0x12, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,        // Orientation, SHORT, 1
        0, 0, 0, 0};                                     // no next IFD
    std::vector<unsigned char> app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    app1.insert(app1.end(), tiff.begin(), tiff.end());
    // The JPEG segment length counts its own two bytes but not the FF E1 marker. Here the segment
    // is 10 + 38 = 48 bytes, so the length is 46. It is written high byte first, whatever the byte
    // order of the directory inside.
    const std::size_t length = app1.size() - 2;
    app1[2] = static_cast<unsigned char>(length >> 8);
    app1[3] = static_cast<unsigned char>(length & 0xFF);
    // The first two bytes of a JPEG are its start marker, which must stay in front; the segment
    // goes right behind it.
    jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    const std::string path = dir.File("exif.jpg");
    WriteFileBytes(path, jpeg);
    return path;
}

std::string FieldText(const mxArray* s, int index, const char* field) {
    // index counts struct elements from zero. The field is looked up by name first, so the tests
    // do not depend on the order of the fields.
    return zoraru::Text(_mx2qv_GetFieldByNumber(s, index, zoraru::FieldNumber(s, field)));
}

TEST_F(ImReadMexTest, MetadataTags) {
    // The mixed case shows that the operation word is matched without regard to case.
    zoraru::Result r = Read(WriteExifJpeg(dir), 2, {}, "eXiF", true);
    ASSERT_TRUE(r.ok()) << r.error;
    const mxArray* tags = r.outputs[0].get();
    ASSERT_TRUE(_mx2qv_IsStruct(tags));
    const int n = static_cast<int>(zoraru::Dims(tags)[0]);
    bool make = false, orientation = false;
    // Tags are searched and not addressed by position, since further tags may be listed beside the
    // two written. Name and Value must match in the same element for Make to count.
    for (int i = 0; i < n; ++i) {
        make = make || (FieldText(tags, i, "Name") == "Make" && FieldText(tags, i, "Value") == "KRT");
        orientation = orientation || FieldText(tags, i, "Name") == "Orientation";
    }
    EXPECT_TRUE(make);
    EXPECT_TRUE(orientation);
    EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{0, 0}));

    // Comments come first; a file without tags gives an empty double array.
    const std::string png = dir.File("comment.png");
    FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 8, 2, 2, [](BYTE* l, int) { l[0] = 1; });
    FreeImage_SetMetadataKeyValue(FIMD_COMMENTS, dib, "Comment", "hello there");
    SaveBitmap(dib, FIF_PNG, png);
    zoraru::Result c = Read(png, 3, {}, "Exif", true);
    ASSERT_TRUE(c.ok()) << c.error;
    EXPECT_EQ(FieldText(c.outputs[0].get(), 0, "Name"), "Comment");
    EXPECT_EQ(FieldText(c.outputs[0].get(), 0, "Value"), "hello there");
    EXPECT_EQ(FieldText(c.outputs[0].get(), 0, "Description"), "");
    // Without tags the result is a plain numeric array with no containers, so the checked call can
    // be used here.
    zoraru::Result none = Read(WriteOrientation(dir, FIF_BMP, "none.bmp"), 2, {}, "Exif");
    ASSERT_TRUE(none.ok()) << none.error;
    EXPECT_EQ(_mx2qv_GetClassID(none.outputs[0].get()), zoraru::kDoubleClass);
    EXPECT_EQ(zoraru::Dims(none.outputs[0].get())[0], 0u);
}

TEST_F(ImReadMexTest, ImagingComponentPath) {
    // RGBA PNG: alpha dropped; grey palette expanded; 16-bit keeps the high byte;
    // float clamped and scaled; a multi-page TIFF gives its first page.
    const std::string rgba = dir.File("w.png");
    SaveBitmap(MakeBitmap(FIT_BITMAP, 32, 2, 1, [](BYTE* l, int) { PutSamples<BYTE>(l, {30, 20, 10, 0, 3, 2, 1, 9}); }),
               FIF_PNG, rgba);
    zoraru::Array wic = Text("wic");
    {
        zoraru::Array op = Text("Image"), file = Text(rgba);
        // The WIC word is accepted in front of the operation word, and in lower case.
        zoraru::Result r = Call("ImReadMex", 2, {wic.get(), op.get(), file.get()});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{1, 2, 3}));
        // The alphas 0 and 9 leave no trace: the colours are neither multiplied by alpha nor
        // blended with a background, so a fully transparent pixel still gives 10, 20, 30.
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{10, 1, 20, 2, 30, 3}));
        EXPECT_EQ(DimsOf(r.outputs[1]), (std::vector<unsigned>{0, 0}));
    }
    struct Case {
        std::string path;
        std::vector<double> expected;
    };
    const std::string grey = WriteOrientation(dir, FIF_PNG, "wg.png");
    const std::string u16 = dir.File("w16.png");
    SaveBitmap(MakeBitmap(FIT_UINT16, 16, 1, 1, [](BYTE* l, int) { PutSamples<uint16_t>(l, {0x1234}); }), FIF_PNG, u16);
    const std::string f = dir.File("wf.tif");
    SaveBitmap(MakeBitmap(FIT_RGBF, 96, 1, 1, [](BYTE* l, int) { PutSamples<float>(l, {-1, 0.5f, 7}); }), FIF_TIFF, f);
    // Each result is H x W x 3. The grey picture repeats its six values once per plane; 0x1234
    // keeps 0x12; -1 and 7 are clamped to 0 and 255, and 0.5 x 255 = 127.5 becomes 128; page 1
    // gives 6 pixels x 3 planes = 18 tens.
    const Case cases[] = {
        {grey, {1, 4, 2, 5, 3, 6, 1, 4, 2, 5, 3, 6, 1, 4, 2, 5, 3, 6}},
        {u16, {0x12, 0x12, 0x12}},
        {f, {0, 128, 255}},
        {ThreePages(), std::vector<double>(18, 10)},
    };
    for (const Case& c : cases) {
        // On this path the operation word does not switch to tags: "Exif" still returns pixels.
        // The WIC word comes last this time.
        zoraru::Array op = Text("Exif"), file = Text(c.path);
        zoraru::Result r = Call("ImReadMex", 3, {op.get(), file.get(), wic.get()});
        ASSERT_TRUE(r.ok()) << c.path << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), c.expected) << c.path;
        EXPECT_EQ(DimsOf(r.outputs[2]), (std::vector<unsigned>{0, 0}));
    }
    const std::string junk = dir.File("junk.bin");
    WriteFileBytes(junk, std::vector<unsigned char>(100, 7));
    // A missing file, an unreadable one and a directory share one message here, whereas the
    // FreeImage path tells a file that cannot be opened from one it does not recognise.
    for (const std::string& path : {dir.File("missing.png"), junk, dir.path}) {
        zoraru::Array op = Text("Image"), file = Text(path);
        EXPECT_EQ(ErrorOf("ImReadMex", 2, {op.get(), file.get(), wic.get()}), Msg("WIC: Failed create decoder"));
    }
}

// The imaging component's road on pictures whose sides leave partial tiles, bands and
// stretches of rows (one, two and three stretches of a few MB) and single rows and columns:
// element (y, x, c) of the H x W x 3 result is channel c of the pixel in picture row y
// (from the top) and column x, the formula the file was written from, on one and on four
// threads.
TEST_F(ImReadMexTest, ImagingComponentPlanesHoldEveryPixelOnOneAndFourThreads) {
    // Each channel has its own formula, wrapped to a byte, so swapped channels, rows or columns
    // show up. For x = 5, y = 3 the values are 35 + 39 = 74, 5 + 11 + 1 = 17, and 5 xor 9 = 12.
    const auto sample = [](unsigned x, unsigned y, unsigned c) -> BYTE {
        switch (c) {
            case 0: return BYTE(x * 7 + y * 13);
            case 1: return BYTE((x >> 2) * 5 + (y >> 1) * 11 + 1);
            default: return BYTE(x ^ (y * 3));
        }
    };
    const struct {
        unsigned w, h;
    } cases[] = {{1, 1}, {3, 2}, {17, 33}, {1, 300}, {300, 1}, {1001, 3000}, {4099, 1401}};
    std::vector<std::string> paths;
    for (const auto& k : cases) {
        paths.push_back(dir.File("formula" + std::to_string(paths.size()) + ".png"));
        ASSERT_TRUE(SaveBitmap(MakeBitmap(FIT_BITMAP, 24, int(k.w), int(k.h),
                                          [&](BYTE* line, int s) {
                                              const unsigned y = k.h - 1 - unsigned(s);
                                              for (unsigned x = 0; x < k.w; ++x) {
                                                  // The FI_RGBA constants give the position of each
                                                  // colour in FreeImage's 8-bit pixels, so the file is
                                                  // right on either byte order.
                                                  line[3 * x + FI_RGBA_RED] = sample(x, y, 0);
                                                  line[3 * x + FI_RGBA_GREEN] = sample(x, y, 1);
                                                  line[3 * x + FI_RGBA_BLUE] = sample(x, y, 2);
                                              }
                                          }),
                               FIF_PNG, paths.back()));
    }
    // The files are written once and read again under each thread count; both runs are held
    // against the formula.
    OnThreadPools({1, 4}, [&](int threads) {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const unsigned w = cases[i].w, h = cases[i].h;
            SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h) + ", threads " + std::to_string(threads));
            zoraru::Result r = Read(paths[i], 2, Arrays(Text("WIC")));
            ASSERT_TRUE(r.ok()) << r.error;
            // Must hold before the walk below, which reads h x w x 3 bytes through a bare pointer.
            ASSERT_EQ(DimsOf(r.outputs[0]), (std::vector<unsigned>{h, w, 3}));
            const BYTE* got = static_cast<const BYTE*>(_mx2qv_GetPr(r.outputs[0].get()));
            // Mismatches are counted and checked once per picture; the largest has over 17 million
            // samples, too many for a check and a message each.
            std::size_t wrong = 0;
            // Channel, then column, then row innermost is the storage order of the host array, so
            // the pointer simply moves on by one.
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned x = 0; x < w; ++x)
                    for (unsigned y = 0; y < h; ++y)
                        wrong += *got++ != sample(x, y, c);
            EXPECT_EQ(wrong, 0u);
        }
    });
}

TEST_F(ImReadMexTest, Refusals) {
    const std::string png = WriteOrientation(dir, FIF_PNG, "r.png");
    zoraru::Array op = Text("Image"), file = Text(png);
    EXPECT_EQ(ErrorOf("ImReadMex", 1, {op.get(), file.get()}),
              Msg("ImRead: number of output arguments must be at least 2."));
    EXPECT_EQ(ErrorOf("ImReadMex", 2, {op.get()}), Msg("ImRead: number of input arguments must be at least 1."));
    // The three calls from here cover a path that does not exist, an empty name and a directory;
    // each ends in the same message.
    EXPECT_EQ(ReadError(dir.File("missing.png")), Msg("Error opening file"));
    EXPECT_EQ(ReadError(""), Msg("Error opening file"));
    EXPECT_EQ(ReadError(dir.path), Msg("Error opening file"));
    const std::string junk = dir.File("junk.bin");
    // The file exists and can be opened, so the failure comes one step later, when no format
    // matches its content.
    WriteFileBytes(junk, std::vector<unsigned char>(64, 0x42));
    EXPECT_EQ(ReadError(junk), Msg("Unrecognized file format"));
    const std::string ico = dir.File("i.ico");
    // FreeImage can write and recognise an icon, but ImReadMex does not take the format, so the
    // message differs from the one for unknown content.
    SaveBitmap(MakeBitmap(FIT_BITMAP, 24, 16, 16, [](BYTE* l, int) { std::memset(l, 9, 48); }), FIF_ICO, ico);
    EXPECT_EQ(ReadError(ico), Msg("Unsupported file format."));
    {
        zoraru::Array cell = zoraru::MakeCell({1, 1});
        zoraru::Result r = Call("ImReadMex", 2, {op.get(), file.get(), cell.get()});
        EXPECT_EQ(r.error, Msg("Internal Error: Dynamic cast faild"));
    }
    EXPECT_NE(ReadError(png, {}, "Pixels").find("expected to be one of the following strings:"), std::string::npos);
    // The operation word is argument #0, and the message names no function; a file name of
    // an empty numeric array passes its check (an empty array's class is not looked at)
    // and fails when read as text.
    EXPECT_EQ(ReadError(png, {}, "Imag"),
              Msg("Error while evaluating input argument #0 of function \n expected to be one of the following "
                  "strings:\nImage, Exif, \nInstead it have value:'Imag'."));
    {
        zoraru::Array none = zoraru::MakeNumeric<double>({}, {0, 0});
        EXPECT_EQ(ErrorOf("ImReadMex", 2, {op.get(), none.get()}), Msg("Types Mismatch"));
    }
    EXPECT_NE(ReadError(png, Arrays(Text("bmpx"))).find("expected to be one of the following strings:"),
              std::string::npos);
    EXPECT_NE(ReadError(png, Arrays(zoraru::MakeNumeric<double>({}, {0, 0}))).find("Expecting non-empty."),
              std::string::npos);
    // A header asking for more than 2^31 - 1 bytes of pixels is refused before any
    // allocation, by both decoders.
    std::vector<unsigned char> bmp = FileBytes(WriteOrientation(dir, FIF_BMP, "huge.bmp"));
    // At one byte per pixel, 50000 x 50000 is 2.5 billion bytes, above 2147483647. Each side alone
    // is an ordinary number, so only the product can be refused.
    const int32_t side = 50000;
    // A BMP header holds the width at byte 18 and the height at byte 22, 4 bytes each, low byte
    // first. The rest of the small file stays as it was.
    std::memcpy(&bmp[18], &side, 4);
    std::memcpy(&bmp[22], &side, 4);
    WriteFileBytes(dir.File("huge.bmp"), bmp);
    EXPECT_EQ(ReadError(dir.File("huge.bmp")), Msg("Memory allocation failed"));
    EXPECT_EQ(ReadError(dir.File("huge.bmp"), Arrays(Text("WIC"))), Msg("WIC: Failed to read image dimensions"));
    // A named format decides the loader: PNG data read as JPEG fails in FreeImage.
    EXPECT_FALSE(Read(png, 2, Arrays(Text("Jpg"))).ok());
    // A fifth argument that is not "WIC" is ignored.
    zoraru::Result r = Read(png, 2, Arrays(Text("png"), Row<double>({1}), Text("other")));
    EXPECT_TRUE(r.ok()) << r.error;
}

}  // namespace

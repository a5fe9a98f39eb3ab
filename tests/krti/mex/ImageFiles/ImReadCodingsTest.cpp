// Codings whose bytes bound no size (arithmetic JPEG, JPEG 2000, CCITT, old-style JPEG and
// the rarer TIFF codings, EXR PIZ): read up to the pixel limit, refused beyond it before any
// decoder runs, on both roads where the road reads the format; a coding the guard knows no
// bound for and does not list is refused. Files built here byte by byte or saved through
// FreeImage, read with values worked out by hand.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <jpeglib.h>

#include "ImageFiles/CodedFixtures.h"
#include "ImageFiles/ImageFileTestSupport.h"

namespace imreadcodings {

using Bytes = std::vector<unsigned char>;
using codedfixtures::Image8;
using codedfixtures::kArithmeticGrey;
using codedfixtures::Page;
using codedfixtures::Tiff;

const char* const kTooLarge = "Image too large: more than 178956970 pixels in a coding whose data do not bound its size";
const char* const kNoBound = "Unsupported image coding: no bound is known for its data";
// Just over the limit (13378 x 13377 = 178,957,506 pixels), and a square just within it.
constexpr unsigned kOverW = 13378, kOverH = 13377;

// A JPEG 2000 codestream of one 8-bit component and one tile whose single packet is empty
// (no code-block included): every sample decodes to the level shift, 128.
Bytes EmptyJ2k(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0xFF, 0x4F, 0xFF, 0x51, 0, 41, 0, 0};
    for (std::uint32_t v : {width, height, 0u, 0u, width, height, 0u, 0u}) {
        b.insert(b.end(), 4, 0);
        Put32(b, b.size() - 4, v, true);
    }
    b.insert(b.end(), {0, 1, 7, 1, 1});                                     // one component, 8 bits unsigned
    b.insert(b.end(), {0xFF, 0x52, 0, 12, 0, 0, 0, 1, 0, 0, 4, 4, 0, 1});  // COD: 1 layer, no levels, 5-3
    b.insert(b.end(), {0xFF, 0x5C, 0, 4, 0x40, 0x40});                    // QCD: reversible, 8 bits
    b.insert(b.end(), {0xFF, 0x90, 0, 10, 0, 0, 0, 0, 0, 15, 0, 1});      // SOT: tile 0, 15 bytes
    b.insert(b.end(), {0xFF, 0x93, 0x00, 0xFF, 0xD9});                    // SOD, an empty packet, EOC
    return b;
}

// The first directory's single value of `tag` in a little-endian TIFF set to v (the entry
// made a long).
void SetTiffValue(Bytes& tiff, unsigned tag, std::uint32_t v) {
    const std::size_t ifd = std::size_t(tiff[4]) | std::size_t(tiff[5]) << 8 | std::size_t(tiff[6]) << 16;
    const unsigned n = unsigned(tiff[ifd]) | unsigned(tiff[ifd + 1]) << 8;
    for (unsigned k = 0; k < n; ++k) {
        const std::size_t e = ifd + 2 + 12 * k;
        if ((unsigned(tiff[e]) | unsigned(tiff[e + 1]) << 8) != tag) continue;
        Put16(tiff, e + 2, 4);
        Put32(tiff, e + 8, v);
    }
}

// A little-endian IEEE half of x.
unsigned Half(double x) { return x == 1.0 ? 0x3C00 : x == 0.5 ? 0x3800 : x == 0.25 ? 0x3400 : 0; }

class ImReadCodingsTest : public ImageFileReadTest {
protected:
    // Refused with `message` on the first road and, when asked, the second.
    void Refused(const std::string& name, const Bytes& file, const char* message, bool wic) {
        const std::string path = Write(name, file);
        EXPECT_EQ(Read(path).error, Msg(message)) << name;
        if (wic) {
            EXPECT_EQ(Read(path, nullptr, true).error, Msg(message)) << name << ", WIC";
        }
    }
};

// JPEG: the 128-byte arithmetic 4096 x 4096 constant grey reads on both roads (every pixel
// 77); declared one pixel row over the limit, it is refused before libjpeg allocates a
// line; the same in a TIFF strip (the SOF of its strip names the coding).
TEST_F(ImReadCodingsTest, ArithmeticJpegReadsUpToThePixelLimit) {
    const std::string path = Write("arith.jpg", kArithmeticGrey);
    for (bool wic : {false, true}) {
        zoraru::Result r = Read(path, nullptr, wic);
        ASSERT_TRUE(r.ok()) << wic << ": " << r.error;
        const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
        EXPECT_EQ(v.size(), std::size_t(4096) * 4096 * (wic ? 3 : 1));
        EXPECT_EQ(std::count(v.begin(), v.end(), 77), std::ptrdiff_t(v.size())) << wic;
    }
    Refused("over.jpg", codedfixtures::JpegSized(kArithmeticGrey, kOverW, kOverH), kTooLarge, true);
    Page strip;
    strip.tags = Image8(kOverW, kOverH, 1, 1, 7);
    strip.tags.push_back({278, 4, {kOverH}});
    strip.pieces = {codedfixtures::JpegSized(kArithmeticGrey, kOverW, kOverH)};
    Refused("over.tif", Tiff({strip}), kTooLarge, true);
}

// JPEG 2000: an empty packet decodes to any size; at 12000 x 12000 it reads as its flat
// grey, one row over the limit it is refused.
TEST_F(ImReadCodingsTest, Jpeg2000ReadsUpToThePixelLimit) {
    const std::string path = Write("flat.j2k", EmptyJ2k(12000, 12000));
    zoraru::Result r = Read(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{12000, 12000}));
    const std::vector<uint8_t> v = zoraru::Real<uint8_t>(r.outputs[0].get());
    EXPECT_EQ(std::count(v.begin(), v.end(), 128), std::ptrdiff_t(v.size()));
    Refused("over.j2k", EmptyJ2k(kOverW, kOverH), kTooLarge, false);
}

// CCITT Group 3 and 4 as FreeImage writes them read with their bits on both roads; the same
// strips declared 20000 x 20000 (400 million pixels) are refused before libtiff decodes.
TEST_F(ImReadCodingsTest, CcittTiffReadsUpToThePixelLimit) {
    const int w = 64, h = 40;
    const auto bit = [](int x, int row) { return (x / 3 + row) % 2; };  // row from the top
    for (int flag : {TIFF_CCITTFAX3, TIFF_CCITTFAX4}) {
        FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 1, w, h, [&](BYTE* line, int y) {
            std::memset(line, 0, std::size_t(w / 8));
            for (int x = 0; x < w; ++x)
                if (bit(x, h - 1 - y)) line[x / 8] |= BYTE(0x80 >> (x % 8));
        });
        const std::string path = dir.File("ccitt" + std::to_string(flag) + ".tif");
        ASSERT_TRUE(SaveBitmap(dib, FIF_TIFF, path, flag));
        std::vector<double> grey;
        std::vector<bool> logical;
        for (int x = 0; x < w; ++x)
            for (int row = 0; row < h; ++row) {
                logical.push_back(bit(x, row) != 0);
                grey.push_back(bit(x, row) ? 255 : 0);
            }
        zoraru::Result r = Read(path);
        ASSERT_TRUE(r.ok()) << flag << ": " << r.error;
        EXPECT_EQ(zoraru::Logical(r.outputs[0].get()), logical) << flag;
        zoraru::Result c = Read(path, nullptr, true);
        ASSERT_TRUE(c.ok()) << flag << ", WIC: " << c.error;
        std::vector<double> planes = grey;
        for (int k = 1; k < 3; ++k) planes.insert(planes.end(), grey.begin(), grey.end());
        EXPECT_EQ(ValuesOf<uint8_t>(c.outputs[0].get()), planes) << flag;
        Bytes big = FileBytes(path);
        SetTiffValue(big, 256, 20000);
        SetTiffValue(big, 257, 20000);
        SetTiffValue(big, 278, 20000);
        Refused("big" + std::to_string(flag) + ".tif", big, kTooLarge, true);
    }
}

// The other TIFF codings without a bound (old-style JPEG, LZMA, ZSTD, WebP, PixarLog,
// SGILog, JBIG, LERC, NeXT, ThunderScan) in a 100-byte strip declared 16000 x 16000 RGB: refused
// before any codec reads the strip. A coding libtiff does not know gets no bound and is
// refused as such.
TEST_F(ImReadCodingsTest, TiffCodingsWithoutABoundAreHeldToThePixelLimit) {
    for (unsigned compression : {6u, 34925u, 50000u, 50001u, 32909u, 34676u, 34661u, 34887u, 32766u, 32809u}) {
        Page p;
        p.tags = Image8(16000, 16000, 3, 2, compression);
        p.tags.push_back({278, 4, {16000}});
        p.pieces = {Bytes(100, 0x55)};
        Refused("c" + std::to_string(compression) + ".tif", Tiff({p}), kTooLarge, true);
    }
    // 201 is the SOF marker of arithmetic JPEG (0xC9), which names no TIFF coding.
    for (unsigned compression : {12345u, 201u}) {
        Page unknown;
        unknown.tags = Image8(8, 8, 1, 1, compression);
        unknown.tags.push_back({278, 4, {8}});
        unknown.pieces = {Bytes(64, 7)};
        Refused("unknown" + std::to_string(compression) + ".tif", Tiff({unknown}), kNoBound, true);
    }
}

// EXR PIZ: FreeImage's own file reads; its block declared 6,000,000 pixels wide (32 lines, 192
// million pixels) is refused before OpenEXR allocates the frame.
TEST_F(ImReadCodingsTest, ExrPizReadsUpToThePixelLimit) {
    const int w = 64, h = 32;
    FIBITMAP* dib = MakeBitmap(FIT_FLOAT, 32, w, h, [&](BYTE* line, int y) {
        float* f = reinterpret_cast<float*>(line);
        for (int x = 0; x < w; ++x) f[x] = float(x % 4) * 0.25f + (y % 2 ? 0.0f : 1.0f);
    });
    const std::string path = dir.File("piz.exr");
    ASSERT_TRUE(SaveBitmap(dib, FIF_EXR, path, EXR_PIZ | EXR_FLOAT));
    zoraru::Result r = Read(path);
    ASSERT_TRUE(r.ok()) << r.error;
    const std::vector<float> v = zoraru::Real<float>(r.outputs[0].get());
    ASSERT_EQ(v.size(), std::size_t(w * h));
    for (int x = 0; x < w; ++x)
        for (int row = 0; row < h; ++row)
            EXPECT_EQ(v[std::size_t(x * h + row)], float(x % 4) * 0.25f + ((h - 1 - row) % 2 ? 0.0f : 1.0f));
    Bytes big = FileBytes(path);
    const std::string window = "dataWindow";
    const auto at = std::search(big.begin(), big.end(), window.begin(), window.end());
    ASSERT_NE(at, big.end());
    // name, type "box2i", size, then xMin yMin xMax yMax.
    const std::size_t box = std::size_t(at - big.begin()) + window.size() + 1 + 6 + 4;
    Put32(big, box + 8, 5999999);
    Refused("big.exr", big, kTooLarge, false);
}

// RGB of half floats: FreeImage makes 32-bit float RGB of it (96 bits a pixel, where the
// file holds 48): a 4 x 2 file reads with its values; 16000 x 12000 in a 320 KB LZW strip,
// whose float bitmap passes 2^31 - 1 bytes, is refused by size before any decoding.
TEST_F(ImReadCodingsTest, HalfFloatRgbTiffIsSizedAsTheFloatBitmapFreeImageMakes) {
    const double values[3] = {1.0, 0.5, 0.25};
    Page small;
    small.tags = Image8(4, 2, 3, 2, 1);
    small.tags[2].values = {16, 16, 16};
    small.tags.push_back({278, 4, {2}});
    small.tags.push_back({339, 3, {3, 3, 3}});
    Bytes data;
    for (int k = 0; k < 8; ++k)
        for (double s : values) data.insert(data.end(), {BYTE(Half(s)), BYTE(Half(s) >> 8)});
    small.pieces = {data};
    const std::string path = Write("half.tif", Tiff({small}));
    zoraru::Result r = Read(path);
    ASSERT_TRUE(r.ok()) << r.error;
    std::vector<double> expected;
    for (double s : values) expected.insert(expected.end(), 8, s);
    EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), expected);
    zoraru::Result c = Read(path, nullptr, true);
    ASSERT_TRUE(c.ok()) << c.error;
    std::vector<double> bytes;
    for (double s : values) bytes.insert(bytes.end(), 8, std::floor(s * 255 + 0.5));
    EXPECT_EQ(ValuesOf<uint8_t>(c.outputs[0].get()), bytes);

    Page big = small;
    big.tags = Image8(16000, 12000, 3, 2, 5);
    big.tags[2].values = {16, 16, 16};
    big.tags.push_back({278, 4, {12000}});
    big.tags.push_back({339, 3, {3, 3, 3}});
    big.pieces = {Bytes(320000, 0)};
    const std::string large = Write("half-big.tif", Tiff({big}));
    EXPECT_EQ(Read(large).error, Msg("Memory allocation failed"));
    EXPECT_EQ(Read(large, nullptr, true).error, Msg("WIC: Failed to read image dimensions"));
}

}  // namespace imreadcodings

namespace imreadcodings {

// A noisy grey picture of width x height saved by FreeImage as a baseline JPEG.
Bytes NoisyJpeg(const ImageTempDir& dir, int width, int height) {
    unsigned seed = 12345;
    FIBITMAP* dib = MakeBitmap(FIT_BITMAP, 8, width, height, [&](BYTE* line, int) {
        for (int x = 0; x < width; ++x) line[x] = BYTE((seed = seed * 1103515245u + 12345u) >> 24);
    });
    const std::string path = dir.File("noise.jpg");
    if (!SaveBitmap(dib, FIF_JPEG, path, JPEG_QUALITYSUPERB)) return {};
    return FileBytes(path);
}

// Data that end within what their headers give them, where no walk can tell without
// decoding: the decoders' own evidence (a warning, a read past the end) refuses them.
// A JPEG strip whose stream stops after 4 KB of its scan (StripByteCounts saying so, EOI
// gone): libjpeg under libtiff warns and fills the other 2,000 rows; refused on both
// roads. The whole strip reads.
TEST_F(ImReadCodingsTest, JpegStripCutWithinItsByteCountIsRefused) {
    const Bytes jpeg = NoisyJpeg(dir, 64, 2048);
    ASSERT_GT(jpeg.size(), 20000u);
    Page whole;
    whole.tags = Image8(64, 2048, 1, 1, 7);
    whole.tags.push_back({278, 4, {2048}});
    whole.pieces = {jpeg};
    const std::string path = Write("whole.tif", Tiff({whole}));
    for (bool wic : {false, true}) {
        zoraru::Result r = Read(path, nullptr, wic);
        ASSERT_TRUE(r.ok()) << wic << ": " << r.error;
    }
    Page cut = whole;
    cut.pieces = {Bytes(jpeg.begin(), jpeg.begin() + 4096)};
    Refused("cut.tif", Tiff({cut}), kTruncated, true);
}

}  // namespace imreadcodings

namespace imreadcodings {

using codedfixtures::Exr;
using codedfixtures::ExrPredicted;
using codedfixtures::QuarterHalf;
using codedfixtures::Zlib;

double ExrValue(unsigned x, unsigned y) { return double((x + y) % 4) * 0.25; }
// Rows [y0, y1) of columns [x0, x1) of the picture as half samples, row after row.
Bytes ExrRows(unsigned x0, unsigned x1, unsigned y0, unsigned y1) {
    Bytes b;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x) {
            const unsigned h = QuarterHalf(ExrValue(x, y));
            b.insert(b.end(), {BYTE(h), BYTE(h >> 8)});
        }
    return b;
}
// OpenEXR's run-length data of raw: runs of 3 to 128 equal bytes as a count byte of n - 1
// and the byte, the bytes between them as literal runs (a count byte of -n, then n bytes).
Bytes ExrRunLength(const Bytes& raw) {
    Bytes b;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t run = 1;
        while (i + run < raw.size() && run < 128 && raw[i + run] == raw[i]) ++run;
        if (run >= 3) {
            b.insert(b.end(), {BYTE(run - 1), raw[i]});
            i += run;
            continue;
        }
        std::size_t n = 0;
        while (i + n < raw.size() && n < 127 &&
               !(i + n + 2 < raw.size() && raw[i + n] == raw[i + n + 1] && raw[i + n] == raw[i + n + 2]))
            ++n;
        b.push_back(BYTE(256 - n));
        b.insert(b.end(), raw.begin() + std::ptrdiff_t(i), raw.begin() + std::ptrdiff_t(i + n));
        i += n;
    }
    return b;
}

// EXR blocks whose data are whole but decode to less than their block: OpenEXR fills in
// nothing and returns the rest of its buffer. Each block is decoded, counting, by the walk:
// a complete zlib stream of half a ZIP block, run-length data of half a line, a stored tile
// of half its bytes (the total kept whole by a longer tile after it) are refused; the files
// whose blocks are whole read with their values.
TEST_F(ImReadCodingsTest, ExrBlocksThatDecodeToLessThanTheirBlockAreRefused) {
    const auto expect = [&](const std::string& name, const Bytes& file, unsigned w, unsigned h) {
        zoraru::Result r = Read(Write(name, file));
        ASSERT_TRUE(r.ok()) << name << ": " << r.error;
        std::vector<double> values;
        for (unsigned x = 0; x < w; ++x)
            for (unsigned y = 0; y < h; ++y) values.push_back(ExrValue(x, y));
        EXPECT_EQ(ValuesOf<float>(r.outputs[0].get()), values) << name;
    };
    const auto refused = [&](const std::string& name, const Bytes& file) {
        EXPECT_EQ(Read(Write(name, file)).error, Msg(kTruncated)) << name;
    };
    // ZIP: 8 x 32 in two blocks of 16 lines.
    const Bytes zip0 = Zlib(ExrPredicted(ExrRows(0, 8, 0, 16))), zip1 = Zlib(ExrPredicted(ExrRows(0, 8, 16, 32)));
    expect("zip.exr", Exr(8, 32, 3, {zip0, zip1}), 8, 32);
    refused("zip-half.exr", Exr(8, 32, 3, {zip0, Zlib(ExrPredicted(ExrRows(0, 8, 16, 24)))}));
    // RLE: 32 x 2, a line a block.
    const Bytes rle0 = ExrRunLength(ExrPredicted(ExrRows(0, 32, 0, 1)));
    const Bytes rle1 = ExrRunLength(ExrPredicted(ExrRows(0, 32, 1, 2)));
    ASSERT_LT(rle1.size(), 64u);
    expect("rle.exr", Exr(32, 2, 1, {rle0, rle1}), 32, 2);
    refused("rle-half.exr", Exr(32, 2, 1, {rle0, ExrRunLength(ExrPredicted(ExrRows(0, 16, 1, 2)))}));
    // Stored tiles: 16 x 16 in four tiles of 8 x 8.
    std::vector<Bytes> tiles;
    for (unsigned k = 0; k < 4; ++k) tiles.push_back(ExrRows(8 * (k % 2), 8 * (k % 2) + 8, 8 * (k / 2), 8 * (k / 2) + 8));
    expect("tiles.exr", Exr(16, 16, 0, tiles, 8, 8), 16, 16);
    std::vector<Bytes> uneven = tiles;
    uneven[1].resize(64);
    uneven[2].resize(192, 0);
    refused("tile-half.exr", Exr(16, 16, 0, uneven, 8, 8));
}

}  // namespace imreadcodings

namespace imreadcodings {

// A noisy grey picture of width x height, arithmetic-coded by libjpeg (sequential).
Bytes ArithmeticNoise(unsigned width, unsigned height) {
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 1;
    c.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&c);
    c.arith_code = TRUE;
    jpeg_start_compress(&c, TRUE);
    std::vector<unsigned char> row(width);
    unsigned seed = 1;
    while (c.next_scanline < height) {
        for (unsigned char& v : row) v = BYTE((seed = seed * 1103515245u + 12345u) >> 24);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    Bytes jpeg(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return jpeg;
}

// libjpeg's own decoding of a grey JPEG, in column order (the host's layout).
std::vector<double> LibjpegGrey(const Bytes& jpeg) {
    jpeg_decompress_struct d;
    jpeg_error_mgr error;
    d.err = jpeg_std_error(&error);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    d.dct_method = JDCT_ISLOW;
    jpeg_start_decompress(&d);
    const unsigned w = d.output_width, h = d.output_height;
    std::vector<unsigned char> rows(std::size_t(w) * h);
    while (d.output_scanline < h) {
        JSAMPROW row[1] = {rows.data() + std::size_t(d.output_scanline) * w};
        jpeg_read_scanlines(&d, row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::vector<double> v;
    for (unsigned x = 0; x < w; ++x)
        for (unsigned y = 0; y < h; ++y) v.push_back(rows[std::size_t(y) * w + x]);
    return v;
}

// Arithmetic-coded data meet no bound a walk can check, and libjpeg feeds zeros where they
// stop: its warning is the evidence. Cut at half (the file's end within the scan), as a
// file and as a TIFF strip whose byte count says so, they are refused on both roads; whole,
// they read as libjpeg decodes them.
TEST_F(ImReadCodingsTest, ArithmeticJpegThatEndsEarlyIsRefused) {
    const Bytes jpeg = ArithmeticNoise(256, 256);
    const std::vector<double> grey = LibjpegGrey(jpeg);
    const std::string path = Write("arith.jpg", jpeg);
    zoraru::Result r = Read(path);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), grey);
    Page strip;
    strip.tags = Image8(256, 256, 1, 1, 7);
    strip.tags.push_back({278, 4, {256}});
    strip.pieces = {jpeg};
    const std::string tiff = Write("arith.tif", Tiff({strip}));
    for (bool wic : {false, true}) {
        zoraru::Result t = Read(tiff, nullptr, wic);
        ASSERT_TRUE(t.ok()) << wic << ": " << t.error;
        zoraru::Result j = Read(path, nullptr, wic);
        ASSERT_TRUE(j.ok()) << wic << ": " << j.error;
    }
    EXPECT_EQ(ValuesOf<uint8_t>(Read(tiff).outputs[0].get()), grey);
    const Bytes half(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2));
    Refused("half.jpg", half, kTruncated, true);
    strip.pieces = {half};
    Refused("half.tif", Tiff({strip}), kTruncated, true);
}

}  // namespace imreadcodings

namespace imreadcodings {

// A grey PNG of 8-bit rows (filter 0) whose one IDAT holds the zlib stream of `rows` (width x
// rows bytes).
Bytes GreyPng(unsigned width, unsigned height, const Bytes& rows) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const auto chunk = [&](const char* type, const Bytes& data) {
        b.insert(b.end(), 4, 0);
        Put32(b, b.size() - 4, std::uint32_t(data.size()), true);
        const std::size_t start = b.size();
        b.insert(b.end(), type, type + 4);
        b.insert(b.end(), data.begin(), data.end());
        const uLong crc = crc32(0, b.data() + start, uInt(b.size() - start));
        b.insert(b.end(), 4, 0);
        Put32(b, b.size() - 4, std::uint32_t(crc), true);
    };
    Bytes header(13, 0);
    Put32(header, 0, width, true);
    Put32(header, 4, height, true);
    header[8] = 8;  // 8 bits, grey, deflate, filter 0, not interlaced
    chunk("IHDR", header);
    Bytes filtered;
    for (std::size_t at = 0; at < rows.size(); at += width) {
        filtered.push_back(0);
        filtered.insert(filtered.end(), rows.begin() + std::ptrdiff_t(at), rows.begin() + std::ptrdiff_t(at + width));
    }
    chunk("IDAT", Zlib(filtered));
    chunk("IEND", {});
    return b;
}

// A decoder that says its data ended is taken at its word, in every format: a PNG whose
// complete stream holds half its rows (libpng's "Not enough image data") gets the
// truncation text on both roads; the whole one reads.
TEST_F(ImReadCodingsTest, DecodersThatSayTheirDataEndedGiveTheTruncationText) {
    Bytes rows;
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x) rows.push_back(BYTE(3 * x + y));
    std::vector<double> values;
    for (unsigned x = 0; x < 64; ++x)
        for (unsigned y = 0; y < 64; ++y) values.push_back(BYTE(3 * x + y));
    zoraru::Result r = Read(Write("whole.png", GreyPng(64, 64, rows)));
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), values);
    Refused("half.png", GreyPng(64, 64, Bytes(rows.begin(), rows.begin() + 64 * 32)), kTruncated, true);

    // Calls on two threads at once: each call's evidence is its own, so the whole file
    // always reads beside the cut one, and the cut one is always refused.
    const std::string whole = Write("whole2.png", GreyPng(64, 64, rows));
    const std::string half = Write("half2.png", GreyPng(64, 64, Bytes(rows.begin(), rows.begin() + 64 * 32)));
    // (zoraru::Call itself: the fixture's call checks the process's live-array count,
    // which the other thread moves; the fixture checks it once both are done.)
    auto reads = [](const std::string& path) {
        zoraru::Array image = Text("Image"), name = Text(path);
        return zoraru::Call("ImReadMex", 2, {image.get(), name.get()}).ok();
    };
    int wholeRefused = 0, halfRead = 0;
    std::thread other([&] {
        for (int k = 0; k < 200; ++k) halfRead += reads(half);
    });
    for (int k = 0; k < 200; ++k) wholeRefused += !reads(whole);
    other.join();
    EXPECT_EQ(wholeRefused, 0);
    EXPECT_EQ(halfRead, 0);
}

}  // namespace imreadcodings

// Files that hold less than they declare: cut files of every format, and hand-made files
// of the codings whose decoders fill in what is missing (run lengths, LZW, text samples),
// read whole with their hand-worked values and refused once cut, on both roads.
#include <algorithm>

#include "ImageFiles/ImageFileTestSupport.h"

// Named, so that the unity build's other sources keep their own helpers.
namespace imreadbounds {

using Bytes = std::vector<unsigned char>;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An 8-bit BMP of a grey palette whose pixel data are `data` under `compression`.
Bytes Bmp8(int width, int height, int compression, const Bytes& data) {
    Bytes b(54 + 1024, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(b.size() + data.size()));
    Put32(b, 10, 54 + 1024);
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    Put32(b, 22, std::uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 30, std::uint32_t(compression));
    Put32(b, 34, std::uint32_t(data.size()));
    Put32(b, 46, 256);
    for (int k = 0; k < 256; ++k) b[54 + 4 * k] = b[55 + 4 * k] = b[56 + 4 * k] = BYTE(k);
    return Concat({b, data});
}

// A run-length PCX of bits a pixel a plane, planes, lineBytes bytes a plane line; an
// 8-bit picture of one plane gets a grey palette after its data.
Bytes Pcx(int width, int height, int bpp, int planes, int lineBytes, const Bytes& data) {
    Bytes h(128, 0);
    h[0] = 0x0A;
    h[1] = 5;
    h[2] = 1;
    h[3] = BYTE(bpp);
    Put16(h, 8, unsigned(width - 1));
    Put16(h, 10, unsigned(height - 1));
    h[65] = BYTE(planes);
    Put16(h, 66, unsigned(lineBytes));
    h[68] = 1;
    Bytes palette;
    if (bpp == 8 && planes == 1) {
        palette.push_back(0x0C);
        for (int k = 0; k < 256; ++k) palette.insert(palette.end(), {BYTE(k), BYTE(k), BYTE(k)});
    }
    return Concat({h, data, palette});
}

// A Sun raster of 8-bit grey samples, type 1 (stored) or 2 (run length).
Bytes Ras8(int width, int height, int type, const Bytes& data) {
    Bytes h(32, 0);
    Put32(h, 0, 0x59A66A95, true);
    Put32(h, 4, std::uint32_t(width), true);
    Put32(h, 8, std::uint32_t(height), true);
    Put32(h, 12, 8, true);
    Put32(h, 16, std::uint32_t(data.size()), true);
    Put32(h, 20, std::uint32_t(type), true);
    return Concat({h, data});
}

// A PSD of 8-bit RGB, its merged image stored (0) or PackBits-coded (1) as `data` says.
Bytes PsdRgb(int width, int height, int compression, const Bytes& data) {
    Bytes h(26 + 12 + 2, 0);
    std::memcpy(h.data(), "8BPS", 4);
    Put16(h, 4, 1, true);
    Put16(h, 12, 3, true);
    Put32(h, 14, std::uint32_t(height), true);
    Put32(h, 18, std::uint32_t(width), true);
    Put16(h, 22, 8, true);
    Put16(h, 24, 3, true);
    Put16(h, 38, unsigned(compression), true);
    return Concat({h, data});
}

// A GIF of a 256-grey table and one width x height image whose LZW data (code size 2)
// are the codes given, packed in 3 bits each (the codes keep the table below 8
// entries, so their size does not grow).
Bytes Gif(int width, int height, const std::vector<int>& codes) {
    Bytes b = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x87, 0, 0};
    Put16(b, 6, unsigned(width));
    Put16(b, 8, unsigned(height));
    for (int k = 0; k < 256; ++k) b.insert(b.end(), {BYTE(k), BYTE(k), BYTE(k)});
    b.insert(b.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Put16(b, b.size() - 5, unsigned(width));
    Put16(b, b.size() - 3, unsigned(height));
    b.push_back(2);
    Bytes data;
    unsigned bits = 0, held = 0;
    for (int c : codes) {
        bits |= unsigned(c) << held;
        held += 3;
        while (held >= 8) {
            data.push_back(BYTE(bits));
            bits >>= 8;
            held -= 8;
        }
    }
    if (held > 0) data.push_back(BYTE(bits));
    b.push_back(BYTE(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    b.insert(b.end(), {0, 0x3B});
    return b;
}

// An uncompressed little-endian TIFF of width x height in tiles of 16 x 16, `samples`
// samples of 8 bits a pixel under `photometric`, every tile's bytes given (value k + i).
Bytes TiledTiff(int width, int height, int samples, int photometric) {
    const int across = (width + 15) / 16, down = (height + 15) / 16, tiles = across * down;
    const std::uint32_t tileBytes = 16u * 16u * std::uint32_t(samples);
    Bytes b(8, 0);
    b[0] = b[1] = 'I';
    b[2] = 42;
    for (int t = 0; t < tiles; ++t)
        for (std::uint32_t i = 0; i < tileBytes; ++i) b.push_back(BYTE(t + i));
    const std::uint32_t ifd = std::uint32_t(b.size());
    Put32(b, 4, ifd);
    const int n = 10;
    const std::uint32_t arrays = ifd + 2 + 12 * n + 4;
    Bytes d(2 + 12 * n + 4, 0);
    Put16(d, 0, n);
    const std::uint32_t entries[n][4] = {
        {256, 3, 1, std::uint32_t(width)}, {257, 3, 1, std::uint32_t(height)}, {258, 3, 1, 8}, {259, 3, 1, 1},
        {262, 3, 1, std::uint32_t(photometric)}, {277, 3, 1, std::uint32_t(samples)}, {322, 3, 1, 16},
        {323, 3, 1, 16}, {324, 4, std::uint32_t(tiles), arrays}, {325, 4, std::uint32_t(tiles), arrays + 4u * tiles}};
    for (int k = 0; k < n; ++k) {
        Put16(d, 2 + 12 * k, entries[k][0]);
        Put16(d, 4 + 12 * k, entries[k][1]);
        Put32(d, 6 + 12 * k, entries[k][2]);
        if (entries[k][1] == 3 && entries[k][2] == 1)
            Put16(d, 10 + 12 * k, entries[k][3]);
        else
            Put32(d, 10 + 12 * k, entries[k][3]);
    }
    for (int t = 0; t < tiles; ++t) d.insert(d.end(), 4, 0), Put32(d, d.size() - 4, 8 + std::uint32_t(t) * tileBytes);
    for (int t = 0; t < tiles; ++t) d.insert(d.end(), 4, 0), Put32(d, d.size() - 4, tileBytes);
    return Concat({b, d});
}

class ImReadBoundsTest : public ImageFileReadTest {
protected:
    // What the "WIC" road gives for a file that the other road refuses with `message`: the
    // same, for the formats the imaging component decodes itself, else its refusal of
    // the format.
    std::string Wic(const std::string& path, const char* message) {
        switch (FreeImage_GetFileType(path.c_str(), 0)) {
            case FIF_BMP: case FIF_GIF: case FIF_ICO: case FIF_JPEG: case FIF_PNG: case FIF_TIFF: return Msg(message);
            default: return Msg("WIC: Failed create decoder");
        }
    }
    // The file read whole gives `values` (column order) on the first road; cut at each
    // of `cuts` (byte counts), it is refused as truncated on both.
    void ReadsWholeRefusedCut(const std::string& name, const Bytes& file, const char* format,
                              const std::vector<double>& values, const std::vector<std::size_t>& cuts) {
        zoraru::Result r = Read(Write(name, file), format, false);
        ASSERT_TRUE(r.ok()) << name << ": " << r.error;
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), values) << name;
        for (std::size_t n : cuts) {
            const std::string cut = Write("cut_" + name, Bytes(file.begin(), file.begin() + std::ptrdiff_t(n)));
            EXPECT_EQ(Read(cut, format, false).error, Msg(kTruncated)) << name << " cut to " << n;
            EXPECT_EQ(Read(cut, nullptr, true).error, Wic(cut, kTruncated)) << name << " cut to " << n << ", WIC";
        }
    }
};

// Every format FreeImage writes, cut at half and at 90 % of its length: refused as
// truncated on both roads, whichever decoder would have noticed. Formats whose pixel data
// run to the file's last byte also one byte short.
TEST_F(ImReadBoundsTest, CutFilesOfEveryFormatAreRefused) {
    FIBITMAP* rgb = MakeBitmap(FIT_BITMAP, 24, 64, 48, [](BYTE* line, int y) {
        for (int i = 0; i < 64 * 3; ++i) line[i] = BYTE(y * 7 + i * 13);
    });
    FIBITMAP* grey = FreeImage_ConvertTo8Bits(rgb);
    FIBITMAP* floats = FreeImage_ConvertToRGBF(rgb);
    const struct {
        const char* name;
        FREE_IMAGE_FORMAT format;
        FIBITMAP* bitmap;
        int flags;
        const char* named;  // the format named in the call, where content detection would refuse it
        bool lastByteIsPixels;
    } cases[] = {
        {"c24.bmp", FIF_BMP, rgb, 0, nullptr, true},           {"c8.bmp", FIF_BMP, grey, 0, nullptr, true},
        {"c.ppm", FIF_PPM, rgb, 0, "ppm", true},               {"c.pgm", FIF_PGM, grey, 0, "pgm", true},
        {"t.ppm", FIF_PPM, rgb, PNM_SAVE_ASCII, nullptr, false}, {"c.gif", FIF_GIF, grey, 0, nullptr, false},
        {"c.png", FIF_PNG, rgb, 0, nullptr, false},            {"c.jpg", FIF_JPEG, rgb, 0, nullptr, true},
        {"p.jpg", FIF_JPEG, rgb, JPEG_PROGRESSIVE, nullptr, true}, {"n.tif", FIF_TIFF, rgb, TIFF_NONE, nullptr, false},
        {"l.tif", FIF_TIFF, rgb, TIFF_LZW, nullptr, false},    {"z.tif", FIF_TIFF, rgb, TIFF_DEFLATE, nullptr, false},
        {"b.tif", FIF_TIFF, rgb, TIFF_PACKBITS, nullptr, false}, {"c.j2k", FIF_J2K, rgb, 0, nullptr, true},
        {"c.jp2", FIF_JP2, rgb, 0, nullptr, true},             {"c.exr", FIF_EXR, floats, 0, nullptr, true},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(FreeImage_Save(c.format, c.bitmap, path.c_str(), c.flags)) << c.name;
        const Bytes whole = FileBytes(path);
        zoraru::Result r = Read(path, c.named, false);
        ASSERT_TRUE(r.ok()) << c.name << ": " << r.error;
        std::vector<std::size_t> cuts = {whole.size() / 2, whole.size() * 9 / 10};
        if (c.lastByteIsPixels) cuts.push_back(whole.size() - 1);
        for (std::size_t n : cuts) {
            const std::string cut = Write(std::string("cut_") + c.name, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
            EXPECT_EQ(Read(cut, c.named, false).error, Msg(kTruncated)) << c.name << " cut to " << n;
            EXPECT_EQ(Read(cut, nullptr, true).error, Wic(cut, kTruncated)) << c.name << " cut to " << n << ", WIC";
        }
    }
    for (FIBITMAP* b : {rgb, grey, floats}) FreeImage_Unload(b);
}

// Run-length and text codings, whose decoders would fill in what is missing: each file
// (hand-coded, values worked out by hand) reads whole; cut inside its data it is refused.
TEST_F(ImReadBoundsTest, RunLengthLzwAndTextDataThatStopEarlyAreRefused) {
    // RLE8 BMP, 4 x 2, rows bottom up: a run of four 7s, end of line; four stored bytes
    // 1 2 3 4; end of bitmap (the decoder refuses an end of line after the last row).
    const Bytes rle = {4, 7, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1};
    const Bytes bmp = Bmp8(4, 2, 1, rle);
    ReadsWholeRefusedCut("r.bmp", bmp, nullptr, {1, 7, 2, 7, 3, 7, 4, 7}, {bmp.size() - 6, bmp.size() - 9});
    // PCX, 4 x 2 at 8 bits, lines top down: four 5s as one run; 1 2 3 stored and 200 (a
    // byte with its top bits set) as a run of one; then the palette. Cut one byte short,
    // the palette is not whole.
    const Bytes pcx = Pcx(4, 2, 8, 1, 4, {0xC4, 5, 1, 2, 3, 0xC1, 200});
    ReadsWholeRefusedCut("r.pcx", pcx, nullptr, {5, 1, 5, 2, 5, 3, 5, 200}, {pcx.size() - 1, 128 + 4});
    // PCX of three planes, 2 x 2: each line's red, green and blue, two bytes each.
    const Bytes pcx24 = Pcx(2, 2, 8, 3, 2, {0xC2, 10, 20, 30, 0xC2, 40, 0xC2, 10, 20, 30, 0xC2, 40});
    ReadsWholeRefusedCut("c.pcx", pcx24, nullptr, {10, 10, 10, 10, 20, 20, 30, 30, 40, 40, 40, 40},
                         {pcx24.size() - 1, 128 + 9});
    // PCX of three planes, 2 pixels by 10923 lines: 65535 stored bytes, then a run of three
    // whose count byte ends the first 64 KB of data and whose value opens the next. Cut
    // just after the count byte, the run has no value.
    Bytes lines(65535, 9);
    lines.insert(lines.end(), {0xC3, 7});
    const Bytes wide = Pcx(2, 10923, 8, 3, 2, lines);
    zoraru::Result whole = Read(Write("w.pcx", wide), nullptr, false);
    ASSERT_TRUE(whole.ok()) << whole.error;
    EXPECT_EQ(ValuesOf<uint8_t>(whole.outputs[0].get()).back(), 7);
    EXPECT_EQ(Read(Write("w.pcx", Bytes(wide.begin(), wide.end() - 1)), nullptr, false).error, Msg(kTruncated));
    // Sun raster, stored and run-length coded (0x80 3 9: four 9s).
    const Bytes ras = Ras8(4, 2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
    ReadsWholeRefusedCut("s.ras", ras, nullptr, {1, 5, 2, 6, 3, 7, 4, 8}, {ras.size() - 1, 36});
    const Bytes rasRle = Ras8(4, 2, 2, {0x80, 3, 9, 5, 6, 7, 8});
    ReadsWholeRefusedCut("r.ras", rasRle, nullptr, {9, 5, 9, 6, 9, 7, 9, 8}, {rasRle.size() - 1, 34});
    // PSD, RGB 2 x 1: stored planes; PackBits rows (0xFF v: two copies of v) behind
    // their byte counts.
    const Bytes psd = PsdRgb(2, 1, 0, {10, 20, 30, 40, 50, 60});
    ReadsWholeRefusedCut("s.psd", psd, nullptr, {10, 20, 30, 40, 50, 60}, {psd.size() - 1});
    const Bytes psdRle = PsdRgb(2, 1, 1, {0, 2, 0, 2, 0, 2, 0xFF, 10, 0xFF, 30, 0xFF, 50});
    ReadsWholeRefusedCut("r.psd", psdRle, nullptr, {10, 10, 30, 30, 50, 50}, {psdRle.size() - 1, psdRle.size() - 5});
    // A PackBits row that decodes to more than its row (128 copies in a row of 2) is
    // refused before the decoder writes it past the row; one that decodes to less, as
    // data that stop early.
    const std::string longRow = Write("long.psd", PsdRgb(2, 1, 1, {0, 2, 0, 2, 0, 2, 0x81, 10, 0xFF, 30, 0xFF, 50}));
    const std::string shortRow = Write("short.psd", PsdRgb(2, 1, 1, {0, 2, 0, 2, 0, 2, 0x00, 10, 0xFF, 30, 0xFF, 50}));
    for (bool wic : {false, true}) {
        EXPECT_EQ(Read(longRow, nullptr, wic).error, wic ? Wic(longRow, kCorrupt) : Msg(kCorrupt));
        EXPECT_EQ(Read(shortRow, nullptr, wic).error, wic ? Wic(shortRow, kTruncated) : Msg(kTruncated));
    }
    // GIF, 4 x 2, codes (clear 4, end 5) that spell 0 1 2 3 on each row, a clear every two
    // literals; the same image whose codes end after its first row.
    const Bytes gif = Gif(4, 2, {4, 0, 1, 4, 2, 3, 4, 0, 1, 4, 2, 3, 5});
    ReadsWholeRefusedCut("l.gif", gif, nullptr, {0, 0, 1, 1, 2, 2, 3, 3}, {});
    const std::string shortGif = Write("s.gif", Gif(4, 2, {4, 0, 1, 4, 2, 3, 5}));
    EXPECT_EQ(Read(shortGif, nullptr, false).error, Msg(kTruncated));
    EXPECT_EQ(Read(shortGif, nullptr, true).error, Msg(kTruncated));
    // Text PGM: three samples need five bytes at the least ("1 2 3", which the decoder
    // wants ended by white space); two samples, or one number fewer, cannot be the image.
    const std::string text = "P2 3 1 255\n";
    ReadsWholeRefusedCut("t.pgm", Concat({Bytes(text.begin(), text.end()), {'1', ' ', '2', ' ', '3', '\n'}}), nullptr,
                         {1, 2, 3}, {text.size() + 3, text.size() + 4});
    const std::string merged = text + "12 3";
    EXPECT_EQ(Read(Write("m.pgm", Bytes(merged.begin(), merged.end())), nullptr, false).error, Msg(kTruncated));
}

// Headers that contradict themselves where FreeImage's readers trust them (and run past
// their buffers, each shown killing FreeImage alone where it does so at once): refused
// before any decoding on both roads; the consistent file beside each reads.
TEST_F(ImReadBoundsTest, HeadersTheDecodersWouldRunPastAreRefused) {
    Bytes psd = PsdRgb(2, 1, 0, {10, 20, 30, 40, 50, 60});
    Put16(psd, 22, 9, true);  // 9 bits a sample
    Bytes pcx = Pcx(4, 2, 8, 3, 4, {0xC4, 1, 0xC4, 2, 0xC4, 3, 0xC4, 1, 0xC4, 2, 0xC4, 3});
    Bytes narrow = pcx;
    Put16(narrow, 8, 32767);  // 32768 pixels wide over lines of 4 bytes
    // A 24-bit raster with a colour map: the decoder writes the map into a bitmap without one.
    Bytes ras = Ras8(2, 1, 1, {1, 2, 3, 4, 5, 6});
    Put32(ras, 12, 24, true);
    Bytes mapped = ras;
    Put32(mapped, 24, 1, true);
    Put32(mapped, 28, 3, true);
    mapped.insert(mapped.begin() + 32, {7, 8, 9});
    const struct {
        const char* name;
        Bytes bad, good;
        FREE_IMAGE_FORMAT format;
        bool killsFreeImage;
    } cases[] = {
        {"depth.psd", psd, PsdRgb(2, 1, 0, {10, 20, 30, 40, 50, 60}), FIF_PSD, false},
        {"narrow.pcx", narrow, pcx, FIF_PCX, false},
        {"mapped.ras", mapped, ras, FIF_RAS, true},
        {"rgb2.tif", TiledTiff(32, 32, 2, 2), TiledTiff(32, 32, 3, 2), FIF_TIFF, true},
        {"ink2.tif", TiledTiff(32, 32, 2, 5), TiledTiff(32, 32, 1, 1), FIF_TIFF, true},
    };
    for (const auto& c : cases) {
        const std::string bad = Write(std::string("bad_") + c.name), good = Write(std::string("good_") + c.name, c.good);
        WriteFileBytes(bad, c.bad);
        EXPECT_EQ(Read(bad, nullptr, false).error, Msg(kCorrupt)) << c.name;
        EXPECT_EQ(Read(bad, nullptr, true).error, Wic(bad, kCorrupt)) << c.name << ", WIC";
        zoraru::Result r = Read(good, nullptr, false);
        EXPECT_TRUE(r.ok()) << c.name << ": " << r.error;
        if (c.killsFreeImage) {
            const int status = ImageRunInChild([&] {
                FIBITMAP* dib = FreeImage_Load(c.format, bad.c_str(), 0);
                if (dib != nullptr) FreeImage_Unload(dib);
                return 0;
            });
            // A signal, or under the sanitizers their report's exit.
            EXPECT_NE(status, 0) << c.name << ": FreeImage alone read it";
        }
    }
}

// EXR scan lines stored or deflated: their chunks' data bound the image. The data window
// widened over the same chunks is refused (stored: by a byte; deflated: ten times beyond
// what 1032 to 1 allows), before OpenEXR is asked for anything.
TEST_F(ImReadBoundsTest, ExrChunksBoundTheirScanLines) {
    FIBITMAP* rgb = MakeBitmap(FIT_BITMAP, 24, 16, 8, [](BYTE* line, int y) {
        for (int i = 0; i < 16 * 3; ++i) line[i] = BYTE(y * 9 + i * 5);
    });
    FIBITMAP* floats = FreeImage_ConvertToRGBF(rgb);
    for (int flags : {EXR_NONE | EXR_FLOAT, EXR_ZIP | EXR_FLOAT}) {
        const std::string path = dir.File("w.exr");
        ASSERT_TRUE(FreeImage_Save(FIF_EXR, floats, path.c_str(), flags));
        const Bytes whole = FileBytes(path);
        ASSERT_TRUE(Read(path, nullptr, false).ok());
        const std::string key = "dataWindow";
        const auto at = std::search(whole.begin(), whole.end(), key.begin(), key.end()) - whole.begin();
        const std::size_t xMax = std::size_t(at) + key.size() + 1 + 6 + 4 + 8;  // name, "box2i", size, xMin yMin
        ASSERT_LT(xMax + 4, whole.size());
        Bytes wider = whole;
        // Stored: 17 columns over chunks of 16; deflated: 16 x 1032 x 10 columns.
        Put32(wider, xMax, flags & EXR_ZIP ? 16 * 1032 * 10 : 16);
        const std::string bad = Write("wide.exr", wider);
        EXPECT_EQ(Read(bad, nullptr, false).error, Msg(kTruncated)) << flags;
        EXPECT_EQ(Read(bad, nullptr, true).error, Wic(bad, kTruncated)) << flags;
    }
    FreeImage_Unload(floats);
    FreeImage_Unload(rgb);
}

// A run-length BMP's codes write at most 255 pixels from 2 bytes; they may end a line or the
// bitmap early, leaving the rest to the background, within that bound. At it the file
// reads (two runs of 255 and the end of the bitmap: 6 bytes for 765 pixels, the last 255
// the background); one pixel past it, or a few bytes declaring a megapixel, is refused
// as truncated on both roads.
TEST_F(ImReadBoundsTest, RunLengthBmpCodesBoundThePixelsTheyStandFor) {
    const Bytes codes = {255, 9, 255, 9, 0, 1};
    zoraru::Result at = Read(Write("at.bmp", Bmp8(765, 1, 1, codes)), nullptr, false);
    ASSERT_TRUE(at.ok()) << at.error;
    std::vector<double> expected(765, 0);
    std::fill(expected.begin(), expected.begin() + 510, 9);
    EXPECT_EQ(ValuesOf<uint8_t>(at.outputs[0].get()), expected);
    zoraru::Result wicAt = Read(Write("at.bmp", Bmp8(765, 1, 1, codes)), nullptr, true);
    EXPECT_TRUE(wicAt.ok()) << wicAt.error;
    for (const Bytes& file : {Bmp8(766, 1, 1, codes), Bmp8(1024, 1024, 1, {0, 1})}) {
        const std::string path = Write("past.bmp", file);
        EXPECT_EQ(Read(path, nullptr, false).error, Msg(kTruncated));
        EXPECT_EQ(Read(path, nullptr, true).error, Msg(kTruncated));
    }
}

// A run-length BMP may end its bitmap at once, within its bound. Beyond 2^31 - 1 bytes of
// pixels it is refused by its size, before anything is decoded.
TEST_F(ImReadBoundsTest, ValidFilesBeyondTheHostsSizeAreRefusedBySize) {
    const std::string small = Write("eob.bmp", Bmp8(4, 2, 1, {4, 7, 0, 1}));
    zoraru::Result r = Read(small, nullptr, false);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), (std::vector<double>{0, 7, 0, 7, 0, 7, 0, 7}));
    const std::string huge = Write("huge.bmp", Bmp8(50000, 50000, 1, {0, 1}));
    EXPECT_EQ(Read(huge, nullptr, false).error, Msg("Memory allocation failed"));
    EXPECT_EQ(Read(huge, nullptr, true).error, Msg("WIC: Failed to read image dimensions"));
}

}  // namespace imreadbounds

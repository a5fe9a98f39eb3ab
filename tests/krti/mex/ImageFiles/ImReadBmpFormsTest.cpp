// BMP forms that FreeImage refuses or misreads as they are laid out, read with their
// writers' pixels on every road: RLE8 codes that leave the bitmap before its end code (an
// end of line after the last row, as ImageMagick's BMP3 writer and most encoders end it;
// FreeImage alone refuses them), and 32-bit bit fields that give red, green and blue a
// byte each in another order than FreeImage's (which it ignores, red landing in alpha),
// and 16-bit bit fields other than 5-6-5 (which it reads as 5-5-5) on the imaging
// component's road. Bit fields that no reading here keeps are refused in words; cut data
// stay refused.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <tuple>

#include "ImageFiles/ImageFileTestSupport.h"

namespace imreadbmpforms {

using Bytes = std::vector<unsigned char>;

const std::string kMasksUnsupported =
    "Error Message: Unsupported image coding: BMP bit fields other than a whole byte each of red, green and blue";
const std::string kMasksUnsupportedWic =
    "Error Message: WIC: Failed to read BMP bit fields whose red, green and blue bytes are not side by side";

// Entry k of the test palette: red k, green 255 - k, blue 7 k (mod 256).
std::array<unsigned char, 3> Colour(int k) { return {BYTE(k), BYTE(255 - k), BYTE(7 * k)}; }

// A BMP of the 40-byte header: `extra` (bit fields, a palette) after it, then the data; a
// negative height stores the rows top down. Entries: the header's used-colour count.
Bytes Bmp(int width, int height, int bpp, int compression, const Bytes& extra, const Bytes& data, int entries = 0) {
    Bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, std::uint32_t(54 + extra.size() + data.size()));
    Put32(b, 10, std::uint32_t(54 + extra.size()));
    Put32(b, 14, 40);
    Put32(b, 18, std::uint32_t(width));
    Put32(b, 22, std::uint32_t(height));
    Put16(b, 26, 1);
    Put16(b, 28, unsigned(bpp));
    Put32(b, 30, std::uint32_t(compression));
    Put32(b, 34, std::uint32_t(data.size()));
    Put32(b, 46, std::uint32_t(entries));
    b.insert(b.end(), extra.begin(), extra.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// ---- RLE8 -------------------------------------------------------------------------------

// How the codes of the last row (the picture's top) end.
enum class RunEnd {
    endOfLine,      // an end of line after every row, then the end of the bitmap
    endOfLineOnly,  // an end of line after every row, no end of the bitmap
    endOfBitmap,    // the last row closed by the end of the bitmap alone (FreeImage's form)
    deltaPastTop,   // the last row closed by a delta one row up, then the end of the bitmap
    paddedRuns,     // every row run on to its padded length with zeros (ImageMagick's BMP3
                    // writer), an end of line after each, then the end of the bitmap
    halfLastRow,    // the last row coded half way, an end of line, the end of the bitmap
};

// The RLE8 codes of a picture of indices (rows from the top): runs of 2 to 255 equal
// indices as (count, index), 3 to 255 others as (0, count, indices, a pad to even length),
// a single index as a run of one; rows bottom up.
Bytes Rle8(const Bytes& indices, int width, int height, RunEnd end) {
    Bytes d;
    const auto code = [&](Bytes row) {
        for (std::size_t i = 0; i < row.size();) {
            std::size_t run = 1;
            while (i + run < row.size() && run < 255 && row[i + run] == row[i]) ++run;
            if (run >= 2) {
                d.insert(d.end(), {BYTE(run), row[i]});
                i += run;
                continue;
            }
            std::size_t j = i + 1;
            while (j < row.size() && j - i < 255 && (j + 1 == row.size() || row[j] != row[j + 1])) ++j;
            if (j - i >= 3) {
                d.insert(d.end(), {0, BYTE(j - i)});
                d.insert(d.end(), row.begin() + std::ptrdiff_t(i), row.begin() + std::ptrdiff_t(j));
                if ((j - i) % 2 != 0) d.push_back(0);
            } else {
                for (std::size_t k = i; k < j; ++k) d.insert(d.end(), {1, row[k]});
            }
            i = j;
        }
    };
    const int pitch = (width + 3) / 4 * 4;
    for (int y = height - 1; y >= 0; --y) {
        const bool last = y == 0;
        Bytes row(indices.begin() + std::ptrdiff_t(y) * width, indices.begin() + std::ptrdiff_t(y + 1) * width);
        if (last && end == RunEnd::halfLastRow) row.resize(row.size() / 2);
        code(row);
        if (end == RunEnd::paddedRuns && pitch > width) d.insert(d.end(), {BYTE(pitch - width), 0});
        if (!last || end == RunEnd::endOfLine || end == RunEnd::endOfLineOnly || end == RunEnd::paddedRuns ||
            end == RunEnd::halfLastRow)
            d.insert(d.end(), {0, 0});
        if (last && end == RunEnd::deltaPastTop) d.insert(d.end(), {0, 2, 0, 1});
    }
    if (end != RunEnd::endOfLineOnly) d.insert(d.end(), {0, 1});
    return d;
}

// The 256 entries of the test palette, blue, green, red, reserved.
Bytes Palette() {
    Bytes p;
    for (int k = 0; k < 256; ++k) {
        const auto c = Colour(k);
        p.insert(p.end(), {c[2], c[1], c[0], 0});
    }
    return p;
}

// Indices of a picture, no two rows alike, with runs of equal ones (every third pixel of a
// row repeats its neighbour) and stretches of distinct ones.
Bytes Indices(int width, int height) {
    Bytes v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) v.push_back(BYTE(x % 3 == 2 ? 31 * y + 5 * (x - 1) + 1 : 31 * y + 5 * x + 1));
    return v;
}

class ImReadBmpFormsTest : public ImageFileReadTest {
protected:
    // The picture read on every road: its indices and the palette as the colour map by the
    // file name and under "bmp", their colours through the imaging component.
    void ExpectIndexedOnEveryRoad(const std::string& path, int width, int height, const Bytes& indices,
                                  const std::vector<double>& map, const std::string& what) {
        for (const char* format : {static_cast<const char*>(nullptr), "bmp"}) {
            const zoraru::Result r = Read(path, format);
            ASSERT_TRUE(r.ok()) << what << ": " << r.error;
            EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{unsigned(height), unsigned(width)}))
                << what;
            EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), ColumnOrder(indices, width, height, 1)) << what;
            EXPECT_EQ(ValuesOf<double>(r.outputs[1].get()), map) << what;
        }
        const zoraru::Result wic = Read(path, nullptr, true);
        ASSERT_TRUE(wic.ok()) << what << ": " << wic.error;
        Bytes rgb;
        for (unsigned char i : indices) {
            const std::size_t n = map.size() / 3;
            for (int c = 0; c < 3; ++c) rgb.push_back(BYTE(map[std::size_t(c) * n + i]));
        }
        EXPECT_EQ(ValuesOf<uint8_t>(wic.outputs[0].get()), ColumnOrder(rgb, width, height, 3)) << what << ", WIC";
    }
};

// The test palette as a 256 x 3 colour map.
std::vector<double> PaletteMap() {
    Bytes rows;
    for (int k = 0; k < 256; ++k) {
        const auto c = Colour(k);
        rows.insert(rows.end(), c.begin(), c.end());
    }
    return ColumnOrder(rows, 3, 256, 1);
}

// RLE8 bitmaps of 1 x 1 to 300 x 2 (rows longer than one run) in every way of ending the
// last row read with their indices, the palette as the map, on every road: an end of line
// after the last row (with the end of the bitmap or without), a delta past the top, rows
// run on to their padding as ImageMagick codes them, and FreeImage's own form; a last row
// coded half way keeps its other half at index 0. Cut within the rows, each is refused as
// truncated on both roads.
TEST_F(ImReadBmpFormsTest, Rle8CodesThatLeaveTheBitmapBeforeItsEndReadWithTheirIndices) {
    const std::vector<double> map = PaletteMap();
    const std::vector<std::pair<RunEnd, const char*>> ends = {
        {RunEnd::endOfLine, "end of line, end of bitmap"}, {RunEnd::endOfLineOnly, "end of line alone"},
        {RunEnd::endOfBitmap, "end of bitmap"},            {RunEnd::deltaPastTop, "delta past the top"},
        {RunEnd::paddedRuns, "runs to the padding"},       {RunEnd::halfLastRow, "half a last row"}};
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{2, 7}, std::pair{300, 2}})
        for (const auto& [end, how] : ends) {
            const std::string what = std::to_string(width) + " x " + std::to_string(height) + ", " + how;
            Bytes indices = Indices(width, height);
            const Bytes data = Rle8(indices, width, height, end);
            if (end == RunEnd::halfLastRow) std::fill(indices.begin() + width / 2, indices.begin() + width, 0);
            const std::string path = Write("rle8.bmp", Bmp(width, height, 8, 1, Palette(), data, 256));
            ExpectIndexedOnEveryRoad(path, width, height, indices, map, what);
            if (width * height < 4) continue;
            const Bytes half(data.begin(), data.begin() + std::ptrdiff_t(data.size() / 2));
            const std::string cut = Write("cut.bmp", Bmp(width, height, 8, 1, Palette(), half, 256));
            EXPECT_EQ(Read(cut).error, Msg(kTruncated)) << what;
            EXPECT_EQ(Read(cut, nullptr, true).error, Msg(kTruncated)) << what << ", WIC";
        }
}

// The RLE8 BMPs ImageMagick writes (BMP3:, -compress RLE, a palette of the picture's
// colours), when it is installed: each pixel's colour through the map, and through the
// imaging component, is the picture's.
TEST_F(ImReadBmpFormsTest, Rle8BmpsImageMagickWritesReadWithThePicturesColours) {
    const char* const convert = "/usr/bin/convert-im6.q16";
    if (access(convert, X_OK) != 0) GTEST_SKIP() << "ImageMagick's convert-im6.q16 is not installed";
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{7, 5}, std::pair{300, 3}}) {
        const std::string what = std::to_string(width) + " x " + std::to_string(height);
        Bytes rgb;
        for (unsigned char i : Indices(width, height)) {
            const auto c = Colour(i % 40);
            rgb.insert(rgb.end(), c.begin(), c.end());
        }
        Bytes ppm;
        const std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
        ppm.insert(ppm.end(), head.begin(), head.end());
        ppm.insert(ppm.end(), rgb.begin(), rgb.end());
        const std::string in = Write("picture.ppm", ppm), out = dir.File("picture.bmp");
        const std::string command =
            std::string(convert) + " " + in + " -type Palette -compress RLE BMP3:" + out + " 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << what;
        const Bytes file = FileBytes(out);
        ASSERT_GE(file.size(), 54u) << what;
        ASSERT_EQ(file[30], 1) << what << ": not RLE8";
        const std::vector<double> expected = ColumnOrder(rgb, width, height, 3);
        for (const char* format : {static_cast<const char*>(nullptr), "bmp"}) {
            const zoraru::Result r = Read(out, format);
            ASSERT_TRUE(r.ok()) << what << ": " << r.error;
            const std::vector<double> index = ValuesOf<uint8_t>(r.outputs[0].get());
            const std::vector<double> colours = ValuesOf<double>(r.outputs[1].get());
            ASSERT_EQ(index.size(), std::size_t(width) * height) << what;
            const std::size_t n = colours.size() / 3;
            std::vector<double> got(expected.size());
            for (std::size_t e = 0; e < index.size(); ++e) {
                ASSERT_LT(std::size_t(index[e]), n) << what;
                for (std::size_t c = 0; c < 3; ++c) got[c * index.size() + e] = colours[c * n + std::size_t(index[e])];
            }
            EXPECT_EQ(got, expected) << what << (format ? ", \"bmp\"" : "");
        }
        const zoraru::Result wic = Read(out, nullptr, true);
        ASSERT_TRUE(wic.ok()) << what << ": " << wic.error;
        EXPECT_EQ(ValuesOf<uint8_t>(wic.outputs[0].get()), expected) << what << ", WIC";
    }
}

// ---- 32-bit bit fields -------------------------------------------------------------------

// A 32-bit bit-field BMP whose red, green and blue lie in bytes at[0], at[1], at[2] of each
// pixel (the fourth byte, at[3], holding alpha): masks 0xFF << 8 at[c] after the header,
// rows bottom up (top down for a negative height), and `trailing` bytes after the data.
// rgba: the picture's samples, rows from the top.
Bytes BitFieldsBmp(int width, int height, const std::array<int, 4>& at, const Bytes& rgba, std::size_t trailing = 0) {
    Bytes masks(12, 0);
    for (int c = 0; c < 3; ++c) Put32(masks, 4 * std::size_t(c), 0xFFu << (8 * at[c]));
    const int rows = height < 0 ? -height : height;
    Bytes data;
    for (int k = 0; k < rows; ++k) {
        const int y = height < 0 ? k : rows - 1 - k;
        for (int x = 0; x < width; ++x) {
            unsigned char p[4];
            for (int c = 0; c < 4; ++c) p[at[c]] = rgba[4 * (std::size_t(y) * width + x) + c];
            data.insert(data.end(), p, p + 4);
        }
    }
    data.insert(data.end(), trailing, 0x5A);
    return Bmp(width, height, 32, 3, masks, data);
}

// Samples of a picture, every one distinct within a pixel and from pixel to pixel.
Bytes Rgba(int width, int height) {
    Bytes v;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            v.insert(v.end(), {BYTE(10 + 16 * y + 3 * x), BYTE(80 + 16 * y + 3 * x), BYTE(150 + 16 * y + 3 * x),
                               BYTE(220 + 16 * y + 3 * x)});
    return v;
}

// Every order of red, green and blue in three of a pixel's four bytes (FreeImage's own
// among them), 1 x 1 to 7 x 3, bottom up and top down, the data ending the file or
// followed by bytes: red, green, blue and
// alpha (the fourth byte) by the file name and under "bmp", and red, green, blue through
// the imaging component where those three bytes lie side by side (else refused there in
// words: its copy keeps three of the four).
TEST_F(ImReadBmpFormsTest, BitFieldsOfAByteEachReadWithTheirSamplesInEveryOrder) {
    int orders = 0, wicRefused = 0;
    std::array<int, 4> at = {0, 1, 2, 3};
    do {
        ++orders;
        for (const auto& [width, height, trailing] :
             {std::tuple{1, 1, std::size_t(0)}, std::tuple{3, 2, std::size_t(0)}, std::tuple{7, -3, std::size_t(4)},
              std::tuple{2, 2, std::size_t(1)}}) {
            const int rows = height < 0 ? -height : height;
            const std::string what = "red, green, blue, alpha in bytes " + std::to_string(at[0]) +
                                     std::to_string(at[1]) + std::to_string(at[2]) + std::to_string(at[3]) + ", " +
                                     std::to_string(width) + " x " + std::to_string(height) + ", " +
                                     std::to_string(trailing) + " bytes after";
            const Bytes rgba = Rgba(width, rows);
            const std::string path = Write("fields.bmp", BitFieldsBmp(width, height, at, rgba, trailing));
            for (const char* format : {static_cast<const char*>(nullptr), "bmp"}) {
                const zoraru::Result r = Read(path, format);
                ASSERT_TRUE(r.ok()) << what << ": " << r.error;
                EXPECT_EQ(DimsOfArray(r.outputs[0].get()), (std::vector<unsigned>{unsigned(rows), unsigned(width), 4}))
                    << what;
                EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), ColumnOrder(rgba, width, rows, 4)) << what;
                EXPECT_TRUE(ValuesOf<double>(r.outputs[1].get()).empty()) << what;
            }
            const zoraru::Result wic = Read(path, nullptr, true);
            if (at[3] == 1 || at[3] == 2) {
                EXPECT_EQ(wic.error, kMasksUnsupportedWic) << what;
                ++wicRefused;
                continue;
            }
            ASSERT_TRUE(wic.ok()) << what << ": " << wic.error;
            Bytes rgb;
            for (std::size_t p = 0; p < rgba.size(); p += 4)
                rgb.insert(rgb.end(), rgba.begin() + std::ptrdiff_t(p), rgba.begin() + std::ptrdiff_t(p + 3));
            EXPECT_EQ(ValuesOf<uint8_t>(wic.outputs[0].get()), ColumnOrder(rgb, width, rows, 3)) << what << ", WIC";
        }
    } while (std::next_permutation(at.begin(), at.end()));
    EXPECT_EQ(orders, 24);
    EXPECT_EQ(wicRefused, 12 * 4);
}

// 32-bit bit fields that are not a whole byte each of red, green and blue (10 bits a
// colour, 5-6-5 in the low half, two colours in one byte, a colour across two bytes) are
// refused in words on both roads, before anything is decoded; FreeImage would read them as
// blue, green, red, alpha. Masks of zero read as stored, as FreeImage's order (so PIL reads
// them too). Cut by a byte, a file of byte masks is refused as truncated.
TEST_F(ImReadBmpFormsTest, BitFieldsNoReadingKeepsAreRefused) {
    const std::vector<std::array<std::uint32_t, 3>> refused = {{0x3FF00000, 0xFFC00, 0x3FF},
                                                               {0xF800, 0x07E0, 0x001F},
                                                               {0xFF, 0xFF, 0xFF00},
                                                               {0xFF00, 0xFF0000, 0xFF000000u | 0xFF}};
    for (const auto& m : refused) {
        Bytes masks(12, 0);
        for (int c = 0; c < 3; ++c) Put32(masks, 4 * std::size_t(c), m[std::size_t(c)]);
        const std::string path = Write("fields.bmp", Bmp(2, 2, 32, 3, masks, Bytes(16, 7)));
        const std::string what = std::to_string(m[0]) + " " + std::to_string(m[1]) + " " + std::to_string(m[2]);
        EXPECT_EQ(Read(path).error, kMasksUnsupported) << what;
        EXPECT_EQ(Read(path, "bmp").error, kMasksUnsupported) << what;
        EXPECT_EQ(Read(path, nullptr, true).error, kMasksUnsupported) << what << ", WIC";
    }
    Bytes zero = BitFieldsBmp(3, 2, {2, 1, 0, 3}, Rgba(3, 2));
    std::fill(zero.begin() + 54, zero.begin() + 66, 0);
    for (bool wic : {false, true}) {
        const zoraru::Result r = Read(Write("zero.bmp", zero), nullptr, wic);
        ASSERT_TRUE(r.ok()) << r.error;
        Bytes samples = Rgba(3, 2);
        if (wic)
            for (std::size_t p = 0, q = 0; p < samples.size(); p += 4, q += 3)
                std::copy(samples.begin() + p, samples.begin() + p + 3, samples.begin() + q);
        samples.resize(wic ? 18 : 24);
        EXPECT_EQ(ValuesOf<uint8_t>(r.outputs[0].get()), ColumnOrder(samples, 3, 2, wic ? 3 : 4)) << wic;
    }
    Bytes cut = BitFieldsBmp(3, 2, {3, 2, 1, 0}, Rgba(3, 2));
    cut.pop_back();
    const std::string path = Write("cut.bmp", cut);
    EXPECT_EQ(Read(path).error, Msg(kTruncated));
    EXPECT_EQ(Read(path, nullptr, true).error, Msg(kTruncated));
}

// A 16-bit BMP of every value 0 to 65535 (256 x 256) under bit fields of its own: 5-6-5 and
// 5-5-5, which FreeImage reads itself, and 4-4-4, 5-6-5 and 5-5-5 blue first, 1-5-10 and
// 3-3-2 in the high byte, which it would read as 5-5-5. On both roads each colour is its
// mask's n bits scaled onto 0-255 as FreeImage scales 5 and 6 bits (times 255 / (2^n - 1),
// rounded down), as H x W x 3 uint8. Masks that overlap or leave a gap within a colour are
// refused as corrupt on both.
TEST_F(ImReadBmpFormsTest, BitFieldsOf16BitsReadOnBothRoadsByTheirMasks) {
    const std::vector<std::array<std::uint32_t, 3>> fields = {
        {0xF800, 0x07E0, 0x001F}, {0x7C00, 0x03E0, 0x001F}, {0x0F00, 0x00F0, 0x000F}, {0x001F, 0x07E0, 0xF800},
        {0x001F, 0x03E0, 0x7C00}, {0x8000, 0x7C00, 0x03FF}, {0xE000, 0x1C00, 0x0300}};
    Bytes data;
    for (unsigned v = 0; v < 65536; ++v) data.insert(data.end(), {BYTE(v), BYTE(v >> 8)});
    for (const auto& m : fields) {
        Bytes masks(12, 0);
        for (int c = 0; c < 3; ++c) Put32(masks, 4 * std::size_t(c), m[std::size_t(c)]);
        const std::string path = Write("fields16.bmp", Bmp(256, 256, 16, 3, masks, data));
        const std::string what = std::to_string(m[0]) + " " + std::to_string(m[1]) + " " + std::to_string(m[2]);
        const zoraru::Result image = Read(path), wic = Read(path, nullptr, true);
        ASSERT_TRUE(image.ok()) << what << ": " << image.error;
        ASSERT_TRUE(wic.ok()) << what << ": " << wic.error;
        // Row y from the top holds the values of stored row 255 - y.
        Bytes rgb;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const unsigned v = unsigned(255 - y) * 256 + unsigned(x);
                for (std::uint32_t mask : m) {
                    const unsigned shift = unsigned(__builtin_ctz(mask)), most = mask >> shift;
                    rgb.push_back(BYTE(((v & mask) >> shift) * 255 / most));
                }
            }
        EXPECT_EQ(ValuesOf<uint8_t>(wic.outputs[0].get()), ColumnOrder(rgb, 256, 256, 3)) << what << ", WIC";
        EXPECT_EQ(_mx2qv_GetClassID(image.outputs[0].get()), zoraru::kUint8Class) << what;
        EXPECT_EQ(DimsOfArray(image.outputs[0].get()), (std::vector<unsigned>{256, 256, 3})) << what;
        EXPECT_EQ(ValuesOf<uint8_t>(image.outputs[0].get()), ColumnOrder(rgb, 256, 256, 3)) << what;
    }
    for (const std::array<std::uint32_t, 3>& m :
         {std::array<std::uint32_t, 3>{0xFF00, 0x0FF0, 0x000F}, std::array<std::uint32_t, 3>{0xF0F0, 0x0F00, 0x000F}}) {
        Bytes masks(12, 0);
        for (int c = 0; c < 3; ++c) Put32(masks, 4 * std::size_t(c), m[std::size_t(c)]);
        const std::string path = Write("overlap.bmp", Bmp(2, 2, 16, 3, masks, Bytes(8, 1)));
        EXPECT_EQ(Read(path).error, Msg(kCorrupt)) << m[0];
        EXPECT_EQ(Read(path, nullptr, true).error, Msg(kCorrupt)) << m[0] << ", WIC";
    }
}

}  // namespace imreadbmpforms
